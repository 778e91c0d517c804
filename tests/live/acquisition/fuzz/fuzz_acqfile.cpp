// Fuzz target: an acquisition file as it arrives by e-mail, read by both readers, whole and
// in pieces. No input may crash or hang them, or give a row with a value that is not finite.
#include "live/acquisition/AcqFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const acq::Row &row)
{
    for (double v : row.v)
        if (!std::isfinite(v))
            std::abort();
}

void readAll(const char *data, std::size_t size, acq::Form form, bool requireMarker, std::size_t piece)
{
    std::int64_t rows = 0;
    acq::Reader reader(form, requireMarker, [&rows](const acq::Row &r) {
        check(r);
        ++rows;
    });
    for (std::size_t at = 0; at < size; at += piece)
        if (!reader.feed(data + at, std::min(piece, size - at)))
            break;
    const acq::ReadResult r = reader.finish();
    if (r.rows != rows || (r.error == acq::ReadError::None && r.line != 0))
        std::abort();
    if (r.error == acq::ReadError::None && fieldCount(form, r.variant) == 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    readAll(bytes, size, acq::Form::Marker, true, size ? size : 1);
    readAll(bytes, size, acq::Form::Plain, false, size ? size : 1);
    readAll(bytes, size, acq::Form::Marker, true, 7);
    return 0;
}
