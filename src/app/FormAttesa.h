#pragma once
// The wait window: shown while a long operation runs on the GUI thread. While it exists the
// application's forms are disabled; it restores each one's enabled state when it is destroyed.
//
// Caller pattern:
//   auto *w = new TFormAttesa(owner);            // disables the forms
//   w->Animate->setResourceId(TAnimate::kClipTransfer); w->Animate->setActive(true);
//   w->Label->setText(...); w->setSuffix(...);
//   w->showAtWorkArea();
//   ... the operation; WM_DATI_PROGRESS sent to every form moves the bar ...
//   delete w;                                    // restores the forms
#include "app/Animate.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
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
    void updateCompleted();

    int m_low = 0;
    int m_high = 100;
    QString m_suffix;
    // The forms this window disabled (they were enabled when it was created).
    QList<QPointer<QObject>> m_disabled;
};

// The instance for callers that reach the wait window from elsewhere; null while none exists.
TFormAttesa *FormAttesa();

} // namespace app
