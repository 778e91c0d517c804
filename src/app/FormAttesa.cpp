#include "app/FormAttesa.h"

#include "app/Edition.h"
#include "app/MainLogic.h"
#include "app/Skin.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

using kit::TButtonImage;
using kit::TPanelImage;

namespace {
QPointer<TFormAttesa> &instance()
{
    static QPointer<TFormAttesa> p;
    return p;
}
// Frame pictures of the wait window, in the order of skin::FrameIds.
constexpr skin::FrameIds kAttesaFrame = {28, 21, 29, 23, 24, 30, 26, 31};
} // namespace

TFormAttesa *FormAttesa() { return instance().data(); }

TFormAttesa::TFormAttesa(QWidget *owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAttesa"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(580, 160);

    PanelAttesa = new TPanelImage(this);
    PanelAttesa->setObjectName(QStringLiteral("PanelAttesa"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PanelAttesa);

    auto *lay = new QVBoxLayout(PanelAttesa);
    lay->setContentsMargins(16, 12, 16, 12);
    Animate = new TAnimate(PanelAttesa);
    Animate->setObjectName(QStringLiteral("Animate"));
    Label = new QLabel(QStringLiteral("Messaggio di attesa..."), PanelAttesa);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setAlignment(Qt::AlignCenter);
    Label->setWordWrap(true);
    ProgressBar = new QProgressBar(PanelAttesa);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    LabelCompleted = new QLabel(PanelAttesa);
    LabelCompleted->setObjectName(QStringLiteral("LabelCompleted"));
    LabelCompleted->setAlignment(Qt::AlignCenter);
    lay->addWidget(Animate);
    lay->addWidget(Label);
    lay->addWidget(ProgressBar);
    lay->addWidget(LabelCompleted);

    // Every form of the application, this one included, is disabled; the ones that were
    // enabled are remembered so that exactly they are enabled again at the end.
    platform::forms::add(this);
    for (QObject *f : platform::forms::all()) {
        if (f->property("enabled").toBool()) {
            m_disabled.append(f);
            f->setProperty("enabled", false);
        }
    }

    // Disabled so that nothing in it can be used, but painted as when enabled: the message and
    // the progress are there to be read.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Window,
                                     QPalette::Base, QPalette::Button, QPalette::Highlight})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    setPalette(pal);

    if (edition::skinned()) {
        skin::loadFrame(PanelAttesa, kAttesaFrame);
    } else {
        // The plain look: a thin dark border, so the borderless window stands out.
        outer->setContentsMargins(1, 1, 1, 1);
        setAutoFillBackground(true);
        QPalette border = palette();
        border.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
        setPalette(border);
        PanelAttesa->setPalette(pal); // its contents keep the window's own colours
    }
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    connect(m_frameTimer, &QTimer::timeout, this, &TFormAttesa::paintFrame);
    instance() = this;
}

TFormAttesa::~TFormAttesa()
{
    for (const auto &f : m_disabled)
        if (f && f != this)
            f->setProperty("enabled", true);
    platform::forms::remove(this);
}

void TFormAttesa::showAtWorkArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        move(waitWindowPosition(screen->availableGeometry()));
    show();
    repaint();
}

void TFormAttesa::updateCompleted()
{
    // Inside a frame the window's painting is held (the bar would repaint itself at once); the
    // texts and the bar still change at once.
    const QString line = QString::number(progressPercent(ProgressBar->value(), ProgressBar->maximum()))
        + QStringLiteral("% ") + m_suffix;
    const quint32 now = platform::clock().tickCount();
    if (m_framed && now - m_frameStart < kFrameMs) {
        if (updatesEnabled())
            setUpdatesEnabled(false);
        LabelCompleted->setText(line);
        if (!m_frameTimer->isActive())
            m_frameTimer->start(int(kFrameMs - (now - m_frameStart)));
        return;
    }
    m_framed = true;
    m_frameStart = now;
    m_frameTimer->stop();
    LabelCompleted->setText(line);
    if (!updatesEnabled()) {
        setUpdatesEnabled(true); // what changed while held, with the line
        repaint();
    } else {
        LabelCompleted->repaint();
    }
}

void TFormAttesa::paintFrame()
{
    if (updatesEnabled())
        return;
    const quint32 now = platform::clock().tickCount();
    if (now - m_frameStart < kFrameMs) {
        m_frameTimer->start(int(kFrameMs - (now - m_frameStart)));
        return;
    }
    m_frameStart = now;
    setUpdatesEnabled(true);
    repaint();
}

namespace {
void setBar(QProgressBar *bar, long long position)
{
    // The bar limits the position to its range.
    bar->setValue(int(std::clamp<long long>(position, bar->minimum(), bar->maximum())));
}
} // namespace

void TFormAttesa::SetProgress(unsigned char value, bool percent)
{
    if (percent)
        setBar(ProgressBar, progressPosition(m_low, m_high, value));
    else
        setBar(ProgressBar, (long long)ProgressBar->value() + value);
    updateCompleted();
}

void TFormAttesa::WMProgress(std::uintptr_t wParam, std::intptr_t lParam)
{
    const long long w = (long long)qMin<std::uintptr_t>(wParam, 0x7fffffff);
    if (lParam != 0)
        setBar(ProgressBar, ProgressBar->value() + w);
    else
        setBar(ProgressBar, m_low + w * (m_high - m_low) / 100);
    updateCompleted();
    // The pending messages are processed at each progress message: the window stays alive
    // during the synchronous operation.
    platform::clock().processEvents();
}

bool TFormAttesa::event(QEvent *e)
{
    if (e->type() == platform::winMessageEventType()) {
        auto *m = static_cast<platform::WinMessageEvent *>(e);
        if (m->message == platform::WM_DATI_PROGRESS) {
            WMProgress(m->wParam, m->lParam);
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

WaitWindow::WaitWindow(QWidget *owner, Maker maker) : m_owner(owner), m_maker(std::move(maker)) {}

TFormAttesa *WaitWindow::open(int clip, const QString &label, const QString &suffix, const QString &title)
{
    close();
    m_window = m_maker ? m_maker(m_owner) : new TFormAttesa(m_owner);
    m_window->Animate->setResourceId(clip);
    m_window->Animate->setActive(true);
    if (!title.isEmpty())
        m_window->setWindowTitle(title);
    m_window->Label->setText(label);
    m_window->setSuffix(suffix);
    m_window->showAtWorkArea();
    m_window->repaint();
    return m_window;
}

void WaitWindow::close()
{
    if (!m_window)
        return;
    m_window->close();
    delete m_window;
    m_window = nullptr;
}

void WaitWindow::setLabel(const QString &label)
{
    if (!m_window)
        return;
    m_window->Label->setText(label);
    m_window->repaint();
}

} // namespace app
