#pragma once
// The main window's connect and disconnect roads. Connecting takes the link from closed to a
// fully read (or freshly configured) ECU: identification, the edition's checks, customer codes,
// the edition's default configuration, then either the whole read of the ECU or, for an ECU
// that waits for a configuration, the write of the defaults into it. Every failure shows its
// error box with a C code and leaves the program on an offline image of ECU type 55.
//
// The roads run synchronously on the GUI thread behind the wait window; they take the main
// window's pieces through RoadContext, so the main window calls each in one line.
#include "data/TransferRequest.h"
#include "kit/ProtocolObject.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;
class TStreamDati;

namespace app {

class TFormAttesa;

// What the connect and reprogram roads take from the main window. Every callback may be null
// (then that step does nothing; askSaveConfiguration null: no question).
struct RoadContext {
    // The data module (outlives the roads).
    TStreamDati *data = nullptr;
    // The main window: owner of the boxes and the wait window, brought to the front at the
    // end; its title is the boxes' caption (the application title without one).
    QWidget *owner = nullptr;
    // One whole-configuration run; true = completed. Null: the data module's
    // TransferConfiguration.
    transfer::TransferFn transfer;
    // The save question before connecting; platform::IdCancel stops the connect.
    std::function<int()> askSaveConfiguration;
    // Status bar: configuration name and fuel panels.
    std::function<void()> showConfigStatus;
    // The information menus: firmware, software and PC versions, last download, injector code.
    std::function<void()> showEcuMenus;
    // The maintenance-service indicator.
    std::function<void()> updateServiceIcon;
    // True while the reset from the PC runs its disconnect and connect.
    std::function<bool()> resetFromPcPending;
    // The main window's reprogram action (run after C05).
    std::function<void()> reprogram;
    // Stops the oscilloscope's recording when one runs; true when it stopped one.
    std::function<bool()> stopScopeRecording;
    // Start folder of the programming-file dialog.
    QString firmwareFolder;
    // Wait-window factory; null: a new TFormAttesa owned by `owner`.
    std::function<TFormAttesa *(QWidget *owner)> makeWaitWindow;
};

namespace roads {

// Translator text n of the data module (empty without a translator).
QString text(const RoadContext &c, int n);
// A message box owned by the main window; caption: the main window's title unless given.
int box(const RoadContext &c, const QString &text, unsigned flags, const QString &caption = QString());

// The connect road (ActionConnettiExecute).
void connectEcu(const RoadContext &c);
// The disconnect road (ActionDisconnettiExecute): closes the link, writes 0 into the operating
// times 59 and 60, clears the loaded-map markers, refreshes the service indicator.
void disconnectEcu(const RoadContext &c);

// The ECU type code when the edition accepts an ECU of this information record, else 0.
std::uint8_t IsEcuSupported(const EcuInfoRecord &info);
// False when the program is older than the ECU's first minimum version (parameter 76); true
// otherwise, after a warning box when it is older than the second one (parameter 91).
bool IsPcProgramRecentEnough(const RoadContext &c);

// The program's version number, major x 256 + minor (0 without a version text).
int programVersionNumber();

} // namespace roads
} // namespace app
