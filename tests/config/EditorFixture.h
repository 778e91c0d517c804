#pragma once
// The editor's test fixture: the data module's fixture (platform doubles, a data module wired to
// a FakeEcu) with a test edition of its own, and one editor built on it, without a main window.
//
// The test edition: profile code n is "Pnn-" and is on when bit n of EditorEdition::bits is set
// (a joined question is yes when any of its codes is on); stored codes 1-4 are the texts of
// EditorEdition::stored and the code in force is stored code 1 or 2 (EditorEdition::selectSecond).
// Stored codes 3 and 4 are in force only together with another one whose text they contain.
#include "DataFixture.h"
#include "config/ConfigS.h"
#include "platform/TestDoubles.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <memory>

struct EditorEdition {
    static inline quint32 bits = 0;
    static inline unsigned short sub = 0;
    static inline int colour = 0;
    static inline QList<QByteArray> stored = {"S1CODE", "S2CODE", "S3CODE", "S4CODE"};
    static inline bool selectSecond = false;
    static inline QList<int> injectors = {255};
    static inline QSet<int> pictures; // PNG numbers the library holds
    static inline QSet<int> bitmaps;  // BITMAP numbers the library holds
    static inline QMap<QByteArray, QByteArray> encoded;
    static QColor pictureColour(int n) { return QColor(n & 0xFF, 0x80, 0xFF - (n & 0xFF)); }

    static bool data(const char *codes)
    {
        const QByteArray c(codes);
        for (int b = 0; b < 27; ++b)
            if ((bits & (1u << b)) && c.contains(QByteArray("P") + QByteArray::number(b).rightJustified(2, '0') + "-"))
                return true;
        return false;
    }
    static void code(char *out, int bitValue)
    {
        out[0] = 0;
        for (int b = 0; b < 27; ++b)
            if (bitValue == (1 << b))
                qsnprintf(out, 12, "P%02d-", b);
    }
    static unsigned short subCli() { return sub; }
    static int interColor() { return colour; }
    static int persProg(int) { return 0; }
    static int defInjType(int, int i) { return i < injectors.size() ? injectors[i] : 255; }
    static const char *injName(int type)
    {
        static QByteArray name;
        name = "INJ" + QByteArray::number(type);
        return name.constData();
    }
    static const unsigned char *resource(const char *type, const char *name, int *size)
    {
        const int n = std::atoi(name);
        const bool png = std::strcmp(type, "PNG") == 0 && pictures.contains(n);
        const bool bmp = std::strcmp(type, "BITMAP") == 0 && bitmaps.contains(n);
        if (!png && !bmp)
            return nullptr;
        QByteArray &bytes = encoded[QByteArray(type) + name];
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
    static void reset()
    {
        bits = 0;
        sub = 0;
        colour = 0;
        stored = {"S1CODE", "S2CODE", "S3CODE", "S4CODE"};
        selectSecond = false;
        injectors = {255};
        pictures.clear();
        bitmaps.clear();
        encoded.clear();
    }
    // Binds the test edition (after the data module's fixture bound its own).
    static void install()
    {
        PersonalisationLib &l = PersLib();
        l.GetPersData = data;
        l.GetPersCode = code;
        l.GetSubCliCode = subCli;
        l.GetDefInterColor = interColor;
        l.GetPersProg = persProg;
        l.GetDefInjType = defInjType;
        l.GetInjName = injName;
        l.GetResource = resource;
        InitPersCodes(stored);
        SelectPersCode(selectSecond ? stored.value(1) : QByteArray());
    }
};

struct EditorFixture : DataFixture {
    std::unique_ptr<config::TFormConfig> editor;

    explicit EditorFixture(bool extended = false)
    {
        make(extended);
        dm->EcuInfo.ecuType = std::uint8_t(ecu.info.ecuType);
    }
    ~EditorFixture()
    {
        editor.reset();
        EditorEdition::reset();
    }
    // Builds the editor with the test edition as it stands.
    config::TFormConfig &build()
    {
        EditorEdition::install();
        editor = std::make_unique<config::TFormConfig>(*dm, nullptr);
        return *editor;
    }
    template <class T>
    T *ctl(const char *name) const
    {
        return editor->ctl<T>(name);
    }
    QWidget *control(const char *name) const { return editor->control(name); }
    // Visible as far as the editor decides (the page holding it may be hidden).
    bool shown(const char *name) const { return !control(name)->isHidden(); }
    // The ECU type of the editor's rules.
    void setType(int type)
    {
        dm->EcuInfo.ecuType = std::uint8_t(type);
        ecu.info.ecuType = std::uint8_t(type);
    }
};
