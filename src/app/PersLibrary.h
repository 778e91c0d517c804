#pragma once
// Binding of the personalisation library ("Resources.dll" -> libResources.so) at start-up:
// every getter is looked up by its exported name; start-up goes on only when the library is
// loaded and every required getter was found.
#include "data/AppServices.h"

#include <QString>
#include <QStringList>

namespace app {

// Built-in stand-ins for the two optional getters.
unsigned short DefaultSubCliCode();
int DefaultInterColor();

// The fixed text shown when the library or a required getter is missing.
QString missingFilesMessage();

// Exported names that start-up requires, in the order it looks them up.
const QStringList &requiredPersExports();

class PersLibrary {
public:
    PersLibrary() = default;
    ~PersLibrary();
    PersLibrary(const PersLibrary &) = delete;
    PersLibrary &operator=(const PersLibrary &) = delete;

    // Loads the library by its bare name and resolves every getter. true when loaded and
    // every required getter was found; otherwise the library is unloaded again and
    // missing() names what was absent ("<library>" when it could not be loaded).
    // Binding does not install the getters: start-up copies getters() into PersLib().
    // _GetInjParam and _GetResource may stay null; their callers test them.
    bool bind(const QString &dllName = QStringLiteral("Resources.dll"));
    void unload();
    bool isBound() const { return m_bound; }
    // The getters as bound (optional ones replaced by the built-in defaults).
    const PersonalisationLib &getters() const { return m_getters; }
    QStringList missing() const { return m_missing; }

private:
    void *m_library = nullptr; // platform::Library, owned
    PersonalisationLib m_getters;
    QStringList m_missing;
    bool m_bound = false;
};

} // namespace app
