// The whole program with the real live view, against the stand-in libraries and the simulated
// ECU, driven through the main window as an installer would, on virtual time: VISUALIZZA with the
// running engine and the fuel switch; AUTOCALIBRAZIONE to its end, with the ECU's error flags,
// a lost link and the advanced start handing over to the editor; a recording kept and sent.
#include "ProgramFixture.h"
#include "ShortFolder.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "live/acquisition/AcqFile.h"
#include "live/liveview/visualizza.h"
#include "live/scope/GraficoScope.h"
#include "live/viewer/GraficoDrt.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace app;
using live::TFormVisualizza;

class TstLiveViewE2e : public ProgramFixture {
    Q_OBJECT
    platform::RecordingMailer mailer;
    platform::ScopedService<platform::Mailer> useMailer{&mailer};

    QString text(int n) const { return data()->Translator->GetText(n); }
    void expectNoUnexpectedBoxes() { QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report())); }

    // The live view that a main-window button opened; its ticks are run by the test.
    TFormVisualizza *opened(kit::TButtonImage *button)
    {
        button->click();
        QCoreApplication::processEvents();
        auto *w = qobject_cast<TFormVisualizza *>(main()->LiveViewForm.data());
        if (w)
            w->Timer->setInterval(24 * 3600 * 1000);
        return w;
    }
    // The live view and the oscilloscope it opened, ticking together.
    void runWithScope(TFormVisualizza *w, live::TFormGraficoScope *scope, int ms)
    {
        for (int t = 0; t < ms; t += 50) {
            clock.advance(50);
            w->TimerTimer();
            scope->TimerTimer();
        }
    }
    // A recording of `rows` rows of the plain or marker form, then `tail` as it stands.
    static void writeRecording(const QString &path, acq::Form form, int rows, const QByteArray &tail)
    {
        {
            acq::Writer writer;
            QVERIFY(writer.open(path, form, 7, QDateTime::currentDateTime(), form == acq::Form::Marker));
            for (int i = 0; i < rows; ++i) {
                acq::Row r;
                r.ms = 20 * i;
                r.v[acq::Giri] = 800 + i;
                writer.writeRow(r);
            }
            QVERIFY(writer.close());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(tail);
    }
    // Restarts the program in another edition.
    void restartIn(const char *edition)
    {
        cleanup();
        qputenv("GW_EDITION", edition);
        init();
        qputenv("GW_EDITION", "standard");
    }
    void run(TFormVisualizza *w, int ms)
    {
        for (int t = 0; t < ms && !w->closed(); t += 50) {
            clock.advance(50);
            w->TimerTimer();
        }
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init()
    {
        UpperWindowFactories f = fakeUpperWindows();
        f.liveView = live::liveViewFactory();
        startProgram(f);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(main()->ButtonVisualizza->isEnabled());
        QVERIFY(main()->ButtonTara->isEnabled());
    }
    void cleanup() { program.reset(); }
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    void liveViewFollowsTheEngineAndSwitchesFuel()
    {
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        QVERIFY(!main()->isEnabled());
        QVERIFY(w->isVisible());
        QCOMPARE(data()->PollTarget, LiveFramePacket);
        QVERIFY(!data()->IsPolling());
        QVERIFY(w->windowTitle().startsWith(text(229)));
        bench->setRpm(-1);
        run(w, 2000);
        const QString rpm = w->LabelGiri->text(), petrol = w->LabTIniezBenz->text(), temp = w->LabTRid->text();
        QVERIFY(rpm.toInt() > 0);
        bench->setRpm(2500);
        run(w, 20000);
        QVERIFY(w->LabelGiri->text() != rpm);
        QVERIFY(w->LabTIniezBenz->text() != petrol);
        QVERIFY(w->LabTRid->text() != temp);
        // The fuel switch moves the ECU to the other fuel and the picture follows.
        const bool gas = bench->onGas();
        w->ButtonSwitchClick();
        run(w, 200);
        QCOMPARE(bench->onGas(), !gas);
        QCOMPARE(w->ImageGasFuel->isVisibleTo(w), !gas);
        w->ButtonSwitchClick();
        run(w, 200);
        QCOMPARE(bench->onGas(), gas);
        QCOMPARE(w->ImagePetrolFuel->isVisibleTo(w), !gas);
        // Closing gives the poll back and the main window.
        w->ButtonExit->click();
        QCOMPARE(data()->PollTarget, IdentityDescriptor);
        QVERIFY(data()->IsPolling());
        QVERIFY(main()->isEnabled());
        expectNoUnexpectedBoxes();
    }

    void standardCalibrationReadsTheLearntMapBack()
    {
        TFormVisualizza *w = opened(main()->ButtonTara);
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith(text(428)));
        bench->setRpm(-1);
        w->ButtonAvvia->click();
        QCOMPARE(w->calibrationState(), 1);
        for (int i = 0; i < 400 && w->calibrationState() == 1; ++i)
            run(w, 50);
        QCOMPARE(w->calibrationState(), 2);
        QCOMPARE(w->LabelOperazione->text(), text(438));
        for (int r = 0; r < data()->GetKMapRows(); ++r)
            for (int c = 0; c < data()->GetKMapCols(); ++c)
                QCOMPARE(data()->GetKMapCell(r, c), bench->peek(84, r * 12 + c));
        // The ECU's own error flags end the next one.
        bench->setCommandReply(20, {3, 0x01, 0});
        w->ButtonAvvia->click();
        run(w, 50);
        QCOMPARE(w->LabelOperazione->text(), text(439) + text(442));
        QCOMPARE(w->calibrationState(), 0);
        // A lost link ends the one after.
        bench->setCommandReply(20, {3, 0, 0});
        w->ButtonAvvia->click();
        // The ECU stops answering: the poll reports it, and the calibration step ends.
        bench->loseLink(-1);
        boxes.answer(platform::IdOk, data()->MessDllErrReply);
        run(w, 50);
        QCOMPARE(w->LabelOperazione->text(), text(439) + text(431));
        QCOMPARE(w->calibrationState(), 2);
        bench->loseLink(0);
        w->close();
        QVERIFY(main()->isEnabled());
        expectNoUnexpectedBoxes();
    }

    void advancedStartHandsOverToTheEditor()
    {
        TFormVisualizza *w = opened(main()->ButtonTara);
        QVERIFY(w);
        auto *editor = dynamic_cast<FakeConfigEditor *>(main()->configForm());
        QVERIFY(editor);
        w->CheckCalibrazioneAvanzata->click();
        w->ButtonAvvia->click();
        QVERIFY(w->closed());
        QVERIFY(editor->OpenOnAutocalPage);
        QVERIFY(editor->isVisible());
        QCOMPARE(bench->peek(217, 0) & 1, 1);
        // Back in AUTOCALIBRAZIONE, the running advanced calibration is ended (sub-command 1).
        editor->close();
        main()->ActionTaraExecute();
        QCoreApplication::processEvents();
        w = qobject_cast<TFormVisualizza *>(main()->LiveViewForm.data());
        QVERIFY(w);
        QVERIFY(w->CheckCalibrazioneAvanzata->isChecked());
        QVERIFY(!w->CheckCalibrazioneAvanzata->isEnabled());
        QVERIFY(!w->ButtonExit->isEnabled());
        QCOMPARE(w->ButtonAvvia->Caption(), text(703));
        boxes.answer(platform::IdOk, text(960));
        w->ButtonAvvia->click();
        QCOMPARE(bench->peek(217, 0) & 1, 0);
        QCOMPARE(w->ButtonAvvia->Caption(), text(702));
        QVERIFY(!w->CheckCalibrazioneAvanzata->isChecked());
        QVERIFY(w->ButtonExit->isEnabled());
        w->close();
        expectNoUnexpectedBoxes();
    }

    void recordingKeptAndSent()
    {
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        bench->setRpm(-1);
        // Kept in a folder whose path is short wherever the test's home lies, so that the mail
        // program can carry it.
        ShortFolder shortDir;
        QVERIFY(shortDir.isValid());
        w->MenuCominciaDrt->trigger();
        run(w, 1000);
        const QString target = shortDir.filePath(QStringLiteral("idle.txt"));
        dialogs.answer(target);
        w->MenuTerminaDrt->trigger();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 1 + 20);
        dialogs.answer(target);
        w->MenuSend->trigger();
        QCOMPARE(mailer.mails().size(), 1);
        QCOMPARE(mailer.mails().at(0).filePath, target);
        QCOMPARE(mailer.mails().at(0).subject, QStringLiteral("idle.txt"));
        w->close();
        expectNoUnexpectedBoxes();
    }

    void oscilloscopeOpenedFromTheLiveViewRecordsAndReplays()
    {
        platform::RecordingPrinter printer;
        platform::ScopedService<platform::Printer> usePrinter(&printer);
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        bench->setRpm(-1);
        w->ButtonOscilloscopio->click();
        auto *scope = dynamic_cast<live::TFormGraficoScope *>(main()->scopeForm());
        QVERIFY(scope);
        QVERIFY(scope != dynamic_cast<live::TFormGraficoScope *>(program->scopeForm()));
        QVERIFY(scope->isVisible());
        QVERIFY(scope->isEnabled());
        scope->ButtonRunStopClick();
        QVERIFY(scope->recording());
        runWithScope(w, scope, 2000);
        // F12 in the live view marks the oscilloscope's recording.
        w->ActionAddMarker->trigger();
        runWithScope(w, scope, 2000);
        scope->ButtonRunStopClick();
        QCOMPARE(scope->markerTimes().size(), size_t(1));
        const QString path = QDir(w->acquisitionFolder()).filePath(QStringLiteral("scope.txt"));
        dialogs.answer(path);
        scope->ImageSaveFile0Click();
        QVERIFY(QFile::exists(path));
        scope->close();
        // Replayed through "Visualizza grafico" in a new oscilloscope, and printed.
        dialogs.answer(path);
        w->MenuAcquisizioniClick();
        QVERIFY(w->MenuGrafico->isEnabled());
        w->MenuGrafico->trigger();
        auto *replay = dynamic_cast<live::TFormGraficoScope *>(main()->scopeForm());
        QVERIFY(replay);
        QVERIFY(replay != scope);
        QVERIFY(replay->isVisible());
        QVERIFY(replay->store().size() >= 70);
        QCOMPARE(replay->markerTimes().size(), size_t(1));
        replay->ButtonPrintClick();
        QCOMPARE(printer.jobs().size(), 1);
        replay->close();
        // A truncated file: the format error, and the rows before the bad one.
        const QString bad = QDir(w->acquisitionFolder()).filePath(QStringLiteral("bad.txt"));
        writeRecording(bad, acq::Form::Marker, 3, "\r\n12\t800\t0.5");
        dialogs.answer(bad);
        boxes.answer(platform::IdOk, text(280));
        w->MenuGrafico->trigger();
        auto *partial = dynamic_cast<live::TFormGraficoScope *>(main()->scopeForm());
        QVERIFY(partial && partial != replay);
        QCOMPARE(partial->store().size(), size_t(3));
        partial->close();
        w->close();
        expectNoUnexpectedBoxes();
    }

    void closingTheLiveViewStopsTheOscilloscopesRecording()
    {
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        w->ButtonOscilloscopio->click();
        auto *scope = dynamic_cast<live::TFormGraficoScope *>(main()->scopeForm());
        QVERIFY(scope);
        scope->ButtonRunStopClick();
        runWithScope(w, scope, 500);
        QVERIFY(scope->recording());
        w->close();
        clock.advance(20);
        const std::size_t recorded = scope->store().size();
        boxes.answer(platform::IdOk, text(1121));
        scope->TimerTimer();
        QVERIFY(!scope->recording());
        QCOMPARE(scope->store().size(), recorded);
        // Start does nothing without a live window, and says why.
        boxes.answer(platform::IdOk, text(1120));
        scope->ButtonRunStopClick();
        QVERIFY(!scope->recording());
        // The recording was not saved: closing asks first.
        boxes.answer(platform::IdYes, text(1193));
        QVERIFY(scope->close());
        expectNoUnexpectedBoxes();
    }

    void plainRecordingReplayedInTheViewer()
    {
        restartIn("no-oscilloscope-rec");
        QVERIFY(!data()->IsOscilloscopeEnabled());
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        QVERIFY(w->MenuAcquisizioni);
        QVERIFY(w->ButtonOscilloscopio->isHidden());
        bench->setRpm(-1);
        w->MenuCominciaDrt->trigger();
        run(w, 1000);
        const QString path = QDir(w->acquisitionFolder()).filePath(QStringLiteral("plain.txt"));
        dialogs.answer(path);
        w->MenuTerminaDrt->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readLine().startsWith("Ver. 1 "));
        // The viewer shows it modally: look at it while it is up, then close it.
        std::size_t shownRows = 0;
        bool shown = false;
        QObject lookers; // the looks below end with this test, run or not
        QTimer::singleShot(0, &lookers, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *viewer = qobject_cast<live::TFormGraficoDrt *>(top); viewer && viewer->isVisible()) {
                    shown = true;
                    shownRows = viewer->store().size();
                    viewer->close();
                }
        });
        dialogs.answer(path);
        w->MenuGrafico->trigger();
        QVERIFY(shown);
        QCOMPARE(shownRows, std::size_t(20));
        // A garbage file: the format error, and no viewer.
        const QString bad = QDir(w->acquisitionFolder()).filePath(QStringLiteral("garbage.txt"));
        {
            QFile g(bad);
            QVERIFY(g.open(QIODevice::WriteOnly));
            g.write("\x01\x02 not a recording\r\n");
        }
        shown = false;
        QTimer::singleShot(0, &lookers, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *viewer = qobject_cast<live::TFormGraficoDrt *>(top); viewer && viewer->isVisible()) {
                    shown = true;
                    viewer->close();
                }
        });
        dialogs.answer(bad);
        boxes.answer(platform::IdOk, text(280));
        w->MenuGrafico->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        w->close();
        expectNoUnexpectedBoxes();
    }

    void skinnedLook()
    {
        restartIn("skinned");
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        QCOMPARE(w->skinColour(), QColor(0x2E, 0x6A, 0xB3));
        // The frame of PanelGiri on every other panel, the dial from the edition's bitmap.
        QVERIFY(!w->PanelGiri->picture(kit::TPanelImage::TopLeft).isEmpty());
        for (kit::TPanelImage *p : {w->PanelTemp, w->PanelFuel, w->PanelCalibrazioneAvanzata})
            QVERIFY(p->picture(kit::TPanelImage::TopLeft) == w->PanelGiri->picture(kit::TPanelImage::TopLeft));
        QCOMPARE(w->dialImage().size(), QSize(314, 318));
        QVERIFY(!w->ButtonExit->PictureNotSelected().isEmpty());
        QVERIFY(!w->ButtonOscilloscopio->PictureNotSelected().isEmpty());
        QCOMPARE(w->ShapeTRid->brushColor(), w->skinColour());
        w->close();
        expectNoUnexpectedBoxes();
    }
};

QTEST_MAIN(TstLiveViewE2e)
#include "tst_liveview_e2e.moc"
