// A protocol library for the kit's tests: a protocol object whose link can be opened and
// closed and which journals the calls it receives. Variants are built from this source:
//   FAKE_MAJOR=n          major version reported by _GetDLLVersion (changeable at run time)
//   FAKE_VERSION_FALSE    _GetDLLVersion answers false
//   FAKE_NO_DESTROY       _DestroyClassInstance is not exported
//   FAKE_NULL_OBJECT      _CreateClassInstance returns null
//   FAKE_HOST             also exports _SetHostCallbacks (copies the record; fake_host() shows it)
// Control exports for the tests (they load the same file, so they share its state):
//   fake_setVersion(major, minor, build), fake_journal(), fake_clearJournal(), fake_objects().
#include "kit/ProtocolObject.h"

#include <string>

#ifndef FAKE_MAJOR
// FAKE_MAJOR only seeds the major version at load. Minor and build start at 2 and 3, and
// fake_setVersion can replace all three later.
#define FAKE_MAJOR 1
#endif

// C linkage stops name mangling, and default visibility keeps the symbol exported even under
// hidden-by-default builds. The __asm__ labels below then set the exact exported name, leading
// underscore included.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Each call appends its name and a newline, so tests compare the whole sequence as one string,
// e.g. "GetDLLVersion\nCreateClassInstance\n". Every handle on the loaded library sees this same
// string.
std::string g_journal;
// GetDLLVersion copies only the first three fields of this record to the caller.
DllVersionRecord g_version{FAKE_MAJOR, 2, 3, 0};
// Goes up in the constructor and down in the destructor, so a nonzero fake_objects() after
// unloading means an object was never destroyed.
int g_objects = 0;

void note(const char *call)
{
    g_journal += call;
    g_journal += '\n';
}

// Only the port and the open/closed link keep state. The other overrides journal their call,
// answer false or -1 or nothing, and some of them leave no journal entry at all.
class FakeProtocol final : public ProtocolObject {
public:
    // Counting here rather than in CreateClassInstance lets DestroyClassInstance be checked
    // through the count too.
    FakeProtocol() { ++g_objects; }
    ~FakeProtocol() override { --g_objects; }

    // GetComPort, unlike SetComPort, leaves no journal line.
    int GetComPort() override { return m_port; }
    void SetComPort(int port) override
    {
        m_port = port;
        note("SetComPort");
    }
    void SetLinkOption1(int) override { note("SetLinkOption1"); }
    void SetLinkOption2(int) override { note("SetLinkOption2"); }
    void SetLinkOption3(int) override { note("SetLinkOption3"); }
    void Shutdown() override { note("Shutdown"); }
    void SetCaption(const char16_t *) override { note("SetCaption"); }
    void SetMessageText(const char16_t *, int) override { note("SetMessageText"); }
    void SetNotifyWindow(void *) override { note("SetNotifyWindow"); }
    void BeginReconnect() override { note("BeginReconnect"); }
    void EndReconnect() override { note("EndReconnect"); }
    void InitLink() override { note("InitLink"); }
    void SetTimeout(int) override { note("SetTimeout"); }
    bool ReadEcuInfo(EcuInfoRecord *) override
    {
        note("ReadEcuInfo");
        return false;
    }
    // Sets m_open so a later IsConnected answers true. The tests use this to make unloading choose
    // Disconnect instead of Shutdown.
    bool Connect() override
    {
        note("Connect");
        m_open = true;
        return true;
    }
    void Disconnect() override
    {
        note("Disconnect");
        m_open = false;
    }
    bool Command(int, std::uint8_t *, int *, int) override
    {
        note("Command");
        return false;
    }
    bool ReadParameter(ParameterDescriptor, std::int32_t *) override
    {
        note("ReadParameter");
        return false;
    }
    bool ReadParameterRow(ParameterDescriptor, std::int32_t *, int) override
    {
        note("ReadParameterRow");
        return false;
    }
    bool ReadParameterCell(ParameterDescriptor, std::int32_t *, int, int) override
    {
        note("ReadParameterCell");
        return false;
    }
    bool ReadPacket(int, std::uint8_t *, int *) override
    {
        note("ReadPacket");
        return false;
    }
    bool ReadAtAddress(ParameterDescriptor, int, std::int32_t *) override
    {
        note("ReadAtAddress");
        return false;
    }
    bool WriteParameter(ParameterDescriptor, const std::int32_t *) override
    {
        note("WriteParameter");
        return false;
    }
    bool WriteValue(ParameterDescriptor, std::int32_t) override
    {
        note("WriteValue");
        return false;
    }
    bool WriteElement(ParameterDescriptor, int, std::int32_t) override
    {
        note("WriteElement");
        return false;
    }
    bool WriteCell(ParameterDescriptor, int, int, std::int32_t) override
    {
        note("WriteCell");
        return false;
    }
    bool WriteRow(ParameterDescriptor, const std::int32_t *, int) override
    {
        note("WriteRow");
        return false;
    }
    bool WriteAtAddress(ParameterDescriptor, int, std::int32_t) override
    {
        note("WriteAtAddress");
        return false;
    }
    // No journal line; -1 is the only answer for every descriptor.
    std::int8_t GetElementSize(ParameterDescriptor, int) override { return -1; }
    bool OpenAndIdentify(EcuIdRecord *) override
    {
        note("OpenAndIdentify");
        return false;
    }
    bool CheckApplication() override { return false; }
    // Journaled as well, which is why every unload journal in the tests starts with "IsConnected".
    bool IsConnected() override
    {
        note("IsConnected");
        return m_open;
    }
    int GetLastStatus() override { return 0; }
    bool IsDevicePresent() override { return false; }
    void DeviceAction() override {}
    int ProgramFromFile(const char *, int, int, int) override { return -1; }
    int ProgramFromMemory(const std::uint8_t *, int, int, int) override { return -1; }

private:
    // The port stays 0 until SetComPort stores one.
    int m_port = 0;
    bool m_open = false;
};
} // namespace

// An __asm__ label may only go on a declaration, so the function is declared here with its
// exported name and defined just after.
FAKE_EXPORT ProtocolObject *CreateClassInstance() __asm__("_CreateClassInstance");
FAKE_EXPORT ProtocolObject *CreateClassInstance()
{
    note("CreateClassInstance");
#ifdef FAKE_NULL_OBJECT
    // The call is journaled before the null return, so tests can tell a null object from a call
    // never made.
    return nullptr;
#else
    return new FakeProtocol;
#endif
}

#ifndef FAKE_NO_DESTROY
// Under FAKE_NO_DESTROY this export is absent. The tests expect such a library to be refused
// before any of its functions run.
FAKE_EXPORT void DestroyClassInstance(ProtocolObject *object) __asm__("_DestroyClassInstance");
FAKE_EXPORT void DestroyClassInstance(ProtocolObject *object)
{
    note("DestroyClassInstance");
    // Deleting the FakeProtocol runs its destructor, which lowers g_objects.
    delete static_cast<FakeProtocol *>(object);
}
#endif

FAKE_EXPORT bool GetDLLVersion(DllVersionRecord *record) __asm__("_GetDLLVersion");
FAKE_EXPORT bool GetDLLVersion(DllVersionRecord *record)
{
    // Journaled ahead of the variant check, so the journal shows the call whether the answer is
    // true or false.
    note("GetDLLVersion");
#ifdef FAKE_VERSION_FALSE
    (void)record;
    return false;
#else
    record->major = g_version.major;
    record->minor = g_version.minor;
    record->build = g_version.build;
    return true;
#endif
}

#ifdef FAKE_HOST
namespace {
// A copy of the caller's record, so the caller's pointer need not outlive the call.
VydHost g_host{};
bool g_hasHost = false;
} // namespace

FAKE_EXPORT void SetHostCallbacks(const VydHost *host) __asm__("_SetHostCallbacks");
FAKE_EXPORT void SetHostCallbacks(const VydHost *host)
{
    // A distinct entry for null lets the unload test see the callbacks being withdrawn.
    note(host ? "SetHostCallbacks" : "SetHostCallbacks(null)");
    g_hasHost = host != nullptr;
    // Null resets the copy to a value-initialized record, and fake_host() then answers null.
    g_host = host ? *host : VydHost{};
}
// The record the library holds, or null when it holds none.
FAKE_EXPORT const VydHost *fake_host() { return g_hasHost ? &g_host : nullptr; }
#endif

// Takes effect on the next GetDLLVersion, so tests call it before loading the library.
FAKE_EXPORT void fake_setVersion(unsigned major, unsigned minor, unsigned build)
{
    g_version.major = major;
    g_version.minor = minor;
    g_version.build = build;
}
// The pointer is into g_journal and is valid only until the journal next changes, so callers copy
// the text at once.
FAKE_EXPORT const char *fake_journal() { return g_journal.c_str(); }
FAKE_EXPORT void fake_clearJournal() { g_journal.clear(); }
FAKE_EXPORT int fake_objects() { return g_objects; }
