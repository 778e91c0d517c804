// The personalisation stand-in: getters per edition, the edition setting, the code rule,
// resources by type and name, default configurations and the two test variants.
#include "kit/ResourcesAbi.h"
#include "transfer/QntxScrambler.h"
#include "transfer/TransferItems.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// All libraries and language files are looked up under the directory named by GW_TEST_BIN.
QString binPath(const QString &relative) { return qEnvironmentVariable("GW_TEST_BIN") + QLatin1Char('/') + relative; }

// Every build must export these. Each test row expects all of them except the one named in its
// missing column.
const char *const kRequired[] = {
    "_InitPers",        "_GetPersData",     "_GetPersProg",      "_GetCliCode",    "_GetPersEcu",    "_GetPersCode",
    "_GetPass",         "_GetLoginData",    "_GetConfExt",       "_GetProgExt",    "_GetDefInjType", "_GetDefFuelType",
    "_GetInjName",      "_GetInjCode",      "_GetDefRowKMap",    "_GetDefColKMap", "_GetRegKey",     "_GetAppName",
    "_GetResourceId",   "_GetPersIndex",    "_GetStringCliCode", "_GetMaxPers",    "_GetVydPass",    "_GetPassIndex",
    "_GetConfExtIndex", "_GetCalibratingId"};
// These exports are either all present or all absent, following the row's optional column.
const char *const kOptional[] = {"_GetSubCliCode", "_GetDefInterColor", "_GetInjParam", kGetDefServicePinExport};

// Bit value of the accessor PersCode<n>.
constexpr int bitOf(int n) { return 1 << n; }

// The library loaded from one file, with its getters.
struct Pers {
    explicit Pers(const QString &file) : lib(file)
    {
        // Asks the loader to resolve all symbols at load time rather than only when resolve() is
        // called.
        lib.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        // On a failed load every getter stays null, so callers check lib.isLoaded() before use.
        if (!lib.load())
            return;
        init = fn<InitPersFn>("_InitPers");
        has = fn<GetPersDataFn>("_GetPersData");
        prog = fn<GetPersProgFn>("_GetPersProg");
        cli = fn<GetCliCodeFn>("_GetCliCode");
        ecu = fn<GetPersEcuFn>("_GetPersEcu");
        code = fn<GetPersCodeFn>("_GetPersCode");
        pass = fn<GetPassFn>("_GetPass");
        login = fn<GetLoginDataFn>("_GetLoginData");
        confExt = fn<GetExtFn>("_GetConfExt");
        progExt = fn<GetExtFn>("_GetProgExt");
        injType = fn<GetDefInjTypeFn>("_GetDefInjType");
        fuel = fn<GetDefFuelTypeFn>("_GetDefFuelType");
        injName = fn<GetInjNameFn>("_GetInjName");
        injCode = fn<GetInjCodeFn>("_GetInjCode");
        rows = fn<GetDefKMapFn>("_GetDefRowKMap");
        cols = fn<GetDefKMapFn>("_GetDefColKMap");
        regKey = fn<GetTextFn>("_GetRegKey");
        appName = fn<GetTextFn>("_GetAppName");
        resourceId = fn<GetResourceIdFn>("_GetResourceId");
        // These getters come from the optional exports and are null in the no-optional build. The
        // slots that call them use only the full library.
        sub = fn<GetSubCliCodeFn>("_GetSubCliCode");
        colour = fn<GetDefInterColorFn>("_GetDefInterColor");
        injParam = fn<GetInjParamFn>("_GetInjParam");
        resource = fn<GetResourceFn>(kGetResourceExport);
        servicePin = fn<GetDefServicePinFn>(kGetDefServicePinExport);
    }
    // Resolves an export by name and casts it to the getter type. The result is null when the
    // export is absent.
    template <typename F>
    F fn(const char *name)
    {
        return reinterpret_cast<F>(lib.resolve(name));
    }
    QByteArray codeOf(int bit)
    {
        // The 12-byte buffer holds at most 11 characters plus a zero.
        char out[12];
        // Prefilling with 'x' makes a getter that writes no terminator show up as a 12-character
        // result, which the size check in gettersPerEdition rejects.
        std::memset(out, 'x', sizeof out);
        code(out, bit);
        // qstrnlen stops at the first zero, so a getter that writes a zero first, as for a value
        // with two bits set, gives an empty array.
        return QByteArray(out, int(qstrnlen(out, sizeof out)));
    }
    QByteArray res(const char *type, const char *name)
    {
        // Size starts at -1 and is only used when data is non-null. A missing resource gives an
        // empty array.
        int size = -1;
        const unsigned char *data = resource(type, name, &size);
        return data ? QByteArray(reinterpret_cast<const char *>(data), size) : QByteArray();
    }

    QLibrary lib;
    InitPersFn init = nullptr;
    GetPersDataFn has = nullptr;
    GetPersProgFn prog = nullptr;
    GetCliCodeFn cli = nullptr;
    GetPersEcuFn ecu = nullptr;
    GetPersCodeFn code = nullptr;
    GetPassFn pass = nullptr;
    GetLoginDataFn login = nullptr;
    GetExtFn confExt = nullptr, progExt = nullptr;
    GetDefInjTypeFn injType = nullptr;
    GetDefFuelTypeFn fuel = nullptr;
    GetInjNameFn injName = nullptr;
    GetInjCodeFn injCode = nullptr;
    GetDefKMapFn rows = nullptr, cols = nullptr;
    GetTextFn regKey = nullptr, appName = nullptr;
    GetResourceIdFn resourceId = nullptr;
    GetSubCliCodeFn sub = nullptr;
    GetDefInterColorFn colour = nullptr;
    GetInjParamFn injParam = nullptr;
    GetResourceFn resource = nullptr;
    GetDefServicePinFn servicePin = nullptr;
};

QByteArray plainConfiguration(Pers &p, int n)
{
    // Configurations are resources of type "#256" named "#n", so number 9 is looked up as "#9".
    const QByteArray data = p.res("#256", QByteArray("#" + QByteArray::number(n)).constData());
    if (data.isEmpty())
        return {};
    // Only the part from qntxBodyStart onwards is unscrambled, using the library's own password.
    return transfer::unscrambleBody(QByteArray(p.pass()), QByteArrayView(data).sliced(transfer::qntxBodyStart(data)));
}

// Section -> keys (both lower case, as the INI view matches them) of a plain configuration.
QHash<QByteArray, QSet<QByteArray>> iniKeys(const QByteArray &plain)
{
    // Maps each section to its set of keys.
    QHash<QByteArray, QSet<QByteArray>> out;
    QByteArray section;
    for (QByteArray line : plain.split('\n')) {
        // Trimming also drops the '\r' of CRLF lines, so the brackets and '=' tests see clean
        // text.
        line = line.trimmed();
        // Section names are lowercased. Key lines before the first section, or with '=' in the
        // first column, are ignored.
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2).toLower();
        else if (const qsizetype eq = line.indexOf('='); eq > 0 && !section.isEmpty())
            out[section].insert(line.left(eq).trimmed().toLower());
    }
    // Repeated keys in one section collapse, because the sets hold each key once.
    return out;
}

// The keys the transfer reads for one item, with the default K-map geometry of 12 x 12.
QList<QPair<QByteArray, QByteArray>> itemKeys(const transfer::TransferItem &item)
{
    using transfer::Count;
    // Maps the geometry-dependent counts to the default 12 x 12 K map: 12 for rows and columns, 13
    // for rows plus one. Any other count keeps the item's fixed number.
    auto resolve = [](Count c, int fixed) {
        switch (c) {
        case Count::KRows:
        case Count::KCols: return 12;
        case Count::KRowsPlus1: return 13;
        default: return fixed;
        }
    };
    QList<QPair<QByteArray, QByteArray>> out;
    const QByteArray section(item.section);
    // An explicit key list wins. An entry written as "section|key" names its own section, and a
    // bare entry uses the item's section.
    if (item.keys) {
        for (int i = 0; i < item.count; ++i) {
            QByteArray k(item.keys[i]);
            const qsizetype bar = k.indexOf('|');
            out.append(bar < 0 ? qMakePair(section, k) : qMakePair(k.left(bar), k.mid(bar + 1)));
        }
    } else if (item.kind == transfer::ItemKind::Rows) {
        for (int r = 0; r < resolve(item.rowCount, item.rows); ++r)
            for (int c = 0; c < item.count; ++c)
                out.append({section, item.key + QByteArray::number(r) + '_' + QByteArray::number(c)});
    } else if (item.count == 1) {
        out.append({section, QByteArray(item.key)});
    } else {
        for (int i = 0; i < resolve(item.keyCount, item.count); ++i)
            out.append({section, item.key + QByteArray::number(i)});
    }
    return out;
}

} // namespace

// The default library is loaded once and shared by every slot. The edition is chosen through
// GW_EDITION, which takes effect only when init() runs afterwards.
class TstResources : public QObject {
    Q_OBJECT
    std::unique_ptr<Pers> m_pers;

private slots:
    void initTestCase()
    {
        m_pers = std::make_unique<Pers>(binPath("libResources.so"));
        // Every later slot dereferences the getters, so the whole test case stops here if the
        // library did not load.
        QVERIFY2(m_pers->lib.isLoaded(), qPrintable(m_pers->lib.errorString()));
    }
    // Runs after every test function, so an edition set by one row or slot never leaks into the
    // next.
    void cleanup() { qunsetenv("GW_EDITION"); }

    void exportsOfEachBuild_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QString>("missing");
        QTest::newRow("full") << "libResources.so" << true << "";
        QTest::newRow("no optional") << "variants/no-optional/libResources.so" << false << "";
        // This build lacks only _GetCalibratingId while keeping the optional exports.
        QTest::newRow("no required") << "variants/no-required/libResources.so" << true << "_GetCalibratingId";
    }
    void exportsOfEachBuild()
    {
        QFETCH(QString, file);
        QFETCH(bool, optional);
        QFETCH(QString, missing);
        QLibrary lib(binPath(file));
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        for (const char *name : kRequired)
            QCOMPARE(lib.resolve(name) != nullptr, missing != QLatin1String(name));
        for (const char *name : kOptional)
            QCOMPARE(lib.resolve(name) != nullptr, optional);
        // The resource getter is required in every build, including both variants.
        QVERIFY(lib.resolve(kGetResourceExport));
    }

    void gettersPerEdition_data()
    {
        QTest::addColumn<QByteArray>("edition");
        QTest::addColumn<QList<int>>("on"); // PersCode numbers whose bit is on
        QTest::addColumn<int>("customer");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("fuel");
        // The columns are the PersCode numbers whose bit is on, the customer code from cli(""),
        // the sub code, the colour and the default fuel of the profile.
        QTest::newRow("default") << QByteArray() << QList<int>{} << 1 << 0 << 0 << 0;
        QTest::newRow("standard") << QByteArray("standard") << QList<int>{} << 1 << 0 << 0 << 0;
        QTest::newRow("unknown name") << QByteArray("no-such-edition") << QList<int>{} << 1 << 0 << 0 << 0;
        QTest::newRow("skinned") << QByteArray("skinned") << QList<int>{} << 1 << 0 << 11758126 << 0;
        QTest::newRow("skinned-green") << QByteArray("skinned-green") << QList<int>{} << 1 << 0 << 4817927 << 0;
        QTest::newRow("langfile") << QByteArray("langfile") << QList<int>{26} << 1 << 0 << 0 << 0;
        QTest::newRow("no-oscilloscope") << QByteArray("no-oscilloscope") << QList<int>{7, 20} << 1 << 0 << 0 << 0;
        QTest::newRow("no-oscilloscope-rec") << QByteArray("no-oscilloscope-rec") << QList<int>{7} << 1 << 0 << 0 << 0;
        QTest::newRow("third-family") << QByteArray("third-family") << QList<int>{0, 2, 3, 4, 8, 9} << 1 << 0 << 0 << 0;
        QTest::newRow("pc13sub6") << QByteArray("pc13sub6") << QList<int>{13} << 2 << 6 << 0 << 1;
        QTest::newRow("sub4") << QByteArray("sub4") << QList<int>{23} << 2 << 4 << 0 << 0;
        QTest::newRow("sub5") << QByteArray("sub5") << QList<int>{23} << 2 << 5 << 0 << 1;
        QTest::newRow("sub6") << QByteArray("sub6") << QList<int>{23} << 2 << 6 << 0 << 1;
        QTest::newRow("sub11") << QByteArray("sub11") << QList<int>{23} << 2 << 11 << 0 << 0;
        QTest::newRow("sub15") << QByteArray("sub15") << QList<int>{23} << 2 << 15 << 0 << 0;
        QTest::newRow("sub17") << QByteArray("sub17") << QList<int>{23, 17} << 2 << 17 << 11758126 << 0;
        QTest::newRow("sub19") << QByteArray("sub19") << QList<int>{23, 19} << 2 << 19 << 0 << 0;
        QTest::newRow("sub21") << QByteArray("sub21") << QList<int>{23} << 2 << 21 << 0 << 0;
        QTest::newRow("injector-check") << QByteArray("injector-check") << QList<int>{14, 17} << 1 << 0 << 0 << 0;
        QTest::newRow("multiair") << QByteArray("multiair") << QList<int>{12} << 1 << 0 << 0 << 0;
    }
    void gettersPerEdition()
    {
        QFETCH(QByteArray, edition);
        QFETCH(QList<int>, on);
        QFETCH(int, customer);
        QFETCH(int, sub);
        QFETCH(int, colour);
        QFETCH(int, fuel);
        Pers &p = *m_pers;
        // With no edition, GW_EDITION stays unset, because cleanup cleared it, and the library's
        // default applies.
        if (!edition.isEmpty())
            qputenv("GW_EDITION", edition);
        // init() re-reads the edition, so it must come after qputenv.
        p.init();

        // Every accessor bit has a code of at most 11 characters, distinct from the others;
        // the edition has exactly the listed ones on.
        static const int accessors[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 23, 26};
        QSet<QByteArray> codes;
        for (int n : accessors) {
            const QByteArray c = p.codeOf(bitOf(n));
            QVERIFY(!c.isEmpty() && c.size() <= 11);
            codes.insert(c);
            QCOMPARE(p.has(c.constData()), on.contains(n));
        }
        // All 21 codes must be distinct, so the set has one entry per accessor.
        QCOMPARE(codes.size(), int(std::size(accessors)));
        QVERIFY(!p.has(""));
        // 0x3 sets two bits, so the getter writes an empty code.
        QCOMPARE(p.codeOf(0x3), QByteArray()); // not one bit: no code

        QCOMPARE(int(p.cli("")), customer);
        QCOMPARE(int(p.sub()), sub);
        QCOMPARE(p.colour(), colour);
        QCOMPARE(QByteArray(p.servicePin()), QByteArray("1234"));
        // prog(-1) gives the edition's profile, and the default fuel is read for that profile.
        QCOMPARE(p.fuel(p.prog(-1)), fuel);
        QCOMPARE(int(p.rows()), 12);
        QCOMPARE(int(p.cols()), 12);
        QVERIFY(qstrlen(p.appName()) > 0);
        QVERIFY(qstrlen(p.regKey()) > 0);
        const auto passLength = qstrlen(p.pass());
        // The password has 1 to 49 characters.
        QVERIFY(passLength >= 1 && passLength <= 49);
        QVERIFY(p.login() != nullptr);

        // The ECU of the edition's own customer code is accepted, an unknown one is not.
        QVERIFY(p.has(p.ecu(uint8_t(customer))));
        QVERIFY(!p.has(p.ecu(200)));

        // The injector list of the profile: names and codes round-trip, records match.
        const int profile = p.prog(-1);
        int count = 0;
        // The list has no explicit length. It ends at a type whose low byte is 255.
        for (int i = 0;; ++i) {
            const int type = p.injType(profile, i);
            if ((type & 0xFF) == 255)
                break;
            // Fails once 32 entries pass without that end marker, instead of looping forever.
            QVERIFY(++count < 32);
            const QByteArray name = p.injName(type);
            QVERIFY(!name.isEmpty());
            // Name and code round-trip on the low byte only. The high bits of type are not
            // compared.
            QCOMPARE(p.injCode(name.constData()) & 0xFF, type & 0xFF);
            const auto *record = static_cast<const uint32_t *>(p.injParam(type));
            QVERIFY(record);
            // The parameter record's first word carries the injector's low byte.
            QCOMPARE(int(record[0]), type & 0xFF);
        }
        QVERIFY(count > 0);
    }

    // has(C1+C2+...) is true when any listed code is on, whatever the order; a code that is
    // off, or a cut piece of one, is never taken for another.
    void codeMatchingRule()
    {
        // In this edition codes 7 and 20 are on while 2 and 23 are off, as the gettersPerEdition
        // table lists.
        qputenv("GW_EDITION", "no-oscilloscope");
        Pers &p = *m_pers;
        p.init();
        const QByteArray on7 = p.codeOf(bitOf(7)), on20 = p.codeOf(bitOf(20));
        const QByteArray off2 = p.codeOf(bitOf(2)), off23 = p.codeOf(bitOf(23));
        QVERIFY(p.has((off2 + on7).constData()));
        QVERIFY(p.has((on7 + off2).constData()));
        QVERIFY(p.has((off2 + off23 + on20).constData()));
        QVERIFY(!p.has((off2 + off23).constData()));
        // A code missing its last character is not accepted as that code.
        QVERIFY(!p.has(on7.left(on7.size() - 1).constData()));
        // Pieces of neighbouring codes joined together never form an enabled code.
        const QByteArray joined = off2 + off23 + off2;
        // Each suffix of three joined off codes, cut 1 to len(on7) - 1 characters in, is rejected.
        // A match therefore only counts when it lines up with a real code.
        for (int cut = 1; cut < on7.size(); ++cut)
            QVERIFY(!p.has(joined.mid(cut).constData()));
    }

    void customerCodesOfEcus()
    {
        Pers &p = *m_pers;
        // GW_EDITION is unset here, so the default edition applies, where customer 1 is its own.
        p.init();
        QVERIFY(p.has(p.ecu(1)));
        // An unknown customer gives an empty code string rather than a null pointer.
        QCOMPARE(QByteArray(p.ecu(99)), QByteArray());
    }

    void extensions_data()
    {
        QTest::addColumn<int>("ecuType");
        for (int t : {30, 31, 37, 38, 50, 53, 54, 55, 56, 79, 88, 93})
            QTest::addRow("type %d", t) << t;
    }
    void extensions()
    {
        QFETCH(int, ecuType);
        Pers &p = *m_pers;
        const QByteArray conf = p.confExt(ecuType), prog = p.progExt(ecuType);
        // The configuration extension has 1 to 3 characters. The program extension is non-empty
        // and must differ from it, so the two kinds of file never share a suffix.
        QVERIFY(!conf.isEmpty() && conf.size() <= 3);
        QVERIFY(!prog.isEmpty());
        QVERIFY(conf != prog);
    }

    // The edition can also be set by a file beside the library.
    void editionFileBesideTheLibrary()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The library copy sits in a fresh directory next to its own Resources.edition file.
        const QString copy = dir.filePath("libResources.so");
        QVERIFY(QFile::copy(binPath("libResources.so"), copy));
        QFile setting(dir.filePath("Resources.edition"));
        QVERIFY(setting.open(QIODevice::WriteOnly));
        // The setting ends with a newline, which must not stop "sub17" from being read.
        setting.write("sub17\n");
        setting.close();
        Pers p(copy);
        QVERIFY2(p.lib.isLoaded(), qPrintable(p.lib.errorString()));
        // No GW_EDITION is set here, so the file decides the edition.
        p.init();
        QCOMPARE(int(p.sub()), 17);
        qputenv("GW_EDITION", "standard"); // the environment wins over the file
        p.init();
        QCOMPARE(int(p.sub()), 0);
        // Unloads the copy before the temporary directory is removed.
        p.lib.unload();
    }

    void pictures_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QSize>("minSize");
        QTest::newRow("icon") << QByteArray("ICON") << QByteArray("10") << QSize(32, 32);
        QTest::newRow("about") << QByteArray("PNG") << QByteArray("11") << QSize(200, 100);
        QTest::newRow("splash") << QByteArray("PNG") << QByteArray("12") << QSize(300, 150);
        // A name written with '#' finds the same picture as the bare number.
        QTest::newRow("splash by '#'") << QByteArray("PNG") << QByteArray("#12") << QSize(300, 150);
        // Asking for type RCDATA also finds PNG 12.
        QTest::newRow("splash as RCDATA") << QByteArray("RCDATA") << QByteArray("12") << QSize(300, 150);
        QTest::newRow("rpm dial") << QByteArray("BITMAP") << QByteArray("151") << QSize(100, 100);
        QTest::newRow("grid cell") << QByteArray("BITMAP") << QByteArray("72") << QSize(8, 8);
        // Type "#2" reaches the same bitmap as type BITMAP, name 151.
        QTest::newRow("bitmap by number") << QByteArray("#2") << QByteArray("151") << QSize(100, 100);
    }
    void pictures()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, name);
        QFETCH(QSize, minSize);
        // QImage::fromData detects the picture format from the bytes themselves.
        const QImage img = QImage::fromData(m_pers->res(type.constData(), name.constData()));
        QVERIFY(!img.isNull());
        QVERIFY(img.width() >= minSize.width() && img.height() >= minSize.height());
    }

    // Every picture number the windows ask for is there (skinned editions need all of them).
    void everySkinPicture()
    {
        // The PNG numbers come in seven ranges: 20-35, 40-55, 60-71, 100-110, 120-129, 140-150 and
        // 152-167.
        QList<int> png;
        for (int n = 20; n <= 35; ++n)
            png << n;
        for (int n = 40; n <= 55; ++n)
            png << n;
        for (int n = 60; n <= 71; ++n)
            png << n;
        for (int n = 100; n <= 110; ++n)
            png << n;
        for (int n = 120; n <= 129; ++n)
            png << n;
        for (int n = 140; n <= 150; ++n)
            png << n;
        for (int n = 152; n <= 167; ++n)
            png << n;
        for (int n : png)
            QVERIFY2(!QImage::fromData(m_pers->res("PNG", QByteArray::number(n).constData())).isNull(),
                     qPrintable(QString::number(n)));
        // Bitmaps cover the grid cells 72-88, except 74, 75 and 80, plus the rpm dial 151.
        for (int n : {72, 73, 76, 77, 78, 79, 81, 82, 83, 84, 85, 86, 87, 88, 151})
            QVERIFY2(!QImage::fromData(m_pers->res("BITMAP", QByteArray::number(n).constData())).isNull(),
                     qPrintable(QString::number(n)));
    }

    // The editor's grid cells: headers carry white text (dark pictures), the K map's ordinary
    // cells hold the key colour (red 255, green 254, blue 254) that the editor replaces by the
    // cell's tint, a selected cell's centre gives the brush.
    void gridCells_data()
    {
        QTest::addColumn<QByteArray>("name");
        // Role 0 is a header, role 1 a key-coloured cell and role 2 any other cell.
        QTest::addColumn<int>("role"); // 0 header, 1 key-coloured cell, 2 other cell
        for (const char *n : {"76", "77", "82", "83", "86"})
            QTest::newRow(n) << QByteArray(n) << 0;
        for (const char *n : {"78", "79"})
            QTest::newRow(n) << QByteArray(n) << 1;
        for (const char *n : {"72", "73", "81", "84", "85", "87", "88"})
            QTest::newRow(n) << QByteArray(n) << 2;
    }
    void gridCells()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, role);
        const QImage img = QImage::fromData(m_pers->res("BITMAP", name.constData()));
        QVERIFY(!img.isNull());
        // Only the centre pixel is tested, since that is where the editor samples the brush.
        const QColor centre = img.pixelColor(img.width() / 2, img.height() / 2);
        constexpr QRgb kKey = qRgb(255, 254, 254);
        // The key colour must match exactly, and only for key cells. Other cells must not hold it,
        // or the editor would tint them too.
        QCOMPARE(centre.rgb() == kKey, role == 1);
        if (role == 0)
            QVERIFY(centre.lightness() < 160);
    }

    // The live view draws the rpm needle around (157, 159), up to 91 pixels long, and wipes
    // it in white: the dial is plain white there.
    void rpmDialUnderTheNeedle()
    {
        const QImage dial = QImage::fromData(m_pers->res("BITMAP", "151"));
        // The dial is at least 314 x 318, twice the needle centre, so the whole checked disc lies
        // inside the picture.
        QVERIFY(dial.width() >= 314 && dial.height() >= 318);
        // The check uses radius 97, 6 pixels beyond the needle's 91, so it scans x from 60 to 254
        // and y from 62 to 256 within that circle.
        for (int y = 159 - 97; y <= 159 + 97; ++y)
            for (int x = 157 - 97; x <= 157 + 97; ++x)
                if ((x - 157) * (x - 157) + (y - 159) * (y - 159) <= 97 * 97)
                    QVERIFY2(dial.pixel(x, y) == qRgb(255, 255, 255),
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void missingResources_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("no such picture") << QByteArray("PNG") << QByteArray("999");
        QTest::newRow("picture asked as bitmap") << QByteArray("BITMAP") << QByteArray("12");
        QTest::newRow("no such configuration") << QByteArray("#256") << QByteArray("#99");
        // A configuration must be named with '#'. The bare number "100" finds nothing.
        QTest::newRow("configuration without '#'") << QByteArray("#256") << QByteArray("100");
        QTest::newRow("unknown type") << QByteArray("FONT") << QByteArray("1");
    }
    void missingResources()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, name);
        // Size starts at 77 so the test can see the getter reset it to 0 on a miss.
        int size = 77;
        QVERIFY(!m_pers->resource(type.constData(), name.constData(), &size));
        QCOMPARE(size, 0);
        // A null type is also a miss and returns null.
        QVERIFY(!m_pers->resource(nullptr, name.constData(), &size));
    }

    // Every number _GetResourceId can give, and the fixed 9 and 769, is a valid scrambled
    // configuration; LPG and CNG differ in the fuel flag and the changeover table.
    void defaultConfigurations()
    {
        Pers &p = *m_pers;
        p.init();
        // Numbers 9 and 769 are always checked, along with every number resourceId returns.
        QSet<int> ids{9, 769};
        // Every ECU type, including the unknown 0 and 200, is combined with fuel 0 to 2 and flag 0
        // or 1. The last three arguments stay at 10, 1 and 0, and the set keeps each returned
        // number once.
        for (int type : {30, 31, 37, 38, 50, 53, 54, 55, 56, 79, 80, 88, 93, 0, 200})
            for (int fuel : {0, 1, 2})
                for (int flag : {0, 1})
                    ids.insert(p.resourceId(type, fuel, flag, 10, 1, 0));
        for (int n : ids) {
            const QByteArray plain = plainConfiguration(p, n);
            // The lines use CRLF endings. MappaK12_11 is the last cell of the 13-row map.
            QVERIFY2(plain.contains("[Generale]\r\n") && plain.contains("\r\nMappaK12_11="),
                     qPrintable(QString::number(n)));
            // The unscrambled text must not carry that marker string.
            QVERIFY2(!plain.contains("DECRYPTED_QNTX_FILE"), qPrintable(QString::number(n)));
        }
        // Fuel 0 is LPG and fuel 1 is CNG. Flag 1 gives the full group.
        const QByteArray lpg = plainConfiguration(p, p.resourceId(30, 0, 0, 10, 1, 0));
        const QByteArray cng = plainConfiguration(p, p.resourceId(30, 1, 0, 10, 1, 0));
        const QByteArray full = plainConfiguration(p, p.resourceId(30, 0, 1, 10, 1, 0));
        QVERIFY(lpg.contains("\r\nFlag1=1044\r\n"));
        QVERIFY(cng.contains("\r\nFlag1=1046\r\n"));  // CNG: flag 1 (word 0 bit 1)
        // The flags follow their bits: 1046 - 1044 = 2 is bit 1, and 1108 - 1044 = 64 is bit 6.
        QVERIFY(full.contains("\r\nFlag1=1108\r\n")); // full group: flag 18 (word 0 bit 6)
        QVERIFY(lpg.contains("\r\nPrt00190=1000\r\n"));
        QVERIFY(cng.contains("\r\nPrt00190=1800\r\n"));
        const QByteArray zeroMap = plainConfiguration(p, 9); // injector 32, reducer 1.60 bar
        QVERIFY(zeroMap.contains("\r\nTipoIniettoreSoftware=32\r\n"));
        QVERIFY(zeroMap.contains("\r\nRifPressDiff11=1600\r\n"));
        QVERIFY(zeroMap.contains("\r\nMappaK5_5=0\r\n"));
    }

    // A default configuration is a full one: it holds every key that the transfer's item
    // table reads from a file.
    void defaultConfigurationsHoldEveryTransferKey()
    {
        Pers &p = *m_pers;
        p.init();
        const transfer::TransferItem *items = transfer::transferItems();
        QStringList missing;
        // Four configurations are checked against the item table: 100, 133 and the fixed 9 and
        // 769.
        for (int n : {100, 133, 9, 769}) {
            const auto keys = iniKeys(plainConfiguration(p, n));
            for (int i = 0; i < transfer::kItemCount; ++i) {
                const transfer::TransferItem &item = items[i];
                // Only items read key by key from a named section are checked. Items without a
                // section, loaded another way, or of custom kind are skipped.
                if (!item.section || item.load != transfer::Load::Keys || item.kind == transfer::ItemKind::Custom)
                    continue;
                for (const auto &[section, key] : itemKeys(item))
                    if (!keys.value(section.toLower()).contains(key.toLower()))
                        missing << QStringLiteral("#%1 item %2: [%3] %4")
                                       .arg(n)
                                       .arg(i)
                                       .arg(QString::fromUtf8(section), QString::fromUtf8(key));
            }
        }
        // The failure message lists at most the first 40 missing keys.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.mid(0, 40).join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TstResources)
#include "tst_resources.moc"
