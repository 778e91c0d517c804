// The configuration-file pass held by the data module, as the transfer uses it: a refused pass
// text leaves the previous one in force, and files still scramble and unscramble with it.
#include "XferFixture.h"

#include <QTest>

using transfer::XFER_FROM_FILE;
using transfer::XFER_TO_FILE;

class TstDataPassXfer : public QObject {
    Q_OBJECT
private slots:
    void refusedPassKeepsFilesReadable_data();
    void refusedPassKeepsFilesReadable();
};

void TstDataPassXfer::refusedPassKeepsFilesReadable_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("50 characters") << QByteArray(50, 'z');
}

void TstDataPassXfer::refusedPassKeepsFilesReadable()
{
    QFETCH(QByteArray, refused);
    XferFixture f;
    const QByteArray mine("Workshop pass");
    QVERIFY(f.dm->SetQntxPass(mine));
    QVERIFY(!f.dm->SetQntxPass(refused));
    QCOMPARE(f.dm->QntxPass, mine);

    QVERIFY(f.run(XFER_FROM_FILE));
    const QString file = f.path(QStringLiteral("car.cfg"));
    QVERIFY(f.run(XFER_TO_FILE, file));
    QVERIFY(f.run(XFER_FROM_FILE, file));
    QCOMPARE(f.boxes.count(), 0);

    // The file is scrambled with the pass in force, not with the refused text or a cut one.
    transfer::ConfigFileStore &store = f.service->store();
    auto plainWith = [&](const QByteArray &pass) {
        const QString plain = f.path(QStringLiteral("car.plain"));
        if (!store.SetQntxPass(pass) || !store.DecodeQntxFile(file, plain))
            return QByteArray();
        QFile p(plain);
        return p.open(QIODevice::ReadOnly) ? p.readAll() : QByteArray();
    };
    QVERIFY(plainWith(mine).contains("[Generale]"));
    QVERIFY(!plainWith("secret").contains("[Generale]")); // the edition's pass
}

QTEST_GUILESS_MAIN(TstDataPassXfer)
#include "tst_datapassxfer.moc"
