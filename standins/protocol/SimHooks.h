#pragma once
// Test hooks of the simulated ECU inside the stand-in protocol library.
//
// The program never includes this header: it talks to the library only through
// src/kit/ProtocolObject.h. Tests reach the bench through the extra export "_SimControl":
//   - linked against the library: sim::control();
//   - library loaded by the program's loader: sim::controlOf(path) finds the already loaded
//     copy (RTLD_NOLOAD) and resolves the export.
//
// One simulated ECU ("the bench") lives in each loaded copy of the library; every protocol
// object made by _CreateClassInstance talks to it. Thread: GUI thread only, like the program.
#include "kit/ProtocolObject.h"

#include <cstdint>
#include <deque>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace sim {

// The protocol object's operations, in the order of the virtual table.
enum class Op : int {
    GetComPort,
    SetComPort,
    SetLinkOption1,
    SetLinkOption2,
    SetLinkOption3,
    Shutdown,
    SetCaption,
    SetMessageText,
    SetNotifyWindow,
    BeginReconnect,
    EndReconnect,
    InitLink,
    SetTimeout,
    ReadEcuInfo,
    Connect,
    Disconnect,
    Command,
    ReadParameter,
    ReadParameterRow,
    ReadParameterCell,
    ReadPacket,
    ReadAtAddress,
    WriteParameter,
    WriteValue,
    WriteElement,
    WriteCell,
    WriteRow,
    WriteAtAddress,
    GetElementSize,
    OpenAndIdentify,
    CheckApplication,
    IsConnected,
    GetLastStatus,
    IsDevicePresent,
    DeviceAction,
    ProgramFromFile,
    ProgramFromMemory,
    Count
};

// Status bits of GetLastStatus: the protocol's own (kit/ProtocolObject.h).
namespace status = ::status;

enum class LinkState : int { Closed, Boot, Open, Silent };

// One journal line. For parameter operations `number` is the descriptor's number and `a`, `b`
// the index/row and column (or address); for Command the code and the length in `a`; for
// ReadPacket the packet number and the room in `a`; for the setters the value given.
// `values` holds the values written, or the values/bytes read when the call succeeded.
struct Call {
    Op op = Op::Count;
    std::int32_t descriptor = 0;
    int number = -1;
    int a = 0;
    int b = 0;
    bool result = false;
    int status = 0;
    std::uint32_t timeMs = 0;
    std::vector<std::int32_t> values;
};

// An injected fault: the matching call fails (or answers `result` with `status`) without
// touching the caller's buffer. number: parameter number, command code or packet number, -1
// any; index: element, row or address, -1 any; skip: matching calls let through first;
// times: how many matching calls it takes, -1 forever.
// One point of an engine profile: at `ms` milliseconds after the profile was set the engine
// turns at `rpm` (0: off) and the reducer and the gas are at these temperatures (degrees C).
// Between points every value moves linearly; after the last point the last one holds.
struct EnginePoint {
    int ms = 0;
    int rpm = 0;
    double reducerC = 20;
    double gasC = 18;
};

struct Fault {
    Op op = Op::Count;
    int number = -1;
    int index = -1;
    int skip = 0;
    int times = 1;
    bool result = false;
    int status = status::Timeout;
};

class SimControl {
public:
    // Back to a clean bench: the profile's factory state (default "type55"), no faults, empty
    // journal, internal virtual clock at 1000 ms, no link cost, no state file, link closed.
    virtual void reset(const char *profile = nullptr) = 0;
    // Swaps the ECU on the bench for a factory-fresh one of another profile (the link stays as
    // it is, so the program sees a changed identity). False for an unknown name.
    virtual bool selectProfile(const char *name) = 0;
    virtual std::string profileName() const = 0;
    virtual std::vector<std::string> profileNames() const = 0;
    // Applies "key=value" lines of a scenario (the format of the file beside the library).
    // Returns false and leaves an error in lastLog() for an unknown key or bad value.
    virtual bool applyScenario(const char *text) = 0;

    // Time. The internal virtual clock is in force after reset() unless the host gave its clock
    // through _SetHostCallbacks; advance() moves it.
    virtual std::uint32_t now() const = 0;
    virtual void advance(int ms) = 0;
    // Link cost per exchange: bytes x 10 / baud plus turnaround; 0 baud: free.
    virtual void setLinkSpeed(int baud, int turnaroundMs) = 0;
    // Total link time spent (ms) since reset or the last clear.
    virtual double linkTimeMs() const = 0;
    // CPU time (ms, on the calling threads' CPU clocks) that this library spent inside the
    // protocol operations since reset or the last clear: the simulated ECU's work and the cost of
    // the link's sleeps, without the host's handlers of the messages it posted or sent meanwhile.
    // What a benchmark subtracts to keep the program's own CPU. Cleared with the link time.
    virtual double ownCpuMs() const = 0;
    virtual void clearLinkTime() = 0;
    // Extra delay per call of an operation (Op::Count: every operation).
    virtual void setLatency(Op op, int ms) = 0;

    // Journal.
    virtual const std::deque<Call> &journal() const = 0;
    virtual void clearJournal() = 0;
    virtual const char *opName(Op op) const = 0;

    // Memory of the simulated ECU (native values, one per element, row-major).
    virtual bool isSupported(int number) const = 0;
    virtual void setSupported(int number, bool supported) = 0;
    virtual int elementCount(int number) const = 0;
    virtual std::int32_t peek(int number, int index = 0) const = 0;
    virtual void poke(int number, int index, std::int32_t value) = 0;
    virtual bool extendedLayout() const = 0;

    // Link and ECU.
    virtual LinkState linkState() const = 0;
    virtual void setAttached(bool attached) = 0;      // false: no ECU answers
    virtual void setHasApplication(bool present) = 0; // false: boot loader only
    // Link loss: the ECU stops answering (IsConnected stays true) for ms milliseconds and/or the
    // next `connects` Connect calls; forever with ms < 0. 0, 0 ends it.
    virtual void loseLink(int ms, int connects = 0) = 0;
    // The cable is pulled: link closed at once (posts "link closed").
    virtual void pullCable() = 0;
    // Restart timing: link down t1 ms, run state not 172 for t2 ms more; never ready with t2 < 0.
    virtual void setRestartTiming(int t1Ms, int t2Ms) = 0;
    virtual void restartNow() = 0;
    // Closed-link writes: true (default) answers true with status 0; false answers false, 0x08.
    virtual void setClosedWritesSucceed(bool succeed) = 0;
    virtual void setStrict(bool strict) = 0;
    virtual void setDevicePresent(bool present) = 0; // also posts WM_DEVICECHANGE (7)

    // Faults.
    virtual void addFault(const Fault &fault) = 0;
    virtual void clearFaults() = 0;
    // Replaces the reply of a command: `times` calls (-1 forever) answer `result` with these
    // bytes (empty: no reply byte).
    virtual void setCommandReply(int code, const std::vector<std::uint8_t> &reply, bool result = true,
                                 int times = -1) = 0;
    // Packet length override (1: the live frame; fewer than 20 bytes hides bank 2); -1 restores.
    virtual void setPacketLength(int packet, int length) = 0;
    // Results of the next programming attempts, in order (0 success); empty: always success.
    virtual void setProgrammingResults(const std::vector<int> &results) = 0;
    // Raises error code (0-39) in the error flags of the layout in force.
    virtual void raiseError(int code) = 0;

    // Engine: rpm (0: engine off; -1: the built-in idle model) and running on gas.
    virtual void setRpm(int rpm) = 0;
    virtual bool onGas() const = 0;
    virtual void setOnGas(bool gas) = 0;

    // Engine profile: rpm, reducer and gas temperature as points over time (times ascending),
    // counted from this call on the bench's clock. An empty list restores the idle model and
    // its warm-up curves. setRpm with a value >= 0 still wins over the profile's rpm.
    virtual void setEngineProfile(const std::vector<EnginePoint> &points) = 0;

    // Packet-byte overrides for packets 1 (the live frame) and 8 (the engine-management
    // block): after the packet is built, the bits of `mask` in byte `offset` take the bits of
    // `value`, for the next `reads` reads of that packet (-1: until cleared). Several overrides
    // may stand on one byte; the later one is applied last. False for another packet or an
    // offset outside it (packet 1: 0-49, packet 8: 0-10).
    virtual bool overridePacketByte(int packet, int offset, std::uint8_t value, std::uint8_t mask = 0xFF,
                                    int reads = -1) = 0;
    // Drops the overrides of one packet (-1: of every packet).
    virtual void clearPacketOverrides(int packet = -1) = 0;

    // What the program handed to the library.
    virtual std::u16string caption() const = 0;
    virtual std::u16string messageText(int id) const = 0;
    virtual int messageTextCount() const = 0;
    virtual int comPort() const = 0;
    virtual int timeoutMs() const = 0;
    virtual int linkOption(int which) const = 0; // 1, 2 or 3
    virtual void *notifyWindow() const = 0;
    virtual int standardCalibrationPhase() const = 0;
    virtual int advancedCalibrationPhase() const = 0;
    virtual std::string lastLog() const = 0;

    // Persistence: the state file (empty: none).
    virtual void setStateFile(const char *path) = 0;
    virtual std::string stateFile() const = 0;
    virtual bool saveState() = 0;

protected:
    virtual ~SimControl() = default;
};

} // namespace sim

extern "C" {
typedef sim::SimControl *(*SimControlFn)();
}
constexpr const char *kSimControlExport = "_SimControl";

namespace sim {
// The bench of the copy of the library this executable is linked against.
SimControl *control();
// The bench of an already loaded copy of the library at `path` (null when not loaded).
inline SimControl *controlOf(const char *path)
{
    void *h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return nullptr;
    auto fn = reinterpret_cast<SimControlFn>(dlsym(h, kSimControlExport));
    dlclose(h); // drops only the reference taken above
    return fn ? fn() : nullptr;
}
} // namespace sim
