// The data module's construction, start-up failures, defaults and message texts.
#include "DataFixture.h"
#include "data/Edition.h"
#include "FullDisk.h"
#include "data/LanguageFile.h"
#include "kit/Settings.h"
#include "platform/Defaults.h"
#include "kit/ItalianTexts.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"

#include <QFile>
#include <optional>
#include <QtTest>

namespace {
// Puts the built language library in the fixture's folder, where the program would find it.
bool placeLanguageLibrary(const DataFixture &f)
{
    // Copied under the same file name it has in the build folder.
    const QString name = QStringLiteral("libLanguages.so");
    // The source folder comes from the GW_TEST_BIN environment variable. QFile::copy answers false
    // when the source is missing or the target already exists.
    return QFile::copy(qEnvironmentVariable("GW_TEST_BIN") + QLatin1Char('/') + name, f.folder.filePath(name));
}

// A whole language file: every message text, MessDllErrReply holding `reply`.
QByteArray wholeLanguageFile(const QByteArray &reply)
{
    // Lines end in CRLF, the same as the text written by hand in messagesFromLanguageFile.
    QByteArray text = "[MessStrings]\r\n";
    // Every key gets the text "x" except MessDllErrReply, so that one key shows which file was
    // read.
    for (const LanguageFile::Message &m : LanguageFile::kMessages)
        text += QByteArray(m.key) + '=' + (qstrcmp(m.key, "MessDllErrReply") == 0 ? reply : QByteArray("x")) + "\r\n";
    return text;
}

// The language-file edition leaves the language library alone although it is there: the
// translator keeps the program's own Italian, its only language.
void checkLanguageLibraryUnused(TStreamDati &dm)
{
    QVERIFY(!dm.Translator->DllLoaded());
    QCOMPARE(dm.Translator->MaxLanguages(), 1);
    // Asking for language 1 when only one language exists leaves language 0 in force.
    dm.Translator->SetLanguage(1);
    QCOMPARE(dm.Translator->Language(), 0);
    // Makes sure the next comparison is not simply between two empty texts.
    QVERIFY(!italian::text(3).isEmpty());
    QCOMPARE(dm.Translator->GetText(3), italian::text(3));
}
} // namespace

// Each test function builds its own DataFixture; init() clears the edition before every test
// function.
class TstDataCore : public QObject {
    Q_OBJECT
private slots:
    // Clears bits, sub code and K-map rows set by the previous test; installDataEdition keeps a
    // kMapRows value that a test sets before it makes the fixture.
    void init() { TestEdition::reset(); }
    void missingProtocolLibrary();
    void editionTextsWidenedAsWindows1252_data();
    void featuresOfJoinedCodes_data();
    void featuresOfJoinedCodes();
    void editionTextsWidenedAsWindows1252();
    void defaultsAfterConstruction();
    void transferTotal_data();
    void transferTotal();
    void languageFileEdition_data();
    void languageFileEdition();
    void damagedLanguageFiles_data();
    void settingsThatCannotBeWrittenAreShownOnce_data();
    void settingsThatCannotBeWrittenAreShownOnce();
    void damagedLanguageFiles();
    void messagesFromLanguageFile();
    void messagesFromTranslator();
    void persCodes();
    void qntxPass_data();
    void qntxPass();
    void slotDescriptors_data();
    void slotDescriptors();
};

void TstDataCore::missingProtocolLibrary()
{
    // No make() here: the module is built directly, so the two start-up boxes are queued with the
    // texts expected, in the order they come.
    DataFixture f;
    f.boxes.answer(platform::IdOk, QStringLiteral("SER dll"));
    f.boxes.answer(platform::IdOk, QStringLiteral("communication files missing"));
    TStreamDati dm;
    QCOMPARE(f.boxes.count(), 2);
    QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    QCOMPARE(f.boxes.last().caption, QStringLiteral("Gas Test"));
    QCOMPARE(f.boxes.last().flags & platform::mb::IconMask, platform::mb::IconError);
    // A Tag of 0 is what the test expects on the registry data after these start-up failures.
    QCOMPARE(dm.VydRegistryData->Tag, 0);
    QVERIFY(!dm.HasProtocol());
    QCOMPARE(dm.VydRegistryData->KeyName, QStringLiteral("\\Software\\GwTest"));
    QCOMPARE(dm.QntxPass, QByteArray("secret"));
    // Without a protocol object every exchange fails quietly.
    QCOMPARE(dm.SetValue(5, 1.0), 0);
    // A polling tick with no protocol object must show no box, so the count stays at 2.
    dm.TimerIOTimer();
    QCOMPARE(f.boxes.count(), 2);
}

// The edition's application title and injector names are widened by the one Windows-1252 codec
// wherever they are shown: the bytes 0x80-0x9F are the code page's characters, not Latin-1
// control codes.
void TstDataCore::editionTextsWidenedAsWindows1252_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QByteArray("Gas Test") << QStringLiteral("Gas Test");
    QTest::newRow("0x80: euro sign") << QByteArray("Gas \x80") << QStringLiteral("Gas \u20AC");
    // In Windows-1252, 0x9F is Y with diaeresis, U+0178.
    QTest::newRow("0x9F") << QByteArray("\x9F") << QStringLiteral("\u0178");
    // A byte the code page leaves undefined becomes the code point with the same value.
    QTest::newRow("0x81: undefined, kept") << QByteArray("\x81") << QStringLiteral("\u0081");
    QTest::newRow("0xE8: as Latin-1") << QByteArray("Caff\xE8") << QStringLiteral("Caff\u00E8");
}

void TstDataCore::editionTextsWidenedAsWindows1252()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    DataFixture f;
    // Static so the lambdas need no capture and the pointer they return stays valid for the whole
    // test.
    static QByteArray s_title;
    s_title = bytes;
    PersLib().GetAppName = [] { return s_title.constData(); };
    PersLib().GetInjName = [](int) { return s_title.constData(); };
    QCOMPARE(edition::appName(), title);
    QCOMPARE(edition::injectorName(7), title);
    // The data module's own boxes (here: the start-up failures) carry the same caption.
    f.boxes.answer(platform::IdOk);
    f.boxes.answer(platform::IdOk);
    TStreamDati dm;
    QCOMPARE(f.boxes.count(), 2);
    QCOMPARE(f.boxes.last().caption, title);
}

// A feature asked with several codes joined holds when the edition has any one of them, in
// whatever order the codes were once written; a sub-customer variant needs its sub code too.
void TstDataCore::featuresOfJoinedCodes_data()
{
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("has");
    using F = edition::Feature;
    QTest::newRow("changeover label: code 4") << int(F::ChangeoverLabel) << 4 << 0 << true;
    QTest::newRow("changeover label: code 7") << int(F::ChangeoverLabel) << 7 << 0 << true;
    QTest::newRow("changeover label: code 20") << int(F::ChangeoverLabel) << 20 << 0 << false;
    QTest::newRow("first reducer rules: code 17") << int(F::ReducerRulesFirst) << 17 << 0 << true;
    QTest::newRow("first reducer rules: code 15") << int(F::ReducerRulesFirst) << 15 << 0 << true;
    QTest::newRow("limits: code 23, sub 6") << int(F::SubCustomerChangeoverLimits) << 23 << 6 << true;
    QTest::newRow("limits: code 23, sub 4") << int(F::SubCustomerChangeoverLimits) << 23 << 4 << false;
    // Sub code 4 is enough for this feature, while it does not give the sub-customer limits above.
    QTest::newRow("seventh reducer rules: sub 4") << int(F::ReducerRulesSeventh) << 23 << 4 << true;
}

void TstDataCore::featuresOfJoinedCodes()
{
    QFETCH(int, feature);
    QFETCH(int, bit);
    QFETCH(int, sub);
    QFETCH(bool, has);
    DataFixture f;
    // Exactly one bit is set, so each row tests a single code.
    TestEdition::bits = 1u << bit;
    TestEdition::sub = static_cast<unsigned short>(sub);
    QCOMPARE(edition::has(edition::Feature(feature)), has);
}

void TstDataCore::defaultsAfterConstruction()
{
    // Built as the program builds it (no protocol library here: the two start-up boxes).
    DataFixture f;
    f.boxes.answer(platform::IdOk);
    f.boxes.answer(platform::IdOk);
    TStreamDati dm;
    QVERIFY(dm.IsPolling());
    // The timer is found by its object name.
    QCOMPARE(dm.findChild<QTimer *>(QStringLiteral("TimerIO"))->interval(), 3000);
    QCOMPARE(dm.PollTarget, 0x14100);
    QCOMPARE(dm.LastPollTarget, 0);
    QCOMPARE(dm.PollSize, 50);
    QVERIFY(dm.IdentityEqualsPrevious());
    QVERIFY(!dm.IsModified());
    QVERIFY(dm.WriteThrough);
    QVERIFY(!dm.UseExtendedLayout);
    QCOMPARE(dm.GetTickPeriod(), 2560u);
    QVERIFY(dm.GetNameFlag());
    // The default description is checked at three character positions; position 10 is expected to
    // be 0.
    QCOMPARE(dm.Slot("DescrizAuto")[2], int('S'));
    QCOMPARE(dm.Slot("DescrizAuto")[9], int('d'));
    QCOMPARE(dm.Slot("DescrizAuto")[10], 0);
    QVERIFY(!dm.IsParamValid("TipiLambda"));
    QVERIFY(dm.IsParamValid("ServiceBlock"));
    QVERIFY(dm.IsParamValid("SmagrimentoExtra"));
    QCOMPARE(dm.KMapRows, 12);
    QCOMPARE(dm.CurrentFileName, QByteArray("default"));
    // The global StreamDati is expected to point at the module just built.
    QCOMPARE(StreamDati, &dm);
}

void TstDataCore::transferTotal_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    // Both rows fit 3307 + 24 × (rows + 1): 12 rows give 3307 + 312 = 3619, and 8 rows give 3307 +
    // 216 = 3523.
    QTest::newRow("12 rows") << 12 << 3619;
    QTest::newRow("8 rows") << 8 << 3307 + 24 * 9;
}

void TstDataCore::transferTotal()
{
    QFETCH(int, rows);
    QFETCH(int, total);
    TestEdition::kMapRows = rows;
    DataFixture f;
    TStreamDati &dm = f.make();
    QCOMPARE(int(dm.TransferTotal), total);
    QCOMPARE(TStreamDati::DescriptorBytes(84 | 0xc100), 12u);
    QCOMPARE(TStreamDati::DescriptorBytes(204 | 0x12300), 36u);
    // A bare number with no flag bits sizes to one byte.
    QCOMPARE(TStreamDati::DescriptorBytes(5), 1u);
}

void TstDataCore::languageFileEdition_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<bool>("languageBox");
    QTest::newRow("named file") << "Deutsch.ini" << QStringList{"Deutsch.ini", "English.ini"} << "Deutsch.ini" << false;
    QTest::newRow("falls back to English") << "Missing.ini" << QStringList{"English.ini"} << "English.ini" << false;
    // A setting with a path part is not used: English.ini is taken and its name is saved.
    QTest::newRow("path refused") << "../English.ini" << QStringList{"English.ini"} << "English.ini" << false;
    // With no file at all, the language box comes first and the setting is kept as it was.
    QTest::newRow("none") << "Missing.ini" << QStringList{} << "Missing.ini" << true;
}

void TstDataCore::languageFileEdition()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, files);
    QFETCH(QString, savedName);
    QFETCH(bool, languageBox);
    // Bit 26 makes this the language-file edition.
    TestEdition::bits |= 1u << 26;
    DataFixture f;
    QVERIFY(placeLanguageLibrary(f));
    f.registry.setText(QStringLiteral("\\Software\\GwTest"), QStringLiteral("LanguageName"), setting);
    for (const QString &name : files) {
        QFile file(f.folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each file's MessDllErrReply holds the file's own name, so the text read back shows which
        // file was taken.
        file.write(wholeLanguageFile(name.toLatin1()));
    }
    // The language box is queued first because it comes before the two protocol-library boxes.
    if (languageBox)
        f.boxes.answer(platform::IdOk, QStringLiteral("language files missing"));
    f.boxes.answer(platform::IdOk, QStringLiteral("SER dll"));
    f.boxes.answer(platform::IdOk, QStringLiteral("communication files missing"));
    TStreamDati dm;
    QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    QCOMPARE(f.boxes.count(), languageBox ? 3 : 2);
    QCOMPARE(dm.VydConnection->DllName(), QStringLiteral("MorvikEcu.dll"));
    QCOMPARE(dm.HasLanguageFile(), !languageBox);
    auto stored = f.registry.read(QStringLiteral("\\Software\\GwTest"), QStringLiteral("LanguageName"));
    QVERIFY(stored);
    QCOMPARE(stored->text, savedName);
    if (!languageBox)
        QCOMPARE(dm.ReadLanguageText(QStringLiteral("messstrings"), QStringLiteral("MESSDLLERRREPLY")), savedName);
    checkLanguageLibraryUnused(dm);
}

// A damaged language file is no language file: the named one falls back to English.ini, and
// a damaged English.ini gives the start-up message of missing language files.
void TstDataCore::damagedLanguageFiles_data()
{
    QTest::addColumn<QByteArray>("damaged");
    const QByteArray whole = wholeLanguageFile("reply");
    QByteArray garbage;
    for (int i = 0; i < 600; ++i)
        garbage += char((i * 97 + 13) % 256);
    QByteArray utf16;
    for (char c : whole)
        utf16 += QByteArray(1, c) + '\0';
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut") << whole.left(whole.size() / 2);
    QTest::newRow("garbage") << garbage;
    QTest::newRow("saved as UTF-16") << QByteArray("\xff\xfe") + utf16;
}

void TstDataCore::damagedLanguageFiles()
{
    QFETCH(QByteArray, damaged);
    TestEdition::bits |= 1u << 26;
    DataFixture f;
    QVERIFY(placeLanguageLibrary(f));
    const auto place = [&](const QString &name, const QByteArray &bytes) {
        QFile file(f.folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    f.registry.setText(QStringLiteral("\\Software\\GwTest"), QStringLiteral("LanguageName"),
                       QStringLiteral("Deutsch.ini"));
    // Only the named file is damaged; English.ini is whole and its reply text is "English".
    QVERIFY(place(QStringLiteral("Deutsch.ini"), damaged));
    QVERIFY(place(QStringLiteral("English.ini"), wholeLanguageFile("English")));
    f.boxes.answer(platform::IdOk, QStringLiteral("SER dll"));
    f.boxes.answer(platform::IdOk, QStringLiteral("communication files missing"));
    {
        TStreamDati dm;
        QVERIFY(dm.HasLanguageFile());
        QCOMPARE(dm.ReadLanguageText(QStringLiteral("MessStrings"), QStringLiteral("MessDllErrReply")),
                 QStringLiteral("English"));
    }
    // English.ini is now damaged as well, so the second start finds no usable language file.
    QVERIFY(place(QStringLiteral("English.ini"), damaged));
    f.boxes.answer(platform::IdOk, QStringLiteral("language files missing"));
    f.boxes.answer(platform::IdOk, QStringLiteral("SER dll"));
    f.boxes.answer(platform::IdOk, QStringLiteral("communication files missing"));
    {
        TStreamDati dm;
        QVERIFY(!dm.HasLanguageFile());
        QCOMPARE(dm.VydRegistryData->Tag, 0);
    }
    QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    // Two boxes from the first start plus three from the second.
    QCOMPARE(f.boxes.count(), 5);
}

void TstDataCore::settingsThatCannotBeWrittenAreShownOnce_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << true;
    QTest::newRow("larger than the store reads at the next start") << false;
}

// The settings file's disk is full, or a setting would make the file larger than the next
// start reads: the first refused save of the run shows one box with the file, the save at
// exit only logs; the file keeps what it held.
void TstDataCore::settingsThatCannotBeWrittenAreShownOnce()
{
    QFETCH(bool, diskFull);
    // The once-per-run report state is shared by the whole process, so it is reset both before and
    // after the test.
    settings::resetWriteFailureReport();
    DataFixture f;
    const QString path = f.folder.filePath(QStringLiteral("config/registry.json"));
    // A real file registry in the fixture folder, used in place of the test registry while useFile
    // is in scope.
    platform::FileRegistry file(path);
    platform::ScopedService<platform::Registry> useFile(&file);
    TStreamDati &dm = f.make();
    // The first save must succeed, so the file holds the defaults that the end of the test reads
    // back.
    QVERIFY(dm.VydRegistryData->Save());
    const QString key = QStringLiteral("\\Software\\GwTest");
    const QString held = dm.VydRegistryData->GetString(QStringLiteral("MainPath"));
    if (diskFull)
        dm.VydRegistryData->SetInteger(QStringLiteral("Zoom"), 110);
    else
        dm.VydRegistryData->SetString(QStringLiteral("MainPath"),
                                      QString(qsizetype(platform::FileRegistry::kMaxFileBytes), u'x'));
    {
        // The disk is full only inside this block, and only in the disk-full case.
        std::optional<FullDisk> disk;
        if (diskFull)
            disk.emplace(0);
        f.boxes.answer(platform::IdOk, italian::text(1147));
        QVERIFY(!dm.VydRegistryData->Save());
        // Destroying the module makes the save at exit, which must fail without a second box.
        f.dm.reset(); // the save at exit fails too
    }
    QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
    QCOMPARE(f.boxes.count(), 1);
    QVERIFY(f.boxes.last().text.contains(path));
    QVERIFY(f.boxes.last().text.endsWith(italian::text(1148)));
    platform::FileRegistry next(path);
    // Zoom still holds the 100 from the first save, not the 110 that was refused.
    QCOMPARE(next.read(key, QStringLiteral("Zoom"))->dword, 100u);
    QCOMPARE(next.read(key, QStringLiteral("MainPath"))->text, held);
    QVERIFY(!QFile::exists(path + QStringLiteral(".corrupt"))); // read, not set aside
    settings::resetWriteFailureReport();
}

void TstDataCore::messagesFromLanguageFile()
{
    TestEdition::bits |= 1u << 26;
    DataFixture f;
    QVERIFY(placeLanguageLibrary(f));
    QFile file(f.folder.filePath(QStringLiteral("English.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first occurrence of a key wins, in its own section only.
    file.write("[Other]\r\nMessErrConn=x\r\n[MessStrings]\r\nMessErrConn=No link\r\nMessDllErrFailed=Failed\r\n"
               + wholeLanguageFile("reply").replace("[MessStrings]", "; the other texts"));
    file.close();
    TStreamDati &dm = f.make();
    dm.LoadMessages();
    QCOMPARE(dm.MessErrConn, QStringLiteral("No link"));
    // MessDllErrReply appears only in the appended part, so that part is read.
    QCOMPARE(dm.MessDllErrReply, QStringLiteral("reply"));
    QCOMPARE(dm.MessContinue, QStringLiteral("x"));
    QCOMPARE(f.ecu.caption, std::u16string(u"Gas Test"));
    // Six texts are handed to the protocol object; id 3 carries MessDllErrFailed and id 0 a text
    // that only the appended part gives.
    QCOMPARE(int(f.ecu.texts.size()), 6);
    QCOMPARE(f.ecu.texts[3], std::u16string(u"Failed"));
    QCOMPARE(f.ecu.texts[0], std::u16string(u"x"));
    checkLanguageLibraryUnused(dm);
}

void TstDataCore::messagesFromTranslator()
{
    DataFixture f;
    TStreamDati &dm = f.make();
    dm.LoadMessages();
    // Without the language-file bit, the texts come from the translator's numbered entries.
    QCOMPARE(dm.MessDllErrReply, dm.Translator->GetText(468, 0));
    QCOMPARE(dm.MessRetray, dm.Translator->GetText(63, 0));
    QCOMPARE(QString::fromStdU16String(f.ecu.texts[5]), dm.Translator->GetText(472, 0));
}

void TstDataCore::persCodes()
{
    // No fixture here: the edition is installed directly, and init() clears it again before the
    // next test.
    installDataEdition();
    QCOMPARE(PersCode26(), TestEdition::codeOf(26));
    QCOMPARE(PersCode14(), TestEdition::codeOf(14));
    QCOMPARE(PersCode23(), TestEdition::codeOf(23));
    QCOMPARE(PersCode5(), TestEdition::codeOf(5));
    // A code the library does not name (here bit 0x10, code 4) stays empty.
    PersLib().GetPersCode = [](char *out, int bit) { qstrncpy(out, bit == 0x10 ? "" : "N", 12); };
    InitPersCodes();
    QVERIFY(PersCode4().isEmpty());
    QCOMPARE(ParameterIdTable[200], 200);
    InitPersCodes({"AAAA1111", "BBBB2222"});
    SelectPersCode("BBBB2222");
    // Both listed codes appear in the text, after leading characters, so the text matches.
    QVERIFY(PersCodeMatches("XXAAAA1111BBBB2222"));
    SelectPersCode("");
    QVERIFY(PersCodeMatches("BBBB2222AAAA1111"));
    // One of the two codes alone does not match.
    QVERIFY(!PersCodeMatches("BBBB2222"));
    char16_t buffer[20] = {};
    platform::FixedVersionInfo v(QStringLiteral("1.2.3.4"));
    // The fixed version info is in use only while this scope lasts.
    platform::ScopedService<platform::VersionInfo> use(&v);
    GetExeFileVersion(buffer);
    QCOMPARE(QString::fromUtf16(buffer, 7), QStringLiteral("1.2.3.4"));
    // Only the first element is 'x' and the rest are zero; an empty program version must leave the
    // buffer as it is.
    char16_t untouched[20] = {u'x'};
    v.setProgramVersion(QString());
    GetExeFileVersion(untouched);
    QCOMPARE(untouched[0], u'x');
}

void TstDataCore::qntxPass_data()
{
    QTest::addColumn<QByteArray>("pass");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one character") << QByteArray("x") << true;
    QTest::newRow("49 characters") << QByteArray(49, 'a') << true;
    QTest::newRow("empty") << QByteArray() << false;
    // Texts of 1 to 49 characters are taken; an empty text or one of 50 or more is refused.
    QTest::newRow("50 characters") << QByteArray(50, 'b') << false;
    QTest::newRow("200 characters") << QByteArray(200, 'c') << false;
}

// A pass text the scrambler cannot use whole is refused, and the previous one stays.
void TstDataCore::qntxPass()
{
    QFETCH(QByteArray, pass);
    QFETCH(bool, taken);
    DataFixture f;
    TStreamDati &dm = f.make();
    QCOMPARE(dm.QntxPass, QByteArray("secret"));
    QCOMPARE(dm.SetQntxPass(pass), taken);
    QCOMPARE(dm.QntxPass, taken ? pass : QByteArray("secret"));
}

// The typed accessors' descriptors come from the parameter table by slot group: the number of
// the layout in force, its width and sign; a quantity of one layout only keeps its own number.
void TstDataCore::slotDescriptors_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("descriptor");
    QTest::newRow("rpm points") << "RifGiri" << false << false << (12 | descr::Wide);
    QTest::newRow("gas rif older") << "GasCorrRif" << false << false << 92;
    QTest::newRow("gas rif ext") << "GasCorrRif" << true << false << 42;
    QTest::newRow("rpm K signed") << "RifGiriK" << true << false << (61 | descr::Wide | descr::Signed);
    QTest::newRow("error flags ext") << "ErrorFlags" << true << true << (57 | descr::arrayOf(5));
    QTest::newRow("feature flags older") << "FeatureFlags" << false << true << (192 | descr::Wide | descr::arrayOf(2));
    // An extended-only quantity keeps its own number when the older layout is in force.
    QTest::newRow("ext only, older layout") << "TemperaturaAccensione" << false << false << 158;
    QTest::newRow("older only, ext layout") << "CutoffParams" << true << false << (50 | descr::Wide);
}

void TstDataCore::slotDescriptors()
{
    QFETCH(QString, slot);
    QFETCH(bool, extended);
    QFETCH(bool, whole);
    QFETCH(int, descriptor);
    DataFixture f;
    TStreamDati &dm = f.make();
    // The layout is switched after make(), so only the choice of descriptor changes, not the fake
    // ECU's memory.
    dm.UseExtendedLayout = extended;
    const QByteArray name = slot.toLatin1();
    // whole selects the descriptor for the whole slot, array bits included, instead of the one for
    // a single element.
    QCOMPARE(whole ? dm.WholeSlotDesc(name.constData()) : dm.SlotDesc(name.constData()), descriptor);
}

// Runs the test class without a GUI application; the moc include supplies the Q_OBJECT code for
// this class.
QTEST_GUILESS_MAIN(TstDataCore)
#include "tst_datacore.moc"
