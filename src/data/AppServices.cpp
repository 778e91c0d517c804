/*
 * Keeps the process-wide getter table, the 32-slot code table and the parameter-number table, and
 * wraps each getter so that a null one gives an empty or zero value. InitPersCodes fills the code
 * slots from the stored codes and the library's bits. SelectPersCode and PersCodeMatches read
 * those slots afterwards, so before it runs they see only empty slots.
 */
#include "data/AppServices.h"

#include "platform/Forms.h"
#include "platform/Services.h"
#include "platform/VersionInfo.h"
#include "platform/WinMessage.h"

#include <array>
#include <cstring>

namespace {
std::array<QByteArray, 32> g_persCodes;

QByteArray text(const char *s) { return s ? QByteArray(s) : QByteArray(); }
} // namespace

std::int32_t ParameterIdTable[256] = {};

PersonalisationLib &PersLib()
{
    // A function-local static, built on first use, and from then on the one table that every
    // wrapper reads.
    static PersonalisationLib lib;
    return lib;
}

bool persGetPersData(const QByteArray &codes)
{
    return PersLib().GetPersData ? PersLib().GetPersData(codes.constData()) : false;
}
QByteArray persRegKey() { return PersLib().GetRegKey ? text(PersLib().GetRegKey()) : QByteArray(); }
QByteArray persAppName() { return PersLib().GetAppName ? text(PersLib().GetAppName()) : QByteArray(); }
QByteArray persPass() { return PersLib().GetPass ? text(PersLib().GetPass()) : QByteArray(); }
QByteArray persInjName(int injectorType)
{
    return PersLib().GetInjName ? text(PersLib().GetInjName(injectorType)) : QByteArray();
}
int persDefRowKMap() { return PersLib().GetDefRowKMap ? PersLib().GetDefRowKMap() : 0; }
int persDefColKMap() { return PersLib().GetDefColKMap ? PersLib().GetDefColKMap() : 0; }
unsigned char persCliCode() { return PersLib().GetCliCode ? PersLib().GetCliCode("") : 0; }
unsigned persSubCliCode() { return PersLib().GetSubCliCode ? PersLib().GetSubCliCode() : 0u; }

void InitPersCodes(const QList<QByteArray> &storedCodes)
{
    // Every slot is cleared first, so a repeated call keeps nothing from the previous one; stored
    // codes beyond the fourth are ignored.
    for (QByteArray &c : g_persCodes)
        c.clear();
    for (int i = 0; i < 4 && i < storedCodes.size(); ++i)
        g_persCodes[1 + i] = storedCodes[i];
    auto fill = [](int slot, int bit) {
        char buffer[12] = {};
        if (PersLib().GetPersCode)
            PersLib().GetPersCode(buffer, bit);
        // Byte 11 is forced to zero, so a slot holds at most 11 characters; without GetPersCode
        // the slot stays empty.
        buffer[11] = 0;
        g_persCodes[slot] = QByteArray(buffer);
    };
    fill(5, 0x800000);
    for (int i = 0; i <= 22; ++i)
        fill(6 + i, 1 << i);
    fill(29, 0x1000000);
    fill(30, 0x2000000);
    fill(31, 0x4000000);
    for (int n = 0; n < 256; ++n)
        ParameterIdTable[n] = n;
}

void SelectPersCode(const QByteArray &editionCode)
{
    // An empty editionCode with an empty slot 2 also counts as equal, which leaves slot 0 empty.
    g_persCodes[0] = (editionCode == g_persCodes[2]) ? g_persCodes[2] : g_persCodes[1];
}

bool PersCodeMatches(const QByteArray &codes)
{
    if (g_persCodes[0].isEmpty() || codes.isEmpty())
        return false;
    // This is a substring test: the code in force may sit anywhere inside codes.
    return codes.contains(g_persCodes[0]);
}

QByteArray PersSlot(int slot) { return (slot >= 0 && slot < 32) ? g_persCodes[slot] : QByteArray(); }

// PersCodeN is the code of bit 1 << N: N from 0 to 22 sits in slot 6 + N, N 23 in slot 5 and N 26
// in slot 31.
QByteArray PersCode0() { return PersSlot(6); }
QByteArray PersCode1() { return PersSlot(7); }
QByteArray PersCode2() { return PersSlot(8); }
QByteArray PersCode3() { return PersSlot(9); }
QByteArray PersCode4() { return PersSlot(10); }
QByteArray PersCode5() { return PersSlot(11); }
QByteArray PersCode7() { return PersSlot(13); }
QByteArray PersCode8() { return PersSlot(14); }
QByteArray PersCode9() { return PersSlot(15); }
QByteArray PersCode10() { return PersSlot(16); }
QByteArray PersCode11() { return PersSlot(17); }
QByteArray PersCode12() { return PersSlot(18); }
QByteArray PersCode13() { return PersSlot(19); }
QByteArray PersCode14() { return PersSlot(20); }
QByteArray PersCode15() { return PersSlot(21); }
QByteArray PersCode16() { return PersSlot(22); }
QByteArray PersCode17() { return PersSlot(23); }
QByteArray PersCode19() { return PersSlot(25); }
QByteArray PersCode20() { return PersSlot(26); }
QByteArray PersCode23() { return PersSlot(5); }
QByteArray PersCode26() { return PersSlot(31); }
QByteArray PersStoredCode1() { return PersSlot(1); }
QByteArray PersStoredCode2() { return PersSlot(2); }
QByteArray PersStoredCode3() { return PersSlot(3); }
QByteArray PersStoredCode4() { return PersSlot(4); }

void GetExeFileVersion(char16_t *out)
{
    const QString v = platform::versionInfo().programVersion();
    if (v.isEmpty() || !out)
        return;
    // No terminator is written: a text shorter than 20 leaves the rest of out as the caller set
    // it.
    const int n = int(qMin<qsizetype>(v.size(), 20));
    std::memcpy(out, v.utf16(), size_t(n) * sizeof(char16_t));
}

QObject *MainFormTarget() { return platform::forms::mainForm(); }

void PostDatiEvent(int kind, std::uintptr_t wParam)
{
    platform::postMessage(MainFormTarget(), platform::WM_DATI_EVENT, wParam, kind);
}
