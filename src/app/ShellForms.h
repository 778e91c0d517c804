#pragma once
// The two windows that start-up creates besides the main window, as the shell sees them:
// the configuration editor and the oscilloscope. These are the shell's minimal forms; the
// editor's and the oscilloscope's own windows take their place.
#include <QWidget>
#include <functional>

namespace app {

class TFormConfig : public QWidget {
    Q_OBJECT
public:
    explicit TFormConfig(QWidget *parent = nullptr);
    ~TFormConfig() override;
    // Re-texts the editor in the language in force.
    void TranslateTexts() {}
    // The next showing opens on the auto-calibration page.
    bool OpenOnAutocalPage = false;
    // Called when the editor closes (the main window re-enables itself).
    std::function<void()> onClosed;

protected:
    void closeEvent(class QCloseEvent *e) override;
};

class TFormGraficoScope : public QWidget {
    Q_OBJECT
public:
    explicit TFormGraficoScope(QWidget *parent = nullptr);
    ~TFormGraficoScope() override;
    void TranslateTexts() { ++translateCount; }
    // Places a manual marker while visible and recording (F12).
    void AddManualMarker() { ++manualMarkers; }
    int translateCount = 0;
    int manualMarkers = 0;
};

} // namespace app
