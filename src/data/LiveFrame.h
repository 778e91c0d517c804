#pragma once
// Decoding of the live data frame (packet 1, up to 50 bytes, little-endian, unaligned) and of
// the engine-management block (packet 8). Pure functions; the live windows call them on the
// data module's poll buffer. Temperatures stay raw codes here (the windows convert them
// through the data module's curves; code 0 means no reading).
#include <cstdint>
#include <optional>

namespace liveframe {

// Offsets of the fields the program reads.
enum Offset : int {
    Rpm = 0,
    Lambda1 = 2,
    MapRaw = 3,
    LambdaMax = 4,
    GasTime1 = 6,
    PetrolTime1 = 8,
    StrategyStatus = 10,
    RunningStatus = 11,
    ReducerTemp = 12,
    Level = 13,
    GasPressure = 14,
    GasTemp = 16,
    ManifoldPressure = 17,
    GasCorrection = 20,
    Lambda2 = 21,
    GasTime2 = 24,
    PetrolTime2 = 28,
};

// A view of a received frame: size = the bytes the read delivered (PollSize).
class Frame {
public:
    Frame(const std::uint8_t *data, int size, std::uint32_t tickPeriodNs)
        : m_d(data), m_size(size), m_tick(tickPeriodNs)
    {}

    // Whether the frame covers bytes [offset, offset + width).
    bool covers(int offset, int width) const { return offset + width <= m_size; }

    int rpm() const { return u16(Rpm); }
    double lambda1V() const { return volt(m_d[Lambda1]); }
    int mapRaw() const { return m_d[MapRaw]; }
    double lambdaMaxV() const { return volt(m_d[LambdaMax]); }
    double gasMs1() const { return ms(u16(GasTime1)); }
    double petrolMs1() const { return ms(u16(PetrolTime1)); }
    int strategyStatus() const { return std::int8_t(m_d[StrategyStatus]); }
    int runningStatus() const { return m_d[RunningStatus]; }
    int reducerTempCode() const { return m_d[ReducerTemp]; }
    int level() const { return m_d[Level]; }
    // raw / 10, integer division toward zero.
    int gasPressure() const { return s16(GasPressure) / 10; }
    int gasTempCode() const { return m_d[GasTemp]; }
    int manifoldPressure() const { return s16(ManifoldPressure) / 10; }
    int gasCorrection() const { return std::int8_t(m_d[GasCorrection]); }
    // Bank 2: present only when the frame covers the field.
    std::optional<double> lambda2V() const
    {
        return covers(Lambda2, 1) ? std::optional<double>(volt(m_d[Lambda2])) : std::nullopt;
    }
    std::optional<double> gasMs2() const
    {
        return covers(GasTime2, 2) ? std::optional<double>(ms(u16(GasTime2))) : std::nullopt;
    }
    std::optional<double> petrolMs2() const
    {
        return covers(PetrolTime2, 2) ? std::optional<double>(ms(u16(PetrolTime2))) : std::nullopt;
    }

    static double volt(int raw) { return raw * 5.0 / 255.0; }

private:
    int u16(int o) const { return m_d[o] | (m_d[o + 1] << 8); }
    int s16(int o) const { return std::int16_t(std::uint16_t(u16(o))); }
    double ms(int raw) const { return double(static_cast<long double>(raw) * m_tick * 0.00025L * 0.004L); }
    const std::uint8_t *m_d;
    int m_size;
    std::uint32_t m_tick;
};

// The manifold-pressure sensor reading in bar: with the fixed scale (configuration flag 12)
// (raw x 1000 / 1020 + 10) x 0.01, else (cal2 x 0.1 + cal3 x 2 x raw / 1020) x 0.01 with
// cal2, cal3 elements 2 and 3 of the pressure-sensor calibration.
double mapBar(int raw, bool fixedScale, int cal2, int cal3);

// Packet 8, the engine-management block.
class EngineBlock {
public:
    explicit EngineBlock(const std::uint8_t *data) : m_d(data) {}
    bool fastTrimValid(int bank) const { return (m_d[bank ? 1 : 0] & 0x02) != 0; }
    bool slowTrimValid(int bank) const { return (m_d[bank ? 1 : 0] & 0x04) != 0; }
    bool oxygenValid(int bank) const { return (m_d[bank ? 1 : 0] & 0x08) != 0; }
    bool openLoop() const { return (m_d[2] & 0x04) != 0; }
    // (raw - 128) x 0.78125 percent.
    double fastTrim(int bank) const { return trim(m_d[bank ? 6 : 4]); }
    double slowTrim(int bank) const { return trim(m_d[bank ? 7 : 5]); }
    // raw x 5 x 0.001 volts.
    double oxygenV(int bank) const { return m_d[bank ? 9 : 8] * 5 * 0.001; }
    int linkState() const { return m_d[10] & 0x07; }

private:
    static double trim(int raw) { return (raw - 128) * 0.78125; }
    const std::uint8_t *m_d;
};

} // namespace liveframe
