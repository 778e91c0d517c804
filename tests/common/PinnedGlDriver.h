#pragma once
// Keeps the software OpenGL driver that Mesa loads for the virtual display in memory until the
// process ends. Mesa unloads the driver when its last context goes; the blocks the driver keeps
// then stand in no module at the sanitizer's leak report, with no name to tell them from a leak
// of our own. Pinned, they keep the driver's name and cmake/lsan.supp suppresses them by it.
// Call before the first OpenGL context is made.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

namespace testgl {

inline void pinSoftwareDriver()
{
    QStringList folders = QString::fromLocal8Bit(qgetenv("LIBGL_DRIVERS_PATH")).split(u':', Qt::SkipEmptyParts);
    folders << QStringLiteral("/usr/lib/x86_64-linux-gnu/dri") << QStringLiteral("/usr/lib64/dri")
            << QStringLiteral("/usr/lib/dri");
    for (const QString &folder : folders) {
        const QByteArray path = QString(folder + QStringLiteral("/swrast_dri.so")).toLocal8Bit();
        if (dlopen(path.constData(), RTLD_NOW | RTLD_NODELETE))
            break;
    }
    dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
}

} // namespace testgl
