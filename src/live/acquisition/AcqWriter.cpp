// Acquisition files: header, rows, the temporary name and the final move.
#include "live/acquisition/AcqFile.h"

#include "platform/FileIo.h"
#include "transfer/Cp1252.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace acq {

namespace {

// Both name tables are indexed by Col and have ColCount entries.
const char *markerName(Col c)
{
    static const char *const names[ColCount] = {
        "GIRI", "LAMBDA",  "GAS",  "BENZ",  "PRESS", "MAP",   "T.RID", "T.GAS",  "LIV",        "SLOW",     "FAST",
        "OX",   "LAMBDA2", "GAS2", "BENZ2", "SLOW2", "FAST2", "OX2",   "MARKER", "AUTOMARKER", "ECUMARKER"};
    return names[c];
}

const char *plainName(Col c)
{
    static const char *const names[ColCount] = {"GIRI",     "LAMBDA", "INJ.",  "INJ.BNZ", "PRESS.", "MAP",     "T.RID.",
                                                "T.MOT.",   "LIV.",   "SLOW",  "FAST",    "OX",     "LAMBDA2", "INJ2.",
                                                "INJ.BNZ2", "SLOW2",  "FAST2", "OX2",     "",       "",        ""};
    return names[c];
}

void appendInteger(std::string &out, std::int64_t v)
{
    // 24 characters are enough for any int64 in decimal, including its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Cut (not rounded) to two decimals: the integer part of value x 100, x 0.01.
double cut2(double v) { return std::trunc(v * 100.0) * 0.01; }

// A value within +-limit; one that is not a number is 0.
double withinLimit(double v, double limit) { return std::isnan(v) ? 0.0 : std::clamp(v, -limit, limit); }

} // namespace

void appendDecimal(std::string &out, double value)
{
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
    // Date and time use the system locale's long formats. They are then turned into 8-bit text
    // through cp1252.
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
    // There is no line end here, because each row begins with its own CR LF. This also means a
    // finished file has no final line end.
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
    // TEMPO is clamped to -kTempoLimitLow..kTempoLimitHigh before it is written.
    appendInteger(out, std::clamp(row.ms, -kTempoLimitLow, kTempoLimitHigh));
    for (Col c : layout(form, variant)) {
        out += '\t';
        if (c >= MarkerCol) {
            appendInteger(out, row.marker[std::size_t(c - MarkerCol)] ? 100 : 0);
            continue;
        }
        const double v = row.v[std::size_t(c)];
        // Integer columns are clamped to ±99999 first, so llround always gets a value within
        // range.
        if (isIntegerCol(c))
            appendInteger(out, std::llround(withinLimit(v, kIntegerLimit)));
        else if (c == Lambda || c == Lambda2)
            appendDecimal(out, cut2(withinLimit(v, kDecimalLimit)));
        else
            appendDecimal(out, withinLimit(v, kDecimalLimit));
    }
    // The marker form always ends its row with a TAB. The plain form ends with one only when
    // closingTab is set.
    if (closingTab || form == Form::Marker)
        out += '\t';
    return out;
}

Writer::Writer() = default;

// The destructor runs close(), so a writer that is still open is flushed with fsync before it goes
// away.
Writer::~Writer() { close(); }

bool Writer::open(const QString &path, Form form, int variant, const QDateTime &start, bool closingTab)
{
    // Any earlier file is closed first, and all counters and the status are reset for the new
    // file.
    close();
    m_form = form;
    m_variant = variant;
    m_closingTab = closingTab;
    m_status = Status::Ok;
    m_rows = 0;
    m_size = 0;
    const QByteArray name = QFile::encodeName(path);
    // O_TRUNC replaces an existing file. The 0666 mode is narrowed by the process umask.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        m_status = Status::CreateFailed;
        return false;
    }
    const std::string head = headerText(form, variant, start) + columnNames(form, variant);
    // If the header cannot be written, the new file is removed, so no partial recording is left
    // behind.
    if (!platform::fileio::writeAll(fd, QByteArrayView(head.data(), qsizetype(head.size())))) {
        ::close(fd);
        ::unlink(name.constData());
        m_status = Status::WriteFailed;
        return false;
    }
    m_fd = fd;
    // m_size counts only the header and whole rows. It is the length failWrite cuts the file back
    // to.
    m_size = std::int64_t(head.size());
    return true;
}

bool Writer::isOpen() const { return m_fd >= 0; }

// After a failure the writer is closed. Later writeRow calls then return true, but status() stays
// WriteFailed.
void Writer::failWrite()
{
    // What a short write left of the row goes: the file ends with the last whole row.
    if (::ftruncate(m_fd, off_t(m_size)) == 0)
        ::lseek(m_fd, off_t(m_size), SEEK_SET);
    ::close(m_fd);
    m_fd = -1;
    m_status = Status::WriteFailed;
}

bool Writer::writeRow(const Row &row)
{
    if (m_fd < 0)
        return true;
    const std::string text = rowText(m_form, m_variant, row, m_closingTab);
    if (!platform::fileio::writeAll(m_fd, QByteArrayView(text.data(), qsizetype(text.size())))) {
        failWrite();
        return false;
    }
    m_size += std::int64_t(text.size());
    ++m_rows;
    return true;
}

bool Writer::close()
{
    // On a writer that is already closed, this reports whether every earlier step succeeded. After
    // a failed write it returns false.
    if (m_fd < 0)
        return m_status == Status::Ok;
    // A late write error (a delayed allocation, a network file system) shows here.
    bool ok = ::fsync(m_fd) == 0 || errno == EINVAL;
    // The descriptor is closed even when fsync failed.
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    if (!ok)
        m_status = Status::WriteFailed;
    return ok;
}

QString failureText(const Writer &writer, const QString &path, bool started,
                    const std::function<QString(int)> &text)
{
    // Any status other than CreateFailed means the file was created, so text 1140 is used instead
    // of 991.
    const bool created = writer.status() != Writer::Status::CreateFailed;
    QString message = text(created ? 1140 : 991) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    if (started)
        message += QLatin1Char('\n')
            + (writer.rows() > 0 ? text(1141).arg(writer.rows()) : text(1142));
    return message;
}

QString diskFullText(const QString &path, const std::function<QString(int)> &text)
{
    return text(1143) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n') + text(1144);
}

// The first free number is used: if __acqtmp0.tmp exists, the name is __acqtmp1.tmp.
QString temporaryName(const QString &folder, const QString &extension)
{
    const QDir dir(folder);
    for (int n = 0;; ++n) {
        const QString path = dir.filePath(QStringLiteral("__acqtmp%1%2").arg(n).arg(extension));
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool moveReplacing(const QString &source, const QString &target, bool *diskFull)
{
    if (diskFull)
        *diskFull = false;
    // The source must be an existing regular file.
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // If source and target are the same file, success is reported and nothing is done.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
    // rename(2) replaces the target in one step, or leaves both files as they were.
    if (platform::fileio::renameReplacing(source, target))
        return true;
    // Only a cross-device rename (EXDEV) falls back to copying; any other rename error is a
    // failure.
    if (errno != EXDEV)
        return false;
    // Another file system: a complete copy first, then the source goes.
    if (!copyReplacing(source, target, diskFull))
        return false;
    // Success is reported once the complete copy is in place.
    QFile::remove(source);
    return true;
}

bool copyReplacing(const QString &source, const QString &target, bool *diskFull)
{
    if (diskFull)
        *diskFull = false;
    QFile in(source);
    if (QFileInfo(source).isDir() || !in.open(QIODevice::ReadOnly))
        return false;
    int error = 0;
    // replaceFileWith gets a callback that fills the new file's descriptor and stores an error
    // code in error.
    const bool ok = platform::fileio::replaceFileWith(
        target,
        [&in](int fd) {
            char buf[1 << 16];
            for (;;) {
                const qint64 n = in.read(buf, sizeof buf);
                if (n < 0) {
                    // A read failure sets errno to EIO, so the failed replacement carries an error
                    // code.
                    errno = EIO;
                    return false;
                }
                if (n == 0)
                    return true;
                if (!platform::fileio::writeAll(fd, QByteArrayView(buf, n)))
                    return false;
            }
        },
        &error);
    // diskFull is set only on failure, from the error code that replaceFileWith reported.
    if (!ok && diskFull)
        *diskFull = platform::fileio::isNoSpaceError(error);
    return ok;
}

} // namespace acq
