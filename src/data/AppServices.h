#pragma once
// What the data module and the transfer engine take from the application shell: the
// personalisation library's getters, the personalisation code table and its accessors, the
// parameter-number table, the program file's version text and the main form as the target
// of posted messages.
//
// Start-up binds the real library into PersLib(); tests fill it with functions of their own.
// Thread: GUI thread only.
#include "kit/ResourcesAbi.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>

// The getters of the personalisation library. Every pointer is either bound or null; the
// callers below (persXxx helpers) answer a neutral value for a null getter.
struct PersonalisationLib {
    InitPersFn InitPers = nullptr;
    GetPersDataFn GetPersData = nullptr;
    GetPersProgFn GetPersProg = nullptr;
    GetCliCodeFn GetCliCode = nullptr;
    GetPersEcuFn GetPersEcu = nullptr;
    GetPersCodeFn GetPersCode = nullptr;
    GetPassFn GetPass = nullptr;
    GetLoginDataFn GetLoginData = nullptr;
    GetExtFn GetConfExt = nullptr;
    GetExtFn GetProgExt = nullptr;
    GetDefInjTypeFn GetDefInjType = nullptr;
    GetDefFuelTypeFn GetDefFuelType = nullptr;
    GetInjNameFn GetInjName = nullptr;
    GetInjCodeFn GetInjCode = nullptr;
    GetDefKMapFn GetDefRowKMap = nullptr;
    GetDefKMapFn GetDefColKMap = nullptr;
    GetTextFn GetRegKey = nullptr;
    GetTextFn GetAppName = nullptr;
    GetResourceIdFn GetResourceId = nullptr;
    GetSubCliCodeFn GetSubCliCode = nullptr;       // optional: 0 when missing
    GetDefInterColorFn GetDefInterColor = nullptr; // optional: 0 when missing
    GetInjParamFn GetInjParam = nullptr;           // optional
    GetResourceFn GetResource = nullptr;
    GetDefServicePinFn GetDefServicePin = nullptr; // optional: no proposed service PIN when missing
};

// The getters in force (process-wide, filled by start-up or by a test).
PersonalisationLib &PersLib();

// Neutral-value wrappers: texts come back as copies (empty for a null getter or text).
bool persGetPersData(const QByteArray &codes);
QByteArray persRegKey();
QByteArray persAppName();
QByteArray persPass();
QByteArray persInjName(int injectorType);
int persDefRowKMap();
int persDefColKMap();
unsigned char persCliCode();
unsigned persSubCliCode();

// The parameter-number table: entry n is the number that goes into the descriptor of
// parameter n (low byte). Filled with 0..255 by InitPersCodes before the data module exists.
extern std::int32_t ParameterIdTable[256];

// The personalisation code table: slot 0 the code in force, 1-4 the stored codes, 5-31 the
// codes of the library's feature bits. Fills slots 1-4 from storedCodes (up to four texts;
// missing ones stay empty), slot 5 with bit 0x800000, 6-28 with bits 0x1 to 0x400000, 29-31
// with bits 0x1000000, 0x2000000, 0x4000000 (through PersLib().GetPersCode), then the
// parameter-number table with 0..255.
void InitPersCodes(const QList<QByteArray> &storedCodes = {});
// Slot 0 becomes stored code 2 when editionCode equals it (whole, case-sensitive), else
// stored code 1.
void SelectPersCode(const QByteArray &editionCode);
// True when the code in force occurs inside codes; false when either is empty.
bool PersCodeMatches(const QByteArray &codes);
QByteArray PersSlot(int slot); // empty outside 0-31

// One accessor per feature-bit code (the text of its slot, a copy).
QByteArray PersCode0();
QByteArray PersCode1();
QByteArray PersCode2();
QByteArray PersCode3();
QByteArray PersCode4();
QByteArray PersCode5();
QByteArray PersCode7();
QByteArray PersCode8();
QByteArray PersCode9();
QByteArray PersCode10();
QByteArray PersCode11();
QByteArray PersCode12();
QByteArray PersCode13();
QByteArray PersCode14();
QByteArray PersCode15();
QByteArray PersCode16();
QByteArray PersCode17();
QByteArray PersCode19();
QByteArray PersCode20();
QByteArray PersCode23();
QByteArray PersCode26();
QByteArray PersStoredCode1();
QByteArray PersStoredCode2();
QByteArray PersStoredCode3();
QByteArray PersStoredCode4();

// Copies the first 20 characters of the program file's version text into out (20
// characters, zero-filled by the caller); leaves out untouched when there is no such text.
void GetExeFileVersion(char16_t *out);

// The application's main form, taken afresh each time (null before one exists).
QObject *MainFormTarget();
// Posts WM_DATI_EVENT with the kind in lParam to the main form (nothing without one).
void PostDatiEvent(int kind, std::uintptr_t wParam);
