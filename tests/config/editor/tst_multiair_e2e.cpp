// The MultiAir option in the whole program, in the edition that has it (the stand-in's
// "multiair" edition, PersCode12): ticking the box on CAMBIO asks first, then reloads the K map
// of default configuration #769 into the simulated ECU; No leaves the box and the ECU alone.
#include "ProgramFixture.h"
#include "app/FormMain.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"

#include <QCheckBox>
#include <QTest>

using namespace app;
using config::TFormConfig;

class TstMultiAirE2e : public ProgramFixture {
    Q_OBJECT

    int ecuK(int row, int col) const { return int(bench->peek(84, row * 12 + col)); }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init()
    {
        qputenv("GW_EDITION", "multiair");
        startProgramWithEditor(&TFormConfig::create);
    }
    void cleanup()
    {
        endProgram();
        qputenv("GW_EDITION", "standard");
    }

    void multiAirLoadsItsKMap()
    {
        TFormConfig *e = openEditor<TFormConfig>();
        QVERIFY(e);
        QVERIFY(persGetPersData(PersCode12()));
        auto *box = e->ctl<QCheckBox>("CheckMultiAir");
        QVERIFY(!box->isChecked());
        // Set the map apart from both default configurations first.
        data()->SetKMapCell(0, 0, 200);
        QCOMPARE(ecuK(0, 0), 200);

        // No: the box goes back, nothing is written.
        boxes.answer(platform::IdNo);
        box->setChecked(true);
        QVERIFY(!box->isChecked());
        QVERIFY(!data()->GetFeatureFlag(OPTION_MULTIAIR));
        QCOMPARE(ecuK(0, 0), 200);

        // Yes: the option, then #769's K map (6 below #100's 126) in the ECU.
        boxes.answer(platform::IdYes);
        box->setChecked(true);
        QVERIFY2(boxes.count() == 2, qPrintable(boxes.report()));
        QVERIFY(data()->GetFeatureFlag(OPTION_MULTIAIR));
        QCOMPARE(ecuK(0, 0), 120);
        QCOMPARE(data()->GetKMapCell(0, 0), 120);
        QVERIFY(e->isVisible());
    }
};

QTEST_MAIN(TstMultiAirE2e)
#include "tst_multiair_e2e.moc"
