#pragma once
// A protocol object for tests that passes every call on to another one (in most tests the
// simulated ECU's): a test can act just before chosen calls (pull the cable, probe a lock), change
// a row read's reply, answer packet reads with scripted bytes, and read the calls back in order.
#include "kit/ProtocolObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

// One call as the double received it.
struct ProtocolCall {
    // Command: a numbered command; Read, Write: a parameter's values by descriptor (whole,
    // element, row or cell); Other: the link's set-up and state, packets, addresses, sizes and
    // programming.
    enum Kind { Other, Command, Read, Write };
    const char *op; // the method's name, "ReadParameterRow"
    Kind kind;
    int number; // the descriptor's parameter number, the command code or the packet number; -1 none
    int index;  // element or row (-1 none); for a packet read, the room offered
};

class ForwardingProtocol : public ProtocolObject {
public:
    explicit ForwardingProtocol(ProtocolObject *inner) : in(inner) {}
    ~ForwardingProtocol() override = default;

    ProtocolObject *in;
    // Runs before each call is passed on, on the caller's thread.
    std::function<void(const ProtocolCall &call)> before;
    // Runs after a row read has been answered, with the reply, which it may change.
    std::function<void(ParameterDescriptor d, std::int32_t *values, int index)> afterRow;
    // Packet reads answered with these bytes (as many as the room takes) while the inner link is open.
    std::map<int, std::vector<std::uint8_t>> packets;
    // Every call in order, while `record` is set.
    bool record = false;
    std::vector<ProtocolCall> journal;

    int GetComPort() override
    {
        note("GetComPort");
        return in->GetComPort();
    }
    void SetComPort(int port) override
    {
        note("SetComPort");
        in->SetComPort(port);
    }
    void SetLinkOption1(int v) override
    {
        note("SetLinkOption1");
        in->SetLinkOption1(v);
    }
    void SetLinkOption2(int v) override
    {
        note("SetLinkOption2");
        in->SetLinkOption2(v);
    }
    void SetLinkOption3(int v) override
    {
        note("SetLinkOption3");
        in->SetLinkOption3(v);
    }
    void Shutdown() override
    {
        note("Shutdown");
        in->Shutdown();
    }
    void SetCaption(const char16_t *t) override
    {
        note("SetCaption");
        in->SetCaption(t);
    }
    void SetMessageText(const char16_t *t, int id) override
    {
        note("SetMessageText");
        in->SetMessageText(t, id);
    }
    void SetNotifyWindow(void *w) override
    {
        note("SetNotifyWindow");
        in->SetNotifyWindow(w);
    }
    void BeginReconnect() override
    {
        note("BeginReconnect");
        in->BeginReconnect();
    }
    void EndReconnect() override
    {
        note("EndReconnect");
        in->EndReconnect();
    }
    void InitLink() override
    {
        note("InitLink");
        in->InitLink();
    }
    void SetTimeout(int ms) override
    {
        note("SetTimeout");
        in->SetTimeout(ms);
    }
    bool ReadEcuInfo(EcuInfoRecord *i) override
    {
        note("ReadEcuInfo");
        return in->ReadEcuInfo(i);
    }
    bool Connect() override
    {
        note("Connect");
        return in->Connect();
    }
    void Disconnect() override
    {
        note("Disconnect");
        in->Disconnect();
    }
    bool Command(int code, std::uint8_t *data, int *count, int length) override
    {
        note("Command", ProtocolCall::Command, code);
        return in->Command(code, data, count, length);
    }
    bool ReadParameter(ParameterDescriptor p, std::int32_t *v) override
    {
        read("ReadParameter", p);
        return in->ReadParameter(p, v);
    }
    bool ReadParameterRow(ParameterDescriptor p, std::int32_t *v, int i) override
    {
        read("ReadParameterRow", p, i);
        const bool ok = in->ReadParameterRow(p, v, i);
        if (afterRow)
            afterRow(p, v, i);
        return ok;
    }
    bool ReadParameterCell(ParameterDescriptor p, std::int32_t *v, int r, int c) override
    {
        read("ReadParameterCell", p, r);
        return in->ReadParameterCell(p, v, r, c);
    }
    bool ReadPacket(int n, std::uint8_t *d, int *l) override
    {
        note("ReadPacket", ProtocolCall::Other, n, l ? *l : -1);
        const auto script = packets.find(n);
        if (script == packets.end() || !in->IsConnected())
            return in->ReadPacket(n, d, l);
        const int size = std::min<int>(int(script->second.size()), *l);
        std::memcpy(d, script->second.data(), size_t(size));
        *l = size;
        return true;
    }
    bool ReadAtAddress(ParameterDescriptor p, int a, std::int32_t *v) override
    {
        note("ReadAtAddress", ProtocolCall::Other, descr::number(p));
        return in->ReadAtAddress(p, a, v);
    }
    bool WriteParameter(ParameterDescriptor p, const std::int32_t *v) override
    {
        write("WriteParameter", p);
        return in->WriteParameter(p, v);
    }
    bool WriteValue(ParameterDescriptor p, std::int32_t v) override
    {
        write("WriteValue", p);
        return in->WriteValue(p, v);
    }
    bool WriteElement(ParameterDescriptor p, int i, std::int32_t v) override
    {
        write("WriteElement", p, i);
        return in->WriteElement(p, i, v);
    }
    bool WriteCell(ParameterDescriptor p, int r, int c, std::int32_t v) override
    {
        write("WriteCell", p, r);
        return in->WriteCell(p, r, c, v);
    }
    bool WriteRow(ParameterDescriptor p, const std::int32_t *v, int r) override
    {
        write("WriteRow", p, r);
        return in->WriteRow(p, v, r);
    }
    bool WriteAtAddress(ParameterDescriptor p, int a, std::int32_t v) override
    {
        note("WriteAtAddress", ProtocolCall::Other, descr::number(p));
        return in->WriteAtAddress(p, a, v);
    }
    std::int8_t GetElementSize(ParameterDescriptor p, int i) override
    {
        note("GetElementSize", ProtocolCall::Other, descr::number(p), i);
        return in->GetElementSize(p, i);
    }
    bool OpenAndIdentify(EcuIdRecord *id) override
    {
        note("OpenAndIdentify");
        return in->OpenAndIdentify(id);
    }
    bool CheckApplication() override
    {
        note("CheckApplication");
        return in->CheckApplication();
    }
    bool IsConnected() override
    {
        note("IsConnected");
        return in->IsConnected();
    }
    int GetLastStatus() override
    {
        note("GetLastStatus");
        return in->GetLastStatus();
    }
    bool IsDevicePresent() override
    {
        note("IsDevicePresent");
        return in->IsDevicePresent();
    }
    void DeviceAction() override
    {
        note("DeviceAction");
        in->DeviceAction();
    }
    int ProgramFromFile(const char *n, int p, int a, int b) override
    {
        note("ProgramFromFile");
        return in->ProgramFromFile(n, p, a, b);
    }
    int ProgramFromMemory(const std::uint8_t *b, int p, int a3, int a4) override
    {
        note("ProgramFromMemory");
        return in->ProgramFromMemory(b, p, a3, a4);
    }

private:
    void note(const char *op, ProtocolCall::Kind kind = ProtocolCall::Other, int number = -1, int index = -1)
    {
        const ProtocolCall call{op, kind, number, index};
        if (record)
            journal.push_back(call);
        if (before)
            before(call);
    }
    void read(const char *op, ParameterDescriptor p, int index = -1)
    {
        note(op, ProtocolCall::Read, descr::number(p), index);
    }
    void write(const char *op, ParameterDescriptor p, int index = -1)
    {
        note(op, ProtocolCall::Write, descr::number(p), index);
    }
};
