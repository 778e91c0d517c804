#pragma once
// ECU profiles of the bench: what a simulated ECU is (type, layout, firmware, codes, geometry)
// and its factory memory.
#include "SimMemory.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Profile {
    std::string name;
    int ecuType = 55;      // information record byte 1 (3: the type is in typeExt)
    int typeExt = 0;       // byte 4
    bool extended = false; // parameter layout (types 20, 23, 71, 72)
    int firmwareMajor = 2;
    int firmwareMinor = 10;
    int level = 2;           // u32 at 12 of the information record
    int customerCode = 253;  // parameter 64; 253 = none
    int subCustomerCode = 0; // parameter 51 (older layout); 0 = supported but unset
    bool hasApplication = true;
    bool resetMark = false;            // parameter 1 bit 0
    bool cng = false;                  // flag word 0 bit 1
    int elementSize124 = 2;            // GetElementSize of 124: -1, 1 or 2
    int kmapCols = 12;                 // C: 6, 10 or 12
    int kmapRows = 11;                 // R: the K map has R + 1 rows in use (<= 13)
    int tickPeriod = 2560;             // parameter 121, ns
    int minPcVersion = 0x0100;         // parameter 76, major x 256 + minor
    int recommendedPcVersion = 0x0100; // parameter 91
    int cylinderCode = 3;              // parameter 52 low 4 bits: injectors in use = code + 1
    int comPort = 3;                   // the port auto-detection finds
    std::uint8_t identitySeed = 1;
    std::vector<std::uint8_t> capabilities; // parameter 194 (30 bytes)
    std::vector<int> unsupported;           // numbers the layout has but this ECU lacks
};

// The built-in profiles; the first is the default (a healthy type-55 ECU).
const std::vector<Profile> &builtinProfiles();
const Profile *findProfile(const std::string &name);

// Fills `memory` with the factory state of the profile (shapes it first).
void factoryState(const Profile &p, Memory &memory);

// The firing order the ECU detects for its cylinder code (parameter 52, low four bits): per
// column of the injection sequence a cylinder number, or kNoCylinder for a column without an
// injector. The used columns are those the cylinder code wires.
inline constexpr std::int32_t kNoCylinder = 182;
std::array<std::int32_t, 8> firingOrder(int cylinderCode);
// Parameter 14 (older layout) set from the memory's cylinder code, as the ECU finds it when it
// starts or when the cylinder code changes.
void detectSequence(Memory &memory);

// The identity (parameter 0, 20 bytes) of a profile.
std::vector<std::int32_t> identityOf(const Profile &p);

} // namespace sim
