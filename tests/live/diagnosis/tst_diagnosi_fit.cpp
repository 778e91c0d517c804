// The diagnosis window on the screen the test is run with (ctest runs it once per screen, on the
// offscreen platform set to that screen): at the user's zoom of 100, 125 and 150 the window and
// its Esci lie inside the work area and the content needs no scrolling.
#include "XferFixture.h"
#include "kit/Settings.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "live/diagnosis/Diagnosi.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using live::TFormDiagnosi;

class TstDiagnosiFit : public QObject {
    Q_OBJECT
private slots:
    void fitsTheWorkArea_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {100, 125, 150})
            QTest::addRow("zoom %d", zoom) << zoom;
    }
    void fitsTheWorkArea()
    {
        QFETCH(int, zoom);
        XferFixture f;
        TestEdition::bits = 0;
        f.dm->VydRegistryData->SetInteger(settings::Zoom, zoom);
        TFormDiagnosi w(*f.dm, nullptr);
        w.show();
        w.Timer->stop(); // the test runs no link checks
        w.TimerTempi->stop();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect area = w.screen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        qInfo("work area %dx%d, window %dx%d at %d, %d", area.width(), area.height(), frame.width(), frame.height(),
              frame.x(), frame.y());
        QVERIFY(area.contains(w.frameGeometry()));
        // With its title bar above it, where a desktop draws one.
        QVERIFY(w.frameGeometry().height() + 32 <= area.height() || w.isMaximized());
        const QRect exit(w.ButtonExit->mapToGlobal(QPoint(0, 0)), w.ButtonExit->size());
        QVERIFY2(area.contains(exit), qPrintable(QStringLiteral("Esci at %1, %2").arg(exit.x()).arg(exit.y())));
        const auto *scroller = w.findChild<QScrollArea *>(QStringLiteral("ContentScroller"));
        QVERIFY(scroller);
        QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        w.close();
        f.dm->VydRegistryData->SetInteger(settings::Zoom, 100);
    }
};

QTEST_MAIN(TstDiagnosiFit)
#include "tst_diagnosi_fit.moc"
