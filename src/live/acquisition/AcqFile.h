#pragma once
// Acquisition files: the recordings of the live windows, as TAB-separated 8-bit text.
//
//   header line      "Ver. 4 <v> real time data, <date> <time>" CR LF   (marker form)
//                    "Ver. 1 <v> real time data ECUVX, <date> <time>" CR LF   (plain form)
//   column names     TAB-separated, no line end of their own
//   rows             CR LF, then the fields; a row may end with a closing TAB
//
// The variant (1-8) says which column groups the rows hold; this program writes 7 (one
// injector bank) and 8 (two banks). The marker form carries three marker columns.
//
// Writer: begin (temporary name, header, column names), one row per sample, end. Numbers are
// written whatever the locale: integers in signed decimal, decimals with six decimals and a
// point. Every field has a limit (below); a value beyond it is written as the limit, so that
// a row of any variant stays within the 255 characters the reader takes.
// Reader: streaming, line by line (CR, LF or CR LF), never more than one line in memory;
// every accepted row goes to a sink; the first failure stops the reading and is reported.
// The reader is outside input (recordings arrive by e-mail): lines over 255 characters are
// refused, numbers must be whole tokens, and "nan", "inf" or hexadecimal are refused.
//
// Thread: any; no shared state. The reader part (AcqReader.cpp) uses the standard library only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;
class QString;

namespace acq {

enum class Form { Marker, Plain }; // "Ver. 4 " / "Ver. 1 "

// The values of a row, whatever the column order of the form. TEMPO is apart (Row::ms).
// Plain-form columns map onto the same values: INJ. = Gas, INJ.BNZ = Benz, PRESS. = Press,
// T.RID. = TRid, T.MOT. = TGas, LIV. = Liv, INJ2. = Gas2, INJ.BNZ2 = Benz2.
enum Col : int {
    Giri,
    Lambda,
    Gas,
    Benz,
    Press,
    Map,
    TRid,
    TGas,
    Liv,
    Slow,
    Fast,
    Ox,
    Lambda2,
    Gas2,
    Benz2,
    Slow2,
    Fast2,
    Ox2,
    MarkerCol,
    AutoMarkerCol,
    EcuMarkerCol,
    ColCount
};
constexpr int kValueCount = Lambda2 + 6; // Giri .. Ox2: 18 values

// MarkerKind: 0 manual (F12), 1 automatic (parameter change), 2 ECU event.
enum MarkerKind : int { ManualMarker = 0, AutoMarker = 1, EcuMarker = 2 };

struct Row {
    std::int64_t ms = 0;                 // TEMPO, milliseconds since the start
    std::array<double, kValueCount> v{}; // by Col; 0 for a column the variant does not hold
    std::array<bool, 3> marker{};        // by MarkerKind (marker form only)
    int variant = 0;                     // the file's variant (reader), or the writer's
    double time() const { return double(ms) * 0.001; }
};

// The columns of a form's variant, after TEMPO, in file order. Empty for an unknown variant
// (marker form: 1, 2, 7, 8; plain form: 1-8).
const std::vector<Col> &layout(Form form, int variant);
// Fields of a row of the variant (TEMPO included): marker 12, 15, 16, 22; plain 8, 11, 9, 12,
// 10, 13, 13, 19. 0 when unknown.
int fieldCount(Form form, int variant);
bool isIntegerCol(Col c);
// Whether the variant holds the bank-2 columns (2, 4, 6, 8).
inline bool hasBank2(int variant) { return variant % 2 == 0; }

// ---- reading ----

enum class ReadError {
    None,
    Format,        // missing file, bad first line, unknown variant, bad or short row, long line (text 280)
    NotMarkerForm, // a first line without "Ver. 4 " given to a reader that needs it (text 925)
};

struct ReadResult {
    ReadError error = ReadError::None;
    int variant = 0;
    std::int64_t rows = 0; // rows accepted (and handed to the sink) before any failure
    std::int64_t line = 0; // 1-based line of the failure (0: none or the file itself)
};

using RowSink = std::function<void(const Row &)>;

// A push reader: feed the file's bytes in pieces of any size, then finish().
class Reader {
public:
    // form: the layouts to use. requireMarkerForm: line 1 must hold "Ver. 4 " (the
    // oscilloscope); the viewer reads any first word pair in the plain-form order.
    Reader(Form form, bool requireMarkerForm, RowSink sink);

    // False once the reading stopped (a failure); further bytes are ignored.
    bool feed(const char *data, std::size_t size);
    // Ends the input (the last line need not end with a line end).
    ReadResult finish();
    const ReadResult &result() const { return m_result; }

    static constexpr std::size_t kMaxLine = 255;

private:
    void endLine();
    void fail(ReadError e);
    bool parseHeader(std::string_view line);
    bool parseRow(std::string_view line);

    Form m_form;
    bool m_requireMarker;
    RowSink m_sink;
    const std::vector<Col> *m_layout = nullptr;
    std::string m_line;
    bool m_afterCr = false;
    bool m_stopped = false;
    bool m_lineOpen = false; // bytes seen since the last line end
    ReadResult m_result;
};

// Reads a whole file through a Reader in chunks. A file that cannot be opened: Format
// (line 0). Rows before a failure have reached the sink.
ReadResult readFile(const std::string &path, Form form, bool requireMarkerForm, const RowSink &sink);

// Strict number conversions of the reader (the whole token must convert).
bool parseInteger(std::string_view token, std::int64_t &out);
bool parseDecimal(std::string_view token, double &out);

// ---- writing ----

// The fields' limits: TEMPO within -kTempoLimitLow .. kTempoLimitHigh ms (115 days), the
// integer columns within +-kIntegerLimit, the decimal columns within +-kDecimalLimit; a value
// that is not a number is written as 0. A variant-8 row of the marker form with a closing TAB
// then takes at most 245 characters.
constexpr std::int64_t kTempoLimitLow = 999'999'999;
constexpr std::int64_t kTempoLimitHigh = 9'999'999'999;
constexpr double kIntegerLimit = 99'999;
constexpr double kDecimalLimit = 9'999.999999;

// The header line (with its CR LF) and the column-name line, as 8-bit text.
std::string headerText(Form form, int variant, const QDateTime &start);
std::string columnNames(Form form, int variant);
// CR LF and the fields of one row of the variant. closingTab: each field is followed by a
// TAB (the oscilloscope); otherwise the fields are separated by one TAB and only the marker
// form's row ends with one (the live view). LAMBDA and LAMBDA2 are cut to two decimals.
// Values beyond their field's limit are written as the limit.
std::string rowText(Form form, int variant, const Row &row, bool closingTab);
// Appends a decimal in fixed notation with six decimals and a point, whatever the locale.
void appendDecimal(std::string &out, double value);

// Every row reaches the system as it is written (no buffer of its own), so a killed program
// loses no written row; the close flushes the file to disk. Every write is checked: a write
// that fails (a full disk) cuts the file back to the rows before it, so what stays is a valid
// recording of whole rows, and closes it.
class Writer {
public:
    enum class Status {
        Ok,
        CreateFailed, // the file could not be created
        WriteFailed,  // a write or the close failed (disk full, quota, I/O error)
    };

    Writer();
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Creates (replaces) `path` and writes the header and column names. False when the file
    // cannot be created or the header cannot be written (status() says which): the writer stays
    // closed and a file it created is removed.
    bool open(const QString &path, Form form, int variant, const QDateTime &start, bool closingTab);
    bool isOpen() const;
    // True when the row was written whole, and when the writer is closed (nothing to do).
    // False at the first failed write: the file is cut back to the rows before it and closed.
    bool writeRow(const Row &row);
    // Flushes to disk and closes; false when that failed or a write had failed before.
    bool close();
    Status status() const { return m_status; }
    // Rows written whole since open.
    std::int64_t rows() const { return m_rows; }
    int variant() const { return m_variant; }

private:
    void failWrite();

    int m_fd = -1;
    Form m_form = Form::Marker;
    int m_variant = 7;
    bool m_closingTab = true;
    Status m_status = Status::Ok;
    std::int64_t m_rows = 0;
    std::int64_t m_size = 0; // bytes of the header and the whole rows
};

// What to tell the installer when writer.open() failed (started false) or a recording ended
// with a failed write or close (started true): the texts by number of the language in force,
// 991 (cannot be created) or 1140 (cannot be written), the file, and for a recording that had
// started whether its rows were kept (1141 with their number) or there were none (1142).
QString failureText(const Writer &writer, const QString &path, bool started,
                    const std::function<QString(int)> &text);

// A recording that could not be saved as `path` because the disk is full: texts 1143, the
// file and 1144.
QString diskFullText(const QString &path, const std::function<QString(int)> &text);

// "__acqtmp<n><extension>" in `folder` with the smallest n from 0 for which no file exists
// (extension ".tmp" for the oscilloscope, ".acq" for the live view). Full path.
QString temporaryName(const QString &folder, const QString &extension);

// Gives a recording its final name in one step: `target` is replaced only by a move that
// succeeded; on failure the old target and the source stay as they were. diskFull (when
// given) tells whether the failure was a full disk (a move to another file system copies).
bool moveReplacing(const QString &source, const QString &target, bool *diskFull = nullptr);
// Copies `source` to `target`, replacing it only once the copy is complete and on disk.
bool copyReplacing(const QString &source, const QString &target, bool *diskFull = nullptr);

} // namespace acq
