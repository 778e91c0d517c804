#pragma once
// The simulated ECU's parameter memory: one slot group per parameter number of the layout in
// force, shaped by the shared parameter table (src/data/dict), values native (one int32 per
// element, row-major, zero- or sign-extended from the native width).
#include <array>
#include <cstdint>
#include <vector>

namespace sim {

enum class Shape { Scalar, Array, Map };

struct ParamInfo {
    bool supported = false;
    Shape shape = Shape::Scalar;
    int rows = 1;      // Map: rows; otherwise 1
    int cols = 1;      // Map: row length; Array: element count; Scalar: 1
    bool wide = false; // native 16-bit
    bool isSigned = false;
    bool readOnly = false;
    int count() const { return rows * cols; }
};

// The table of the layout (older or extended) for parameter n (0-255).
ParamInfo paramInfo(bool extended, int n);

// Truncates v to 8 or 16 bits and extends it again by the sign.
std::int32_t fitWidth(std::int32_t v, bool wide, bool isSigned);

class Memory {
public:
    // Shapes the memory for a layout; every value 0. elementSize124: 1 or 2 (the profile's
    // choice for parameter 124), -1 leaves it unsupported.
    void shape(bool extended, int elementSize124);
    bool extended() const { return m_extended; }
    const ParamInfo &info(int n) const { return m_slots[n & 0xFF].info; }
    ParamInfo &info(int n) { return m_slots[n & 0xFF].info; }
    std::vector<std::int32_t> &values(int n) { return m_slots[n & 0xFF].values; }
    const std::vector<std::int32_t> &values(int n) const { return m_slots[n & 0xFF].values; }
    // Element i (0 when out of range or unsupported).
    std::int32_t get(int n, int i = 0) const;
    // Stores v fitted to the native width; false when out of range.
    bool set(int n, int i, std::int32_t v);

private:
    struct Slot {
        ParamInfo info;
        std::vector<std::int32_t> values;
    };
    bool m_extended = false;
    std::array<Slot, 256> m_slots;
};

} // namespace sim
