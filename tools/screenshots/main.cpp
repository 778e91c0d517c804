// gw-screenshots [--out FOLDER] [--edition NAME]... [--only SHOT]... [--check]
// Starts the whole program once per shot and edition (default editions: standard, then
// skinned), drives it against the simulated ECU in virtual time and saves each window's own
// picture as FOLDER/<shot>-<plain|skinned>.png (default FOLDER: docs/screenshots of the current
// folder). Settings live in memory and every other file in a temporary folder, so a run leaves
// the user's settings alone. --check: every picture written must have more than one colour.
// Exit code 0 when every shot was saved (and passed the check).
#include "Screenshots.h"
#include "SimHost.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "app/Startup.h"
#include "config/ConfigS.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "live/Diagnosi.h"
#include "live/GraficoScope.h"
#include "live/visualizza.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/WinMessage.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// One line per window.
const shots::Shot kShots[] = {
    {"diagnosis", shots::diagnosis},
    {"oscilloscope", shots::oscilloscope},
    {"live-view", shots::liveView},
    {"auto-calibration", shots::autoCalibration},
    {"editor", shots::editor},
    {"dialogs", shots::dialogs},
    {"editor-autocal", shots::editorAutocal},
    {"editor-cad", shots::editorCad, true},
};

// The windows above the shell, as the program's entry routine installs them.
app::UpperWindowFactories upperWindows()
{
    // Only the configuration editor, diagnosis, oscilloscope and live-view factories are filled in
    // here; every other member of the factory set keeps whatever value its default construction
    // gives it.
    app::UpperWindowFactories f;
    f.configEditor = &config::TFormConfig::create;
    f.diagnosis = live::diagnosisFactory();
    f.oscilloscope = live::makeOscilloscope;
    f.liveView = live::liveViewFactory();
    return f;
}

// Compares every third pixel on both axes with the top-left one, so a 10×10 picture is judged on
// the 16 pixels at x and y of 0, 3, 6 and 9; a null image, as from a missing or unreadable file,
// counts as one colour.
bool manyColours(const QImage &img)
{
    if (img.isNull())
        return false;
    const QRgb first = img.pixel(0, 0);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (img.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

namespace shots {

// Pending events are handled first so the grab sees the window after its latest layout and paint;
// for shot "diagnosis" and look "plain" the file is FOLDER/diagnosis-plain.png.
bool save(QWidget *window, Session &s, const QString &name)
{
    QCoreApplication::processEvents();
    const QString file = s.out.filePath(name + QLatin1Char('-') + s.look + QStringLiteral(".png"));
    if (!window || !window->grab().save(file)) {
        std::fprintf(stderr, "gw-screenshots: %s not written\n", qPrintable(file));
        return false;
    }
    // Only saved files are recorded, and the list is what --check inspects later; the path also
    // goes to stdout, one per line.
    s.written << file;
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace shots

int main(int argc, char **argv)
{
    // The temporary folder is removed when main returns; the environment is set before
    // QApplication is built so that anything reading it at startup already sees these values.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("GW_SIM_STATE", "none");
    qunsetenv("GW_SIM_SCENARIO");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("gasworkshop"));
    QApplication::setApplicationName(QStringLiteral("gasworkshop"));

    QString outFolder = QStringLiteral("docs/screenshots");
    QStringList editions, only;
    bool check = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option that takes a value matches only when another argument follows it, so a
        // trailing "--out" falls through to the usage message and exit code 2, as does any unknown
        // argument.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--out") && hasValue)
            outFolder = args.at(++i);
        else if (a == QLatin1String("--edition") && hasValue)
            editions << args.at(++i);
        else if (a == QLatin1String("--only") && hasValue)
            only << args.at(++i);
        else if (a == QLatin1String("--check"))
            check = true;
        else {
            std::fprintf(stderr,
                         "usage: gw-screenshots [--out FOLDER] [--edition NAME]... [--only SHOT]... [--check]\n");
            return 2;
        }
    }
    if (editions.isEmpty())
        editions = {QStringLiteral("standard"), QStringLiteral("skinned")};
    // Absolute: the file dialog moves the program's working folder into the fuel's folder.
    QDir out(QFileInfo(outFolder).absoluteFilePath());
    // mkpath(".") creates the folder together with any missing parents.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "gw-screenshots: cannot make %s\n", qPrintable(outFolder));
        return 1;
    }

    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::MemoryRegistry registry;
    // The scoped services install the virtual clock, scripted message boxes and dialogs, and
    // in-memory registry for the rest of main; being declared after the doubles, they are
    // destroyed before them.
    platform::ScopedService<platform::Clock> useClock{&clock};
    platform::ScopedService<platform::MessageBoxes> useBoxes{&boxes};
    platform::ScopedService<platform::FileDialogs> useDialogs{&dialogs};
    platform::ScopedService<platform::Registry> useRegistry{&registry};
    platform::paths::setDocumentsFolder(home.filePath(QStringLiteral("documents")));
    const QByteArray simLibrary =
        QFile::encodeName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libZadovUvi.so")));

    QStringList written;
    bool ok = true;
    for (const QString &edition : std::as_const(editions)) {
        qputenv("GW_EDITION", edition.toLocal8Bit());
        for (const shots::Shot &shot : kShots) {
            // Names given to --only that match no entry in kShots simply select nothing.
            if (!only.isEmpty() && !only.contains(QLatin1String(shot.name)))
                continue;
            // Unsetting the variable for the other shots keeps the code set for an earlier CAD
            // shot from reaching a later shot.
            if (shot.cadEdition)
                qputenv(settings::EditionCodeVariable, app::storedPersCodes().value(1));
            else
                qunsetenv(settings::EditionCodeVariable);
            // Each shot starts a fresh program, which is destroyed at the end of the iteration.
            app::Startup program;
            program.setUpperWindows(upperWindows());
            // A failed start or a missing simulated ECU ends the whole run at once with exit code
            // 1, whereas a failed shot only marks the run as failed and moves on.
            if (!program.start()) {
                std::fprintf(stderr, "gw-screenshots: the program did not start (%s)\n", qPrintable(boxes.report()));
                return 1;
            }
            sim::SimControl *bench = sim::coupleToProgram(simLibrary.constData());
            if (!bench) {
                std::fprintf(stderr, "gw-screenshots: the simulated ECU is not loaded\n");
                return 1;
            }
            bench->reset("type55");
            app::TFormMain *main = program.mainForm();
            program.data()->Proto().SetNotifyWindow(platform::handleOf(main));
            main->show();
            // The main window connects at its first idle moment.
            for (int i = 0; i < 200 && !program.data()->Proto().IsConnected(); ++i) {
                QThread::msleep(1);
                QCoreApplication::processEvents();
            }
            // The edition "standard" maps to the look "plain"; any other edition name is used as
            // the look unchanged, so "skinned" gives files ending in -skinned.png.
            shots::Session session{program, *bench,
                                   clock,   edition == QLatin1String("standard") ? QStringLiteral("plain") : edition,
                                   out,     {}};
            if (!program.data()->Proto().IsConnected() || !shot.take(session)) {
                std::fprintf(stderr, "gw-screenshots: shot %s (%s) failed\n", shot.name, qPrintable(edition));
                ok = false;
            }
            // Files saved before a failure are still collected, so --check also looks at pictures
            // from failed shots.
            written << session.written;
        }
    }
    // The check runs only after every shot has been taken, and every blank file is reported, not
    // just the first one.
    if (check)
        for (const QString &file : std::as_const(written))
            if (!manyColours(QImage(file))) {
                std::fprintf(stderr, "gw-screenshots: %s is blank\n", qPrintable(file));
                ok = false;
            }
    return ok ? 0 : 1;
}
