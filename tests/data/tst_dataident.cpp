// Identification, customer codes, the offline image and the operating-system text.
#include "DataFixture.h"

#include <QtTest>

class TstDataIdent : public QObject {
    Q_OBJECT
private slots:
    // TestEdition is reset before every test, so the edition bits and sub set by offlineImage do
    // not reach the other tests.
    void init() { TestEdition::reset(); }
    void readEcuInfo_data();
    void readEcuInfo();
    void offlineImage_data();
    void offlineImage();
    void customerCodes();
    void windowsText_data();
    void windowsText();
};

void TstDataIdent::readEcuInfo_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sub51Supported");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<uint>("sub");
    // With type 72 the sub-code stays 0x10000 and parameter 51 is never read. With type 55, 51 is
    // read and gives 7. With type 50, 51 is unsupported and 0x10000 remains.
    QTest::newRow("type 72") << 72 << true << true << 0x10000u;
    QTest::newRow("type 50, 51 unsupported") << 50 << false << false << 0x10000u;
    QTest::newRow("type 55, sub 7") << 55 << true << false << 7u;
}

void TstDataIdent::readEcuInfo()
{
    QFETCH(int, type);
    QFETCH(bool, sub51Supported);
    QFETCH(bool, extended);
    QFETCH(uint, sub);
    DataFixture f;
    // The fixture starts in the opposite layout, so the check on UseExtendedLayout shows that
    // ReadEcuInfo chose the layout itself from the ECU type.
    TStreamDati &dm = f.make(extended);
    dm.UseExtendedLayout = !extended;
    f.ecu.info.ecuType = std::uint8_t(type);
    f.ecu.info.firmwareLevel = 3;
    f.ecu.mem(51)[0] = 7;
    if (!sub51Supported)
        f.ecu.unsupported.insert(51);
    QVERIFY(dm.ReadEcuInfo());
    QCOMPARE(dm.UseExtendedLayout, extended);
    QCOMPARE(dm.EcuInfo.subCustomerCode, sub);
    QCOMPARE(dm.GetFirmwareLevel(), 3u);
    // The journal shows whether parameter 51 was read. That happens only in the rows using the
    // older layout.
    bool read51 = false;
    for (const auto &c : f.ecu.journal)
        read51 = read51 || c.number == 51;
    QCOMPARE(read51, !extended);
}

void TstDataIdent::offlineImage_data()
{
    QTest::addColumn<bool>("writesAccepted"); // the protocol object's answer to closed-link writes
    QTest::addColumn<int>("counter85");
    QTest::addColumn<int>("counter88");
    // When writes are accepted, counter 85 becomes 0 and counter 88 becomes 1080, the raw value
    // that the counter 88 row of tst_datagenerics gives for 21600. When they are refused, the
    // slots keep 5 and 7.
    QTest::newRow("closed-link writes accepted") << true << 0 << 1080;
    QTest::newRow("closed-link writes refused") << false << 5 << 7;
}

void TstDataIdent::offlineImage()
{
    QFETCH(bool, writesAccepted);
    QFETCH(int, counter85);
    QFETCH(int, counter88);
    // Edition bit 14 and sub 9 are set here. InitOfflineImage takes 9 as the sub-customer code.
    TestEdition::bits |= 1u << 14;
    TestEdition::sub = 9;
    DataFixture f;
    TStreamDati &dm = f.make();
    f.ecu.connected = false;
    f.ecu.closedWritesSucceed = writesAccepted;
    // These values are set beforehand so that the checks below show InitOfflineImage clearing
    // them: firmwareMajor, element 24 of ServiceBlock, and the validity of Counter181.
    dm.EcuInfo.firmwareMajor = 4;
    dm.Slot("ServiceBlock")[24] = 3;
    dm.Slot("Counter85")[0] = 5;
    dm.Slot("Counter88")[0] = 7;
    dm.SetParamValid("Counter181", true);
    // With bit 14 set, type 55 becomes type 50 with customer code 42 in the older layout.
    dm.InitOfflineImage(55);
    QCOMPARE(dm.EcuInfo.ecuType, 50);
    QCOMPARE(dm.EcuInfo.customerCode, 42);
    QCOMPARE(dm.EcuInfo.subCustomerCode, 9u);
    QCOMPARE(dm.EcuInfo.firmwareMajor, 0);
    QVERIFY(!dm.UseExtendedLayout);
    QCOMPARE(dm.Slot("ServiceBlock")[24], 0);
    // The counters reach the image only through writes the protocol object accepts.
    QCOMPARE(dm.Slot("Counter85")[0], counter85);
    QCOMPARE(dm.Slot("Counter88")[0], counter88);
    QCOMPARE(dm.IsModified(), writesAccepted);
    QVERIFY(!dm.IsParamValid("Counter181"));
    TestEdition::bits &= ~(1u << 14);
    // With bit 14 cleared, type 72 is kept and brings the extended layout.
    dm.InitOfflineImage(72);
    QCOMPARE(dm.EcuInfo.ecuType, 72);
    QVERIFY(dm.UseExtendedLayout);
}

void TstDataIdent::customerCodes()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    // A customer code write that is accepted goes to parameter 64 and updates EcuInfo. A refused
    // write returns 0 and keeps the earlier code.
    QCOMPARE(dm.WriteCustomerCode(12), 1);
    QCOMPARE(dm.EcuInfo.customerCode, 12);
    QCOMPARE(f.ecu.lastWriteTo(64).value, 12);
    f.ecu.refused.insert({64, -1});
    QCOMPARE(dm.WriteCustomerCode(7), 0);
    QCOMPARE(dm.EcuInfo.customerCode, 12);
    QCOMPARE(dm.WriteSubCustomerCode(0), 0);
    QCOMPARE(dm.EcuInfo.subCustomerCode, 0u);
    // When the sub-code write on 51 is refused, EcuInfo keeps 0x10000.
    f.ecu.refused.insert({51, -1});
    dm.EcuInfo.subCustomerCode = 0x10000;
    QCOMPARE(dm.WriteSubCustomerCode(5), 0);
    QCOMPARE(dm.EcuInfo.subCustomerCode, 0x10000u);
}

namespace {
QByteArray g_productType;
bool g_productTypeOk = true;
// This is the product-type reader passed to BuildWindowsVersionText. It hands back g_productType
// and reports g_productTypeOk as its success.
bool productType(QByteArray *v)
{
    *v = g_productType;
    return g_productTypeOk;
}
} // namespace

void TstDataIdent::windowsText_data()
{
    QTest::addColumn<bool>("ext");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<uint>("platform");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<uint>("build");
    QTest::addColumn<QString>("sp");
    QTest::addColumn<uint>("product");
    QTest::addColumn<uint>("suite");
    QTest::addColumn<QByteArray>("regValue");
    QTest::addColumn<QString>("text");
    QTest::newRow("XP Pro SP2") << true << true << 2u << 5u << 1u << 2600u << "Service Pack 2" << 1u << 0u
                                << QByteArray() << "Windows XP Professional Service Pack 2 (Build 2600)";
    QTest::newRow("XP Home") << true << true << 2u << 5u << 1u << 2600u << "" << 1u << 0x200u << QByteArray()
                             << "Windows XP Home Edition  (Build 2600)";
    QTest::newRow("2000 Server") << true << true << 2u << 5u << 0u << 2195u << "Service Pack 4" << 3u << 0u
                                 << QByteArray() << "Windows 2000 Server Service Pack 4 (Build 2195)";
    QTest::newRow(".NET web") << true << true << 2u << 5u << 2u << 3790u << "" << 3u << 0x400u << QByteArray()
                              << "Windows .NET Web Server  (Build 3790)";
    QTest::newRow("NT4 enterprise") << true << true << 2u << 4u << 0u << 1381u << "SP6" << 3u << 0x2u << QByteArray()
                                    << "Windows NT Advanced Server version 4.0 SP6 (Build 1381)";
    // With the extended query failing, the product name comes from the registry text, and the
    // build is cut to its low 16 bits: 0x50565 & 0xFFFF = 0x0565 = 1381.
    QTest::newRow("NT4 registry") << false << true << 2u << 4u << 0u << 0x50565u << "Service Pack 6" << 0u << 0u
                                  << QByteArray("winnt")
                                  << "Windows NT Professional version 4.0 Service Pack 6 (Build 1381)";
    // When the registry value is 81 bytes long, the text is expected to be "Windows xxxx", the
    // same as when both version queries fail.
    QTest::newRow("registry fails") << false << true << 2u << 4u << 0u << 1381u << "" << 0u << 0u << QByteArray(81, 'x')
                                    << "Windows xxxx";
    // For major version 6 the text has no "Windows" prefix and begins with the product kind.
    QTest::newRow("Vista workstation") << true << true << 2u << 6u << 0u << 6002u << "SP2" << 1u << 0u << QByteArray()
                                       << "Professional SP2 (Build 6002)";
    // On platform 1 the service-pack text selects the edition: " B" on 4.0 gives OSR2, and " A" on
    // 4.10 gives SE. These texts end with a space.
    QTest::newRow("95 OSR2") << true << true << 1u << 4u << 0u << 0u << " B" << 0u << 0u << QByteArray()
                             << "Windows 95 OSR2 ";
    QTest::newRow("98 SE") << true << true << 1u << 4u << 10u << 0u << " A" << 0u << 0u << QByteArray()
                           << "Windows 98 SE ";
    QTest::newRow("ME") << true << true << 1u << 4u << 90u << 0u << "" << 0u << 0u << QByteArray()
                        << "Windows Millennium Edition ";
    QTest::newRow("both fail") << false << false << 2u << 5u << 1u << 0u << "" << 0u << 0u << QByteArray()
                               << "Windows xxxx";
    // An unknown platform id gives an empty string.
    QTest::newRow("other platform") << true << true << 0u << 6u << 1u << 0u << "" << 0u << 0u << QByteArray() << "";
}

void TstDataIdent::windowsText()
{
    QFETCH(bool, ext);
    QFETCH(bool, plain);
    QFETCH(uint, platform);
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(uint, build);
    QFETCH(QString, sp);
    QFETCH(uint, product);
    QFETCH(uint, suite);
    QFETCH(QByteArray, regValue);
    QFETCH(QString, text);
    OsVersionRecord r;
    r.extendedOk = ext;
    r.plainOk = plain;
    r.platformId = platform;
    r.major = major;
    r.minor = minor;
    r.build = build;
    r.servicePack = sp;
    r.productType = product;
    r.suiteMask = suite;
    g_productType = regValue;
    QCOMPARE(BuildWindowsVersionText(r, productType), text);
    // The running system reports another platform.
    QCOMPARE(BuildWindowsVersionText(CurrentOsVersion()), QString());
}

QTEST_GUILESS_MAIN(TstDataIdent)
#include "tst_dataident.moc"
