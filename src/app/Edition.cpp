#include "app/Edition.h"

#include "data/AppServices.h"

namespace app::edition {

bool has(const QByteArray &codes)
{
    const auto &g = PersLib();
    return g.GetPersData && g.GetPersData(codes.constData());
}

int interColor()
{
    const auto &g = PersLib();
    return g.GetDefInterColor ? g.GetDefInterColor() : 0;
}

QString appName()
{
    const auto &g = PersLib();
    const char *t = g.GetAppName ? g.GetAppName() : nullptr;
    return t ? QString::fromLatin1(t) : QString();
}

unsigned subCliCode()
{
    const auto &g = PersLib();
    return g.GetSubCliCode ? g.GetSubCliCode() : 0;
}

QByteArray confExt(int ecuType)
{
    const auto &g = PersLib();
    const char *t = g.GetConfExt ? g.GetConfExt(ecuType) : nullptr;
    return t ? QByteArray(t) : QByteArray();
}

QByteArray pass()
{
    const auto &g = PersLib();
    const char *t = g.GetPass ? g.GetPass() : nullptr;
    return t ? QByteArray(t) : QByteArray();
}

namespace {
QImage resourceImage(const char *type, int id)
{
    const auto &g = PersLib();
    if (!g.GetResource)
        return {};
    int size = 0;
    const QByteArray name = QByteArray::number(id);
    const unsigned char *data = g.GetResource(type, name.constData(), &size);
    if (!data || size <= 0)
        return {};
    return QImage::fromData(data, size);
}
} // namespace

QImage picture(int id) { return resourceImage("PNG", id); }

QImage appIcon() { return resourceImage("ICON", 10); }

} // namespace app::edition
