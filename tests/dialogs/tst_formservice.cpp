#include <QtTest>
class TestFormService : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestFormService)
#include "tst_formservice.moc"
