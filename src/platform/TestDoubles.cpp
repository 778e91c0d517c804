/*
 * Implements the test doubles: message boxes and file dialogs that record each call and answer
 * from a first-in, first-out script, an in-memory registry over RegistryTree whose interface
 * writes can be refused, and a crypto whose random bytes repeat a pattern. A scripted call with no
 * entry left is recorded as unexpected and answered at once instead of blocking; for a box, a
 * queued text part that the box's text does not contain also marks it unexpected.
 */
#include "platform/TestDoubles.h"

namespace platform {

// ---------------------------------------------------------------------------------------
void ScriptedMessageBoxes::answer(int result, const QString &textPart) { m_script.append({result, textPart}); }

int ScriptedMessageBoxes::show(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    Box b;
    b.text = text;
    b.caption = caption;
    b.flags = flags;
    b.hadOwner = owner != nullptr;
    if (m_script.isEmpty()) {
        b.expected = false;
        const MbLayout l = mbLayout(flags);
        // Example: YesNo has Escape result 0, so it answers IdNo; AbortRetryIgnore answers
        // IdIgnore; OkCancel answers IdCancel.
        b.answer = l.escapeResult != 0 ? l.escapeResult : l.buttons.last();
    } else {
        const Entry e = m_script.takeFirst();
        b.answer = e.result;
        // An empty text part matches any box; the entry is used up and its answer given even on a
        // mismatch.
        b.expected = e.textPart.isEmpty() || text.contains(e.textPart);
    }
    // Recorded before the hooks run, so a hook already sees this box in boxes(), count() and
    // last().
    m_boxes.append(b);
    if (m_onShow)
        m_onShow(b);
    if (!b.expected && m_onUnexpected)
        m_onUnexpected(b);
    return b.answer;
}

QList<ScriptedMessageBoxes::Box> ScriptedMessageBoxes::unexpected() const
{
    QList<Box> out;
    for (const Box &b : m_boxes)
        if (!b.expected)
            out.append(b);
    return out;
}

QString ScriptedMessageBoxes::report() const
{
    QStringList lines;
    for (const Box &b : m_boxes)
        lines << QStringLiteral("%1%2 | %3 | 0x%4 -> %5")
                     .arg(b.expected ? QString() : QStringLiteral("UNEXPECTED "), b.caption, b.text)
                     .arg(b.flags, 0, 16)
                     .arg(b.answer);
    return lines.join(QLatin1Char('\n'));
}

void ScriptedMessageBoxes::clear()
{
    // The hooks stay set; only the script and the history are dropped.
    m_script.clear();
    m_boxes.clear();
}

// ---------------------------------------------------------------------------------------
bool MemoryRegistry::keyExists(const QString &key) { return m_tree.hasKey(key); }

bool MemoryRegistry::openKey(const QString &key, bool create)
{
    // An existing key opens even when creation is refused.
    if (m_tree.hasKey(key))
        return true;
    if (!create || m_refuseCreate)
        return false;
    m_tree.addKey(key);
    return true;
}

bool MemoryRegistry::valueExists(const QString &key, const QString &name) { return read(key, name).has_value(); }

std::optional<Registry::Value> MemoryRegistry::read(const QString &key, const QString &name)
{
    return m_tree.value(key, name);
}

bool MemoryRegistry::store(const QString &key, const QString &name, const Value &v, bool checked)
{
    // checked separates interface writes, which are logged and can be refused, from setText and
    // setDword, which plant values directly; the log entry comes first so refused writes still
    // appear in writeLog().
    if (checked) {
        m_writeLog.append(name);
        // Refused names are kept in lower case, so "Name" and "name" are refused alike.
        if (m_refuseAll || m_refused.contains(name.toLower()))
            return false;
    }
    m_tree.setValue(key, name, v);
    return true;
}

bool MemoryRegistry::writeText(const QString &key, const QString &name, const QString &value)
{
    return store(key, name, Value::ofText(value), true);
}

bool MemoryRegistry::writeDword(const QString &key, const QString &name, quint32 value)
{
    return store(key, name, Value::ofDword(value), true);
}

void MemoryRegistry::setText(const QString &key, const QString &name, const QString &value)
{
    store(key, name, Value::ofText(value), false);
}

void MemoryRegistry::setDword(const QString &key, const QString &name, quint32 value)
{
    store(key, name, Value::ofDword(value), false);
}

void MemoryRegistry::removeValue(const QString &key, const QString &name) { m_tree.removeValue(key, name); }

void MemoryRegistry::removeKey(const QString &key) { m_tree.removeKey(key); }

Registry::Type MemoryRegistry::typeOf(const QString &key, const QString &name)
{
    const auto v = read(key, name);
    return v ? v->type : Type::None;
}

QStringList MemoryRegistry::valueNames(const QString &key) const { return m_tree.valueNames(key); }

// ---------------------------------------------------------------------------------------
QString ScriptedFileDialogs::openFile(QWidget *, const QString &caption, const QString &folder, const QString &filter,
                                      int *selectedFilter)
{
    return next(false, caption, folder, filter, selectedFilter);
}

QString ScriptedFileDialogs::saveFile(QWidget *, const QString &caption, const QString &folder, const QString &filter,
                                      int *selectedFilter)
{
    return next(true, caption, folder, filter, selectedFilter);
}

QString ScriptedFileDialogs::next(bool save, const QString &caption, const QString &folder, const QString &filter,
                                  int *selected)
{
    Dialog d;
    d.save = save;
    d.caption = caption;
    d.folder = folder;
    d.filter = filter;
    // shownFilter stays -1 when the caller passes no filter pointer.
    if (selected)
        d.shownFilter = *selected;
    if (m_script.isEmpty()) {
        // answer stays empty (Cancel) and the caller's filter index is left untouched.
        d.expected = false;
    } else {
        const auto e = m_script.takeFirst();
        d.answer = e.first;
        // The scripted filter index replaces the caller's value only when a pointer was given.
        if (selected)
            *selected = e.second;
    }
    m_dialogs.append(d);
    return d.answer;
}

int ScriptedFileDialogs::unexpected() const
{
    int n = 0;
    for (const Dialog &d : m_dialogs)
        n += d.expected ? 0 : 1;
    return n;
}

// ---------------------------------------------------------------------------------------
QByteArray FixedRandomCrypto::randomBytes(int count)
{
    QByteArray out;
    // No pattern gives count zero bytes; a count of zero or less gives an empty array.
    if (m_pattern.isEmpty() || count <= 0)
        return QByteArray(qMax(0, count), '\0');
    out.reserve(count);
    while (out.size() < count)
        out.append(m_pattern.left(count - out.size()));
    return out;
}

} // namespace platform
