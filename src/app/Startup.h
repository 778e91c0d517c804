#pragma once
// The entry routine's work: binds the personalisation library, fills the personalisation
// codes, gives the application its icon and title, creates the data module and the windows
// that live for the whole run, and runs the message loop when start-up succeeded.
//
// The data module's whole-configuration transfers run through one transfer service, created
// with the data module and installed as its TransferHandler.
//
// Teardown (destructor): the windows, then the transfer service (uninstalled first), then
// the data module (settings saved, protocol and language libraries unloaded), then the
// personalisation library.
#include "app/PersLibrary.h"
#include "app/UpperWindows.h"

#include <QPointer>
#include <functional>
#include <memory>

class TStreamDati;
namespace platform {
class InstanceLock;
} // namespace platform
namespace transfer {
class TransferService;
} // namespace transfer

namespace app {

class StreamDatiShell;
class TFormMain;

class Startup {
public:
    Startup();
    virtual ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Steps up to the creation of the windows. true when the message loop is to run. A
    // missing library or required getter shows the fixed message and creates nothing; a
    // start-up flag cleared by the data module creates no window; any other failure is shown
    // in an error box.
    bool start();
    // The factories of the windows above the shell, used by start() (none by default: those
    // windows are then missing).
    void setUpperWindows(UpperWindowFactories factories) { m_factories = std::move(factories); }
    // start(), then, when it succeeded, shows the main window and runs loop (by default the
    // application's event loop), unless the main window was closed during its first showing.
    // Returns the process exit code (0).
    int run(const std::function<int()> &loop = {});

    TStreamDati *data() const { return m_data.get(); }
    transfer::TransferService *transferService() const { return m_transfer.get(); }
    TFormMain *mainForm() const;
    ConfigEditor *configForm() const;
    Oscilloscope *scopeForm() const;
    bool personalisationBound() const { return m_pers.isBound(); }
    const PersLibrary &personalisation() const { return m_pers; }

protected:
    // Called by start() after each of its steps 5 to 9 (5 the library's own start, 6 the
    // codes, 7 the icon, 8 the title, 9 the data module and the windows); does nothing. Tests
    // override it to raise an exception at a chosen step.
    virtual void stepDone(int step);

private:
    void showError(const QString &text);
    void teardown();

    PersLibrary m_pers;
    // Held for the program's life: tells a later instance that this one is running.
    std::unique_ptr<platform::InstanceLock> m_instance;
    std::unique_ptr<TStreamDati> m_data;
    std::unique_ptr<transfer::TransferService> m_transfer;
    std::unique_ptr<StreamDatiShell> m_shell;
    QPointer<TFormMain> m_main;
    UpperWindowFactories m_factories;
    UpperRef<ConfigEditor> m_config;
    UpperRef<Oscilloscope> m_scope;
};

} // namespace app
