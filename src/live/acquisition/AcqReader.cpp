// Acquisition files: layouts and the streaming reader. Standard library only, so that the
// fuzz target can build it alone.
#include "live/acquisition/AcqFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace acq {

namespace {

using L = std::vector<Col>;

// This is the shared empty layout returned for any unknown variant; callers treat emptiness as
// "unknown".
const std::vector<Col> kNone;

// Marker-form layouts end with the three marker columns. For example, v1 has 11 columns, which
// with TEMPO makes 12 fields.
const L &markerLayout(int variant)
{
    static const L v1 = {Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas, MarkerCol, AutoMarkerCol, EcuMarkerCol};
    static const L v2 = {Giri, Lambda,  Gas,  Benz,  Press,     Map,           TRid,
                         TGas, Lambda2, Gas2, Benz2, MarkerCol, AutoMarkerCol, EcuMarkerCol};
    static const L v7 = {Giri, Lambda, Gas,  Benz, Press,     Map,           TRid,        TGas,
                         Liv,  Slow,   Fast, Ox,   MarkerCol, AutoMarkerCol, EcuMarkerCol};
    static const L v8 = {Giri, Lambda,  Gas,  Benz,  Press, Map,   TRid, TGas,      Liv,           Slow,        Fast,
                         Ox,   Lambda2, Gas2, Benz2, Slow2, Fast2, Ox2,  MarkerCol, AutoMarkerCol, EcuMarkerCol};
    switch (variant) {
    case 1: return v1;
    case 2: return v2;
    case 7: return v7;
    case 8: return v8;
    default: return kNone;
    }
}

// Plain form: the temperatures come before MAP.
const L &plainLayout(int variant)
{
    static const L base = {Giri, Lambda, Gas, Benz, Press, TRid, TGas};
    // The table is indexed by variant - 1. Each even variant adds the bank-2 columns to the odd
    // variant before it.
    static const L tables[8] = {
        base,
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Lambda2, Gas2, Benz2},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map, Lambda2, Gas2, Benz2},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map, Liv},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map, Liv, Lambda2, Gas2, Benz2},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map, Liv, Slow, Fast, Ox},
        {Giri, Lambda, Gas, Benz, Press, TRid, TGas, Map, Liv, Slow, Fast, Ox, Lambda2, Gas2, Benz2, Slow2, Fast2, Ox2},
    };
    return variant >= 1 && variant <= 8 ? tables[variant - 1] : kNone;
}

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// The next token of `s` from `pos` (runs of blanks and TABs separate tokens).
std::string_view nextToken(std::string_view s, std::size_t &pos)
{
    // Leading blanks and TABs are skipped. At the end of the line the token is an empty view,
    // which both number parsers reject, so a row that is too short fails.
    while (pos < s.size() && isSeparator(s[pos]))
        ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && !isSeparator(s[pos]))
        ++pos;
    return s.substr(start, pos - start);
}

// The whole of t as one number, read by from_chars with `format`. from_chars takes no '+': one
// is skipped, and no other sign may follow it.
template <class T, class Format>
bool parseWhole(std::string_view t, T &out, Format format)
{
    // "+5" reads as 5. "+-5" is refused here, and "++5" is refused by the check below.
    if (!t.empty() && t[0] == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t[0] == '-')
            return false;
    }
    if (t.empty() || t[0] == '+')
        return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out, format);
    // The whole token must be consumed, so "12x" fails. A value out of range also fails, through
    // the from_chars error.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

} // namespace

const std::vector<Col> &layout(Form form, int variant)
{
    return form == Form::Marker ? markerLayout(variant) : plainLayout(variant);
}

int fieldCount(Form form, int variant)
{
    const auto &l = layout(form, variant);
    return l.empty() ? 0 : int(l.size()) + 1;
}

bool isIntegerCol(Col c) { return c == Giri || c == Liv || c == MarkerCol || c == AutoMarkerCol || c == EcuMarkerCol; }

bool parseInteger(std::string_view t, std::int64_t &out) { return parseWhole(t, out, 10); }

// The character filter keeps letters other than e and E away from from_chars, so "nan", "inf" and
// hexadecimal forms cannot be read.
bool parseDecimal(std::string_view t, double &out)
{
    // Sign, digits, point and exponent only: no "nan", "inf" or hexadecimal.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return parseWhole(t, out, std::chars_format::general) && std::isfinite(out);
}

Reader::Reader(Form form, bool requireMarkerForm, RowSink sink)
    : m_form(form), m_requireMarker(requireMarkerForm), m_sink(std::move(sink))
{
    // A line never grows past kMaxLine characters, so after this reserve no reallocation happens
    // while reading.
    m_line.reserve(kMaxLine + 1);
}

// Only the first failure is kept. The line count has not yet been advanced for the current line,
// so line + 1 is the 1-based line that failed.
void Reader::fail(ReadError e)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_result.error = e;
    m_result.line = m_result.line + 1;
}

bool Reader::feed(const char *data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !m_stopped; ++i) {
        const char c = data[i];
        // m_afterCr carries over between feed calls, so a CR LF split across two pieces still ends
        // only one line. CR CR gives an empty line.
        if (c == '\n' && m_afterCr) { // the LF of a CR LF
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            endLine();
            continue;
        }
        // The 256th character of a line stops the reading.
        if (m_line.size() >= kMaxLine) { // a line over 255 characters
            fail(ReadError::Format);
            break;
        }
        m_line.push_back(c);
        m_lineOpen = true;
    }
    return !m_stopped;
}

ReadResult Reader::finish()
{
    // A last line without a line end is still parsed here.
    if (!m_stopped && m_lineOpen)
        endLine();
    if (!m_stopped && m_result.line == 0) // no first line at all
        fail(ReadError::Format);
    // On success, line is reset to 0, the "none" value. After this call, any further feed() is
    // ignored.
    if (!m_stopped)
        m_result.line = 0;
    m_stopped = true;
    return m_result;
}

void Reader::endLine()
{
    const std::int64_t number = m_result.line + 1;
    bool ok = true;
    if (number == 1)
        ok = parseHeader(m_line);
    else if (number >= 3 && !m_line.empty())
        ok = parseRow(m_line);
    // line 2 (the column names) is never parsed
    if (!ok)
        return; // fail() has counted the line
    // The counter moves forward only on success, which fail() relies on to report the right line.
    m_result.line = number;
    m_line.clear();
    m_lineOpen = false;
}

bool Reader::parseHeader(std::string_view line)
{
    std::size_t pos = 0;
    std::int64_t first = 0, variant = 0;
    // The line must start with "Ver." and two integers. The first integer only has to parse; the
    // second one is the variant.
    if (nextToken(line, pos) != "Ver." || !parseInteger(nextToken(line, pos), first)
        || !parseInteger(nextToken(line, pos), variant)) {
        fail(ReadError::Format);
        return false;
    }
    // "Ver. 4 " may appear anywhere in the line, not only at its start.
    if (m_requireMarker && line.find("Ver. 4 ") == std::string_view::npos) {
        fail(ReadError::NotMarkerForm);
        return false;
    }
    // The range check comes before int(variant), so a huge 64-bit value cannot wrap into a valid
    // variant.
    m_layout = variant >= 1 && variant <= 8 ? &layout(m_form, int(variant)) : &kNone;
    if (m_layout->empty()) {
        fail(ReadError::Format);
        return false;
    }
    m_result.variant = int(variant);
    return true;
}

bool Reader::parseRow(std::string_view line)
{
    Row row;
    row.variant = m_result.variant;
    std::size_t pos = 0;
    std::int64_t n = 0;
    bool ok = parseInteger(nextToken(line, pos), row.ms);
    // Tokens beyond the layout are ignored, so a closing TAB or extra fields do not fail the row.
    for (std::size_t k = 0; ok && k < m_layout->size(); ++k) {
        const Col c = (*m_layout)[k];
        const std::string_view token = nextToken(line, pos);
        if (isIntegerCol(c)) {
            ok = parseInteger(token, n);
            // Any non-zero marker value sets the flag; the writer writes 100 for a set flag.
            if (c >= MarkerCol)
                row.marker[std::size_t(c - MarkerCol)] = n != 0;
            else
                row.v[std::size_t(c)] = double(n);
        } else {
            ok = parseDecimal(token, row.v[std::size_t(c)]);
        }
    }
    if (!ok) {
        fail(ReadError::Format);
        return false;
    }
    ++m_result.rows;
    // The row is counted even when no sink was given.
    if (m_sink)
        m_sink(row);
    return true;
}

ReadResult readFile(const std::string &path, Form form, bool requireMarkerForm, const RowSink &sink)
{
    // The file is closed by the unique_ptr deleter on every return.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        ReadResult r;
        r.error = ReadError::Format;
        return r;
    }
    Reader reader(form, requireMarkerForm, sink);
    std::unique_ptr<char[]> buf(new char[1 << 16]);
    std::size_t n;
    // Reads 64 KiB at a time. A read error ends the loop just like end of file, and finish() then
    // handles the last line.
    while ((n = std::fread(buf.get(), 1, 1 << 16, f.get())) > 0)
        if (!reader.feed(buf.get(), n))
            break;
    return reader.finish();
}

} // namespace acq
