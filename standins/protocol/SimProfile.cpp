#include "SimProfile.h"

#include <cmath>

namespace sim {

namespace {

Profile base(const char *name, int type, std::uint8_t seed)
{
    Profile p;
    p.name = name;
    p.ecuType = type;
    p.identitySeed = seed;
    p.capabilities.assign(30, 0);
    // The capability bytes the windows look at (elements 1 and 6-9), as a typical ECU has them.
    p.capabilities[0] = 2;
    p.capabilities[1] = 12;
    p.capabilities[6] = 255;
    p.capabilities[7] = 87;
    p.capabilities[8] = 127;
    p.capabilities[9] = 8;
    return p;
}

std::vector<Profile> makeProfiles()
{
    std::vector<Profile> v;
    // The default: a healthy type-55 ECU of the older layout. Its customer and sub-customer
    // codes are unset, so the program writes its edition's codes on the first connect.
    v.push_back(base("type55", 55, 1));

    Profile p50 = base("type50", 50, 2);
    p50.firmwareMajor = 1;
    p50.firmwareMinor = 42;
    p50.customerCode = 1;
    p50.subCustomerCode = 0;
    p50.kmapCols = 10;
    v.push_back(p50);

    Profile p93 = base("type93", 93, 3);
    p93.level = 4;
    p93.elementSize124 = 1; // pressure corrections in the byte format
    p93.kmapCols = 6;
    p93.kmapRows = 8;
    p93.tickPeriod = 4000;
    p93.cylinderCode = 5;
    v.push_back(p93);

    // Type in byte 4 of the records (byte 1 is 3).
    Profile p3 = base("type3", 3, 4);
    p3.typeExt = 88;
    p3.level = 3;
    v.push_back(p3);

    Profile p72 = base("type72", 72, 5);
    p72.extended = true;
    p72.level = 5;
    p72.firmwareMajor = 4;
    p72.firmwareMinor = 3;
    p72.cylinderCode = 7;
    p72.kmapRows = 12;
    v.push_back(p72);

    Profile boot = base("boot", 55, 6);
    boot.hasApplication = false;
    v.push_back(boot);

    Profile fresh = base("fresh", 55, 7);
    fresh.resetMark = true;
    v.push_back(fresh);

    Profile cng = base("type55cng", 55, 8);
    cng.cng = true;
    cng.customerCode = 1;
    v.push_back(cng);
    return v;
}

} // namespace

const std::vector<Profile> &builtinProfiles()
{
    static const std::vector<Profile> profiles = makeProfiles();
    return profiles;
}

const Profile *findProfile(const std::string &name)
{
    for (const Profile &p : builtinProfiles())
        if (p.name == name)
            return &p;
    return nullptr;
}

std::vector<std::int32_t> identityOf(const Profile &p)
{
    // A serial-number-like block, unique per profile seed.
    std::vector<std::int32_t> id(20);
    const char *tag = "GW-SIM";
    for (int i = 0; i < 6; ++i)
        id[i] = tag[i];
    for (int i = 6; i < 20; ++i)
        id[i] = std::uint8_t((p.identitySeed * 37 + i * 11 + p.ecuType) & 0xFF);
    return id;
}

void factoryState(const Profile &p, Memory &m)
{
    m.shape(p.extended, p.elementSize124);
    const bool x = p.extended;
    auto setAll = [&](int n, const std::vector<std::int32_t> &vals) {
        for (int i = 0; i < int(vals.size()); ++i)
            m.set(n, i, vals[i]);
    };
    auto fill = [&](int n, std::int32_t v) {
        for (int i = 0; i < int(m.values(n).size()); ++i)
            m.set(n, i, v);
    };

    setAll(0, identityOf(p));
    m.set(1, 0, p.resetMark ? 1 : 0);
    m.set(2, 0, 172);
    m.set(3, 0, (p.cng ? 0x0002 : 0) | 0x0004); // bit 2 set: one lambda probe
    m.set(4, 0, 2);
    m.set(5, 0, 23); // 0.45 V
    m.set(8, 0, 40);
    m.set(9, 0, 10);
    m.set(10, 0, 45);
    m.set(11, 0, 8);
    for (int i = 0; i < 12; ++i)
        m.set(12, i, 1000 + 500 * i);
    m.set(x ? 117 : 15, 0, 100);           // reducer changeover threshold: code of about 35 C
    m.set(x ? 15 : 117, 0, x ? 127 : 156); // gas changeover threshold: code of about 25 C, or 15 C
    m.set(16, 0, 1500);
    m.set(17, 0, 5);
    m.set(20, 0, 4);
    // Temperature corrections: gas breakpoints 70..20 C and reducer breakpoints 68..0 C (codes
    // on the default sensor curves) with their coefficients; the layouts swap the parameters.
    setAll(x ? 42 : 92, {0, 38, 50, 67, 88, 100, 113, 127, 141, 255});
    setAll(x ? 43 : 93, {100, 99, 97, 94, 92, 90, 88, 86, 84});
    setAll(x ? 92 : 42, {0, 40, 56, 77, 107, 141, 169, 182, 195, 255});
    setAll(x ? 93 : 43, {109, 106, 103, 100, 97, 94, 91, 88, 85});
    // Emission control: lambda targets and, in the older layout, the pressure axis and the
    // targets by pressure.
    fill(130, 26);
    if (!x) {
        setAll(111, {2000, 2100, 2200, 2300});
        fill(112, 26);
    }
    // Pressure sensors: the internal and external MAP sensors and the differential sensor
    // (VYD102 in the older layout, VYD101 in the extended one).
    setAll(120, {100, 500, 100, 500, x ? -108 : 35, x ? 542 : 826});
    // Level sensor VYD (inverted: code bit 7) with its thresholds, stored as for an inverted
    // sensor (255 - 199, 140, 93, 39), so that the quarters fill from the reserve upwards.
    m.set(36, 0, 129);
    setAll(37, {56, 115, 162, 216});
    m.set(52, 0, p.cylinderCode);
    // Configuration name "FACTORY".
    const char *name = "FACTORY";
    for (int i = 0; name[i]; ++i)
        m.set(53, 2 + i, name[i]);
    for (int i = 0; i < 12; ++i) {
        m.set(55, i, 100 + 150 * i);  // K-map row breakpoints (ticks)
        m.set(61, i, 1000 + 500 * i); // K-map column breakpoints (rpm)
        m.set(127, i, 40 + 10 * i);
    }
    m.set(56, 0, 20);
    // Diagnosis thresholds -40, 180, -40, 180 C (codes on the default sensor curves): the
    // low-gas-temperature changeover is off.
    setAll(81, {247, 2, 247, 2});
    // Differential-pressure breakpoints (thousandths of a bar); 11 is the reducer pressure.
    if (!x)
        setAll(104, {182, 155}); // mono-fuel reducer temperatures 5 and 15 C
    setAll(123, {500, 550, 590, 630, 670, 710, 750, 790, 830, 870, 910, 950, 1000, 1050, 1100});
    m.set(64, 0, p.customerCode);
    if (!x)
        m.set(51, 0, p.subCustomerCode);
    m.set(74, 0, 400);
    m.set(74, 1, 400);
    m.set(75, 0, 1600);
    m.set(76, 0, p.minPcVersion);
    m.set(91, 0, p.recommendedPcVersion);
    m.set(82, 0, 300);
    m.set(83, 0, 700);
    for (int r = 0; r <= p.kmapRows && r < 13; ++r)
        for (int c = 0; c < 12; ++c)
            m.set(84, r * 12 + c, 120 + ((r * 3 + c * 2) % 17));
    if (p.kmapRows >= 1 && p.kmapRows < 13)
        for (int c = 0; c < 12; ++c)
            m.set(84, p.kmapRows * 12 + c, m.get(84, (p.kmapRows - 1) * 12 + c));
    m.set(121, 0, p.tickPeriod);
    m.set(134, 0, 0x0000);
    // Gas injector type 10, the first of the standard edition's list, fitted and configured.
    m.set(148, 0, 10);
    m.set(148, 1, 10);
    setAll(194, std::vector<std::int32_t>(p.capabilities.begin(), p.capabilities.end()));
    fill(218, 20);
    // Advanced calibration: its thresholds (3000 rpm, 0.600 bar), the samples wanted per cell
    // and the petrol map's load breakpoints (thousandths of a bar), as a calibrated car has them.
    m.set(218, 1, 3000);
    m.set(218, 2, 600);
    m.set(217, 6, 20);
    for (int i = 0; i < 18; ++i)
        m.set(203, i, 300 + 50 * i);
    setAll(233, {8, 5, 5, 3, 3, 2, 0, 0, 0, 0});
    m.set(219, 2, 200);
    m.set(219, 3, 600);
    m.set(219, 4, 400);
    m.set(237, 2, 10);
    for (int n : p.unsupported)
        m.info(n).supported = false;
    // The standard injection sequence of the cylinder code: each used column drives its own
    // cylinder (row 0) and its gas outputs (row 1); the ECU's detected order (parameter 14).
    static const std::int32_t kOutputs[7][8] = {{1, 2, 0, 0, 0, 0, 0, 0},      {1, 2, 12, 0, 0, 0, 0, 0},
                                                {1, 2, 4, 8, 0, 0, 0, 0},      {1, 2, 12, 0, 16, 32, 0, 0},
                                                {1, 2, 12, 0, 16, 32, 192, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
                                                {1, 2, 4, 8, 16, 32, 64, 128}};
    const int sequence = x ? 160 : 13;
    const int code = p.cylinderCode & 0x0F;
    if (m.values(sequence).size() >= 16)
        for (int c = 0; c < 8; ++c) {
            const std::int32_t outputs = code >= 1 && code <= 7 ? kOutputs[code - 1][c] : 0;
            m.set(sequence, c, outputs != 0 ? c : kNoCylinder);
            m.set(sequence, 8 + c, outputs);
        }
    detectSequence(m);
}

std::array<std::int32_t, 8> firingOrder(int cylinderCode)
{
    constexpr std::int32_t N = kNoCylinder;
    switch (cylinderCode & 0x0F) {
    case 1: return {0, 1, N, N, N, N, N, N};
    case 2: return {0, 2, 1, N, N, N, N, N};
    case 3: return {0, 2, 3, 1, N, N, N, N}; // 1-3-4-2
    case 4: return {0, 4, 2, N, 1, 5, N, N};
    case 5: return {0, 4, 2, N, 5, 1, 6, N};
    case 7: return {0, 4, 3, 7, 5, 2, 6, 1};  // 1-5-4-8-6-3-7-2
    default: return {N, N, N, N, N, N, N, N}; // no injector wired
    }
}

void detectSequence(Memory &m)
{
    if (m.extended() || m.values(14).size() < 8 || m.values(52).empty())
        return;
    const auto order = firingOrder(m.get(52));
    for (int i = 0; i < 8; ++i)
        m.set(14, i, order[std::size_t(i)]);
}

} // namespace sim
