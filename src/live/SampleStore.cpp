/*
 * Stores samples in chunks of kChunk slots, each holding one time and one value per trace, and
 * keeps a min/max summary for every block of kBlock samples per trace, plus whole-store extremes
 * and counts of present values. append updates all of these together and clear resets them all.
 * lowerBound and upperBound binary-search the times, so they assume non-decreasing times;
 * m_monotonic records whether any append went backwards. rangeMinMax scans single samples at the
 * edges and uses block summaries in between. envelope builds on these to reduce a time window to
 * per-column first, last, min and max values.
 */
#include "live/SampleStore.h"

#include <algorithm>

namespace live {

void SampleStore::append(double t, const Values &values)
{
    const std::size_t i = m_size;
    // A chunk is added whenever the index reaches a multiple of kChunk, including index 0, so
    // back() always has room for slot k.
    if (i % kChunk == 0)
        m_chunks.push_back(std::make_unique<Chunk>());
    Chunk &c = *m_chunks.back();
    const std::size_t k = i % kChunk;
    // Once one sample goes back in time the flag stays false until clear().
    if (i > 0 && t < time(i - 1))
        m_monotonic = false;
    c.t[k] = t;
    const bool newBlock = i % kBlock == 0;
    for (int tr = 0; tr < kTraces; ++tr) {
        const double v = values[std::size_t(tr)];
        c.v[tr][k] = v;
        auto &blocks = m_blocks[std::size_t(tr)];
        // Every trace gets a block at each block start, even if its value is absent, so blocks[i /
        // kBlock] exists for every stored index.
        if (newBlock)
            blocks.emplace_back();
        // Absent values are stored in the chunk but leave the summaries, extremes and point counts
        // untouched.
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
    // Swapping with an empty vector releases the capacity, which memoryBytes would otherwise keep
    // counting.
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
    // The point count, not lo/hi, decides emptiness; lo and hi are left untouched when false is
    // returned.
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
        // The first trace that has points sets lo and hi; later traces widen them.
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    return any;
}

std::size_t SampleStore::lowerBound(double t) const
{
    // Gives the first index whose time is >= t. For times 1, 2, 2, 3 and t = 2 the result is 1,
    // and upperBound gives 3.
    std::size_t lo = 0, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (time(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::size_t SampleStore::upperBound(double t) const
{
    std::size_t lo = 0, hi = m_size;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (time(mid) <= t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool SampleStore::rangeMinMax(int trace, std::size_t a, std::size_t b, double &lo, double &hi) const
{
    // b is clamped to the store size, but a is not.
    b = std::min(b, m_size);
    MinMax m;
    auto take = [&](double v) {
        if (present(v)) {
            m.lo = std::min(m.lo, v);
            m.hi = std::max(m.hi, v);
        }
    };
    // With kBlock = 4, a = 2 and b = 13, samples 2 and 3 are scanned, blocks 1 and 2 cover samples
    // 4 to 11, and sample 12 is scanned.
    std::size_t i = a;
    // The head up to a block boundary, whole blocks, then the tail.
    while (i < b && i % kBlock != 0)
        take(value(trace, i++));
    const auto &blocks = m_blocks[std::size_t(trace)];
    // Only blocks lying wholly inside [i, b) are used. Their summaries hold only present values,
    // so merging them matches a sample-by-sample scan.
    while (i + kBlock <= b) {
        const MinMax &s = blocks[i / kBlock];
        m.lo = std::min(m.lo, s.lo);
        m.hi = std::max(m.hi, s.hi);
        i += kBlock;
    }
    while (i < b)
        take(value(trace, i++));
    // If nothing present was seen, the default MinMax is still in its lo > hi state, and the
    // outputs are left unchanged.
    if (m.lo > m.hi)
        return false;
    lo = m.lo;
    hi = m.hi;
    return true;
}

std::vector<SampleStore::Column> SampleStore::envelope(int trace, double t0, double t1, int columns) const
{
    // The output always has one default column per requested column, even when the early return
    // below is taken.
    std::vector<Column> out(std::size_t(std::max(columns, 0)));
    if (columns <= 0 || !(t1 > t0) || m_size == 0)
        return out;
    // For t0 = 0, t1 = 10 and 4 columns the width is 2.5, so the columns end at 2.5, 5, 7.5 and
    // 10.
    const double perColumn = (t1 - t0) / columns;
    std::size_t a = lowerBound(t0);
    for (int c = 0; c < columns && a < m_size; ++c) {
        // The last column ends exactly at t1, so rounding in perColumn * (c + 1) cannot shift it.
        // Samples at t1 or later fall outside every column.
        const double end = c + 1 == columns ? t1 : t0 + perColumn * (c + 1);
        std::size_t b = a;
        // Walk short columns, search long ones.
        while (b < m_size && b - a < 16 && time(b) < end)
            ++b;
        if (b < m_size && time(b) < end)
            b = lowerBound(end);
        if (b > a) {
            Column &col = out[std::size_t(c)];
            std::size_t f = a;
            // The column is marked valid only if it holds at least one present value. first and
            // last are its first and last present values.
            while (f < b && !present(value(trace, f)))
                ++f;
            if (f < b) {
                std::size_t l = b - 1;
                // This loop stops at index f or later, because value f is present.
                while (!present(value(trace, l)))
                    --l;
                col.valid = true;
                col.first = value(trace, f);
                col.last = value(trace, l);
                rangeMinMax(trace, f, l + 1, col.min, col.max);
            }
        }
        // The next column starts where this one ended, so each sample falls into at most one
        // column.
        a = b;
    }
    return out;
}

std::size_t SampleStore::memoryBytes() const
{
    // Every chunk counts at full size whether or not it is full. Block vectors count by capacity,
    // not by size.
    std::size_t n = m_chunks.size() * sizeof(Chunk);
    for (const auto &b : m_blocks)
        n += b.capacity() * sizeof(MinMax);
    return n;
}

} // namespace live
