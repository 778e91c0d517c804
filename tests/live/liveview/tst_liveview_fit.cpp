// The live view on the screen the test is run with (ctest runs it once per screen, on the
// offscreen platform set to that screen): in both modes and at the user's zoom of 100, 125 and
// 150 every button lies inside the work area and the content needs no scrolling; the rpm needle
// moves by repainting its places only.
#include "LiveViewFixture.h"
#include "kit/Settings.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "live/liveview/visualizza_rules.h"

#include <QPaintEvent>
#include <QRegion>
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

    // At every fit an rpm change repaints the needle's old and new places on the dial, not the
    // whole dial, and the needle stands where the dial shows that rpm.
    void needleRepaintsOnlyItsPlaces()
    {
        LiveViewFixture f;
        TFormVisualizza *w = f.open(0);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        f.tap->packets[1] = LiveViewFixture::frameOf({{0, 1000 & 0xFF}, {1, 1000 >> 8}});
        f.ticks(w, 1);
        QCoreApplication::processEvents();
        struct PaintRegion : QObject {
            QRegion painted;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    painted += static_cast<QPaintEvent *>(e)->region();
                return false;
            }
        } paints;
        w->ImageGiri->installEventFilter(&paints);
        f.tap->packets[1] = LiveViewFixture::frameOf({{0, 5000 & 0xFF}, {1, 5000 >> 8}});
        f.ticks(w, 1);
        QCoreApplication::processEvents();
        w->ImageGiri->removeEventFilter(&paints);
        const QRect dial = w->ImageGiri->rect();
        QVERIFY(!paints.painted.isEmpty());
        long long area = 0;
        for (const QRect &r : paints.painted)
            area += (long long)r.width() * r.height();
        QVERIFY2(area * 3 < (long long)dial.width() * dial.height(), qPrintable(QString::number(area)));
        // The picture shown: the needle at 5000, none left at 1000.
        const QImage shown = w->ImageGiri->grab().toImage();
        const QImage own = w->dialImage();
        const auto at = [&](int rpm) {
            const QPoint p = live::visualizza::kDialCentre
                + TFormVisualizza::NeedlePoint(40, live::visualizza::needleAngle(rpm));
            return shown.pixelColor(p.x() * shown.width() / own.width(), p.y() * shown.height() / own.height());
        };
        QCOMPARE(at(5000), w->skinColour());
        QCOMPARE(at(1000), QColor(Qt::white));
        w->close();
    }
};

QTEST_MAIN(TstLiveViewFit)
#include "tst_liveview_fit.moc"
