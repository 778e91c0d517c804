/*
 * Shows the settings store's error boxes and declares its default settings. The write-failure path
 * shares the file-level flag g_failureShown, so only the first failure of a run shows a box, and
 * resetWriteFailureReport clears the flag. reportUnreadableStore shows a box only when the store
 * hands over a pending notice. declareDefaults passes the store two lists in declaration order:
 * text settings first, then integer settings.
 */
#include "kit/Settings.h"

#include "kit/VydRegistryData.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/Services.h"

#include <QDir>
#include <QGuiApplication>
#include <QtDebug>

namespace settings {

namespace {
bool g_failureShown = false;
} // namespace

void reportWriteFailure(const std::function<QString(int)> &text)
{
    platform::Registry &store = platform::registry();
    const QString file = QDir::toNativeSeparators(store.location());
    qWarning().noquote() << "settings not saved" << file;
    // An unreadable file left in place refuses every write: its own box (1244, after the main
    // window shows) says that nothing is saved, whenever the write comes.
    if (g_failureShown || store.unreadableLeftInPlace())
        return;
    // The flag is set before the box opens, so any call made while the box is showing returns
    // early.
    g_failureShown = true;
    QString message = text(1147);
    // The file line appears only when the store reports a location.
    if (!file.isEmpty())
        message += QLatin1Char('\n') + file;
    message += QLatin1Char('\n') + text(1148);
    platform::messageBoxes().show(nullptr, message, QGuiApplication::applicationDisplayName(),
                                  platform::mb::Ok | platform::mb::IconError);
}

void resetWriteFailureReport() { g_failureShown = false; }

void reportUnreadableStore(QWidget *owner, const std::function<QString(int)> &text)
{
    platform::Registry &store = platform::registry();
    const std::optional<QString> kept = store.takeUnreadableNotice();
    if (!kept)
        return;
    QString message;
    // An empty kept path means the file stayed in place, so the box names the settings file itself
    // (1244) rather than the copy it was kept as (1194).
    if (kept->isEmpty()) {
        message = text(1244) + QLatin1Char('\n') + QDir::toNativeSeparators(store.location());
    } else {
        message = text(1194) + QLatin1Char('\n') + QDir::toNativeSeparators(*kept);
    }
    platform::messageBoxes().show(owner, message, QGuiApplication::applicationDisplayName(),
                                  platform::mb::Ok | platform::mb::IconError);
}

void declareDefaults(TVydRegistryData &store)
{
    // Each text entry becomes name="" (for example MainPath=""), the declared default being two
    // double quotes.
    const QString quotes = QStringLiteral("=\"\"");
    store.StreamDataLists({MainPath + quotes, LanguageName + quotes},
                          {ComPort + QStringLiteral("=0"), Language + QStringLiteral("=0"),
                           WinColor + QStringLiteral("=-1"), WinPosition + QStringLiteral("=0"),
                           Zoom + QStringLiteral("=100")});
}

} // namespace settings
