// The whole program with the real oscilloscope, against the stand-in libraries and the
// simulated ECU, in virtual time: start-up builds it hidden with the tray icon shown, F12 in
// the main window reaches it only while shown, a language change re-texts it; a recording of
// 40 s with an engine profile and F12 markers is saved, loaded back, exported, printed and
// opened in the viewer. The oscilloscope is a window of its own: it stays usable while the
// editor is open, records the editor's automatic markers, and the live view brings it forward.
#include "ProgramFixture.h"
#include "ScopeFixture.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "config/dialogs/ModMappaScript.h"
#include "config/editor/ConfigS.h"
#include "config/maps/KMapEditing.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "live/liveview/visualizza.h"
#include "live/scope/Chart.h"
#include "live/scope/GraficoScope.h"
#include "live/viewer/GraficoDrt.h"
#include "platform/Desktop.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QCheckBox>
#include <QMenu>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

using live::TFormGraficoScope;

class TestScopeE2e : public ProgramFixture {
    Q_OBJECT
    platform::RecordingPrinter printer;
    platform::ScopedService<platform::Printer> usePrinter{&printer};

    TFormGraficoScope *scope() const { return dynamic_cast<TFormGraficoScope *>(main()->scopeForm()); }
    void ticks(int n)
    {
        for (int i = 0; i < n && scope()->recording(); ++i) {
            clock.advance(20);
            scope()->TimerTimer();
        }
    }

private slots:
    void initTestCase() { setUpProgramFolders(); }
    void init()
    {
        app::UpperWindowFactories upper = app::fakeUpperWindows();
        upper.oscilloscope = live::makeOscilloscope;
        startProgram(std::move(upper));
    }
    void cleanup() { program.reset(); }
    void cleanupTestCase() { platform::Library::setLibraryFolder(QString()); }

    void startUpBuildsTheRealOscilloscope()
    {
        QVERIFY(scope());
        QVERIFY(!scope()->isVisible());
        QVERIFY(main()->TrayIcon->isVisible());
        // Recording while hidden (the live view's poll), F12 in the main window: nothing.
        data()->SetPollTarget(LiveFramePacket);
        data()->StopPolling();
        scope()->StartAcquisition();
        main()->ActionAddMarker->trigger();
        ticks(2);
        QVERIFY(scope()->markerTimes().empty());
        scope()->show();
        main()->ActionAddMarker->trigger();
        ticks(2);
        QCOMPARE(int(scope()->markerTimes().size()), 1);
        scope()->StopAcquisition();
        // A language change re-texts it while shown.
        QAction *english = nullptr;
        for (QAction *a : main()->MenuSelLingua->actions())
            if (a->text() == QStringLiteral("English"))
                english = a;
        QVERIFY(english);
        english->trigger();
        QCOMPARE(scope()->windowTitle(), QStringLiteral("Chart"));
        QCOMPARE(scope()->ButtonRunStop->Caption(), QStringLiteral("Start"));
    }

    // Reprogramming the ECU with a recording running: the recording stops first, with box 962.
    void reprogrammingStopsTheRecording()
    {
        data()->SetPollTarget(LiveFramePacket);
        data()->StopPolling();
        scope()->show();
        scope()->StartAcquisition();
        ticks(10);
        QVERIFY(scope()->recording());
        const QString sample = QDir(qEnvironmentVariable("GW_TEST_BIN")).filePath("samples/type55.s55");
        QVERIFY2(QFile::exists(sample), qPrintable(sample));
        dialogs.answer(sample);
        main()->ActionProgramma->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!scope()->recording());
        QStringList texts;
        for (const auto &b : boxes.boxes())
            texts << b.text;
        QVERIFY2(texts.contains(data()->Translator->GetText(962)), qPrintable(texts.join(" | ")));
    }

    // The live view's oscilloscope records beside the editor: VISUALIZZA, Oscilloscopio, Avvia;
    // the live view closed stops the recording with a box and keeps its samples; CONFIGURA
    // VETTURA disables the main window but not the oscilloscope, which records the editor's
    // live poll and gets an AUTOMARKER row from a K-map edit; the live view opened again brings
    // the same oscilloscope forward.
    void oscilloscopeBesideTheEditor()
    {
        config::ScriptedMapDialogs mapDialogs;
        config::ScopedMapDialogRunner useMapDialogs{&mapDialogs};
        program.reset();
        app::UpperWindowFactories upper = app::fakeUpperWindows();
        upper.oscilloscope = live::makeOscilloscope;
        upper.liveView = live::liveViewFactory();
        upper.configEditor = &config::TFormConfig::create;
        startProgram(std::move(upper));
        const TFormGraficoScope *startupScope = scope();

        auto openLiveView = [&] {
            main()->ButtonVisualizza->click();
            QCoreApplication::processEvents();
            auto *v = qobject_cast<live::TFormVisualizza *>(main()->LiveViewForm.data());
            if (v)
                v->Timer->setInterval(24 * 3600 * 1000);
            return v;
        };
        live::TFormVisualizza *view = openLiveView();
        QVERIFY(view);
        view->ButtonOscilloscopio->click();
        TFormGraficoScope *w = scope();
        QVERIFY(w && w != startupScope);
        QVERIFY(w->isVisible());
        QVERIFY(w->isWindow() && !w->parentWidget());
        w->ButtonRunStopClick();
        QVERIFY(w->recording());
        for (int i = 0; i < 10; ++i) {
            clock.advance(50);
            view->TimerTimer();
            w->TimerTimer();
        }
        const std::size_t recorded = w->store().size();
        QVERIFY(recorded > 0);

        // The live view goes: the recording stops, says why, and keeps what it has.
        view->close();
        QCoreApplication::processEvents();
        boxes.answer(platform::IdOk, data()->Translator->GetText(1121));
        ticks(1);
        QVERIFY(!w->recording());
        QCOMPARE(w->store().size(), recorded);
        QVERIFY(w->ButtonSaveFile->isEnabled());

        // The editor open: the main window is disabled, the oscilloscope is not.
        auto *editor = openEditor<config::TFormConfig>();
        QVERIFY(editor);
        QVERIFY(!main()->isEnabled());
        QVERIFY(w->isEnabled());
        QVERIFY(w->ButtonRunStop->isEnabled());
        if (!w->CheckAutoMarker->isChecked())
            w->CheckAutoMarker->click();
        // The first recording was not saved: a new one asks first.
        boxes.answer(platform::IdYes, data()->Translator->GetText(1193));
        w->ButtonRunStopClick();
        QVERIFY(w->recording());
        ticks(5);
        editor->ButtonPageClick(editor->ButtonMappa);
        editor->ctl<kit::TDrawGrid>("DrawGridK")->SetSelection(QRect(QPoint(2, 2), QPoint(2, 2)));
        mapDialogs.answer(config::cellAnswer(QStringLiteral("77"), config::ModeAbsolute));
        editor->EditKMapSelection();
        QCOMPARE(int(bench->peek(84, 1 * 12 + 1)), 77);
        ticks(5);
        w->ButtonRunStopClick();
        QCOMPARE(w->markerKinds(), std::vector<int>{acq::AutoMarker});
        QList<QByteArray> lines = scopetest::readFile(w->temporaryFile()).split('\n').mid(2);
        int automarkers = 0;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.trimmed().split('\t');
            automarkers += f.size() == 16 && f[14] == "100";
        }
        QCOMPARE(automarkers, 1);
        editor->close();
        QVERIFY(main()->isEnabled());

        // The live view again: Oscilloscopio brings the same oscilloscope forward.
        view = openLiveView();
        QVERIFY(view);
        view->ButtonOscilloscopio->click();
        QCOMPARE(scope(), w);
        QVERIFY(w->isVisible());
        view->close();
        QCoreApplication::processEvents();
        QCOMPARE(mapDialogs.pending(), 0);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
    }

    // The update command closes the program once the updater runs, so the oscilloscope's
    // question about a recording not saved comes before the updater starts; an updater that is
    // not there, or cannot be run, is said before that question, and nothing is given up. A
    // recording given up is discarded only once the updater runs: a start that still fails
    // leaves the oscilloscope with its recording and its file. Keeping the recording gives the
    // update up with nothing started, and a later close, after an edit, asks about the unsaved
    // configuration as usual.
    void updateAsksAboutTheRecordingFirst_data()
    {
        QTest::addColumn<QString>("updater"); // missing, not runnable, fails (to start), starts
        QTest::addColumn<bool>("discard");    // the answer to the oscilloscope's question
        for (const char *updater : {"missing", "not runnable", "fails", "starts"})
            for (bool discard : {false, true})
                QTest::addRow("updater %s, recording %s", updater, discard ? "given up" : "kept")
                    << QString::fromLatin1(updater) << discard;
    }
    void updateAsksAboutTheRecordingFirst()
    {
        QFETCH(QString, updater);
        QFETCH(bool, discard);
        platform::RecordingShell shell;
        platform::ScopedService<platform::Shell> useShell(&shell);
        shell.setResult(updater != QLatin1String("fails"));
        QTemporaryDir programFolder;
        QVERIFY(programFolder.isValid());
        platform::paths::setProgramFolder(programFolder.path());
        const auto restoreFolder = qScopeGuard([] { platform::paths::setProgramFolder(QString()); });
        const QString program = programFolder.filePath(QStringLiteral("LiveUpdate.exe"));
        if (updater != QLatin1String("missing")) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            if (updater != QLatin1String("not runnable"))
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        const bool runnable = updater == QLatin1String("fails") || updater == QLatin1String("starts");
        const bool started = runnable && discard && updater == QLatin1String("starts");

        const QString askSave = data()->Translator->GetText(51);
        data()->SetPollTarget(LiveFramePacket);
        data()->StopPolling();
        TFormGraficoScope *w = scope();
        w->show();
        w->ButtonRunStopClick();
        ticks(10);
        w->ButtonRunStopClick();
        const QString recording = w->temporaryFile();
        QVERIFY(!w->recording() && !recording.isEmpty() && QFile::exists(recording));
        const std::size_t samples = w->store().size();
        QVERIFY(samples > 0);

        boxes.clear();
        if (data()->IsModified())
            boxes.answer(platform::IdNo, askSave);
        boxes.answer(platform::IdYes, data()->Translator->GetText(542));
        if (runnable)
            boxes.answer(discard ? platform::IdYes : platform::IdNo, data()->Translator->GetText(1193));
        const bool notStarted = !runnable || (discard && !started);
        if (notStarted) // the reason, with the updater's path
            boxes.answer(platform::IdOk, QDir::toNativeSeparators(program));
        main()->MenuAggiornaFilesClick();
        QVERIFY2(boxes.unexpected().isEmpty() && boxes.pending() == 0, qPrintable(boxes.report()));
        QCOMPARE(int(shell.processes().size()), runnable && discard ? 1 : 0);
        QCOMPARE(main()->isVisible(), !started);
        QCOMPARE(w->isVisible(), !started);
        QCOMPARE(QFile::exists(recording), !started);
        if (started)
            return;

        // The recording is still there, file and samples; an edit, then a close: the save
        // question comes.
        QCOMPARE(w->temporaryFile(), recording);
        QCOMPARE(w->store().size(), samples);
        data()->SetModified();
        boxes.clear();
        boxes.answer(platform::IdCancel, askSave);
        QVERIFY(!main()->close());
        QVERIFY2(boxes.unexpected().isEmpty() && boxes.pending() == 0, qPrintable(boxes.report()));
        QCOMPARE(boxes.last().text, askSave);
        QVERIFY(main()->isVisible() && w->isVisible());
        QVERIFY(QFile::exists(recording));
    }

    void recordSaveLoadExportPrintAndView()
    {
        data()->SetPollTarget(LiveFramePacket);
        data()->StopPolling();
        bench->setEngineProfile({{0, 800, 25, 20}, {20000, 3500, 70, 35}, {40000, 1200, 80, 40}});
        TFormGraficoScope *w = scope();
        w->show();
        w->ButtonRunStopClick();
        QVERIFY(w->recording());
        ticks(500);
        main()->ActionAddMarker->trigger();
        ticks(750);
        main()->ActionAddMarker->trigger();
        ticks(750);
        w->ButtonRunStopClick();
        QVERIFY(!w->recording());
        QCOMPARE(int(w->store().size()), 2000);
        QCOMPARE(int(w->markerTimes().size()), 2);
        QCOMPARE(w->ChartDrt->bottomMax(), 40.0);
        const std::size_t samples = w->store().size();
        const std::vector<double> markers = w->markerTimes();
        double rpmMax = 0;
        for (std::size_t i = 0; i < samples; ++i)
            rpmMax = std::max(rpmMax, w->store().value(0, i));
        QVERIFY(rpmMax > 3.4);

        // Save into DataFolder/Acquisition.
        const QString folder = QDir(main()->DataFolder).filePath("Acquisition");
        const QString saved = QDir(folder).filePath("bench.txt");
        dialogs.answer(saved);
        w->ImageSaveFile0Click();
        QVERIFY(QFile::exists(saved));
        QCOMPARE(QDir(folder).entryList({"__acqtmp*"}, QDir::Files).size(), 0);

        // Load it back: the same samples and markers.
        dialogs.answer(saved);
        w->ButtonLoadFileClick();
        QCOMPARE(w->store().size(), samples);
        QCOMPARE(w->markerTimes(), markers);

        // Export and print.
        const QString bmp = QDir(folder).filePath("Aquisition.bmp");
        dialogs.answer(bmp);
        w->ButtonEsportaClick();
        QVERIFY(!QImage(bmp).isNull());
        w->ButtonPrintClick();
        QCOMPARE(printer.jobs().size(), 1);
        QVERIFY(printer.jobs()[0].image.width() > printer.jobs()[0].image.height());

        // The viewer reads the same file: the same number of samples.
        live::TFormGraficoDrt viewer(nullptr, *data(), saved);
        QVERIFY(viewer.readOk());
        QCOMPARE(viewer.store().size(), samples);
        QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
    }
};

QTEST_MAIN(TestScopeE2e)
#include "tst_scope_e2e.moc"
