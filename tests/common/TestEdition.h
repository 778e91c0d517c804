#pragma once
// The one test edition: a personalisation library made of test functions. Every fixture that
// needs an edition sets the fields below and calls TestEdition::install(); a test may change a
// field afterwards (the getters read them at each call; stored codes and the code in force are
// taken at install() and takeStoredCodes()). TestEdition::reset() puts the fields back and empties the library.
//
// Feature code n (the library's bit 1 << n, as PersCodeN() asks it) is the text codeOf(n), "Bnn-",
// and is on when bit n of `bits` is set. A question joining several codes is yes when the edition
// has any one of them, as the library answers. Stored codes 1-4 are `stored`; the code in force is
// stored code 2 when `selectSecond`, else stored code 1.
//
// A getter whose field holds no value stays unbound (the program then takes its neutral answer).
// Getters of one fixture's own (injector tables, extensions, resource numbers) are assigned on
// PersLib() after install().
#include "data/AppServices.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

struct TestEdition {
    static inline quint32 bits = 0;
    static inline unsigned short sub = 0;
    static inline QList<QByteArray> stored;
    static inline bool selectSecond = false;
    // The skinned look's colour (0: the plain look) and the pictures the library holds: PNG or
    // BITMAP number n is a 4 x 4 square of pictureColour(n).
    static inline int colour = 0;
    static inline QSet<int> pictures;
    static inline QSet<int> bitmaps;
    static inline std::optional<QByteArray> appName, regKey, pass;
    static inline std::optional<int> kMapRows, kMapCols, profile;
    static inline std::optional<unsigned char> customerCode;
    // The default injector types by index (the profile is not looked at).
    static inline std::optional<QList<int>> injectors;

    static QByteArray codeOf(int bit)
    {
        char c[12];
        std::snprintf(c, sizeof c, "B%02d-", bit);
        return QByteArray(c);
    }
    // A picture's colour; a test may give some pictures colours of their own.
    static inline QMap<int, QColor> ownColours;
    static QColor pictureColour(int n)
    {
        return ownColours.value(n, QColor(n & 0xFF, 0x80, 0xFF - (n & 0xFF)));
    }

    static void install()
    {
        PersonalisationLib l;
        l.InitPers = [] {};
        l.GetPersData = [](const char *codes) {
            for (int b = 0; b < 27; ++b)
                if ((bits & (1u << b)) && std::strstr(codes, codeOf(b).constData()))
                    return true;
            return false;
        };
        l.GetPersCode = [](char *out, int bitValue) {
            out[0] = 0;
            for (int b = 0; b < 27; ++b)
                if (bitValue == (1 << b))
                    qstrncpy(out, codeOf(b).constData(), 12);
        };
        l.GetSubCliCode = [] { return sub; };
        l.GetDefInterColor = [] { return colour; };
        l.GetResource = &TestEdition::resource;
        if (appName)
            l.GetAppName = [] { return appName->constData(); };
        if (regKey)
            l.GetRegKey = [] { return regKey->constData(); };
        if (pass)
            l.GetPass = [] { return pass->constData(); };
        if (kMapRows)
            l.GetDefRowKMap = [] { return static_cast<signed char>(*kMapRows); };
        if (kMapCols)
            l.GetDefColKMap = [] { return static_cast<signed char>(*kMapCols); };
        if (profile)
            l.GetPersProg = [](int) { return *profile; };
        if (customerCode)
            l.GetCliCode = [](const char *) { return *customerCode; };
        if (injectors)
            l.GetDefInjType = [](int, int i) { return i >= 0 && i < injectors->size() ? injectors->at(i) : 255; };
        PersLib() = l;
        takeStoredCodes();
    }
    // The stored codes and the code in force taken again after a change of `stored` or
    // `selectSecond` (the other fields count at once).
    static void takeStoredCodes()
    {
        InitPersCodes(stored);
        SelectPersCode(selectSecond ? stored.value(1) : QByteArray());
    }
    static void reset()
    {
        bits = 0;
        sub = 0;
        stored.clear();
        selectSecond = false;
        colour = 0;
        pictures.clear();
        ownColours.clear();
        bitmaps.clear();
        s_encoded.clear();
        appName.reset();
        regKey.reset();
        pass.reset();
        kMapRows.reset();
        kMapCols.reset();
        profile.reset();
        customerCode.reset();
        injectors.reset();
        PersLib() = PersonalisationLib{};
    }

private:
    static inline QMap<QByteArray, QByteArray> s_encoded;
    static const unsigned char *resource(const char *type, const char *name, int *size)
    {
        const int n = std::atoi(name);
        const bool png = std::strcmp(type, "PNG") == 0 && pictures.contains(n);
        const bool bmp = std::strcmp(type, "BITMAP") == 0 && bitmaps.contains(n);
        if (!png && !bmp)
            return nullptr;
        QByteArray &bytes = s_encoded[QByteArray(type) + name];
        if (bytes.isEmpty()) {
            QImage img(4, 4, QImage::Format_RGB32);
            img.fill(pictureColour(n));
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            img.save(&out, png ? "PNG" : "BMP");
        }
        *size = int(bytes.size());
        return reinterpret_cast<const unsigned char *>(bytes.constData());
    }
};
