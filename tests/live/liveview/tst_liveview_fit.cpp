// The live view on the screen the test is run with (ctest runs it once per screen, on the
// offscreen platform set to that screen): in both modes and at the user's zoom of 100, 125 and
// 150 every button lies inside the work area and the content needs no scrolling.
#include "LiveViewFixture.h"
#include "kit/Settings.h"
#include "kit/VydRegistryData.h"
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
        QTest::addColumn<int>("zoom"); // the user's setting
        for (int zoom : {100, 125, 150}) {
            QTest::addRow("live view, zoom %d", zoom) << 0 << zoom;
            QTest::addRow("auto-calibration, zoom %d", zoom) << 1 << zoom;
        }
    }
    void fitsTheWorkArea()
    {
        QFETCH(int, mode);
        QFETCH(int, zoom);
        LiveViewFixture f;
        f.dm->VydRegistryData->SetInteger(settings::Zoom, zoom);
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
