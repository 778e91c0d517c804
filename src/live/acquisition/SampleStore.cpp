/*
 * Stores samples in chunks of kChunk samples, each held by a unique_ptr, so stored samples never
 * move. Each append also updates, per trace, a min/max summary of every block of kBlock samples,
 * the running extremes and a count of present values. Readers find samples by binary search over
 * the times: lowerBound, firstInColumn and envelopeWith go through firstAt, and upperBound runs
 * its own loop. columnOf reduces a run of samples to a Column, using rangeMinMax, which takes
 * whole blocks from their summaries and scans only the partial head and tail. envelope and
 * envelopeByPixel differ only in how they place a sample and where each column ends, and both feed
 * envelopeWith.
 */
#include "live/acquisition/SampleStore.h"

#include <algorithm>

namespace live {

void SampleStore::append(double t, const Values &values)
{
    const std::size_t i = m_size;
    // A chunk is allocated exactly when the index is a multiple of kChunk (0, 4096, 8192, …), so
    // back() is always the chunk that holds index i.
    if (i % kChunk == 0)
        m_chunks.push_back(std::make_unique<Chunk>());
    Chunk &c = *m_chunks.back();
    const std::size_t k = i % kChunk;
    // Only the previous sample is compared. Once false, m_monotonic stays false until clear().
    if (i > 0 && t < time(i - 1))
        m_monotonic = false;
    c.t[k] = t;
    // Every trace gets a new MinMax at indices 0, 64, 128, …, even when its value is absent, so
    // blocks[i / kBlock] exists for every stored index. A block with no present value keeps lo =
    // +inf and hi = -inf.
    const bool newBlock = i % kBlock == 0;
    for (int tr = 0; tr < kTraces; ++tr) {
        const double v = values[std::size_t(tr)];
        c.v[tr][k] = v;
        auto &blocks = m_blocks[std::size_t(tr)];
        if (newBlock)
            blocks.emplace_back();
        // An absent value is still stored as NaN, but it changes neither the block, the extremes
        // nor the point count.
        if (!present(v))
            continue;
        MinMax &b = blocks.back();
        b.lo = std::min(b.lo, v);
        b.hi = std::max(b.hi, v);
        MinMax &e = m_extremes[std::size_t(tr)];
        e.lo = std::min(e.lo, v);
        e.hi = std::max(e.hi, v);
        ++m_points[std::size_t(tr)];
    }
    ++m_size;
}

void SampleStore::clear()
{
    // Swapping with an empty vector releases the capacity, which a plain clear() on the vector
    // would keep.
    std::vector<std::unique_ptr<Chunk>>().swap(m_chunks);
    for (auto &b : m_blocks)
        std::vector<MinMax>().swap(b);
    m_extremes = {};
    m_points = {};
    m_size = 0;
    m_monotonic = true;
}

bool SampleStore::extremes(int trace, double &lo, double &hi) const
{
    const MinMax &e = m_extremes[std::size_t(trace)];
    // A trace with no present value keeps MinMax's infinite defaults, so the point count, not the
    // stored values, decides the result.
    if (m_points[std::size_t(trace)] == 0)
        return false;
    lo = e.lo;
    hi = e.hi;
    return true;
}

bool SampleStore::extremes(double &lo, double &hi) const
{
    bool any = false;
    for (int tr = 0; tr < kTraces; ++tr) {
        double a, b;
        if (!extremes(tr, a, b))
            continue;
        // The first trace that has values seeds lo and hi, so the caller's lo and hi are only read
        // after they have been set.
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    return any;
}

template <class Position>
std::size_t SampleStore::firstAt(std::size_t from, Position position, double p) const
{
    // A lower-bound search over [from, size()). It returns the first index whose position is not
    // below p, or size() when every position is below it.
    std::size_t lo = from, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (position(mid) < p)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t SampleStore::lowerBound(double t) const
{
    return firstAt(0, [this](std::size_t i) { return time(i); }, t);
}

std::size_t SampleStore::upperBound(double t) const
{
    std::size_t lo = 0, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // Uses <= where lowerBound uses <, so equal times are passed over. For times 1, 2, 2, 3
        // and t = 2 this returns 3, while lowerBound returns 1.
        if (time(mid) <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool SampleStore::rangeMinMax(int trace, std::size_t a, std::size_t b, double &lo, double &hi) const
{
    // Only b is clamped. An a at or past b skips all three loops and returns false.
    b = std::min(b, m_size);
    MinMax m;
    auto take = [&](double v) {
        if (present(v)) {
            m.lo = std::min(m.lo, v);
            m.hi = std::max(m.hi, v);
        }
    };
    std::size_t i = a;
    // The head up to a block boundary, whole blocks, then the tail.
    while (i < b && i % kBlock != 0)
        take(value(trace, i++));
    const auto &blocks = m_blocks[std::size_t(trace)];
    while (i + kBlock <= b) {
        const MinMax &s = blocks[i / kBlock];
        m.lo = std::min(m.lo, s.lo);
        m.hi = std::max(m.hi, s.hi);
        i += kBlock;
    }
    while (i < b)
        take(value(trace, i++));
    // lo > hi only while m still holds its infinite defaults, that is, when no sample or block in
    // the range had a present value.
    if (m.lo > m.hi)
        return false;
    lo = m.lo;
    hi = m.hi;
    return true;
}

SampleStore::Column SampleStore::columnOf(int trace, std::size_t a, std::size_t b) const
{
    Column col;
    std::size_t f = a;
    while (f < b && !present(value(trace, f)))
        ++f;
    if (f >= b)
        return col;
    std::size_t l = b - 1;
    // This cannot run past f, because the value at f is present.
    while (!present(value(trace, l)))
        --l;
    col.valid = true;
    col.first = value(trace, f);
    col.last = value(trace, l);
    // The range is [f, l], which holds at least one present value, so rangeMinMax always finds one
    // here.
    rangeMinMax(trace, f, l + 1, col.min, col.max);
    return col;
}

template <class Position, class End>
std::vector<SampleStore::Column> SampleStore::envelopeWith(int trace, int columns, std::size_t start,
                                                           Position position, End end) const
{
    std::vector<Column> out(static_cast<std::size_t>(columns));
    std::size_t a = start;
    // The loop stops when the samples run out. The remaining columns stay default, that is,
    // invalid.
    for (int c = 0; c < columns && a < m_size; ++c) {
        const double e = end(c);
        std::size_t b = a;
        // Walk short columns, search long ones.
        while (b < m_size && b - a < 16 && position(b) < e)
            ++b;
        if (b < m_size && position(b) < e)
            b = firstAt(b, position, e);
        // An empty range [a, a) gives an invalid column.
        out[std::size_t(c)] = columnOf(trace, a, b);
        a = b;
    }
    return out;
}

std::vector<SampleStore::Column> SampleStore::envelope(int trace, double t0, double t1, int columns) const
{
    if (columns <= 0 || !(t1 > t0) || m_size == 0)
        return std::vector<Column>(std::size_t(std::max(columns, 0)));
    const double perColumn = (t1 - t0) / columns;
    // Example: t0 = 0, t1 = 10 and 4 columns give perColumn 2.5 and ends 2.5, 5, 7.5, then exactly
    // t1 for the last column, so rounding in perColumn × 4 cannot leave the last samples before t1
    // out.
    return envelopeWith(
        trace, columns, lowerBound(t0), [this](std::size_t i) { return time(i); },
        [&](int c) { return c + 1 == columns ? t1 : t0 + perColumn * (c + 1); });
}

std::size_t SampleStore::firstInColumn(double pxPerSec, double column) const
{
    return firstAt(0, [&](std::size_t i) { return time(i) * pxPerSec; }, column);
}

std::vector<SampleStore::Column> SampleStore::envelopeByPixel(int trace, double pxPerSec, double first,
                                                              int columns) const
{
    if (columns <= 0 || !(pxPerSec > 0) || m_size == 0)
        return std::vector<Column>(std::size_t(std::max(columns, 0)));
    // Column c ends where time × pxPerSec reaches first + c + 1. With pxPerSec 10 and first 20,
    // column 0 holds the times in [2.0, 2.1).
    return envelopeWith(
        trace, columns, firstInColumn(pxPerSec, first), [&](std::size_t i) { return time(i) * pxPerSec; },
        [&](int c) { return first + c + 1; });
}

std::size_t SampleStore::memoryBytes() const
{
    // Counts whole chunks, including the unused slots of the last one, plus the reserved capacity
    // of the block vectors.
    std::size_t n = m_chunks.size() * sizeof(Chunk);
    for (const auto &b : m_blocks)
        n += b.capacity() * sizeof(MinMax);
    return n;
}

SampleStore::Values sampleOf(const acq::Row &row, const TraceSources &sources)
{
    SampleStore::Values v;
    // Every trace starts absent. Without a second bank, only traces below kBank2FirstTrace are
    // read, so traces 12 and up stay NaN.
    v.fill(SampleStore::kAbsent);
    const int traces = acq::hasBank2(row.variant) ? SampleStore::kTraces : kBank2FirstTrace;
    for (int i = 0; i < traces; ++i) {
        const TraceSource &s = sources[std::size_t(i)];
        v[std::size_t(i)] = row.v[std::size_t(s.col)] * s.scale;
    }
    return v;
}

} // namespace live
