// Stand-in for the personalisation library ("Resources.dll" -> libResources.so): the getters
// of the edition in force (Editions.h) and, in place of resource sections, _GetResource.
//
// Build variants (compile definitions): GW_RESOURCES_NO_OPTIONAL leaves out the four
// optional getters; GW_RESOURCES_NO_REQUIRED leaves out the required _GetCalibratingId.
#include "Editions.h"
#include "ResourceTable.h"
#include "kit/ResourcesAbi.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#define GW_EXPORT __attribute__((visibility("default")))

extern "C" {
GW_EXPORT void InitPers() __asm__("_InitPers");
GW_EXPORT bool GetPersData(const char *codes) __asm__("_GetPersData");
GW_EXPORT int GetPersProg(int) __asm__("_GetPersProg");
GW_EXPORT unsigned char GetCliCode(const char *) __asm__("_GetCliCode");
GW_EXPORT const char *GetPersEcu(unsigned char customerCode) __asm__("_GetPersEcu");
GW_EXPORT void GetPersCode(char *out, int bit) __asm__("_GetPersCode");
GW_EXPORT const char *GetPass() __asm__("_GetPass");
GW_EXPORT const unsigned char *GetLoginData() __asm__("_GetLoginData");
GW_EXPORT const char *GetConfExt(int ecuType) __asm__("_GetConfExt");
GW_EXPORT const char *GetProgExt(int ecuType) __asm__("_GetProgExt");
GW_EXPORT int GetDefInjType(int profile, int index) __asm__("_GetDefInjType");
GW_EXPORT int GetDefFuelType(int profile) __asm__("_GetDefFuelType");
GW_EXPORT const char *GetInjName(int injectorType) __asm__("_GetInjName");
GW_EXPORT int GetInjCode(const char *name) __asm__("_GetInjCode");
GW_EXPORT signed char GetDefRowKMap() __asm__("_GetDefRowKMap");
GW_EXPORT signed char GetDefColKMap() __asm__("_GetDefColKMap");
GW_EXPORT const char *GetRegKey() __asm__("_GetRegKey");
GW_EXPORT const char *GetAppName() __asm__("_GetAppName");
GW_EXPORT int GetResourceId(int ecuType, int fuel, int flag, int injectorType, int customerCode,
                            int subCustomerCode) __asm__("_GetResourceId");
GW_EXPORT void GetPersIndex() __asm__("_GetPersIndex");
GW_EXPORT void GetStringCliCode() __asm__("_GetStringCliCode");
GW_EXPORT void GetMaxPers() __asm__("_GetMaxPers");
GW_EXPORT void GetVydPass() __asm__("_GetVydPass");
GW_EXPORT void GetPassIndex() __asm__("_GetPassIndex");
GW_EXPORT void GetConfExtIndex() __asm__("_GetConfExtIndex");
#ifndef GW_RESOURCES_NO_REQUIRED
GW_EXPORT void GetCalibratingId() __asm__("_GetCalibratingId");
#endif
#ifndef GW_RESOURCES_NO_OPTIONAL
GW_EXPORT unsigned short GetSubCliCode() __asm__("_GetSubCliCode");
GW_EXPORT int GetDefInterColor() __asm__("_GetDefInterColor");
GW_EXPORT const void *GetInjParam(int injectorType) __asm__("_GetInjParam");
GW_EXPORT const char *GetDefServicePin() __asm__("_GetDefServicePin");
#endif
GW_EXPORT const unsigned char *GetResource(const char *type, const char *name, int *size) __asm__("_GetResource");
}

namespace {

const pers::Edition *g_edition = nullptr;

std::string thisLibraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&InitPers), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

const pers::Edition &edition()
{
    if (!g_edition)
        g_edition = &pers::selectEdition(thisLibraryPath().c_str());
    return *g_edition;
}

// Injector types of the editions: type code, display name and parameter record. Record
// fields: 0 the type; 1-11 values x 100, in the order the editor writes them: 1 peak-current
// time (ms), 2 peak-current time at cut-off (ms), 3 second peak-current time (ms), 4 injector
// time 79 (ms), 5 holding current and 6 holding-current frequency (as the editor shows them),
// 7 opening time (ms), 8 third extra-injection time (ms), 9 closing time (ms), 10 default
// injection time (ms), 11 gas injector dead time (ms).
struct Injector {
    int type;
    const char *name;
    uint32_t params[12];
};
constexpr Injector kInjectors[] = {
    {10, "GW Rail 2 ohm", {10, 300, 550, 0, 0, 100, 500, 150, 0, 0, 280, 110}},
    {12, "GW Rail 3 ohm", {12, 280, 550, 0, 0, 90, 500, 160, 0, 0, 290, 120}},
    {20, "GW Single 1.9 ohm", {20, 320, 550, 0, 0, 110, 500, 140, 0, 0, 260, 100}},
    {23, "GW Fast 1.2 ohm", {23, 250, 500, 0, 0, 120, 600, 120, 0, 0, 240, 90}},
    {32, "GW High Flow 1 ohm", {32, 350, 600, 0, 0, 130, 600, 180, 0, 0, 300, 130}},
    {33, "GW MultiAir", {33, 300, 550, 0, 0, 100, 500, 170, 0, 0, 270, 115}},
};
// The injector lists by profile (_GetPersProg), index 0 the default, 255 the end.
constexpr int kInjectorLists[][8] = {
    {10, 12, 20, 23, 32, 33, 255},
    {12, 10, 20, 23, 255},
    {20, 23, 32, 10, 12, 33, 255},
};

const Injector *findInjector(int type)
{
    for (const Injector &i : kInjectors)
        if (i.type == (type & 0xFF))
            return &i;
    return nullptr;
}

// ECU type families, for file extensions and default configurations: 0 the 3-4 cylinder
// ECUs (and any type not listed), 1 the 5-6-8-10 cylinder ECUs, 2 and 3 the third family.
int family(int ecuType)
{
    switch (ecuType) {
    case 31:
    case 53:
    case 56: return 1;
    case 37: return 2;
    case 38: return 3;
    default: return 0;
    }
}

bool iequal(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The resource type as the table stores it: the numeric Windows types map to names.
const char *canonicalType(const char *type)
{
    if (iequal(type, "RCDATA") || std::strcmp(type, "#10") == 0)
        return "PNG";
    if (std::strcmp(type, "#2") == 0)
        return "BITMAP";
    if (std::strcmp(type, "#3") == 0 || std::strcmp(type, "#14") == 0 || iequal(type, "GROUP_ICON"))
        return "ICON";
    return type;
}

} // namespace

void InitPers() { g_edition = &pers::selectEdition(thisLibraryPath().c_str()); }

bool GetPersData(const char *codes) { return pers::hasAnyCode(edition(), codes); }

int GetPersProg(int) { return edition().profile; }

unsigned char GetCliCode(const char *) { return edition().customerCode; }

const char *GetPersEcu(unsigned char customerCode)
{
    static char code[12];
    for (const uint8_t *c = edition().acceptedEcuCustomers; *c; ++c)
        if (*c == customerCode) {
            pers::codeOfBit(code, 1 << pers::kEcuAcceptedBit);
            return code;
        }
    return "";
}

void GetPersCode(char *out, int bit)
{
    if (out)
        pers::codeOfBit(out, bit);
}

const char *GetPass() { return restable::kEditionPass; }

const unsigned char *GetLoginData() { return restable::kLoginData; }

const char *GetConfExt(int ecuType)
{
    static const char *const kExt[] = {"q34", "q58", "t34", "t58"};
    return kExt[family(ecuType)];
}

const char *GetProgExt(int ecuType)
{
    static char ext[8];
    std::snprintf(ext, sizeof ext, "s%02d", ecuType >= 0 && ecuType < 100 ? ecuType : 0);
    return ext;
}

int GetDefInjType(int profile, int index)
{
    constexpr int lists = int(sizeof kInjectorLists / sizeof kInjectorLists[0]);
    const int *list = kInjectorLists[profile >= 0 && profile < lists ? profile : 0];
    for (int i = 0; i < 8; ++i) {
        if (i == index || list[i] == 255)
            return list[i];
    }
    return 255;
}

int GetDefFuelType(int) { return edition().defaultFuel; }

const char *GetInjName(int injectorType)
{
    const Injector *i = findInjector(injectorType);
    return i ? i->name : "";
}

int GetInjCode(const char *name)
{
    if (name)
        for (const Injector &i : kInjectors)
            if (std::strcmp(i.name, name) == 0)
                return i.type;
    return 255;
}

signed char GetDefRowKMap() { return 12; }
signed char GetDefColKMap() { return 12; }

const char *GetRegKey() { return edition().registryKey; }
const char *GetAppName() { return edition().appName; }

int GetResourceId(int ecuType, int fuel, int flag, int, int, int)
{
    return 100 + 10 * family(ecuType) + 2 * (fuel == 1 ? 1 : 0) + (flag ? 1 : 0);
}

void GetPersIndex() {}
void GetStringCliCode() {}
void GetMaxPers() {}
void GetVydPass() {}
void GetPassIndex() {}
void GetConfExtIndex() {}
#ifndef GW_RESOURCES_NO_REQUIRED
void GetCalibratingId() {}
#endif

#ifndef GW_RESOURCES_NO_OPTIONAL
unsigned short GetSubCliCode() { return edition().subCustomerCode; }
int GetDefInterColor() { return edition().interfaceColour; }
const void *GetInjParam(int injectorType)
{
    const Injector *i = findInjector(injectorType);
    return i ? i->params : nullptr;
}
// Every edition proposes the same service PIN, taken from the key data when the library is built.
const char *GetDefServicePin() { return GW_SERVICE_PIN; }
#endif

const unsigned char *GetResource(const char *type, const char *name, int *size)
{
    if (size)
        *size = 0;
    if (!type || !name)
        return nullptr;
    type = canonicalType(type);
    // Pictures are named by their number, with or without '#'; "#256" resources keep it.
    const bool numbered = std::strcmp(type, "#256") != 0;
    if (numbered && *name == '#')
        ++name;
    for (int i = 0; i < restable::kResourceCount; ++i) {
        const restable::Resource &r = restable::kResources[i];
        if (iequal(r.type, type) && std::strcmp(r.name, name) == 0) {
            if (size)
                *size = r.size;
            return r.data;
        }
    }
    return nullptr;
}

// The typedefs of the binary interface must match the exports.
static_assert(std::is_same_v<decltype(&GetPersData), GetPersDataFn>);
static_assert(std::is_same_v<decltype(&GetPersCode), GetPersCodeFn>);
static_assert(std::is_same_v<decltype(&GetResourceId), GetResourceIdFn>);
static_assert(std::is_same_v<decltype(&GetResource), GetResourceFn>);
static_assert(std::is_same_v<decltype(&GetDefRowKMap), GetDefKMapFn>);
#ifndef GW_RESOURCES_NO_OPTIONAL
static_assert(std::is_same_v<decltype(&GetDefServicePin), GetDefServicePinFn>);
#endif
