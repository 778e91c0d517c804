#pragma once
#include <QtGlobal>

namespace platform {

// Tick count and sleeping. Production: the monotonic clock; sleep() waits in short steps and
// processes pending events meanwhile, as the program's long operations expect.
// Test double: VirtualClock (sleeps advance time at once).
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin; wraps like a 32-bit tick count.
    virtual quint32 tickCount() = 0;
    // Waits ms milliseconds while pending events keep being processed.
    virtual void sleep(int ms) = 0;
    // Waits ms milliseconds while pending events keep being processed, except the person's
    // input (mouse, keyboard, a window's close), which waits until afterwards: windows repaint
    // and posted messages arrive, but no action can start inside the wait. A pump run by what
    // arrives meanwhile (sleep() or processEvents() nested in the wait) holds the input too.
    // Default: sleep(), holding the input.
    virtual void sleepHoldingInput(int ms)
    {
        const HoldingInput hold(*this);
        sleep(ms);
    }
    // Waits ms milliseconds without processing any event, as a caller blocked on a device does
    // (the protocol library while an exchange is on the wire). Default: sleep().
    virtual void block(int ms) { sleep(ms); }
    // Processes pending events once (the original's message pump inside waits); inside a
    // sleepHoldingInput() the person's input stays pending.
    virtual void processEvents();
    // Whether a sleepHoldingInput() is under way on this clock.
    bool holdingInput() const { return m_holdingInput > 0; }

protected:
    // Marks a sleepHoldingInput() under way for its lifetime (they may nest).
    class HoldingInput {
    public:
        explicit HoldingInput(Clock &clock) : m_clock(clock) { ++m_clock.m_holdingInput; }
        ~HoldingInput() { --m_clock.m_holdingInput; }
        HoldingInput(const HoldingInput &) = delete;
        HoldingInput &operator=(const HoldingInput &) = delete;

    private:
        Clock &m_clock;
    };

private:
    int m_holdingInput = 0;
};

class SystemClock : public Clock {
public:
    quint32 tickCount() override;
    void sleep(int ms) override;
    void block(int ms) override;
};

// Virtual time for tests: tickCount() starts at `start`; sleep(ms) processes pending events
// once and then advances the time by ms at once; sleepHoldingInput(ms) does the same without
// the person's input; block(ms) only advances it (as advance()).
// advance() moves time without sleeping.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(quint32 start = 1000) : m_now(start) {}
    quint32 tickCount() override { return m_now; }
    void sleep(int ms) override;
    void sleepHoldingInput(int ms) override;
    void block(int ms) override;
    void advance(int ms) { m_now += quint32(ms); }
    // Total virtual milliseconds spent in sleep() and sleepHoldingInput() since construction.
    qint64 sleptMs() const { return m_slept; }
    // The part of sleptMs() spent in sleepHoldingInput().
    qint64 inputHeldMs() const { return m_inputHeld; }

private:
    quint32 m_now;
    qint64 m_slept = 0;
    qint64 m_inputHeld = 0;
};

} // namespace platform
