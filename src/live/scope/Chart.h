#pragma once
// The chart of the oscilloscope and of the recorded-data viewer: 18 traces of a SampleStore
// against time, eight bar series for the vertical marker and cursor lines, a left axis
// (manual or automatic), a bottom axis (time, labels "#,000.0"), a legend with a check box per
// trace, rubber-band zoom, zoom to a percentage, undo zoom, panning along X and a click on the
// time axis. Painted with QPainter on the raster engine.
//
// Speed: the traces and the marker lines live in a cached layer that always holds what a whole
// drawing of the view would. When the time axis moves by whole pixels with its span kept (the
// recording's scroll, a step to a marker, a pan) the layer is moved and only the columns it
// uncovers are drawn; new samples and new bars draw only the columns they touch, with the
// samples around them so that lines join as in a whole drawing. The whole layer is drawn again
// when the view changes otherwise (span, left axis, resize, legend, titles, colours,
// activity), after a load (invalidate()) or when bars are removed. A full drawing
// costs O(pixels + blocks) per trace: where a pixel column holds more than one sample, the
// trace is reduced to that column's first, last, min and max (SampleStore::envelope), so a
// one-sample spike stays visible at any zoom. The cursor is drawn over the layer.
//
// Thread: GUI thread only.
#include "live/acquisition/SampleStore.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

namespace live {

class Chart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTraces = SampleStore::kTraces;

    struct Trace {
        QString title;
        QColor colour = Qt::red;
        int width = 2;
        bool dashed = false;
        bool active = true;
        bool inLegend = true;
    };

    // The bar series, in this order; their names are the series' names.
    enum Bars : int {
        MarkersPos,
        MarkersNeg,
        CursorePos,
        CursoreNeg,
        AutoMarkersPos,
        AutoMarkersNeg,
        EcuMarkersPos,
        EcuMarkersNeg,
        BarCount
    };
    struct BarSeries {
        QString name;
        QColor colour, outline;
        std::vector<double> x, y; // one bar from 0 to y at x
    };

    // store outlives the chart.
    explicit Chart(const SampleStore &store, QWidget *parent = nullptr);

    // ---- traces ----
    const Trace &trace(int i) const { return m_traces[std::size_t(i)]; }
    void setTraceTitle(int i, const QString &title);
    void setTraceStyle(int i, const QColor &colour, int width, bool dashed);
    void setTraceActive(int i, bool active);
    void setTraceInLegend(int i, bool on);
    // Points of a trace (samples that carry its value).
    std::size_t tracePoints(int i) const { return m_store.pointCount(i); }

    // ---- bars ----
    const BarSeries &bars(int series) const { return m_bars[std::size_t(series)]; }
    // The series of that name (SeriesMarkersPos ... SeriesCursoreNeg); null when none.
    const BarSeries *barsNamed(const QString &name) const;
    void setBarColours(int series, const QColor &fill, const QColor &outline);
    void addBar(int series, double x, double y);
    void clearBars(int series);

    // ---- axes ----
    void setLeftAutomatic(bool on);
    bool leftAutomatic() const { return m_leftAuto; }
    void setLeftRange(double min, double max);
    // The left axis in force (the automatic range when automatic).
    double leftMin() const;
    double leftMax() const;
    void setBottomRange(double min, double max);
    double bottomMin() const { return m_xMin; }
    double bottomMax() const { return m_xMax; }
    // The bottom axis spans the recording (first to last time) once.
    void fitBottomToData();
    // The time under a widget x position (the bottom axis mapping).
    double bottomValueAt(double x) const;
    // The plot area in widget coordinates.
    QRect plotRect() const;

    // ---- look ----
    void setLegendVisible(bool on);
    bool legendVisible() const { return m_legendVisible; }
    void setLegendColours(const QColor &back, const QColor &text);
    QColor legendBackground() const { return m_ink.legendBack; }
    QColor legendText() const { return m_ink.legendText; }
    void setBackground(const QColor &c);
    QColor background() const { return m_ink.background; }
    // The plot's wall (default: the background).
    void setWall(const QColor &c);
    void setAxisTextColour(const QColor &c);
    void setTitle(const QString &title);
    void setBottomTitle(const QString &title);
    void setBottomLabelFormat(bool thousands) { m_thousands = thousands; }

    // ---- zoom ----
    // Both axes show 100 / percent of the extent they had before the first zoom step, around
    // their current centres.
    void zoomPercent(double percent);
    void undoZoom();
    bool isZoomed() const { return m_zoomed; }

    // ---- drawing ----
    // New samples were appended to the store: scroll and draw only what is new.
    void samplesAppended();
    // Everything changed (a load, a cleared store): the next paint draws the whole layer.
    void invalidate();
    // The whole chart drawn into an image of that size (export); forPrint: on a white page
    // with black text and axes (printing), the screen's colours untouched.
    QImage renderImage(const QSize &size, bool forPrint = false) const;
    // Counters for tests: whole-layer drawings and incremental updates so far.
    int fullRedraws() const { return m_fullRedraws; }
    int incrementalUpdates() const { return m_incremental; }

    // The bottom-axis label of a value: "#,000.0".
    static QString bottomLabel(double v, bool thousands = true);

signals:
    // The user zoomed with the mouse (ChartDrtZoom).
    void zoomedByUser();
    // A click on the time axis, with the time under it (ChartDrtClickAxis).
    void axisClicked(double time);
    // A legend check box changed a trace's activity.
    void legendToggled(int trace);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    // A view of the time axis: time t stands at plot.left() + t x pps - col. The layer's col is
    // a whole number, so that a move by whole pixels moves every point by exactly that much.
    struct View {
        double x0, x1, y0, y1;
        QRectF plot;
        double pps = 1, col = 0;
        double x(double time) const;
        double y(double value) const;
    };
    struct Layout {
        QRect plot, legend;
        int titleHeight = 0;
    };
    // The colours of everything but the traces and bars.
    struct Ink {
        QColor background = Qt::black, wall = Qt::black, axisText = Qt::white, legendBack = Qt::black,
               legendText = Qt::white;
        bool print = false;
    };
    // Samples [a, b) that a drawing takes.
    struct Span {
        std::size_t a = 0, b = 0;
    };
    // Pixels beyond the part drawn whose samples and corners are taken into the drawing.
    static constexpr int kEdge = 3;
    Layout layoutFor(const QSize &size, const QFontMetrics &fm) const;
    View viewFor(const QRect &plot) const;
    View layerView(const QRect &plot) const;
    void computeAutoRange(double &lo, double &hi) const;
    Span spanOf(const View &v, double from, double to) const;
    // Whether the view holds more than two samples a pixel (drawn as a per-column envelope).
    bool denseView(const View &v) const;
    static int columnsOf(const View &v);
    static QRegion dashStripes(const View &v, int from, int to);
    // One trace as a whole drawing of the view gives it in the pixel columns [from, to) (the
    // painter's clip holds them).
    void drawTrace(QPainter &p, const View &v, int trace, int from, int to, const Ink &ink) const;
    void drawBars(QPainter &p, const View &v, int series) const;
    void drawFrame(QPainter &p, const Layout &l, const View &v, const QSize &size, const Ink &ink) const;
    void drawBottomLabels(QPainter &p, const Layout &l, const View &v, const Ink &ink) const;
    void drawLegend(QPainter &p, const QRect &r, const Ink &ink) const;
    // The layer's columns [from, to) drawn again from the wall up.
    void drawLayerPart(const QRect &plot, int from, int to);
    void redrawLayer();
    void updateLayer();
    void saveZoomOrigin();
    void viewChanged();

    const SampleStore &m_store;
    std::array<Trace, kTraces> m_traces;
    std::array<BarSeries, BarCount> m_bars;

    bool m_leftAuto = false;
    double m_yMin = 0, m_yMax = 15;
    double m_xMin = 0, m_xMax = 30;
    bool m_legendVisible = true;
    Ink m_ink;
    QString m_title, m_bottomTitle;
    bool m_thousands = true;

    // Zoom: the ranges before the first step.
    bool m_zoomed = false;
    double m_zx0 = 0, m_zx1 = 0, m_zy0 = 0, m_zy1 = 0;
    bool m_zLeftAuto = false;

    // The cached layer and what it shows.
    QImage m_layer;
    QImage m_frame; // background, left axis, titles and legend
    bool m_dirty = true;
    double m_layerCol = 0; // the layer's left edge, in whole pixels from time 0
    double m_layerY0 = 0, m_layerY1 = 1;
    double m_layerPxPerSec = 1;
    bool m_layerDense = false;
    std::size_t m_drawnSamples = 0;
    std::array<std::size_t, BarCount> m_drawnBars{};
    int m_fullRedraws = 0;
    int m_incremental = 0;

    // Mouse.
    enum class Drag { None, Zoom, Pan } m_drag = Drag::None;
    QPoint m_dragStart, m_dragNow;
    double m_panX0 = 0, m_panX1 = 0;
};

} // namespace live
