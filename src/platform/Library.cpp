/*
 * Maps a Windows-style library name to a "lib<name>.so" file in one folder and loads it with
 * dlopen, keeping the handle and the last error text in the object. load first drops any library
 * already held, then checks the name and that the file exists before calling dlopen, and sets the
 * error on each failure path. resolve and unload work on the held handle. The folder comes from a
 * process-wide override that falls back to the program folder while it is empty.
 */
#include "platform/Library.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

namespace platform {

namespace {
// Function-local static, so the override starts empty on first use; empty means "use the program
// folder".
QString &folderOverride()
{
    static QString s;
    return s;
}
} // namespace

Library::~Library() { unload(); }

void Library::setLibraryFolder(const QString &folder) { folderOverride() = folder; }

QString Library::libraryFolder() { return folderOverride().isEmpty() ? paths::programFolder() : folderOverride(); }

QString Library::libraryPath(const QString &dllName, const QString &folder)
{
    // Bare names only: anything with a path component could reach outside the program's
    // folder.
    if (dllName.isEmpty() || dllName.contains(QLatin1Char('/')) || dllName.contains(QLatin1Char('\\'))
        || dllName == QLatin1String(".") || dllName == QLatin1String(".."))
        return {};
    QString base = dllName;
    // Example: "Resources.dll" becomes "Resources" and then "libResources.so"; a name that is only
    // ".dll" chops to empty and is refused below.
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    if (base.isEmpty())
        return {};
    const QString dir = folder.isEmpty() ? libraryFolder() : folder;
    return QDir(dir).absoluteFilePath(QStringLiteral("lib") + base + QStringLiteral(".so"));
}

bool Library::load(const QString &dllName)
{
    // Runs even when this load then fails, so a failed load leaves nothing loaded.
    unload();
    const QString path = libraryPath(dllName);
    if (path.isEmpty()) {
        m_error = QStringLiteral("invalid library name");
        return false;
    }
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("not found: ") + path;
        return false;
    }
    // RTLD_NOW resolves every symbol at load time, so a missing one fails here rather than at
    // first call; RTLD_LOCAL keeps its symbols out of later lookups by other libraries.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *e = dlerror();
        m_error = QString::fromLocal8Bit(e ? e : "dlopen failed");
        return false;
    }
    m_error.clear();
    return true;
}

void *Library::resolve(const char *symbol) const { return m_handle ? dlsym(m_handle, symbol) : nullptr; }

void Library::unload()
{
    if (m_handle) {
        dlclose(m_handle);
        m_handle = nullptr;
    }
}

} // namespace platform
