// Benchmarks of the whole-configuration transfer (figures for the compass, not timed tests).
#include "XferFixture.h"

#include <QElapsedTimer>
#include <QTest>

using namespace transfer;

class BenchTransfer : public QObject {
    Q_OBJECT
private slots:
    // One whole read of the ECU with the link model at its default speed. The link sleeps
    // its computed time for real; the program's own specified waits stay virtual. Prints
    // the wall time, the model's link time and their ratio.
    void wholeReadAgainstLinkTime()
    {
        XferFixture f;
        QVERIFY(f.connect());
        // A precise wait, so that the figure shows the program and not the sleep's granularity.
        f.hostCallbacks.sleepMs = [](void *, int ms) {
            QElapsedTimer w;
            w.start();
            while (w.nsecsElapsed() < qint64(ms) * 1000000) {
            }
        };
        if (auto set = reinterpret_cast<SetHostCallbacksFn>(dlsym(RTLD_DEFAULT, "_SetHostCallbacks")))
            set(&f.hostCallbacks);
        f.bench->setLinkSpeed(57600, 0);
        f.bench->clearLinkTime();
        QElapsedTimer t;
        t.start();
        QVERIFY(f.run(XFER_FROM_ECU));
        const double wall = double(t.nsecsElapsed()) / 1e6;
        const double link = f.bench->linkTimeMs();
        qInfo("whole read: %.1f ms wall, %.1f ms link, ratio %.3f", wall, link, link > 0 ? wall / link : 0.0);
    }

    void fileToImage()
    {
        XferFixture f;
        f.dm->UseExtendedLayout = false;
        QVERIFY(f.run(XFER_FROM_FILE));
        QVERIFY(f.run(XFER_TO_FILE, f.path(QStringLiteral("full.cfg"))));
        const QString name = f.path(QStringLiteral("full.cfg"));
        QBENCHMARK { f.run(XFER_FROM_FILE, name); }
    }

    void imageToFile()
    {
        XferFixture f;
        f.dm->UseExtendedLayout = false;
        QVERIFY(f.run(XFER_FROM_FILE));
        const QString name = f.path(QStringLiteral("out.cfg"));
        QBENCHMARK { f.run(XFER_TO_FILE, name); }
    }
};

QTEST_MAIN(BenchTransfer)
#include "bench_transfer.moc"
