#pragma once
// A fresh folder in the test's temporary folder (inside its own test home), reached by a short
// path whose length does not follow where the test home lies: the kernel's name for an open
// handle to it, /proc/self/fd/<n>. A test that checks a limit on a path's length builds the
// path it needs below this one, at the length it chooses; whatever it makes there lies in the
// test home and goes with the folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

class ShortFolder {
public:
    ShortFolder()
    {
        if (m_dir.isValid())
            m_fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~ShortFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ShortFolder(const ShortFolder &) = delete;
    ShortFolder &operator=(const ShortFolder &) = delete;

    bool isValid() const { return m_fd >= 0 && QFileInfo(path()).isDir(); }
    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }
    QString filePath(const QString &name) const { return path() + QLatin1Char('/') + name; }

    // A folder, made here, whose path followed by '/' and `tail` is exactly `length` characters
    // long: its name fills what the rest leaves. Empty when that is less than one character or
    // more than a file name may have.
    QString folderFor(int length, const QString &tail) const
    {
        // This folder's path, '/', the name, '/', tail.
        const qsizetype fill = length - path().size() - 1 - 1 - tail.size();
        if (fill < 1 || fill > 255)
            return QString();
        const QString folder = filePath(QString(fill, QLatin1Char('p')));
        return QDir().mkpath(folder) ? folder : QString();
    }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};
