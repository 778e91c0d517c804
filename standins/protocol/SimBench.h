/*
 * Simulates one ECU behind a protocol link as a single shared Bench object. Each protocol
 * operation records a Call in the journal through begin and finish. It then checks the scripted
 * faults, passes the link gate, and reads or changes the Memory model and the engine state. The
 * SimControl overrides let a test script faults, command replies, packet bytes, link loss, restart
 * timing and an engine profile, and read back what the library set. Time drives the simulated ECU:
 * update replays elapsed time through step in slices of at most 100 ms, and sets parameter 2 to
 * 172 only once the ECU is ready after a restart.
 */
#pragma once
// The bench: one simulated ECU, its link and the test hooks, shared by every protocol object
// of this copy of the library. Single-threaded and not reentrant (GUI thread, or a caller
// that holds the program's connection lock).
#include "SimHooks.h"
#include "SimMemory.h"
#include "SimProfile.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace sim {

class Bench final : public SimControl {
public:
    static Bench &instance();

    // Host coupling (_SetHostCallbacks); null restores the defaults.
    void setHost(const VydHost *host);
    void objectCreated();
    void objectDestroyed();

    // ---- protocol operations (journalled) ----
    int getComPort();
    void setComPortOp(int port);
    void setLinkOptionOp(int which, int value);
    void shutdownOp();
    void setCaptionOp(const char16_t *text);
    void setMessageTextOp(const char16_t *text, int id);
    void setNotifyWindowOp(void *window);
    void beginReconnectOp();
    void endReconnectOp();
    void initLinkOp();
    void setTimeoutOp(int ms);
    bool readEcuInfoOp(EcuInfoRecord *info);
    bool connectOp();
    void disconnectOp();
    // The reply from setCommandReply is used in place of the built-in codes 0x11, 0x12, 4, 19, 20,
    // 21 and 36; any other code is Refused. Reply bytes are copied over data, so data needs room
    // for the whole reply. On failure *count is 0 and data is left as sent.
    bool commandOp(int code, std::uint8_t *data, int *count, int length);
    enum class Access { Whole, Row, Cell, Element, Value, Address };
    bool readOp(Op op, Access kind, std::int32_t d, std::int32_t *values, int a, int b);
    bool writeOp(Op op, Access kind, std::int32_t d, const std::int32_t *values, int a, int b);
    // A number with descr::RawPacket set reads parameter (number & 0xFF) as little-endian bytes.
    // Packets 1, 3, 4, 5 and 8 are built at 50, 7, 20, 20 and 11 bytes. The result is cut to any
    // setPacketLength value and to *length. An unsupported raw parameter succeeds with length 0
    // and NotSupported.
    bool readPacketOp(int number, std::uint8_t *data, int *length);
    std::int8_t getElementSizeOp(std::int32_t d, int index);
    bool openAndIdentifyOp(EcuIdRecord *id);
    bool checkApplicationOp();
    bool isConnectedOp();
    int getLastStatusOp();
    bool isDevicePresentOp();
    void deviceActionOp();
    int programFromFileOp(const char *name);
    // block starts with a 4-byte little-endian length, which must be 1 to 16 MiB or the result is
    // -1. Invalid S-records give -2, and a silent ECU gives -3.
    int programFromMemoryOp(const std::uint8_t *block);

    // ---- SimControl ----
    void reset(const char *profile = nullptr) override;
    bool selectProfile(const char *name) override;
    std::string profileName() const override { return m_profile.name; }
    std::vector<std::string> profileNames() const override;
    bool applyScenario(const char *text) override;
    std::uint32_t now() const override;
    void advance(int ms) override;
    void setLinkSpeed(int baud, int turnaroundMs) override;
    double linkTimeMs() const override { return m_linkTime; }
    double ownCpuMs() const override { return double(m_ownCpuNs.load(std::memory_order_relaxed)) * 1e-6; }
    void clearLinkTime() override
    {
        m_linkTime = 0;
        m_ownCpuNs.store(0, std::memory_order_relaxed);
    }
    // Counts the CPU of the calling thread, from construction to destruction, as the library's
    // own (ownCpuMs); one around each protocol operation. Nested ones count once.
    class OwnTime {
    public:
        explicit OwnTime(Bench &b);
        ~OwnTime();
        OwnTime(const OwnTime &) = delete;
        OwnTime &operator=(const OwnTime &) = delete;

    private:
        Bench &m_bench;
        std::int64_t m_start = -1; // thread CPU ns; -1 when an outer one counts
    };
    void setLatency(Op op, int ms) override;
    const std::deque<Call> &journal() const override { return m_journal; }
    void clearJournal() override { m_journal.clear(); }
    const char *opName(Op op) const override;
    bool isSupported(int number) const override;
    void setSupported(int number, bool supported) override;
    int elementCount(int number) const override;
    std::int32_t peek(int number, int index = 0) const override;
    void poke(int number, int index, std::int32_t value) override;
    bool extendedLayout() const override { return m_mem.extended(); }
    LinkState linkState() const override { return m_link; }
    void setAttached(bool attached) override { m_attached = attached; }
    void setHasApplication(bool present) override { m_hasApplication = present; }
    void loseLink(int ms, int connects = 0) override;
    void pullCable() override;
    void setRestartTiming(int t1Ms, int t2Ms) override;
    void restartNow() override;
    void setClosedWritesSucceed(bool succeed) override { m_closedWritesSucceed = succeed; }
    void setStrict(bool strict) override { m_strict = strict; }
    void setDevicePresent(bool present) override;
    void addFault(const Fault &fault) override { m_faults.push_back({fault, 0, 0}); }
    void clearFaults() override { m_faults.clear(); }
    // A positive times removes the reply after that many uses; a negative times keeps it for good.
    void setCommandReply(int code, const std::vector<std::uint8_t> &reply, bool result, int times) override;
    void setPacketLength(int packet, int length) override;
    // Each programming attempt takes the front result. When the list is empty the result is 0 with
    // 20 progress posts; a non-zero result posts 4 and is returned without flashing.
    void setProgrammingResults(const std::vector<int> &results) override;
    void raiseError(int code) override;
    // A negative value returns control to the profile or the idle model.
    void setRpm(int rpm) override { m_rpmOverride = rpm; }
    // Points are stably sorted by ms and timed from this call, then interpolated linearly and held
    // at both ends. For example, 800 rpm at 0 ms and 1800 rpm at 1000 ms gives 1050 rpm at 250 ms.
    void setEngineProfile(const std::vector<EnginePoint> &points) override;
    // Only packet 1 (offsets 0-49) and packet 8 (offsets 0-10) are accepted, and reads must not be
    // 0. Bits in mask take value's bits; each read of the packet uses up one positive count, and a
    // negative count never expires.
    bool overridePacketByte(int packet, int offset, std::uint8_t value, std::uint8_t mask, int reads) override;
    // A negative packet clears every override.
    void clearPacketOverrides(int packet = -1) override;
    bool onGas() const override { return m_onGas; }
    void setOnGas(bool gas) override { m_onGas = gas; }
    std::u16string caption() const override { return m_caption; }
    std::u16string messageText(int id) const override;
    int messageTextCount() const override { return int(m_texts.size()); }
    int comPort() const override { return m_comPort; }
    int timeoutMs() const override { return m_timeout; }
    int linkOption(int which) const override;
    void *notifyWindow() const override { return m_window; }
    int standardCalibrationPhase() const override;
    int advancedCalibrationPhase() const override { return m_advPhase; }
    std::string lastLog() const override { return m_lastLog; }
    void setStateFile(const char *path) override { m_stateFile = path ? path : ""; }
    std::string stateFile() const override { return m_stateFile; }
    bool saveState() override;

private:
    Bench();

    // Clock.
    std::int64_t time() const; // ms, 64-bit, from the host's or the internal clock
    void sleep(int ms);
    void linkCost(int bytes);
    void log(const std::string &text);

    // Journal and faults.
    Call &begin(Op op, std::int32_t d = 0, int number = -1, int a = 0, int b = 0);
    bool finish(Call &c, bool result, int status);
    const Fault *matchFault(Op op, int number, int index);
    void latency(Op op);

    // Link.
    enum class Gate { Proceed, Done };
    Gate gate(bool isWrite, bool &result, int &status);
    bool ecuSilent() const;
    void setLink(LinkState s);
    void post(unsigned msg, std::uintptr_t w, std::intptr_t l, bool send);

    // Memory.
    int resolve(Access kind, std::int32_t d, int a, int b, int &first, int &n) const;
    void afterWrite(int number, const std::vector<std::int32_t> &before);
    void install(const Profile &p);
    void fillRecord(EcuInfoRecord *info) const;
    int typeCode() const;

    // ECU behaviour (SimEngine.cpp).
    void update();
    // Runs, in order: engine time, automatic changeover, operating-time counters, the standard
    // calibration result, then the advanced calibration phases.
    void step(int ms);
    // Sets ready at now + t1 + t2, or never if t2 is negative. It also stops the standard
    // calibration, drops to petrol, re-arms changeover and saves the state.
    void startRestart(int t1, int t2);
    bool commandReply(int code, const std::uint8_t *sent, int length, std::vector<std::uint8_t> &reply, int &status);
    void buildFrame(std::uint8_t *f);
    void buildTimes(std::uint8_t *f, bool gas);
    void buildEngineBlock(std::uint8_t *f);
    void buildAutocalBlock(std::uint8_t *f);
    int rpmNow() const;
    EnginePoint profileNow() const; // the engine profile at the bench's time (not empty)
    double reducerNow() const;      // degrees C
    double gasNow() const;
    void applyOverrides(int packet, std::uint8_t *buf);
    // The injection time is 2.6 to 4.0 ms, plus a small sine term, divided by the tick of
    // parameter 121 in ns. For example, 800 rpm with a tick of 1000 gives about 2600.
    int petrolTicks(int rpm) const;
    // petrol * K / 128, where K is the cell of parameter 84 chosen by the breakpoints in 55 and
    // 61, or 128 when 84 is unsupported. For example, K 160 on 2600 gives 3250.
    int gasTicks(int rpm) const;
    // The low nibble of parameter 52 plus 1, clamped to 1-10.
    int injectorCount() const;
    // For example, with 4 cylinders only slots A-D are present; with 5, D is absent and E is
    // present.
    bool injectorPresent(int slot) const; // slot 0-9: A-H, I, L
    int exclusionMask() const;
    int errorFlagsNumber() const { return m_mem.extended() ? 57 : 29; }
    // Starts by resetting, then sets phase 1 and bit 0 of parameter 217.
    void advancedStart();
    void advancedReset();
    // Runs the remaining phases at once until phase 7; it does nothing when no calibration has
    // started.
    void advancedFinish();
    int program(const std::uint8_t *text, std::size_t length);

    // Scenario and persistence (SimScenario.cpp).
    void loadStartupScenario();
    bool parseScenario(const std::string &text, std::string &error);
    std::string defaultStatePath() const;
    void loadState();
    void raiseScenarioErrors();
    std::string serialise() const;

    // Host.
    std::vector<int> m_scenarioErrors; // raised once the state file, if any, is read
    // Injector errors of the scenario: error code 0 or 1 with its injector mask (bits 0-9).
    std::vector<std::pair<int, int>> m_scenarioInjectorErrors;
    VydHost m_host{};
    bool m_hasHost = false;
    bool m_virtualClock = false;
    mutable std::uint32_t m_vnow = 1000;
    mutable std::uint32_t m_lastTick = 0;
    mutable std::int64_t m_time64 = 0;
    mutable bool m_clockPrimed = false;
    int m_objects = 0;

    // ECU.
    Profile m_profile;
    Memory m_mem;
    // After a successful flash, major is kept and minor is raised by one.
    int m_firmwareMajor = 0;
    int m_firmwareMinor = 0;
    bool m_attached = true;
    // While false, engine time does not advance and packets show no injection.
    bool m_hasApplication = true;
    bool m_devicePresent = true;

    // Link.
    LinkState m_link = LinkState::Closed;
    int m_status = 0;
    int m_comPort = 0;
    int m_options[3] = {0, 0, 0};
    int m_timeout = 1200;
    void *m_window = nullptr;
    int m_bracketDepth = 0;
    bool m_bracketStartConnected = false;
    bool m_closedWritesSucceed = true;
    bool m_strict = false;
    // update reports ready only when now is past both m_downUntil and m_readyAt, and m_neverReady
    // is false.
    std::int64_t m_downUntil = 0;
    std::int64_t m_readyAt = 0;
    bool m_neverReady = false;
    // Used by command 0x12 and command 21.
    int m_restartT1 = 1000;
    int m_restartT2 = 1500;
    bool m_lossForever = false;
    std::int64_t m_lossUntil = 0;
    int m_lossConnects = 0;
    int m_baud = 57600;
    int m_turnaround = 3;
    double m_linkTime = 0;
    double m_pendingCost = 0;
    std::atomic<std::int64_t> m_ownCpuNs{0};
    int m_latency[int(Op::Count) + 1] = {};

    // Faults and scripted answers.
    struct FaultState {
        Fault f;
        int seen = 0;
        int taken = 0;
    };
    std::vector<FaultState> m_faults;
    struct Reply {
        std::vector<std::uint8_t> bytes;
        bool result = true;
        // Negative: never used up.
        int times = -1;
    };
    std::map<int, Reply> m_replies;
    std::map<int, int> m_packetLength;
    std::deque<int> m_programResults;

    // Engine and calibrations.
    std::int64_t m_lastUpdate = 0;
    std::int64_t m_engineMs = 0; // engine running time
    int m_rpmOverride = -1;
    std::vector<EnginePoint> m_engineProfile; // empty: the idle model
    std::int64_t m_engineProfileStart = 0;
    struct ByteOverride {
        int packet, offset;
        std::uint8_t value, mask;
        // Negative: applies to every read.
        int reads;
    };
    std::vector<ByteOverride> m_byteOverrides;
    bool m_onGas = false;
    // -1 after a changeover or a fuel-switch toggle, which blocks automatic changeover until
    // startRestart sets 0.
    int m_changeoverMs = 0; // time the changeover conditions have held
    // Milliseconds not yet counted as whole seconds of operating time.
    int m_secondsCarry = 0;
    // Command 19 starts the standard calibration. Twelve 400 ms phases (4800 ms) later, step
    // raises each K map cell by 4, capped at 255, once.
    bool m_stdRunning = false;
    std::int64_t m_stdStart = 0;
    bool m_stdApplied = false;
    // 0 idle, 1-6 running while bit 0 of 217 is set, 7 finished.
    int m_advPhase = 0;
    int m_areaLive[6] = {}; // packet 3 bytes 0-5: samples taken per area
    int m_advPhaseMs = 0;
    // Set by command 0x11. A later write to a parameter other than 1 or 30 sets m_configWritten,
    // and the next restart then clears the error flags.
    bool m_loadSave = false;
    bool m_configWritten = false;

    // Texts, journal, log, state.
    std::u16string m_caption;
    std::map<int, std::u16string> m_texts;
    std::deque<Call> m_journal; // a deque: references stay valid while a call runs
    std::string m_lastLog;
    std::string m_stateFile;
};

} // namespace sim
