// Start-up of the whole program against the stand-in libraries (built into GW_TEST_BIN).
#include <QTest>

class TstStartup : public QObject {
    Q_OBJECT
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
