/*
 * Implements the checked whole-file reads and writes with POSIX calls. writeAll loops until every
 * byte is written, and writeFile truncates the file in place. replaceFileWith writes a randomly
 * named sibling, copies the old mode, flushes, closes and renames it over the target, then flushes
 * the folder. Two hooks let tests swap the write and rename calls; renameReplacing and the
 * replacement's last step both go through renameCall.
 */
#include "platform/FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fileio {

namespace {
// Null means the system call; they change only through the test setters at the end.
WriteCall g_write = nullptr;
RenameCall g_rename = nullptr;

int renameCall(const char *source, const char *target)
{
    return g_rename ? g_rename(source, target) : ::rename(source, target);
}

// Flushes the folder that holds the file, so that a rename in it is on disk.
void syncFolderOf(const QByteArray &fileName)
{
    const qsizetype slash = fileName.lastIndexOf('/');
    // Example: "/a/b.json" gives "/a", "/b.json" gives "/", and "b.json" gives ".", the current
    // folder that a relative name lives in.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : fileName.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is skipped, and the replacement still reports success, since
    // the rename has already happened.
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool closeChecked(int fd)
{
    // A failed close may report a failed delayed write; EINTR leaves the state unknown.
    return ::close(fd) == 0;
}
} // namespace

bool writeAll(int fd, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = g_write ? g_write(fd, p, size_t(left)) : ::write(fd, p, size_t(left));
        // An interrupted write wrote nothing, so it is retried at the same position.
        if (n < 0 && errno == EINTR)
            continue;
        // A write that accepts zero bytes would loop forever, so it becomes a full-disk failure
        // that isNoSpaceError recognises.
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        // After a short write the rest is written: 10 bytes left and 4 written leaves 6 for the
        // next call.
        p += n;
        left -= n;
    }
    return true;
}

bool renameReplacing(const QString &source, const QString &target)
{
    return renameCall(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

bool isNoSpaceError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool readFile(const QString &path, QByteArray *data)
{
    QFile f(path);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool writeFile(const QString &path, QByteArrayView data)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, data);
    // The close runs even after a failed write, so the descriptor is not kept open; either failure
    // gives false.
    return closeChecked(fd) && ok;
}

bool replaceFile(const QString &path, QByteArrayView data)
{
    return replaceFileWith(path, [data](int fd) { return writeAll(fd, data); });
}

bool replaceFileWith(const QString &path, const std::function<bool(int fd)> &fill, int *error)
{
    const auto fail = [error](int e) {
        if (error)
            *error = e;
        return false;
    };
    QString target = path;
    const QFileInfo info(path);
    // A link to an existing file is resolved, so the rename replaces the file it points to and the
    // link stays. A dangling link keeps the plain name.
    if (info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    // Only a regular file may be replaced. A folder, device or pipe fails with EISDIR before any
    // temporary is made.
    if (exists && !S_ISREG(old.st_mode))
        return fail(EISDIR);

    QByteArray tmpName;
    int fd = -1;
    // O_EXCL makes the name this call's own. A clash draws another random suffix, up to 16 tries,
    // and any other open error ends the call at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmpName = targetName + ".tmp" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);
    bool ok = fill(fd);
    // The new file takes the old one's permission bits. A new target keeps 0666 as reduced by the
    // umask.
    if (ok && exists)
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    // errno is captured before close and rename can overwrite it, so the first failure is the one
    // reported.
    int failure = ok ? 0 : errno;
    if (!closeChecked(fd) && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && renameCall(tmpName.constData(), targetName.constData()) != 0) {
        ok = false;
        failure = errno;
    }
    // On any failure the temporary is removed and the target is left as it was.
    if (!ok) {
        ::unlink(tmpName.constData());
        return fail(failure);
    }
    syncFolderOf(targetName);
    return true;
}

void setWriteCallForTests(WriteCall call) { g_write = call; }

void setRenameCallForTests(RenameCall call) { g_rename = call; }

} // namespace platform::fileio
