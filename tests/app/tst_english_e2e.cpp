// English in every window of the whole program against the simulated ECU: started in English
// (the choice stored by the run before), each window and dialog an installer opens is driven
// by the screenshot run's shots (the live view and its auto-calibration, the oscilloscope and
// its marker legend, the recorded-data viewer and its trace dialog, the diagnosis, the editor,
// the configuration file dialog and the maintenance-service dialog), and by this test's own
// (the main window and its about box, the editor's map dialogs, the file dialogs the
// oscilloscope, the live view and the main window ask for); no caption of any of them, nor a
// file dialog's title or filter, is the Italian text of a number that English words otherwise
// (tests/common/ItalianLeftovers.h). In the plain and the skinned look (the file dialogs also in
// the edition without the oscilloscope), and in the plain look once more with English chosen in
// the menu after Italian. The editor's pages one by one are tst_config_e2e's.
#include "ItalianLeftovers.h"
#include "Screenshots.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "live/liveview/visualizza.h"
#include "live/scope/Chart.h"
#include "live/scope/GraficoScope.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// What the check found in the rows run so far, and the number of English (-1 until known).
italian::ItalianLeftovers g_found;
int g_english = -1;
// The windows seen in a language other than English.
QStringList g_notEnglish;
// The file dialogs asked for, for this test's own shots.
platform::ScriptedFileDialogs *g_files = nullptr;

// The first run: the English texts known, and English stored as the language chosen, which the
// next start reads.
bool chooseEnglish(shots::Session &s)
{
    TStreamDati *data = s.program.data();
    g_english = italian::languageNumber(*data->Translator, "English");
    if (g_english < 0)
        return false;
    g_found.setTexts(italian::italianOnly(*data->Translator, g_english));
    data->VydRegistryData->SetInteger(QString(settings::Language), g_english);
    return true;
}

// The main window as it stands after connecting, and its about box (Aiuto > Informazioni su...).
bool mainWindow(shots::Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    shots::save(main, s, QStringLiteral("main-window"));
    bool seen = false;
    QTimer::singleShot(0, main, [&] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            seen = shots::save(box, s, QStringLiteral("about-box"));
            box->reject();
        }
    });
    main->MenuAbout->trigger();
    return seen;
}

// The file dialogs, each cancelled: the oscilloscope's save, open and export after a short
// recording (and the names of its chart's traces), in the editions that have it; the live view's
// open of a recording, and its save of one when the edition records there; the main window's
// save of the configuration, the firmware file of the reprogramming and the instructions.
bool fileDialogs(shots::Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    TStreamDati *data = s.program.data();
    QStringList missing;
    auto ask = [&](const char *what, const std::function<void()> &click) {
        // No answer scripted: the dialog is cancelled.
        const qsizetype before = g_files->dialogs().size();
        click();
        QCoreApplication::processEvents();
        if (g_files->dialogs().size() == before)
            missing << QLatin1String(what);
    };

    // The oscilloscope, in the editions that have it.
    if (data->IsOscilloscopeEnabled()) {
        auto *scope = dynamic_cast<live::TFormGraficoScope *>(main->scopeForm());
        if (!scope)
            return false;
        data->SetPollTarget(LiveFramePacket);
        data->StopPolling();
        scope->show();
        scope->ButtonRunStop->click();
        for (int i = 0; i < 100 && scope->recording(); ++i) {
            s.clock.advance(20);
            scope->TimerTimer();
        }
        scope->ButtonRunStop->click();
        // The chart draws its legend into a picture of its own: the names of its traces.
        for (int i = 0; i < live::Chart::kTraces; ++i)
            g_found.see(QStringLiteral("ChartDrt trace %1").arg(i), scope->ChartDrt->trace(i).title,
                        QStringLiteral("oscilloscope's legend"));
        ask("the oscilloscope's save", [&] { scope->ButtonSaveFile->click(); });
        ask("the oscilloscope's open", [&] { scope->ButtonLoadFile->click(); });
        ask("the oscilloscope's export", [&] { scope->ButtonEsporta->click(); });
        scope->close();
        QCoreApplication::processEvents();
    }

    main->ButtonVisualizza->click();
    QCoreApplication::processEvents();
    auto *live = qobject_cast<live::TFormVisualizza *>(main->LiveViewForm.data());
    if (!live)
        return false;
    live->Timer->setInterval(24 * 3600 * 1000);
    ask("the live view's open of a recording", [&] { live->MenuGrafico->trigger(); });
    if (live->MenuCominciaDrt && live->MenuCominciaDrt->isVisible()) {
        live->MenuCominciaDrt->trigger();
        for (int t = 0; t < 20; ++t) {
            s.clock.advance(50);
            live->TimerTimer();
        }
        ask("the live view's save of a recording", [&] { live->MenuTerminaDrt->trigger(); });
    }
    live->close();
    QCoreApplication::processEvents();

    ask("the main window's save of the configuration", [&] { main->ActionSalva->trigger(); });
    ask("the firmware file of the reprogramming", [&] { main->ButtonRiprogramma->click(); });
    if (main->MenuManuals->isVisible())
        ask("the main window's instructions", [&] { main->MenuManuals->trigger(); });
    if (!missing.isEmpty())
        qWarning("no file dialog for %s", qPrintable(missing.join(QStringLiteral(", "))));
    return missing.isEmpty();
}

// The file dialogs once more in the look's edition without the oscilloscope, where the live view
// records for the viewer.
const shots::Shot kOwnShots[] = {{"main-window", mainWindow},
                                 {"map-dialogs", shots::mapDialogs},
                                 {"file-dialogs", fileDialogs},
                                 {"file-dialogs-without-oscilloscope", fileDialogs, false, true}};

// A shot run after Italian and then English were chosen in the language menu: the windows made
// at start-up take English from their re-texting, not from their making.
shots::ShotFn g_afterMenu = nullptr;
bool chooseInMenu(app::TFormMain &main, const QString &language)
{
    for (QAction *a : main.MenuSelLingua->actions())
        if (a->text() == language) {
            a->trigger();
            QCoreApplication::processEvents();
            return true;
        }
    return false;
}
bool afterMenu(shots::Session &s)
{
    app::TFormMain &main = *s.program.mainForm();
    return chooseInMenu(main, QStringLiteral("Italiano")) && chooseInMenu(main, QStringLiteral("English"))
        && g_afterMenu(s);
}

} // namespace

namespace shots {
bool save(QWidget *window, Session &s, const QString &name)
{
    QCoreApplication::processEvents();
    if (s.program.data()->Translator->Language() != g_english)
        g_notEnglish << name;
    g_found.look(window, name);
    return true;
}
} // namespace shots

class TstEnglishE2e : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    platform::VirtualClock m_clock;
    platform::ScriptedMessageBoxes m_boxes;
    platform::ScriptedFileDialogs m_files;
    platform::MemoryRegistry m_registry;
    platform::ScopedService<platform::Clock> m_useClock{&m_clock};
    platform::ScopedService<platform::MessageBoxes> m_useBoxes{&m_boxes};
    platform::ScopedService<platform::FileDialogs> m_useFiles{&m_files};
    platform::ScopedService<platform::Registry> m_useRegistry{&m_registry};

    bool run(const shots::Shot &shot, const QString &look)
    {
        QStringList written;
        return shots::runShot(shot, look, m_clock, QDir(m_home.path()), written);
    }

private slots:
    void initTestCase()
    {
        qputenv("GW_SIM_STATE", "none");
        qunsetenv("GW_SIM_SCENARIO");
        qputenv("GW_EDITION", "standard");
        platform::paths::setDocumentsFolder(m_home.filePath(QStringLiteral("documents")));
        g_files = &m_files;
        QVERIFY(run({"choose-english", chooseEnglish}, QStringLiteral("plain")));
        QVERIFY(g_english > 0);
        QVERIFY(g_found.texts().size() > 300);
    }
    void cleanupTestCase() { g_files = nullptr; }

    // This test's own shots, then the screenshot run's.
    static QList<shots::Shot> everyShot()
    {
        QList<shots::Shot> all(std::begin(kOwnShots), std::end(kOwnShots));
        all << shots::allShots();
        return all;
    }

    void window_data()
    {
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("shot");
        QTest::addColumn<bool>("throughMenu");
        const QList<shots::Shot> all = everyShot();
        for (const char *look : {"plain", "skinned"})
            for (const shots::Shot &shot : all)
                QTest::addRow("%s %s", look, shot.name)
                    << QString::fromLatin1(look) << QString::fromLatin1(shot.name) << false;
        // English chosen in the menu, in the plain look.
        for (const shots::Shot &shot : all)
            QTest::addRow("plain %s, English chosen in the menu", shot.name)
                << QStringLiteral("plain") << QString::fromLatin1(shot.name) << true;
    }
    void window()
    {
        QFETCH(QString, look);
        QFETCH(QString, shot);
        QFETCH(bool, throughMenu);
        qputenv("GW_EDITION", look == QLatin1String("plain") ? "standard" : "skinned");
        const QList<shots::Shot> all = everyShot();
        const auto it =
            std::find_if(all.cbegin(), all.cend(), [&](const shots::Shot &s) { return shot == QLatin1String(s.name); });
        QVERIFY(it != all.cend());
        g_found.clear();
        g_notEnglish.clear();
        const qsizetype dialogsBefore = m_files.dialogs().size();
        shots::Shot taken = *it;
        if (throughMenu) {
            g_afterMenu = taken.take;
            taken.take = afterMenu;
        }
        QVERIFY(run(taken, look));
        for (qsizetype i = dialogsBefore; i < m_files.dialogs().size(); ++i) {
            const platform::ScriptedFileDialogs::Dialog &d = m_files.dialogs().at(i);
            g_found.lookAtFileDialog(d.caption, d.filter, shot);
        }
        QVERIFY2(g_notEnglish.isEmpty(),
                 qPrintable(g_notEnglish.join(QStringLiteral(", ")) + QStringLiteral(" not in English")));
        const QStringList faults = g_found.faults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstEnglishE2e)
#include "tst_english_e2e.moc"
