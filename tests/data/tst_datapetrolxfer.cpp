// The ECU's petrol map kept across a configuration-file load: the load puts the tick period
// back to its default, so a cell kept in milliseconds would go back rescaled, while one kept
// in ticks goes back as the ECU held it.
#include "XferFixture.h"

#include <QTest>

using transfer::XFER_FROM_ECU;
using transfer::XFER_FROM_FILE;
using transfer::XFER_TO_FILE;

class TstDataPetrolXfer : public QObject {
    Q_OBJECT
private slots:
    void keptCellsAcrossAFileLoad();
};

void TstDataPetrolXfer::keptCellsAcrossAFileLoad()
{
    XferFixture f("type93"); // tick period 4000 ns
    QVERIFY(f.connect());
    f.bench->poke(204, 5 * 12 + 3, 1000); // 4.0 ms
    f.bench->poke(204, 5 * 12 + 4, 1000);
    QVERIFY(f.run(XFER_FROM_ECU));
    QCOMPARE(f.dm->GetTickPeriod(), 4000u);
    TStreamDati &dm = *f.dm;
    const double keptMs = dm.GetPetrolMapCell(5, 3);
    const int keptTicks = dm.GetPetrolMapCellRaw(5, 4);
    QCOMPARE(keptTicks, 1000);

    const QString file = f.path(QStringLiteral("car.cfg"));
    QVERIFY(f.run(XFER_TO_FILE, file));
    QVERIFY(f.run(XFER_FROM_FILE, file));
    QCOMPARE(dm.GetTickPeriod(), 2560u);

    dm.SetPetrolMapCell(5, 3, keptMs);
    dm.SetPetrolMapCellRaw(5, 4, keptTicks);
    QCOMPARE(int(f.bench->peek(204, 5 * 12 + 3)), 1563); // rescaled by 4000 / 2560
    QCOMPARE(int(f.bench->peek(204, 5 * 12 + 4)), 1000);
    QCOMPARE(dm.GetPetrolMapCellRaw(5, 4), 1000);
    QCOMPARE(f.boxes.count(), 0);
}

QTEST_GUILESS_MAIN(TstDataPetrolXfer)
#include "tst_datapetrolxfer.moc"
