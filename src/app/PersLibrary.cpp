/*
 * Loads the personalisation library and fills a table of its getters. bind first checks that the
 * library loads and that every name of requiredPersExports resolves, collecting the absent ones in
 * m_missing. Only then does it store the getters, putting built-in defaults in place of two
 * optional ones. unload frees the library and resets the table and the bound flag, and the
 * destructor calls it.
 */
#include "app/PersLibrary.h"

#include "platform/Library.h"

namespace app {

// These stand in when _GetSubCliCode or _GetDefInterColor is absent; both report 0.
unsigned short DefaultSubCliCode() { return 0; }
int DefaultInterColor() { return 0; }

QString missingFilesMessage()
{
    return QStringLiteral("It is not possible to start the program,\n      very important files missing.\n"
                          "Reinstall the program and tray again.");
}

const QStringList &requiredPersExports()
{
    // The list is built once, on the first call, and the returned reference stays valid for the
    // rest of the program.
    static const QStringList names = {
        QStringLiteral("_InitPers"),        QStringLiteral("_GetPersData"),      QStringLiteral("_GetPersProg"),
        QStringLiteral("_GetCliCode"),      QStringLiteral("_GetPersEcu"),       QStringLiteral("_GetPersCode"),
        QStringLiteral("_GetPass"),         QStringLiteral("_GetLoginData"),     QStringLiteral("_GetConfExt"),
        QStringLiteral("_GetProgExt"),      QStringLiteral("_GetDefInjType"),    QStringLiteral("_GetDefFuelType"),
        QStringLiteral("_GetInjName"),      QStringLiteral("_GetInjCode"),       QStringLiteral("_GetDefRowKMap"),
        QStringLiteral("_GetDefColKMap"),   QStringLiteral("_GetRegKey"),        QStringLiteral("_GetAppName"),
        QStringLiteral("_GetResourceId"),   QStringLiteral("_GetPersIndex"),     QStringLiteral("_GetStringCliCode"),
        QStringLiteral("_GetMaxPers"),      QStringLiteral("_GetVydPass"),       QStringLiteral("_GetPassIndex"),
        QStringLiteral("_GetConfExtIndex"), QStringLiteral("_GetCalibratingId"),
    };
    return names;
}

PersLibrary::~PersLibrary() { unload(); }

void PersLibrary::unload()
{
    // m_library is held as void*, so it is cast back before delete to run platform::Library's
    // destructor. Deleting null does nothing, so unload may be called again and again.
    auto *lib = static_cast<platform::Library *>(m_library);
    delete lib;
    m_library = nullptr;
    // A default-constructed table drops every getter taken from the freed library.
    m_getters = PersonalisationLib();
    m_bound = false;
}

bool PersLibrary::bind(const QString &dllName)
{
    unload();
    // unload leaves m_missing alone, so missing() still answers after a failed bind. Only the next
    // bind clears it.
    m_missing.clear();
    auto *lib = new platform::Library;
    m_library = lib;
    if (!lib->load(dllName)) {
        // When the library itself fails to load, this marker is the only entry and no export is
        // looked up.
        m_missing << QStringLiteral("<library>");
        unload();
        return false;
    }
    // Every required name is tried, so one failed bind reports all absent exports at once.
    for (const QString &name : requiredPersExports())
        if (!lib->resolve(name.toLatin1().constData()))
            m_missing << name;
    if (!m_missing.isEmpty()) {
        unload();
        return false;
    }
    auto get = [lib](const char *name) { return lib->resolve(name); };
    PersonalisationLib &g = m_getters;
    g.InitPers = reinterpret_cast<InitPersFn>(get("_InitPers"));
    g.GetPersData = reinterpret_cast<GetPersDataFn>(get("_GetPersData"));
    g.GetPersProg = reinterpret_cast<GetPersProgFn>(get("_GetPersProg"));
    g.GetCliCode = reinterpret_cast<GetCliCodeFn>(get("_GetCliCode"));
    g.GetPersEcu = reinterpret_cast<GetPersEcuFn>(get("_GetPersEcu"));
    g.GetPersCode = reinterpret_cast<GetPersCodeFn>(get("_GetPersCode"));
    g.GetPass = reinterpret_cast<GetPassFn>(get("_GetPass"));
    g.GetLoginData = reinterpret_cast<GetLoginDataFn>(get("_GetLoginData"));
    g.GetConfExt = reinterpret_cast<GetExtFn>(get("_GetConfExt"));
    g.GetProgExt = reinterpret_cast<GetExtFn>(get("_GetProgExt"));
    g.GetDefInjType = reinterpret_cast<GetDefInjTypeFn>(get("_GetDefInjType"));
    g.GetDefFuelType = reinterpret_cast<GetDefFuelTypeFn>(get("_GetDefFuelType"));
    g.GetInjName = reinterpret_cast<GetInjNameFn>(get("_GetInjName"));
    g.GetInjCode = reinterpret_cast<GetInjCodeFn>(get("_GetInjCode"));
    g.GetDefRowKMap = reinterpret_cast<GetDefKMapFn>(get("_GetDefRowKMap"));
    g.GetDefColKMap = reinterpret_cast<GetDefKMapFn>(get("_GetDefColKMap"));
    g.GetRegKey = reinterpret_cast<GetTextFn>(get("_GetRegKey"));
    g.GetAppName = reinterpret_cast<GetTextFn>(get("_GetAppName"));
    g.GetResourceId = reinterpret_cast<GetResourceIdFn>(get("_GetResourceId"));
    // The exports from here on are optional. The two with defaults never stay null; the other
    // three may.
    g.GetSubCliCode = reinterpret_cast<GetSubCliCodeFn>(get("_GetSubCliCode"));
    if (!g.GetSubCliCode)
        g.GetSubCliCode = &DefaultSubCliCode;
    g.GetDefInterColor = reinterpret_cast<GetDefInterColorFn>(get("_GetDefInterColor"));
    if (!g.GetDefInterColor)
        g.GetDefInterColor = &DefaultInterColor;
    g.GetInjParam = reinterpret_cast<GetInjParamFn>(get("_GetInjParam"));
    g.GetResource = reinterpret_cast<GetResourceFn>(get(kGetResourceExport));
    g.GetDefServicePin = reinterpret_cast<GetDefServicePinFn>(get(kGetDefServicePinExport));
    // The flag is set only after all lookups, so isBound() is never true for a half-filled table.
    m_bound = true;
    return true;
}

} // namespace app
