// The auto-calibration page's advanced sub-commands: each button's byte, the read-back on
// acceptance and the boxes.
#include "EditorFixture.h"

#include "kit/controls/DrawGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

class TstAutocal : public QObject {
    Q_OBJECT
private slots:
    void subCommands_data();
    void subCommands();
    void petrolCursorEdges();
};

void TstAutocal::subCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Reset") << "ButtonAdAutocalReset" << 1 << true << 1 << true;
    QTest::newRow("Restart") << "ButtonAdAutocalRestart" << 2 << true << 1 << true;
    QTest::newRow("Forza fine") << "ButtonAdAutocalEnd" << 3 << true << 1 << true;
    QTest::newRow("refused") << "ButtonAdAutocalEnd" << 3 << true << 0 << false;
    QTest::newRow("link closed") << "ButtonAdAutocalReset" << 1 << false << 1 << false;
}

void TstAutocal::subCommands()
{
    QFETCH(QString, button);
    QFETCH(int, sub);
    QFETCH(bool, linked);
    QFETCH(int, reply);
    QFETCH(bool, accepted);
    EditorFixture f;
    f.build();
    f.ecu.connected = linked;
    f.ecu.commandReply = {std::uint8_t(reply)};
    f.ecu.journal.clear();
    const qint64 slept = f.clock.sleptMs();
    f.boxes.answer(platform::IdOk);
    f.ctl<QAbstractButton>(button.toLatin1().constData())->click();
    if (linked) {
        const FakeEcu::Call *c = f.ecu.firstCall("Command", 0x24);
        QVERIFY(c);
        QCOMPARE(int(c->value), sub);
    }
    QCOMPARE(f.boxes.boxes().size(), 1);
    QCOMPARE(f.boxes.boxes().first().flags, 0x40u);
    // Read back only on acceptance (the read waits 500 ms first).
    QCOMPARE(f.clock.sleptMs() - slept >= 500, accepted);
}

// A live rpm on the top boundary finds the last column, and an engine at rest on a first load
// of 0 bar puts the cursor at the top of the first row (no division by zero).
void TstAutocal::petrolCursorEdges()
{
    EditorFixture f;
    config::TFormConfig &e = f.build();
    for (int i = 0; i < 18; ++i)
        f.dm->Slot("AutocalPetrolTimes")[i] = 200 * i;
    e.ComputeKMapCellBounds();
    e.ComputePetrolMapBounds();
    QCOMPARE(e.PetrolLoadBounds.size(), size_t(19));
    QVERIFY(qAbs(e.PetrolLoadBounds[18] - (3.3 + 0.5)) < 1e-9);
    e.LiveRpm = e.Cells.kMapRpm.back();
    e.LiveManifoldPressure = 0;
    e.UpdatePetrolMapCursor();
    QCOMPARE(e.CursorColumn, int(e.Cells.kMapRpm.size()) - 2);
    QCOMPARE(e.CursorRow, 0);
    auto *g = f.ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    QCOMPARE(e.CursorY, g->cellRect(e.CursorColumn + 1, 1).top());
}

QTEST_MAIN(TstAutocal)
#include "tst_autocal.moc"
