/*
 * Wraps the edition library's function table from PersLib(). Each getter calls its entry only when
 * that pointer is set, and otherwise returns a neutral answer: 0, an empty text, an empty array or
 * a null image. Pictures, bitmaps and the icon all go through one shared lookup by resource type
 * and number.
 */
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

int persProg()
{
    const auto &g = PersLib();
    return g.GetPersProg ? g.GetPersProg(-1) : 0;
}

int defInjType()
{
    const auto &g = PersLib();
    // Only the low byte of the library's answer is kept. The program number comes from persProg(),
    // so when GetPersProg is missing the call passes 0.
    return g.GetDefInjType ? (g.GetDefInjType(persProg(), 0) & 0xFF) : 0;
}

int defFuelType()
{
    const auto &g = PersLib();
    return g.GetDefFuelType ? g.GetDefFuelType(persProg()) : 0;
}

int cliCode()
{
    const auto &g = PersLib();
    return g.GetCliCode ? g.GetCliCode("") : 0;
}

int resourceId(int ecuType, int fuel, int flag, int injectorType, int customerCode, int subCustomerCode)
{
    const auto &g = PersLib();
    return g.GetResourceId ? g.GetResourceId(ecuType, fuel, flag, injectorType, customerCode, subCustomerCode) : 0;
}

QByteArray loginData()
{
    constexpr int kLoginDataSize = 80;
    const auto &g = PersLib();
    const unsigned char *d = g.GetLoginData ? g.GetLoginData() : nullptr;
    // Exactly 80 bytes are copied from the returned block, so the library must provide at least
    // that many.
    return d ? QByteArray(reinterpret_cast<const char *>(d), kLoginDataSize) : QByteArray();
}

namespace {
QImage resourceImage(const char *type, int id)
{
    const auto &g = PersLib();
    if (!g.GetResource)
        return {};
    int size = 0;
    // The resource is named by the decimal text of its number; for example, id 120 becomes "120".
    const QByteArray name = QByteArray::number(id);
    const unsigned char *data = g.GetResource(type, name.constData(), &size);
    // A null pointer or a size of zero or less gives a null image, as does data that QImage cannot
    // decode.
    if (!data || size <= 0)
        return {};
    return QImage::fromData(data, size);
}
} // namespace

QImage picture(int id) { return resourceImage("PNG", id); }

QImage bitmap(int id) { return resourceImage("BITMAP", id); }

QImage appIcon() { return resourceImage("ICON", 10); }

} // namespace app::edition
