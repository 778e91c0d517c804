// The program's own text tables against the language library: every number the program has
// an Italian text for exists in every language, and the library's Italian is the same text.
#include "app/AppTexts.h"
#include "kit/ItalianTexts.h"
#include "kit/LanguageAbi.h"

#include <QLibrary>
#include <QTest>

// Each test slot reads the language library through the loader resolved once in initTestCase.
class TstLanguageCoverage : public QObject {
    Q_OBJECT
    QLibrary m_lib;
    LoadStringFn m_load = nullptr;
    int m_languages = 0, m_stride = 0;

    QString text(unsigned id)
    {
        char16_t buf[2000];
        // The loader's return value is used directly as the character count; room 2000 leaves
        // space for the terminating zero.
        return QString::fromUtf16(buf, m_load(id, buf, 2000));
    }

    void check(int number, const QString &italian)
    {
        // Language 0 is Italian. Its ids are the bare numbers, so the library's Italian text must
        // equal the program's own.
        QCOMPARE(text(unsigned(number)), italian);
        // Language lang holds number n at lang * stride + n. With stride 2000, language 2, number
        // 297 is id 4297.
        for (int lang = 1; lang < m_languages; ++lang)
            QVERIFY2(!text(unsigned(lang * m_stride + number)).isEmpty(),
                     qPrintable(QStringLiteral("language %1 lacks text %2").arg(lang).arg(number)));
    }

private slots:
    void initTestCase()
    {
        m_lib.setFileName(qEnvironmentVariable("GW_TEST_BIN") + QStringLiteral("/libLanguages.so"));
        QVERIFY2(m_lib.load(), qPrintable(m_lib.errorString()));
        m_load = reinterpret_cast<LoadStringFn>(m_lib.resolve(kLoadStringExport));
        const auto languages = reinterpret_cast<MaxLanguagesFn>(m_lib.resolve(kMaxLanguagesExport));
        const auto stride = reinterpret_cast<MaxStringsFn>(m_lib.resolve(kMaxStringsExport));
        QVERIFY(m_load && languages && stride);
        m_languages = languages();
        m_stride = stride();
    }

    void shellTexts()
    {
        // An empty table would make the loop below pass without checking anything.
        QVERIFY(!app::shellItalianTexts().isEmpty());
        for (const auto &[number, italian] : app::shellItalianTexts())
            check(number, italian);
    }

    void kitTexts()
    {
        // Numbers without an Italian text of their own are skipped, so only texts the kit table
        // defines are checked.
        for (int n = 0; n < m_stride; ++n)
            if (const QString own = italian::text(n); !own.isEmpty())
                check(n, own);
    }
};

QTEST_GUILESS_MAIN(TstLanguageCoverage)
#include "tst_language_coverage.moc"
