// The protocol object of the stand-in library and the library's exports.
#include "SimBench.h"

namespace sim {
namespace {

// Forwards every call of the protocol interface to the process-wide bench; the object keeps
// nothing but that reference, so all instances act on the same simulated ECU.
class SimProtocol final : public ProtocolObject {
public:
    // Only the constructor calls the bench without an OwnTime guard; each other member builds one
    // first, and it lives until the member returns, so it spans the bench call.
    SimProtocol() : b(Bench::instance()) { b.objectCreated(); }
    // objectDestroyed pairs with the objectCreated of the constructor, so the bench sees one call
    // of each per object.
    ~SimProtocol() override { const Bench::OwnTime own(b); b.objectDestroyed(); }

    int GetComPort() override { const Bench::OwnTime own(b); return b.getComPort(); }
    void SetComPort(int port) override { const Bench::OwnTime own(b); b.setComPortOp(port); }
    void SetLinkOption1(int value) override { const Bench::OwnTime own(b); b.setLinkOptionOp(1, value); }
    void SetLinkOption2(int value) override { const Bench::OwnTime own(b); b.setLinkOptionOp(2, value); }
    void SetLinkOption3(int value) override { const Bench::OwnTime own(b); b.setLinkOptionOp(3, value); }
    void Shutdown() override { const Bench::OwnTime own(b); b.shutdownOp(); }
    void SetCaption(const char16_t *text) override { const Bench::OwnTime own(b); b.setCaptionOp(text); }
    void SetMessageText(const char16_t *text, int id) override { const Bench::OwnTime own(b); b.setMessageTextOp(text, id); }
    void SetNotifyWindow(void *window) override { const Bench::OwnTime own(b); b.setNotifyWindowOp(window); }
    void BeginReconnect() override { const Bench::OwnTime own(b); b.beginReconnectOp(); }
    void EndReconnect() override { const Bench::OwnTime own(b); b.endReconnectOp(); }
    void InitLink() override { const Bench::OwnTime own(b); b.initLinkOp(); }
    void SetTimeout(int ms) override { const Bench::OwnTime own(b); b.setTimeoutOp(ms); }
    bool ReadEcuInfo(EcuInfoRecord *info) override { const Bench::OwnTime own(b); return b.readEcuInfoOp(info); }
    bool Connect() override { const Bench::OwnTime own(b); return b.connectOp(); }
    void Disconnect() override { const Bench::OwnTime own(b); b.disconnectOp(); }
    // data, count and length pass through unchanged; the bench decides how they are read and
    // filled.
    bool Command(int code, std::uint8_t *data, int *count, int length) override
    {
        const Bench::OwnTime own(b);
        return b.commandOp(code, data, count, length);
    }
    bool ReadParameter(ParameterDescriptor p, std::int32_t *values) override
    {
        const Bench::OwnTime own(b);
        // Whole access needs no row, column or address, so both position slots are 0; the row,
        // cell and address reads below use the same readOp with their positions in those slots.
        return b.readOp(Op::ReadParameter, Bench::Access::Whole, p, values, 0, 0);
    }
    bool ReadParameterRow(ParameterDescriptor p, std::int32_t *values, int index) override
    {
        const Bench::OwnTime own(b);
        return b.readOp(Op::ReadParameterRow, Bench::Access::Row, p, values, index, 0);
    }
    bool ReadParameterCell(ParameterDescriptor p, std::int32_t *value, int row, int col) override
    {
        const Bench::OwnTime own(b);
        return b.readOp(Op::ReadParameterCell, Bench::Access::Cell, p, value, row, col);
    }
    bool ReadPacket(int number, std::uint8_t *data, int *length) override
    {
        const Bench::OwnTime own(b);
        return b.readPacketOp(number, data, length);
    }
    bool ReadAtAddress(ParameterDescriptor p, int address, std::int32_t *value) override
    {
        const Bench::OwnTime own(b);
        // The address travels in the slot that Row access uses for the row index.
        return b.readOp(Op::ReadAtAddress, Bench::Access::Address, p, value, address, 0);
    }
    bool WriteParameter(ParameterDescriptor p, const std::int32_t *values) override
    {
        const Bench::OwnTime own(b);
        return b.writeOp(Op::WriteParameter, Bench::Access::Whole, p, values, 0, 0);
    }
    bool WriteValue(ParameterDescriptor p, std::int32_t value) override
    {
        const Bench::OwnTime own(b);
        // The pointer handed to writeOp points at this member's own by-value parameter, so it is
        // valid only until the member returns; WriteElement, WriteCell and WriteAtAddress do the
        // same.
        return b.writeOp(Op::WriteValue, Bench::Access::Value, p, &value, 0, 0);
    }
    bool WriteElement(ParameterDescriptor p, int index, std::int32_t value) override
    {
        const Bench::OwnTime own(b);
        return b.writeOp(Op::WriteElement, Bench::Access::Element, p, &value, index, 0);
    }
    bool WriteCell(ParameterDescriptor p, int row, int col, std::int32_t value) override
    {
        const Bench::OwnTime own(b);
        return b.writeOp(Op::WriteCell, Bench::Access::Cell, p, &value, row, col);
    }
    bool WriteRow(ParameterDescriptor p, const std::int32_t *values, int row) override
    {
        const Bench::OwnTime own(b);
        return b.writeOp(Op::WriteRow, Bench::Access::Row, p, values, row, 0);
    }
    bool WriteAtAddress(ParameterDescriptor p, int address, std::int32_t value) override
    {
        const Bench::OwnTime own(b);
        return b.writeOp(Op::WriteAtAddress, Bench::Access::Address, p, &value, address, 0);
    }
    std::int8_t GetElementSize(ParameterDescriptor p, int index) override { const Bench::OwnTime own(b); return b.getElementSizeOp(p, index); }
    bool OpenAndIdentify(EcuIdRecord *id) override { const Bench::OwnTime own(b); return b.openAndIdentifyOp(id); }
    bool CheckApplication() override { const Bench::OwnTime own(b); return b.checkApplicationOp(); }
    bool IsConnected() override { const Bench::OwnTime own(b); return b.isConnectedOp(); }
    int GetLastStatus() override { const Bench::OwnTime own(b); return b.getLastStatusOp(); }
    bool IsDevicePresent() override { const Bench::OwnTime own(b); return b.isDevicePresentOp(); }
    void DeviceAction() override { const Bench::OwnTime own(b); b.deviceActionOp(); }
    // The three trailing integers are not used; only the file name reaches the bench, as only the
    // block does in ProgramFromMemory.
    int ProgramFromFile(const char *name, int, int, int) override { const Bench::OwnTime own(b); return b.programFromFileOp(name); }
    int ProgramFromMemory(const std::uint8_t *block, int, int, int) override { const Bench::OwnTime own(b); return b.programFromMemoryOp(block); }

private:
    // Refers to the singleton from Bench::instance(), which the exports below hand out too, so a
    // change made through any object or through the control interface is seen by all of them.
    Bench &b;
};

} // namespace

// Returns the same bench as the exported _SimControl below, seen through its control interface.
__attribute__((visibility("default"))) SimControl *control() { return &Bench::instance(); }

} // namespace sim

// Exports with the leading underscore of the original library's names, declared through
// assembler labels so that no reserved identifier is declared in C++.
#define SIM_EXPORT __attribute__((visibility("default")))
extern "C" {
// Each declaration binds its C++ name to the underscored symbol, so callers resolve the functions
// by those names while this code uses the sim-prefixed ones.
SIM_EXPORT ProtocolObject *simCreateClassInstance() __asm__("_CreateClassInstance");
SIM_EXPORT void simDestroyClassInstance(ProtocolObject *object) __asm__("_DestroyClassInstance");
SIM_EXPORT bool simGetDllVersion(DllVersionRecord *record) __asm__("_GetDLLVersion");
SIM_EXPORT void simSetHostCallbacks(const VydHost *host) __asm__("_SetHostCallbacks");
SIM_EXPORT sim::SimControl *simControl() __asm__("_SimControl");
}

// The caller owns the new object and gives it back through simDestroyClassInstance.
ProtocolObject *simCreateClassInstance() { return new sim::SimProtocol; }

// Casts back to SimProtocol before deleting, so object must be one that simCreateClassInstance
// made; a null pointer stays null and the delete does nothing.
void simDestroyClassInstance(ProtocolObject *object) { delete static_cast<sim::SimProtocol *>(object); }

bool simGetDllVersion(DllVersionRecord *record)
{
    // A null record is refused; otherwise the three fields are filled and true is returned.
    if (!record)
        return false;
    record->major = 5;
    record->minor = 0;
    record->build = 1;
    return true;
}

// Hands the host table to the shared bench, so every protocol object reaches the same host.
void simSetHostCallbacks(const VydHost *host) { sim::Bench::instance().setHost(host); }

sim::SimControl *simControl() { return &sim::Bench::instance(); }
