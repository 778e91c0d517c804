// Whole-configuration transfers in both layouts against the simulated ECU and the
// configuration file store.
#include "XferFixture.h"
#include "transfer/TransferBehaviours.h"

#include <QRegularExpression>
#include <QTest>
#include <set>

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

// Drops the keys that describe where and when a file was made.
QStringList withoutProvenance(QStringList e)
{
    e.removeIf([](const QString &s) { return s.startsWith(QLatin1String("Sez0000/")); });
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
        QTest::newRow("older") << false << 1740;
        QTest::newRow("extended") << true << 1463;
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
};

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
