#include "kit/Translator.h"

#include "kit/Cp1252.h"

#include "kit/ItalianTexts.h"
#include "kit/LanguageAbi.h"
#include "kit/VydRegistryData.h"

#include <QVarLengthArray>
#include <algorithm>
#include <climits>

TTranslator::TTranslator(QObject *owner) : QObject(owner) { SetIsUnicode(true); }

TTranslator::~TTranslator() { UnloadLanguageDll(); }

void TTranslator::SetIsUnicode(bool v)
{
    // Both loaders are always at hand here; the flag only selects which one reads.
    m_isUnicode = v;
}

QString TTranslator::loadString(qint64 id, int room)
{
    if (id < 0 || id > qint64(UINT_MAX))
        return {};
    QVarLengthArray<char16_t, TextRoom> buffer(room);
    buffer[0] = 0;
    int count = m_loadString ? m_loadString(unsigned(id), buffer.data(), room)
                             : italian::load(unsigned(id), buffer.data(), room);
    // The library is outside the program: never trust its count beyond the buffer.
    count = std::clamp(count, 0, room - 1);
    QString text = QString::fromUtf16(buffer.constData(), count);
    if (!m_isUnicode) {
        // The 8-bit loader: the text in the 8-bit code page, cut to the same room, read back.
        text = cp1252::toUnicode(cp1252::fromUnicode(text).left(room - 1));
    }
    return text;
}

QString TTranslator::DoMissingString(int number)
{
    QString text;
    if (OnMissingString)
        OnMissingString(this, number, text);
    return text;
}

QString TTranslator::GetText(int number, int length)
{
    const qint64 id = qint64(m_language) * m_maxStrings + number;
    QString text = loadString(id, TextRoom);
    if (text.isEmpty())
        text = DoMissingString(number);
    if (length > 0 && text.size() > length)
        text.truncate(length);
    return text;
}

void TTranslator::SetLanguage(int n)
{
    if (n < 0 || n >= m_maxLanguages)
        return;
    m_language = n;
    const qint64 base = qint64(n) * m_maxStrings;
    int v = 0;
    SetCharset(namevalue::parseDecimal(loadString(base + 1, TextRoom), &v) ? v : m_charset);
    SetCodePage(namevalue::parseDecimal(loadString(base + 2, TextRoom), &v) ? v : m_codePage);
}

QString TTranslator::GetLanguageName(int n)
{
    if (n < 0 || n >= m_maxLanguages)
        return DoMissingString(0);
    const QString name = loadString(qint64(n) * m_maxStrings, NameRoom);
    return name.isEmpty() ? DoMissingString(0) : name;
}

bool TTranslator::LoadLanguageDll()
{
    UnloadLanguageDll();
    if (m_dll.load(m_dllName)) {
        m_loadString = reinterpret_cast<LoadFn>(m_dll.resolve(kLoadStringExport));
        if (!m_loadString) {
            // A library without the string loader holds no texts: keep the program's own.
            m_dll.unload();
        } else {
            const auto maxLanguages = reinterpret_cast<MaxLanguagesFn>(m_dll.resolve(kMaxLanguagesExport));
            const auto maxStrings = reinterpret_cast<MaxStringsFn>(m_dll.resolve(kMaxStringsExport));
            // A count below 1 would make the current language negative: take it as 1.
            m_maxLanguages = maxLanguages ? std::clamp(maxLanguages(), 1, 127) : 1;
            m_maxStrings = maxStrings ? std::max(maxStrings(), 1) : 1;
        }
    }
    if (m_language >= m_maxLanguages)
        m_language = m_maxLanguages - 1;
    return m_dll.isLoaded();
}

void TTranslator::UnloadLanguageDll()
{
    m_dll.unload();
    m_loadString = nullptr;
    m_maxLanguages = 1;
    m_maxStrings = 1;
}

void TTranslator::SetDllName(const QString &v)
{
    if (v == m_dllName)
        return;
    m_dllName = v;
    if (m_dll.isLoaded())
        LoadLanguageDll();
}

void TTranslator::SetCharset(int v)
{
    static constexpr int kCharsets[] = {0,   1,   2,   77,  128, 129, 130, 134, 136, 161,
                                        162, 163, 177, 178, 186, 204, 222, 238, 255};
    if (std::find(std::begin(kCharsets), std::end(kCharsets), v) != std::end(kCharsets))
        m_charset = v;
}

void TTranslator::SetCodePage(int v)
{
    // The ANSI, OEM and Unicode code pages a Windows installation has.
    static constexpr int kCodePages[] = {437,  737,  775,  850,  852,  855,  857,  860,  861,   862,  863,
                                         864,  865,  866,  869,  874,  932,  936,  949,  950,   1250, 1251,
                                         1252, 1253, 1254, 1255, 1256, 1257, 1258, 1361, 65000, 65001};
    if (std::find(std::begin(kCodePages), std::end(kCodePages), v) != std::end(kCodePages))
        m_codePage = v;
}
