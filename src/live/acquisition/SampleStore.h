#pragma once
// The samples of a recording: a time and up to 18 trace values each, as doubles, in fixed-size
// chunks that never move (an append is amortised O(1); an hour at 50 samples/s is about
// 27 MB). A value a sample does not carry is absent (NaN), not zero.
//
// At append time the store keeps, per trace, min/max summaries of every block of kBlock
// samples and the running extremes, so that drawing a time window costs O(pixels + blocks)
// and auto ranges need no scan. When a time goes backwards (a loaded file out of order) the
// store notes it: such a recording is drawn and searched in row order.
//
// Thread: the GUI thread (no locking).
#include "live/acquisition/AcqFile.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace live {

class SampleStore {
public:
    static constexpr int kTraces = 18;
    static constexpr std::size_t kChunk = 4096; // samples per chunk
    static constexpr std::size_t kBlock = 64;   // samples per min/max summary
    static constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

    using Values = std::array<double, kTraces>;

    SampleStore() = default;
    SampleStore(const SampleStore &) = delete;
    SampleStore &operator=(const SampleStore &) = delete;

    // Appends one sample (values may hold kAbsent).
    void append(double time, const Values &values);
    // Drops every sample and releases the memory.
    void clear();

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    double time(std::size_t i) const { return m_chunks[i / kChunk]->t[i % kChunk]; }
    double value(int trace, std::size_t i) const { return m_chunks[i / kChunk]->v[std::size_t(trace)][i % kChunk]; }
    static bool present(double v) { return !std::isnan(v); }

    // Samples of a trace that carry a value.
    std::size_t pointCount(int trace) const { return m_points[std::size_t(trace)]; }
    // Running extremes of a trace over the samples that carry it (false: none).
    bool extremes(int trace, double &lo, double &hi) const;
    // Extremes over every trace (false: no value at all).
    bool extremes(double &lo, double &hi) const;

    // Whether the times never went backwards.
    bool monotonic() const { return m_monotonic; }
    // First index whose time is >= t (size() when none); needs monotonic().
    std::size_t lowerBound(double t) const;
    // First index whose time is > t; needs monotonic().
    std::size_t upperBound(double t) const;

    // Min and max of a trace over samples [a, b), whole blocks from their summaries (false:
    // no value in the range).
    bool rangeMinMax(int trace, std::size_t a, std::size_t b, double &lo, double &hi) const;

    // The min/max envelope of a trace over `columns` pixel columns of the time window
    // [t0, t1) (monotonic stores): per column the first, last, min and max of the values of
    // the samples whose time falls into it; `valid` false for a column without any.
    struct Column {
        bool valid = false;
        double first = 0, last = 0, min = 0, max = 0;
    };
    std::vector<Column> envelope(int trace, double t0, double t1, int columns) const;
    // The same over pixel columns counted from time 0 at pxPerSec pixels a second: a sample
    // lies in column floor(time x pxPerSec), and the result holds columns first to
    // first + columns - 1 (first a whole number). The same sample lands in the same column
    // whatever window is asked for, so a window moved by whole columns gives the same columns.
    std::vector<Column> envelopeByPixel(int trace, double pxPerSec, double first, int columns) const;
    // First index whose time x pxPerSec is >= column (size() when none); needs monotonic().
    std::size_t firstInColumn(double pxPerSec, double column) const;

    // Approximate bytes held.
    std::size_t memoryBytes() const;

private:
    struct Chunk {
        double t[kChunk];
        double v[kTraces][kChunk];
    };
    // The column of the samples [a, b) of a trace (invalid when none carries a value).
    Column columnOf(int trace, std::size_t a, std::size_t b) const;
    // The columns from sample `start` on: sample i lies before the end of column c while
    // position(i) < end(c); positions never go down.
    template <class Position, class End>
    std::vector<Column> envelopeWith(int trace, int columns, std::size_t start, Position position, End end) const;
    // First index at or after `from` whose position is >= p.
    template <class Position>
    std::size_t firstAt(std::size_t from, Position position, double p) const;
    struct MinMax {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -std::numeric_limits<double>::infinity();
    };
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::array<std::vector<MinMax>, kTraces> m_blocks;
    std::array<MinMax, kTraces> m_extremes{};
    std::array<std::size_t, kTraces> m_points{};
    std::size_t m_size = 0;
    bool m_monotonic = true;
};

// Where a trace's value comes from in a row of an acquisition file: its column and the factor
// to the trace's unit.
struct TraceSource {
    acq::Col col;
    double scale;
};
using TraceSources = std::array<TraceSource, SampleStore::kTraces>;
// The traces from this one on are the second bank's.
constexpr int kBank2FirstTrace = 12;
// A row as a sample: trace i from sources[i]; the second bank's traces absent when the row's
// variant has no second bank.
SampleStore::Values sampleOf(const acq::Row &row, const TraceSources &sources);

} // namespace live
