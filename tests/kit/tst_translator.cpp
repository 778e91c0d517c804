/*
 * Qt Test cases for TTranslator, the loader of texts from a language library. Each case builds its
 * own translator, names a test library from the kit-test-libs folder under GW_TEST_BIN and loads
 * it. It then checks how text k of language n maps to string n x stride + k, how the library's
 * counts are clamped, and how a missing library or missing texts fall back to the program's
 * Italian texts or the OnMissingString handler. It also checks how long texts are cut to a buffer,
 * and how the 8-bit path decodes through the Windows-1252 codec shared with the configuration
 * files.
 */
#include "kit/Cp1252.h"
#include "kit/ItalianTexts.h"
#include "kit/Translator.h"
#include "platform/Library.h"

#include <QTest>

// TestLang: 3 languages of 300 texts; TestLangTwo: 2 of 100; TestLangNone, TestLangMany and
// TestLangStrideZero export 0 languages, 200 languages and a stride of 0; TestLangOvercount's
// loader overstates its count (see test_languages.cpp).
class TestTranslator : public QObject {
    Q_OBJECT

    static void loadTestLang(TTranslator &t, const char *name = "TestLang.dll")
    {
        // The default library gives 3 languages of 300 texts, per the names listed above the
        // class.
        t.SetDllName(QString::fromLatin1(name));
        QVERIFY(t.LoadLanguageDll());
    }

private slots:
    void initTestCase()
    {
        // Every library name below is looked up in this folder, so both the variable and the built
        // test libraries must be present.
        platform::Library::setLibraryFolder(qEnvironmentVariable("GW_TEST_BIN") + QStringLiteral("/kit-test-libs"));
    }
    // Clears the folder that initTestCase set.
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    void withoutLibraryTheProgramsOwnTextsServe()
    {
        TTranslator t;
        t.SetDllName(QStringLiteral("NoSuchLanguages.dll"));
        // A failed load leaves the translator on its built-in texts with a single language.
        QVERIFY(!t.LoadLanguageDll());
        QCOMPARE(t.GetText(5, 0), italian::text(5));
        QCOMPARE(t.GetText(5, 0), QStringLiteral("DIAGNOSI"));
        QCOMPARE(t.GetLanguageName(0), italian::text(0));
        QCOMPARE(t.MaxLanguages(), 1);
        // Language 1 does not exist when only one language is available, so the language stays 0.
        t.SetLanguage(1);
        QCOMPARE(t.Language(), 0);
        t.SetLanguage(0); // text 1 "Lingua" is no number, text 2 is missing
        // 1 and 1252 are the values kept when a language's texts give no usable character set or
        // code page; languageSetsCharsetAndCodePage expects the same pair.
        QCOMPARE(t.Charset(), 1);
        QCOMPARE(t.CodePage(), 1252);
    }

    void missingTextAsksTheHandlerWithTheNumber()
    {
        TTranslator t;
        loadTestLang(t);
        t.SetLanguage(1);
        // Before a handler is set, a missing text comes back empty.
        QCOMPARE(t.GetText(9, 0), QString());
        QList<int> asked;
        t.OnMissingString = [&](TTranslator *, int n, QString &s) {
            asked << n;
            s = QStringLiteral("default");
        };
        // The handler receives the text number within the language (9), not the string id 1 x 300
        // + 9 = 309.
        QCOMPARE(t.GetText(9, 0), QStringLiteral("default"));
        // Language 3 is past the three languages and -1 is below zero. Both names are missing, and
        // the handler is asked for text 0 each time.
        QCOMPARE(t.GetLanguageName(3), QStringLiteral("default"));
        QCOMPARE(t.GetLanguageName(-1), QStringLiteral("default"));
        QCOMPARE(asked, (QList<int>{9, 0, 0}));
    }

    // Text k of language n is string n x MaxStrings + k.
    void textNumbering_data()
    {
        QTest::addColumn<QString>("dll");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        // Language 2, text 5 is string 2 x 300 + 5 = 605.
        QTest::newRow("3x300, language 2, text 5") << "TestLang.dll" << 2 << 5 << "S605";
        QTest::newRow("3x300, language 0, text 5") << "TestLang.dll" << 0 << 5 << "S5";
        QTest::newRow("3x300, language 1, text 299") << "TestLang.dll" << 1 << 299 << "S599";
        QTest::newRow("3x300, language 1, name") << "TestLang.dll" << 1 << 0 << "Magyar";
        QTest::newRow("2x100, language 1, text 5") << "TestLangTwo.dll" << 1 << 5 << "S105";
        // Without the count exports the translator assumes one language and a stride of 1, so text
        // 5 is string 0 x 1 + 5 = 5.
        QTest::newRow("no count exports: one language, stride 1") << "TestLangNoCounts.dll" << 0 << 5 << "S5";
        // TestLangTwo has languages 0 and 1. SetLanguage(2) is ignored and the text comes from
        // language 0.
        QTest::newRow("language beyond the count is ignored") << "TestLangTwo.dll" << 2 << 5 << "S5";
        QTest::newRow("0 languages read as one") << "TestLangNone.dll" << 0 << 5 << "S5";
        QTest::newRow("0 languages: language 1 is ignored") << "TestLangNone.dll" << 1 << 5 << "S5";
        // 200 languages are clamped to 127, which still includes language 2, so 2 x 300 + 5 = 605.
        QTest::newRow("200 languages, language 2, text 5") << "TestLangMany.dll" << 2 << 5 << "S605";
        // The library itself numbers by 300 when its stride is 0, so string 6 is its language 0,
        // text 6, hence "S6".
        QTest::newRow("stride 0 read as 1: language 1, text 5 is string 6")
            << "TestLangStrideZero.dll" << 1 << 5 << "S6";
    }
    void textNumbering()
    {
        QFETCH(QString, dll);
        QFETCH(int, language);
        QFETCH(int, number);
        QFETCH(QString, expected);
        TTranslator t;
        t.SetDllName(dll);
        QVERIFY(t.LoadLanguageDll());
        t.SetLanguage(language);
        QCOMPARE(t.GetText(number, 0), expected);
    }

    // The library's counts are outside the program: they are brought into 1..127 languages
    // and a stride of at least 1.
    void countsBroughtIntoRange_data()
    {
        QTest::addColumn<QString>("dll");
        QTest::addColumn<int>("languages");
        QTest::addColumn<int>("stride");
        QTest::newRow("3 x 300 as exported") << "TestLang.dll" << 3 << 300;
        QTest::newRow("0 languages") << "TestLangNone.dll" << 1 << 300;
        // Above the ceiling of 127 languages the count is clamped, while the stride of 300 passes
        // unchanged.
        QTest::newRow("200 languages") << "TestLangMany.dll" << 127 << 300;
        QTest::newRow("stride 0") << "TestLangStrideZero.dll" << 3 << 1;
        // With neither count exported, both values fall back to 1.
        QTest::newRow("no counts") << "TestLangNoCounts.dll" << 1 << 1;
    }
    void countsBroughtIntoRange()
    {
        QFETCH(QString, dll);
        QFETCH(int, languages);
        QFETCH(int, stride);
        TTranslator t;
        t.SetDllName(dll);
        QVERIFY(t.LoadLanguageDll());
        QCOMPARE(t.MaxLanguages(), languages);
        QCOMPARE(t.MaxStrings(), stride);
        // The last valid language is accepted; one past it is refused and the previous language is
        // kept.
        t.SetLanguage(languages - 1);
        QCOMPARE(t.Language(), languages - 1);
        t.SetLanguage(languages);
        QCOMPARE(t.Language(), languages - 1);
    }

    // A loader that fills the whole buffer and reports more characters than it holds is read
    // up to the buffer's room less the terminator, never beyond it.
    void overstatedCountIsCutToTheBuffer_data()
    {
        QTest::addColumn<bool>("unicode");
        // Both rows read the same overstating library, once through each loader path chosen by
        // SetIsUnicode.
        QTest::newRow("UTF-16 loader") << true;
        QTest::newRow("8-bit loader") << false;
    }
    void overstatedCountIsCutToTheBuffer()
    {
        QFETCH(bool, unicode);
        TTranslator t;
        loadTestLang(t, "TestLangOvercount.dll");
        t.SetIsUnicode(unicode);
        // Text 8 is 25 letters. The loader pads the rest of the buffer with '#', so the result is
        // the letters followed by '#' up to TextRoom - 1 characters.
        const QString text = t.GetText(8, 0);
        QCOMPARE(text.size(), TTranslator::TextRoom - 1);
        QCOMPARE(text, QStringLiteral("abcdefghijklmnopqrstuvwxy").leftJustified(TTranslator::TextRoom - 1, u'#'));
        // Language names go through a separate buffer whose size is NameRoom.
        const QString name = t.GetLanguageName(0);
        QCOMPARE(name, QStringLiteral("English").leftJustified(TTranslator::NameRoom - 1, u'#'));
    }

    void lengthCut_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expected");
        // A length shorter than the text cuts it to that length.
        QTest::newRow("25 chars cut to 10") << 8 << 10 << 10;
        // Length 0 asks for the whole text.
        QTest::newRow("25 chars whole") << 8 << 0 << 25;
        // A length beyond the text returns the whole text and no more.
        QTest::newRow("25 chars, longer cut") << 8 << 30 << 25;
        // The 2500-character text is limited by the buffer, so it comes back at 1999 characters.
        QTest::newRow("2500 chars come back as 1999") << 7 << 0 << 1999;
        // Asking for 2100 cannot lengthen it past the 1999 the buffer gives.
        QTest::newRow("2500 chars cut to 2100") << 7 << 2100 << 1999;
    }
    void lengthCut()
    {
        QFETCH(int, number);
        QFETCH(int, length);
        QFETCH(int, expected);
        TTranslator t;
        loadTestLang(t);
        QCOMPARE(t.GetText(number, length).size(), expected);
        // Both loader paths must give the same lengths.
        t.SetIsUnicode(false);
        QCOMPARE(t.GetText(number, length).size(), expected);
    }

    void languageSetsCharsetAndCodePage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("codePage");
        QTest::newRow("0: 0 and 1252") << 0 << 0 << 1252;
        QTest::newRow("1: 238 and 1250") << 1 << 238 << 1250;
        // Language 2's character set "abc" is no number and its code page "99999" is refused, so
        // both stay at 1 and 1252.
        QTest::newRow("2: not numbers or not valid, unchanged") << 2 << 1 << 1252;
    }
    void languageSetsCharsetAndCodePage()
    {
        QFETCH(int, language);
        QFETCH(int, charset);
        QFETCH(int, codePage);
        TTranslator t;
        loadTestLang(t);
        t.SetLanguage(language);
        QCOMPARE(t.Language(), language);
        QCOMPARE(t.Charset(), charset);
        QCOMPARE(t.CodePage(), codePage);
    }

    void fewerLanguagesMoveToTheLast()
    {
        TTranslator t;
        loadTestLang(t);
        t.SetLanguage(2);
        t.SetDllName(QStringLiteral("TestLangTwo.dll")); // a loaded library is replaced at once
        QVERIFY(t.DllLoaded());
        QCOMPARE(t.MaxLanguages(), 2);
        QCOMPARE(t.MaxStrings(), 100);
        // The current language 2 does not exist in a two-language library, so it moves to the last
        // one, 1.
        QCOMPARE(t.Language(), 1);
        QCOMPARE(t.GetLanguageName(1), QStringLiteral("Magyar"));
        t.UnloadLanguageDll();
        // Unloading drops back to one language, yet the language number stays 1 until the next
        // load.
        QCOMPARE(t.MaxLanguages(), 1);
        QCOMPARE(t.Language(), 1);
        t.SetDllName(QStringLiteral("NoSuchLanguages.dll")); // not loaded: nothing loads
        QVERIFY(!t.DllLoaded());
        QVERIFY(!t.LoadLanguageDll());
        // The failed load resets the language to 0.
        QCOMPARE(t.Language(), 0);
    }

    void unusableLibraryKeepsOwnTexts()
    {
        TTranslator t;
        // This library has counts but no _LoadString, so it is refused and the program's own texts
        // stay in use.
        t.SetDllName(QStringLiteral("TestLangNoLoader.dll"));
        QVERIFY(!t.LoadLanguageDll());
        QVERIFY(!t.DllLoaded());
        QCOMPARE(t.GetText(5, 0), QStringLiteral("DIAGNOSI"));
    }

    void eightBitLoaderUsesWindows1252()
    {
        TTranslator t;
        loadTestLang(t);
        QCOMPARE(t.GetText(10, 0), QStringLiteral("Città €ŁΩ"));
        t.SetIsUnicode(false);
        QVERIFY(!t.IsUnicode());
        // à and € exist in Windows-1252, but Ł and Ω do not, so each becomes '?'.
        QCOMPARE(t.GetText(10, 0), QStringLiteral("Città €??"));
        t.UnloadLanguageDll();
        // After unloading, text 5 comes from the program's own texts again.
        QCOMPARE(t.GetText(5, 0), QStringLiteral("DIAGNOSI"));
    }

    // The translator's 8-bit path and the configuration files share one codec: the five bytes
    // the code page leaves undefined decode to the C1 controls of the same value (the
    // translator once gave U+FFFD and wrote '?' back), so every byte survives a round trip.
    void windows1252EveryByteRoundTrips()
    {
        // All 256 byte values, in order, so index b of the decoded text belongs to byte b.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = cp1252::toUnicode(all);
        QCOMPARE(text.size(), 256);
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            QCOMPARE(int(text.at(b).unicode()), b);
        // Byte 0x80 is the euro sign in Windows-1252.
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        bool lossless = false;
        // Encoding the decoded text must give back the same 256 bytes, with the lossless flag set.
        QCOMPARE(cp1252::fromUnicode(text, &lossless), all);
        QVERIFY(lossless);
        // A character outside the basic plane is one character: one '?'.
        QCOMPARE(cp1252::fromUnicode(QStringLiteral("a\U0001F600b"), &lossless), QByteArray("a?b"));
        // The replaced character clears the lossless flag.
        QVERIFY(!lossless);
    }
};

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_translator.moc"
