#pragma once
// TTranslator: the user-interface texts by text number in the language the user chose.
// Text k of language n is string n x MaxStrings + k of the language library (loaded from
// the program's folder, "Languages.dll" -> libLanguages.so, see kit/LanguageAbi.h). Without
// a library the program's own Italian texts (kit/ItalianTexts.h) serve, as one language.
// Text 0 of a language is its name; texts 1 and 2, when decimal numbers, are its character
// set and code page.
//
// Thread: GUI thread only.
#include "platform/Library.h"

#include <QObject>
#include <QString>
#include <functional>

class TTranslator : public QObject {
    Q_OBJECT
public:
    using MissingStringHandler = std::function<void(TTranslator *sender, int stringId, QString &defaultString)>;

    // Room of the loaders' buffers, terminating zero included.
    static constexpr int TextRoom = 2000;
    static constexpr int NameRoom = 255;

    explicit TTranslator(QObject *owner = nullptr);
    // Frees the library.
    ~TTranslator() override;

    // Supplies the text of a number that has none (asked with the text number, not the id).
    MissingStringHandler OnMissingString;

    // Text `number` of the current language, cut to `length` characters when length > 0;
    // texts longer than 1999 characters come back cut to 1999. A number without text gives
    // DoMissingString(number).
    QString GetText(int number, int length = 0);
    // Selects language n; ignored unless 0 <= n < MaxLanguages().
    void SetLanguage(int n);
    // Text 0 of language n (at most 254 characters); DoMissingString(0) when n is out of
    // range or the language has no name.
    QString GetLanguageName(int n);
    // (Re)loads the library named DllName. false when it is missing or unusable (then the
    // program's own texts serve). Moves Language to the library's last language when the
    // library has fewer.
    bool LoadLanguageDll();
    void UnloadLanguageDll();
    QString DoMissingString(int number);

    bool IsUnicode() const { return m_isUnicode; }
    // false: texts pass through the 8-bit loader (Windows-1252), as the 8-bit string loader
    // of the original would give them.
    void SetIsUnicode(bool v);
    QString DllName() const { return m_dllName; }
    // A different name is stored, and a loaded library is replaced at once.
    void SetDllName(const QString &v);
    // Only Windows character-set codes are taken; others leave Charset unchanged.
    void SetCharset(int v);
    // Only valid Windows code pages are taken.
    void SetCodePage(int v);

    bool DllLoaded() const { return m_dll.isLoaded(); }
    int Language() const { return m_language; }
    int CodePage() const { return m_codePage; }
    int Charset() const { return m_charset; }
    int MaxLanguages() const { return m_maxLanguages; }
    int MaxStrings() const { return m_maxStrings; }

private:
    // Loads string id into a QString with the loader in force; room counts the terminating
    // zero. Empty when the string is missing.
    QString loadString(qint64 id, int room);

    platform::Library m_dll;
    using LoadFn = int (*)(unsigned, char16_t *, int);
    LoadFn m_loadString = nullptr;
    int m_language = 0;
    int m_codePage = 1252;
    int m_charset = 1;
    int m_maxLanguages = 1; // 1..127 (a signed 8-bit count)
    int m_maxStrings = 1;
    bool m_isUnicode = false;
    QString m_dllName;
};
