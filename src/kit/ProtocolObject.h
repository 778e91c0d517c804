#pragma once
// Binary interface of the protocol library that owns the ECU link. Shared, unchanged, by the
// program and by the stand-in library; both are built by the same compiler, so the virtual
// table below is the interface. Values cross as one signed 32-bit integer per element.
// Texts cross as zero-terminated UTF-16. The notification window is an opaque handle
// (platform::WindowHandle) to which the library posts WM_DATI_EVENT (lParam 1 link opened,
// 0 link closed) and, while programming, WM_DATI_PROGRESS with a non-zero lParam.
//
// Thread: every call on the GUI thread, unless the caller holds TVydConnection::Lock.
#include <cstdint>

// The 32-bit parameter descriptor: bits 0-7 number, 8 array (count in 12-19), 9 16-bit,
// 10 signed, 11 raw packet.
using ParameterDescriptor = std::int32_t;

namespace descr {
constexpr std::int32_t NumberMask = 0xFF;
constexpr std::int32_t Array = 0x100;
constexpr std::int32_t Wide = 0x200;
constexpr std::int32_t Signed = 0x400;
constexpr std::int32_t RawPacket = 0x800;
constexpr std::int32_t CountMask = 0xFF000;
constexpr int CountShift = 12;
constexpr std::int32_t make(int number, bool wide, bool isSigned, int count = 0)
{
    return (number & NumberMask) | (wide ? Wide : 0) | (isSigned ? Signed : 0)
        | (count > 0 ? (Array | ((count & 0xFF) << CountShift)) : 0);
}
// The width, sign and count bits alone, to be joined to a parameter number.
constexpr std::int32_t bits(bool wide, bool isSigned, int count = 0) { return make(0, wide, isSigned, count); }
// An array of count elements of 8 bits, unsigned (join Wide or Signed to change that).
constexpr std::int32_t arrayOf(int count) { return make(0, false, false, count); }
constexpr int number(std::int32_t d) { return d & NumberMask; }
constexpr int count(std::int32_t d) { return (d & Array) ? ((d & CountMask) >> CountShift) : 1; }
constexpr bool isWide(std::int32_t d) { return (d & Wide) != 0; }
constexpr bool isSigned(std::int32_t d) { return (d & Signed) != 0; }
// Bytes the values take on the wire.
constexpr int byteSize(std::int32_t d) { return count(d) * (isWide(d) ? 2 : 1); }
} // namespace descr

// Bits of GetLastStatus. Any bit but NotSupported is a failure; NotSupported alone: the
// parameter does not exist in this ECU's layout (or was not refreshed).
namespace status {
constexpr int Ok = 0;
constexpr int Timeout = 0x01;       // no reply (silent ECU, restart, lost link)
constexpr int Refused = 0x02;       // range, read-only, bad index, unknown command
constexpr int NotSupported = 0x04;  // the parameter does not exist in this ECU's layout
constexpr int LinkClosed = 0x08;    // no link open
constexpr int NoApplication = 0x10; // the ECU runs its boot loader only
constexpr int Mismatch = 0x20;      // strict mode: descriptor width or count disagrees
constexpr bool failed(int s) { return (s & ~NotSupported) != 0; }
constexpr bool notSupported(int s) { return (s & NotSupported) != 0; }
} // namespace status

// WM_DATI_EVENT kinds (lParam). The library itself posts only DISCONNECTED and CONNECTED; the
// program's data module posts the others to its main window.
enum DatiEventKind : int {
    DATI_EVENT_DISCONNECTED = 0,
    DATI_EVENT_CONNECTED = 1,
    DATI_EVENT_CONFIG_NAME = 2,
    DATI_EVENT_RECONNECT = 3,
    DATI_EVENT_SAVE = 4,
    DATI_EVENT_FUEL = 6,
    DATI_EVENT_EXCLUDED_INJECTORS = 7,
    DATI_EVENT_ERRORS = 9,
    DATI_EVENT_LINK_LOST = 10,
};

#pragma pack(push, 1)
// 8 bytes: [0] customer code, [1] ECU type (3: the type is in [4]), [4].
struct EcuIdRecord {
    std::uint8_t bytes[8];
};
// 16 bytes: [0] customer code, [1] ECU type, [2] firmware minor, [3] firmware major,
// [4] type when [1] is 3; u32 at 8 sub-customer code, u32 at 12 firmware level.
struct EcuInfoRecord {
    std::uint8_t customerCode;
    std::uint8_t ecuType;
    std::uint8_t firmwareMinor;
    std::uint8_t firmwareMajor;
    std::uint8_t typeExt;
    std::uint8_t reserved[3];
    std::uint32_t subCustomerCode;
    std::uint32_t firmwareLevel;
};
// 16 bytes: major, minor, build; the fourth word is not read.
struct DllVersionRecord {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    std::uint32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(EcuIdRecord) == 8);
static_assert(sizeof(EcuInfoRecord) == 16);
static_assert(sizeof(DllVersionRecord) == 16);

class ProtocolObject {
public:
    virtual int GetComPort() = 0;
    virtual void SetComPort(int port) = 0;
    virtual void SetLinkOption1(int value) = 0;
    virtual void SetLinkOption2(int value) = 0;
    virtual void SetLinkOption3(int value) = 0;
    // Before destruction, with the link closed.
    virtual void Shutdown() = 0;
    // Texts for the library's own message boxes.
    virtual void SetCaption(const char16_t *text) = 0;
    virtual void SetMessageText(const char16_t *text, int id) = 0;
    // 0: none.
    virtual void SetNotifyWindow(void *window) = 0;
    // Around a reconnect loop.
    virtual void BeginReconnect() = 0;
    virtual void EndReconnect() = 0;
    virtual void InitLink() = 0;
    virtual void SetTimeout(int ms) = 0;
    virtual bool ReadEcuInfo(EcuInfoRecord *info) = 0;
    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    // Sends length bytes of data; the reply overwrites data; *count: in expected, out received.
    virtual bool Command(int code, std::uint8_t *data, int *count, int length) = 0;
    virtual bool ReadParameter(ParameterDescriptor p, std::int32_t *values) = 0;
    // An element, or a map row.
    virtual bool ReadParameterRow(ParameterDescriptor p, std::int32_t *values, int index) = 0;
    virtual bool ReadParameterCell(ParameterDescriptor p, std::int32_t *value, int row, int col) = 0;
    // Raw bytes; *length: in buffer size, out bytes read.
    virtual bool ReadPacket(int number, std::uint8_t *data, int *length) = 0;
    virtual bool ReadAtAddress(ParameterDescriptor p, int address, std::int32_t *value) = 0;
    virtual bool WriteParameter(ParameterDescriptor p, const std::int32_t *values) = 0;
    virtual bool WriteValue(ParameterDescriptor p, std::int32_t value) = 0;
    virtual bool WriteElement(ParameterDescriptor p, int index, std::int32_t value) = 0;
    virtual bool WriteCell(ParameterDescriptor p, int row, int col, std::int32_t value) = 0;
    virtual bool WriteRow(ParameterDescriptor p, const std::int32_t *values, int row) = 0;
    virtual bool WriteAtAddress(ParameterDescriptor p, int address, std::int32_t value) = 0;
    // Below 0: unavailable; 1: 8-bit elements; else 16-bit.
    virtual std::int8_t GetElementSize(ParameterDescriptor p, int index) = 0;
    // false: no ECU answers.
    virtual bool OpenAndIdentify(EcuIdRecord *id) = 0;
    // false: no usable ECU application.
    virtual bool CheckApplication() = 0;
    virtual bool IsConnected() = 0;
    // status:: bits of the last call.
    virtual int GetLastStatus() = 0;
    virtual bool IsDevicePresent() = 0;
    virtual void DeviceAction() = 0;
    // 0 success. block: 4-byte little-endian length, then the bytes.
    virtual int ProgramFromFile(const char *name, int parameter, int arg3, int arg4) = 0;
    virtual int ProgramFromMemory(const std::uint8_t *block, int parameter, int arg3, int arg4) = 0;

protected:
    // Destroyed only through _DestroyClassInstance.
    virtual ~ProtocolObject() = default;
};

// The library's three exports (C linkage, resolved by name).
extern "C" {
typedef ProtocolObject *(*CreateClassInstanceFn)();
typedef void (*DestroyClassInstanceFn)(ProtocolObject *);
typedef bool (*GetDLLVersionFn)(DllVersionRecord *);
}
constexpr const char *kCreateClassInstanceExport = "_CreateClassInstance";
constexpr const char *kDestroyClassInstanceExport = "_DestroyClassInstance";
constexpr const char *kGetDLLVersionExport = "_GetDLLVersion";

// Optional fourth export of our own, which a library built for this program may offer: called
// with the program's clock, message posting and log, it makes the library's waits follow the
// program's clock (a virtual one in tests). The program's loader calls it right after the
// object is made, and with null before it frees the library. The library copies the record;
// null restores its own defaults (monotonic clock, posting straight to the notification
// window, log to stderr). Any pointer may be null.
struct VydHost {
    std::uint32_t size;                     // sizeof(VydHost)
    void *context;                          // handed back to every callback
    std::uint32_t (*tickMs)(void *context); // milliseconds, wraps like a tick count
    // Waits ms on the program's clock. The program's loader gives a blocking wait (no events
    // processed, as while an exchange is on the wire); a test may give one that processes them.
    void (*sleepMs)(void *context, int ms);
    // Post (send false) or send (true) a numbered message to a notification window handle.
    void (*notify)(void *context, void *window, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam, bool send);
    void (*log)(void *context, const char *text); // one line, UTF-8
};
extern "C" {
typedef void (*SetHostCallbacksFn)(const VydHost *);
}
constexpr const char *kSetHostCallbacksExport = "_SetHostCallbacks";
