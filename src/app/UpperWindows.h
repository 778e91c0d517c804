#pragma once
// The windows of the libraries above the shell (the configuration editor, the oscilloscope,
// the live view and the diagnosis window), as the shell sees them. The shell cannot link
// those libraries, so the program's entry routine hands start-up one set of factories
// (Startup::setUpperWindows) before the main window is first shown; start-up creates the
// editor and the oscilloscope once for the whole run and gives the main window the factories
// of the live view and the diagnosis window, which it calls at each opening.
//
// Ownership: the editor and the oscilloscope belong to start-up, which deletes them before the
// main window; the live view and the diagnosis window are parented to the main window (which
// frees the previous one at each opening). A factory may return null: the window is then
// missing and the actions that open it do nothing.
//
// Thread: GUI thread only.
#include <QPointer>
#include <QWidget>
#include <functional>

class TStreamDati;

namespace app {

class TFormMain;

// What a factory is given: the main window and the data module, both outliving every window
// that the factory makes.
struct UpperContext {
    TFormMain &main;
    TStreamDati &data;
};

// The configuration editor, as the main window and start-up use it.
class ConfigEditor {
public:
    virtual ~ConfigEditor() = default;
    // The editor's top-level window.
    virtual QWidget *widget() = 0;
    // Re-texts the editor in the language in force (the main window's ApplyLanguage).
    virtual void TranslateTexts() = 0;
    // The next showing opens on the auto-calibration page.
    virtual void setOpenOnAutocalPage(bool on) = 0;
};

// The one oscilloscope of the run, as the other windows use it.
class Oscilloscope {
public:
    virtual ~Oscilloscope() = default;
    virtual QWidget *widget() = 0;
    virtual void TranslateTexts() = 0;
    // A manual marker while shown and recording (F12 in any window).
    virtual void AddManualMarker() = 0;
    // An automatic marker (a map edit in the editor) and an ECU-event marker; `from` is the
    // window asking.
    virtual void AddAutoMarker(QWidget *from) = 0;
    virtual void AddEcuMarker(QWidget *from) = 0;
    // Stops a recording in progress (before reprogramming); true when one was running.
    virtual bool StopRecording() = 0;
    // Whether a recording not saved may be given up: asks when there is one (Yes gives it up).
    // Nothing is discarded here; DiscardRecording() does that, without a question. A window
    // that keeps no recording has nothing to give up.
    virtual bool MayDiscardRecording() { return true; }
    virtual void DiscardRecording() {}
};

struct UpperWindowFactories {
    std::function<ConfigEditor *(const UpperContext &)> configEditor;
    std::function<Oscilloscope *(const UpperContext &)> oscilloscope;
    // mode: 0 live view, 1 auto-calibration; the diagnosis window is always made with 0.
    std::function<QWidget *(const UpperContext &, int mode)> liveView;
    std::function<QWidget *(const UpperContext &, int mode)> diagnosis;
};

// A window reached through its interface that may be deleted behind the holder's back: get()
// is null once the widget is gone.
template <class Interface>
class UpperRef {
public:
    UpperRef() = default;
    UpperRef(Interface *i) : m_iface(i), m_widget(i ? i->widget() : nullptr) {}
    Interface *get() const { return m_widget ? m_iface : nullptr; }
    QWidget *widget() const { return m_widget; }
    Interface *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface *m_iface = nullptr;
    QPointer<QWidget> m_widget;
};

} // namespace app
