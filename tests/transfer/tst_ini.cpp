// The INI file with Windows profile semantics.
#include "transfer/Cp1252.h"
#include "transfer/IniFile.h"

#include <QTemporaryDir>
#include <QTest>

using transfer::IniFile;

class TestIni : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void readsAsTheProfileFunctions_data();
    void readsAsTheProfileFunctions();
    void writeKeepsOrderAndSpelling();
    void newKeyGoesAfterLastKeyOfFirstSection();
    void fileRoundTripIsByteExactAndCrLf();
    void cp1252RoundTrip();
    void updateFileWritesOnlyWhenChanged();
    void fullSizeLookupUsesIndex();
    void readInteger_data();
    void readInteger();
    void deleteKeyLeavesTheRest();
    void rewritesKeepEveryLineWhole();
    void parseAgainForgetsTheOldContent();
};

// One file, many lookups: what the profile functions answer.
static const char kText[] = "; text before the first section is ignored\r\n"
                            "Orphan=1\r\n"
                            "[Generale]\r\n"
                            "VersioneFile=1\r\n"
                            "  Nome Configurazione  =  Golf 1.4  \r\n"
                            "Quoted=\"a b\"\r\n"
                            "Empty=\r\n"
                            "Citt\xe0=Roma\r\n"
                            "Bare line\r\n"
                            "Equals=a=b\r\n"
                            "versionefile=2\r\n"
                            "\r\n"
                            "[ Lambda ]\n"
                            "Tipo=3\n"
                            "[GENERALE]\r\n"
                            "Second=1\r\n"
                            "[Last]\r\n"
                            "NoEnd=x";

// Each row names a section and key, whether the lookup over kText should find them, and the value
// expected. kText holds VersioneFile=1 and later versionefile=2 in [Generale], and the case-blind
// match answers the first, "1". A later [GENERALE] is never searched, so Second is absent. Orphan
// stands before any header, so it belongs to no section, not even the one named "".
void TestIni::lookup_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Generale"
                           << "VersioneFile" << true << "1";
    QTest::newRow("section case") << "gEnErAlE"
                                  << "VersioneFile" << true << "1";
    QTest::newRow("key case, first match wins") << "Generale"
                                                << "VERSIONEFILE" << true << "1";
    // The key byte \xe0 in kText decodes to "Città", and it matches "CITTÀ": case folding covers
    // letters beyond ASCII.
    QTest::newRow("key case beyond ASCII") << "GENERALE" << QString::fromUtf8("CITT\u00c0") << true << "Roma";
    // Key and value are both trimmed, so "  Nome Configurazione  =  Golf 1.4  " answers to "Nome
    // Configurazione" with "Golf 1.4".
    QTest::newRow("key with spaces, trimmed") << "Generale"
                                              << "Nome Configurazione" << true << "Golf 1.4";
    QTest::newRow("quoted value reads without its quotes") << "Generale"
                                                           << "Quoted" << true << "a b";
    QTest::newRow("empty value is present") << "Generale"
                                            << "Empty" << true << "";
    QTest::newRow("line without equals is no key") << "Generale"
                                                   << "Bare line" << false << "";
    QTest::newRow("value holds equals") << "Generale"
                                        << "Equals" << true << "a=b";
    // "[ Lambda ]" ends its lines with LF alone and has blanks inside the brackets; the name is
    // trimmed to "Lambda".
    QTest::newRow("LF only, trimmed section") << "Lambda"
                                              << "Tipo" << true << "3";
    QTest::newRow("second section of same name unseen") << "Generale"
                                                        << "Second" << false << "";
    QTest::newRow("last line without line end") << "Last"
                                                << "NoEnd" << true << "x";
    QTest::newRow("before first section") << ""
                                          << "Orphan" << false << "";
    QTest::newRow("missing key") << "Generale"
                                 << "Nope" << false << "";
    QTest::newRow("missing section") << "Nope"
                                     << "VersioneFile" << false << "";
}

// Asks the same question three ways, valueExists, value() and readString, and requires all three
// to agree for each row.
void TestIni::lookup()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, present);
    QFETCH(QString, value);
    IniFile ini;
    ini.parse(kText);
    QCOMPARE(ini.valueExists(section, key), present);
    QCOMPARE(ini.value(section, key).has_value(), present);
    // The default "dflt" is not empty, so the "Empty" row, which is present with an empty value,
    // cannot pass by falling back to the default.
    QCOMPARE(ini.readString(section, key, QStringLiteral("dflt")), present ? value : QStringLiteral("dflt"));
}

// Where a hand-made or foreign file differs from what the program writes: quotes, lines that
// are no keys, and the three line ends. absent = the key is missing (a reader keeps its default).
void TestIni::readsAsTheProfileFunctions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");   // in section [S]
    QTest::addColumn<QString>("value"); // "(absent)" for a missing key
    const QString absent = QStringLiteral("(absent)");
    // Quotes are dropped only when the trimmed value both starts and ends with a double quote: "
    // \"a b\" " trims to "\"a b\"" and reads "a b".
    QTest::newRow("value in double quotes") << QByteArray("[S]\r\nK= \"a b\" \r\n") << "K"
                                            << "a b";
    QTest::newRow("empty quotes") << QByteArray("[S]\r\nK=\"\"\r\n") << "K"
                                  << "";
    // A lone quote is both first and last character yet stays, so stripping needs two quote
    // characters.
    QTest::newRow("one quote alone") << QByteArray("[S]\r\nK=\"\r\n") << "K"
                                     << "\"";
    QTest::newRow("quote at the start only") << QByteArray("[S]\r\nK=\"ab\r\n") << "K"
                                             << "\"ab";
    QTest::newRow("quotes inside") << QByteArray("[S]\r\nK=a \"b\" c\r\n") << "K"
                                   << "a \"b\" c";
    QTest::newRow("single quotes stay") << QByteArray("[S]\r\nK='ab'\r\n") << "K"
                                        << "'ab'";
    QTest::newRow("line without =") << QByteArray("[S]\r\nK\r\n") << "K" << absent;
    QTest::newRow("comment line") << QByteArray("[S]\r\n;K=1\r\n") << "K" << absent;
    // A line whose first non-blank character is ';' is a comment even after leading blanks, so
    // ";K", which the trimmed key would be, is not found.
    QTest::newRow("comment with blanks before") << QByteArray("[S]\r\n  ; K=1\r\n") << ";K" << absent;
    // A lone CR ends a line just as LF or CR LF do, so "[S]\rK=1\rL=2" gives two keys.
    QTest::newRow("CR alone, first key") << QByteArray("[S]\rK=1\rL=2") << "K"
                                         << "1";
    QTest::newRow("CR alone, second key") << QByteArray("[S]\rK=1\rL=2") << "L"
                                          << "2";
    QTest::newRow("LF alone") << QByteArray("[S]\nK=1\nL=2\n") << "L"
                              << "2";
    // CR LF counts as one line end and the following lone CR as another, leaving an empty line
    // before L.
    QTest::newRow("CR LF, then CR alone") << QByteArray("[S]\r\nK=1\r\rL=2\r") << "L"
                                          << "2";
}

// value() gives nullopt for a missing key, and value_or turns it into the "(absent)" marker so one
// column covers both cases.
void TestIni::readsAsTheProfileFunctions()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    IniFile ini;
    ini.parse(text);
    const std::optional<QString> read = ini.value(QStringLiteral("S"), key);
    QCOMPARE(read.value_or(QStringLiteral("(absent)")), value);
}

// Writing an existing key changes only its value, keeping the key's place and its spelling as
// found in the text. New sections go to the end in the order they are created.
void TestIni::writeKeepsOrderAndSpelling()
{
    IniFile ini;
    ini.parse("[Sez]\r\nAlpha=1\r\nbeta=2\r\nGamma=3\r\n");
    // Section and key match without case: "SEZ"/"BETA" rewrites the line as beta=20, not BETA=20.
    ini.writeString("SEZ", "BETA", "20");
    QCOMPARE(ini.toData(), QByteArray("[Sez]\r\nAlpha=1\r\nbeta=20\r\nGamma=3\r\n"));
    QCOMPARE(ini.keyNames("sez"), (QStringList{"Alpha", "beta", "Gamma"}));
    ini.writeString("Nuova", "K", "v");
    ini.writeString("Altra", "K", "w");
    QCOMPARE(ini.sectionNames(), (QStringList{"Sez", "Nuova", "Altra"}));
    QCOMPARE(ini.toData(),
             QByteArray("[Sez]\r\nAlpha=1\r\nbeta=20\r\nGamma=3\r\n[Nuova]\r\nK=v\r\n[Altra]\r\nK=w\r\n"));
    QCOMPARE(ini.readString("nuova", "k", {}), QStringLiteral("v"));
    // A line break in a value cannot add keys or sections.
    ini.writeString("Sez", "Alpha", "x\r\n[Lambda]\r\nRifLambda=5");
    // Delta is new in Sez, so it lands after Gamma, the last key of Sez, ahead of [Nuova]. "a\nb"
    // reads back as "a b".
    ini.writeString("Sez", "Delta", "a\nb");
    IniFile back;
    // Parsing the written bytes again shows what a later reader of the saved file would see.
    back.parse(ini.toData());
    QCOMPARE(back.sectionNames(), (QStringList{"Sez", "Nuova", "Altra"}));
    QCOMPARE(back.keyNames("Sez"), (QStringList{"Alpha", "beta", "Gamma", "Delta"}));
    QCOMPARE(back.readString("Sez", "Alpha", {}), QStringLiteral("x  [Lambda]  RifLambda=5"));
    QCOMPARE(back.readString("Sez", "Delta", {}), QStringLiteral("a b"));
}

// A new key goes right after the last key line of the first section with the name, before the
// blank line that follows it.
void TestIni::newKeyGoesAfterLastKeyOfFirstSection()
{
    IniFile ini;
    ini.parse("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
    ini.writeString("a", "New", "4");
    // Only the first [A] is searched, so z=5 becomes a new key there after New=4, and the z=3
    // under the second [a] stays.
    ini.writeString("a", "z", "5"); // z belongs to the second [a]: a new key in the first
    QCOMPARE(ini.toData(), QByteArray("[A]\r\nx=1\r\nNew=4\r\nz=5\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n"));
    QCOMPARE(ini.readString("A", "z", {}), QStringLiteral("5"));
}

void TestIni::fileRoundTripIsByteExactAndCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // A path with no file behind it yields an empty IniFile. updateFile then writes each line with
    // CR LF.
    IniFile ini(path); // missing file: empty
    QVERIFY(ini.sectionNames().isEmpty());
    ini.writeString("Generale", "VersioneFile", "1");
    ini.writeString("Generale", "Nome Configurazione", "Panda");
    QVERIFY(ini.updateFile());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    QCOMPARE(data, QByteArray("[Generale]\r\nVersioneFile=1\r\nNome Configurazione=Panda\r\n"));
    // Odd content survives a load and save untouched.
    IniFile again;
    // kText mixes CR LF with LF and has no line end after its last line. The expected bytes keep
    // every other byte (comments, bare lines, blanks around keys) and turn CR LF into LF, then
    // each LF into CR LF, then add one final CR LF.
    again.parse(kText);
    const QByteArray out = again.toData();
    QCOMPARE(out, QByteArray(kText).replace("\r\n", "\n").replace("\n", "\r\n") + "\r\n");
}

void TestIni::cp1252RoundTrip()
{
    // Builds 253 bytes: every value from 1 to 255 except CR and LF.
    QByteArray all;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all.append(char(b));
    }
    // Every byte value decodes to one character and encodes back to itself.
    QCOMPARE(transfer::cp1252::fromUnicode(transfer::cp1252::toUnicode(all)), all);
    QCOMPARE(transfer::cp1252::toUnicode("\x80\x9f\xe9"), QString::fromUtf8("€Ÿé"));
    bool lossless = true;
    // A character with no CP1252 byte becomes '?', and lossless turns false. The emoji is one code
    // point stored as two QString units, yet it gives a single '?'; ж gives the other.
    QCOMPARE(transfer::cp1252::fromUnicode(QString::fromUtf8("a€\xF0\x9F\x98\x80ж"), &lossless), QByteArray("a\x80??"));
    QVERIFY(!lossless);

    IniFile ini;
    // The section and key bytes \xe8 and \xe9 must match "SÈZ" and "KÉY", so case-blind matching
    // covers decoded non-ASCII letters. The expected value is trimmed because values are read
    // trimmed.
    ini.parse(QByteArray("[S\xe8z]\r\nK\xe9y=") + all.mid(70, 60) + "\r\n");
    QCOMPARE(ini.readString(QString::fromUtf8("SÈZ"), QString::fromUtf8("KÉY"), {}),
             transfer::cp1252::toUnicode(all.mid(70, 60)).trimmed());
}

void TestIni::updateFileWritesOnlyWhenChanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("b.ini");
    {
        // The file is written with LF line ends; any rewrite through IniFile would give CR LF, as
        // fileRoundTripIsByteExactAndCrLf shows.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[S]\nk=v\n");
    }
    IniFile ini(path);
    // Writing the value already there leaves isModified false, and the LF bytes still on disk
    // afterwards show updateFile returned true without rewriting.
    ini.writeString("S", "k", "v"); // same value: nothing to write
    QVERIFY(!ini.isModified());
    QVERIFY(ini.updateFile());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[S]\nk=v\n"));

    // The folder does not exist: the write marks the object modified, and updateFile reports the
    // failed save with false.
    IniFile bad(dir.filePath("no/such/folder/c.ini"));
    bad.writeString("S", "k", "v");
    QVERIFY(!bad.updateFile());
}

void TestIni::fullSizeLookupUsesIndex()
{
    // About the size of a full configuration: lookups anywhere answer from the index.
    QByteArray text;
    // 30 sections of 60 keys each, 1800 key lines; each value is s*1000+k, so "29059" can only
    // come from Sez29/Key59.
    for (int s = 0; s < 30; ++s) {
        text += "[Sez" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 60; ++k)
            text += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * 1000 + k) + "\r\n";
    }
    IniFile ini;
    ini.parse(text);
    QCOMPARE(ini.readString("sez29", "KEY59", {}), QStringLiteral("29059"));
    QCOMPARE(ini.readString("Sez0", "Key0", {}), QStringLiteral("0"));
    // Key60 is new in Sez29, the last section, so it lands at the end and becomes last in
    // keyNames.
    ini.writeString("Sez29", "Key60", "x");
    QCOMPARE(ini.keyNames("Sez29").last(), QStringLiteral("Key60"));
    QCOMPARE(ini.readString("Sez29", "Key60", {}), QStringLiteral("x"));
}

void TestIni::readInteger_data()
{
    // readInteger accepts only whole decimal text that fits in int, after trimming blanks.
    // Trailing text, a 0x prefix, a fraction, an empty value or 99999999999 (above 2147483647) all
    // give the default -7.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // with the default -7
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("negative, blanks") << "  -12  " << -12;
    QTest::newRow("trailing text") << "12abc" << -7;
    QTest::newRow("hexadecimal") << "0x10" << -7;
    QTest::newRow("fraction") << "1.5" << -7;
    QTest::newRow("empty") << "" << -7;
    QTest::newRow("beyond int") << "99999999999" << -7;
}

void TestIni::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    IniFile ini;
    ini.writeString("S", "K", text);
    QCOMPARE(ini.readInteger("S", "K", -7), expected);
    QCOMPARE(ini.readInteger("S", "Missing", -7), -7);
    // writeInteger stores decimal text, so -305 reads back as "-305".
    ini.writeInteger("S", "N", -305);
    QCOMPARE(ini.readString("S", "N", {}), QStringLiteral("-305"));
}

void TestIni::deleteKeyLeavesTheRest()
{
    IniFile ini;
    // Lower-case "s" finds [S], and only the first match, B=2, is removed.
    ini.parse("[S]\r\nA=1\r\nB=2\r\nb=3\r\nC=4\r\n[T]\r\nA=5\r\n");
    ini.deleteKey("s", "B");
    QVERIFY(ini.isModified());
    // The later duplicate now answers; lines after the removed one are still found.
    QCOMPARE(ini.readString("S", "B", {}), QStringLiteral("3"));
    QCOMPARE(ini.readString("S", "C", {}), QStringLiteral("4"));
    QCOMPARE(ini.readString("T", "A", {}), QStringLiteral("5"));
    // Deleting a missing key, or from a missing section, leaves the text as it was.
    ini.deleteKey("S", "Missing");
    ini.deleteKey("None", "A");
    ini.writeString("S", "D", "6");
    // D goes after C=4, the last key of [S], not to the end of the text.
    QCOMPARE(ini.toData(), QByteArray("[S]\r\nA=1\r\nb=3\r\nC=4\r\nD=6\r\n[T]\r\nA=5\r\n"));
}

void TestIni::rewritesKeepEveryLineWhole()
{
    // Values rewritten shorter, longer and the same, in a key spelled with blanks, over and
    // over (the text is then copied together again), among untouched lines and sections.
    IniFile ini;
    // "top" lies outside any section. The blank-padded "  Key One = first " is rewritten as "Key
    // One=" plus the value, with the blanks gone.
    ini.parse("top\r\n[A]\r\n  Key One = first \r\nkeep=1\r\n; note\r\n[ B ]\r\nK2=x\r\n\r\n[C]\r\nz=9\r\n");
    QString one, two;
    for (int i = 0; i < 400; ++i) {
        // The length goes up and down with i: at i=38, 38%37 is 1 and 'a'+38%26 is 'm', giving
        // "m38", after the 36 'l' of i=37 gave "lll…l37".
        one = QString(i % 37, QLatin1Char('a' + i % 26)) + QString::number(i);
        two = QString::number(i % 3);
        ini.writeString("a", "key one", one);
        ini.writeString("B", "K2", two);
        // "new" is added on the first pass after K2, before the blank line of [ B ], and only
        // rewritten on later passes; it ends as 40 'n' then "399".
        ini.writeString("b", "new", QString(40, QLatin1Char('n')) + QString::number(i));
        QCOMPARE(ini.readString("A", "Key One", {}), one);
    }
    // Removing z leaves the [C] header with no keys under it.
    ini.deleteKey("C", "z");
    QCOMPARE(ini.toData(), QByteArray("top\r\n[A]\r\nKey One=") + one.toLatin1() + "\r\nkeep=1\r\n; note\r\n[ B ]\r\nK2=" +
                               two.toLatin1() + "\r\nnew=" + QByteArray(40, 'n') + "399\r\n\r\n[C]\r\n");
    // Names come back trimmed, "[ B ]" as "B"; the line "top" is not a section.
    QCOMPARE(ini.sectionNames(), (QStringList{"A", "B", "C"}));
    QCOMPARE(ini.keyNames("b"), (QStringList{"K2", "new"}));
    QCOMPARE(ini.readString("A", "keep", {}), QStringLiteral("1"));
}

void TestIni::parseAgainForgetsTheOldContent()
{
    IniFile ini;
    ini.parse("[Old]\r\nA=1\r\nB=2\r\n[Gone]\r\nC=3\r\n");
    ini.writeString("Old", "D", "4");
    // parse drops all earlier content and the modified flag, so Gone and the keys A and D under
    // Old vanish. "[old]" from the new text answers to "Old" without case.
    ini.parse("[New]\r\nA=5\r\n[old]\r\nE=6\r\n");
    QVERIFY(!ini.isModified());
    QVERIFY(!ini.sectionExists("Gone"));
    QVERIFY(!ini.valueExists("Old", "A"));
    QVERIFY(!ini.valueExists("Old", "D"));
    QCOMPARE(ini.readString("old", "e", {}), QStringLiteral("6"));
    QCOMPARE(ini.readString("NEW", "a", {}), QStringLiteral("5"));
    // F goes after E=6, and the section keeps its spelling "old".
    ini.writeString("Old", "F", "7");
    QCOMPARE(ini.toData(), QByteArray("[New]\r\nA=5\r\n[old]\r\nE=6\r\nF=7\r\n"));
    // Parsing empty data leaves no sections, and toData then gives no bytes, not even a line end.
    ini.parse({});
    QVERIFY(ini.sectionNames().isEmpty());
    QCOMPARE(ini.toData(), QByteArray());
}

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
