#pragma once
// What the source files of TStreamDati (iodata_*.cpp) share and nobody else needs.

namespace iodata {

inline bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The ECU's lambda type codes, by lambda type index.
inline constexpr int kLambdaCodes[6] = {2, 40, 25, 4, 136, 64};

} // namespace iodata
