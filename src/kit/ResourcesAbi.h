#pragma once
// Binary interface of the personalisation library ("Resources.dll" -> libResources.so).
// Every getter has C linkage and is resolved by name. Texts are 8-bit, zero-terminated,
// owned by the library and read at once.

extern "C" {
typedef void (*InitPersFn)();
typedef bool (*GetPersDataFn)(const char *codes);
typedef int (*GetPersProgFn)(int);
typedef unsigned char (*GetCliCodeFn)(const char *);
typedef const char *(*GetPersEcuFn)(unsigned char customerCode);
typedef void (*GetPersCodeFn)(char *out, int bit); // out: 12 bytes
typedef const char *(*GetPassFn)();
typedef const unsigned char *(*GetLoginDataFn)();
typedef const char *(*GetExtFn)(int ecuType); // _GetConfExt, _GetProgExt
typedef int (*GetDefInjTypeFn)(int profile, int index);
typedef int (*GetDefFuelTypeFn)(int profile);
typedef const char *(*GetInjNameFn)(int injectorType);
typedef int (*GetInjCodeFn)(const char *name);
typedef signed char (*GetDefKMapFn)(); // _GetDefRowKMap, _GetDefColKMap
typedef const char *(*GetTextFn)();    // _GetRegKey, _GetAppName
typedef int (*GetResourceIdFn)(int ecuType, int fuel, int flag, int injectorType, int customerCode,
                               int subCustomerCode);
typedef void (*AnyFn)();                                // required but never called
typedef unsigned short (*GetSubCliCodeFn)();            // optional
typedef int (*GetDefInterColorFn)();                    // optional
typedef const void *(*GetInjParamFn)(int injectorType); // optional

// Our own addition (Linux has no resource sections): resource `name` of `type`, e.g.
// type "#256" name "#12" for a default configuration, type "PNG" name "11" for a picture,
// type "ICON" name "10", type "BITMAP" name "151". Returns the bytes (owned by the
// library) and their size in *size, or null when there is no such resource (*size 0).
// Pictures: "PNG" and "ICON" hold PNG files, "BITMAP" a complete BMP file (QImage::fromData
// reads all three). A picture's name is its number in decimal, with or without a leading
// '#'; the Windows type names "RCDATA"/"#10", "#2" and "#3"/"#14"/"GROUP_ICON" are taken as
// "PNG", "BITMAP" and "ICON". Default configurations keep the '#' in their name.
typedef const unsigned char *(*GetResourceFn)(const char *type, const char *name, int *size);

// Our own addition, optional: the PIN the maintenance-service dialog proposes when PIN
// protection is switched on, four decimal digits other than "0000". An empty or malformed
// text, or a library without the export, means the edition proposes no PIN.
typedef const char *(*GetDefServicePinFn)();
}

constexpr const char *kGetResourceExport = "_GetResource";
constexpr const char *kGetDefServicePinExport = "_GetDefServicePin";
