/*
 * Tests the doubles that the other tests rely on. These are the button layout derived from
 * Windows-style message-box flags, scripted message boxes that answer in script order and report
 * unscripted or mismatched boxes, an in-memory registry whose writes and key creation can be
 * refused, scripted file dialogs and a repeating random source. Each slot builds its own double.
 * ScopedService installs it where code reaches it through a global accessor such as
 * messageBoxes().
 */
#include "platform/Services.h"
#include "platform/TestDoubles.h"
#include "platform/TestFailHooks.h"

#include <QTest>

using namespace platform;

// The test doubles themselves: the other tests trust what they record and answer.
class TestDoubles : public QObject {
    Q_OBJECT
private slots:
    // As in Windows MessageBox flags, the low four bits choose the button set, 0x10 to 0x40 the
    // icon, and 0x100 or 0x200 the second or third button as default. escapeResult 0 means Escape
    // maps to no button in that set.
    void layoutFollowsWindowsFlags_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<int>("defaultResult");
        QTest::addColumn<int>("escapeResult");
        QTest::newRow("0x10 error, OK") << 0x10u << QList<int>{IdOk} << int(IdOk) << int(IdOk);
        QTest::newRow("0x30 warning, OK") << 0x30u << QList<int>{IdOk} << int(IdOk) << int(IdOk);
        QTest::newRow("0x40 info, OK") << 0x40u << QList<int>{IdOk} << int(IdOk) << int(IdOk);
        QTest::newRow("0x14 error, Yes/No") << 0x14u << QList<int>{IdYes, IdNo} << int(IdYes) << 0;
        QTest::newRow("0x24 question, Yes/No") << 0x24u << QList<int>{IdYes, IdNo} << int(IdYes) << 0;
        QTest::newRow("0x124 default No") << 0x124u << QList<int>{IdYes, IdNo} << int(IdNo) << 0;
        QTest::newRow("0x134 warning, default No") << 0x134u << QList<int>{IdYes, IdNo} << int(IdNo) << 0;
        QTest::newRow("0x33 Yes/No/Cancel")
            << 0x33u << QList<int>{IdYes, IdNo, IdCancel} << int(IdYes) << int(IdCancel);
        QTest::newRow("0x01 OK/Cancel") << 0x01u << QList<int>{IdOk, IdCancel} << int(IdOk) << int(IdCancel);
        QTest::newRow("0x05 Retry/Cancel") << 0x05u << QList<int>{IdRetry, IdCancel} << int(IdRetry) << int(IdCancel);
        // 0x202 is set 2 with the third-button bit, so Ignore is the default, and Escape gives 0
        // because the set has no Cancel.
        QTest::newRow("0x202 third default") << 0x202u << QList<int>{IdAbort, IdRetry, IdIgnore} << int(IdIgnore) << 0;
        // A default bit that names a button the set lacks leaves the first button as the default.
        QTest::newRow("0x200 on OK only") << 0x200u << QList<int>{IdOk} << int(IdOk) << int(IdOk);
    }
    void layoutFollowsWindowsFlags()
    {
        QFETCH(unsigned, flags);
        QFETCH(QList<int>, buttons);
        QFETCH(int, defaultResult);
        QFETCH(int, escapeResult);
        const MbLayout l = mbLayout(flags);
        QCOMPARE(l.buttons, buttons);
        QCOMPARE(l.defaultResult, defaultResult);
        QCOMPARE(l.escapeResult, escapeResult);
    }

    void scriptedBoxesAnswerInOrderAndRecord()
    {
        ScriptedMessageBoxes boxes;
        ScopedService<MessageBoxes> use(&boxes);
        boxes.answer(IdYes);
        // The second answer is tied to a text, and the box "save it?" counts as matching "save",
        // so nothing lands in unexpected().
        boxes.answer(IdNo, QStringLiteral("save"));
        QCOMPARE(messageBoxes().show(nullptr, QStringLiteral("first"), QStringLiteral("C1"), 0x24), int(IdYes));
        QCOMPARE(messageBoxes().show(nullptr, QStringLiteral("save it?"), QStringLiteral("C2"), 0x33), int(IdNo));
        QCOMPARE(boxes.count(), 2);
        // pending counts scripted answers not yet used, and both have been consumed here.
        QCOMPARE(boxes.pending(), 0);
        QCOMPARE(boxes.boxes().at(0).caption, QStringLiteral("C1"));
        QCOMPARE(boxes.last().flags, 0x33u);
        QVERIFY(boxes.unexpected().isEmpty());
    }

    // An unscripted box never blocks: it answers as closing it would and is reported.
    void unscriptedBoxIsReportedNotBlocking_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("answer");
        // With no script, the answer is what closing the box gives: the escape result, or the last
        // button (No, Ignore) when the set has none.
        QTest::newRow("OK only") << 0x10u << int(IdOk);
        QTest::newRow("Yes/No/Cancel") << 0x33u << int(IdCancel);
        QTest::newRow("Yes/No") << 0x24u << int(IdNo);
        QTest::newRow("Abort/Retry/Ignore") << 0x2u << int(IdIgnore);
    }
    void unscriptedBoxIsReportedNotBlocking()
    {
        QFETCH(unsigned, flags);
        QFETCH(int, answer);
        ScriptedMessageBoxes boxes;
        int hooked = 0;
        // The hook runs once for the unscripted box and receives the recorded box.
        boxes.setOnUnexpected([&](const ScriptedMessageBoxes::Box &b) {
            ++hooked;
            QCOMPARE(b.text, QStringLiteral("surprise"));
        });
        QCOMPARE(boxes.show(nullptr, QStringLiteral("surprise"), QString(), flags), answer);
        QCOMPARE(hooked, 1);
        QCOMPARE(boxes.unexpected().size(), 1);
        QVERIFY(boxes.report().contains(QStringLiteral("UNEXPECTED")));
    }

    // The hook fails the running test function; here the failure is expected.
    void failOnUnexpectedFailsTheTest()
    {
        ScriptedMessageBoxes boxes;
        failOnUnexpected(boxes);
        // Continue marks the next failure as expected and lets the slot go on, so the count below
        // still runs after the hook fails.
        QEXPECT_FAIL("", "an unscripted box fails the test", Continue);
        boxes.show(nullptr, QStringLiteral("surprise"), QStringLiteral("Caption"), 0x10);
        QCOMPARE(boxes.count(), 1);
    }

    void scriptedTextMismatchIsUnexpected()
    {
        ScriptedMessageBoxes boxes;
        boxes.answer(IdYes, QStringLiteral("connect"));
        // The scripted answer is still returned although its text does not match, and the box is
        // also reported as unexpected.
        QCOMPARE(boxes.show(nullptr, QStringLiteral("save?"), QString(), 0x24), int(IdYes));
        QCOMPARE(boxes.unexpected().size(), 1);
    }

    void memoryRegistryFaults()
    {
        MemoryRegistry reg;
        QVERIFY(!reg.keyExists(QStringLiteral("Software\\Test")));
        reg.setRefuseCreate(true);
        QVERIFY(!reg.openKey(QStringLiteral("Software\\Test"), true));
        reg.setRefuseCreate(false);
        // Key paths ignore a leading or trailing backslash and letter case, and value names ignore
        // case too, as the lookups below show.
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Test"), true));
        QVERIFY(reg.keyExists(QStringLiteral("software\\test\\")));
        QVERIFY(reg.writeDword(QStringLiteral("Software\\Test"), QStringLiteral("Zoom"), 110));
        QCOMPARE(reg.read(QStringLiteral("Software\\Test"), QStringLiteral("zoom"))->dword, 110u);
        QCOMPARE(reg.typeOf(QStringLiteral("Software\\Test"), QStringLiteral("Zoom")), Registry::Type::Dword);
        // A refused write fails and stores nothing, yet still appears in writeLog, which lists
        // every attempted value name in order.
        reg.refuseWrite(QStringLiteral("ComPort"));
        QVERIFY(!reg.writeDword(QStringLiteral("Software\\Test"), QStringLiteral("ComPort"), 3));
        QVERIFY(!reg.valueExists(QStringLiteral("Software\\Test"), QStringLiteral("ComPort")));
        reg.setRefuseAllWrites(true);
        QVERIFY(!reg.writeText(QStringLiteral("Software\\Test"), QStringLiteral("Zoom"), QStringLiteral("x")));
        // The refused text write leaves the earlier Dword in place.
        QCOMPARE(reg.typeOf(QStringLiteral("Software\\Test"), QStringLiteral("Zoom")), Registry::Type::Dword);
        // setText seeds a value directly: it bypasses every refusal and is not logged, so writeLog
        // holds only the three write attempts.
        reg.setText(QStringLiteral("Software\\Test"), QStringLiteral("Zoom"), QStringLiteral("abc"));
        QCOMPARE(reg.typeOf(QStringLiteral("Software\\Test"), QStringLiteral("Zoom")), Registry::Type::Text);
        QCOMPARE(reg.writeLog(),
                 (QStringList{QStringLiteral("Zoom"), QStringLiteral("ComPort"), QStringLiteral("Zoom")}));
    }

    void fileDialogsAnswerFromScript()
    {
        ScriptedFileDialogs dialogs;
        // One scripted answer gives a path plus the filter index to report back.
        dialogs.answer(QStringLiteral("/tmp/a.hcf"), 1);
        int filter = -1;
        QCOMPARE(dialogs.openFile(nullptr, QStringLiteral("Open"), QStringLiteral("/tmp"),
                                  QStringLiteral("A (*.a);;B (*.b)"), &filter),
                 QStringLiteral("/tmp/a.hcf"));
        QCOMPARE(filter, 1);
        // With the script used up, the save dialog returns an empty path and counts as unexpected.
        // dialogs() records both calls, and the second is marked as a save.
        QVERIFY(dialogs.saveFile(nullptr, QStringLiteral("Save"), QString(), QString()).isEmpty());
        QCOMPARE(dialogs.unexpected(), 1);
        QVERIFY(dialogs.dialogs().at(1).save);
    }

    void fixedRandomRepeatsPattern()
    {
        // randomBytes repeats the seed pattern: "ab" for 5 bytes gives "ababa".
        FixedRandomCrypto c(QByteArray("ab"));
        QCOMPARE(c.randomBytes(5), QByteArray("ababa"));
        // md5 is a real digest, and the expected hex is the well-known MD5 of empty input.
        QCOMPARE(c.md5(QByteArray()).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    }
};

QTEST_GUILESS_MAIN(TestDoubles)
#include "tst_doubles.moc"
