#pragma once
// The wait window's animation: a small strip that runs while a long operation works. The
// clip is chosen by number (kClipTransfer, kClipConnect), as the callers choose it.
#include <QTimer>
#include <QWidget>

namespace app {

class TAnimate : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClipTransfer = 10000;
    static constexpr int kClipConnect = 10001;

    explicit TAnimate(QWidget *parent = nullptr);
    void setResourceId(int id);
    int resourceId() const { return m_resource; }
    // Starts or stops the clip; a stopped clip shows frame StopFrame.
    void setActive(bool on);
    bool isActive() const { return m_timer.isActive(); }
    int frame() const { return m_frame; }
    static constexpr int StopFrame = 50;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QTimer m_timer;
    int m_resource = 0;
    int m_frame = StopFrame;
};

} // namespace app
