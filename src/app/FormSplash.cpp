#include "app/FormSplash.h"

#include "app/Edition.h"
#include "app/PersCodes.h"
#include "app/Skin.h"
#include "data/AppServices.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace app {

TFormSplash::TFormSplash(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FormSplash"));
    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    resize(912, 542);
    SplashImage->resize(size());
    if (edition::has(edition::Feature::SplashOpaque))
        m_transparentColour = false;
    setAlphaBlendValue(0);
}

void TFormSplash::setPicture(const QImage &image)
{
    if (!image.isNull()) {
        QPixmap pm = QPixmap::fromImage(image);
        if (m_transparentColour) {
            const QColor key = skin::fromColorRef(kTransparentColour);
            pm.setMask(pm.createMaskFromColor(key, Qt::MaskInColor));
        }
        SplashImage->setPixmap(pm);
        SplashImage->resize(pm.size());
        resize(pm.size());
        if (m_transparentColour)
            setMask(pm.mask());
    }
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
}

void TFormSplash::setAlphaBlendValue(int alpha)
{
    m_alpha = qBound(0, alpha, 255);
    // Platforms without window opacity (the offscreen one) keep the value only.
    static const bool hasOpacity = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (hasOpacity)
        setWindowOpacity(m_alpha / 255.0);
}

void TFormSplash::fadeIn(bool noFade)
{
    if (noFade)
        return;
    activateWindow();
    // Each step keeps to its time from the start of the fade: a pause that ended late (a busy
    // machine wakes a sleeper late, painting takes its time) shortens the next one, so that
    // the fade lasts its 1.27 s instead of growing by every step's delay.
    platform::Clock &clock = platform::clock();
    const quint32 start = clock.tickCount();
    for (int i = 0; i < 127; ++i) {
        setAlphaBlendValue(m_alpha + 2);
        const qint64 late = qint64(quint32(clock.tickCount() - start)) - qint64(i) * 10;
        clock.sleep(int(std::clamp<qint64>(10 - late, 0, 10)));
    }
    setAlphaBlendValue(255);
    clock.sleep(2000);
}

} // namespace app
