// The breakpoint dialogs against the simulated ECU: each axis checked in order and written only
// when strictly increasing, the focus on the first input of the pair out of order, the axes
// written before a refusal kept, Cancel writing nothing, and the small K map's six columns.
#include "DialogFixture.h"
#include "config/CentriCelle.h"
#include "config/CentriCelleK.h"
#include "kit/Translator.h"
#include "kit/controls/NumericEdit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

using config::TFormCentriCelle;
using config::TFormCentriCelleK;

// Each test builds a fresh fixture, connects, and reads the ECU; it then opens one breakpoint
// dialog, sets its inputs, and checks the message box, the focus, what was written and the
// dialog's result.
class TestMapDialogs : public QObject {
    Q_OBJECT
private:
    // Made anew by start() for each test and dropped in cleanup(), so no bench state, journal
    // entry or recorded box carries from one test into the next.
    std::unique_ptr<DialogFixture> fx;

    // The scenario, when given, is applied before the first read, so the dialog opens on that ECU
    // layout; the journal and the boxes are cleared after the read, so later checks see only what
    // the dialog itself caused.
    void start(const char *scenario = nullptr)
    {
        fx = std::make_unique<DialogFixture>();
        if (scenario)
            QVERIFY(fx->bench->applyScenario(scenario));
        QVERIFY(fx->connectAndRead());
        fx->bench->clearJournal();
        fx->boxes.clear();
    }
    // Gives the translated message a dialog is expected to show, so answer() can be primed with
    // the exact text of the one box a test allows.
    QString text(int n) const { return fx->dm->Translator->GetText(n); }
    // Fills the edits from the first onward, one per value; edits past the end of the list keep
    // the values the dialog loaded.
    static void setRpm(const std::array<kit::TNumericEdit *, 12> &edits, std::initializer_list<int> values)
    {
        int i = 0;
        for (int v : values)
            edits[i++]->SetAsInteger(v);
    }

private slots:
    void cleanup() { fx.reset(); }

    void emissionRpmOutOfOrderRefused()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        const int before = fx->dm->GetEmissionRpmPoint(2);
        setRpm(dlg.EditRifGiri, {500, 800, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700});
        // Primes the single expected box; any other box the dialog raises ends up in unexpected()
        // and fails the next check.
        fx->boxes.answer(platform::IdOk, text(78));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        // Inputs 1 and 2 both hold 800, so the pair 1-2 is not strictly increasing and the focus
        // goes to the first input of that pair.
        QCOMPARE(dlg.focusWidget(), dlg.EditRifGiri[1]);
        QVERIFY(fx->writtenNumbers().isEmpty());
        // Nothing reached the ECU or the data module: point 2 keeps its old value, and the dialog
        // is not accepted.
        QCOMPARE(fx->dm->GetEmissionRpmPoint(2), before);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void emissionPressureRefusedAfterRpmWritten()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        // A strictly increasing rpm axis, so it passes its check and is written before the
        // pressures are looked at.
        setRpm(dlg.EditRifGiri, {700, 1000, 1300, 1600, 1900, 2200, 2500, 2800, 3100, 3400, 3700, 4000});
        const double pressure3 = fx->dm->GetEmissionMapPoint(3);
        dlg.NumEditRifMap[0]->SetValue(0.2);
        dlg.NumEditRifMap[1]->SetValue(0.9);
        // 0.9 then 0.5 breaks the order at the pair 1-2, so the error box comes from the pressure
        // axis and the focus lands on input 1.
        dlg.NumEditRifMap[2]->SetValue(0.5);
        dlg.NumEditRifMap[3]->SetValue(1.5);
        fx->boxes.answer(platform::IdOk, text(557));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.focusWidget(), dlg.NumEditRifMap[1]);
        QCOMPARE(fx->dm->GetEmissionRpmPoint(0), 700);
        QCOMPARE(fx->dm->GetEmissionRpmPoint(11), 4000);
        // The bench's stored value for the last rpm point matches the data module's slot, so the
        // rpm axis written before the refusal reached the simulated ECU.
        QCOMPARE(fx->bench->peek(12, 11), fx->dm->Slot("RifGiri")[11]);
        QCOMPARE(fx->dm->GetEmissionMapPoint(3), pressure3);
    }

    void emissionAllAxesWritten()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        setRpm(dlg.EditRifGiri, {700, 1000, 1300, 1600, 1900, 2200, 2500, 2800, 3100, 3400, 3700, 4000});
        for (int i = 0; i < 4; ++i) {
            // Pressures become 0.3, 0.7, 1.1, 1.5 and times 2, 5, 8, 11, both strictly increasing,
            // so no box is raised.
            dlg.NumEditRifMap[i]->SetValue(0.3 + 0.4 * i);
            dlg.NumEditRifTime[i]->SetValue(2.0 + 3 * i);
        }
        dlg.ButtonOkClick();
        QVERIFY(fx->boxes.count() == 0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(fx->dm->GetEmissionRpmPoint(5), 2200);
        // Point 2 is 0.3 + 0.4 * 2 = 1.1, and time point 3 is 2 + 3 * 3 = 11; both are compared
        // within a small tolerance rather than exactly.
        QVERIFY(qAbs(fx->dm->GetEmissionMapPoint(2) - 1.1) < 0.002);
        QVERIFY(qAbs(fx->dm->GetEmissionTimePoint(3) - 11.0) < 0.01);
    }

    void cancelWritesNothing()
    {
        start();
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        setRpm(dlg.EditRifGiri, {900, 950});
        // Escape is pressed and then Cancel is clicked; neither path writes the two changed rpm
        // inputs.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        dlg.ButtonAnnulla->click();
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void kmapAxesAndFocus()
    {
        start();
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        dlg.show();
        // When shown, the dialog puts the focus on the first rpm input, and with the default
        // layout all twelve rpm inputs are visible.
        QCOMPARE(dlg.focusWidget(), dlg.EditRifGiri[0]);
        QVERIFY(dlg.EditRifGiri[11]->isVisibleTo(&dlg));
        // Times out of order: the rpm axis is written, the time axis refused at the pair 4-5.
        for (int i = 0; i < 12; ++i) {
            // The rpm values run from 800 to 800 + 400 * 11 = 5200; the time at index 4 is 5.5 and
            // the time at index 5 is 1.0, which breaks the order at the pair 4-5.
            dlg.EditRifGiri[i]->SetAsInteger(800 + 400 * i);
            dlg.NumEditRifMap[i]->SetValue(i == 5 ? 1.0 : 1.5 + i);
        }
        fx->boxes.answer(platform::IdOk, text(83));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.focusWidget(), dlg.NumEditRifMap[4]);
        QCOMPARE(fx->dm->GetKMapRpmPoint(11), 800 + 400 * 11);
        // A refusal leaves the dialog open, so the user can correct the input that now has the
        // focus.
        QVERIFY(dlg.isVisible());
    }

    void smallKMapShowsAndWritesSixColumns()
    {
        // As the next check shows, this scenario gives the K map six columns.
        start("kmap=6,12");
        QCOMPARE(fx->dm->GetKMapCols(), 6);
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        int shown = 0;
        // Counts the rpm inputs shown for that map; the other six of the twelve are hidden.
        for (auto *e : dlg.EditRifGiri)
            shown += e->isVisibleTo(&dlg) ? 1 : 0;
        QCOMPARE(shown, 6);
        // The six shown inputs are spaced to fill the group box, so the sixth one sits in the
        // bottom quarter of the group.
        QVERIFY(dlg.EditRifGiri[5]->y() > dlg.GroupRifGiri->height() * 3 / 4); // spread over the group
        // The hidden inputs hold 0, which would break the order if they were checked.
        setRpm(dlg.EditRifGiri, {1000, 2000, 3000, 4000, 5000, 6000});
        // Only the six shown inputs are checked and written; the dialog accepts, and points 0 to 5
        // read back as 1000 to 6000.
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fx->dm->GetKMapRpmPoint(i), 1000 * (i + 1));
    }
};

QTEST_MAIN(TestMapDialogs)
#include "tst_mapdialogs.moc"
