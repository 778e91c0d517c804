/*
 * Tests that check the parameter dictionary's entries and its three lookups: by number and layout,
 * by number and served kind, and by slot name. A number must resolve to at most one row per
 * layout. Each row that names an other number must share its slot, element count and descriptor
 * bits with that twin in the opposite layout. Sample numbers are checked for shape and descriptor
 * bits. The served and slot lookups are checked to return different rows for the same key when the
 * layout or kind changes.
 */
#include <QtTest>

#include "data/dict/ParamDictionary.h"

#include <cstring>
#include <map>

using namespace paramdict;

class TstParamDict : public QObject {
    Q_OBJECT
private slots:
    void eachNumberHasOneMeaningPerLayout();
    void otherNumbersShareTheSlot();
    void shapes_data();
    void shapes();
    void genericLookupFollowsTheLayout_data();
    void genericLookupFollowsTheLayout();
    void slotLookupFollowsTheLayout_data();
    void slotLookupFollowsTheLayout();
};

// Per layout, a number resolves to one row; only 193 has a row of both layouts beside an
// extended one (the 16-bit word read into a slot of its own).
void TstParamDict::eachNumberHasOneMeaningPerLayout()
{
    // Runs once for the older layout and once for the extended one. Rows of layout Both are
    // counted apart from the layout-specific ones.
    for (bool ext : {false, true}) {
        std::map<int, int> specific, both;
        for (const Entry &e : entries()) {
            if (e.layout == Layout::Both)
                ++both[e.number];
            else if (e.inLayout(ext))
                ++specific[e.number];
        }
        for (auto [n, c] : specific) {
            QCOMPARE(c, 1);
            if (both.count(n))
                QCOMPARE(n, 193);
        }
        for (auto [n, c] : both)
            QCOMPARE(c, 1);
    }
    // The extended 193 row holds two elements and the older one holds one.
    QCOMPARE(find(193, true)->elementCount(), 2);
    QCOMPARE(find(193, false)->elementCount(), 1);
    // Some numbers exist in only one layout: 28 has no extended row and 57 has no older row.
    QVERIFY(find(28, true) == nullptr);
    QVERIFY(find(57, false) == nullptr);
}

void TstParamDict::otherNumbersShareTheSlot()
{
    for (const Entry &e : entries()) {
        // A negative other number means the row has no twin.
        if (e.otherNumber < 0)
            continue;
        // Rows of layout Both count as non-extended here, so their twin is looked up in the
        // extended layout.
        const bool ext = e.layout == Layout::Extended;
        const Entry *o = find(e.otherNumber, !ext);
        QVERIFY2(o, e.name);
        QVERIFY2(std::strcmp(o->slot, e.slot) == 0, e.name);
        QCOMPARE(o->elementCount(), e.elementCount());
        QCOMPARE(o->descriptorBits(), e.descriptorBits());
    }
}

void TstParamDict::shapes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("bits");
    QTest::newRow("identity") << 0 << false << 1 << 20 << 0;
    QTest::newRow("sequence older") << 13 << false << 2 << 8 << 0;
    QTest::newRow("sequence ext") << 160 << true << 2 << 8 << 0;
    QTest::newRow("RifTempiK") << 55 << false << 12 << 1 << 0x600;
    QTest::newRow("MappaK") << 84 << false << 13 << 12 << 0;
    QTest::newRow("203 1-D") << 203 << false << 1 << 18 << 0x200;
    QTest::newRow("petrol map") << 204 << true << 18 << 12 << 0x200;
    QTest::newRow("pressure corr") << 124 << false << 1 << 15 << 0x600;
    QTest::newRow("taglia") << 22 << true << 1 << 1 << 0x400;
}

void TstParamDict::shapes()
{
    QFETCH(int, n);
    QFETCH(bool, ext);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, bits);
    const Entry *e = find(n, ext);
    QVERIFY(e);
    // Only the element count is compared in every case, because a 1-D row may be stored as either
    // 1×N or N×1. Rows and columns are checked one by one only for true 2-D rows.
    QCOMPARE(e->rows * e->cols, rows * cols);
    QCOMPARE(e->descriptorBits(), bits);
    if (rows > 1 && cols > 1) {
        QCOMPARE(e->rows, rows);
        QCOMPARE(e->cols, cols);
    }
}

void TstParamDict::genericLookupFollowsTheLayout_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("rule");
    // The same number can name different slots per layout (122 is KFactor when extended but
    // SafetyTime when older), and different numbers can share a slot under different rules (122
    // and 188).
    QTest::newRow("122 ext raw") << 122 << int(G) << true << "KFactor" << int(Rule::Raw);
    QTest::newRow("188 ext factor") << 188 << int(G) << true << "KFactor" << int(Rule::Factor);
    QTest::newRow("122 older") << 122 << int(G) << false << "SafetyTime" << int(Rule::Raw);
    QTest::newRow("14 older serves ext") << 14 << int(S) << false << "SmagrimentoExtra" << int(Rule::Raw);
    QTest::newRow("113 older GA") << 113 << int(GA) << false << "ExtRowTable113" << int(Rule::X001);
    QTest::newRow("15 older") << 15 << int(G) << false << "ReducerChangeoverTemp" << int(Rule::CurveB);
    QTest::newRow("15 ext") << 15 << int(G) << true << "GasChangeoverTemp" << int(Rule::CurveA);
    QTest::newRow("117 older") << 117 << int(G) << false << "GasChangeoverTemp" << int(Rule::CurveA);
    // The served kind also selects the row: 176 gives a different slot and rule under GA than
    // under G.
    QTest::newRow("176 GA") << 176 << int(GA) << false << "PetrolStrategyRpm" << int(Rule::Raw);
    QTest::newRow("176 G") << 176 << int(G) << true << "LambdaOffset" << int(Rule::Volt);
    QTest::newRow("106 ext") << 106 << int(S) << true << "SogliaFlussoSubsonico" << int(Rule::X001);
    QTest::newRow("160 GA ext") << 160 << int(GA) << true << "PetrolStrategyTimes" << int(Rule::Time);
}

void TstParamDict::genericLookupFollowsTheLayout()
{
    QFETCH(int, n);
    QFETCH(int, kind);
    QFETCH(bool, ext);
    QFETCH(QString, slot);
    QFETCH(int, rule);
    const Entry *e = findServed(n, Served(kind), ext);
    QVERIFY(e);
    QCOMPARE(QString::fromLatin1(e->slot), slot);
    QCOMPARE(int(e->rule), rule);
    // 231 is not served as G in the older layout, whereas 230 is.
    QVERIFY(findServed(231, G, false) == nullptr);
    QVERIFY(findServed(230, G, false) != nullptr);
}

// A quantity named by its slot group: the number and shape of its row in the layout asked for.
// 193 in the extended layout holds the feature flags (two words); the slot of its own reads
// one word of it in both layouts.
void TstParamDict::slotLookupFollowsTheLayout_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("n"); // -1: no row
    QTest::addColumn<int>("count");
    QTest::newRow("reducer rif older") << "ReducerCorrRif" << int(Layout::Older) << 42 << 10;
    QTest::newRow("reducer rif ext") << "ReducerCorrRif" << int(Layout::Extended) << 92 << 10;
    QTest::newRow("flags both") << "FeatureFlags" << int(Layout::Both) << -1 << 0;
    QTest::newRow("flags ext") << "FeatureFlags" << int(Layout::Extended) << 193 << 2;
    QTest::newRow("word 193 ext") << "EcuWord193" << int(Layout::Extended) << 193 << 1;
    QTest::newRow("word 193 both") << "EcuWord193" << int(Layout::Both) << 193 << 1;
    QTest::newRow("K map both") << "MappaK" << int(Layout::Both) << 84 << 13 * 12;
    QTest::newRow("sequence ext") << "InjectionSequence" << int(Layout::Extended) << 160 << 16;
    QTest::newRow("cutoff ext") << "CutoffParams" << int(Layout::Extended) << -1 << 0;
    QTest::newRow("unknown") << "NoSuchSlot" << int(Layout::Older) << -1 << 0;
}

void TstParamDict::slotLookupFollowsTheLayout()
{
    QFETCH(QString, slot);
    QFETCH(int, layout);
    QFETCH(int, n);
    QFETCH(int, count);
    const QByteArray name = slot.toLatin1();
    const Entry *e = findSlot(name.constData(), Layout(layout));
    // A null result is mapped to −1 so that it matches the "no row" rows.
    QCOMPARE(e ? e->number : -1, n);
    if (e)
        QCOMPARE(e->elementCount(), count);
    // For a specific layout, the overload taking a bool must return the same pointer as the one
    // taking the Layout enum.
    if (Layout(layout) != Layout::Both)
        QVERIFY(findSlot(name.constData(), Layout(layout) == Layout::Extended) == e);
}

QTEST_APPLESS_MAIN(TstParamDict)
#include "tst_paramdict.moc"
