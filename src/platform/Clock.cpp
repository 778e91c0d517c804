/*
 * SystemClock measures time with one monotonic timer, started on the first tickCount call. Its
 * sleep pumps events in slices of at most 10 ms. VirtualClock only advances counters, so tests run
 * without real waits. processEvents leaves user input pending while any HoldingInput is alive,
 * which covers nested pumps too.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace platform {

void Clock::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(holdingInput() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

quint32 SystemClock::tickCount()
{
    // The elapsed time is truncated to 32 bits, so the tick count wraps after 2^32 ms, about 49.7
    // days.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint32(timer.elapsed());
}

void SystemClock::sleep(int ms)
{
    // Sleep in short steps and keep pending events flowing, so that windows repaint and
    // posted messages arrive while a long operation waits.
    const quint32 start = tickCount();
    for (;;) {
        processEvents();
        // Unsigned subtraction copes with the wrap. For example, start 0xFFFFFFF0 and now 0x10
        // give 32 ms elapsed.
        const qint64 left = qint64(ms) - qint64(quint32(tickCount() - start));
        if (left <= 0)
            break;
        // Events run at least every 10 ms. A ms of zero or less still processes events once.
        QThread::msleep(quint32(qMin<qint64>(left, 10)));
    }
}

void SystemClock::block(int ms)
{
    if (ms > 0)
        QThread::msleep(quint32(ms));
}

void VirtualClock::block(int ms)
{
    if (ms > 0)
        m_now += quint32(ms);
}

void VirtualClock::sleep(int ms)
{
    processEvents();
    // Events are processed even for zero ms; only a positive ms moves time and the totals.
    if (ms > 0) {
        m_now += quint32(ms);
        m_slept += ms;
    }
}

void VirtualClock::sleepHoldingInput(int ms)
{
    // The hold lasts through sleep(), so its processEvents call excludes input. The held time is
    // then counted separately from m_slept.
    const HoldingInput hold(*this);
    sleep(ms);
    if (ms > 0)
        m_inputHeld += ms;
}

} // namespace platform
