/*
 * Keeps one pointer per service type in a static slot; each accessor returns what the slot points
 * to, and install swaps in a new pointer and hands back the old one. When the slot is empty, get
 * points it at a function-local static production object created on first need. That object lives
 * until the program ends, so it is never owned by a caller.
 */
#include "platform/Services.h"

#include "platform/Clock.h"
#include "platform/CryptoGcrypt.h"
#include "platform/Defaults.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/VersionInfo.h"

namespace platform {

namespace {
// Each instantiation has its own static, which gives every service type a separate slot.
template <class T>
T *&slot()
{
    static T *p = nullptr;
    return p;
}

template <class T, class Default>
T &get()
{
    T *&p = slot<T>();
    if (!p) {
        // Constructed once per T; if install(nullptr) empties the slot later, the next call points
        // it at this same object again.
        static Default d;
        p = &d;
    }
    return *p;
}

template <class T>
T *swap(T *service)
{
    // Null before the first accessor call, so a ScopedService made that early restores null and
    // the default comes back on next use.
    T *old = slot<T>();
    slot<T>() = service;
    return old;
}
} // namespace

Clock &clock() { return get<Clock, SystemClock>(); }
MessageBoxes &messageBoxes() { return get<MessageBoxes, HeadlessMessageBoxes>(); }
Registry &registry() { return get<Registry, FileRegistry>(); }
Crypto &crypto() { return get<Crypto, GcryptCrypto>(); }
Mailer &mailer() { return get<Mailer, XdgMailer>(); }
Shell &shell() { return get<Shell, DesktopShell>(); }
FileDialogs &fileDialogs() { return get<FileDialogs, HeadlessFileDialogs>(); }
Printer &printer() { return get<Printer, HeadlessPrinter>(); }
VersionInfo &versionInfo() { return get<VersionInfo, ProgramVersionInfo>(); }

Clock *install(Clock *s) { return swap(s); }
MessageBoxes *install(MessageBoxes *s) { return swap(s); }
Registry *install(Registry *s) { return swap(s); }
Crypto *install(Crypto *s) { return swap(s); }
Mailer *install(Mailer *s) { return swap(s); }
Shell *install(Shell *s) { return swap(s); }
FileDialogs *install(FileDialogs *s) { return swap(s); }
Printer *install(Printer *s) { return swap(s); }
VersionInfo *install(VersionInfo *s) { return swap(s); }

} // namespace platform
