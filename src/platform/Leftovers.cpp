/*
 * Takes the per-user instance lock with flock and clears what killed instances left behind. Name
 * patterns pick out the leftovers, and wholeRows measures the usable part of a temporary
 * recording. recover trims and renames that recording, while handleLeftovers applies the treatment
 * that fits each file. removeStale runs handleLeftovers once per folder with the kinds that belong
 * there. Only files owned by the user, not links and unchanged for ten minutes are touched.
 */
#include "platform/Leftovers.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const QString &lockPath) : m_path(lockPath)
{
    // The runtime folder comes first; the temporary folder is the fallback when there is none.
    if (m_path.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = paths::tempFolder();
        m_path = QDir(folder).filePath(QStringLiteral("gasworkshop.lock"));
    }
    const QByteArray name = QFile::encodeName(m_path);
    // O_NOFOLLOW refuses a link in place of the lock file. On failure m_fd stays negative and
    // alone() stays false.
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    // Exclusive for a moment: granted only when no other instance holds its shared lock.
    m_alone = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    ::flock(m_fd, LOCK_SH);
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

namespace leftovers {

bool isPlainCopyName(const QString &fileName)
{
    // Example: "_mtAb12Cd.tmp" matches, but "_mtAb12C.tmp" (five characters) does not.
    static const QRegularExpression re(QStringLiteral("^_mt[A-Za-z0-9]{6}\\.tmp$"));
    return re.match(fileName).hasMatch();
}

bool isSaveTemporaryName(const QString &fileName)
{
    // replaceFileWith appends ".tmp" and a 32-bit random number in base 36, which takes at most
    // seven digits. Example: "settings.json.tmp3k9z" matches.
    static const QRegularExpression re(QStringLiteral("^.+\\.tmp[0-9a-z]{1,7}$"));
    return re.match(fileName).hasMatch();
}

bool isTemporaryRecordingName(const QString &fileName)
{
    // Example: "__acqtmp12.acq" matches, but more than nine digits or another extension does not.
    static const QRegularExpression re(QStringLiteral("^__acqtmp[0-9]{1,9}\\.(tmp|acq)$"));
    return re.match(fileName).hasMatch();
}

RecordingExtent wholeRows(const QByteArray &recording)
{
    RecordingExtent extent;
    // Without any CRLF there is no complete header line, so the extent stays at zero bytes and
    // zero rows.
    const qsizetype headerEnd = recording.indexOf("\r\n");
    if (headerEnd < 0)
        return extent;
    qsizetype at = recording.indexOf("\r\n", headerEnd + 2); // the end of the column names
    // A header without a complete column-name line keeps all the data, with zero rows.
    if (at < 0) {
        extent.bytes = recording.size();
        return extent;
    }
    // The column count is the TAB count plus one: "t\tp\tq" gives 3.
    const qsizetype columns = recording.mid(headerEnd + 2, at - headerEnd - 2).count('\t') + 1;
    extent.bytes = at;
    // at always points at the CRLF that ends the last accepted part, and extent.bytes stops just
    // before it.
    while (at >= 0) {
        const qsizetype next = recording.indexOf("\r\n", at + 2);
        // A last row without a CRLF runs to the end of the data.
        QList<QByteArray> fields = recording.mid(at + 2, (next < 0 ? recording.size() : next) - at - 2).split('\t');
        // A row ending in a TAB splits into one extra empty field, dropped here: "1\t2\t3\t" with
        // 3 columns gives 4 fields, then 3.
        if (fields.size() == columns + 1 && fields.last().isEmpty())
            fields.removeLast();
        if (fields.size() != columns)
            break;
        for (const QByteArray &field : std::as_const(fields))
            if (field.isEmpty() || field.contains('\0'))
                return extent;
        // A last row without a CRLF counts when it is whole, and the extent then reaches the end
        // of the data.
        extent.bytes = next < 0 ? recording.size() : next;
        ++extent.rows;
        at = next;
    }
    return extent;
}

namespace {
// A file changed this recently may belong to an instance that took another lock (another
// runtime folder): it is left for a later start.
constexpr int kMinimumAgeSeconds = 10 * 60;

enum class Kind { PlainCopy, SaveTemporary, Recording };

enum class Recovery { Recovered, Empty, Failed };

// A leftover recording with whole rows is cut back to them and renamed; one without is Empty.
// Failed leaves it as it is, for a later start.
Recovery recover(const QFileInfo &file, const QString &recoveredName)
{
    // Named after the time it was last written: when the recording ended.
    const QString stem = (recoveredName.isEmpty() ? QStringLiteral("Recovered") : recoveredName) + QLatin1Char(' ')
        + file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QFile f(file.absoluteFilePath());
    if (!f.open(QIODevice::ReadWrite))
        return Recovery::Failed;
    const RecordingExtent extent = wholeRows(f.readAll());
    // Empty leaves the file untouched; the caller then removes it.
    if (extent.rows == 0)
        return Recovery::Empty;
    // Cutting drops any partial row at the end, so the renamed file ends on a whole row.
    if (!f.resize(extent.bytes))
        return Recovery::Failed;
    f.close();
    const QDir folder = file.absoluteDir();
    QString target = folder.filePath(stem + QStringLiteral(".txt"));
    // An existing name gets a number, first "<stem> (2).txt", then "<stem> (3).txt", and so on, so
    // an earlier recovery with the same time is never replaced.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(QStringLiteral("%1 (%2).txt").arg(stem).arg(n));
    // A failed rename leaves the file already cut back, under its temporary name, for a later
    // start.
    return QFile::rename(file.absoluteFilePath(), target) ? Recovery::Recovered : Recovery::Failed;
}

int handleLeftovers(const QString &folder, const QList<Kind> &kinds, const QString &recoveredName = QString())
{
    int handled = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        // Links, other users' files and files written within the last ten minutes are skipped.
        if (f.isSymLink() || f.ownerId() != ::getuid()
            || f.lastModified() > QDateTime::currentDateTime().addSecs(-kMinimumAgeSeconds))
            continue;
        const QString name = f.fileName();
        // Recording names are tested first; other files are only ever removed, never changed.
        if (kinds.contains(Kind::Recording) && isTemporaryRecordingName(name)) {
            const Recovery r = recover(f, recoveredName);
            // An empty recording counts only when its removal succeeds. A failed one stays for a
            // later start.
            if (r == Recovery::Recovered || (r == Recovery::Empty && QFile::remove(f.absoluteFilePath())))
                ++handled;
        } else if ((kinds.contains(Kind::PlainCopy) && isPlainCopyName(name))
                   || (kinds.contains(Kind::SaveTemporary) && isSaveTemporaryName(name))) {
            if (QFile::remove(f.absoluteFilePath()))
                ++handled;
        }
    }
    return handled;
}
} // namespace

int removeStale(const QString &tempFolder, const QStringList &configFolders, const QString &acquisitionFolder,
                const QString &recoveredName)
{
    // The temporary folder is searched only for plain copies, and an empty folder name is skipped.
    int handled = tempFolder.isEmpty() ? 0 : handleLeftovers(tempFolder, {Kind::PlainCopy});
    for (const QString &folder : configFolders)
        handled += handleLeftovers(folder, {Kind::SaveTemporary});
    if (!acquisitionFolder.isEmpty())
        handled += handleLeftovers(acquisitionFolder, {Kind::Recording, Kind::SaveTemporary}, recoveredName);
    return handled;
}

} // namespace leftovers
} // namespace platform
