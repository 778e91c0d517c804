// The breakpoint dialogs against the simulated ECU: each axis checked in order and written only
// when strictly increasing, the focus on the first input of the pair out of order, the axes
// written before a refusal kept, a write the ECU refuses half-way taken back, Cancel writing
// nothing, and the small K map's six columns.
#include "DialogFixture.h"
#include "TypedKeys.h"
#include "config/dialogs/CentriCelle.h"
#include "config/dialogs/CentriCelleK.h"
#include "kit/Translator.h"
#include "kit/controls/NumericEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

using config::TFormCentriCelle;
using config::TFormCentriCelleK;

class TestMapDialogs : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DialogFixture> fx;

    void start(const char *scenario = nullptr)
    {
        fx = std::make_unique<DialogFixture>();
        if (scenario)
            QVERIFY(fx->bench->applyScenario(scenario));
        QVERIFY(fx->connectAndRead());
        fx->bench->clearJournal();
        fx->boxes.clear();
    }
    QString text(int n) const { return fx->dm->Translator->GetText(n); }
    static void setRpm(const std::array<kit::TNumericEdit *, 12> &edits, std::initializer_list<int> values)
    {
        int i = 0;
        for (int v : values)
            edits[i++]->SetAsInteger(v);
    }

    // Shows the dialog as the active window, replaces the input's text by `typed` as a person
    // types it, confirms it with Enter when asked, and clicks OK with the mouse.
    template <class Dialog>
    static bool typeAndClickOk(Dialog &dlg, kit::TNumericEdit *edit, const QString &typed, bool enter)
    {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        if (!QTest::qWaitForWindowActive(&dlg))
            return false;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeKeys(edit, typed); // the locale's decimal separator may lie outside Latin-1
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(dlg.ButtonOk, Qt::LeftButton);
        return true;
    }

private slots:
    void cleanup() { fx.reset(); }

    void emissionRpmOutOfOrderRefused()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        const int before = fx->dm->GetEmissionRpmPoint(2);
        setRpm(dlg.EditRifGiri, {500, 800, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700});
        fx->boxes.answer(platform::IdOk, text(78));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        QCOMPARE(dlg.focusWidget(), dlg.EditRifGiri[1]);
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dm->GetEmissionRpmPoint(2), before);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // Every axis is checked before the first write: a pressure out of order writes no rpm.
    void emissionPressureRefusedWritesNothing()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        const int rpm0 = fx->dm->GetEmissionRpmPoint(0);
        setRpm(dlg.EditRifGiri, {700, 1000, 1300, 1600, 1900, 2200, 2500, 2800, 3100, 3400, 3700, 4000});
        const double pressure3 = fx->dm->GetEmissionMapPoint(3);
        dlg.NumEditRifMap[0]->SetValue(0.2);
        dlg.NumEditRifMap[1]->SetValue(0.9);
        dlg.NumEditRifMap[2]->SetValue(0.5);
        dlg.NumEditRifMap[3]->SetValue(1.5);
        fx->boxes.answer(platform::IdOk, text(557));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.focusWidget(), dlg.NumEditRifMap[1]);
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dm->GetEmissionRpmPoint(0), rpm0);
        QCOMPARE(fx->dm->GetEmissionMapPoint(3), pressure3);
    }

    void emissionAllAxesWritten()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        const double time3 = fx->dm->GetEmissionTimePoint(3);
        setRpm(dlg.EditRifGiri, {700, 1000, 1300, 1600, 1900, 2200, 2500, 2800, 3100, 3400, 3700, 4000});
        for (int i = 0; i < 4; ++i) {
            dlg.NumEditRifMap[i]->SetValue(0.3 + 0.4 * i);
            dlg.NumEditRifTime[i]->SetValue(2.0 + 3 * i);
        }
        dlg.ButtonOkClick();
        QVERIFY(fx->boxes.count() == 0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(fx->dm->GetEmissionRpmPoint(5), 2200);
        QVERIFY(qAbs(fx->dm->GetEmissionMapPoint(2) - 1.1) < 0.002);
        // The time axis is not shown in this edition: neither checked nor written.
        QVERIFY(dlg.GroupRifTime->isHidden());
        QCOMPARE(fx->dm->GetEmissionTimePoint(3), time3);
    }

    void cancelWritesNothing()
    {
        start();
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        setRpm(dlg.EditRifGiri, {900, 950});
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
        QCOMPARE(dlg.focusWidget(), dlg.EditRifGiri[0]);
        QVERIFY(dlg.EditRifGiri[11]->isVisibleTo(&dlg));
        // Times out of order: the rpm axis is written, the time axis refused at the pair 4-5.
        for (int i = 0; i < 12; ++i) {
            dlg.EditRifGiri[i]->SetAsInteger(800 + 400 * i);
            dlg.NumEditRifMap[i]->SetValue(i == 5 ? 1.0 : 1.5 + i);
        }
        const int rpm11 = fx->dm->GetKMapRpmPoint(11);
        fx->boxes.answer(platform::IdOk, text(83));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.focusWidget(), dlg.NumEditRifMap[4]);
        // Both axes are checked before the first write: the rpm axis is not written either.
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dm->GetKMapRpmPoint(11), rpm11);
        QVERIFY(dlg.isVisible());
    }

    // The simulated ECU's factory state (the emission time axis 0, 0, 0, 0 is not shown in
    // the standard edition): OK with nothing changed closes either dialog.
    void factoryStateOkCloses_data()
    {
        QTest::addColumn<bool>("kmap");
        QTest::newRow("emission breakpoints") << false;
        QTest::newRow("K-map breakpoints") << true;
    }
    void factoryStateOkCloses()
    {
        QFETCH(bool, kmap);
        start();
        std::unique_ptr<QDialog> dlg;
        if (kmap)
            dlg = std::make_unique<TFormCentriCelleK>(nullptr, *fx->dm);
        else
            dlg = std::make_unique<TFormCentriCelle>(nullptr, *fx->dm);
        dlg->findChild<QPushButton *>(QStringLiteral("ButtonOk"))->click();
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    void kmapRpmOutOfOrderWritesNothing()
    {
        start();
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        dlg.EditRifGiri[3]->SetAsInteger(dlg.EditRifGiri[2]->GetAsInteger());
        fx->boxes.answer(platform::IdOk, text(78));
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.focusWidget(), dlg.EditRifGiri[2]);
        QVERIFY(fx->writtenNumbers().isEmpty());
    }

    // What is typed into a K-map breakpoint is written rounded and limited, whether it was
    // confirmed with Enter or the focus left it for a mouse click on OK; the ECU and the image
    // agree.
    void typedBreakpointsLimited_data()
    {
        QTest::addColumn<bool>("time"); // the time axis, else the rpm axis
        QTest::addColumn<int>("input"); // -1: the last of the axis
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("written"); // -1: the value held before
        QTest::addColumn<bool>("byEnter");
        const struct {
            const char *name;
            bool time;
            int input;
            const char *typed;
            double written;
        } rows[] = {{"rpm in range", false, 0, "300", 300},  {"rpm below", false, 0, "150", 200},
                    {"rpm above", false, -1, "9000", 8000},  {"rpm 40000", false, -1, "40000", 8000},
                    {"rpm 99999", false, -1, "99999", 8000}, {"rpm empty", false, -1, "", -1},
                    {"time in range", true, -1, "29", 29},   {"time above", true, -1, "45", 30}};
        for (const auto &r : rows)
            for (bool enter : {true, false})
                QTest::newRow(qPrintable(QString::fromLatin1(r.name) + (enter ? " by Enter" : " by the mouse")))
                    << r.time << r.input << QString::fromLatin1(r.typed) << r.written << enter;
    }
    void typedBreakpointsLimited()
    {
        QFETCH(bool, time);
        QFETCH(int, input);
        QFETCH(QString, typed);
        QFETCH(double, written);
        QFETCH(bool, byEnter);
        start();
        const int count = time ? fx->dm->GetKMapRows() : fx->dm->GetKMapCols();
        const int i = input < 0 ? count - 1 : input;
        const double before = time ? fx->dm->GetKMapTimePoint(i) : fx->dm->GetKMapRpmPoint(i);
        if (written < 0)
            written = before;
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        QVERIFY(typeAndClickOk(dlg, time ? dlg.NumEditRifMap[size_t(i)] : dlg.EditRifGiri[size_t(i)], typed, byEnter));
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        if (time) {
            QVERIFY(qAbs(fx->dm->GetKMapTimePoint(i) - written) < 0.01);
            QCOMPARE(fx->bench->peek(55, i), fx->dm->Slot("RifTempiK")[i]);
        } else {
            QCOMPARE(fx->dm->GetKMapRpmPoint(i), int(written));
            QCOMPARE(int(fx->bench->peek(61, i)), int(written));
        }
    }

    // The emission dialog's pressure inputs keep what was typed when OK is clicked with the
    // mouse, limited to their 3 bar.
    void emissionPressureTypedKeptByTheMouse()
    {
        start();
        TFormCentriCelle dlg(nullptr, *fx->dm);
        QVERIFY(fx->dm->GetEmissionMapPoint(2) < 3.0);
        QVERIFY(typeAndClickOk(dlg, dlg.NumEditRifMap[3], QStringLiteral("3") + QLocale().decimalPoint() + "5", false));
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(fx->dm->GetEmissionMapPoint(3), 3.0);
        QCOMPARE(int(fx->bench->peek(descr::number(fx->dm->SlotDesc("EmissionMapPoints")), 3)), 3000);
    }

    // The data module refuses a breakpoint its element cannot hold: nothing written, the image
    // kept, so that it never differs from the ECU.
    void kmapBreakpointSettersRefuseWhatTheElementCannotHold()
    {
        start();
        const int rpm = fx->dm->GetKMapRpmPoint(0);
        const int time = fx->dm->Slot("RifTempiK")[0];
        fx->dm->SetKMapRpmPoint(0, 40000);
        fx->dm->SetKMapTimePoint(0, 1e6);
        QVERIFY(fx->writtenNumbers().isEmpty());
        QCOMPARE(fx->dm->GetKMapRpmPoint(0), rpm);
        QCOMPARE(fx->dm->Slot("RifTempiK")[0], time);
    }

    // The ECU refuses one breakpoint's write half-way through an OK: what this OK wrote before it
    // goes back, so the ECU holds the axes it held before; one message says so and the dialog
    // stays open. When a write back is refused too, the message says the axis may be incomplete.
    void refusedBreakpointWriteTakesTheOkBack_data()
    {
        QTest::addColumn<bool>("kmap");           // the K-map dialog, else the emission one
        QTest::addColumn<QString>("axis");        // the image slot of the axis refused
        QTest::addColumn<int>("refused");         // the index of the write refused
        QTest::addColumn<bool>("restoreRefused"); // the write back of the axis's first breakpoint refused too
        QTest::newRow("K map, rpm 5") << true << "RifGiriK" << 5 << false;
        QTest::newRow("K map, rpm 0") << true << "RifGiriK" << 0 << false;
        QTest::newRow("K map, time 3") << true << "RifTempiK" << 3 << false;
        QTest::newRow("K map, rpm 5, write back refused") << true << "RifGiriK" << 5 << true;
        QTest::newRow("emission, rpm 5") << false << "RifGiri" << 5 << false;
        QTest::newRow("emission, pressure 2") << false << "EmissionMapPoints" << 2 << false;
        QTest::newRow("emission, pressure 2, write back refused") << false << "EmissionMapPoints" << 2 << true;
    }
    void refusedBreakpointWriteTakesTheOkBack()
    {
        QFETCH(bool, kmap);
        QFETCH(QString, axis);
        QFETCH(int, refused);
        QFETCH(bool, restoreRefused);
        start();
        const QList<QByteArray> axisSlots =
            kmap ? QList<QByteArray>{"RifGiriK", "RifTempiK"} : QList<QByteArray>{"RifGiri", "EmissionMapPoints"};
        const QList<int> counts = kmap ? QList<int>{fx->dm->GetKMapCols(), fx->dm->GetKMapRows()} : QList<int>{12, 4};
        // The ECU's axes and the image's before the OK.
        auto axes = [this, &axisSlots, &counts] {
            QList<QList<int>> held;
            for (int k = 0; k < axisSlots.size(); ++k) {
                const char *slot = axisSlots[k].constData();
                const int number = descr::number(fx->dm->SlotDesc(slot));
                QList<int> ecu, image;
                for (int i = 0; i < counts[k]; ++i) {
                    ecu << int(fx->bench->peek(number, i));
                    image << fx->dm->Slot(slot)[i];
                }
                held << ecu << image;
            }
            return held;
        };
        const QList<QList<int>> before = axes();
        const int number = descr::number(fx->dm->SlotDesc(axis.toLatin1().constData()));
        fx->bench->addFault(
            {.op = sim::Op::WriteElement, .number = number, .index = refused, .status = sim::status::Refused});
        if (restoreRefused) // the first write goes through, its write back is refused
            fx->bench->addFault(
                {.op = sim::Op::WriteElement, .number = number, .index = 0, .skip = 1, .status = sim::status::Refused});

        std::unique_ptr<config::TBreakpointDialog> dlg;
        if (kmap) {
            auto *k = new TFormCentriCelleK(nullptr, *fx->dm);
            for (int i = 0; i < fx->dm->GetKMapCols(); ++i)
                k->EditRifGiri[size_t(i)]->SetAsInteger(fx->dm->GetKMapRpmPoint(i) + 300);
            for (int i = 0; i < fx->dm->GetKMapRows(); ++i)
                k->NumEditRifMap[size_t(i)]->SetValue(fx->dm->GetKMapTimePoint(i) + 0.5);
            dlg.reset(k);
        } else {
            auto *e = new TFormCentriCelle(nullptr, *fx->dm);
            for (int i = 0; i < 12; ++i)
                e->EditRifGiri[size_t(i)]->SetAsInteger(fx->dm->GetEmissionRpmPoint(i) + 300);
            for (int i = 0; i < 4; ++i)
                e->NumEditRifMap[size_t(i)]->SetValue(fx->dm->GetEmissionMapPoint(i) + 0.1);
            dlg.reset(e);
        }
        dlg->show();
        fx->boxes.answer(platform::IdOk, text(restoreRefused ? 1181 : 1180));
        dlg->ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty(), qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.count(), 1);
        QCOMPARE(fx->boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->result() != QDialog::Accepted);
        QList<QList<int>> after = axes();
        if (restoreRefused) {
            // Breakpoint 0 keeps the OK's value in the ECU and in the image alike; the others are back.
            const int slot = axisSlots.indexOf(axis.toLatin1());
            QVERIFY(after[2 * slot][0] != before[2 * slot][0]);
            QCOMPARE(after[2 * slot][0], after[2 * slot + 1][0]);
            after[2 * slot][0] = before[2 * slot][0];
            after[2 * slot + 1][0] = before[2 * slot + 1][0];
        }
        QCOMPARE(after, before);
    }

    // A refusal half-way through an OK gives back exactly what the ECU held before it, element
    // for element, also where that is beyond what the setters take from an installer (the
    // EMISSIONI pressure breakpoints' 3 bar, its rpm breakpoints' 10000, the inputs' 8000 rpm):
    // the OK first writes the value its input limited, the write back the one held.
    void refusedOkGivesBackExactlyWhatTheEcuHeld_data()
    {
        QTest::addColumn<bool>("kmap");         // the K-map dialog, else the emission one (time inputs shown)
        QTest::addColumn<QString>("heldGroup"); // the axis holding the value below
        QTest::addColumn<int>("heldIndex");
        QTest::addColumn<int>("heldRaw");          // raw, as the ECU and the image hold it
        QTest::addColumn<QString>("refusedGroup"); // the write refused, after the held one's
        QTest::addColumn<int>("refusedIndex");
        QTest::addColumn<bool>("limited"); // the OK writes the held value limited by its input
        QTest::newRow("emission, pressure 3 at 3.2 bar, time 0 refused")
            << false << "EmissionMapPoints" << 3 << 3200 << "EmissionTimePoints" << 0 << true;
        QTest::newRow("emission, pressure 3 at 2.5 bar, time 0 refused")
            << false << "EmissionMapPoints" << 3 << 2500 << "EmissionTimePoints" << 0 << false;
        QTest::newRow("emission, pressure 3 at 3.2 bar, time 2 refused")
            << false << "EmissionMapPoints" << 3 << 3200 << "EmissionTimePoints" << 2 << true;
        QTest::newRow("emission, rpm 11 at 12000, pressure 0 refused")
            << false << "RifGiri" << 11 << 12000 << "EmissionMapPoints" << 0 << true;
        QTest::newRow("emission, rpm 11 at 7900, pressure 0 refused")
            << false << "RifGiri" << 11 << 7900 << "EmissionMapPoints" << 0 << false;
        QTest::newRow("K map, rpm 11 at 9000, time 0 refused")
            << true << "RifGiriK" << 11 << 9000 << "RifTempiK" << 0 << true;
        QTest::newRow("K map, rpm 11 at 7900, time 4 refused")
            << true << "RifGiriK" << 11 << 7900 << "RifTempiK" << 4 << false;
    }
    void refusedOkGivesBackExactlyWhatTheEcuHeld()
    {
        QFETCH(bool, kmap);
        QFETCH(QString, heldGroup);
        QFETCH(int, heldIndex);
        QFETCH(int, heldRaw);
        QFETCH(QString, refusedGroup);
        QFETCH(int, refusedIndex);
        QFETCH(bool, limited);
        start();
        TestEdition::bits |= 1u << 16; // the emission dialog's time inputs
        const QList<QByteArray> groups = kmap ? QList<QByteArray>{"RifGiriK", "RifTempiK"}
                                              : QList<QByteArray>{"RifGiri", "EmissionMapPoints", "EmissionTimePoints"};
        const QList<int> counts =
            kmap ? QList<int>{fx->dm->GetKMapCols(), fx->dm->GetKMapRows()} : QList<int>{12, 4, 4};
        const auto number = [this](const QByteArray &group) {
            return descr::number(fx->dm->SlotDesc(group.constData()));
        };
        const QByteArray held = heldGroup.toLatin1();
        fx->bench->poke(number(held), heldIndex, heldRaw);
        fx->dm->Slot(held.constData())[heldIndex] = heldRaw;
        if (!kmap) // a time axis in order, the held value kept by the ECU and the image alike
            for (int i = 0; i < 4; ++i) {
                fx->dm->SetEmissionTimePoint(i, 2.0 + 3 * i);
                QVERIFY(fx->bench->peek(number("EmissionTimePoints"), i) != 0);
            }
        // The ECU's axes, element by element.
        auto ecu = [&] {
            QList<QList<int>> axes;
            for (int k = 0; k < groups.size(); ++k) {
                QList<int> axis;
                for (int i = 0; i < counts[k]; ++i)
                    axis << int(fx->bench->peek(number(groups[k]), i));
                axes << axis;
            }
            return axes;
        };
        const QList<QList<int>> before = ecu();
        fx->bench->clearJournal();
        fx->bench->addFault({.op = sim::Op::WriteElement,
                             .number = number(refusedGroup.toLatin1()),
                             .index = refusedIndex,
                             .status = sim::status::Refused});

        std::unique_ptr<config::TBreakpointDialog> dlg;
        if (kmap)
            dlg = std::make_unique<TFormCentriCelleK>(nullptr, *fx->dm);
        else
            dlg = std::make_unique<TFormCentriCelle>(nullptr, *fx->dm);
        for (int i = 0; i < counts[0]; ++i)
            if (i != 11)
                dlg->EditRifGiri[size_t(i)]->SetAsInteger(dlg->EditRifGiri[size_t(i)]->GetAsInteger() + 100);
        dlg->show();
        fx->boxes.answer(platform::IdOk, text(1180));
        dlg->ButtonOkClick();
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 1, qPrintable(fx->boxes.report()));
        QCOMPARE(fx->boxes.last().text, text(1180));
        // A held value beyond its input's limit was written limited, then given back as held.
        QList<int> heldWrites;
        for (const sim::Call &c : fx->writes())
            if (c.number == number(held) && c.a == heldIndex && !c.values.empty())
                heldWrites << c.values[0];
        QVERIFY(!heldWrites.isEmpty());
        QCOMPARE(heldWrites.first() != heldRaw, limited);
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->result() != QDialog::Accepted);
        QCOMPARE(ecu(), before);
        for (int k = 0; k < groups.size(); ++k)
            for (int i = 0; i < counts[k]; ++i)
                QCOMPARE(fx->dm->Slot(groups[k].constData())[i], before[k][i]);
    }

    // A refusal, and the link goes at the first write back: nothing more is written (it would
    // reach the image only), the message says the ECU may hold part of the new breakpoints, and
    // the image holds what the ECU holds.
    void linkLostWhileWritingBackIsSaid()
    {
        start();
        const int rpm = descr::number(fx->dm->SlotDesc("RifGiriK"));
        const int cols = fx->dm->GetKMapCols();
        fx->bench->addFault({.op = sim::Op::WriteElement, .number = rpm, .index = 4, .status = sim::status::Refused});
        bool refused = false;
        fx->tap->before = [&](const ProtocolCall &call) {
            if (call.kind != ProtocolCall::Write)
                return;
            if (refused) // the first write back
                fx->bench->pullCable();
            refused = call.index == 4;
        };
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        for (int i = 0; i < cols; ++i)
            dlg.EditRifGiri[size_t(i)]->SetAsInteger(fx->dm->GetKMapRpmPoint(i) + 300);
        dlg.show();
        fx->boxes.answer(platform::IdOk, text(1240));
        dlg.ButtonOkClick();
        fx->tap->before = nullptr;
        QVERIFY2(fx->boxes.unexpected().isEmpty() && fx->boxes.count() == 1, qPrintable(fx->boxes.report()));
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.result() != QDialog::Accepted);
        // Breakpoints 0-3, the refused 4, the write back of 3 that found the link gone; no other.
        QCOMPARE(fx->writes().size(), size_t(4 + 1 + 1));
        for (int i = 0; i < cols; ++i)
            QCOMPARE(fx->dm->GetKMapRpmPoint(i), int(fx->bench->peek(rpm, i)));
    }

    void smallKMapShowsAndWritesSixColumns()
    {
        start("kmap=6,12");
        QCOMPARE(fx->dm->GetKMapCols(), 6);
        TFormCentriCelleK dlg(nullptr, *fx->dm);
        int shown = 0;
        for (auto *e : dlg.EditRifGiri)
            shown += e->isVisibleTo(&dlg) ? 1 : 0;
        QCOMPARE(shown, 6);
        QVERIFY(dlg.EditRifGiri[5]->y() > dlg.GroupRifGiri->height() * 3 / 4); // spread over the group
        // The hidden inputs hold 0, which would break the order if they were checked.
        setRpm(dlg.EditRifGiri, {1000, 2000, 3000, 4000, 5000, 6000});
        dlg.ButtonOkClick();
        QVERIFY2(fx->boxes.count() == 0, qPrintable(fx->boxes.report()));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fx->dm->GetKMapRpmPoint(i), 1000 * (i + 1));
    }
};

QTEST_MAIN(TestMapDialogs)
#include "tst_mapdialogs.moc"
