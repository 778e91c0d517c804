#pragma once
// The test edition of the shell window tests: a personalisation library made of test
// functions. Feature bit b has the code "B<b>-" and is on when set in TestEdition::bits.
// The interface colour is TestEdition::colour (0: the plain look); the library holds the PNG
// pictures whose numbers are in TestEdition::pictures, picture n a 4 x 4 square of pictureColour(n).
#include "app/PersCodes.h"
#include "data/AppServices.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
struct TestEdition {
    static inline quint32 bits = 0;
    static inline unsigned short sub = 0;
    static inline int colour = 0;
    // The default configuration numbers asked for, as (type, fuel, flag, injector, customer, sub).
    static inline QList<QList<int>> resourceQuestions;
    static inline unsigned char login[80] = {};
    static inline QSet<int> pictures;
    static inline QMap<int, QByteArray> encoded;
    // Only the low byte of n counts: n = 3 gives (3, 128, 252), and n = 259 gives the same colour.
    static QColor pictureColour(int n) { return QColor(n & 0xFF, 0x80, 0xFF - (n & 0xFF)); }
    static const unsigned char *resource(const char *type, const char *name, int *size)
    {
        const int n = std::atoi(name);
        if (std::strcmp(type, "PNG") != 0 || !pictures.contains(n))
            return nullptr;
        // operator[] inserts an empty entry on first use, so each picture is encoded once and
        // kept. installEdition never clears this cache, which is consistent because a picture's
        // bytes depend on n alone. The returned pointer points into the cached QByteArray.
        QByteArray &png = encoded[n];
        if (png.isEmpty()) {
            QImage img(4, 4, QImage::Format_RGB32);
            img.fill(pictureColour(n));
            QBuffer out(&png);
            out.open(QIODevice::WriteOnly);
            img.save(&out, "PNG");
        }
        *size = int(png.size());
        return reinterpret_cast<const unsigned char *>(png.constData());
    }
    static void code(char *out, int bitValue)
    {
        // Only a value with exactly one bit set, below bit 27, gets a code: 8 gives "B03-". For
        // any other value, out is left untouched.
        for (int b = 0; b < 27; ++b)
            if (bitValue == (1 << b)) {
                std::snprintf(out, 12, "B%02d-", b);
                return;
            }
    }
    static bool data(const char *codes)
    {
        // True when any bit set in bits has its code somewhere in codes: with bits 0x5 and codes
        // "B02-B07-", bit 2 matches.
        for (int b = 0; b < 27; ++b) {
            char c[12];
            std::snprintf(c, 12, "B%02d-", b);
            if ((bits & (1u << b)) && std::strstr(codes, c))
                return true;
        }
        return false;
    }
    static const char *appName() { return "Test Workshop"; }
    static unsigned short subCli() { return sub; }
    static int interColor() { return colour; }
    static const char *ext(int) { return "cfg"; }
    static const char *pass() { return "pass-text"; }
    static void init() {}
    static int persProg(int) { return 2; }
    static unsigned char cliCode(const char *) { return 42; }
    // Only profile 2 at index 0 has an injector; every other pair gives 255.
    static int defInjType(int profile, int index) { return profile == 2 && index == 0 ? 0x107 : 255; }
    static int resourceId(int type, int fuel, int flag, int injector, int customer, int subCustomer)
    {
        resourceQuestions.append({type, fuel, flag, injector, customer, subCustomer});
        return 9;
    }
    static const unsigned char *loginData() { return login; }
};

inline void installEdition(quint32 bits, unsigned short sub = 0)
{
    TestEdition::bits = bits;
    TestEdition::sub = sub;
    // Reset here on every install, so a test that wants another look or other pictures sets them
    // after installEdition.
    TestEdition::colour = 0;
    TestEdition::pictures.clear();
    TestEdition::resourceQuestions.clear();
    for (int i = 0; i < 80; ++i)
        TestEdition::login[i] = static_cast<unsigned char>(i * 7 + 1);
    // Every entry that is not assigned below keeps the default a fresh PersonalisationLib gives
    // it.
    PersonalisationLib lib;
    lib.InitPers = &TestEdition::init;
    lib.GetPersData = &TestEdition::data;
    lib.GetPersCode = &TestEdition::code;
    lib.GetAppName = &TestEdition::appName;
    lib.GetSubCliCode = &TestEdition::subCli;
    lib.GetDefInterColor = &TestEdition::interColor;
    lib.GetConfExt = &TestEdition::ext;
    lib.GetPass = &TestEdition::pass;
    lib.GetPersProg = &TestEdition::persProg;
    lib.GetCliCode = &TestEdition::cliCode;
    lib.GetDefInjType = &TestEdition::defInjType;
    lib.GetResourceId = &TestEdition::resourceId;
    lib.GetLoginData = &TestEdition::loginData;
    lib.GetResource = &TestEdition::resource;
    PersLib() = lib;
    // Runs after PersLib() is replaced, so the shell codes are read from this edition.
    app::initShellPersCodes();
}

inline QAction *findAction(QObject *root, const QString &name)
{
    for (QAction *a : root->findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}
} // namespace
