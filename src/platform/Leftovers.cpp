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
    if (m_path.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = paths::tempFolder();
        m_path = QDir(folder).filePath(QStringLiteral("gasworkshop.lock"));
    }
    const QByteArray name = QFile::encodeName(m_path);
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
    static const QRegularExpression re(QStringLiteral("^_mt[A-Za-z0-9]{6}\\.tmp$"));
    return re.match(fileName).hasMatch();
}

bool isSaveTemporaryName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^.+\\.tmp[0-9a-z]{1,7}$"));
    return re.match(fileName).hasMatch();
}

namespace {
// A file changed this recently may belong to an instance that took another lock (another
// runtime folder): it is left for a later start.
constexpr int kMinimumAgeSeconds = 10 * 60;

int removeMatching(const QString &folder, bool (*matches)(const QString &))
{
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &f : files) {
        if (f.isSymLink() || f.ownerId() != ::getuid() || !matches(f.fileName())
            || f.lastModified() > QDateTime::currentDateTime().addSecs(-kMinimumAgeSeconds))
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
    }
    return removed;
}
} // namespace

int removeStale(const QString &tempFolder, const QStringList &configFolders)
{
    int removed = tempFolder.isEmpty() ? 0 : removeMatching(tempFolder, isPlainCopyName);
    for (const QString &folder : configFolders)
        removed += removeMatching(folder, isSaveTemporaryName);
    return removed;
}

} // namespace leftovers
} // namespace platform
