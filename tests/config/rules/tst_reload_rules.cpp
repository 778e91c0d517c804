// The reload and reducer rules as tables: resource-number overrides, the reducer pressure's
// tables, the edition hints and the split-fuel loads.
#include "config/rules/ReloadRules.h"

#include <QTest>

#include <cmath>

using namespace config::reload;

// The rules are plain functions, so the suite runs without an application object
// (QTEST_APPLESS_MAIN).
class TstReloadRules : public QObject {
    Q_OBJECT
private slots:
    void resourceOverride_data();
    void resourceOverride();
    void hundredthsAreExact_data();
    void hundredthsAreExact();
    void computedTableHasItsShape();
    void fixedTables_data();
    void fixedTables();
    void givenRowsAreUsedAsPrinted();
    void allowedPressures_data();
    void allowedPressures();
    void splitFuelLoads();
    void editedValues();
    void loadOrder_data();
    void loadOrder();
};

void TstReloadRules::resourceOverride_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("has12");
    QTest::addColumn<bool>("has14");
    QTest::addColumn<bool>("multiAir");
    QTest::addColumn<int>("injector");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("expected");
    // 103 is the default passed to resourceNumber; each other expected number is an override.
    // MultiAir needs has12 and the option, and injector 33 keeps the default.
    QTest::newRow("mode, MultiAir edition and option")
        << int(Kind::InjectionMode) << true << false << true << 10 << 100 << 769;
    QTest::newRow("mode, MultiAir injector 33")
        << int(Kind::InjectionMode) << true << false << true << 33 << 100 << 103;
    QTest::newRow("mode, option off") << int(Kind::InjectionMode) << true << false << false << 10 << 100 << 103;
    QTest::newRow("mode, other edition") << int(Kind::InjectionMode) << false << false << true << 10 << 100 << 103;
    QTest::newRow("MultiAir box") << int(Kind::MultiAir) << true << false << true << 12 << 100 << 769;
    // The zero-map override 9 applies to has14 with injector 32 at 1.60 bar only. At 1.20 bar the
    // default 103 is kept.
    QTest::newRow("zero map, 32 at 1.60") << int(Kind::ZeroMap) << false << true << false << 32 << 160 << 9;
    QTest::newRow("zero map, 32 at 1.20") << int(Kind::ZeroMap) << false << true << false << 32 << 120 << 103;
    // With has14 set, the MultiAir override that has12 would give is not applied to the zero map.
    QTest::newRow("zero map, 14 before 12") << int(Kind::ZeroMap) << true << true << true << 10 << 160 << 103;
    QTest::newRow("zero map, MultiAir") << int(Kind::ZeroMap) << true << false << true << 10 << 160 << 769;
    QTest::newRow("fuel never") << int(Kind::Fuel) << true << true << true << 32 << 160 << 103;
    QTest::newRow("injector never") << int(Kind::Injector) << true << true << true << 32 << 160 << 103;
}

void TstReloadRules::resourceOverride()
{
    QFETCH(int, kind);
    QFETCH(bool, has12);
    QFETCH(bool, has14);
    QFETCH(bool, multiAir);
    QFETCH(int, injector);
    QFETCH(int, h);
    QFETCH(int, expected);
    OverrideFacts f;
    f.has12 = has12;
    f.has14 = has14;
    f.multiAir = multiAir;
    f.injectorType = injector;
    f.reducerHundredths = h;
    QCOMPARE(resourceNumber(Kind(kind), 103, f), expected);
}

void TstReloadRules::hundredthsAreExact_data()
{
    QTest::addColumn<double>("bar");
    QTest::addColumn<int>("h");
    // Values such as 1.16 sit just under the decimal in binary, and still give the exact 116.
    QTest::newRow("1.16") << 1.16 << 116;
    QTest::newRow("1.60") << 1.60 << 160;
    QTest::newRow("0.29") << 0.29 << 29;
    QTest::newRow("1.27") << 1.27 << 127;
    // 1.005 is stored a little below 1.005, so it gives 100 and not 101.
    QTest::newRow("1.005 stays below") << 1.005 << 100;
}

void TstReloadRules::hundredthsAreExact()
{
    QFETCH(double, bar);
    QFETCH(int, h);
    QCOMPARE(hundredths(bar), h);
}

void TstReloadRules::computedTableHasItsShape()
{
    // The computed table has fifteen entries. Index 11 is the reducer pressure itself at 0
    // percent, the pressures rise strictly, and the percentages are positive below index 11 and
    // negative above it.
    for (double p : {0.9, 1.16, 1.27, 2.0, 7.25}) {
        const PressureTable t = computedTable(p);
        QCOMPARE(t.bar[11], p);
        QCOMPARE(t.percent[11], 0.0);
        for (int i = 1; i < 15; ++i)
            QVERIFY2(t.bar[size_t(i)] > t.bar[size_t(i - 1)], qPrintable(QString::number(p)));
        for (int i = 0; i < 11; ++i)
            QVERIFY(t.percent[size_t(i)] > 0);
        for (int i = 12; i < 15; ++i)
            QVERIFY(t.percent[size_t(i)] < 0);
    }
    const PressureTable t = computedTable(1.27);
    QVERIFY(qAbs(t.bar[0] - 0.716) < 1e-9);
    // For 1.27 bar the first point is 0.716 bar at (1 - sqrt(0.716 / 1.27)) * 125, about 31.1
    // percent.
    QVERIFY(qAbs(t.percent[0] - (1 - std::sqrt(0.716 / 1.27)) * 125) < 1e-9);
}

void TstReloadRules::fixedTables_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("cng");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("zeroAt");
    // A table is found only for pressures listed for the edition and gas. The zero-percent index
    // is 11 except for the 1.05-bar tables of the third and fifth editions, where it is 10.
    QTest::newRow("first 90") << int(ReducerEdition::First) << 90 << false << true << 11;
    QTest::newRow("first 127") << int(ReducerEdition::First) << 127 << false << true << 11;
    QTest::newRow("first 116 not listed") << int(ReducerEdition::First) << 116 << false << false << 11;
    QTest::newRow("second 140") << int(ReducerEdition::Second) << 140 << false << true << 11;
    QTest::newRow("third 105") << int(ReducerEdition::Third) << 105 << false << true << 10;
    QTest::newRow("fourth 160") << int(ReducerEdition::Fourth) << 160 << true << true << 11;
    QTest::newRow("fifth 105") << int(ReducerEdition::Fifth) << 105 << true << true << 10;
    QTest::newRow("sixth 95") << int(ReducerEdition::Sixth) << 95 << false << true << 11;
    QTest::newRow("seventh CNG 200") << int(ReducerEdition::Seventh) << 200 << true << true << 11;
    // The seventh edition keeps separate lists for CNG and LPG, so 200 is found only for CNG and
    // 100 only for LPG.
    QTest::newRow("seventh LPG 200 not listed") << int(ReducerEdition::Seventh) << 200 << false << false << 11;
    QTest::newRow("seventh LPG 100") << int(ReducerEdition::Seventh) << 100 << false << true << 11;
    QTest::newRow("seventh CNG 100 not listed") << int(ReducerEdition::Seventh) << 100 << true << false << 11;
    QTest::newRow("none") << int(ReducerEdition::None) << 127 << false << false << 11;
}

void TstReloadRules::fixedTables()
{
    QFETCH(int, edition);
    QFETCH(int, h);
    QFETCH(bool, cng);
    QFETCH(bool, found);
    QFETCH(int, zeroAt);
    PressureTable t;
    QCOMPARE(fixedTable(ReducerEdition(edition), h, cng, t), found);
    // When no table is found, t is not checked.
    if (!found)
        return;
    QCOMPARE(t.percent[size_t(zeroAt)], 0.0);
    if (zeroAt == 10)
        QCOMPARE(t.bar[10], 1.0);
    for (int i = 1; i < 15; ++i)
        QVERIFY(t.bar[size_t(i)] > t.bar[size_t(i - 1)]);
    for (int i = 0; i < zeroAt; ++i)
        QVERIFY(t.percent[size_t(i)] > 0);
    for (int i = zeroAt + 1; i < 15; ++i)
        QVERIFY(t.percent[size_t(i)] < 0);
}

void TstReloadRules::givenRowsAreUsedAsPrinted()
{
    PressureTable t;
    // The first edition's 1.80-bar table gives its end points exactly as listed, with no
    // recomputation.
    QVERIFY(fixedTable(ReducerEdition::First, 180, false, t));
    QCOMPARE(t.bar[0], 1.06);
    QCOMPARE(t.bar[14], 2.1);
    QCOMPARE(t.percent[0], 29.1);
    QCOMPARE(t.percent[14], -10.0);
    // The reducer types take the same rows whatever the edition.
    QCOMPARE(reducerTypeTable(0).bar[11], 0.9);
    QCOMPARE(reducerTypeTable(1).bar[11], 1.27);
    QCOMPARE(reducerTypeTable(1).percent[0], 34.9);
    QCOMPARE(reducerTypeTable(2).bar[11], 1.8);
}

void TstReloadRules::allowedPressures_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("cng");
    QTest::addColumn<int>("injector");
    QTest::addColumn<QString>("title");
    // Titles list the allowed pressures with two decimals and a comma, separated by " | " inside
    // brackets.
    QTest::newRow("first LPG") << int(ReducerEdition::First) << false << 10 << "[0,90 | 1,27]";
    QTest::newRow("first CNG") << int(ReducerEdition::First) << true << 10 << "[1,80]";
    QTest::newRow("second") << int(ReducerEdition::Second) << true << 10 << "[1,10 | 1,40]";
    QTest::newRow("third") << int(ReducerEdition::Third) << false << 10 << "[1,00 | 1,50]";
    QTest::newRow("fourth") << int(ReducerEdition::Fourth) << false << 10 << "[1,00 | 1,20 | 1,60]";
    QTest::newRow("fifth LPG") << int(ReducerEdition::Fifth) << false << 33 << "[1,00 | 1,40]";
    // The fifth edition's CNG list depends on the injector: injector 33 allows only 7,25.
    QTest::newRow("fifth CNG 33") << int(ReducerEdition::Fifth) << true << 33 << "[7,25]";
    QTest::newRow("fifth CNG") << int(ReducerEdition::Fifth) << true << 10 << "[2,00]";
    QTest::newRow("sixth LPG") << int(ReducerEdition::Sixth) << false << 10 << "[0,95 | 1,20 | 1,50]";
    QTest::newRow("sixth CNG") << int(ReducerEdition::Sixth) << true << 10 << "[1,80 | 2,00]";
    QTest::newRow("seventh LPG") << int(ReducerEdition::Seventh) << false << 10 << "[1,00 | 1,20 | 1,60]";
    QTest::newRow("seventh CNG") << int(ReducerEdition::Seventh) << true << 10 << "[1,60 | 2,00]";
    // No edition gives an empty title.
    QTest::newRow("none: the input's limits") << int(ReducerEdition::None) << false << 10 << "";
}

void TstReloadRules::allowedPressures()
{
    QFETCH(int, edition);
    QFETCH(bool, cng);
    QFETCH(int, injector);
    QFETCH(QString, title);
    QCOMPARE(config::reload::allowedPressures(ReducerEdition(edition), cng, injector), title);
}

void TstReloadRules::splitFuelLoads()
{
    // With 1.27 bar and a step of 0.1, load 4 is 1.775 (1.27 + 0.505). The other loads step by 0.1
    // from it and each adds 0.005: load 0 is 1.38 and load 9 is 2.28.
    const auto loads = config::reload::splitFuelLoads(1.27, 0.1);
    QVERIFY(qAbs(loads[4] - 1.775) < 1e-12);
    QVERIFY(qAbs(loads[0] - (1.775 - 0.4 + 0.005)) < 1e-12);
    QVERIFY(qAbs(loads[9] - (1.775 + 0.5 + 0.005)) < 1e-12);
    for (int i = 1; i < 10; ++i)
        QVERIFY(loads[size_t(i)] > loads[size_t(i - 1)]);
    const auto wide = config::reload::splitFuelLoads(7.25, 0.5);
    // With 7.25 bar and a step of 0.5, load 5 is 7.755 + 0.5 + 0.005 = 8.26.
    QVERIFY(qAbs(wide[5] - (7.755 + 0.5 + 0.005)) < 1e-12);
}

void TstReloadRules::editedValues()
{
    // Mode 0 takes the value as is, and mode 1 adds it (10 + 4 = 14).
    QCOMPARE(editedValue(10, 4, 0, true), 4.0);
    QCOMPARE(editedValue(10, 4, 1, true), 14.0);
    // Mode 2 adds a percentage: 10 + 15% = 11.5, truncated to 11 when the last argument is true.
    // With false, 1.2 + 50% stays 1.8.
    QCOMPARE(editedValue(10, 15, 2, true), 11.0);
    QCOMPARE(editedValue(1.2, 50, 2, false), 1.8);
}

void TstReloadRules::loadOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("kept");
    // A new load must lie strictly between its neighbours. The first is checked only against the
    // next, and the last only against the previous, so equal values are refused.
    QTest::newRow("first below second") << 0 << 1.05 << true;
    QTest::newRow("first equal to second") << 0 << 1.1 << false;
    QTest::newRow("middle between") << 4 << 1.45 << true;
    QTest::newRow("middle above next") << 4 << 1.6 << false;
    QTest::newRow("middle below previous") << 4 << 1.3 << false;
    QTest::newRow("last above") << 9 << 5.0 << true;
    QTest::newRow("last equal to the one before") << 9 << 1.8 << false;
}

void TstReloadRules::loadOrder()
{
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(bool, kept);
    // Evenly spaced loads from 1.0 to 1.9 make each neighbour in the rows above easy to read.
    const std::array<double, 10> loads = {1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9};
    QCOMPARE(loadKeepsOrder(loads, index, value), kept);
}

QTEST_APPLESS_MAIN(TstReloadRules)
#include "tst_reload_rules.moc"
