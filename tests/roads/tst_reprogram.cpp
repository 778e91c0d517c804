// The reprogram road against the simulated ECU: every P code and the C codes of the
// reconnection, the attempts and their boxes, the write-back of the image and of the operating
// counters, and the pure rules of programming files (header, S-record check, filter, codes).
#include "RoadFixture.h"
#include "app/ReprogramRoad.h"
#include "transfer/EncryptedContainer.h"

#include <QRandomGenerator>
#include <string_view>

using app::roads::connectEcu;
using app::roads::reprogramEcu;
namespace pf = app::progfile;

namespace {
// Collects the text of every box in the order shown, so a test can compare the whole sequence of
// boxes at once.
QStringList texts(const platform::ScriptedMessageBoxes &b)
{
    QStringList t;
    for (const auto &box : b.boxes())
        t << box.text;
    return t;
}
} // namespace

// The pure-rule tests call app::progfile directly with no fixture. The road tests build a
// RoadFixture per row and script the file dialog and message boxes before calling reprogramEcu.
class TstReprogram : public QObject {
    Q_OBJECT

private slots:
    // ---- pure rules ----
    void resultCodes_data()
    {
        // Results -1 to -5 map to P07 to P11, that is P(6+k) for -k: -3 gives P09. Result 1 gives
        // P05, result 2 gives P06, and everything from -6 to -999 or other positives gives P12.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        QTest::newRow("1") << 1 << "P05";
        QTest::newRow("2") << 2 << "P06";
        QTest::newRow("-1") << -1 << "P07";
        QTest::newRow("-5") << -5 << "P11";
        QTest::newRow("-6") << -6 << "P12";
        QTest::newRow("3") << 3 << "P12";
        QTest::newRow("-999") << -999 << "P12";
        // From -1000 down, the code is "P" followed by the magnitude: -1234 gives P1234.
        QTest::newRow("-1000") << -1000 << "P1000";
        QTest::newRow("-1234") << -1234 << "P1234";
        // The lowest int must come out as P2147483648, a magnitude that an int negation cannot
        // hold, so the rule has to form it in a wider type.
        QTest::newRow("lowest") << int(0x80000000) << "P2147483648";
    }
    void resultCodes()
    {
        QFETCH(int, result);
        QFETCH(QString, code);
        QCOMPARE(pf::resultCode(result), code);
    }

    // The expected reason numbers are 0 for fits, 1 customer, 2 type, 3 variant not in the mask, 4
    // hardware level or header count, 5 program too old, and 6 and 7 for a missing header on type
    // 3 and type 50. The P13/n rows of checksBeforeProgramming carry the same numbers.
    void headerCheck_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte4");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("reason");
        const samplefw::ProgramHeader ok = fittingHeader();
        // `with` starts from the fitting header, applies one change and generates the text with
        // the default three header records.
        auto with = [](auto change) {
            samplefw::ProgramHeader h = fittingHeader();
            change(h);
            return programmingText(h);
        };
        QTest::newRow("fits") << programmingText(ok) << 55 << 0 << 0 << 0;
        QTest::newRow("customer") << with([](samplefw::ProgramHeader &h) { h.customerCode = 9; }) << 55 << 0 << 0 << 1;
        QTest::newRow("type") << with([](samplefw::ProgramHeader &h) { h.ecuType = 54; }) << 55 << 0 << 0 << 2;
        QTest::newRow("variant not in mask") << programmingText(ok) << 55 << 0 << 1 << 3;
        QTest::newRow("variant 33 is bit 1")
            << with([](samplefw::ProgramHeader &h) { h.hardwareMask = 0x02; }) << 54 << 0 << 33 << 2;
        // These two rows differ only in minHardwareLevel (0x0402 against 0x0403) at variant 1 with
        // mask 0x02, and they expect reasons 4 and 0.
        QTest::newRow("hardware level too low") << with([](samplefw::ProgramHeader &h) {
            h.hardwareMask = 0x02;
            h.minHardwareLevel = 0x0402;
        }) << 55 << 0 << 1 << 4;
        QTest::newRow("hardware level enough") << with([](samplefw::ProgramHeader &h) {
            h.hardwareMask = 0x02;
            h.minHardwareLevel = 0x0403;
        }) << 55 << 0 << 1 << 0;
        QTest::newRow("program too old") << with([](samplefw::ProgramHeader &h) { h.minProgramMajor = 2; }) << 55 << 0
                                         << 0 << 5;
        // The header count enters the check: two records fit variant 0, while four records at
        // variant 1 give reason 4.
        QTest::newRow("two headers, variant 0") << programmingText(ok, 2) << 55 << 0 << 0 << 0;
        QTest::newRow("four headers, variant 1") << programmingText(ok, 4) << 55 << 0 << 1 << 4;
        QTest::newRow("no header, type 3") << programmingText(ok, 0) << 3 << 88 << 0 << 6;
        QTest::newRow("no header, type 50") << programmingText(ok, 0) << 50 << 0 << 0 << 7;
        // For type 3 the header's type is compared with byte 4: 88 fits, while 3, which equals
        // byte 1, gives reason 2.
        QTest::newRow("type 3 uses byte 4")
            << with([](samplefw::ProgramHeader &h) { h.ecuType = 88; }) << 3 << 88 << 5 << 0;
        QTest::newRow("type 3, byte 4 differs")
            << with([](samplefw::ProgramHeader &h) { h.ecuType = 3; }) << 3 << 88 << 0 << 2;
    }
    void headerCheck()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, byte1);
        QFETCH(int, byte4);
        QFETCH(int, variant);
        QFETCH(int, reason);
        // The context stands for the standard edition (customer 1) and program version 0x0100. The
        // S-record check after the header check shows that each row's text is well formed, so
        // every reason comes from the header alone.
        pf::HeaderContext h;
        h.id[1] = std::uint8_t(byte1);
        h.id[4] = std::uint8_t(byte4);
        h.variant = variant;
        h.editionCustomer = 1;
        h.programVersion = 0x0100;
        QCOMPARE(pf::checkHeader(plain, h), reason);
        QVERIFY(pf::isValidSRecordText(plain));
    }

    // badSum toggles the character 8 past the first "S1" between '0' and '1', so it always
    // changes. Trailing Ctrl-Z and NULs are accepted, while any text after a NUL, empty input or
    // blank lines only are rejected.
    void sRecordCheck_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        const QByteArray good = programmingText(fittingHeader());
        QByteArray badSum = good;
        badSum[badSum.indexOf("S1") + 8] = badSum[badSum.indexOf("S1") + 8] == '0' ? '1' : '0';
        QTest::newRow("generated") << good << true;
        QTest::newRow("trailing NULs and Ctrl-Z") << good + "\x1a" + QByteArray(5, '\0') << true;
        QTest::newRow("checksum off") << badSum << false;
        QTest::newRow("count off") << QByteArray("S1040000FB\r\n") << false;
        QTest::newRow("S4 record") << QByteArray("S4030000FC\r\n") << false;
        QTest::newRow("not hexadecimal") << QByteArray("S1030000XX\r\n") << false;
        QTest::newRow("text after a NUL") << good + QByteArray(1, '\0') + "S9" << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank only") << QByteArray("\r\n \r\n") << false;
    }
    void sRecordCheck()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QCOMPARE(pf::isValidSRecordText(text), valid);
    }

    // Connected, the filter has one entry for the type's family with index 1. Types 50 and 12 both
    // land on T402 with extension e30, and 38 lands on T497. Offline lists two families, or four
    // with the third family, and the index points at the type's entry (56 → 2, 37 → 3, 38 → 4).
    // Without the third family, 38 falls back to 1.
    void dialogFilter_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("third");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::newRow("connected 55") << true << 55 << false << "T402 (*.e55)" << 1;
        QTest::newRow("connected 50") << true << 50 << false << "T402 (*.e30)" << 1;
        QTest::newRow("connected 53") << true << 53 << false << "T403 (*.e53)" << 1;
        QTest::newRow("connected 38") << true << 38 << true << "T497 (*.e38)" << 1;
        QTest::newRow("connected other") << true << 12 << false << "T402 (*.e30)" << 1;
        const QString two = QStringLiteral("T402 (*.e30 *.e54 *.e79 *.e55 *.e93);;T403 (*.e31 *.e53 *.e56)");
        const QString four = two + QStringLiteral(";;T496 (*.e37);;T497 (*.e38)");
        QTest::newRow("offline 55") << false << 55 << false << two << 1;
        QTest::newRow("offline 56") << false << 56 << false << two << 2;
        QTest::newRow("offline 38, third family") << false << 38 << true << four << 4;
        QTest::newRow("offline 37, third family") << false << 37 << true << four << 3;
        QTest::newRow("offline 38 without it") << false << 38 << false << two << 1;
    }
    void dialogFilter()
    {
        QFETCH(bool, connected);
        QFETCH(int, type);
        QFETCH(bool, third);
        QFETCH(QString, filter);
        QFETCH(int, index);
        // The two lambdas stand in for the text lookup and the extension lookup, so the expected
        // filters read as plain "T<number>" and "e<type>".
        const pf::DialogFilter f = pf::dialogFilter(
            connected, type, third, [](int n) { return QStringLiteral("T%1").arg(n); },
            [](int t) { return QStringLiteral("e%1").arg(t); });
        QCOMPARE(f.filter, filter);
        QCOMPARE(f.index, index);
    }

    void versionNumbers()
    {
        QCOMPARE(pf::versionNumber(QString()), 0);
        QCOMPARE(pf::versionNumber(QStringLiteral("1.0.0.0")), 256);
        QCOMPARE(pf::versionNumber(QStringLiteral("3.12.1.7")), 3 * 256 + 12);
        QCOMPARE(pf::versionNumber(QStringLiteral("4")), 4 * 256);
    }

    // ---- the road ----
    // The build's sample firmware of each simulated ECU goes through every check and programs.
    void sampleFirmwareOfEachEcu_data()
    {
        // byte1 and byte4 are the identity bytes of each profile's ECU. Only type 3 uses byte 4,
        // with 88.
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte4");
        QTest::newRow("type55") << QByteArray("type55") << 55 << 0;
        QTest::newRow("type50") << QByteArray("type50") << 50 << 0;
        QTest::newRow("type93") << QByteArray("type93") << 93 << 0;
        QTest::newRow("type3") << QByteArray("type3") << 3 << 88;
    }
    void sampleFirmwareOfEachEcu()
    {
        QFETCH(QByteArray, profile);
        QFETCH(int, byte1);
        QFETCH(int, byte4);
        // Connecting first puts the ECU's identity in memory before the sample text is built. The
        // file then gets the extension of the identity's file type, so the extension check passes.
        RoadFixture f(profile.constData());
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        samplefw::EcuIdentity ecu;
        ecu.ecuType = byte1;
        ecu.typeExt = byte4;
        const QByteArray text = samplefw::sampleProgramText(ecu, 1, 1, 0);
        f.dialogs.answer(f.programmingFile(text, samplefw::extensionType(ecu.fileType())));
        reprogramEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 1);
        QVERIFY(f.linkOpen());
    }

    // The configuration name is changed in memory only, while parameters 59 and 86 are poked on
    // the bench, so the checks afterwards tell which side each value came from. The journal is
    // cleared after connect so the counts cover the reprogram road alone.
    void programsAndWritesTheImageBack()
    {
        RoadFixture f("type55");
        connectEcu(f.ctx);
        QVERIFY(f.linkOpen());
        f.dm->SetConfigName("BENCH CAR");
        f.bench->poke(59, 0, 321);
        for (int i = 0; i < 3; ++i)
            f.bench->poke(86, i, 1000 + i);
        const int icons = f.serviceIcons;
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        f.bench->clearJournal();
        reprogramEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QCOMPARE(f.dialogs.dialogs().size(), 1);
        const auto d = f.dialogs.dialogs().first();
        QCOMPARE(d.caption, app::roads::text(f.ctx, 405));
        QCOMPARE(d.folder, f.ctx.firmwareFolder);
        // The dialog filter is text 402 with the edition's extension for type 55, "*.s55".
        QCOMPARE(d.filter, app::roads::text(f.ctx, 402) + QStringLiteral(" (*.s55)"));
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 1);
        // The ECU came back with the image that was in memory and the edition's codes.
        QVERIFY(f.linkOpen());
        QCOMPARE(f.bench->peek(64), 1);
        QByteArray name;
        for (int i = 2; i < 11; ++i)
            name.append(char(f.bench->peek(53, i)));
        QCOMPARE(name, QByteArray("BENCH CAR"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.bench->peek(86, i), 1000 + i);
        // The raw 321 read back from the ECU shows in memory as 321 × 20 = 6420.
        QCOMPARE(f.dm->GetValue(59), 321.0 * 20);
        // Parameter 86 is written back in two WriteParameter calls.
        QCOMPARE(f.calls(sim::Op::WriteParameter, 86), 2);
        // After the road the bench again has the 1200 ms timeout and the owner window for
        // notifications.
        QCOMPARE(f.bench->timeoutMs(), 1200);
        QCOMPARE(f.bench->notifyWindow(), static_cast<void *>(&f.owner));
        QVERIFY(f.dm->IsPolling());
        QCOMPARE(f.serviceIcons, icons + 1);
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The write-back of the car's configuration after a good flash is refused (the start
    // command, the name's write, the restart): retried once it goes through; given up, a box
    // says that the ECU may hold its factory configuration or part of the car's while the car's
    // is in memory.
    void failedWriteBackIsSaid_data()
    {
        // Each row names the step that is refused, the answer to the retry question and the name
        // expected on the ECU afterwards.
        QTest::addColumn<QString>("refused"); // from the flash on, once
        QTest::addColumn<int>("answer");      // to the retry question
        QTest::addColumn<QByteArray>("ecuName");
        const int yes = platform::IdYes, no = platform::IdNo;
        QTest::newRow("start refused, retried") << "start" << yes << QByteArray("BENCH CAR");
        QTest::newRow("start refused, given up") << "start" << no << QByteArray("FACTORY");
        QTest::newRow("name refused, retried") << "name" << yes << QByteArray("BENCH CAR");
        QTest::newRow("name refused, given up") << "name" << no << QByteArray("FACTORY");
        QTest::newRow("restart refused, retried") << "restart" << yes << QByteArray("BENCH CAR");
        // Given up at the restart, the name is written but the ECU is not restarted. The empty
        // name skips the check of the bench's name.
        QTest::newRow("restart refused, given up") << "restart" << no << QByteArray(); // written, not restarted
    }
    void failedWriteBackIsSaid()
    {
        QFETCH(QString, refused);
        QFETCH(int, answer);
        QFETCH(QByteArray, ecuName);
        RoadFixture f("type55");
        connectEcu(f.ctx);
        QVERIFY(f.linkOpen());
        f.dm->SetConfigName("BENCH CAR");
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        // For the "name" row, every kind of write to number 52 is refused. The other rows refuse
        // one command, the load-and-save start or the restart.
        std::vector<sim::Fault> faults;
        if (refused == QLatin1String("name")) {
            for (sim::Op op : {sim::Op::WriteParameter, sim::Op::WriteValue, sim::Op::WriteElement, sim::Op::WriteRow})
                faults.push_back({op, 52, -1, 0, 1, false, sim::status::Refused});
        } else {
            const int code = refused == QLatin1String("start") ? transfer::CMD_INIT_LOAD_SAVE : transfer::CMD_RESTART;
            faults.push_back({sim::Op::Command, code, -1, 0, 1, false, sim::status::Refused});
        }
        // The hook adds the faults only when the ProgramFromMemory call passes through the tap, so
        // the connect and the checks before the flash are not refused. The hook is cleared right
        // after the road.
        f.tap->before = [&](const ProtocolCall &call) {
            if (call.op == std::string_view("ProgramFromMemory"))
                for (const sim::Fault &fault : faults)
                    f.bench->addFault(fault);
        };
        // The retry answer is keyed by the data module's retry message. Answering No adds a second
        // box, text 1222, which must be a warning.
        f.boxes.answer(answer, f.dm->MessRetray);
        if (answer == platform::IdNo)
            f.boxes.answer(platform::IdOk, app::roads::text(f.ctx, 1222));
        reprogramEcu(f.ctx);
        f.tap->before = nullptr;
        // pending() == 0 means every scripted answer was used, so a missing retry question fails
        // too.
        QVERIFY2(f.boxes.unexpected().isEmpty() && f.boxes.pending() == 0, qPrintable(f.report()));
        QCOMPARE(f.boxes.count(), answer == platform::IdNo ? 2 : 1);
        if (answer == platform::IdNo) {
            QCOMPARE(f.boxes.last().text, app::roads::text(f.ctx, 1222));
            QCOMPARE(f.boxes.last().flags, platform::mb::Ok | platform::mb::IconWarning);
        }
        QCOMPARE(f.dm->GetConfigName(), QByteArray("BENCH CAR")); // the car's, in memory
        // The ECU's name is read from parameter 53, element 2 up to the first zero, as in the
        // connect tests.
        if (!ecuName.isEmpty()) {
            QByteArray name;
            for (int i = 2; i < 30 && f.bench->peek(53, i) != 0; ++i)
                name.append(char(f.bench->peek(53, i)));
            QCOMPARE(name, ecuName);
        }
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // linkAfter of -1 accepts either link state and is used only by the extension row.
    void checksBeforeProgramming_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("texts");
        QTest::addColumn<int>("linkAfter"); // 1 open, 0 closed, -1 either
        QTest::newRow("P01 no ECU") << "detached"
                                    << "P01" << QList<int>{58} << 0;
        QTest::newRow("P02 extension") << "extension"
                                       << "P02" << QList<int>{58} << -1;
        QTest::newRow("P03 sub-customer") << "sub"
                                          << "P03" << QList<int>{58} << 0;
        QTest::newRow("P03 no file") << "nofile"
                                     << "P03" << QList<int>{58} << 1;
        QTest::newRow("P04 plain file") << "plainfile"
                                        << "P04" << QList<int>{58} << 1;
        QTest::newRow("P04 random bytes") << "random"
                                          << "P04" << QList<int>{58} << 1;
        QTest::newRow("P04 checksum") << "checksum"
                                      << "P04" << QList<int>{58} << 1;
        QTest::newRow("P04 signature, short") << "short"
                                              << "P04" << QList<int>{58} << 1;
        QTest::newRow("P04 header, no text") << "empty"
                                             << "P04" << QList<int>{58} << 1;
        QTest::newRow("P13/1 customer") << "customer"
                                        << "P13/1" << QList<int>{539} << 1;
        QTest::newRow("P13/2 type") << "type"
                                    << "P13/2" << QList<int>{539} << 1;
        QTest::newRow("P13/3 variant") << "mask"
                                       << "P13/3" << QList<int>{539} << 1;
        QTest::newRow("P13/4 headers") << "headers"
                                       << "P13/4" << QList<int>{539} << 1;
        QTest::newRow("P13/5 version") << "version"
                                       << "P13/5" << QList<int>{539} << 1;
        QTest::newRow("P13/6 no header, type 3") << "noheader3"
                                                 << "P13/6" << QList<int>{539} << 1;
        QTest::newRow("P13/7 no header, type 50") << "noheader50"
                                                  << "P13/7" << QList<int>{539} << 1;
        QTest::newRow("P16 service block") << "serviceread"
                                           << "P16" << QList<int>{58} << 0;
        QTest::newRow("P17 service on") << "serviceon"
                                        << "P17" << QList<int>{58} << 0;
        QTest::newRow("P17 gas inhibited") << "gasinhibited"
                                           << "P17" << QList<int>{58} << 0;
    }
    void checksBeforeProgramming()
    {
        QFETCH(QString, setup);
        QFETCH(QString, code);
        QFETCH(QList<int>, texts);
        QFETCH(int, linkAfter);
        // The rows without headers run on the ECU types that need them; every other on type 55.
        QByteArray profile("type55");
        if (setup == QLatin1String("noheader3"))
            profile = "type3";
        else if (setup == QLatin1String("noheader50"))
            profile = "type50";
        RoadFixture f(profile.constData());
        // Parameter 64 starts at 1, the standard edition's customer code, since this road runs
        // without a connect before it.
        f.bench->poke(64, 0, 1);
        samplefw::ProgramHeader h = fittingHeader();
        int headers = 3;
        QByteArray plain;
        if (setup == QLatin1String("customer"))
            h.customerCode = 9;
        else if (setup == QLatin1String("type"))
            h.ecuType = 54;
        else if (setup == QLatin1String("mask"))
            h.hardwareMask = 0x02;
        else if (setup == QLatin1String("version"))
            h.minProgramMajor = 2;
        else if (setup == QLatin1String("headers")) {
            // Two header records with mask 0x02, plus 1 in parameter 21, give reason 4 of the
            // header check (P13/4).
            headers = 2;
            f.bench->poke(21, 0, 1);
            h.hardwareMask = 0x02;
        }
        plain = programmingText(h, headers);
        QString file;
        if (setup == QLatin1String("random")) {
            // The fixed seed 7 makes the noise the same on every run.
            QByteArray noise(4096, '\0');
            QRandomGenerator gen(7);
            for (char &c : noise)
                c = char(gen.bounded(256));
            file = f.programmingFile(noise);
        } else if (setup == QLatin1String("short") || setup == QLatin1String("empty")) {
            // A container cut short after its signature, and a whole header with nothing after it.
            QByteArray cut = containertool::buildContainer(QByteArray());
            // "short" keeps only the signature plus 10 bytes, and "empty" keeps a whole container
            // of an empty text. Both must be refused with P04.
            cut.truncate(setup == QLatin1String("short") ? transfer::kContainerSignature.size() + 10 : cut.size());
            file = f.folder.filePath(QStringLiteral("cut.s55"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(cut);
        } else if (setup == QLatin1String("checksum")) {
            // Toggles the character 10 past the last "S1" so that record's checksum no longer
            // matches while the container itself stays intact.
            const qsizetype at = plain.lastIndexOf("S1") + 10;
            plain[at] = plain[at] == '0' ? '1' : '0';
            file = f.programmingFile(plain);
        } else if (setup == QLatin1String("plainfile")) {
            file = f.folder.filePath(QStringLiteral("plain.s55"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(plain);
        } else if (setup == QLatin1String("nofile")) {
            // The path names a file that is never created, which gives P03, the same code as the
            // sub-customer mismatch.
            file = f.folder.filePath(QStringLiteral("missing.s55"));
        } else if (setup == QLatin1String("extension")) {
            // A container with type 31's extension on a type-55 ECU is refused with P02 before any
            // Connect call, as the assertion at the end shows.
            file = f.programmingFile(plain, 31);
        } else if (setup.startsWith(QLatin1String("noheader"))) {
            // The file's extension fits the ECU (type 3 takes byte 4's, 88; type 50 the family's, 30).
            file = f.programmingFile(programmingText(h, 0), setup == QLatin1String("noheader3") ? 88 : 30);
        } else {
            file = f.programmingFile(plain);
        }
        // The bench-side setups are applied after the file is made: detaching the ECU,
        // sub-customer 7 in parameter 51, a timeout reading 227, or bits 0x01 or 0x02 in parameter
        // 227.
        if (setup == QLatin1String("detached"))
            f.bench->setAttached(false);
        if (setup == QLatin1String("sub"))
            f.bench->poke(51, 0, 7);
        if (setup == QLatin1String("serviceread"))
            f.bench->addFault({sim::Op::ReadParameter, 227, -1, 0, 1, false, sim::status::Timeout});
        if (setup == QLatin1String("serviceon"))
            f.bench->poke(227, 0, 0x01);
        if (setup == QLatin1String("gasinhibited"))
            f.bench->poke(227, 0, 0x02);
        f.dialogs.answer(file);
        f.boxes.answer(platform::IdOk, code);
        reprogramEcu(f.ctx);
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QStringList parts;
        for (int n : texts)
            parts << app::roads::text(f.ctx, n);
        // Every row's box is its texts joined by newlines followed by codeSuffix(code). No row
        // reaches ProgramFromMemory.
        QCOMPARE(f.boxes.last().text, parts.join(QLatin1Char('\n')) + pf::codeSuffix(code));
        QCOMPARE(f.boxes.last().flags, platform::mb::Ok | platform::mb::IconError);
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 0);
        if (linkAfter >= 0)
            QCOMPARE(f.linkOpen(), linkAfter == 1);
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
        if (setup == QLatin1String("extension")) // the ECU is not touched past its identification
            QCOMPARE(f.calls(sim::Op::Connect), 0);
    }

    // The bench returns the results in order, one per attempt, and the road stops at the first 0.
    // Five failures end it: the first four give a box between attempts and the fifth gives the end
    // box with text 58. A result of 1 (P05) uses text 68, and any other failure uses texts 61 and
    // 62.
    void attemptsAndTheirBoxes_data()
    {
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QStringList>("between"); // codes of the boxes between attempts
        QTest::addColumn<QString>("endCode");     // empty: success
        QTest::newRow("low battery, then done") << QList<int>{1, 0} << QStringList{"P05"} << QString();
        QTest::newRow("five failures") << QList<int>{2, 2, 2, 2, 2} << QStringList{"P06", "P06", "P06", "P06"} << "P06";
        // -3, -1234, 7 and -2 give P09, P1234, P12 and P08 between attempts, and the fifth result,
        // -5, ends the road with P11.
        QTest::newRow("codes of each result")
            << QList<int>{-3, -1234, 7, -2, -5} << QStringList{"P09", "P1234", "P12", "P08"} << "P11";
        QTest::newRow("fourth attempt works")
            << QList<int>{-1, -4, 1, 0} << QStringList{"P07", "P10", "P05"} << QString();
    }
    void attemptsAndTheirBoxes()
    {
        QFETCH(QList<int>, results);
        QFETCH(QStringList, between);
        QFETCH(QString, endCode);
        RoadFixture f("type55");
        connectEcu(f.ctx);
        f.bench->setProgrammingResults(std::vector<int>(results.begin(), results.end()));
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        for (const QString &c : between)
            f.boxes.answer(platform::IdOk, c);
        if (!endCode.isEmpty())
            f.boxes.answer(platform::IdOk, endCode);
        f.bench->clearJournal();
        // The poll stays off while any box of the attempts is open, the end box included: its
        // own "no reply" box would stack over it.
        QList<bool> pollingAtBox;
        // The hook records whether polling ran at the moment each box appeared. The comparison
        // after the road needs false for every box.
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) { pollingAtBox << f.dm->IsPolling(); });
        reprogramEcu(f.ctx);
        QCOMPARE(pollingAtBox, QList<bool>(f.boxes.count(), false));
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QStringList expected;
        for (const QString &c : between)
            expected << (c == QLatin1String("P05") ? f.boxText({68}, c) : f.boxText({61, 62}, c));
        if (!endCode.isEmpty())
            expected << f.boxText({58}, endCode);
        QCOMPARE(texts(f.boxes), expected);
        // Each between box follows one failed attempt, so there is one more programming call than
        // between boxes.
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), int(between.size()) + 1);
        QCOMPARE(f.linkOpen(), endCode.isEmpty());
        QCOMPARE(f.bench->timeoutMs(), 1200);
        // At least two InitLink calls are required.
        QVERIFY(f.calls(sim::Op::InitLink) >= 2);
        QVERIFY(f.dm->IsPolling());
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The ECU does not answer the reconnection at once: the C01 question until the user
    // answers No, or a retry that finds it.
    void reconnectionQuestion_data()
    {
        // Each answer goes to a C01 question. Yes then No gives up, while a single Yes is followed
        // by a reconnection that succeeds.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("linkAfter");
        QTest::newRow("given up") << QList<int>{platform::IdYes, platform::IdNo} << false;
        QTest::newRow("retried") << QList<int>{platform::IdYes} << true;
    }
    void reconnectionQuestion()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, linkAfter);
        RoadFixture f("type55");
        connectEcu(f.ctx);
        // Connect calls of the road: the checks, the restart wait, then the reconnection.
        f.bench->addFault({sim::Op::Connect, -1, -1, 2, linkAfter ? 1 : -1, false, sim::status::Timeout});
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        for (int a : answers)
            f.boxes.answer(a, QStringLiteral("C01"));
        // The poll stays off until the new ECU is identified, and every way out starts it.
        QList<bool> pollingAtBox;
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) { pollingAtBox << f.dm->IsPolling(); });
        reprogramEcu(f.ctx);
        QCOMPARE(pollingAtBox, QList<bool>(answers.size(), false));
        QVERIFY(f.dm->IsPolling());
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QCOMPARE(f.boxes.count(), answers.size());
        QCOMPARE(f.boxes.last().text, f.boxText({379}, QStringLiteral("C01")));
        // The reconnection question is a YesNo error box with text 379 and code C01.
        QCOMPARE(f.boxes.last().flags, platform::mb::YesNo | platform::mb::IconError);
        QCOMPARE(f.linkOpen(), linkAfter);
        // The link was reopened exactly when parameter 64 holds 1 again. When given up, it holds
        // 253.
        QCOMPARE(f.bench->peek(64), linkAfter ? 1 : 253);
        QVERIFY(f.waitsFreed());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // With every ReadEcuInfo timing out, the road ends on a C02 box with text 32. Polling is off
    // while the box shows and back on afterwards, with the link closed.
    void identificationFailsAfterProgramming()
    {
        RoadFixture f("type55");
        connectEcu(f.ctx);
        f.bench->addFault({sim::Op::ReadEcuInfo, -1, -1, 0, -1, false, sim::status::Timeout});
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        f.boxes.answer(platform::IdOk, QStringLiteral("C02"));
        bool pollingAtBox = true;
        f.boxes.setOnShow([&](const platform::ScriptedMessageBoxes::Box &) { pollingAtBox = f.dm->IsPolling(); });
        reprogramEcu(f.ctx);
        QVERIFY(!pollingAtBox);
        QVERIFY(f.dm->IsPolling());
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, f.boxText({32}, QStringLiteral("C02")));
        QVERIFY(!f.linkOpen());
        QVERIFY(f.waitsFreed());
    }

    // Only what was read is written back (59 and 60 through the setter, 86 twice).
    void operatingTimesWrittenBackOnlyWhenRead_data()
    {
        // sim::Op::Count serves as the row's "no fault" marker. Connect failing stops both writes,
        // while an unread 86 stops only 86.
        QTest::addColumn<int>("faultOp");
        QTest::addColumn<int>("faultNumber");
        QTest::addColumn<bool>("times");   // 59 and 60 written
        QTest::addColumn<bool>("seconds"); // 86 written
        QTest::newRow("all read") << int(sim::Op::Count) << -1 << true << true;
        QTest::newRow("Connect fails") << int(sim::Op::Connect) << -1 << false << false;
        QTest::newRow("86 not read") << int(sim::Op::ReadParameter) << 86 << true << false;
    }
    void operatingTimesWrittenBackOnlyWhenRead()
    {
        QFETCH(int, faultOp);
        QFETCH(int, faultNumber);
        QFETCH(bool, times);
        QFETCH(bool, seconds);
        RoadFixture f("type55");
        f.bench->poke(64, 0, 1);
        if (faultOp != int(sim::Op::Count))
            f.bench->addFault({sim::Op(faultOp), faultNumber, -1, 0, 1, false, sim::status::Timeout});
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        reprogramEcu(f.ctx);
        QVERIFY2(f.boxes.count() == 0, qPrintable(f.report()));
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 1);
        // Only calls before the flash are counted for 59 and 60, so later writes of those numbers
        // do not change the expected 1 or 0.
        QCOMPARE(f.callsBeforeProgramming(sim::Op::WriteValue, 59), times ? 1 : 0);
        QCOMPARE(f.callsBeforeProgramming(sim::Op::WriteValue, 60), times ? 1 : 0);
        QCOMPARE(f.calls(sim::Op::WriteParameter, 86), seconds ? 2 : 0);
    }

    void nothingHappens_data()
    {
        // With the service block bit set in memory, the road stops before the dialog. With an
        // empty dialog answer it stops after the dialog. Either way no box appears and
        // OpenAndIdentify is never called.
        QTest::addColumn<bool>("serviceOn");
        QTest::newRow("service function on") << true;
        QTest::newRow("dialog cancelled") << false;
    }
    void nothingHappens()
    {
        QFETCH(bool, serviceOn);
        RoadFixture f("type55");
        if (serviceOn)
            f.dm->Slot("ServiceBlock")[0] = 0x01;
        else
            f.dialogs.answer(QString());
        reprogramEcu(f.ctx);
        QCOMPARE(f.dialogs.dialogs().size(), serviceOn ? 0 : 1);
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(f.calls(sim::Op::OpenAndIdentify), 0);
    }

    // The fixture's stop callback counts one stop because recording was on. The warning box with
    // text 962 follows, and programming still runs once.
    void runningRecordingIsStoppedFirst()
    {
        RoadFixture f("type55");
        connectEcu(f.ctx);
        f.scopeRecording = true;
        f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
        f.boxes.answer(platform::IdOk);
        reprogramEcu(f.ctx);
        QCOMPARE(f.scopeStops, 1);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, app::roads::text(f.ctx, 962));
        QCOMPARE(f.boxes.last().flags, platform::mb::Ok | platform::mb::IconWarning);
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 1);
    }

    // Offline on a type-38 image with the third family: four entries, the fourth selected.
    void offlineFilterOfTheThirdFamily()
    {
        // The image's type is set to 38 in memory while the link is closed, so the offline filter
        // is used. The empty dialog answer stops the road right after the dialog.
        RoadFixture f("type55", "third-family");
        f.dm->EcuInfo.ecuType = 38;
        f.dialogs.answer(QString());
        reprogramEcu(f.ctx);
        QCOMPARE(f.dialogs.dialogs().size(), 1);
        const QStringList entries = f.dialogs.dialogs().first().filter.split(QStringLiteral(";;"));
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.last(), app::roads::text(f.ctx, 497) + QStringLiteral(" (*.s38)"));
        // shownFilter 3 selects the fourth entry, the same one dialogFilter numbers 4 for an
        // offline type 38 with the third family.
        QCOMPARE(f.dialogs.dialogs().first().shownFilter, 3);
    }

    // An ECU without application (C05 on connect) is programmed through the plain road.
    void ecuWithoutApplicationIsProgrammed()
    {
        // The reprogram callback runs reprogramEcu from inside connectEcu when the C05 box leads
        // there. One programming call and an open link show that the nested road completed.
        RoadFixture f("boot");
        f.bench->poke(64, 0, 1);
        f.ctx.reprogram = [&f] {
            f.dialogs.answer(f.programmingFile(programmingText(fittingHeader())));
            reprogramEcu(f.ctx);
        };
        f.boxes.answer(platform::IdOk, QStringLiteral("C05"));
        connectEcu(f.ctx);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.report()));
        QCOMPARE(f.calls(sim::Op::ProgramFromMemory), 1);
        QVERIFY(f.linkOpen());
        QVERIFY(f.waitsFreed());
    }
};

// QTEST_MAIN supplies main(), which runs every slot of TstReprogram.
QTEST_MAIN(TstReprogram)
#include "tst_reprogram.moc"
