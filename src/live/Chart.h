#pragma once
// The chart of the oscilloscope and of the recorded-data viewer: 18 traces of a SampleStore
// against time, eight bar series for the vertical marker and cursor lines, a left axis
// (manual or automatic), a bottom axis (time, labels "#,000.0"), a legend with a check box per
// trace, rubber-band zoom, zoom to a percentage, undo zoom, panning along X and a click on the
// time axis. Painted with QPainter on the raster engine.
//
// Speed: the traces and the marker lines live in a cached layer. While a recording grows,
// samplesAppended() scrolls the layer by whole pixels and draws only the new segments; the
// whole layer is drawn again only when the view changes (ranges, resize, legend, titles,
// colours, activity), after a load (invalidate()) or when bars are removed. A full drawing
// costs O(pixels + blocks) per trace: where a pixel column holds more than one sample, the
// trace is reduced to that column's first, last, min and max (SampleStore::envelope), so a
// one-sample spike stays visible at any zoom. The cursor is drawn over the layer.
//
// Thread: GUI thread only.
#include "live/SampleStore.h"

#include <QColor>
#include <QImage>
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
    QColor legendBackground() const { return m_legendBack; }
    QColor legendText() const { return m_legendText; }
    void setBackground(const QColor &c);
    QColor background() const { return m_background; }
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
    // The whole chart drawn into an image of that size (export, printing).
    QImage renderImage(const QSize &size) const;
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
    struct View {
        double x0, x1, y0, y1;
        QRectF plot;
    };
    struct Layout {
        QRect plot, legend;
        int titleHeight = 0;
    };
    Layout layoutFor(const QSize &size, const QFontMetrics &fm) const;
    View viewFor(const QRect &plot) const;
    void computeAutoRange(double &lo, double &hi) const;
    void drawTraces(QPainter &p, const View &v, std::size_t from, std::size_t to) const;
    void drawTrace(QPainter &p, const View &v, int trace) const;
    void drawBars(QPainter &p, const View &v, int series, std::size_t from) const;
    void drawFrame(QPainter &p, const Layout &l, const View &v, const QSize &size) const;
    void drawBottomLabels(QPainter &p, const Layout &l, const View &v) const;
    void drawLegend(QPainter &p, const QRect &r) const;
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
    QColor m_legendBack = Qt::black, m_legendText = Qt::white;
    QColor m_background = Qt::black, m_wall = Qt::black, m_axisText = Qt::white;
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
    double m_layerX0 = 0; // time at the layer's left edge
    double m_layerY0 = 0, m_layerY1 = 1;
    double m_layerPxPerSec = 1;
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
