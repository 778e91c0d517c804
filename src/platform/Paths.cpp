/*
 * Answers where the program, documents and temporary folders are, preferring test overrides held
 * in function-local statics while they are non-empty. It also creates unique temporary files and
 * works out where a file dialog should open.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform::paths {

namespace {
QString &programOverride()
{
    static QString s;
    return s;
}
QString &documentsOverride()
{
    static QString s;
    return s;
}
} // namespace

QString programFolder()
{
    if (!programOverride().isEmpty())
        return programOverride();
    // Without an application object the executable's folder is not known, so the working folder is
    // returned instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString documentsFolder()
{
    if (!documentsOverride().isEmpty())
        return documentsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString tempFolder() { return QDir::tempPath(); }

QString uniqueTempFile(const QString &prefix)
{
    QTemporaryFile f(QDir(tempFolder()).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
    // With auto-remove off the empty file outlives f, and the caller owns it from here on.
    f.setAutoRemove(false);
    if (!f.open())
        return {};
    return f.fileName();
}

QString startFolder(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isFile())
        return path;
    // Example: "/home/u/missing/sub" climbs to "/home/u" when that exists and returns "/home/u/";
    // the "/" check ends the climb for a path with no existing part.
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void setProgramFolder(const QString &folder) { programOverride() = folder; }
void setDocumentsFolder(const QString &folder) { documentsOverride() = folder; }

} // namespace platform::paths
