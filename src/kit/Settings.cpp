#include "kit/Settings.h"

#include "kit/VydRegistryData.h"

namespace settings {

void declareDefaults(TVydRegistryData &store)
{
    const QString quotes = QStringLiteral("=\"\"");
    store.StreamDataLists({MainPath + quotes, LanguageName + quotes},
                          {ComPort + QStringLiteral("=0"), Language + QStringLiteral("=0"),
                           WinColor + QStringLiteral("=-1"), WinPosition + QStringLiteral("=0"),
                           Zoom + QStringLiteral("=100")});
}

} // namespace settings
