#pragma once
// Pure rules of the diagnosis window (no widgets): the injector table, which injectors an
// engine has, the error-detail numbering, the error texts by code, the injection-time and
// operating-time texts, the self-diagnosis defaults and the fuel switch's pauses.
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

namespace live::diagnosi {

// One gas (and petrol) injector: its letter, its bit in the ECU's injector masks and in the
// time packets, its bank and its place in the bank's row.
struct Injector {
    char letter;
    int bit;
    int bank;  // 1 or 2
    int place; // 0-4 within the bank
};
// In the window's order: bank 1 (A, B, C, D, I), then bank 2 (E, F, G, H, L).
inline constexpr std::array<Injector, 10> kInjectors = {{
    {'A', 0, 1, 0},
    {'B', 1, 1, 1},
    {'C', 2, 1, 2},
    {'D', 3, 1, 3},
    {'I', 8, 1, 4},
    {'E', 4, 2, 0},
    {'F', 5, 2, 1},
    {'G', 6, 2, 2},
    {'H', 7, 2, 3},
    {'L', 9, 2, 4},
}};

// The cylinder count from the value of the injection-type parameter: its low four bits.
int cylinderCount(double injectionType);
// Whether the injector of `bit` exists on an engine of n cylinders (any n: a count outside
// 2-10 follows the same table).
bool injectorShown(int bit, int cylinders);
// The ECU's injector mask renumbered to the engine's injectors 1..n: n = 2, 3, 4, 8: the low
// byte; n = 5, 6: bits 0-2 stay, bits 4-6 become 3-5; n = 10: bits 0-3 stay, bit 8 (I) becomes
// 4, bits 4-7 become 5-8, bit 9 (L) stays; any other n: 0.
int InjectorMaskToNumbers(int mask, int cylinders);
// The injector numbers of a renumbered mask: bit + 1 of every set bit 0-9, joined by ", ".
QString injectorNumbers(int renumbered);
// The letters of the injectors of an ECU mask, in the window's order, joined by ", ".
QString injectorLetters(int mask);

// The number of errors the ECU reports (five bytes of eight) and of texts the window has.
constexpr int kErrorCodes = 40;
constexpr int kErrorTexts = 17;
// The translator text of error code 0-16 (code 3 is 868 on the edition with the reducer-valve
// text on ECU type 79); 0 for any other code.
int errorTextNumber(int code, bool reducerValveText);

// An injection time: "0,00" for a missing one (0xFFFF), else raw x tick x 0.00025 x 0.004 ms
// in fixed notation, 4 significant digits and 2 decimals, with `decimal` as separator.
QString injectionTimeText(int raw, std::uint32_t tickPeriod, QChar decimal);
// Minutes as hours ":" minutes in two digits (65 -> "1:05"); a negative count reads 0.
QString hoursMinutes(long long minutes);

// Whether the operating-times panel shows, from the petrol operating time as the ECU sends it
// (its raw element): only while bit 15 is clear.
constexpr bool operatingTimesShown(int rawPetrolTime) { return (rawPetrolTime & 0x8000) == 0; }

// The self-diagnosis settings written by the "Abilita diagnosi" box.
struct DiagnosisSettings {
    std::array<int, 5> masks{};
    std::array<int, 9> cells{}; // row-major 3 x 3
};
// on: masks 249, 9, 0, 0, 0 and cell (0, 0) 255, with the two editions' additions (valve
// action: mask 2 = 1, cell (0, 2) = 1; sensor action: mask 1 = 25, cell (0, 1) = 16); off: all 0.
DiagnosisSettings diagnosisSettings(bool on, bool valveAction, bool sensorAction);

// The fuel switch's three pauses in ms: 300, 150, 100 for ECU type 93, else 500 each.
std::array<int, 3> fuelSwitchPauses(int ecuType);

} // namespace live::diagnosi
