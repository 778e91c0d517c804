// The live view's rules as tables: fixed-notation read-outs, bar geometry, the needle, the
// nozzle marker and the auto-calibration's texts and progress.
#include "app/MainLogic.h"
#include "kit/controls/NumberText.h"
#include "live/liveview/visualizza_rules.h"

#include <QTest>

using namespace live::visualizza;

// Each _data slot fills a table whose rows QtTest feeds one by one to the slot of the same name
// without the suffix; the slots call plain functions and compare their results, so no window is
// ever shown.
class TstLiveViewRules : public QObject {
    Q_OBJECT
private slots:
    void fixedNotation_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Precision 3 first rounds 12.345 to 12.3, and the two decimals then pad it to "12.30", so
        // precision counts significant digits while digits counts decimals.
        QTest::newRow("rounded to significant digits first") << 12.345 << 3 << 2 << "C"
                                                             << "12.30";
        QTest::newRow("Italian separator") << 12.345 << 3 << 2 << "it_IT"
                                           << "12,30";
        QTest::newRow("times (4, 2)") << 3.14159 << 4 << 2 << "C"
                                      << "3.14";
        QTest::newRow("padded with zeros") << 1.5 << 4 << 2 << "C"
                                           << "1.50";
        QTest::newRow("zero") << 0.0 << 3 << 2 << "it_IT"
                              << "0,00";
        QTest::newRow("negative trim") << -3.90625 << 8 << 1 << "C"
                                       << "-3.9";
        // -0.001 rounds to zero at two decimals, and the sign is dropped rather than shown as
        // "-0.00".
        QTest::newRow("no minus zero") << -0.001 << 3 << 2 << "C"
                                       << "0.00";
        QTest::newRow("no thousands separator") << 1234.5 << 8 << 1 << "de_DE"
                                                << "1234,5";
        // 12345 has five whole digits, more than precision 3 allows, so the text switches to
        // exponent form with two decimals.
        QTest::newRow("whole part beyond the precision") << 12345.0 << 3 << 2 << "C"
                                                         << "1.23E+4";
        // The row expects a single rounding of the value; a first rounding to four significant
        // digits followed by a second to two decimals is what this row is meant to tell apart.
        QTest::newRow("rounded once, not to the digits and then to the decimals") << 0.015002 << 4 << 2 << "C"
                                                                                  << "0.02";
        QTest::newRow("rounded once, half a unit left below") << 0.2352941 << 3 << 2 << "C"
                                                              << "0.24";
        QTest::newRow("a half of the decimal text goes up") << 10.795 << 4 << 2 << "C"
                                                            << "10.80";
        QTest::newRow("a half of the decimal text goes up, three decimals") << 10.155 << 4 << 3 << "C"
                                                                            << "10.160";
        QTest::newRow("carry into a new whole digit") << 9.996 << 3 << 2 << "C"
                                                      << "10.00";
        // 999.6 rounds to 1000, whose four whole digits exceed precision 3, so the carry itself
        // forces the exponent form "1.00E+3".
        QTest::newRow("carry beyond the precision") << 999.6 << 3 << 2 << "C"
                                                    << "1.00E+3";
    }
    void fixedNotation()
    {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(int, digits);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The locale is built from its name on each row, so "C", it_IT and de_DE choose the
        // decimal separator.
        QCOMPARE(kit::numbertext::fixedText(value, precision, digits, QLocale(locale)), text);
    }

    void lambdaBars_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("width");
        // Full width 100.
        QTest::newRow("type 2 runs from 5 V down to 0") << 2 << 1.0 << 80;
        QTest::newRow("type 1") << 1 << 2.5 << 50;
        QTest::newRow("type 4") << 4 << 5.0 << 100;
        QTest::newRow("type 3") << 3 << 1.21 << 51;
        // Voltages outside the type's range clamp, giving an empty bar below the range and a full
        // one above it.
        QTest::newRow("below the range gives no bar") << 3 << 0.5 << 0;
        QTest::newRow("above the range is the full bar") << 0 << 1.5 << 100;
        QTest::newRow("other types 0 to 1 V") << 7 << 0.45 << 45;
    }
    void lambdaBars()
    {
        QFETCH(int, type);
        QFETCH(double, volts);
        QFETCH(int, width);
        // The range comes from lambdaRange and the width is 100, so each expected width reads
        // directly as a percentage.
        QCOMPARE(lambdaBarWidth(volts, lambdaRange(type), 100), width);
    }

    void temperatureBars()
    {
        QCOMPARE(temperatureBarHeight(-5, 203), 0);
        QCOMPARE(temperatureBarHeight(0, 203), 0);
        // 50 of 100 on 203 pixels is 101.5, and the result truncates to 101; values below 0 and
        // above 100 clamp to 0 and 203.
        QCOMPARE(temperatureBarHeight(50, 203), 101);
        QCOMPARE(temperatureBarHeight(100, 203), 203);
        QCOMPARE(temperatureBarHeight(105, 203), 203);
        QCOMPARE(temperatureBarHeight(120, 203), 203);
    }

    void fittedZooms_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QSize>("workArea");
        QTest::addColumn<int>("fitted");
        const QSize design(820, 835);
        QTest::newRow("room enough") << 100 << QSize(1280, 1024) << 100;
        QTest::newRow("the user's zoom where it fits") << 120 << QSize(1920, 1200) << 120;
        // At the user's 150 the window would be 1252 high: it takes what 1024 holds.
        QTest::newRow("the user's 150 on a large screen") << 150 << QSize(1280, 1024) << 1024 * 100 / design.height();
        QTest::newRow("the user's 125 on a large screen") << 125 << QSize(1280, 1024) << 1024 * 100 / design.height();
        // 768 × 100 / 835 = 91, which is below the user's 125 and also below 100.
        QTest::newRow("the user's 125, too low") << 125 << QSize(1366, 768) << 768 * 100 / design.height();
        QTest::newRow("too low") << 100 << QSize(1366, 768) << 768 * 100 / design.height();
        QTest::newRow("too narrow and too low") << 100 << QSize(800, 600) << 600 * 100 / design.height();
        // Only the width binds here: 410 / 820 gives exactly 50, while the 1024 height would allow
        // 122.
        QTest::newRow("too narrow") << 100 << QSize(410, 1024) << 50;
        QTest::newRow("a small zoom that fits stays") << 80 << QSize(1366, 768) << 80;
        QTest::newRow("exactly the work area") << 100 << design << 100;
        // An empty work area leaves the user's zoom as it is, and the size checks below are
        // skipped for it.
        QTest::newRow("no work area") << 100 << QSize() << 100;
    }
    // The live view's zoom: the user's, made smaller where the window at that zoom would not fit
    // the work area (fit = min(1, work area / (design x zoom))); the window then fits.
    void fittedZooms()
    {
        QFETCH(int, zoom);
        QFETCH(QSize, workArea);
        const QSize design(820, 835);
        const int fitted = app::fittedZoom(zoom, workArea, design);
        QTEST(fitted, "fitted");
        // The checks use the same integer division as the zoom; for example, 835 × 122 / 100 =
        // 1018 fits within 1024.
        if (!workArea.isEmpty()) {
            QVERIFY(design.width() * fitted / 100 <= workArea.width());
            QVERIFY(design.height() * fitted / 100 <= workArea.height());
        }
    }

    void needle()
    {
        QCOMPARE(needleAngle(0), kNeedleStartAngle);
        // Speeds above 7000 rpm clamp, so 7355 draws the needle at the same angle as 7000, which
        // is 336 degrees.
        QCOMPARE(needleAngle(7355), needleAngle(7000));
        QVERIFY(qAbs(qRadiansToDegrees(needleAngle(7000)) - 336.0) < 1e-9);
        // Angle 0 points straight down; a quarter turn clockwise points left.
        QCOMPARE(needlePoint(91, 0.0), QPoint(0, 91));
        QCOMPARE(needlePoint(91, M_PI / 2), QPoint(-91, 0));
    }

    void nozzleMarker()
    {
        QCOMPARE(nozzlePosition(0), 3);
        // Inputs from 0 up to 30 share the leftmost position 3.
        QCOMPARE(nozzlePosition(30), 3);
        QCOMPARE(nozzlePosition(128), 38);
        QCOMPARE(nozzlePosition(255), 88);
    }

    void phases_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("rpm");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("progress");
        QTest::newRow("0") << 0 << 800 << int(PhaseText::Text) << 432 << 0;
        // At phase 2 the idle text is kept up to 1000 rpm, and 1001 is the first speed that gets
        // the rpm text.
        QTest::newRow("2 at 1000 rpm: idle text") << 2 << 1000 << int(PhaseText::Text) << 540 << 15;
        QTest::newRow("2 at 1001 rpm: the rpm text") << 2 << 1001 << int(PhaseText::RpmText) << 0 << 15;
        QTest::newRow("9") << 9 << 800 << int(PhaseText::Text) << 435 << 69;
        QTest::newRow("10") << 10 << 800 << int(PhaseText::Text) << 436 << 76;
        QTest::newRow("11") << 11 << 800 << int(PhaseText::Text) << 437 << 84;
        // Progress is phase × 100 / 13 truncated: phase 12 gives 1200 / 13 = 92.3, so 92, and
        // phase 13 gives 100.
        QTest::newRow("12 is the completion") << 12 << 800 << int(PhaseText::None) << 0 << 92;
        QTest::newRow("13: no text, full bar") << 13 << 800 << int(PhaseText::None) << 0 << 100;
        // 0xF0 read as a signed byte is -16, and -1600 / 13 truncates toward zero to -123.
        QTest::newRow("0xF0: no text, negative progress") << -16 << 800 << int(PhaseText::None) << 0 << -123;
    }
    void phases()
    {
        QFETCH(int, phase);
        QFETCH(int, rpm);
        QFETCH(int, kind);
        QFETCH(int, number);
        QFETCH(int, progress);
        const PhaseText t = phaseText(phase, rpm);
        QCOMPARE(int(t.kind), kind);
        // The number is compared only for the Text kind; on the other rows the number column is 0
        // and goes unchecked.
        if (kind == PhaseText::Text)
            QCOMPARE(t.number, number);
        QCOMPARE(calibrationProgress(phase), progress);
        // The range shown is the speed ± 300: 1001 gives 701 and 1301, placed between the two
        // given texts.
        QCOMPARE(rpmText(QStringLiteral("Portarsi a"), QStringLiteral("giri in folle..."), 1001),
                 QStringLiteral("Portarsi a 701-1301 giri in folle..."));
    }

    void errorFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("byte2");
        QTest::addColumn<bool>("feature");
        QTest::addColumn<QString>("text");
        // 439 heads the text whenever a flag is set; 0x0C has bits 2 and 3 set, which add 440 and
        // 441.
        QTest::newRow("0x0C: 440 and 441 without separator") << 0x0C << 0 << false << "[439][440][441]";
        // 0x7F sets bits 0 to 6, and the texts follow the order of the table rather than the order
        // of the bits: bits 2 and 3 give 440 and 441, bits 0 and 1 give 442 and 443, and bits 4, 5
        // and 6 give 444, 510 and 511.
        QTest::newRow("table order 2, 3, 0, 1, 4, 5, 6")
            << 0x7F << 0 << false << "[439][440][441][442][443][444][510][511]";
        QTest::newRow("bit 7 without the feature") << 0x80 << 1 << false << "[439]";
        // Byte 2 equal to 3 has both bits set, yet only 969 appears, so bit 0 is checked before
        // bit 1.
        QTest::newRow("bit 7, byte 2 bit 0") << 0x80 << 3 << true << "[439][969]";
        QTest::newRow("bit 7, byte 2 bit 1") << 0x80 << 2 << true << "[439][970]";
    }
    void errorFlags()
    {
        QFETCH(int, flags);
        QFETCH(int, byte2);
        QFETCH(bool, feature);
        QFETCH(QString, text);
        // Each text number is wrapped in brackets, so the expected string shows which numbers were
        // chosen and in what order.
        const auto t = [](int n) { return QStringLiteral("[%1]").arg(n); };
        QCOMPARE(calibrationErrorText(flags, byte2, feature, t), text);
    }

    void injectionNote()
    {
        // Readings below the lower bound give 970 and readings above the upper bound give 969;
        // both bounds themselves count as inside and give no note.
        QCOMPARE(injectionNoteText(100, 200, 99), std::optional<int>(970));
        QCOMPARE(injectionNoteText(100, 200, 201), std::optional<int>(969));
        QCOMPARE(injectionNoteText(100, 200, 100), std::nullopt);
        QCOMPARE(injectionNoteText(100, 200, 200), std::nullopt);
    }
};

// The rules need no GUI application object, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TstLiveViewRules)
#include "tst_liveview_rules.moc"
