// The sample store and the chart: the per-column envelope against a plain scan, spikes seen at
// every zoom, running extremes, recordings whose times go backwards, the incremental layer
// against a whole drawing, labels and zoom.
#include "live/acquisition/SampleStore.h"
#include "live/scope/Chart.h"

#include "PinnedLocale.h"

#include <QTest>

#include <cmath>
#include <random>

using live::Chart;
using live::SampleStore;

namespace {

SampleStore::Values values(double v)
{
    SampleStore::Values a;
    a.fill(SampleStore::kAbsent);
    a[0] = v;
    return a;
}

// Pixels of a colour inside a rectangle of an image.
int countColour(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += QColor(img.pixel(x, y)) == c;
    return n;
}

void onlyTraceZero(Chart &chart)
{
    for (int i = 1; i < Chart::kTraces; ++i)
        chart.setTraceActive(i, false);
    chart.setTraceStyle(0, QColor(255, 0, 0), 1, false);
    chart.setLegendVisible(false);
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    // The envelope of a window is the min/max of its samples per column.
    void envelope_data()
    {
        QTest::addColumn<double>("t0");
        QTest::addColumn<double>("t1");
        QTest::addColumn<int>("columns");
        QTest::newRow("whole") << 0.0 << 200.0 << 300;
        QTest::newRow("inside") << 13.37 << 61.2 << 97;
        QTest::newRow("few samples per column") << 10.0 << 12.0 << 500;
        QTest::newRow("past the end") << 150.0 << 400.0 << 64;
    }
    void envelope()
    {
        QFETCH(double, t0);
        QFETCH(double, t1);
        QFETCH(int, columns);
        SampleStore s;
        std::mt19937 rng(7);
        for (int i = 0; i < 10000; ++i) {
            SampleStore::Values v;
            for (double &x : v)
                x = (rng() % 10 == 0) ? SampleStore::kAbsent : double(int(rng() % 2000)) - 1000.0;
            s.append(i * 0.02, v);
        }
        for (int tr : {0, 5, 17}) {
            const auto env = s.envelope(tr, t0, t1, columns);
            QCOMPARE(int(env.size()), columns);
            const double w = (t1 - t0) / columns;
            std::vector<SampleStore::Column> want(static_cast<std::size_t>(columns));
            for (std::size_t i = 0; i < s.size(); ++i) {
                const double t = s.time(i), v = s.value(tr, i);
                if (t < t0 || t >= t1 || std::isnan(v))
                    continue;
                // The column whose start is the last one at or before t, as the store divides.
                int c = std::min(columns - 1, int((t - t0) / w));
                while (c + 1 < columns && t >= t0 + w * (c + 1))
                    ++c;
                while (c > 0 && t < t0 + w * c)
                    --c;
                auto &col = want[std::size_t(c)];
                if (!col.valid) {
                    col = {true, v, v, v, v};
                } else {
                    col.last = v;
                    col.min = std::min(col.min, v);
                    col.max = std::max(col.max, v);
                }
            }
            for (int c = 0; c < columns; ++c) {
                const auto &a = env[std::size_t(c)], &b = want[std::size_t(c)];
                QCOMPARE(a.valid, b.valid);
                if (a.valid) {
                    QCOMPARE(a.first, b.first);
                    QCOMPARE(a.last, b.last);
                    QCOMPARE(a.min, b.min);
                    QCOMPARE(a.max, b.max);
                }
            }
        }
    }

    // The running extremes equal a scan; absent values are no points.
    void extremes()
    {
        SampleStore s;
        std::mt19937 rng(3);
        for (int i = 0; i < 5000; ++i) {
            SampleStore::Values v;
            for (int k = 0; k < SampleStore::kTraces; ++k)
                v[std::size_t(k)] = k >= 12 ? SampleStore::kAbsent : std::ldexp(double(int(rng() % 1000)) - 500, k % 4);
            s.append(i, v);
        }
        for (int tr = 0; tr < SampleStore::kTraces; ++tr) {
            double lo = 0, hi = 0;
            if (tr >= 12) {
                QVERIFY(!s.extremes(tr, lo, hi));
                QCOMPARE(s.pointCount(tr), std::size_t(0));
                continue;
            }
            QVERIFY(s.extremes(tr, lo, hi));
            double l = 1e300, h = -1e300;
            for (std::size_t i = 0; i < s.size(); ++i) {
                l = std::min(l, s.value(tr, i));
                h = std::max(h, s.value(tr, i));
            }
            QCOMPARE(lo, l);
            QCOMPARE(hi, h);
            QCOMPARE(s.pointCount(tr), s.size());
            double rl, rh;
            QVERIFY(s.rangeMinMax(tr, 0, s.size(), rl, rh));
            QCOMPARE(rl, l);
        }
        s.clear();
        QCOMPARE(s.size(), std::size_t(0));
        QCOMPARE(s.memoryBytes(), std::size_t(0));
    }

    // A one-sample spike among 100,000 is drawn at every zoom.
    void spikeAtEveryZoom_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("whole recording") << 0.0 << 2000.0;
        QTest::newRow("a tenth") << 1200.0 << 1400.0;
        QTest::newRow("ten seconds") << 1230.0 << 1240.0;
    }
    void spikeAtEveryZoom()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        SampleStore s;
        for (int i = 0; i < 100000; ++i)
            s.append(i * 0.02, values(i == 61733 ? 10.0 : 0.5 + 0.4 * std::sin(i * 0.01)));
        Chart chart(s);
        onlyTraceZero(chart);
        chart.setLeftRange(0, 12);
        chart.setBottomRange(from, to);
        const QImage img = chart.renderImage(QSize(640, 400));
        chart.resize(640, 400);
        const QRect plot = chart.plotRect();
        // Above value 5: only the spike reaches there.
        const int top = plot.top() + plot.height() * 7 / 12 - plot.height() / 3;
        QVERIFY(countColour(img, QRect(plot.left(), plot.top() + 2, plot.width(), top - plot.top()), QColor(255, 0, 0))
                > 0);
    }

    // Times that go backwards: every sample is drawn, in row order.
    void timesGoingBackwards()
    {
        SampleStore s;
        s.append(0, values(1));
        s.append(10, values(1));
        s.append(5, values(9)); // earlier than the previous row
        s.append(6, values(1));
        QVERIFY(!s.monotonic());
        Chart chart(s);
        onlyTraceZero(chart);
        chart.setLeftRange(0, 10);
        chart.setBottomRange(0, 10);
        chart.resize(500, 300);
        const QImage img = chart.renderImage(QSize(500, 300));
        const QRect plot = chart.plotRect();
        const int x = plot.left() + plot.width() / 2, y = plot.top() + plot.height() / 10;
        QVERIFY(countColour(img, QRect(x - 4, y - 4, 9, 9), QColor(255, 0, 0)) > 0);
    }

    // A growing recording is drawn by scrolling the layer and adding segments; the result is
    // the same picture as a whole drawing.
    void incrementalLayerMatchesWholeDrawing()
    {
        SampleStore s;
        Chart chart(s);
        chart.setLeftRange(-2, 2);
        chart.setBottomRange(0, 10);
        chart.setTraceStyle(0, QColor(255, 0, 0), 1, false);
        chart.setTraceStyle(1, QColor(0, 255, 0), 1, false);
        chart.resize(600, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.repaint();
        const int full0 = chart.fullRedraws();
        for (int i = 0; i < 1500; ++i) {
            SampleStore::Values v;
            v.fill(SampleStore::kAbsent);
            const double t = i * 0.02;
            v[0] = std::sin(t * 2);
            v[1] = std::cos(t * 3);
            s.append(t, v);
            if (t > 10)
                chart.setBottomRange(t - 10, t);
            if (i == 700)
                chart.addBar(Chart::MarkersPos, t, 1.5);
            chart.samplesAppended();
            chart.repaint();
        }
        QCOMPARE(chart.fullRedraws(), full0);
        QVERIFY(chart.incrementalUpdates() >= 1400);
        const QImage grown = chart.grab().toImage();
        chart.invalidate();
        chart.repaint();
        const QImage whole = chart.grab().toImage();
        const QRect plot = chart.plotRect().adjusted(2, 2, -2, -2);
        int differ = 0, total = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                // The layer's origin may stand up to a pixel off the axis minimum.
                ++total;
                const QRgb g = grown.pixel(x, y);
                differ += g != whole.pixel(x, y) && g != whole.pixel(x - 1, y) && g != whole.pixel(x + 1, y);
            }
        QVERIFY2(differ < total / 100, qPrintable(QString("%1 of %2 pixels differ").arg(differ).arg(total)));
        QVERIFY(countColour(grown, plot, QColor(255, 0, 0)) > 100);
    }

    // The layer a recording grew tick by tick, or a view moved by a marker step, an arrow or a
    // pan, holds the very pixels a whole drawing of the same view gives: lines join across the
    // scroll (no dashes, no gaps), and what a step uncovers is drawn.
    void layerEqualsWholeDrawing_data()
    {
        QTest::addColumn<int>("chartWidth");
        QTest::addColumn<bool>("recording"); // false: 60 s loaded at once, then the view moves
        QTest::addColumn<QList<double>>("moves"); // the views' left ends in turn (span 30 s)
        QTest::newRow("recording 60 s, scrolling past 30 s") << 900 << true << QList<double>{};
        QTest::newRow("recording 60 s, envelope columns") << 420 << true << QList<double>{};
        QTest::newRow("next marker, three times") << 900 << false << QList<double>{11.5 - 15, 26.5 - 15, 33.0 - 15};
        QTest::newRow("previous marker, arrows") << 900 << false << QList<double>{18.0, 11.5, 11.5 - 0.37};
        QTest::newRow("pan by a few pixels, envelope columns") << 420 << false << QList<double>{5.0, 5.2, 4.9};
    }
    void layerEqualsWholeDrawing()
    {
        QFETCH(int, chartWidth);
        QFETCH(bool, recording);
        QFETCH(QList<double>, moves);
        SampleStore s;
        Chart chart(s);
        for (int i = 0; i < Chart::kTraces; ++i)
            chart.setTraceStyle(i, QColor::fromHsv(i * 20, 255, 255), 2, (i >= 9 && i <= 11) || i >= 15);
        chart.setLeftRange(-2, 8);
        chart.setBottomRange(0, 30);
        chart.resize(chartWidth, 400);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        auto sample = [](int i) {
            const double t = i * 0.02;
            SampleStore::Values v;
            for (int k = 0; k < Chart::kTraces; ++k)
                v[std::size_t(k)] = k % 4 == 3 ? 0.0 : 3 + 2.5 * std::sin(t * (0.3 + k * 0.17) + k);
            return v;
        };
        const int ticks = 3000; // 60 s at 20 ms
        if (recording) {
            chart.repaint();
            const int full0 = chart.fullRedraws();
            for (int i = 0; i < ticks; ++i) {
                const double t = i * 0.02;
                s.append(t, sample(i));
                if (i % 700 == 350)
                    chart.addBar(Chart::MarkersPos, t, 7);
                chart.samplesAppended();
                if (t > 30)
                    chart.setBottomRange(t - 30, t);
                chart.repaint();
            }
            // Drawn as it grew: a whole drawing only where the drawing changes its kind (from
            // lines to per-column envelopes as the samples fill the view).
            QVERIFY(chart.fullRedraws() - full0 <= 1);
        } else {
            for (int i = 0; i < ticks; ++i)
                s.append(i * 0.02, sample(i));
            for (double t : {11.5, 26.5, 33.0})
                chart.addBar(Chart::AutoMarkersPos, t, 7);
            chart.invalidate();
            chart.repaint();
            for (double left : moves) {
                chart.setBottomRange(left, left + 30);
                chart.repaint();
            }
        }
        const QImage kept = chart.grab().toImage();
        chart.invalidate();
        chart.repaint();
        const QImage whole = chart.grab().toImage();
        QCOMPARE(kept.size(), whole.size());
        // Pixel for pixel, but for a few lone ones where the stroker rounds a line moved by whole
        // pixels a last bit differently (a gap or a missing strip is hundreds).
        int differ = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                differ += kept.pixel(x, y) != whole.pixel(x, y);
        QVERIFY2(differ <= 4, qPrintable(QString("%1 pixels differ").arg(differ)));
        // And the view holds the data across the plot.
        const QRect plot = chart.plotRect();
        for (const QRect part : {QRect(plot.left(), plot.top(), plot.width() / 4, plot.height()),
                                 QRect(plot.right() - plot.width() / 4, plot.top(), plot.width() / 4, plot.height())})
            QVERIFY(plot.width() / 4 * plot.height() - countColour(whole, part, Qt::black) > 1000);
    }

    // Values a loaded file may hold (huge, or large and equal) draw in bounded time.
    void extremeValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("1e300") << 1e300;
        QTest::newRow("-1e300") << -1e300;
        QTest::newRow("1e17 constant") << 1e17;
    }
    void extremeValues()
    {
        QFETCH(double, value);
        SampleStore s;
        for (int i = 0; i < 1000; ++i)
            s.append(i * 0.02, values(value));
        Chart chart(s);
        chart.setLeftAutomatic(true);
        chart.fitBottomToData();
        const QImage img = chart.renderImage(QSize(400, 300));
        QVERIFY(!img.isNull());
        chart.setLeftRange(value, value);
        QVERIFY(!chart.renderImage(QSize(400, 300)).isNull());
    }

    // The bottom axis' labels take the separators of the user's locale: tenths after its decimal
    // point, thousands grouped with its separator (a point, a no-break space, an apostrophe).
    void bottomLabels_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("C 0") << "C" << 0.0 << "000.0";
        QTest::newRow("C 5") << "C" << 5.0 << "005.0";
        QTest::newRow("C 31.25") << "C" << 31.25 << "031.3";
        QTest::newRow("C 1234.56") << "C" << 1234.56 << "1,234.6";
        QTest::newRow("C -2.5") << "C" << -2.5 << "-002.5";
        QTest::newRow("C 1e6") << "C" << 1000000.0 << "1,000,000.0";
        QTest::newRow("de_DE 31.25") << "de_DE" << 31.25 << "031,3";
        QTest::newRow("de_DE 1e6") << "de_DE" << 1000000.0 << "1.000.000,0";
        QTest::newRow("pl_PL 1234.56") << "pl_PL" << 1234.56 << QStringLiteral("1\u00A0234,6");
        QTest::newRow("pl_PL -2.5") << "pl_PL" << -2.5 << "-002,5";
        QTest::newRow("de_CH 1e6") << "de_CH" << 1000000.0 << QStringLiteral("1\u2019000\u2019000.0");
    }
    void bottomLabels()
    {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(QString, text);
        const PinnedLocale pinned{QLocale(locale)};
        QCOMPARE(Chart::bottomLabel(value), text);
    }

    // Zoom to a percentage is taken from the extent before the first step; undo restores it.
    void zoom()
    {
        SampleStore s;
        Chart chart(s);
        chart.setLeftRange(0, 15);
        chart.setBottomRange(0, 30);
        chart.zoomPercent(120);
        QVERIFY(chart.isZoomed());
        QCOMPARE(chart.bottomMax() - chart.bottomMin(), 25.0);
        QCOMPARE(chart.leftMax() - chart.leftMin(), 12.5);
        chart.zoomPercent(200);
        QCOMPARE(chart.bottomMax() - chart.bottomMin(), 15.0);
        QCOMPARE((chart.bottomMax() + chart.bottomMin()) / 2, 15.0);
        chart.undoZoom();
        QVERIFY(!chart.isZoomed());
        QCOMPARE(chart.bottomMin(), 0.0);
        QCOMPARE(chart.bottomMax(), 30.0);
        QCOMPARE(chart.leftMax(), 15.0);
        // Bars by name.
        QVERIFY(chart.barsNamed("SeriesCursoreNeg"));
        QVERIFY(!chart.barsNamed("Nope"));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
