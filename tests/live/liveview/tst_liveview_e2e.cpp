// The whole program with the real live view, against the stand-in libraries and the simulated
// ECU, driven through the main window as an installer would, on virtual time: VISUALIZZA with the
// running engine and the fuel switch; AUTOCALIBRAZIONE to its end, with the ECU's error flags,
// a lost link and the advanced start handing over to the editor; a recording kept and sent.
#include "FakeUpperWindows.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "live/visualizza.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace app;
using live::TFormVisualizza;

class TstLiveViewE2e : public QObject {
    Q_OBJECT
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::MemoryRegistry registry;
    platform::RecordingMailer mailer;
    platform::ScopedService<platform::Clock> useClock{&clock};
    platform::ScopedService<platform::MessageBoxes> useBoxes{&boxes};
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Registry> useRegistry{&registry};
    platform::ScopedService<platform::Mailer> useMailer{&mailer};
    QTemporaryDir docs;
    QString simLibrary;
    std::unique_ptr<Startup> program;
    sim::SimControl *bench = nullptr;

    TFormMain *main() const { return program->mainForm(); }
    TStreamDati *data() const { return program->data(); }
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
    void run(TFormVisualizza *w, int ms)
    {
        for (int t = 0; t < ms && !w->closed(); t += 50) {
            clock.advance(50);
            w->TimerTimer();
        }
    }

private slots:
    void initTestCase()
    {
        const QString bin = qEnvironmentVariable("GW_TEST_BIN");
        QVERIFY2(!bin.isEmpty(), "GW_TEST_BIN is not set");
        platform::Library::setLibraryFolder(bin);
        simLibrary = QDir(bin).filePath(QStringLiteral("libZadovUvi.so"));
        platform::paths::setDocumentsFolder(docs.path());
        qputenv("GW_EDITION", "standard");
    }
    void init()
    {
        boxes.clear();
        program = std::make_unique<Startup>();
        UpperWindowFactories f = fakeUpperWindows();
        f.liveView = live::liveViewFactory();
        program->setUpperWindows(f);
        QVERIFY(program->start());
        bench = sim::coupleToProgram(QFile::encodeName(simLibrary).constData());
        QVERIFY(bench);
        bench->reset("type55");
        data()->Proto().SetNotifyWindow(platform::handleOf(main()));
        main()->show();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.report()));
        QVERIFY(data()->Proto().IsConnected());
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
        QVERIFY(!data()->TimerIO->isActive());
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
        QVERIFY(data()->TimerIO->isActive());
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
        expectNoUnexpectedBoxes();
    }

    void recordingKeptAndSent()
    {
        TFormVisualizza *w = opened(main()->ButtonVisualizza);
        QVERIFY(w);
        bench->setRpm(-1);
        w->MenuCominciaDrt->trigger();
        run(w, 1000);
        const QString target = QDir(w->acquisitionFolder()).filePath(QStringLiteral("idle.txt"));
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
};

QTEST_MAIN(TstLiveViewE2e)
#include "tst_liveview_e2e.moc"
