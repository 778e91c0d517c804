// The live view on the screen the test is run with (ctest runs it once per screen, on the
// offscreen platform set to that screen): in both modes every button lies inside the work area
// and the content needs no scrolling.
#include "LiveViewFixture.h"
#include "kit/controls/ButtonImage.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using live::TFormVisualizza;

class TstLiveViewFit : public QObject {
    Q_OBJECT
private slots:
    void fitsTheWorkArea_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("live view") << 0;
        QTest::newRow("auto-calibration") << 1;
    }
    void fitsTheWorkArea()
    {
        QFETCH(int, mode);
        LiveViewFixture f;
        TFormVisualizza *w = f.open(mode);
        QVERIFY(w);
        w->show();
        w->Timer->stop(); // the test runs no ticks
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect area = w->screen()->availableGeometry();
        qInfo("work area %dx%d, window %dx%d", area.width(), area.height(), w->width(), w->height());
        QVERIFY(area.contains(w->frameGeometry()));
        int buttons = 0;
        for (const kit::TButtonImage *b : w->findChildren<kit::TButtonImage *>()) {
            if (!b->isVisible())
                continue;
            ++buttons;
            const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
            QVERIFY2(area.contains(global), qPrintable(b->objectName()));
        }
        QCOMPARE(buttons, mode == 0 ? 2 : 3); // Esci and Oscilloscopio, and Avvia in mode 1
        const auto *scroller = w->findChild<QScrollArea *>(QStringLiteral("ContentScroller"));
        QVERIFY(scroller);
        QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), 0);
        w->close();
    }
};

QTEST_MAIN(TstLiveViewFit)
#include "tst_liveview_fit.moc"
