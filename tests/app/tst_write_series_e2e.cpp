// The series of writes whose parts belong together, in the whole program (the stand-in libraries
// and the simulated ECU, on virtual time), with the cable pulled before one of their writes: the
// OK of both breakpoint dialogs, "Azzera errori" and the self-diagnosis box. None passes for a
// success: the dialog stays open, the list keeps the errors the ECU keeps, the box shows the
// ECU's state, one message says so, nothing more is written and the image holds what the ECU
// holds.
#include "ForwardingProtocol.h"
#include "ProgramFixture.h"
#include "config/dialogs/CentriCelle.h"
#include "config/dialogs/CentriCelleK.h"
#include "config/dialogs/MapDialogs.h"
#include "config/editor/ConfigS.h"
#include "kit/Translator.h"
#include "kit/VydConnection.h"
#include "kit/controls/NumericEdit.h"
#include "live/diagnosis/Diagnosi.h"

#include <QCheckBox>
#include <QTest>

using config::TFormConfig;
using live::TFormDiagnosi;

class TstWriteSeriesE2e : public ProgramFixture {
    Q_OBJECT

    config::ScriptedMapDialogs mapDialogs;
    config::ScopedMapDialogRunner useMapDialogs{&mapDialogs};
    // Between the data module and the simulated ECU, to pull the cable before a chosen write.
    std::unique_ptr<ForwardingProtocol> tap;

    QString t(int n) const { return data()->Translator->GetText(n); }
    int number(const char *group) const { return descr::number(data()->SlotDesc(group)); }
    // The ECU's elements of an image slot group, and the image's.
    QList<int> ecu(const char *group, int count) const
    {
        QList<int> v;
        for (int i = 0; i < count; ++i)
            v << int(bench->peek(number(group), i));
        return v;
    }
    QList<int> image(const char *group, int count) const
    {
        QList<int> v;
        for (int i = 0; i < count; ++i)
            v << data()->Slot(group)[i];
        return v;
    }
    // The cable is pulled just before the nth write to the parameters of these groups.
    void pullCableAtWrite(int nth, const QList<const char *> &groups)
    {
        QList<int> numbers;
        for (const char *g : groups)
            numbers << number(g);
        auto writes = std::make_shared<int>(0);
        tap->before = [this, nth, numbers, writes](const ProtocolCall &call) {
            if (call.kind == ProtocolCall::Write && numbers.contains(call.number) && ++*writes == nth)
                bench->pullCable();
        };
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init()
    {
        app::UpperWindowFactories upper = app::fakeUpperWindows();
        upper.configEditor = &TFormConfig::create;
        upper.diagnosis = live::diagnosisFactory();
        startProgram(std::move(upper));
        tap = std::make_unique<ForwardingProtocol>(data()->VydConnection->Protocol);
        data()->VydConnection->Protocol = tap.get();
    }
    void cleanup()
    {
        if (program)
            data()->VydConnection->Protocol = tap->in;
        endProgram();
        tap.reset();
        QCOMPARE(mapDialogs.pending(), 0);
        QCOMPARE(mapDialogs.unexpected(), 0);
    }

    void cablePulledHalfWay_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("pullAt");        // the write of the series before which the cable goes (0: before it)
        QTest::addColumn<int>("message");       // the one text said (0: none)
        QTest::addColumn<QList<int>>("listed"); // "Azzera errori": the errors listed after it
        QTest::newRow("K-map breakpoints, write 6") << "kmap" << 6 << 1240 << QList<int>{};
        QTest::newRow("K-map breakpoints, write 1") << "kmap" << 1 << 1240 << QList<int>{};
        // Started with the port closed: offline editing, the image only.
        QTest::newRow("K-map breakpoints, before the OK") << "kmap" << 0 << 0 << QList<int>{};
        QTest::newRow("K-map breakpoints, write 14 (a time)") << "kmap" << 14 << 1240 << QList<int>{};
        QTest::newRow("EMISSIONI breakpoints, write 3") << "emission" << 3 << 1240 << QList<int>{};
        QTest::newRow("EMISSIONI breakpoints, write 14 (a pressure)") << "emission" << 14 << 1240 << QList<int>{};
        // Nothing cleared (the port closed before it, or lost at the first byte): 1223. Some bytes
        // cleared: the list holds what the ECU still has, and the box says the clearing was cut.
        QTest::newRow("Azzera errori, before the click") << "clear" << 0 << 1223 << QList<int>{33, 4};
        QTest::newRow("Azzera errori, write 1") << "clear" << 1 << 1223 << QList<int>{33, 4};
        QTest::newRow("Azzera errori, write 2") << "clear" << 2 << 1245 << QList<int>{33};
        QTest::newRow("Azzera errori, write 6 (the starts counter)") << "clear" << 6 << 1245 << QList<int>{};
        QTest::newRow("self-diagnosis box, write 1 (the flag)") << "diagnosis" << 1 << 1190 << QList<int>{};
        QTest::newRow("self-diagnosis box, write 3 (a mask)") << "diagnosis" << 3 << 1190 << QList<int>{};
        QTest::newRow("self-diagnosis box, write 10 (an action)") << "diagnosis" << 10 << 1190 << QList<int>{};
    }
    void cablePulledHalfWay()
    {
        QFETCH(QString, series);
        QFETCH(int, pullAt);
        QFETCH(int, message);
        QFETCH(QList<int>, listed);
        if (message)
            boxes.answer(platform::IdOk, t(message));

        if (series == QLatin1String("kmap") || series == QLatin1String("emission")) {
            const bool kmap = series == QLatin1String("kmap");
            const QList<const char *> groups = kmap ? QList<const char *>{"RifGiriK", "RifTempiK"}
                                                    : QList<const char *>{"RifGiri", "EmissionMapPoints"};
            const QList<int> counts =
                kmap ? QList<int>{data()->GetKMapCols(), data()->GetKMapRows()} : QList<int>{12, 4};
            QList<int> before;
            for (int k = 0; k < 2; ++k)
                before << ecu(groups[k], counts[k]);
            TFormConfig *e = openEditor<TFormConfig>();
            QVERIFY(e);
            const int dialogsBefore = mapDialogs.shown();
            bool shownAfter = false;
            int result = -1;
            mapDialogs.answer([&](QDialog &d) {
                auto *dlg = dynamic_cast<config::TBreakpointDialog *>(&d);
                if (!dlg)
                    return int(QDialog::Rejected);
                // rpm +600 (the K map) or +100 (EMISSIONI), the times +0.5 ms, the pressures +0.1 bar.
                for (int i = 0; i < counts[0]; ++i)
                    dlg->EditRifGiri[size_t(i)]->SetAsInteger(dlg->EditRifGiri[size_t(i)]->GetAsInteger()
                                                              + (kmap ? 600 : 100));
                if (auto *k = qobject_cast<config::TFormCentriCelleK *>(dlg))
                    for (int i = 0; i < counts[1]; ++i)
                        k->NumEditRifMap[size_t(i)]->SetValue(k->NumEditRifMap[size_t(i)]->GetValue() + 0.5);
                if (auto *m = qobject_cast<config::TFormCentriCelle *>(dlg))
                    for (int i = 0; i < counts[1]; ++i)
                        m->NumEditRifMap[size_t(i)]->SetValue(m->NumEditRifMap[size_t(i)]->GetValue() + 0.1);
                d.show();
                if (pullAt == 0)
                    bench->pullCable();
                pullCableAtWrite(pullAt, groups);
                bench->clearJournal();
                dlg->ButtonOkClick();
                tap->before = nullptr;
                shownAfter = d.isVisible();
                result = d.result();
                return result;
            });
            if (kmap)
                e->ButtonModificaRifTarClick();
            else
                e->DrawGridEmissioniDblClick(1, 0);
            QCOMPARE(mapDialogs.shown() - dialogsBefore, 1);
            // The writes before the pulled cable reached the ECU, none after it.
            QList<int> after, edited;
            for (int k = 0; k < 2; ++k) {
                after << ecu(groups[k], counts[k]);
                edited << image(groups[k], counts[k]);
            }
            for (int i = 0; i < after.size(); ++i)
                QVERIFY2((after[i] != before[i]) == (i < pullAt - 1), qPrintable(QString::number(i)));
            if (pullAt == 0) { // the new axes in the image
                QVERIFY(!shownAfter);
                QCOMPARE(result, int(QDialog::Accepted));
                for (int i = 0; i < edited.size(); ++i)
                    QVERIFY(edited[i] != before[i]);
            } else { // the dialog open, the image holding what the ECU holds
                QVERIFY(shownAfter);
                QVERIFY(result != QDialog::Accepted);
                QCOMPARE(edited, after);
            }
        } else {
            bench->raiseError(4);
            bench->raiseError(33);
            data()->SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, false);
            main()->ButtonDiagnosi->click();
            QCoreApplication::processEvents();
            auto *w = qobject_cast<TFormDiagnosi *>(main()->DiagnosisForm.data());
            QVERIFY(w);
            QCOMPARE(w->listedCodes(), (QList<int>{33, 4}));
            if (series == QLatin1String("clear")) {
                const QList<int> errorsBefore = ecu("ErrorFlags", 5);
                if (pullAt == 0)
                    bench->pullCable();
                pullCableAtWrite(pullAt, {"ErrorFlags", "StartsCounter"});
                bench->clearJournal();
                w->ButtonAzzeraErroriClick();
                tap->before = nullptr;
                QCOMPARE(w->listedCodes(), listed);
                QCOMPARE(restarts(), 0);
                // The bytes written before the cable went are cleared, the others kept.
                const QList<int> errorsAfter = ecu("ErrorFlags", 5);
                for (int i = 0; i < 5; ++i)
                    QCOMPARE(errorsAfter[i], i < pullAt - 1 ? 0 : errorsBefore[i]);
                QCOMPARE(image("ErrorFlags", 5), errorsAfter);
            } else {
                const QList<int> masksBefore = ecu("Abilitazione", 5), cellsBefore = ecu("Azione", 9);
                pullCableAtWrite(pullAt, {"ConfigFlags", "Abilitazione", "Azione"});
                w->CheckDiagnosi->click();
                tap->before = nullptr;
                // The box shows the ECU's flag, which the image holds too.
                const int ecuFlag = (bench->peek(number("ConfigFlags"), 1) >> 3) & 1;
                QCOMPARE(ecuFlag, pullAt > 1 ? 1 : 0);
                QCOMPARE(int(w->CheckDiagnosi->isChecked()), ecuFlag);
                QCOMPARE(data()->GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED), ecuFlag);
                QCOMPARE(image("ConfigFlags", 2), ecu("ConfigFlags", 2));
                QCOMPARE(image("Abilitazione", 5), ecu("Abilitazione", 5));
                QCOMPARE(image("Azione", 9), ecu("Azione", 9));
                // Nothing was written after the cable went.
                const QList<int> masks = ecu("Abilitazione", 5), cells = ecu("Azione", 9);
                for (int i = 0; i < 5; ++i)
                    QVERIFY((masks[i] != masksBefore[i]) <= (i < pullAt - 2));
                for (int i = 0; i < 9; ++i)
                    QVERIFY((cells[i] != cellsBefore[i]) <= (i < pullAt - 7));
            }
            QVERIFY(w->isVisible());
        }
        QVERIFY(!data()->Proto().IsConnected());
        QVERIFY2(boxes.unexpected().isEmpty() && boxes.count() == (message ? 1 : 0), qPrintable(boxes.report()));
        if (message)
            QCOMPARE(boxes.last().text, t(message));
    }
};

QTEST_MAIN(TstWriteSeriesE2e)
#include "tst_write_series_e2e.moc"
