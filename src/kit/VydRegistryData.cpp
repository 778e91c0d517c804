/*
 * Keeps the settings in two lists of "name=value" lines, one for texts and one for integers, and
 * moves them to and from one registry key. The namevalue helpers do every lookup and edit on the
 * lists. Load reads each listed name and falls back to DoMissingString or DoMissingInteger, whose
 * handlers can replace the list's value. Save writes texts first, then integers, and reports
 * refused writes through OnWriteFailed. The destructor saves as well.
 */
#include "kit/VydRegistryData.h"

#include "platform/Registry.h"
#include "platform/Services.h"

namespace namevalue {

// A line without "=" is all name, e.g. "Port" has the name "Port".
QString nameOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

// The first matching line wins, so a later line with the same name is never found by lookups; -1
// when no line matches.
qsizetype indexOfName(const QStringList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (nameOf(list.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString valueOf(const QStringList &list, const QString &name)
{
    const qsizetype i = indexOfName(list, name);
    if (i < 0)
        return {};
    const QString &line = list.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A line that is only a name has an empty value, the same as a name that is absent.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void setValue(QStringList &list, const QString &name, const QString &value)
{
    const qsizetype i = indexOfName(list, name);
    if (value.isEmpty()) {
        if (i >= 0)
            list.removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    // An existing line keeps the name as it is already spelled, e.g. "Port=1" set through "PORT"
    // to 2 becomes "Port=2".
    if (i < 0)
        list.append(line);
    else
        list[i] = nameOf(list.at(i)) + QLatin1Char('=') + value;
}

bool parseDecimal(const QString &text, int *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only ASCII digits and one leading sign pass before toInt is tried, so " 12 " (after
    // trimming) is taken but "0x1F", "1e3" and "1 2" are not; toInt then rejects values outside
    // int, e.g. "3000000000".
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return false;
    }
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (ok && out)
        *out = v;
    return ok;
}

} // namespace namevalue

TVydRegistryData::TVydRegistryData(QObject *owner) : QObject(owner) {}

// With an empty KeyName the destructor writes nothing.
TVydRegistryData::~TVydRegistryData() { Save(); }

QString TVydRegistryData::GetString(const QString &name) const { return namevalue::valueOf(m_strings, name); }

int TVydRegistryData::GetInteger(const QString &name) const
{
    int v = 0;
    return namevalue::parseDecimal(namevalue::valueOf(m_integers, name), &v) ? v : 0;
}

void TVydRegistryData::SetString(const QString &name, const QString &value)
{
    namevalue::setValue(m_strings, name, value);
}

void TVydRegistryData::SetInteger(const QString &name, int value)
{
    namevalue::setValue(m_integers, name, QString::number(value));
}

void TVydRegistryData::SetDataList(int index, QStringList list)
{
    // Walking backwards keeps removeAt from shifting lines that are not yet visited.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).contains(QLatin1Char('=')))
            list[i] = list.at(i).trimmed();
        else
            list.removeAt(i);
    }
    if (index == 1) {
        m_strings = list;
    } else if (index == 2) {
        for (QString &line : list) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // Every line left contains "=", so eq is never -1 here; "Count=abc" becomes "Count=0".
            if (!namevalue::parseDecimal(line.mid(eq + 1), nullptr))
                line = line.left(eq) + QStringLiteral("=0");
        }
        m_integers = list;
    }
}

void TVydRegistryData::StreamDataLists(const QStringList &strings, const QStringList &integers)
{
    m_strings = strings;
    m_integers = integers;
}

QString TVydRegistryData::DoMissingString(const QString &name)
{
    // The list's current value is the default handed to the handler, which may change it.
    QString value = GetString(name);
    if (OnMissingStringValue)
        OnMissingStringValue(this, name, value);
    return value;
}

int TVydRegistryData::DoMissingInteger(const QString &name)
{
    int value = GetInteger(name);
    if (OnMissingIntegerValue)
        OnMissingIntegerValue(this, name, value);
    return value;
}

bool TVydRegistryData::Load()
{
    if (KeyName.isEmpty())
        return false;
    platform::Registry &reg = platform::registry();
    if (!reg.openKey(KeyName, true))
        return false;

    bool missing = false;
    // Each listed name is read once, also when an empty text removes its line on the way.
    QStringList names;
    for (const QString &line : std::as_const(m_strings))
        names.append(namevalue::nameOf(line));
    for (const QString &name : std::as_const(names)) {
        const auto v = reg.read(KeyName, name);
        // A value of the wrong type counts as missing: the default stays and the next Save
        // writes the right type.
        if (v && v->type == platform::Registry::Type::Text) {
            SetString(name, v->text);
        } else {
            SetString(name, DoMissingString(name));
            missing = true;
        }
    }

    names.clear();
    for (const QString &line : std::as_const(m_integers))
        names.append(namevalue::nameOf(line));
    for (const QString &name : std::as_const(names)) {
        const auto v = reg.read(KeyName, name);
        if (v && v->type == platform::Registry::Type::Dword) {
            // The stored 32-bit value is read as signed, e.g. 0xFFFFFFFF becomes -1.
            SetInteger(name, qint32(v->dword));
        } else {
            SetInteger(name, DoMissingInteger(name));
            missing = true;
        }
    }
    return !missing;
}

bool TVydRegistryData::Save()
{
    if (KeyName.isEmpty())
        return false;
    platform::Registry &reg = platform::registry();
    // Unlike Load, a key that cannot be opened is reported through OnWriteFailed.
    if (!reg.openKey(KeyName, true)) {
        if (OnWriteFailed)
            OnWriteFailed();
        return false;
    }

    bool ok = true;
    bool refused = false;
    const auto valuePart = [](const QString &line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq < 0 ? QString() : line.mid(eq + 1);
    };
    for (const QString &line : std::as_const(m_strings)) {
        if (!reg.writeText(KeyName, namevalue::nameOf(line), valuePart(line)))
            refused = true;
    }
    // An integer line whose value is not a number is skipped and makes the result false, but it
    // does not call OnWriteFailed.
    for (const QString &line : std::as_const(m_integers)) {
        int v = 0;
        if (!namevalue::parseDecimal(valuePart(line), &v))
            ok = false;
        else if (!reg.writeDword(KeyName, namevalue::nameOf(line), quint32(v)))
            refused = true;
    }
    // OnWriteFailed runs at most once per Save, however many writes were refused.
    if (refused && OnWriteFailed)
        OnWriteFailed();
    return ok && !refused;
}
