// The demonstration window against the simulated ECU, drawn for real: the K map is shown, Ctrl+Up
// writes the marked cell, the engine speed label is filled by the refresher. The window is
// saved as databind_demo.png in this build folder.
#include "DatabindDemo.h"

#include "platform/Library.h"

#include "SimHooks.h"

#include <QOpenGLWidget>
#include <QTest>

class TestDatabindDemo : public QObject {
    Q_OBJECT
private slots:
    void demo()
    {
        const QString bin = qEnvironmentVariable("GW_TEST_BIN");
        platform::Library::setLibraryFolder(bin);
        DatabindDemo w;
        QVERIFY(w.open());
        sim::SimControl *c = sim::controlOf(qPrintable(bin + QStringLiteral("/libZadovUvi.so")));
        QVERIFY(c);
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.view->Columns(), 12);
        QCOMPARE(w.view->Rows(), 11);
        QImage img = w.view->Canvas()->grabFramebuffer();
        QVERIFY2(w.view->Ready(), "no OpenGL context");
        int covered = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                covered += QColor(img.pixel(x, y)) != QColor(192, 192, 192) ? 1 : 0;
        QVERIFY2(covered > 500, qPrintable(QString::number(covered)));

        // Ctrl+Up raises the marked cell (row 0, column 0) in the ECU.
        const int before = c->peek(84, 0);
        c->clearJournal();
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(c->peek(84, 0), before + 1);
        bool written = false;
        for (const sim::Call &call : c->journal())
            written = written || (call.op == sim::Op::WriteCell && call.number == 84 && call.a == 0 && call.b == 0);
        QVERIFY(written);

        // The engine speed arrives through the refresher.
        c->setRpm(2300);
        QTRY_COMPARE_WITH_TIMEOUT(w.rpmLabel->text(), QStringLiteral("2300 rpm"), 10000);
        QCOMPARE(w.statusLabel->text(), QStringLiteral("No error"));
        w.grab().save(QStringLiteral(GW_DEMO_PNG));
        w.close();
        QVERIFY(!w.connection.DllLoaded());
        platform::Library::setLibraryFolder(QString());
    }
};

QTEST_MAIN(TestDatabindDemo)
#include "tst_databind_demo.moc"
