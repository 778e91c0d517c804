#pragma once
// The screenshot run's pieces. A shot is a function that gets a started program (connected to
// the simulated ECU, main window shown) and saves the pictures of the window it drives. Each
// window adds its shots in a file of its own here and one line to kShots in main.cpp.
#include <QDir>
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
};

// The diagnosis window with an error listed and an injector excluded.
bool diagnosis(Session &s);
// The oscilloscope after a recording with markers and the cursor, its marker legend, the
// recorded-data viewer and its trace dialog.
bool oscilloscope(Session &s);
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
// The editor that the main window has just opened, at its design size whatever the screen of
// the run; null when it is not shown.
config::TFormConfig *shownEditor(app::TFormMain &main);

} // namespace shots
