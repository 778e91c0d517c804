#pragma once
// The wait window: shown while a long operation runs on the GUI thread. While it exists the
// application's forms are disabled; it restores each one's enabled state when it is destroyed.
//
// Callers show it through WaitWindow (below), never by new/delete:
//   WaitWindow wait(owner);
//   wait.open(TAnimate::kClipTransfer, label, suffix);   // disables the forms
//   ... the operation; WM_DATI_PROGRESS sent to every form moves the bar ...
//   wait.close();                                       // or leave the scope: restores the forms
#include "app/Animate.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;
namespace kit {
class TPanelImage;
} // namespace kit

namespace app {

class TFormAttesa : public QWidget {
    Q_OBJECT
public:
    explicit TFormAttesa(QWidget *owner = nullptr);
    ~TFormAttesa() override;

    kit::TPanelImage *PanelAttesa = nullptr;
    QLabel *Label = nullptr;
    TAnimate *Animate = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *LabelCompleted = nullptr;

    // Text appended to the percentage ("40% " + suffix).
    void setSuffix(const QString &text) { m_suffix = text; }
    QString suffix() const { return m_suffix; }

    // percent true: the bar goes to value percent of the sub-range; false: value is added to
    // the bar. Then the percentage line is rewritten and repainted.
    void SetProgress(unsigned char value, bool percent);

    // Places the window at a third of the work area's width and three fifths of its height,
    // shows it and paints it at once.
    void showAtWorkArea();

protected:
    bool event(QEvent *e) override;

private:
    void WMProgress(std::uintptr_t wParam, std::intptr_t lParam);
    // The percentage line rewritten. The window is painted at most once a frame (a frame by
    // the platform clock): inside a frame its painting waits, with every change made meanwhile,
    // for the next frame (the next progress, or the frame timer once the frame has passed).
    void updateCompleted();
    // Paints what waited for the frame (none: nothing).
    void paintFrame();

    static constexpr quint32 kFrameMs = 16; // 60 Hz
    bool m_framed = false;                  // a frame was painted
    quint32 m_frameStart = 0;               // when (platform clock)
    QTimer *m_frameTimer = nullptr;
    int m_low = 0;
    int m_high = 100;
    QString m_suffix;
    // The forms this window disabled (they were enabled when it was created).
    QList<QPointer<QObject>> m_disabled;
};

// The instance for callers that reach the wait window from elsewhere; null while none exists.
TFormAttesa *FormAttesa();

// The one way to show the wait window around a long operation: open() creates and shows it
// (disabling the forms); close() or the destructor closes and frees it (enabling them again),
// so every way out of the operation ends the wait. GUI thread only.
class WaitWindow {
public:
    // Makes the window for an owner (tests put their own); null: a plain TFormAttesa.
    using Maker = std::function<TFormAttesa *(QWidget *owner)>;
    explicit WaitWindow(QWidget *owner = nullptr, Maker maker = {});
    ~WaitWindow() { close(); }
    WaitWindow(const WaitWindow &) = delete;
    WaitWindow &operator=(const WaitWindow &) = delete;

    // Closes the window it holds, then makes one with the clip, the label text, the suffix and,
    // when not empty, the title; places it, shows it and paints it at once.
    TFormAttesa *open(int clip, const QString &label, const QString &suffix, const QString &title = QString());
    void close();
    TFormAttesa *window() const { return m_window; }
    // Sets the label's text and paints the window at once (nothing without a window).
    void setLabel(const QString &label);

private:
    QWidget *m_owner;
    Maker m_maker;
    TFormAttesa *m_window = nullptr;
};

} // namespace app
