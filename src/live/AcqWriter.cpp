// Acquisition files: header, rows, the temporary name and the final move.
#include "live/AcqFile.h"

#include "transfer/Cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace acq {

namespace {

// Column titles for the Marker form, indexed by Col. The table holds one entry per column, so c
// must be below ColCount.
const char *markerName(Col c)
{
    static const char *const names[ColCount] = {
        "GIRI", "LAMBDA",  "GAS",  "BENZ",  "PRESS", "MAP",   "T.RID", "T.GAS",  "LIV",        "SLOW",     "FAST",
        "OX",   "LAMBDA2", "GAS2", "BENZ2", "SLOW2", "FAST2", "OX2",   "MARKER", "AUTOMARKER", "ECUMARKER"};
    return names[c];
}

const char *plainName(Col c)
{
    // Titles for the other form, in which the three marker columns have empty titles.
    static const char *const names[ColCount] = {"GIRI",     "LAMBDA", "INJ.",  "INJ.BNZ", "PRESS.", "MAP",     "T.RID.",
                                                "T.MOT.",   "LIV.",   "SLOW",  "FAST",    "OX",     "LAMBDA2", "INJ2.",
                                                "INJ.BNZ2", "SLOW2",  "FAST2", "OX2",     "",       "",        ""};
    return names[c];
}

void appendInteger(std::string &out, std::int64_t v)
{
    // 24 characters hold any 64-bit integer in decimal, which takes at most 20 with the sign, so
    // to_chars cannot run out of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Cut (not rounded) to two decimals: the integer part of value x 100, x 0.01.
double cut2(double v) { return std::trunc(v * 100.0) * 0.01; }

} // namespace

void appendDecimal(std::string &out, double value)
{
    // Non-finite values are written as 0.000000, so every cell stays a number. to_chars ignores
    // the locale, so the separator is always '.'.
    if (!std::isfinite(value))
        value = 0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (r.ec == std::errc()) {
        out.append(buf, r.ptr);
    } else {
        // Beyond 64 characters (|value| > 1e56): no sensor gives that; keep the row readable.
        out.append("0.000000");
    }
}

std::string headerText(Form form, int variant, const QDateTime &start)
{
    // The start time uses the system locale's long formats, so the header text depends on the
    // machine. It is converted to code page 1252 before joining the byte string.
    const QLocale locale = QLocale::system();
    const QString when = locale.toString(start.date(), QLocale::LongFormat) + QLatin1Char(' ')
        + locale.toString(start.time(), QLocale::LongFormat);
    std::string out = form == Form::Marker ? "Ver. 4 " : "Ver. 1 ";
    appendInteger(out, variant);
    out += form == Form::Marker ? " real time data, " : " real time data ECUVX, ";
    out += transfer::cp1252::fromUnicode(when).toStdString();
    out += "\r\n";
    return out;
}

std::string columnNames(Form form, int variant)
{
    // No line break ends the column names: each row begins with its own CRLF, so the file has no
    // trailing line break.
    std::string out = "TEMPO";
    for (Col c : layout(form, variant)) {
        out += '\t';
        out += form == Form::Marker ? markerName(c) : plainName(c);
    }
    return out;
}

std::string rowText(Form form, int variant, const Row &row, bool closingTab)
{
    std::string out;
    out.reserve(256);
    out += "\r\n";
    appendInteger(out, row.ms);
    for (Col c : layout(form, variant)) {
        out += '\t';
        // Marker columns, from MarkerCol on, write 100 or 0 from the row's flags. Integer columns
        // are rounded by llround, and lambda columns are cut, so 0.987 is written as 0.980000.
        if (c >= MarkerCol)
            appendInteger(out, row.marker[std::size_t(c - MarkerCol)] ? 100 : 0);
        else if (isIntegerCol(c))
            appendInteger(out, std::llround(row.v[std::size_t(c)]));
        else if (c == Lambda || c == Lambda2)
            appendDecimal(out, cut2(row.v[std::size_t(c)]));
        else
            appendDecimal(out, row.v[std::size_t(c)]);
    }
    // Marker-form rows always end with a tab; the other form adds one only when closingTab asks
    // for it.
    if (closingTab || form == Form::Marker)
        out += '\t';
    return out;
}

struct Writer::File {
    QFile file;
};

Writer::Writer() = default;

Writer::~Writer() { close(); }

bool Writer::open(const QString &path, Form form, int variant, const QDateTime &start, bool closingTab)
{
    // Any file already open is closed first, and the form and flags are stored even if opening
    // then fails.
    close();
    m_form = form;
    m_variant = variant;
    m_closingTab = closingTab;
    m_failed = false;
    // The wrapper stays in the unique_ptr until the header is fully written, so a failed open or
    // header write frees it and leaves isOpen false.
    auto f = std::make_unique<File>();
    f->file.setFileName(path);
    if (!f->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::string head = headerText(form, variant, start) + columnNames(form, variant);
    if (f->file.write(head.data(), qint64(head.size())) != qint64(head.size())) {
        f->file.close();
        return false;
    }
    m_file = f.release();
    return true;
}

bool Writer::isOpen() const { return m_file != nullptr; }

void Writer::writeRow(const Row &row)
{
    if (!m_file)
        return;
    const std::string text = rowText(m_form, m_variant, row, m_closingTab);
    // A short write sets m_failed, but later rows are still attempted; close reports the failure.
    if (m_file->file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        m_failed = true;
}

bool Writer::close()
{
    // With no file open, close repeats whether the last file failed, because only open clears
    // m_failed.
    if (!m_file)
        return !m_failed;
    m_file->file.close();
    // Errors raised while closing, such as a failed flush of buffered data, count as well, through
    // error().
    const bool ok = !m_failed && m_file->file.error() == QFileDevice::NoError;
    delete m_file;
    m_file = nullptr;
    return ok;
}

QString temporaryName(const QString &folder, const QString &extension)
{
    const QDir dir(folder);
    // Tries __acqtmp0, __acqtmp1 and so on, with the extension appended as given, until a name is
    // free. The check and the later creation are separate steps.
    for (int n = 0;; ++n) {
        const QString path = dir.filePath(QStringLiteral("__acqtmp%1%2").arg(n).arg(extension));
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool moveReplacing(const QString &source, const QString &target)
{
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // Source and target with the same absolute path count as done, with no rename.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
    // rename(2) replaces the target in one step, or leaves both files as they were.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // Another file system: a complete copy first, then the source goes.
    if (!copyReplacing(source, target))
        return false;
    // The copy already succeeded, so a failure to remove the source is ignored and the move still
    // reports success.
    QFile::remove(source);
    return true;
}

bool copyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled copy leaves the old target untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buf[1 << 16];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(buf, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace acq
