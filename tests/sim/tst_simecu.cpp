#include "SimHooks.h"
#include <QTest>
class TestSimEcu : public QObject { Q_OBJECT };
QTEST_MAIN(TestSimEcu)
#include "tst_simecu.moc"
