// Whole-configuration transfers in both layouts against the simulated ECU and the
// configuration file store.
#include "ContainerWriter.h"
#include "DecimalCommaLocale.h"
#include "XferFixture.h"
#include "transfer/TransferBehaviours.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace transfer;

namespace {

// Keys of a plain configuration text as "section/key=value" lines, in file order.
QStringList entries(const QByteArray &plain)
{
    QStringList out;
    QString section;
    for (const QByteArray &raw : plain.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            out << section + QLatin1Char('/') + line;
    }
    return out;
}

QStringList sections(const QByteArray &plain)
{
    QStringList out;
    for (const QByteArray &raw : plain.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            out << line.mid(1, line.size() - 2);
    }
    return out;
}

// Drops the keys that describe where and when a file was made, and the seal over them.
QStringList withoutProvenance(QStringList e)
{
    e.removeIf([](const QString &s) {
        return s.startsWith(QLatin1String("Sez0000/")) || s.startsWith(QLatin1String("Generale/Sigillo="));
    });
    return e;
}

const char *profileOf(bool extended) { return extended ? "type72" : "type55"; }

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void layouts_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::newRow("older") << false;
        QTest::newRow("extended") << true;
    }

    // Every slot group the items move exists in the data module's image with room enough.
    void slotGroupsFitTheImage()
    {
        XferFixture f;
        for (int i = 0; i < kSlotCount; ++i) {
            const Slot s = Slot(i);
            QVERIFY2(f.dm->Image.has(slotName(s)), slotName(s));
            QVERIFY2(f.dm->Image.capacity(slotName(s)) >= slotSize(s), slotName(s));
        }
        const TransferItem *items = transferItems();
        for (int n = 0; n < kItemCount; ++n) {
            const TransferItem &it = items[n];
            QCOMPARE(it.number, n);
            if (it.slot != Slot::None && (it.kind == ItemKind::Plain || it.kind == ItemKind::Rows))
                QVERIFY2(slotSize(it.slot) >= it.count * qMax(it.rows, 1), qPrintable(QString::number(n)));
        }
    }

    // An item whose exchange or rows follow the K map's geometry moves a parameter that the
    // parameter table marks as following it (the table once lacked it for 113's columns).
    void kMapShapedItemsFollowTheTable()
    {
        auto check = [](const TransferItem &it) {
            if (it.slot == Slot::None)
                return;
            const paramdict::Entry *e = paramdict::findSlot(slotName(it.slot), it.layout);
            QVERIFY2(e, slotName(it.slot));
            const auto rowsFollow = [](Count c) { return c == Count::KRows || c == Count::KRowsPlus1; };
            if (it.ecuCount == Count::KCols || it.defCount == Count::KCols || it.keyCount == Count::KCols)
                QVERIFY2(e->flags & paramdict::KMapCols, slotName(it.slot));
            if (rowsFollow(it.ecuCount) || rowsFollow(it.rowCount) || rowsFollow(it.defCount)
                || rowsFollow(it.keyCount))
                QVERIFY2(e->flags & paramdict::KMapRows, slotName(it.slot));
        };
        const TransferItem *items = transferItems();
        for (int n = 0; n < kItemCount; ++n)
            check(items[n]);
        check(kMapTimeBreakpoints());
    }

    // defaults -> file -> image -> file gives the same file, byte for byte.
    void defaultsFileImageFile_data() { layouts_data(); }
    void defaultsFileImageFile()
    {
        QFETCH(bool, extended);
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        QDir().mkpath(f.path(QStringLiteral("second")));
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("a.cfg"))));
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("a.cfg"))));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("second/a.cfg"))));
        QCOMPARE(f.boxes.count(), 0);
        const QByteArray one = f.bytes(QStringLiteral("a.cfg"));
        QVERIFY(one.startsWith("ENCRYPTED_QNTX_FILE\r\n"));
        QCOMPARE(f.bytes(QStringLiteral("second/a.cfg")), one);
        QVERIFY(!f.dm->IsModified());
    }

    // The keys of a whole save, and their sections in the order the items first write them.
    void savedKeys_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("keys");
        QTest::newRow("older") << false << 1741; // the seal included
        QTest::newRow("extended") << true << 1464;
    }
    void savedKeys()
    {
        QFETCH(bool, extended);
        QFETCH(int, keys);
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("k.cfg"))));
        const QByteArray plain = f.plain(QStringLiteral("k.cfg"));
        const QStringList e = entries(plain);
        QCOMPARE(e.size(), keys);
        QStringList s = sections(plain);
        QCOMPARE(s.first(), QStringLiteral("Generale"));
        QCOMPARE(s.last(), QStringLiteral("Sez0000"));
        QCOMPARE(s.removeDuplicates(), 0);
        if (!extended) // the items decide the order: level sensor (53) before injection (55)
            QVERIFY(s.indexOf(QStringLiteral("SensoreDiLivello")) < s.indexOf(QStringLiteral("Iniezione")));
        QVERIFY(e.contains(QStringLiteral("Generale/VersioneFile=1")));
        QVERIFY(e.contains(QStringLiteral("Generale/NomeConfigurazione=k.cfg")));
        QVERIFY(e.contains(QStringLiteral("MappaCoefficientiK/MappaK12_11=118")));
        // Keys of items that never reach a file.
        for (const char *absent : {"AutoTaratura/Prt00010_0x", "ServiceBlock", "Counter181"})
            QVERIFY(!plain.contains(absent));
    }

    // image -> simulated ECU -> image gives the same configuration.
    void imageEcuImage_data() { layouts_data(); }
    void imageEcuImage()
    {
        QFETCH(bool, extended);
        XferFixture f(profileOf(extended));
        QVERIFY(f.connect());
        QCOMPARE(f.dm->UseExtendedLayout, extended);
        QVERIFY(f.run(XFER_FROM_FILE));
        // Notes that survive the ECU's 6-bit characters.
        f.dm->NoteText = QByteArray("NOTES 0123456789 OK").leftJustified(64, ' ');
        QVERIFY(f.run(XFER_TO_ECU));
        QCOMPARE(f.bench->peek(84, 0), 120); // the default K map's first cell reached the ECU
        QCOMPARE(f.bench->peek(30, 0), QDate(1899, 12, 30).daysTo(QDate::currentDate()));
        QDir().mkpath(f.path(QStringLiteral("w")));
        QDir().mkpath(f.path(QStringLiteral("r")));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("w/c.cfg"))));
        QVERIFY(f.run(XFER_FROM_FILE)); // scramble the image with the defaults again
        f.dm->NoteText.clear();
        QVERIFY(f.run(XFER_FROM_ECU));
        QVERIFY(f.dm->IsModified());
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("r/c.cfg"))));
        QCOMPARE(f.boxes.count(), 0);
        const QStringList written = withoutProvenance(entries(f.plain(QStringLiteral("w/c.cfg"))));
        const QStringList read = withoutProvenance(entries(f.plain(QStringLiteral("r/c.cfg"))));
        QStringList onlyWritten, onlyRead;
        for (const QString &e : written)
            if (!read.contains(e))
                onlyWritten << e;
        for (const QString &e : read)
            if (!written.contains(e))
                onlyRead << e;
        if (!onlyWritten.isEmpty())
            qWarning() << onlyWritten.mid(0, 20) << onlyRead.mid(0, 20);
        QCOMPARE(onlyWritten, QStringList());
        QCOMPARE(read.size(), written.size());
    }

    // The petrol maps' row reads name 18 elements while a row holds 12. A library that fills
    // all 18 must not reach the next row or, on the last row, run past the image.
    void petrolMapRowsReadWithRoom()
    {
        XferFixture f;
        QVERIFY(f.connect());
        for (int i = 0; i < 18 * 12; ++i) {
            f.bench->poke(204, i, 1000 + i);
            f.bench->poke(205, i, i % 200);
        }
        f.tap->afterRow = [](ParameterDescriptor d, std::int32_t *v, int) {
            const int n = descr::number(d);
            if (n == 204 || n == 205)
                for (int i = 12; i < descr::count(d); ++i)
                    v[i] = -7;
        };
        QVERIFY(f.run(XFER_FROM_ECU));
        const std::int32_t *map = f.dm->Slot("PetrolMap");
        const std::int32_t *counts = f.dm->Slot("PetrolMapCounts");
        for (int i = 0; i < 18 * 12; ++i) {
            QCOMPARE(map[i], 1000 + i);
            QCOMPARE(counts[i], i % 200);
        }
    }

    // A second call while a run is busy returns false at once and does nothing.
    void busyRunReturnsFalse()
    {
        XferFixture f;
        QVERIFY(f.connect());
        f.bench->clearJournal();
        f.dm->TransferBusy = true;
        QVERIFY(!f.run(XFER_FROM_ECU));
        QVERIFY(f.bench->journal().empty());
        QVERIFY(f.mainForm.messages.isEmpty());
        QVERIFY(f.dm->TransferBusy);
    }

    // Progress starts at 0 and ends at 100 whatever the mask; it never shows more than 100.
    void progress_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<unsigned>("mask");
        QTest::newRow("older all") << false << XFER_ALL_GROUPS;
        QTest::newRow("extended all") << true << XFER_ALL_GROUPS;
        QTest::newRow("older k-map") << false << XFER_GROUP_KMAP;
        QTest::newRow("extended none") << true << 0u;
    }
    void progress()
    {
        QFETCH(bool, extended);
        QFETCH(unsigned, mask);
        XferFixture f(profileOf(extended));
        QVERIFY(f.connect());
        f.mainForm.messages.clear();
        QVERIFY(f.run(XFER_FROM_ECU, QString(), mask));
        const QList<int> p = f.mainForm.progress();
        QVERIFY(p.size() > 2);
        QCOMPARE(p.first(), 0);
        QCOMPARE(p.last(), 100);
        for (int v : p)
            QVERIFY2(v >= 0 && v <= 100, qPrintable(QString::number(v)));
        // Skipped items still count: the steps before the end are the same for every mask.
        QVERIFY(p.at(p.size() - 2) > 50);
    }

    // The K-map group moves exactly the K-map set: geometry, breakpoints, open-loop times,
    // the K map and the advanced-calibration differences (and the end step's date).
    void groupMaskKMap()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.bench->clearJournal();
        QVERIFY(f.run(XFER_FROM_FILE | XFER_TO_ECU, QString(), XFER_GROUP_KMAP));
        std::set<int> written;
        for (const sim::Call &c : f.writes())
            written.insert(c.number);
        QCOMPARE(written, (std::set<int>{30, 55, 61, 84, 127, 216}));
    }

    // A group mask writes exactly the parameters of the items it selects: those the item
    // table names, those that items with their own code name there, and the end step's date.
    void groupMaskWrites_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<QList<int>>("ownCode");
        QTest::newRow("0x60") << 0x60u << QList<int>{55}; // item 7: the time breakpoints
        QTest::newRow("0x40") << 0x40u << QList<int>{};
        QTest::newRow("0x01") << 0x01u << QList<int>{27}; // item 15: the notes
    }
    void groupMaskWrites()
    {
        QFETCH(unsigned, mask);
        QFETCH(QList<int>, ownCode);
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.bench->clearJournal();
        QVERIFY(f.run(XFER_FROM_FILE | XFER_TO_ECU, QString(), mask));
        std::set<int> expected(ownCode.cbegin(), ownCode.cend());
        expected.insert(30);
        const TransferItem *items = transferItems();
        for (int n = 0; n < kItemCount; ++n) {
            const TransferItem &it = items[n];
            if ((it.groups & mask) && it.layout != Layout::Extended && it.param >= 0 && !it.readOnly
                && it.ecu != Exchange::None && it.kind != ItemKind::SkipSteps && it.kind != ItemKind::Nothing)
                expected.insert(it.param);
        }
        std::set<int> written;
        for (const sim::Call &c : f.writes())
            written.insert(c.number);
        QCOMPARE(written, expected);
    }

    // A write run that starts with the link closed passes its writes over and completes, as
    // the editors' default reloads need; what it loaded is in the image and counts as saved.
    void offlineWriteRunCompletes_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("expected");
        QTest::newRow("0x60") << 0x60u << QByteArray("TempoMortoIniettoreGas") << 430;
        QTest::newRow("0x40") << 0x40u << QByteArray("TempoMortoIniettoreGas") << 430;
        QTest::newRow("0x02") << 0x02u << QByteArray("TOpenLoop") << 11719; // T(30 ms)
    }
    void offlineWriteRunCompletes()
    {
        QFETCH(unsigned, mask);
        QFETCH(QByteArray, slot);
        QFETCH(int, expected);
        XferFixture f;
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->Slot(slot.constData())[0] = 1;
        f.dm->SetModified();
        QVERIFY(!f.tap->IsConnected());
        QVERIFY(f.run(XFER_FROM_FILE | XFER_TO_ECU, QString(), mask));
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(f.dm->Slot(slot.constData())[0], expected);
        QVERIFY(!f.dm->IsModified());
        QVERIFY(!f.dm->TransferBusy);
    }

    // The group bits of the table against the lists the item descriptions give.
    void groupBitsOfItems56to124()
    {
        const TransferItem *items = transferItems();
        const std::set<int> runWith40 = {57,  61,  68,  70,  71,  72,  74,  75,  76,  77,  78,  84,  85,
                                         86,  87,  88,  89,  91,  93,  94,  98,  100, 101, 104, 105, 106,
                                         107, 109, 111, 113, 114, 115, 116, 120, 121, 122, 123, 124};
        const std::set<int> skippedBy60 = {64, 66, 67, 73, 79, 80, 82, 83, 90, 95, 96, 103, 110, 112, 117, 118, 119};
        for (int n = 56; n <= 124; ++n) {
            const TransferItem &it = items[n];
            if (it.kind == ItemKind::SkipSteps || it.kind == ItemKind::Nothing)
                continue;
            QVERIFY2(bool(it.groups & 0x40) == (runWith40.count(n) == 1), qPrintable(QString::number(n)));
            QVERIFY2(!(it.groups & 0x60) == (skippedBy60.count(n) == 1), qPrintable(QString::number(n)));
            QVERIFY2(!(it.groups & 0x02), qPrintable(QString::number(n)));
        }
    }

    // A run that writes to a connected ECU and loses the link on the way fails with the
    // retry question instead of reporting success.
    void linkLostWhileWriting()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->SetModified();
        f.tap->before = [&](const ProtocolCall &c) {
            if (c.kind == ProtocolCall::Write && c.number == 31) // item 50, the diagnosis actions
                f.bench->pullCable();
        };
        f.boxes.answer(platform::IdNo, QStringLiteral("Transfer failed Retry?"));
        f.mainForm.messages.clear();
        QVERIFY(!f.run(XFER_TO_ECU));
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().flags, platform::mb::YesNo | platform::mb::IconError);
        QCOMPARE(f.boxes.last().caption, QStringLiteral("Gas Test"));
        QVERIFY(f.dm->IsModified());
        QVERIFY(!f.dm->TransferBusy);
        QVERIFY(!f.mainForm.progress().contains(100));
    }

    // A run that had the link at its start and lost it keeps failing while the ECU stays away:
    // a retry whose reconnection failed must not pass the writes over and report success.
    void retryWithoutEcuStillFails_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::newRow("whole") << XFER_ALL_GROUPS;
        QTest::newRow("injector defaults") << 0x40u;
    }
    void retryWithoutEcuStillFails()
    {
        QFETCH(unsigned, mask);
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->SetModified();
        bool fired = false;
        f.tap->before = [&](const ProtocolCall &c) {
            if (!fired && c.kind == ProtocolCall::Write && c.number == 31) { // item 50
                fired = true;
                f.bench->setAttached(false);
                f.bench->pullCable();
            }
        };
        f.boxes.answer(platform::IdYes, QStringLiteral("Transfer failed Retry?"));
        f.boxes.answer(platform::IdNo, QStringLiteral("Retry?"));
        QVERIFY(!f.run(XFER_TO_ECU, QString(), mask));
        QVERIFY(fired);
        QCOMPARE(f.boxes.count(), 2);
        QVERIFY(f.dm->IsModified());
        QVERIFY(!f.dm->TransferBusy);
    }

    // A failure at any point, answered with a retry, ends as an undisturbed run does.
    void failureThenRetry_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("pull");
        QTest::newRow("refused sensor curve") << false << int(sim::Op::ReadParameter) << 139 << -1 << false;
        QTest::newRow("petrol map row 3") << false << int(sim::Op::ReadParameterRow) << 204 << 3 << false;
        QTest::newRow("petrol load point 17") << true << int(sim::Op::ReadParameterCell) << 203 << 17 << false;
        QTest::newRow("k-map row 5") << true << int(sim::Op::ReadParameterRow) << 84 << 5 << false;
        QTest::newRow("cable pulled at the notes") << false << int(sim::Op::ReadParameterRow) << 27 << 10 << true;
        QTest::newRow("cable pulled at the date") << true << int(sim::Op::ReadParameter) << 30 << -1 << true;
    }
    void failureThenRetry()
    {
        QFETCH(bool, extended);
        QFETCH(int, op);
        QFETCH(int, number);
        QFETCH(int, index);
        QFETCH(bool, pull);
        XferFixture f(profileOf(extended));
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE)); // both reads start from the same image
        QVERIFY(f.run(XFER_FROM_ECU));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("calm.cfg"))));
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        bool fired = false;
        if (pull) {
            f.tap->before = [&](const ProtocolCall &c) {
                if (!fired && c.kind != ProtocolCall::Other && c.number == number && (index < 0 || c.index == index)) {
                    fired = true;
                    f.bench->pullCable();
                }
            };
        } else {
            sim::Fault fault;
            fault.op = sim::Op(op);
            fault.number = number;
            fault.index = index;
            fault.status = sim::status::Refused;
            f.bench->addFault(fault);
        }
        f.boxes.answer(platform::IdYes, QStringLiteral("Transfer failed"));
        QVERIFY(f.run(XFER_FROM_ECU));
        QVERIFY(pull ? fired : f.bench->journal().size() > 0);
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("retried.cfg"))));
        QCOMPARE(withoutProvenance(entries(f.plain(QStringLiteral("retried.cfg"))))
                     .replaceInStrings(QStringLiteral("retried.cfg"), QStringLiteral("calm.cfg")),
                 withoutProvenance(entries(f.plain(QStringLiteral("calm.cfg")))));
    }

    // A retry first waits for the ECU to restart, also in a run that involves no ECU.
    void retryWaitsForTheEcu()
    {
        XferFixture f;
        QVERIFY(f.connect());
        f.boxes.answer(platform::IdYes, QStringLiteral("Cannot read the file"));
        f.boxes.answer(platform::IdNo, QStringLiteral("Cannot read the file"));
        const qint64 slept = f.clock.sleptMs();
        QVERIFY(!f.run(XFER_FROM_FILE, f.path(QStringLiteral("missing.cfg"))));
        QCOMPARE(f.boxes.count(), 2);
        QVERIFY(f.clock.sleptMs() - slept >= 800);
        int disconnects = 0;
        for (const sim::Call &c : f.bench->journal())
            disconnects += c.op == sim::Op::Disconnect;
        QVERIFY(disconnects >= 2);
        QVERIFY(!f.dm->TransferBusy);
    }

    // A save that fails leaves the previous file as it was; its retry writes the whole file.
    // A saved file carries a seal over its text: a cut or damaged copy is refused as unreadable
    // before anything reaches the ECU; the file as saved, and a file without a seal (older
    // files, the other edition's), load.
    void sealedFileLoadsOnlyWhole_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("loads");
        QTest::newRow("untouched") << "none" << true;
        QTest::newRow("no seal") << "no seal" << true;
        QTest::newRow("cut inside a value") << "in value" << false;
        QTest::newRow("cut at a line end") << "line end" << false;
        QTest::newRow("cut after a section") << "after section" << false;
        QTest::newRow("cut in the seal's own line") << "in seal" << false;
        QTest::newRow("one value changed") << "changed" << false;
    }
    void sealedFileLoadsOnlyWhole()
    {
        QFETCH(QString, damage);
        QFETCH(bool, loads);
        XferFixture f;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("c.cfg"))));
        QByteArray plain = f.plain(QStringLiteral("c.cfg"));
        QByteArray scrambled = f.bytes(QStringLiteral("c.cfg"));
        QVERIFY(plain.contains("[Generale]\r\nSigillo="));
        // Up to the provenance lines the scrambled body lies byte for byte where the plain text
        // lies (both first lines are 21 bytes long).
        const qsizetype third = plain.size() / 3;
        const QRegularExpression twoDigits(QStringLiteral("=\\d\\d"));
        qsizetype cut = -1;
        if (damage == QLatin1String("in value"))
            cut = QString::fromLatin1(plain).indexOf(twoDigits, third) + 2;
        else if (damage == QLatin1String("line end"))
            cut = plain.indexOf("\r\n", third) + 2;
        else if (damage == QLatin1String("after section"))
            cut = plain.indexOf("\r\n[", third) + 2;
        else if (damage == QLatin1String("in seal"))
            cut = plain.indexOf("Sigillo=") + 12;
        if (cut > 0) {
            QVERIFY(cut < plain.indexOf("[Sez0000]"));
            scrambled.truncate(cut);
        } else if (damage != QLatin1String("none")) {
            if (damage == QLatin1String("no seal"))
                plain.remove(plain.indexOf("Sigillo="),
                             plain.indexOf("\r\n", plain.indexOf("Sigillo=")) + 2 - plain.indexOf("Sigillo="));
            else
                plain.replace("Flag1=1044", "Flag1=1045");
            QFile p(f.path(QStringLiteral("edited.plain")));
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write(plain);
            p.close();
            QVERIFY(f.service->store().EncodeQntxFile(p.fileName(), f.path(QStringLiteral("c.cfg"))));
            scrambled = f.bytes(QStringLiteral("c.cfg"));
        }
        QFile out(f.path(QStringLiteral("c.cfg")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(scrambled);
        out.close();

        QVERIFY(f.connect());
        f.bench->clearJournal();
        if (!loads)
            f.boxes.answer(platform::IdNo, QStringLiteral("Cannot read the file Retry?"));
        QCOMPARE(f.run(XFER_FROM_FILE | XFER_TO_ECU, f.path(QStringLiteral("c.cfg"))), loads);
        QVERIFY2(f.boxes.unexpected().isEmpty(), qPrintable(f.boxes.report()));
        QCOMPARE(f.writes().empty(), !loads);
    }

    // Every Yes/No failure box asks the retry question, also for the file store's failures.
    void failureBoxAsksToRetry_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("box");
        QTest::newRow("store failure") << "Cannot read the file"
                                       << "Cannot read the file Retry?";
        QTest::newRow("item error, asks already") << "Transfer failed Retry?"
                                                  << "Transfer failed Retry?";
        QTest::newRow("no text") << ""
                                 << "Retry?";
    }
    void failureBoxAsksToRetry()
    {
        QFETCH(QString, failure);
        QTEST(withRetryQuestion(failure, QStringLiteral("Retry?")), "box");
    }
    void garbageFileBoxAsksToRetry()
    {
        XferFixture f;
        QFile garbage(f.path(QStringLiteral("g.cfg")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(300, '\x7f'));
        garbage.close();
        f.boxes.answer(platform::IdNo);
        QVERIFY(!f.run(XFER_FROM_FILE, garbage.fileName()));
        QCOMPARE(f.boxes.last().text, QStringLiteral("Cannot read the file Retry?"));
        QCOMPARE(f.boxes.last().flags, platform::mb::YesNo | platform::mb::IconError);
    }

    void failedSaveKeepsFile()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("s.cfg"))));
        const QByteArray before = f.bytes(QStringLiteral("s.cfg"));
        f.dm->Slot("RifGiri")[0] = 777; // a change that a completed save would store
        sim::Fault fault;
        fault.op = sim::Op::Command;
        fault.number = CMD_RESTART;
        f.bench->addFault(fault);
        f.boxes.answer(platform::IdNo, QStringLiteral("End failed Retry?"));
        QVERIFY(!f.run(XFER_TO_FILE, f.path(QStringLiteral("s.cfg"))));
        QCOMPARE(f.bytes(QStringLiteral("s.cfg")), before);
        QVERIFY(!f.service->store().TempIniOpen());

        QVERIFY(f.connect());
        f.bench->addFault(fault);
        f.boxes.answer(platform::IdYes, QStringLiteral("End failed Retry?"));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("s.cfg"))));
        QVERIFY(entries(f.plain(QStringLiteral("s.cfg"))).contains(QStringLiteral("RiferimentiGiri/RifGiri0=777")));
    }

    // A failed attempt leaves the modified flag as it was, also when it fails in the end step.
    void failedRunKeepsModified_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("modified");
        const int restart = CMD_RESTART;
        QTest::newRow("save, restart refused") << unsigned(XFER_TO_FILE) << int(sim::Op::Command) << restart << true;
        QTest::newRow("write, restart refused") << unsigned(XFER_TO_ECU) << int(sim::Op::Command) << restart << true;
        QTest::newRow("read, date refused") << unsigned(XFER_FROM_ECU) << int(sim::Op::ReadParameter) << 30 << false;
        QTest::newRow("read and save, restart refused")
            << unsigned(XFER_FROM_ECU | XFER_TO_FILE) << int(sim::Op::Command) << restart << false;
    }
    void failedRunKeepsModified()
    {
        QFETCH(unsigned, flags);
        QFETCH(int, op);
        QFETCH(int, number);
        QFETCH(bool, modified);
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        if (modified)
            f.dm->SetModified();
        sim::Fault fault;
        fault.op = sim::Op(op);
        fault.number = number;
        f.bench->addFault(fault);
        f.boxes.answer(platform::IdNo, QStringLiteral("Retry?"));
        QVERIFY(!f.run(flags, (flags & XFER_TO_FILE) ? f.path(QStringLiteral("m.cfg")) : QString()));
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.dm->IsModified(), modified);
    }

    // A save whose file cannot be written to its end shows the error and keeps the previous
    // file as it was.
    void saveWriteFailureKeepsFile()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("w.cfg"))));
        const QByteArray before = f.bytes(QStringLiteral("w.cfg"));
        f.dm->Slot("RifGiri")[0] = 777;
        f.dm->SetModified();
        // The plain copy still fits under the limit; the scrambled file, longer by its marker
        // line and the repeated line ends, is cut part way.
        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        f.tap->before = [&](const ProtocolCall &c) {
            if (c.kind == ProtocolCall::Command && c.number == CMD_RESTART) {
                rlimit lim = old;
                lim.rlim_cur = rlim_t(before.size() - 1);
                ::setrlimit(RLIMIT_FSIZE, &lim);
            }
        };
        std::signal(SIGXFSZ, SIG_IGN);
        f.boxes.answer(platform::IdNo, QStringLiteral("End failed"));
        const bool ok = f.run(XFER_TO_FILE, f.path(QStringLiteral("w.cfg")));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
        QVERIFY(!ok);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, QStringLiteral("End failed Retry?")); // the box asks Yes/No
        QCOMPARE(f.bytes(QStringLiteral("w.cfg")), before);
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("w.cfg*")}, QDir::Files).size(), 1);
        QVERIFY(!f.service->store().TempIniOpen());
        QVERIFY(f.dm->IsModified()); // the change is still unsaved: closing asks to save it
    }

    // The plain copy of a configuration is readable by its owner only while a run uses it,
    // and gone when the run ends, also after a failure.
    void plainCopyIsPrivate_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("completed save") << false;
        QTest::newRow("failed save") << true;
    }
    void plainCopyIsPrivate()
    {
        QFETCH(bool, fail);
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        QString copy;
        uint mode = 0;
        f.tap->before = [&](const ProtocolCall &c) {
            if (copy.isEmpty() && c.kind == ProtocolCall::Command && c.number == CMD_INIT_LOAD_SAVE) {
                copy = f.service->store().tempCopyPath();
                struct stat st {};
                if (::stat(QFile::encodeName(copy).constData(), &st) == 0)
                    mode = st.st_mode & 0777;
            }
        };
        if (fail) {
            sim::Fault fault;
            fault.op = sim::Op::Command;
            fault.number = CMD_RESTART;
            f.bench->addFault(fault);
            f.boxes.answer(platform::IdNo, QStringLiteral("End failed Retry?"));
        }
        QCOMPARE(f.run(XFER_TO_FILE, f.path(QStringLiteral("p.cfg"))), !fail);
        QVERIFY(QFileInfo(copy).fileName().startsWith(QLatin1String("_mt")));
        QCOMPARE(mode, 0600u);
        QVERIFY(!QFile::exists(copy));
    }

    // The column resampling mode of an earlier run is not applied when this run's geometry
    // command fails.
    void staleColumnModeNotApplied()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->KMapCols = 6; // image of 6 columns, ECU of 12: mode 1
        QVERIFY(f.run(XFER_TO_ECU));
        QCOMPARE(f.dm->KMapCols, 12);
        QVERIFY(f.connect());
        f.dm->KMapCols = 6;
        std::int32_t *rpm = f.dm->Slot("RifGiriK");
        for (int i = 0; i < 12; ++i)
            rpm[i] = 1000 * (i + 1);
        sim::Fault fault;
        fault.op = sim::Op::Command;
        fault.number = CMD_QUERY_MAP_SIZE;
        f.bench->addFault(fault);
        f.bench->clearJournal();
        QVERIFY(f.run(XFER_TO_ECU));
        for (const sim::Call &c : f.writes())
            if (c.number == 61)
                QCOMPARE(c.values, (std::vector<std::int32_t>{1000, 2000, 3000, 4000, 5000, 6000}));
        QCOMPARE(rpm[0], 1000);
    }

    // K-map geometry outside the image: from a file it falls back to the edition's default,
    // from the ECU it fails the run before anything is written with it.
    void kMapGeometryBounds_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("no columns") << QByteArray("NumeroColonne=0") << 12 << 12;
        QTest::newRow("40 columns") << QByteArray("NumeroColonne=40") << 12 << 12;
        QTest::newRow("negative rows") << QByteArray("NumeroRighe=-3\r\nNumeroColonne=6") << 12 << 6;
        QTest::newRow("in range") << QByteArray("NumeroRighe=8\r\nNumeroColonne=10") << 8 << 10;
    }
    void kMapGeometryBounds()
    {
        QFETCH(QByteArray, keys);
        QFETCH(int, rows);
        QFETCH(int, cols);
        XferFixture f;
        writeConfig(f, QStringLiteral("g.cfg"), "[Generale]\r\nFlag1=1044\r\n[MappaCoefficientiK]\r\n" + keys + "\r\n");
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("g.cfg"))));
        QCOMPARE(f.dm->KMapRows, rows);
        QCOMPARE(f.dm->KMapCols, cols);
        QCOMPARE(f.dm->Slot("RifGiriK")[cols - 1], 6000);
    }
    void kMapGeometryFromEcuOutOfRange()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.bench->setCommandReply(CMD_QUERY_MAP_SIZE, {12, 20});
        f.bench->clearJournal();
        f.boxes.answer(platform::IdNo, QStringLiteral("Transfer failed"));
        QVERIFY(!f.run(XFER_TO_ECU));
        for (const sim::Call &c : f.writes())
            QVERIFY(c.number != 84 && c.number != 61 && c.number != 55);
        QCOMPARE(f.dm->KMapRows, 12);
    }

    // A save right after an ECU read describes the displacement just read.
    void displacementAfterRead()
    {
        XferFixture f;
        QVERIFY(f.connect());
        f.bench->poke(75, 0, 2000);
        QVERIFY(f.run(XFER_FROM_ECU));
        QVERIFY(f.connect());
        f.bench->poke(75, 0, 1600);
        QVERIFY(f.run(XFER_FROM_ECU));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("d.cfg"))));
        const QStringList e = entries(f.plain(QStringLiteral("d.cfg")));
        QVERIFY(e.contains(QStringLiteral("Generale/CentCubici=1600")));
        QVERIFY(e.contains(QStringLiteral("Generale/Euro=")));
    }

    // A plain INI file, or one scrambled with another pass, does not load as defaults and
    // never reaches the ECU.
    void foreignFileRefused_data()
    {
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("plain ini") << false;
        QTest::newRow("other pass") << true;
    }
    void foreignFileRefused()
    {
        QFETCH(bool, scrambled);
        XferFixture f;
        QVERIFY(f.connect());
        const QByteArray text = "[Generale]\r\nFlag1=1044\r\n[Lambda]\r\nRifLambda=99\r\n";
        if (scrambled) {
            writeConfig(f, QStringLiteral("x.cfg"), text, "another pass");
        } else {
            QFile out(f.path(QStringLiteral("x.cfg")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        f.bench->clearJournal();
        f.boxes.answer(platform::IdNo, QStringLiteral("Cannot read the file"));
        QVERIFY(!f.run(XFER_FROM_FILE, f.path(QStringLiteral("x.cfg"))));
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY(f.writes().empty());
        // The same text scrambled with the edition's pass loads.
        writeConfig(f, QStringLiteral("y.cfg"), text);
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("y.cfg"))));
        QCOMPARE(f.dm->Slot("RifLambda")[0], 99);
    }

    // The saved file's own name is kept in the file's code page.
    void savedFileNameInFileCodePage()
    {
        XferFixture f;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("M\u00fcller \u20ac.cfg"))));
        QVERIFY(
            f.plain(QStringLiteral("M\u00fcller \u20ac.cfg")).contains("NomeConfigurazione=M\xfcller \x80.cfg\r\n"));
    }

    // A save of the K-map group alone still has [Generale], so the program loads it again.
    void partialSaveLoadsAgain()
    {
        XferFixture f;
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->Slot("MappaK")[0] = 77;
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("k.cfg")), XFER_GROUP_KMAP));
        const QStringList e = entries(f.plain(QStringLiteral("k.cfg")));
        QVERIFY(e.contains(QStringLiteral("Generale/VersioneFile=1")));
        QVERIFY(!e.contains(QStringLiteral("Generale/Flag1=1044")));
        f.dm->Slot("MappaK")[0] = 5;
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("k.cfg")), XFER_GROUP_KMAP));
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(f.dm->Slot("MappaK")[0], 77);
    }

    // The injector check: No closes the link and asks the main window to connect again,
    // without the retry question.
    void injectorCheck_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(platform::IdNo);
        QTest::newRow("yes") << int(platform::IdYes);
    }
    void injectorCheck()
    {
        QFETCH(int, answer);
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->Slot("TipoIniettoreSoftware")[1] = 3;
        f.bench->poke(148, 1, 7);
        f.mainForm.messages.clear();
        f.boxes.answer(answer);
        const bool ok = f.run(XFER_TO_ECU | XFER_CHECK_INJECTOR);
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.boxes.last().text, QStringLiteral("Injector differs!!!\nECU has Seven!!!\nContinue?"));
        QCOMPARE(f.boxes.last().flags, platform::mb::YesNo | platform::mb::IconError | platform::mb::DefButton2);
        if (answer == platform::IdNo) {
            QVERIFY(!ok);
            QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_RECONNECT});
            QVERIFY(!f.tap->IsConnected());
        } else {
            QVERIFY(ok);
            QCOMPARE(f.bench->peek(148, 1), 3);
            QCOMPARE(f.bench->peek(148, 0), 3);
        }
    }

    // Pressure corrections to an ECU that keeps them as bytes.
    void pressureCorrectionsToByteEcu_data()
    {
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("sent");
        QTest::newRow("4000") << 4000 << 127;
        QTest::newRow("-4000") << -4000 << -128;
        QTest::newRow("100") << 100 << 3;
    }
    void pressureCorrectionsToByteEcu()
    {
        QFETCH(int, image);
        QFETCH(int, sent);
        XferFixture f("type93");
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(!f.dm->CoeffPressDiffByte);
        f.dm->Slot("CoeffPressDiff")[0] = image;
        QVERIFY(f.run(XFER_TO_ECU));
        QCOMPARE(f.bench->peek(124, 0), sent);
        QCOMPARE(f.dm->Slot("CoeffPressDiff")[0], sent);
        QVERIFY(f.dm->CoeffPressDiffByte);
    }

    // An image of 12 columns written to an ECU of 6 is resampled (mode 2) in every K-map row.
    void columnsResampledForEcu()
    {
        XferFixture f("type93");
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        std::int32_t *k = f.dm->Slot("MappaK");
        for (int c = 0; c < 12; ++c)
            k[c] = 100 + c;
        QVERIFY(f.run(XFER_TO_ECU));
        QCOMPARE(f.dm->KMapCols, 6);
        QCOMPARE(f.dm->KMapRows, 8);
        const std::vector<std::int32_t> expect{101, 103, 105, 107, 109, 111};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(f.bench->peek(84, c), expect[size_t(c)]);
        QCOMPARE(k[11], 111);
    }

    // The ECU's own reducer curve from a file is built only from a sound header; any other
    // header keeps the curve in force.
    void ecuCurveHeaderFromFile_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("built");
        QTest::newRow("no points") << QByteArray("ParametriTempMotore4=0") << false;
        QTest::newRow("200 points") << QByteArray("ParametriTempMotore4=200") << false;
        QTest::newRow("step 0") << QByteArray("ParametriTempMotore2=0") << false;
        QTest::newRow("sound") << QByteArray("ParametriTempMotore4=30") << true;
    }
    void ecuCurveHeaderFromFile()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, built);
        XferFixture f;
        QVERIFY(f.run(XFER_FROM_FILE));
        const TempCurve before = f.dm->ReducerTempCurve;
        QVERIFY(before.built());
        writeConfig(f, QStringLiteral("h.cfg"), "[Generale]\r\nFlag2=5\r\n[Temperatura]\r\n" + header + "\r\n");
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("h.cfg"))));
        QVERIFY(f.dm->GetConfigFlag(10));
        const TempCurve &after = f.dm->ReducerTempCurve;
        if (built) {
            QCOMPARE(after.count, 30);
        } else {
            QCOMPARE(after.count, before.count);
            QVERIFY(after.raw == before.raw);
        }
        (void)f.dm->ReducerTempToRaw(20.0f); // converts without fault either way
    }

    // What a load makes of particular keys (and of their absence).
    void fileLoad_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("tick");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        const QByteArray g = "[Generale]\r\nFlag1=1044\r\nFlag2=1\r\n";
        // Group mask of the load and tick period in the image before it.
        const auto row = [](const char *name, unsigned mask = XFER_ALL_GROUPS, int tick = 2560) -> QTestData & {
            return QTest::newRow(name) << mask << tick;
        };
        row("no keys: flag word") << false << g << QByteArray("ConfigFlags") << 0 << 1044;
        row("no keys: lambda ref") << false << g << QByteArray("RifLambda") << 0 << 28;
        row("no keys: level sensor") << false << g << QByteArray("TipoSensore") << 0 << 129;
        row("no keys: upper rpm") << false << g << QByteArray("PetrolRangeUpperRpm") << 0 << 9000;
        row("no keys: cut-off time") << true << g << QByteArray("TempoCutoff") << 0 << 977;
        // 20 ms is 7812.5 ticks of 2560: the half goes up, as the data module's conversion does.
        row("no keys: filter time on half a tick") << false << g << QByteArray("TInjFiltro") << 3 << 7813;
        row("no keys: opening time") << false << g << QByteArray("TempoAperturaIniettore") << 0 << 586;
        row("no keys: dead times") << false << g << QByteArray("TempoFuoriStabilizzato") << 0 << 234;
        row("no keys: advance map ref 3") << true << g << QByteArray("RifMapAnticipo") << 3 << 179;
        row("no keys: starts limit") << false << g << QByteArray("StartsLimit") << 0 << 255;
        row("no keys: LPG changeover") << false << g << QByteArray("ChangeoverTable189") << 2 << 1040;
        row("no keys: CNG changeover") << false << QByteArray("[Generale]\r\nFlag1=1046\r\n")
                                       << QByteArray("ChangeoverTable189") << 2 << 1900;
        row("no keys: corrections x30") << false << g << QByteArray("CoeffPressDiff") << 0 << 114 * 30;
        row("no keys: area counts") << false << g << QByteArray("AutocalAreaCounts") << 0 << 8;
        row("no keys: service counters") << false << g << QByteArray("ServiceCounters") << 2 << 255;
        row("no keys: pressure calibration") << true << g << QByteArray("PressureSensorCalibration") << 4 << -108;
        row("no keys: heating, injector 0") << false << g << QByteArray("InjectorHeating") << 1 << 2;
        row("heating, injector 7") << false << g + "[Iniezione]\r\nTipoIniettoreSoftware=7\r\n"
                                   << QByteArray("InjectorHeating") << 1 << 22;
        row("injector type to both") << false << g + "[Iniezione]\r\nTipoIniettoreSoftware=7\r\n"
                                     << QByteArray("TipoIniettoreSoftware") << 0 << 7;
        row("safe delay 39 ticks") << false << g + "[Arricchimento]\r\nSafeDelay=39\r\n"
                                   << QByteArray("SafeDelay") << 0 << 781;
        row("safe delay 40 ticks") << false << g + "[Arricchimento]\r\nSafeDelay=40\r\n"
                                   << QByteArray("SafeDelay") << 0 << 40;
        row("instant changeover 2 above 255") << false << g + "[Accensione-Cambio]\r\nPrt00252=300\r\n"
                                              << QByteArray("InstantChangeoverValues") << 2 << 0;
        row("instant changeover 0 above 255") << false << g + "[Accensione-Cambio]\r\nPrt00250=300\r\n"
                                              << QByteArray("InstantChangeoverValues") << 0 << 300;
        row("byte corrections x30") << false
                                    << g + "[PressioneDifferenziale]\r\nCoeffPressDiff0=3\r\nCoeffPressDiffByte=1\r\n"
                                    << QByteArray("CoeffPressDiff") << 0 << 90;
        row("byte correction beyond 32 bits")
            << false << g + "[PressioneDifferenziale]\r\nCoeffPressDiff0=-100000000\r\nCoeffPressDiffByte=1\r\n"
            << QByteArray("CoeffPressDiff") << 0 << int(INT32_MIN);
        row("word corrections as they are")
            << false << g + "[PressioneDifferenziale]\r\nCoeffPressDiff0=3\r\nCoeffPressDiffByte=0\r\n"
            << QByteArray("CoeffPressDiff") << 0 << 3;
        row("mixed sections of one item") << false << g + "[Emulazione]\r\nTempoEmulazioneMagra1=17\r\n"
                                          << QByteArray("KFiltro") << 1 << 17;
        row("petrol sequence key") << true << g + "[Iniezione]\r\nSequenzaInjGas3=9\r\n"
                                   << QByteArray("InjectionSequence") << 11 << 9;
        row("keys in other letter case") << false
                                         << QByteArray("[GENERALE]\r\nflag1=1044\r\n[lambda]\r\nRIFLAMBDA=40\r\n")
                                         << QByteArray("RifLambda") << 0 << 40;
        row("value that is no number") << false << g + "[Lambda]\r\nRifLambda=2,5\r\n"
                                       << QByteArray("RifLambda") << 0 << 0;
        row("hexadecimal value") << false << g + "[Lambda]\r\nRifLambda=$1F\r\n" << QByteArray("RifLambda") << 0 << 31;
        row("extra keys ignored") << false << g + "[Lambda]\r\nRifLambda2=5\r\n[Altro]\r\nRifLambda=6\r\n"
                                  << QByteArray("RifLambda") << 0 << 28;
        row("load leaves the service block") << false << g << QByteArray("ServiceBlock") << 0 << 55;
        // A load that leaves the tick period out converts its time defaults with the ECU's
        // usual tick when the image holds none: T(1.1 ms) = 430.
        row("tick 0: time default", 0x60, 0) << false << g << QByteArray("TempoMortoIniettoreGas") << 0 << 430;
    }
    void fileLoad()
    {
        QFETCH(unsigned, mask);
        QFETCH(int, tick);
        QFETCH(bool, extended);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, slot);
        QFETCH(int, index);
        QFETCH(int, expected);
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        f.dm->Slot("ServiceBlock")[0] = 55;
        f.dm->Slot("TickPeriod")[0] = tick;
        writeConfig(f, QStringLiteral("l.cfg"), text);
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("l.cfg")), mask));
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(f.dm->Slot(slot.constData())[index], expected);
    }

    // The vehicle description of the file.
    void fileDescription()
    {
        XferFixture f;
        const QByteArray forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
        writeConfig(f, QStringLiteral("n.cfg"),
                    "[Generale]\r\nDescrizAuto=" + forty + "\r\nUfficiale=0\r\nPotenza=735\r\nEuro=EURO 5 plus\r\n");
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("n.cfg"))));
        QCOMPARE(f.dm->GetConfigName(), forty.left(28));
        QCOMPARE(f.dm->Info.description, forty);
        QCOMPARE(f.dm->Info.euroClass, QByteArray("EURO 5 plu")); // 10 characters kept
        QVERIFY(qAbs(f.dm->Info.power - 7.35f) < 1e-4);
        QVERIFY(!f.dm->GetNameFlag());
        QCOMPARE(f.dm->Info.firmwareVersion, QByteArray("xxx.xx"));
        QCOMPARE(f.dm->GetLastDownloadDate(), 36526);
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("n2.cfg"))));
        const QStringList e = entries(f.plain(QStringLiteral("n2.cfg")));
        QVERIFY(e.contains(QStringLiteral("Generale/Potenza=735")));
        QVERIFY(e.contains(QStringLiteral("Generale/Ufficiale=0")));
        QVERIFY(e.contains(QStringLiteral("Generale/DescrizAuto=") + QString::fromLatin1(forty)));
        QVERIFY(e.contains(QStringLiteral("Sez0000/Prt0000=0.0")));
        // Without the keys: "Standard", official.
        QVERIFY(f.run(XFER_FROM_FILE));
        QCOMPARE(f.dm->GetConfigName(), QByteArray("Standard"));
        QCOMPARE(f.dm->Info.description, QByteArray("Standard"));
        QVERIFY(f.dm->GetNameFlag());
    }

    // Status rules of single items on an ECU read.
    void readStatusRules_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ignition temps: not supported and more") << true << 110 << 0x06 << true;
        QTest::newRow("extra injection times: not supported and more") << false << 155 << 0x05 << true;
        QTest::newRow("injection table 45: not supported") << false << 45 << 0x04 << true;
        QTest::newRow("injection table 45: not supported and more") << false << 45 << 0x06 << false;
        QTest::newRow("tick period not answered") << false << 121 << 0x01 << true;
        QTest::newRow("split fuel loads refused") << true << 196 << 0x02 << false;
    }
    void readStatusRules()
    {
        QFETCH(bool, extended);
        QFETCH(int, number);
        QFETCH(int, status);
        QFETCH(bool, ok);
        XferFixture f(profileOf(extended));
        QVERIFY(f.connect());
        sim::Fault fault;
        fault.op = sim::Op::ReadParameter;
        fault.number = number;
        fault.status = status;
        f.bench->addFault(fault);
        if (!ok)
            f.boxes.answer(platform::IdNo, QStringLiteral("Transfer failed"));
        QCOMPARE(f.run(XFER_FROM_ECU), ok);
        QCOMPARE(f.boxes.count(), ok ? 0 : 1);
        if (number == 45)
            QVERIFY(!f.dm->IsParamValid("InjectionTable45"));
        if (number == 121)
            QCOMPARE(f.dm->GetTickPeriod(), 2560u);
    }

    // Item behaviour when writing to particular ECUs.
    void writeToType93()
    {
        XferFixture f("type93");
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.dm->Slot("ErrorFlags")[1] = 4;
        f.bench->raiseError(3);
        QVERIFY(f.run(XFER_TO_ECU));
        QVERIFY(f.dm->Slot("NumeroCilindri")[0] & 0x80);
        QVERIFY(f.bench->peek(20, 0) & 0x80);
        QCOMPARE(f.dm->Slot("ErrorFlags")[1], 0);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.bench->peek(29, i), 0);
    }

    // Notes survive the ECU as 6-bit characters: capitals, digits and punctuation from
    // space to underscore come back, lower case does not.
    void notesPacking()
    {
        std::uint8_t bytes[48];
        const QByteArray text = "HELLO_WORLD 0123 [x]a";
        packNotes(text, bytes);
        const QByteArray back = unpackNotes(bytes);
        QCOMPARE(back.size(), 64);
        QCOMPARE(back.left(18), text.left(18));
        QCOMPARE(back.at(18), char(0x38)); // 'x' (0x78) comes back as 0x38
        QCOMPARE(back.at(19), ']');
        QCOMPARE(back.at(20), char(0x21)); // 'a' comes back as '!'
        QCOMPARE(back.mid(21), QByteArray(43, ' '));
    }

    // Column resampling of the K-map-shaped items.
    void resampling_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("half");
        QTest::addColumn<QList<int>>("in");
        QTest::addColumn<QList<int>>("out");
        const QList<int> six{10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0};
        QTest::newRow("6 to 12, half first")
            << 1 << 12 << true << six << QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
        QTest::newRow("6 to 12, copy first")
            << 1 << 12 << false << six << QList<int>{10, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
        const QList<int> twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        QTest::newRow("12 to 6") << 2 << 6 << false << twelve << QList<int>{2, 4, 6, 8, 10, 12, 12, 12, 12, 12, 12, 12};
        QTest::newRow("10 to 12") << 3 << 12 << false << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}
                                  << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11};
        QTest::newRow("10 to 12, beyond 32 bits")
            << 3 << 12 << false << QList<int>{0, 0, 0, 0, 0, 0, 0, -2000000000, 0, 2000000000, 0, 0}
            << QList<int>{0, 0, 0, 0, 0, 0, 0, -2000000000, 0, 1000000000, 2000000000, INT32_MAX};
        QTest::newRow("12 to 10") << 4 << 10 << false << twelve << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11};
    }
    void resampling()
    {
        QFETCH(int, mode);
        QFETCH(int, n);
        QFETCH(bool, half);
        QFETCH(QList<int>, in);
        QFETCH(QList<int>, out);
        std::int32_t v[12];
        for (int i = 0; i < 12; ++i)
            v[i] = in[i];
        TransferRun::resample(v, mode, n, half);
        QList<int> got;
        for (int i = 0; i < 12; ++i)
            got << v[i];
        QCOMPARE(got, out);
    }

    // Default configurations held by the edition: load, and a K-map reload into the ECU that
    // still runs the end step (provenance, date, restart).
    void resourceRuns()
    {
        XferFixture f;
        writeConfig(f, QStringLiteral("r5.cfg"),
                    "[Generale]\r\nFlag1=1044\r\n[Lambda]\r\nRifLambda=77\r\n[MappaCoefficientiK]\r\nMappaK0_0=99\r\n"
                    "[Sez0000]\r\nPrt0000=9.9\r\n");
        static QByteArray resource;
        resource = f.bytes(QStringLiteral("r5.cfg"));
        PersLib().GetResource = [](const char *type, const char *name, int *size) -> const unsigned char * {
            if (QByteArray(type) != "#256" || QByteArray(name) != "#5")
                return nullptr;
            *size = int(resource.size());
            return reinterpret_cast<const unsigned char *>(resource.constData());
        };
        QVERIFY(f.run(XFER_FROM_FILE, QString(), XFER_ALL_GROUPS, 5));
        QCOMPARE(f.dm->Slot("RifLambda")[0], 77);
        QCOMPARE(f.dm->Info.firmwareVersion, QByteArray("9.9"));
        QVERIFY(!f.service->store().TempIniOpen());

        QVERIFY(f.connect());
        f.dm->Slot("RifLambda")[0] = 5;
        f.bench->clearJournal();
        QVERIFY(f.run(XFER_FROM_FILE | XFER_TO_ECU, QString(), XFER_GROUP_KMAP, 5));
        QCOMPARE(f.bench->peek(84, 0), 99);
        QCOMPARE(f.dm->Slot("RifLambda")[0], 5); // outside the mask
        QCOMPARE(f.bench->peek(30, 0), QDate(1899, 12, 30).daysTo(QDate::currentDate()));
        bool restarted = false;
        for (const sim::Call &c : f.bench->journal())
            restarted |= c.op == sim::Op::Command && c.number == CMD_RESTART;
        QVERIFY(restarted);

        f.boxes.answer(platform::IdNo, QStringLiteral("Cannot read the resource"));
        QVERIFY(!f.run(XFER_FROM_FILE, QString(), XFER_ALL_GROUPS, 6));
        QCOMPARE(f.boxes.count(), 1);
        PersLib().GetResource = nullptr;
    }

    // An ECU that waits for a configuration gets it and its mark cleared.
    void clearMark()
    {
        XferFixture f("fresh");
        QVERIFY(f.connect());
        QCOMPARE(f.bench->peek(1, 0) & 1, 1);
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_ECU | XFER_CLEAR_MARK));
        QCOMPARE(f.bench->peek(1, 0) & 1, 0);
        QVERIFY(!f.dm->IsModified());
    }

    // A failed item in a run with the injector check asks no retry question.
    void injectorCheckRunFails()
    {
        XferFixture f;
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        f.bench->poke(148, 1, f.dm->Slot("TipoIniettoreSoftware")[1]);
        sim::Fault fault;
        fault.op = sim::Op::WriteParameter;
        fault.number = 12;
        fault.status = sim::status::Refused;
        f.bench->addFault(fault);
        f.mainForm.messages.clear();
        QVERIFY(!f.run(XFER_TO_ECU | XFER_CHECK_INJECTOR));
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(f.mainForm.kinds(), QList<int>{DATI_EVENT_RECONNECT});
        QVERIFY(!f.dm->TransferBusy);
    }

    // The lambda-type validity also follows the ECU's protocol level.
    void lambdaTypesValidity_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("valid");
        QTest::newRow("level 1") << 1 << false;
        QTest::newRow("level 2") << 2 << true;
    }
    void lambdaTypesValidity()
    {
        QFETCH(int, level);
        QFETCH(bool, valid);
        XferFixture f;
        QVERIFY(f.connect());
        f.dm->EcuInfo.firmwareLevel = std::uint32_t(level);
        QVERIFY(f.run(XFER_FROM_ECU));
        QCOMPARE(f.dm->IsParamValid("TipiLambda"), valid);
    }

    // The edition's K factor limit: after a load and again before the ECU write.
    void kFactorLimit()
    {
        XferFixture f;
        TestEdition::bits |= 1u << 13;
        writeConfig(f, QStringLiteral("kf.cfg"), "[Generale]\r\nFlag1=1044\r\n[Sez0005]\r\nPrt0002=200\r\n");
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("kf.cfg"))));
        QCOMPARE(f.dm->Slot("KFactor")[0], 85);
        QVERIFY(f.connect());
        f.dm->Slot("KFactor")[0] = 120;
        QVERIFY(f.run(XFER_TO_ECU));
        QCOMPARE(f.bench->peek(188, 0), 85);
        TestEdition::bits &= ~(1u << 13);
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("kf.cfg"))));
        QCOMPARE(f.dm->Slot("KFactor")[0], 200);
    }

    // Not-supported answers that end part of an item without failing the run.
    void notSupportedWrites_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("index");
        QTest::newRow("petrol map row 2") << false << int(sim::Op::WriteCell) << 204 << 2;
        QTest::newRow("probe of table 172") << true << int(sim::Op::WriteElement) << 172 << 0;
    }
    void notSupportedWrites()
    {
        QFETCH(bool, extended);
        QFETCH(int, op);
        QFETCH(int, number);
        QFETCH(int, index);
        XferFixture f(profileOf(extended));
        QVERIFY(f.connect());
        QVERIFY(f.run(XFER_FROM_FILE));
        sim::Fault fault;
        fault.op = sim::Op(op);
        fault.number = number;
        fault.index = index;
        fault.result = true;
        fault.status = sim::status::NotSupported;
        f.bench->addFault(fault);
        f.bench->clearJournal();
        QVERIFY(f.run(XFER_TO_ECU));
        int cellsOfRow = 0, rowsWritten = 0, wholeWrites = 0;
        for (const sim::Call &c : f.bench->journal()) {
            if (c.number != number)
                continue;
            if (c.op == sim::Op::WriteCell) {
                cellsOfRow += c.a == index;
                rowsWritten += c.b == 0;
            }
            wholeWrites += c.op == sim::Op::WriteParameter;
        }
        if (op == int(sim::Op::WriteCell)) {
            QCOMPARE(cellsOfRow, 1); // the row ended at its first cell
            QCOMPARE(rowsWritten, 18);
        } else {
            QCOMPARE(wholeWrites, 0);
        }
    }

    // The program's own defaults saved in each layout, against the files it made before
    // (run with GW_UPDATE_GOLDEN=1 to make them again after an intended change); the same
    // under a system locale that writes numbers with a decimal comma.
    void goldenDefaults_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("decimalComma");
        QTest::newRow("older") << false << false;
        QTest::newRow("extended") << true << false;
        QTest::newRow("older, decimal comma") << false << true;
        QTest::newRow("extended, decimal comma") << true << true;
    }
    void goldenDefaults()
    {
        QFETCH(bool, extended);
        QFETCH(bool, decimalComma);
        std::optional<DecimalCommaLocale> locale;
        if (decimalComma) {
            locale.emplace();
            if (!DecimalCommaLocale::commaInForce())
                QSKIP("no locale with a decimal comma can be made here");
        }
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("defaults.cfg"))));
        const QByteArray plain = f.plain(QStringLiteral("defaults.cfg"));
        QVERIFY(!plain.isEmpty());
        const QString golden = QStringLiteral(GW_XFER_GOLDEN_DIR "/defaults-%1.ini")
                                   .arg(extended ? QStringLiteral("extended") : QStringLiteral("older"));
        if (qEnvironmentVariableIsSet("GW_UPDATE_GOLDEN") && !decimalComma) {
            QFile out(golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(plain);
            QSKIP("golden file written");
        }
        QFile in(golden);
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(golden));
        const QStringList expected = entries(in.readAll());
        const QStringList got = entries(plain);
        for (int i = 0; i < qMin(got.size(), expected.size()); ++i)
            QCOMPARE(got.at(i), expected.at(i));
        QCOMPARE(got.size(), expected.size());
    }

    // Every item that a file holds comes back from a save as it went, at the ends of its
    // element range, in both layouts and for both fuels; texts keep the characters of the
    // file's code page outside ASCII.
    void extremesRoundTrip_data()
    {
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("cng");
        QTest::addColumn<int>("phase"); // which elements take the minimum, which the maximum
        for (bool extended : {false, true})
            for (bool cng : {false, true})
                for (int phase : {0, 1})
                    QTest::addRow("%s, %s, %s", extended ? "extended" : "older", cng ? "CNG" : "LPG",
                                  phase ? "max first" : "min first")
                        << extended << cng << phase;
    }
    void extremesRoundTrip()
    {
        QFETCH(bool, extended);
        QFETCH(bool, cng);
        QFETCH(int, phase);
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        QVERIFY(f.run(XFER_FROM_FILE));
        const auto extreme = [phase](int width, bool isSigned, int i) {
            const bool high = (i + phase) % 2 != 0;
            if (width == 2)
                return isSigned ? (high ? 32767 : -32768) : (high ? 65535 : 0);
            return isSigned ? (high ? 127 : -128) : (high ? 255 : 0);
        };
        std::set<Slot> filled;
        const auto fill = [&](Slot slot, int width, bool isSigned, int n) {
            std::int32_t *v = f.dm->Slot(slotName(slot));
            for (int i = 0; i < n; ++i)
                v[i] = extreme(width, isSigned, i);
            filled.insert(slot);
        };
        const TransferItem *items = transferItems();
        for (int n = 0; n < kItemCount; ++n) {
            const TransferItem &it = items[n];
            const bool inFile = it.kind == ItemKind::Plain || it.kind == ItemKind::Rows
                ? it.load == Load::Keys && it.slot != Slot::None
                : it.kind == ItemKind::Custom && it.slot != Slot::None && it.slot != Slot::TickPeriod
                    && it.slot != Slot::PetrolMapCounts && it.slot != Slot::AutocalPetrolTimes
                    && it.slot != Slot::DescrizAuto;
            if (!inFile || (it.layout == Layout::Older && extended) || (it.layout == Layout::Extended && !extended))
                continue;
            fill(it.slot, it.width, it.isSigned,
                 it.kind == ItemKind::Custom ? slotSize(it.slot) : it.count * qMax(it.rows, 1));
        }
        fill(Slot::RifTempiK, 2, true, 12);
        // Values with load rules of their own take the end of the range that a load keeps: a
        // safety delay under 0.1 ms loads as 2 ms, instant changeover values 2 and 3 above 255
        // load as 0.
        f.dm->Slot("SafeDelay")[0] = 65535;
        f.dm->Slot("InstantChangeoverValues")[2] = f.dm->Slot("InstantChangeoverValues")[3] = 255;
        f.dm->Slot("TipoIniettoreSoftware")[0] = f.dm->Slot("TipoIniettoreSoftware")[1];
        f.dm->SetConfigFlag(1, cng);
        f.dm->CoeffPressDiffByte = false;
        if (!extended)
            f.dm->NoteText = QByteArray("Notes \x80\x8a\x9f\xa0\xe4\xff = [x] ; Prt0 \x81\x8d\x8f\x90\x9d end");
        f.dm->InjectorName = "Inj\x80\xe9\xff";
        FileInfo &info = f.dm->Info;
        info.description = "Descr \x80 \xc4\xd6\xdc\xdf \x99 \xff";
        info.euroClass = "Euro\x80"
                         "6\xb2";
        info.engine = "Motor \xe8\xe9";
        info.ecu = "ECU \x9c\x8c";
        info.gearbox = "Cambio \xb5";
        info.displacement = phase ? INT_MAX : INT_MIN;
        info.valves = phase ? INT_MIN : INT_MAX;
        info.cylinders = -1;
        info.modelYear = phase ? -2000 : 65535;
        info.power = phase ? -7.35f : 123.45f;
        QVERIFY(filled.size() > (extended ? 120u : 140u)); // every slot group a file holds
        std::map<Slot, std::vector<std::int32_t>> before;
        for (Slot s : filled)
            before[s].assign(f.dm->Slot(slotName(s)), f.dm->Slot(slotName(s)) + slotSize(s));
        const FileInfo infoBefore = info;
        const QByteArray notesBefore = f.dm->NoteText;
        const QByteArray injBefore = f.dm->InjectorName;

        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("x.cfg"))));
        QVERIFY(f.run(XFER_FROM_FILE)); // everything back to the defaults
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("x.cfg"))));
        QCOMPARE(f.boxes.count(), 0);
        for (Slot s : filled) {
            const std::int32_t *v = f.dm->Slot(slotName(s));
            for (int i = 0; i < slotSize(s); ++i)
                QVERIFY2(v[i] == before[s][size_t(i)],
                         qPrintable(QStringLiteral("%1[%2]: %3, saved as %4")
                                        .arg(QLatin1String(slotName(s)))
                                        .arg(i)
                                        .arg(v[i])
                                        .arg(before[s][size_t(i)])));
        }
        QCOMPARE(f.dm->NoteText, notesBefore);
        QCOMPARE(f.dm->InjectorName, injBefore);
        QCOMPARE(info.description, infoBefore.description);
        QCOMPARE(info.euroClass, infoBefore.euroClass);
        QCOMPARE(info.engine, infoBefore.engine);
        QCOMPARE(info.ecu, infoBefore.ecu);
        QCOMPARE(info.gearbox, infoBefore.gearbox);
        QCOMPARE(info.displacement, infoBefore.displacement);
        QCOMPARE(info.valves, infoBefore.valves);
        QCOMPARE(info.cylinders, infoBefore.cylinders);
        QCOMPARE(info.modelYear, infoBefore.modelYear);
        QCOMPARE(info.power, infoBefore.power);
        QCOMPARE(f.dm->GetConfigName(), infoBefore.description.left(28));
        // And the same keys again from the image it gave (but the file's own name).
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("y.cfg"))));
        const auto keysOf = [&f](const char *name) {
            QStringList e = withoutProvenance(entries(f.plain(QString::fromLatin1(name))));
            e.removeIf([](const QString &k) { return k.startsWith(QLatin1String("Generale/NomeConfigurazione=")); });
            return e;
        };
        const QStringList first = keysOf("x.cfg"), second = keysOf("y.cfg");
        QCOMPARE(second.size(), first.size());
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(second.at(i), first.at(i));
    }

    // A file that holds none of the items' keys gives every item its default: it saves
    // again as the program's own defaults.
    void fileWithoutKeysGivesDefaults_data() { layouts_data(); }
    void fileWithoutKeysGivesDefaults()
    {
        QFETCH(bool, extended);
        XferFixture f(profileOf(extended));
        f.dm->UseExtendedLayout = extended;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("defaults.cfg"))));
        // An image far from the defaults first.
        for (int i = 0; i < kSlotCount; ++i)
            std::fill_n(f.dm->Slot(slotName(Slot(i))), slotSize(Slot(i)), 7);
        f.dm->NoteText = "x";
        f.dm->InjectorName = "y";
        writeConfig(f, QStringLiteral("empty.cfg"), "[Generale]\r\n");
        QVERIFY(f.run(XFER_FROM_FILE, f.path(QStringLiteral("empty.cfg"))));
        QDir().mkpath(f.path(QStringLiteral("again")));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("again/defaults.cfg"))));
        QCOMPARE(f.boxes.count(), 0);
        const QStringList expected = entries(f.plain(QStringLiteral("defaults.cfg")));
        const QStringList got = entries(f.plain(QStringLiteral("again/defaults.cfg")));
        for (int i = 0; i < qMin(got.size(), expected.size()); ++i)
            QCOMPARE(got.at(i), expected.at(i));
        QCOMPARE(got.size(), expected.size());
    }

    // A packed default configuration loads every item but those that only a file loads.
    void packedResource()
    {
        XferFixture f;
        static QByteArray container;
        container = containertool::buildContainer(
            QByteArrayView("[Generale]\r\nFlag1=1044\r\n[Lambda]\r\nRifLambda=77\r\n[Sez0005]\r\nPrt0001=3\r\n"
                           "[Sez0000]\r\nPrt0000=3.7\r\n"));
        QVERIFY(!container.isEmpty());
        PersLib().GetResource = [](const char *type, const char *name, int *size) -> const unsigned char * {
            if (QByteArray(type) != "#256" || QByteArray(name) != "#9")
                return nullptr;
            *size = int(container.size());
            return reinterpret_cast<const unsigned char *>(container.constData());
        };
        f.dm->Slot("ObdType")[0] = 44;        // item 213: a file only
        f.dm->Slot("StartsLimit")[0] = 12;    // item 249: a file only
        f.dm->Slot("AutocalRowFlags")[3] = 1; // item 262: cleared by any load
        QVERIFY(f.run(XFER_FROM_PACKED_RESOURCE, QString(), XFER_ALL_GROUPS, 9));
        QCOMPARE(f.dm->Slot("RifLambda")[0], 77);
        QCOMPARE(f.dm->Slot("ObdType")[0], 44);
        QCOMPARE(f.dm->Slot("StartsLimit")[0], 12);
        QCOMPARE(f.dm->Slot("AutocalRowFlags")[3], 0);
        QCOMPARE(f.dm->Info.firmwareVersion, QByteArray("3.7"));
        QVERIFY(!f.service->store().TempIniOpen());
        PersLib().GetResource = nullptr;
    }

private:
    static void writeConfig(XferFixture &f, const QString &name, const QByteArray &plain, const char *pass = "secret")
    {
        const QString plainPath = f.path(name + QStringLiteral(".in"));
        QFile out(plainPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(plain);
        out.close();
        f.service->store().SetQntxPass(QByteArrayView(pass));
        QVERIFY(f.service->store().EncodeQntxFile(plainPath, f.path(name)));
        f.service->store().SetQntxPass(QByteArrayView("secret"));
    }
};

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
