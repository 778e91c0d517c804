// The language library stand-in: counts, the numbering rule, the loader's buffer rules, the
// generated program table and the language files.
#include "data/LanguageFile.h"
#include "kit/LanguageAbi.h"

#include <QLibrary>
#include <QTest>

#include <vector>

namespace {

struct Entry {
    int number;
    const char *text;
};
// The program's own Italian table as generated from the language tables.
constexpr Entry kGenerated[] = {
#include "ItalianTexts.inc"
};

} // namespace

class TstLanguages : public QObject {
    Q_OBJECT
    QLibrary m_lib;
    MaxLanguagesFn m_maxLanguages = nullptr;
    MaxStringsFn m_maxStrings = nullptr;
    LoadStringFn m_load = nullptr;

    QString text(unsigned id, int room = 2000)
    {
        std::vector<char16_t> buf(size_t(room), u'#');
        const int n = m_load(id, buf.data(), room);
        if (n < 0 || n >= room || buf[size_t(n)] != 0)
            return QStringLiteral("<bad buffer>");
        return QString::fromUtf16(buf.data(), n);
    }

private slots:
    void initTestCase()
    {
        m_lib.setFileName(qEnvironmentVariable("GW_TEST_BIN") + QStringLiteral("/libLanguages.so"));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        m_maxLanguages = reinterpret_cast<MaxLanguagesFn>(m_lib.resolve(kMaxLanguagesExport));
        m_maxStrings = reinterpret_cast<MaxStringsFn>(m_lib.resolve(kMaxStringsExport));
        m_load = reinterpret_cast<LoadStringFn>(m_lib.resolve(kLoadStringExport));
        QVERIFY(m_maxLanguages && m_maxStrings && m_load);
    }

    void countsAndNames()
    {
        QCOMPARE(m_maxLanguages(), 3);
        QCOMPARE(m_maxStrings(), 2000);
        QCOMPARE(text(0), QStringLiteral("Italiano"));
        QCOMPARE(text(2000), QStringLiteral("English"));
        QCOMPARE(text(4000), QStringLiteral("Deutsch"));
        QCOMPARE(text(1), QStringLiteral("Lingua"));  // text 1 stays a caption, no character set
        QCOMPARE(text(2002), QStringLiteral("1252")); // the code page
    }

    void lookup_data()
    {
        QTest::addColumn<unsigned>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Italian 297") << 297u << QStringLiteral("GPL");
        QTest::newRow("English 297") << 2297u << QStringLiteral("LPG");
        QTest::newRow("German 297") << 4297u << QStringLiteral("Autogas");
        QTest::newRow("German falls back to Italian") << 4052u << QStringLiteral("Completato");
        QTest::newRow("accented text") << 48u
                                       << QStringLiteral("La centralina attualmente connessa non è compatibile.");
        QTest::newRow("line break")
            << 37u
            << QStringLiteral(
                   "La centralina è disconnessa poichè non risponde correttamente. \nImpossibile connettersi.");
        QTest::newRow("number without text") << 11u << QString();
        QTest::newRow("language beyond the count") << 6297u << QString();
        QTest::newRow("far beyond the count") << 4000000000u << QString();
    }
    void lookup()
    {
        QFETCH(unsigned, id);
        QFETCH(QString, expected);
        QCOMPARE(text(id), expected);
    }

    void bufferRules()
    {
        char16_t buf[8];
        std::fill(std::begin(buf), std::end(buf), u'#');
        QCOMPARE(m_load(2297, buf, 3), 2); // room 3: two characters and the zero
        QCOMPARE(QString::fromUtf16(buf, 2), QStringLiteral("LP"));
        QCOMPARE(buf[2], char16_t(0));
        QCOMPARE(buf[3], u'#');
        QCOMPARE(m_load(2297, buf, 1), 0);
        QCOMPARE(buf[0], char16_t(0));
        QCOMPARE(m_load(2297, buf, 0), 0);
        QCOMPARE(m_load(2297, nullptr, 8), 0);
        buf[0] = u'#';
        QCOMPARE(m_load(11, buf, 8), 0); // missing: empty text
        QCOMPARE(buf[0], char16_t(0));
    }

    // The program's own Italian table generated from the same source: each of its texts is
    // the library's Italian and exists in every other language.
    void generatedProgramTable()
    {
        QVERIFY(std::size(kGenerated) > 400);
        for (const Entry &e : kGenerated) {
            QCOMPARE(text(unsigned(e.number)), QString::fromUtf8(e.text));
            for (int lang = 1; lang < m_maxLanguages(); ++lang)
                QVERIFY(!text(unsigned(lang * m_maxStrings() + e.number)).isEmpty());
        }
    }

    // Every language holds a text for every number the Italian holds, library-only texts
    // included.
    void sameNumbersInEveryLanguage()
    {
        for (int n = 0; n < m_maxStrings(); ++n) {
            const bool italian = !text(unsigned(n)).isEmpty();
            for (int lang = 1; lang < m_maxLanguages(); ++lang)
                QVERIFY2(!text(unsigned(lang * m_maxStrings() + n)).isEmpty() || !italian,
                         qPrintable(QStringLiteral("language %1 lacks text %2").arg(lang).arg(n)));
        }
    }

    // The language files of the language-file edition hold the 15 message keys, each the
    // library's text of its number, as the program's own reader reads them.
    void languageFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("language");
        QTest::newRow("English.ini") << QStringLiteral("English.ini") << 1;
        QTest::newRow("Italiano.ini") << QStringLiteral("Italiano.ini") << 0;
    }
    void languageFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, language);
        static const struct {
            const char *key;
            int number;
        } keys[] = {
            {"MessErrReadFile", 473},    {"MessErrReadResource", 474}, {"MessErrInitLoadSave", 475},
            {"MessErrEndLoadSave", 476}, {"MessDllErrReply", 468},     {"MessErrInjNotComp0", 530},
            {"MessErrInjNotComp1", 531}, {"MessErrConn", 31},          {"MessRetray", 63},
            {"MessContinue", 222},       {"MessDllErrSettings", 467},  {"MessDllErrReconn", 469},
            {"MessDllErrFailed", 470},   {"MessDllErrDisconn", 471},   {"MessDllErrAutoReconn", 472},
        };
        LanguageFile lf;
        QVERIFY(lf.load(qEnvironmentVariable("GW_TEST_BIN") + u'/' + file));
        QVERIFY(lf.holdsEveryMessage());
        for (const auto &k : keys) {
            const QString value = lf.readString(QStringLiteral("MessStrings"), QLatin1String(k.key));
            QVERIFY2(!value.isEmpty(), k.key);
            QCOMPARE(value, text(unsigned(language * m_maxStrings() + k.number)));
        }
    }

    // Texts only the language library holds are not in the program's own table.
    void libraryOnlyTexts()
    {
        for (const Entry &e : kGenerated)
            QVERIFY2(e.number != 2 && e.number != 719 && e.number != 959 && e.number != 934,
                     qPrintable(QString::number(e.number)));
        QVERIFY(!text(959).isEmpty());
        QVERIFY(!text(934).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstLanguages)
#include "tst_languages.moc"
