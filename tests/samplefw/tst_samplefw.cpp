// The sample programming files the build makes (bin/samples) and the generator behind them:
// the files open with the program's container reader into S-record text that the program's
// own integrity and header checks accept for the edition and the ECU, the data records are the
// simulated ECU's own firmware image, and the simulated ECU flashes the block.
#include "SampleFirmware.h"
#include "SimHooks.h"
#include "app/ReprogramFile.h"
#include "kit/ProtocolObject.h"
#include "kit/ResourcesAbi.h"
#include "platform/Services.h"
#include "platform/VersionInfo.h"
#include "transfer/EncryptedContainer.h"

#include <QFile>
#include <QTest>

#include <dlfcn.h>

extern "C" {
// The asm labels bind these declarations to the exported symbols named in the labels, so the test
// calls that factory and destructor for the ProtocolObject it drives.
ProtocolObject *testCreate() __asm__("_CreateClassInstance");
void testDestroy(ProtocolObject *) __asm__("_DestroyClassInstance");
}

namespace {

// One parsed S-record: type stays -1 until set, address is read big-endian from the address field,
// and data excludes the count, address and checksum bytes.
struct Record {
    int type = -1;
    quint32 address = 0;
    QByteArray data;
};

// Parses S-record text strictly: every non-empty line one record with the right count and
// checksum. False on the first fault.
bool parseSRecords(const QByteArray &text, QList<Record> *out)
{
    // The list is cleared first; after a fault it still holds the records parsed before the bad
    // line.
    out->clear();
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Rejects lines too short to hold a count byte, lines not starting with S and a digit, and
        // S4, which the S-record format reserves.
        if (line.size() < 4 || line[0] != 'S' || line[1] < '0' || line[1] > '9' || line[1] == '4')
            return false;
        const QByteArray hex = line.mid(2);
        const QByteArray bytes = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hex, so converting back and comparing in upper
        // case rejects odd lengths and stray characters while accepting either case.
        if (hex.size() % 2 || bytes.size() * 2 != hex.size() || bytes.toHex().toUpper() != hex.toUpper())
            return false;
        const int type = line[1] - '0';
        // Address width by record type: S2, S6 and S8 use 3 bytes, S3 and S7 use 4, and every
        // other type uses 2.
        const int width = (type == 2 || type == 6 || type == 8) ? 3 : (type == 3 || type == 7) ? 4 : 2;
        // The count byte must equal the bytes after it, and there must be room for count, address
        // and checksum; for example S1 with 16 data bytes has 20 bytes in all and count 0x13.
        if (quint8(bytes[0]) != bytes.size() - 1 || bytes.size() < width + 2)
            return false;
        quint32 sum = 0;
        for (int i = 0; i + 1 < bytes.size(); ++i)
            sum += quint8(bytes[i]);
        // The checksum is the ones' complement of the low byte of the sum of count, address and
        // data; for S9030000FC the sum is 3 and ~3 gives 0xFC.
        if (quint8(~sum) != quint8(bytes.back()))
            return false;
        Record r;
        r.type = type;
        for (int i = 1; i <= width; ++i)
            r.address = r.address << 8 | quint8(bytes[i]);
        // The data starts after the count and address and stops before the checksum, so it is size
        // minus width minus 2 bytes long.
        r.data = bytes.mid(1 + width, bytes.size() - width - 2);
        out->append(r);
    }
    // Text with only blank lines yields no records and counts as a failure.
    return !out->isEmpty();
}

// The header fields as the program reads them (its own reader and keys).
samplefw::ProgramHeader fieldsOf(const QByteArray &record,
                                 const samplefw::HeaderKeys &keys = app::progfile::kHeaderKeys)
{
    using namespace app::progfile;
    // With the default keys the two XORs cancel and the fields stay as headerFields gives them;
    // with other keys each byte has the program's key swapped for the given one, so flipping bit 0
    // of a key flips bit 0 of that field.
    std::array<std::uint8_t, FieldCount> f = headerFields(record);
    for (int i = 0; i < FieldCount; ++i)
        f[i] ^= kHeaderKeys[i] ^ keys[i];
    samplefw::ProgramHeader h;
    // The level is assembled big-endian from its two fields; high 0x04 and low 0x03 give 0x0403.
    h.minHardwareLevel = std::uint16_t(f[MinHardwareHigh] << 8 | f[MinHardwareLow]);
    h.customerCode = f[CustomerCode];
    h.ecuType = f[EcuType];
    h.hardwareMask = f[HardwareMask];
    h.minProgramMajor = f[MinProgramMajor];
    h.minProgramMinor = f[MinProgramMinor];
    return h;
}

// The bytes of the data records laid out from the lowest address.
QByteArray imageOf(const QList<Record> &records, quint32 *base)
{
    QByteArray image;
    bool first = true;
    for (const Record &r : records) {
        // Only S1, S2 and S3 carry data; header, count and termination records are skipped.
        if (r.type < 1 || r.type > 3)
            continue;
        // The first data record's address becomes the base, so records must not start below it.
        if (first)
            *base = r.address, first = false;
        // Signed 64-bit arithmetic keeps an address below the base negative instead of wrapping,
        // so it is rejected.
        const qint64 at = qint64(r.address) - *base;
        // A gap past the current end, or an address below the base, returns an empty image.
        if (at < 0 || at > image.size())
            return {};
        // Resizing to the offset truncates any overlap, so a later record replaces the bytes it
        // covers.
        image.resize(at);
        image += r.data;
    }
    return image;
}

} // namespace

// initTestCase loads the resources library, the bench and one ECU object that all tests share;
// each test resets the bench to a profile before identifying.
class TestSampleFirmware : public QObject {
    Q_OBJECT

    QByteArray m_bin;
    void *m_resources = nullptr;
    // Maps an ECU type to the sample file's extension; the customer-code lookup below gives the
    // edition's customer byte.
    GetExtFn m_progExt = nullptr;
    GetCliCodeFn m_cliCode = nullptr;
    sim::SimControl *m_bench = nullptr;
    ProtocolObject *m_ecu = nullptr;

private slots:
    void initTestCase()
    {
        // GW_TEST_BIN must name the build's bin directory, which holds libResources.so and the
        // samples folder.
        m_bin = qgetenv("GW_TEST_BIN");
        QVERIFY(!m_bin.isEmpty());
        // The files are made for the standard edition.
        qputenv("GW_EDITION", "standard");
        // RTLD_NOW resolves every symbol at load so a missing one fails here, and RTLD_LOCAL keeps
        // the library's symbols out of the global scope.
        m_resources = dlopen((m_bin + "/libResources.so").constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_resources, dlerror());
        auto init = reinterpret_cast<InitPersFn>(dlsym(m_resources, "_InitPers"));
        m_progExt = reinterpret_cast<GetExtFn>(dlsym(m_resources, "_GetProgExt"));
        m_cliCode = reinterpret_cast<GetCliCodeFn>(dlsym(m_resources, "_GetCliCode"));
        QVERIFY(init && m_progExt && m_cliCode);
        // _InitPers runs before any test calls the extension or customer-code lookups.
        init();
        m_bench = sim::control();
        m_ecu = testCreate();
    }
    void cleanupTestCase()
    {
        // Both are guarded because a failed QVERIFY can end initTestCase before either is set.
        if (m_ecu)
            testDestroy(m_ecu);
        if (m_resources)
            dlclose(m_resources);
    }

    // One file per ECU type of the simulated ECU's profiles; byte 4 names the type when byte 1
    // is 3, also in the extension.
    void buildFiles_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("extensionType");
        QTest::addColumn<int>("headerType");
        QTest::newRow("default type 55") << "type55" << 55 << 55;
        // Here the extension type, 30, differs from the type in the header, 50.
        QTest::newRow("type 50 with the 3-4 cylinder extension") << "type50" << 30 << 50;
        QTest::newRow("type 93") << "type93" << 93 << 93;
        QTest::newRow("type 3, type 88 in byte 4") << "type3" << 88 << 88;
    }
    void buildFiles()
    {
        QFETCH(QString, profile);
        QFETCH(int, extensionType);
        QFETCH(int, headerType);
        // The file name is the profile plus the extension the library gives for extensionType,
        // e.g. type55 plus the extension for 55.
        const QString path = QString::fromLocal8Bit(m_bin + "/samples/") + profile + u'.'
            + QString::fromLatin1(m_progExt(extensionType));
        QVERIFY2(QFile::exists(path), qPrintable(path));

        QByteArray block;
        QVERIFY(transfer::DecryptFileToBuffer(path, &block));
        QVERIFY(block.size() > 4);
        // The first four bytes are the text length, little-endian; bytes 0x10, 0x02, 0, 0 give
        // 528, which must equal what follows.
        const quint32 length =
            quint8(block[0]) | quint8(block[1]) << 8 | quint8(block[2]) << 16 | quint32(quint8(block[3])) << 24;
        QCOMPARE(qsizetype(length), block.size() - 4);
        const QByteArray text = block.mid(4);

        QList<Record> records;
        QVERIFY(parseSRecords(text, &records));
        // The text must open with an S0 header and close with an S9 termination record.
        QCOMPARE(records.front().type, 0);
        QCOMPARE(records.back().type, 9);

        // The program's own checks take it: S-record integrity, then the header against the
        // ECU's record, whatever hardware variant parameter 21 names.
        QVERIFY(app::progfile::isValidSRecordText(text));
        const QList<QByteArray> header = app::progfile::headerRecords(text);
        QCOMPARE(header.size(), 3);
        // The second header record holds the encoded fields.
        const samplefw::ProgramHeader h = fieldsOf(header[1]);
        QCOMPARE(int(h.customerCode), int(m_cliCode("")));
        QCOMPARE(int(h.ecuType), headerType);
        // Resetting to the profile before identifying makes the identity bytes those of the ECU
        // this file is built for.
        m_bench->reset(profile.toLatin1().constData());
        EcuIdRecord id{};
        QVERIFY(m_ecu->OpenAndIdentify(&id));
        QCOMPARE(app::progfile::extensionTypeOf(app::progfile::ecuTypeOf(id.bytes)), extensionType);
        app::progfile::HeaderContext ctx;
        std::copy(id.bytes, id.bytes + 6, ctx.id);
        ctx.editionCustomer = m_cliCode("");
        ctx.programVersion = app::progfile::versionNumber(platform::versionInfo().programVersion());
        // Parameter 21 gives the hardware variant; the loop also tries 0, 1, 2 and 7, and
        // checkHeader must return 0 for each.
        std::int32_t variant = id.bytes[5];
        QVERIFY(m_ecu->Connect());
        QVERIFY(m_ecu->ReadParameter(21, &variant));
        for (int v : {int(variant), 0, 1, 2, 7}) {
            ctx.variant = v;
            QCOMPARE(app::progfile::checkHeader(text, ctx), 0);
        }

        // The data records are the firmware image of the ECU the profile simulates.
        samplefw::EcuIdentity ecu;
        // Identity bytes: 1 type, 2 firmware minor, 3 major, 4 type extension, 5 level.
        ecu.ecuType = id.bytes[1];
        ecu.firmwareMinor = id.bytes[2];
        ecu.firmwareMajor = id.bytes[3];
        ecu.typeExt = id.bytes[4];
        ecu.level = id.bytes[5];
        // For the type3 profile fileType takes byte 4, giving 88.
        QCOMPARE(ecu.fileType(), headerType);
        quint32 base = 0;
        QCOMPARE(imageOf(records, &base), samplefw::firmwareImage(ecu));
        // The termination record's start address equals the first data address.
        QCOMPARE(records.back().address, base);

        // The simulated ECU flashes it.
        m_bench->clearJournal();
        const int r = m_ecu->ProgramFromMemory(reinterpret_cast<const std::uint8_t *>(block.constData()), 2, 0, 1);
        QCOMPARE(r, 0);
        // The bench journal's last entry is this flashing call, and its result must be true.
        const sim::Call &call = m_bench->journal().back();
        QCOMPARE(call.op, sim::Op::ProgramFromMemory);
        QVERIFY(call.result);
        // Closes the connection opened by Connect.
        m_ecu->Disconnect();
    }

    // Header fields survive the chain of neighbouring XORs, for every header count the checks
    // distinguish; the text stays valid S-records and the simulated ECU takes it.
    void headerFields_data()
    {
        QTest::addColumn<int>("headerRecords");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("customer");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        // Rows cover two, three and four header records and the extreme field values zero and all
        // ones.
        QTest::newRow("three, edition 1, type 55") << 3 << 0x0403 << 1 << 55 << 0xFF << 1 << 0;
        QTest::newRow("three, all zero") << 3 << 0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("three, all ones") << 3 << 0xFFFF << 255 << 255 << 255 << 255 << 255;
        QTest::newRow("two records") << 2 << 0x0500 << 7 << 93 << 0x02 << 2 << 5;
        QTest::newRow("four records") << 4 << 0x0100 << 1 << 88 << 0x81 << 9 << 99;
    }
    void headerFields()
    {
        QFETCH(int, headerRecords);
        samplefw::ProgramHeader h;
        QFETCH(int, level);
        h.minHardwareLevel = std::uint16_t(level);
        QFETCH(int, customer);
        h.customerCode = std::uint8_t(customer);
        QFETCH(int, type);
        h.ecuType = std::uint8_t(type);
        QFETCH(int, mask);
        h.hardwareMask = std::uint8_t(mask);
        QFETCH(int, major);
        h.minProgramMajor = std::uint8_t(major);
        QFETCH(int, minor);
        h.minProgramMinor = std::uint8_t(minor);

        samplefw::TextOptions options;
        options.headerRecords = headerRecords;
        // A 72-byte image, enough for several data records.
        const QByteArray image = QByteArray("firmware").repeated(9);
        const QByteArray text = samplefw::programText(h, "title", image, options);
        QList<Record> records;
        QVERIFY(parseSRecords(text, &records));
        const QList<QByteArray> header = app::progfile::headerRecords(text);
        QCOMPARE(header.size(), headerRecords);
        // The fields are read from the second header record whatever the count.
        const samplefw::ProgramHeader back = fieldsOf(header[1]);
        QCOMPARE(back.minHardwareLevel, h.minHardwareLevel);
        QCOMPARE(back.customerCode, h.customerCode);
        QCOMPARE(back.ecuType, h.ecuType);
        QCOMPARE(back.hardwareMask, h.hardwareMask);
        QCOMPARE(back.minProgramMajor, h.minProgramMajor);
        QCOMPARE(back.minProgramMinor, h.minProgramMinor);
        // headerBytes and decodeHeaderBytes must round-trip without S-record text.
        const samplefw::ProgramHeader decoded = samplefw::decodeHeaderBytes(samplefw::headerBytes(h));
        QCOMPARE(decoded.minHardwareLevel, h.minHardwareLevel);
        QCOMPARE(decoded.ecuType, h.ecuType);
        QCOMPARE(decoded.minProgramMinor, h.minProgramMinor);

        // Other constants give other bytes: the fields are only readable with the program's own.
        samplefw::HeaderKeys other = samplefw::kHeaderKeys;
        other[3] ^= 0x01; // the ECU type's key
        // Reading with the flipped key gives the type XOR 1, e.g. 55 reads back as 54.
        QCOMPARE(int(fieldsOf(header[1], other).ecuType), type ^ 0x01);

        m_bench->reset("type55");
        EcuIdRecord id{};
        QVERIFY(m_ecu->OpenAndIdentify(&id));
        QByteArray block;
        // The same little-endian length prefix the sample files carry; a 300-byte text gives 0x2C,
        // 0x01, 0, 0.
        for (int i = 0; i < 4; ++i)
            block.append(char((quint32(text.size()) >> (8 * i)) & 0xFF));
        block += text;
        QCOMPARE(m_ecu->ProgramFromMemory(reinterpret_cast<const std::uint8_t *>(block.constData()), 2, 0, 1), 0);
        m_ecu->Disconnect();
    }

    // The record width follows the highest address; every byte lands at its address.
    void dataRecords_data()
    {
        QTest::addColumn<quint32>("base");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("per");
        QTest::addColumn<int>("dataType");
        // 100 bytes at 32 per record make four records, the last with 4 bytes.
        QTest::newRow("16-bit, partial last record") << quint32(0x4000) << 100 << 32 << 1;
        QTest::newRow("16-bit up to 0xFFFF") << quint32(0xFF00) << 256 << 64 << 1;
        // 0xFFF0 plus 64 bytes ends at 0x1002F, above 0xFFFF, so every record is S2.
        QTest::newRow("crossing into 24 bits") << quint32(0xFFF0) << 64 << 16 << 2;
        // 0xFFFFFF00 plus 255 is 0xFFFFFFFF, so S3 records, 256 of them at one byte each.
        QTest::newRow("32-bit at the top") << quint32(0xFFFFFF00) << 256 << 1 << 3;
    }
    void dataRecords()
    {
        QFETCH(quint32, base);
        QFETCH(int, size);
        QFETCH(int, per);
        QFETCH(int, dataType);
        QByteArray image(size, '\0');
        // Each byte depends on its index, so a byte placed at the wrong address changes the image.
        for (int i = 0; i < size; ++i)
            image[i] = char(i * 7 + 3);
        samplefw::TextOptions options;
        options.baseAddress = base;
        options.bytesPerRecord = per;
        QList<Record> records;
        QVERIFY(parseSRecords(samplefw::dataRecords(image, options), &records));
        // Rounds up: 100 bytes at 32 per record give 4.
        const int expected = (size + per - 1) / per;
        // The data records are followed by an S5 count record and a termination record.
        QCOMPARE(records.size(), expected + 2);
        for (int i = 0; i < expected; ++i)
            QCOMPARE(records[i].type, dataType);
        QCOMPARE(records[expected].type, 5);
        // The S5 address field holds the number of data records.
        QCOMPARE(records[expected].address, quint32(expected));
        // The termination matches the data type: S1 pairs with S9, S2 with S8, S3 with S7.
        QCOMPARE(records.back().type, 10 - dataType);
        quint32 start = 0;
        QCOMPARE(imageOf(records, &start), image);
        QCOMPARE(start, base);
    }
    void imageBeyond32Bits()
    {
        samplefw::TextOptions options;
        // Sixteen bytes from 0xFFFFFFF0 end at 0xFFFFFFFF; a seventeenth would need address
        // 0x100000000, so both generators return empty text.
        options.baseAddress = 0xFFFFFFF0u;
        QVERIFY(samplefw::dataRecords(QByteArray(17, 'x'), options).isEmpty());
        QVERIFY(samplefw::programText({}, "t", QByteArray(17, 'x'), options).isEmpty());
        QVERIFY(!samplefw::dataRecords(QByteArray(16, 'x'), options).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestSampleFirmware)
#include "tst_samplefw.moc"
