#pragma once
// Couples a loaded copy of the stand-in library to the program's platform services. The
// program's loader already does so when it loads the library (and uncouples on unload); this is
// for tests that want the bench of that copy, or a coupling of their own (the later one wins).
// The simulated ECU then follows platform::clock() (a VirtualClock in tests), posts through
// platform::postMessage / sendMessage and logs with qInfo. Include only from tests (they link
// gw_platform).
#include "SimHooks.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"

#include <QtGlobal>

namespace sim {

inline const VydHost &programHost()
{
    static const VydHost host = {
        sizeof(VydHost),
        nullptr,
        [](void *) -> std::uint32_t { return platform::clock().tickCount(); },
        [](void *, int ms) { platform::clock().sleep(ms); },
        [](void *, void *window, unsigned msg, std::uintptr_t w, std::intptr_t l, bool send) {
            if (send)
                platform::sendMessage(platform::objectOf(window), msg, w, l);
            else
                platform::postMessage(platform::objectOf(window), msg, w, l);
        },
        [](void *, const char *text) { qInfo("simulated ECU: %s", text); },
    };
    return host;
}

// Couples the already loaded copy at `path` and returns its bench (null when not loaded).
// Call it after the loader has loaded the library, and reset() the bench afterwards as needed.
inline SimControl *coupleToProgram(const char *path)
{
    void *h = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return nullptr;
    auto setHost = reinterpret_cast<SetHostCallbacksFn>(dlsym(h, kSetHostCallbacksExport));
    auto control = reinterpret_cast<SimControlFn>(dlsym(h, kSimControlExport));
    dlclose(h);
    if (!setHost || !control)
        return nullptr;
    setHost(&programHost());
    return control();
}

} // namespace sim
