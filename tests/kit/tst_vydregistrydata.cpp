/*
 * Tests TVydRegistryData against an in-memory registry double: init installs the double as the
 * Registry service through ScopedService, declares the settings' defaults and points the store at
 * one key, so Load and Save reach only the double. Load fills the store's string and integer lists
 * from that key. It returns false when the key is new, when a value is missing or has the wrong
 * type, or when no key can be used. Save writes the lists back, skipping lines it cannot write.
 * Names are matched without regard to case, and the store's destructor saves, which is why cleanup
 * resets the store before the service and the double.
 */
#include "kit/Settings.h"
#include "kit/VydRegistryData.h"
#include "platform/Services.h"
#include "platform/TestDoubles.h"

#include <QTest>
#include <memory>

using namespace platform;
using Type = Registry::Type;

namespace {
// The key every test works in; init hands it to the store as KeyName, and the assertions read the
// double at the same key.
const QString kKey = QStringLiteral("\\Software\\TestEdition");

// Plants each of the seven declared settings with its proper type, so a Load afterwards finds
// nothing missing and returns true; WinColor's dword 0xFFFFFFFE comes back as the signed integer
// -2.
void fillAll(MemoryRegistry &reg)
{
    reg.setText(kKey, QStringLiteral("MainPath"), QStringLiteral("/data"));
    reg.setText(kKey, QStringLiteral("LanguageName"), QStringLiteral("English.ini"));
    reg.setDword(kKey, QStringLiteral("ComPort"), 3);
    reg.setDword(kKey, QStringLiteral("Language"), 2);
    reg.setDword(kKey, QStringLiteral("WinColor"), 0xFFFFFFFE);
    reg.setDword(kKey, QStringLiteral("WinPosition"), 1);
    reg.setDword(kKey, QStringLiteral("Zoom"), 120);
}
} // namespace

class TestVydRegistryData : public QObject {
    Q_OBJECT
    std::unique_ptr<MemoryRegistry> reg;
    // Makes reg the Registry service for as long as it lives, so it must be built after reg and
    // reset before it.
    std::unique_ptr<ScopedService<Registry>> useReg;
    // Built after the service is installed, so its Load, Save and saving destructor all reach the
    // double.
    std::unique_ptr<TVydRegistryData> store;

private slots:
    // Runs before each test, so every test starts from an empty double and a store holding only
    // the declared defaults.
    void init()
    {
        reg = std::make_unique<MemoryRegistry>();
        useReg = std::make_unique<ScopedService<Registry>>(reg.get());
        store = std::make_unique<TVydRegistryData>();
        // Gives the store its seven settings and their defaults, which the tests expect: for
        // example Zoom 100, WinColor -1, and two quote marks for text.
        settings::declareDefaults(*store);
        store->KeyName = kKey;
    }
    void cleanup()
    {
        store.reset(); // saves into the double before it goes
        // The service goes only after the store's destructor has saved through it, and the double
        // is freed last because the service still points at it.
        useReg.reset();
        reg.reset();
    }

    // On a new key, Load creates the key but reports false, and every setting keeps its default.
    void firstStartCreatesKeyAndDestructorWritesAll()
    {
        QVERIFY(!store->Load());
        QVERIFY(reg->keyExists(kKey));
        QCOMPARE(store->GetString(QStringLiteral("MainPath")), QStringLiteral("\"\""));
        QCOMPARE(store->GetInteger(QStringLiteral("WinColor")), -1);
        QCOMPARE(store->GetInteger(QStringLiteral("Zoom")), 100);
        // Dropping the store saves all seven defaults with their types; WinColor's -1 is stored as
        // the dword 0xFFFFFFFF.
        store.reset();
        QCOMPARE(reg->valueNames(kKey).size(), 7);
        QCOMPARE(reg->typeOf(kKey, QStringLiteral("MainPath")), Type::Text);
        QCOMPARE(reg->read(kKey, QStringLiteral("LanguageName"))->text, QStringLiteral("\"\""));
        QCOMPARE(reg->typeOf(kKey, QStringLiteral("Zoom")), Type::Dword);
        QCOMPARE(reg->read(kKey, QStringLiteral("WinColor"))->dword, 0xFFFFFFFFu);
        QCOMPARE(reg->read(kKey, QStringLiteral("Zoom"))->dword, 100u);
    }

    // With every value present, Load returns true; lookups ignore case, and IntegerDataList holds
    // Name=value lines with Zoom last.
    void loadReadsEverySetting()
    {
        fillAll(*reg);
        QVERIFY(store->Load());
        QCOMPARE(store->GetString(QStringLiteral("MainPath")), QStringLiteral("/data"));
        QCOMPARE(store->GetString(QStringLiteral("languagename")), QStringLiteral("English.ini"));
        QCOMPARE(store->GetInteger(QStringLiteral("ComPort")), 3);
        QCOMPARE(store->GetInteger(QStringLiteral("WinColor")), -2);
        QCOMPARE(store->GetInteger(QStringLiteral("zoom")), 120);
        QCOMPARE(store->IntegerDataList().last(), QStringLiteral("Zoom=120"));
    }

    // A setting missing, or stored with the wrong type, keeps its default, makes Load false,
    // leaves the others read, and the next Save writes it with the right type.
    void missingOrWrongTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("plant"); // 0 remove, 1 text "abc", 2 dword 5
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("savedType");
        // Each row names the setting, how it is spoiled, the value expected after Load (the
        // default, written as text) and the type Save must write it with.
        QTest::newRow("Zoom missing") << "Zoom" << 0 << "100" << int(Type::Dword);
        QTest::newRow("Zoom as text abc") << "Zoom" << 1 << "100" << int(Type::Dword);
        QTest::newRow("ComPort as text") << "ComPort" << 1 << "0" << int(Type::Dword);
        QTest::newRow("LanguageName missing") << "LanguageName" << 0 << "\"\"" << int(Type::Text);
        QTest::newRow("LanguageName as integer") << "LanguageName" << 2 << "\"\"" << int(Type::Text);
    }
    void missingOrWrongTyped()
    {
        QFETCH(QString, name);
        QFETCH(int, plant);
        QFETCH(QString, expected);
        QFETCH(int, savedType);
        fillAll(*reg);
        if (plant == 0)
            reg->removeValue(kKey, name);
        else if (plant == 1)
            reg->setText(kKey, name, QStringLiteral("abc"));
        else
            reg->setDword(kKey, name, 5);
        // A single spoiled value is enough to make Load report false.
        QVERIFY(!store->Load());
        const bool isText = savedType == int(Type::Text);
        QCOMPARE(isText ? store->GetString(name) : QString::number(store->GetInteger(name)), expected);
        QCOMPARE(store->GetInteger(QStringLiteral("Language")), 2); // the others are read
        QCOMPARE(store->GetString(QStringLiteral("MainPath")), QStringLiteral("/data"));
        // Save writes the spoiled value back with its declared type, so the next Load finds
        // nothing wrong.
        QVERIFY(store->Save());
        QCOMPARE(int(reg->typeOf(kKey, name)), savedType);
        QVERIFY(store->Load());
    }

    void handlersSupplyMissingDefaults()
    {
        // The key is empty, so every setting is missing and Load is false, yet the handlers'
        // values replace the defaults for Zoom and MainPath.
        store->OnMissingIntegerValue = [](TVydRegistryData *, const QString &name, int &v) {
            if (name == QLatin1String("Zoom"))
                v = 90;
        };
        store->OnMissingStringValue = [](TVydRegistryData *, const QString &name, QString &v) {
            if (name == QLatin1String("MainPath"))
                v = QStringLiteral("/home");
        };
        QVERIFY(!store->Load());
        QCOMPARE(store->GetInteger(QStringLiteral("Zoom")), 90);
        QCOMPARE(store->GetString(QStringLiteral("MainPath")), QStringLiteral("/home"));
    }

    // An empty text value counts as no value: Load still succeeds, MainPath reads as empty and its
    // line leaves StringDataList, and Save then writes the other six values only.
    void emptyTextRemovesTheSetting()
    {
        fillAll(*reg);
        reg->setText(kKey, QStringLiteral("MainPath"), QString());
        QVERIFY(store->Load());
        QCOMPARE(store->GetString(QStringLiteral("MainPath")), QString());
        QCOMPARE(store->StringDataList(), QStringList{QStringLiteral("LanguageName=English.ini")});
        reg->clearWriteLog();
        QVERIFY(store->Save());
        QVERIFY(!reg->writeLog().contains(QStringLiteral("MainPath")));
        QCOMPARE(reg->writeLog().size(), 6);
    }

    // Save skips what it cannot write, writes the rest and reports false.
    void unsaveableLinesAreSkipped()
    {
        // ComPort writes are refused, and Zoom=abc reads as 0 but is not written; both are
        // skipped, Language=1 is still written and Save reports false.
        reg->refuseWrite(QStringLiteral("ComPort"));
        store->StreamDataLists(store->StringDataList(),
                               {QStringLiteral("ComPort=4"), QStringLiteral("Zoom=abc"), QStringLiteral("Language=1")});
        QCOMPARE(store->GetInteger(QStringLiteral("Zoom")), 0);
        QVERIFY(!store->Save());
        QVERIFY(!reg->valueExists(kKey, QStringLiteral("ComPort")));
        QVERIFY(!reg->valueExists(kKey, QStringLiteral("Zoom")));
        QCOMPARE(reg->read(kKey, QStringLiteral("Language"))->dword, 1u);
        QCOMPARE(reg->read(kKey, QStringLiteral("LanguageName"))->text, QStringLiteral("\"\""));
    }

    // Two ways to have no usable key: an empty KeyName, or a double that refuses to create the
    // key.
    void noKeyChangesNothing_data()
    {
        QTest::addColumn<bool>("emptyName");
        QTest::newRow("no key name") << true;
        QTest::newRow("key cannot be created") << false;
    }
    void noKeyChangesNothing()
    {
        QFETCH(bool, emptyName);
        if (emptyName)
            store->KeyName.clear();
        else
            reg->setRefuseCreate(true);
        // A value set beforehand shows that a failed Load leaves the lists untouched and that a
        // failed Save writes nothing.
        store->SetInteger(QStringLiteral("Zoom"), 130);
        const QStringList before = store->IntegerDataList();
        QVERIFY(!store->Load());
        QVERIFY(!store->Save());
        QCOMPARE(store->IntegerDataList(), before);
        QVERIFY(reg->writeLog().isEmpty());
    }

    // Lookups ignore case and an unknown name gives 0. SetInteger on an existing name keeps the
    // declared spelling. SetString adds an unknown name, and its value may hold '='. An empty
    // value removes the line, leaving the two declared strings.
    void listRules()
    {
        store->SetInteger(QStringLiteral("Zoom"), 110);
        QCOMPARE(store->GetInteger(QStringLiteral("Zoom")), 110);
        QCOMPARE(store->GetInteger(QStringLiteral("zoom")), 110);
        QCOMPARE(store->GetInteger(QStringLiteral("NoSuchName")), 0);
        store->SetInteger(QStringLiteral("zoom"), -5); // same line, name kept as declared
        QCOMPARE(store->IntegerDataList().last(), QStringLiteral("Zoom=-5"));
        store->SetString(QStringLiteral("Extra"), QStringLiteral("a=b"));
        QCOMPARE(store->GetString(QStringLiteral("EXTRA")), QStringLiteral("a=b"));
        store->SetString(QStringLiteral("extra"), QString());
        QCOMPARE(store->StringDataList().size(), 2);
    }

    // Index 1 cleans the string list and index 2 the integer list. Lines are trimmed, lines
    // without '=' are dropped, inner blanks are kept, and integer values that are not plain
    // decimal, such as abc, 0x10 or empty, become 0.
    void setDataListCleansLines_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("texts") << 1 << QStringList{"  A=1 ", "junk", "B=", "C = x"}
                               << QStringList{"A=1", "B=", "C = x"};
        QTest::newRow("integers") << 2 << QStringList{" Zoom=abc", "X=5", "nothing", "Y=-3", "Z=0x10", "W="}
                                  << QStringList{"Zoom=0", "X=5", "Y=-3", "Z=0", "W=0"};
    }
    void setDataListCleansLines()
    {
        QFETCH(int, index);
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        store->SetDataList(index, in);
        QCOMPARE(index == 1 ? store->StringDataList() : store->IntegerDataList(), out);
    }
};

QTEST_GUILESS_MAIN(TestVydRegistryData)
#include "tst_vydregistrydata.moc"
