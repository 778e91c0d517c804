#pragma once
// The screenshot run's pieces. A shot is a function that gets a started program (connected to
// the simulated ECU, main window shown) and saves the pictures of the window it drives. Each
// window adds its shots in a file of its own here and one line to kShots in main.cpp.
#include <QDir>
#include <QList>
#include <QString>

class QWidget;
namespace app {
class Startup;
class TFormMain;
} // namespace app
namespace config {
class TFormConfig;
}
namespace platform {
class VirtualClock;
}
namespace sim {
class SimControl;
}

namespace shots {

struct Session {
    app::Startup &program;
    sim::SimControl &bench;
    platform::VirtualClock &clock;
    QString look; // "plain" or "skinned"
    QDir out;
    QStringList written; // the files saved so far
    // The windows stay where and as large as the program makes them (the layout check); else
    // each window is shown at its design size, whatever the screen of the run.
    bool asPlaced = false;
};

// Saves the widget's own picture as <out>/<name>-<look>.png; false when it could not be
// written.
bool save(QWidget *window, Session &s, const QString &name);

using ShotFn = bool (*)(Session &);
struct Shot {
    const char *name;
    ShotFn take;
    // Started as the CAD edition (the installation's edition code is stored code 2).
    bool cadEdition = false;
    // Started in the look's edition without the oscilloscope (kNoScopeEditions), where the
    // live view records in the form that the recorded-data viewer reads.
    bool withoutOscilloscope = false;
};

// The editions without the oscilloscope, by look: the plain one and the skinned one.
inline constexpr const char *kNoScopeEditions[2] = {"no-oscilloscope-rec", "skinned-no-oscilloscope-rec"};

// Every shot of the run, one line per window (shots.cpp).
const QList<Shot> &allShots();

// Starts the whole program in the edition of GW_EDITION (the platform doubles in force), connects
// it to the simulated ECU, shows the main window and runs `take` on it with the look `look`; the
// files saved are added to `written`. False, with a line on stderr, when the program did not
// start or connect, or the shot failed.
bool runShot(const Shot &shot, const QString &look, platform::VirtualClock &clock, const QDir &out,
             QStringList &written, bool asPlaced = false);

// The diagnosis window with an error listed and an injector excluded.
bool diagnosis(Session &s);
// The oscilloscope after a recording with markers and the cursor, and its marker legend.
bool oscilloscope(Session &s);
// The recorded-data viewer on a recording that the live view made, and its trace dialog.
bool viewer(Session &s);
// The engine of both recordings: it revs up and down while its reducer and gas warm up.
void revvingEngine(Session &s);
// The live view with the engine running, and the auto-calibration under way.
bool liveView(Session &s);
bool autoCalibration(Session &s);
// The configuration file dialog and the maintenance-service dialog.
bool dialogs(Session &s);
// The configuration editor, page by page.
bool editor(Session &s);
// Its EMISSIONI page in the CAD edition (plain look only).
bool editorCad(Session &s);
// Its AUTOCALIBRAZIONE page during an advanced calibration: counts, overlays, K map.
bool editorAutocal(Session &s);
// The editor as the program opens it (where and as large), then its three map dialogs, each
// shown and cancelled; not one of the run's pictures (the layout and language checks use it).
bool mapDialogs(Session &s);
// The editor that the main window has just opened, at its design size whatever the screen of
// the run (as the program placed it when `asPlaced`); null when it is not shown.
config::TFormConfig *shownEditor(app::TFormMain &main, bool asPlaced);

} // namespace shots
