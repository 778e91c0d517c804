#pragma once
#include <QString>
#include <memory>

namespace platform {

// Loads a run-time library named the Windows way ("Resources.dll") from the program's own
// folder only: "Name.dll" maps to "libName.so" beside the executable (see libraryPath).
// Never searches the library path or the working directory.
class Library {
public:
    Library() = default;
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    // The file that a bare Windows name maps to, in folder (default: the program's folder).
    // Returns an empty string for a name that carries a path or is otherwise unusable.
    static QString libraryPath(const QString &dllName, const QString &folder = QString());

    bool load(const QString &dllName);
    bool isLoaded() const { return m_handle != nullptr; }
    void *resolve(const char *symbol) const;
    void unload();
    QString errorString() const { return m_error; }

    // The folder libraries are loaded from; tests may point it elsewhere. Empty restores
    // the default (the folder of the running program).
    static void setLibraryFolder(const QString &folder);
    static QString libraryFolder();

private:
    void *m_handle = nullptr;
    QString m_error;
};

} // namespace platform
