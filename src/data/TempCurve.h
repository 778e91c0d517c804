#pragma once
// An NTC temperature curve: converts between degrees Celsius and the raw 8-bit converter code
// that the sensor gives at that temperature. Points fall as the temperature rises.
// Pure logic, no Qt; the data module holds two (gas: curve A, reducer: curve B).
#include <array>

class TempCurve {
public:
    static constexpr int Capacity = 48;

    int count = 0;  // N, 0 until built
    int t0 = 0;     // degrees of point 0
    int step = 0;   // degrees between points
    int pullUp = 0; // ohms
    int k = 0;      // table value -> ohms
    std::array<int, Capacity> raw{};

    bool built() const { return count >= 2 && step > 0; }

    // Builds from resistance table `table` of n entries: raw[i] = trunc(255 k R / (k R + pullUp)).
    void buildFromTable(const float *table, int n, int t0Deg, int stepDeg, int pullUpOhm, int kFactor);
    // Builds point by point from codes (the ECU's own curve). Refused (the curve stays as it
    // was, false) unless 2 <= n <= 30 and step > 0.
    bool buildFromPoints(const int *codes, int n, int t0Deg, int stepDeg, int pullUpOhm);

    // Degrees of a raw code; 0 on a curve that was never built.
    double toDegrees(int code) const;
    // Code 0..255 of a temperature; 0 on a curve that was never built and for NaN.
    int toRaw(float degrees) const;
};

// The sensor resistance tables 1 to 8 (values from T0 upwards); n receives the entry count.
const float *sensorTable(int number, int *n);
