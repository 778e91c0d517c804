/*
 * Draws the traces of a SampleStore and several bar series, both as a widget and as an image for
 * printing. The widget caches two images: m_frame holds the background, title, left axis and
 * legend, and m_layer holds the plot's traces and non-cursor bars at a pixel scale
 * (m_layerPxPerSec) with a whole-pixel left column (m_layerCol). Setters call viewChanged to mark
 * everything dirty. paintEvent calls updateLayer, which either redraws all of it or shifts the
 * layer by whole pixels and draws only the uncovered strip and newly added samples or bars. Cursor
 * bars, the zoom rectangle and bottom labels are painted fresh each time from the layer's mapping.
 */
#include "live/scope/Chart.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace live {

namespace {

constexpr int kBarWidth = 3;
constexpr int kMargin = 8;

double niceStep(double raw)
{
    // Rounds a step up to 1, 2, 5 or 10 times a power of ten. For 0.37, mag is 0.1 and f is 3.7,
    // so the step is 0.5; non-positive or non-finite input gives 1.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * mag;
}

// A y coordinate kept within what the painter handles well.
double clampCoord(double y) { return std::isnan(y) ? 0.0 : std::clamp(y, -1e6, 1e6); }

// A range with room in it, whatever the values (equal ends, ends too large to differ by 1).
void widen(double &lo, double &hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi > lo)
        return;
    // The pad is at least 1, or a millionth of |lo| for large values so the ends really move: 5..5
    // becomes 4..6. A reversed range such as 10..2 is still reversed after padding and falls back
    // to 0..1.
    const double pad = std::max(1.0, std::abs(lo) * 1e-6);
    lo -= pad;
    hi += pad;
    if (!(hi > lo)) {
        lo = 0;
        hi = 1;
    }
}

// At most this many labels on an axis, whatever its numbers.
constexpr int kMaxLabels = 200;

} // namespace

Chart::Chart(const SampleStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("ChartDrt"));
    // paintEvent covers the whole widget with m_frame, which is sized to the widget, so Qt need
    // not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    static const char *const names[BarCount] = {"SeriesMarkersPos",    "SeriesMarkersNeg",     "SeriesCursorePos",
                                                "SeriesCursoreNeg",    "SeriesAutoMarkersPos", "SeriesAutoMarkersNeg",
                                                "SeriesEcuMarkersPos", "SeriesEcuMarkersNeg"};
    // All bar series start white until setBarColours is called.
    for (int i = 0; i < BarCount; ++i) {
        m_bars[std::size_t(i)].name = QString::fromLatin1(names[i]);
        m_bars[std::size_t(i)].colour = Qt::white;
        m_bars[std::size_t(i)].outline = Qt::white;
    }
}

// ------------------------------------------------------------------------------ traces, bars

void Chart::setTraceTitle(int i, const QString &title)
{
    // Each setter that changes how drawn things look goes through viewChanged, which forces a full
    // redraw at the next paint.
    Trace &t = m_traces[std::size_t(i)];
    if (t.title == title)
        return;
    t.title = title;
    viewChanged();
}

void Chart::setTraceStyle(int i, const QColor &colour, int width, bool dashed)
{
    Trace &t = m_traces[std::size_t(i)];
    t.colour = colour;
    t.width = width;
    t.dashed = dashed;
    viewChanged();
}

void Chart::setTraceActive(int i, bool active)
{
    Trace &t = m_traces[std::size_t(i)];
    if (t.active == active)
        return;
    t.active = active;
    viewChanged();
}

void Chart::setTraceInLegend(int i, bool on)
{
    m_traces[std::size_t(i)].inLegend = on;
    viewChanged();
}

const Chart::BarSeries *Chart::barsNamed(const QString &name) const
{
    // Returns the first series with that name, or nullptr.
    for (const BarSeries &b : m_bars)
        if (b.name == name)
            return &b;
    return nullptr;
}

void Chart::setBarColours(int series, const QColor &fill, const QColor &outline)
{
    m_bars[std::size_t(series)].colour = fill;
    m_bars[std::size_t(series)].outline = outline;
    viewChanged();
}

void Chart::addBar(int series, double x, double y)
{
    BarSeries &b = m_bars[std::size_t(series)];
    b.x.push_back(x);
    b.y.push_back(y);
    // Only a repaint is asked for: updateLayer compares sizes with m_drawnBars and draws just the
    // new bars.
    update();
}

void Chart::clearBars(int series)
{
    BarSeries &b = m_bars[std::size_t(series)];
    if (b.x.empty())
        return;
    b.x.clear();
    b.y.clear();
    // Removed bars need the layer redrawn, except the cursor series, which paintEvent paints over
    // the layer every time.
    if (series != CursorePos && series != CursoreNeg)
        m_dirty = true;
    update();
}

// ------------------------------------------------------------------------------ axes

void Chart::setLeftAutomatic(bool on)
{
    if (m_leftAuto == on)
        return;
    m_leftAuto = on;
    viewChanged();
}

void Chart::setLeftRange(double min, double max)
{
    m_leftAuto = false;
    m_yMin = min;
    m_yMax = max;
    viewChanged();
}

void Chart::computeAutoRange(double &lo, double &hi) const
{
    bool any = false;
    // The range is the union of extremes over the active traces the store reports extremes for; it
    // is 0..1 when there are none.
    for (int i = 0; i < kTraces; ++i) {
        double a, b;
        if (!m_traces[std::size_t(i)].active || !m_store.extremes(i, a, b))
            continue;
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    if (!any) {
        lo = 0;
        hi = 1;
    }
}

double Chart::leftMin() const
{
    if (!m_leftAuto)
        return m_yMin;
    double lo, hi;
    computeAutoRange(lo, hi);
    return lo;
}

double Chart::leftMax() const
{
    if (!m_leftAuto)
        return m_yMax;
    double lo, hi;
    computeAutoRange(lo, hi);
    return hi;
}

void Chart::setBottomRange(double min, double max)
{
    if (min == m_xMin && max == m_xMax)
        return;
    const double width = m_xMax - m_xMin;
    // A pure scroll keeps the width within a relative 1e-9 and leaves m_dirty alone, so
    // updateLayer can shift pixels. For example, 10..20 to 12..22 is a scroll, while 10..20 to
    // 10..30 forces a redraw.
    const bool sameWidth = std::abs((max - min) - width) <= 1e-9 * std::max(1.0, std::abs(width));
    m_xMin = min;
    m_xMax = max;
    if (!sameWidth)
        m_dirty = true; // a pure scroll is done by moving the layer
    update();
}

void Chart::fitBottomToData()
{
    if (m_store.empty())
        return;
    // The endpoints suffice when times are ordered; otherwise every sample is scanned. A single
    // sample or equal times give a width of 1.
    double lo = m_store.time(0), hi = m_store.time(m_store.size() - 1);
    if (!m_store.monotonic())
        for (std::size_t i = 0; i < m_store.size(); ++i) {
            lo = std::min(lo, m_store.time(i));
            hi = std::max(hi, m_store.time(i));
        }
    if (hi <= lo)
        hi = lo + 1;
    m_xMin = lo;
    m_xMax = hi;
    viewChanged();
}

QRect Chart::plotRect() const { return layoutFor(size(), fontMetrics()).plot; }

double Chart::bottomValueAt(double x) const
{
    const QRect plot = plotRect();
    const double w = std::max(1, plot.width());
    // The layer's own mapping when it stands, so that what is seen is what is clicked.
    if (!m_dirty && !m_layer.isNull())
        return (m_layerCol + (x - plot.left())) / m_layerPxPerSec;
    return m_xMin + (x - plot.left()) * (m_xMax - m_xMin) / w;
}

// ------------------------------------------------------------------------------ look

void Chart::setLegendVisible(bool on)
{
    if (m_legendVisible == on)
        return;
    m_legendVisible = on;
    viewChanged();
}

void Chart::setLegendColours(const QColor &back, const QColor &text)
{
    m_ink.legendBack = back;
    m_ink.legendText = text;
    viewChanged();
}

void Chart::setBackground(const QColor &c)
{
    // The wall follows the background only while the two were equal, so a wall set apart by
    // setWall keeps its colour.
    const bool wallFollows = m_ink.wall == m_ink.background;
    m_ink.background = c;
    if (wallFollows)
        m_ink.wall = c;
    viewChanged();
}

void Chart::setWall(const QColor &c)
{
    m_ink.wall = c;
    viewChanged();
}

void Chart::setAxisTextColour(const QColor &c)
{
    m_ink.axisText = c;
    viewChanged();
}

void Chart::setTitle(const QString &title)
{
    m_title = title;
    viewChanged();
}

void Chart::setBottomTitle(const QString &title)
{
    m_bottomTitle = title;
    viewChanged();
}

QString Chart::bottomLabel(double v, bool thousands)
{
    const QLocale locale;
    // One decimal, with the magnitude rounded to tenths and capped so llround stays in range. With
    // thousands, -1234.56 gives n = 12346, digits "1234", then "1,234", and finally "-1,234.6" in
    // a locale with comma groups. 5 gives "005.0", and a value that rounds to zero loses its minus
    // sign.
    const long long n = std::llround(std::min(std::abs(v), 1e15) * 10.0);
    QString digits = QString::number(n / 10).rightJustified(3, QLatin1Char('0'));
    if (thousands)
        for (int at = int(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(at, locale.groupSeparator());
    QString out = (v < 0 && n != 0) ? QStringLiteral("-") : QString();
    return out + digits + locale.decimalPoint() + QString::number(n % 10);
}

// ------------------------------------------------------------------------------ zoom

void Chart::saveZoomOrigin()
{
    // The origin is saved only at the first zoom, so undoZoom returns to the view before any zoom,
    // not to the previous zoom.
    if (m_zoomed)
        return;
    m_zx0 = m_xMin;
    m_zx1 = m_xMax;
    m_zy0 = leftMin();
    m_zy1 = leftMax();
    m_zLeftAuto = m_leftAuto;
}

void Chart::zoomPercent(double percent)
{
    if (!(percent > 0))
        return;
    saveZoomOrigin();
    // Sizes are relative to the saved origin, not the current view: 200 percent always gives half
    // the original width, centred on the current middle.
    const double ex = (m_zx1 - m_zx0) * 100.0 / percent;
    const double ey = (m_zy1 - m_zy0) * 100.0 / percent;
    const double cx = (m_xMin + m_xMax) / 2, cy = (leftMin() + leftMax()) / 2;
    m_xMin = cx - ex / 2;
    m_xMax = cx + ex / 2;
    m_leftAuto = false;
    m_yMin = cy - ey / 2;
    m_yMax = cy + ey / 2;
    m_zoomed = true;
    viewChanged();
}

void Chart::undoZoom()
{
    if (!m_zoomed)
        return;
    m_zoomed = false;
    m_xMin = m_zx0;
    m_xMax = m_zx1;
    m_yMin = m_zy0;
    m_yMax = m_zy1;
    m_leftAuto = m_zLeftAuto;
    viewChanged();
}

void Chart::viewChanged()
{
    m_dirty = true;
    update();
}

void Chart::invalidate() { viewChanged(); }

// Only repaints: updateLayer draws the new samples into the existing layer.
void Chart::samplesAppended() { update(); }

// ------------------------------------------------------------------------------ drawing

Chart::Layout Chart::layoutFor(const QSize &size, const QFontMetrics &fm) const
{
    Layout l;
    const int lineH = fm.height();
    l.titleHeight = m_title.isEmpty() ? 0 : lineH + 6;
    int legendW = 0;
    if (m_legendVisible) {
        for (const Trace &t : m_traces)
            if (t.inLegend)
                legendW = std::max(legendW, fm.horizontalAdvance(t.title));
        // The legend is the longest title plus 44 px for the box and swatch, capped at a third of
        // the width or at 60 if that is larger.
        legendW = std::min(legendW + 44, std::max(60, size.width() / 3));
    }
    // The left axis width is fixed by a sample label of the form -0000.00, whatever the actual
    // labels are.
    const int leftW = fm.horizontalAdvance(QStringLiteral("-0000.00")) + 10;
    const int bottomH = lineH + 8 + (m_bottomTitle.isEmpty() ? 0 : lineH + 4);
    const int top = kMargin + l.titleHeight;
    const int w = std::max(10, size.width() - leftW - legendW - 2 * kMargin);
    const int h = std::max(10, size.height() - top - bottomH - kMargin);
    l.plot = QRect(leftW, top, w, h);
    if (m_legendVisible) {
        int rows = 0;
        for (const Trace &t : m_traces)
            rows += t.inLegend ? 1 : 0;
        l.legend = QRect(l.plot.right() + kMargin, top, legendW, std::min(h, rows * (lineH + 2) + 6));
    }
    return l;
}

Chart::View Chart::viewFor(const QRect &plot) const
{
    View v;
    v.x0 = m_xMin;
    v.x1 = m_xMax;
    widen(v.x0, v.x1);
    v.y0 = leftMin();
    v.y1 = leftMax();
    widen(v.y0, v.y1);
    v.plot = QRectF(plot);
    // pps is pixels per unit of time, and col is x0 in pixel columns counted from time 0, so
    // x(time) = left + time×pps − col.
    v.pps = v.plot.width() / (v.x1 - v.x0);
    v.col = v.x0 * v.pps;
    return v;
}

Chart::View Chart::layerView(const QRect &plot) const
{
    View v;
    v.pps = m_layerPxPerSec;
    v.col = m_layerCol;
    // x0 comes from the rounded m_layerCol, so it can differ from m_xMin by up to half a pixel.
    v.x0 = m_layerCol / m_layerPxPerSec;
    v.x1 = v.x0 + plot.width() / m_layerPxPerSec;
    v.y0 = m_layerY0;
    v.y1 = m_layerY1;
    v.plot = QRectF(plot);
    return v;
}

double Chart::View::x(double time) const { return clampCoord(plot.left() + (time * pps - col)); }

// The axis's lowest value on the plot's last row of pixels and its highest on the first, so
// that a trace that stays at either end is drawn inside the plot.
double Chart::View::y(double value) const
{
    // For example, with a height of 100 and a range of 0..10, value 0 maps to top+99 and value 10
    // to top.
    return clampCoord(plot.top() + (y1 - value) * (plot.height() - 1) / (y1 - y0));
}

// The samples a drawing of the view takes: those whose pixel lies in the plot or within a few
// pixels of it, and one more on each side (a range, not a window's edge, decides where the
// lines start and end, so the corners inside the plot are the same whatever is drawn).
Chart::Span Chart::spanOf(const View &v, double from, double to) const
{
    Span s;
    // from and to are plot coordinates turned into columns counted from time 0 like v.col, widened
    // by kEdge on each side.
    const double left = v.col + (from - v.plot.left()) - kEdge, right = v.col + (to - v.plot.left()) + kEdge;
    const std::size_t i0 = m_store.firstInColumn(v.pps, left), i1 = m_store.firstInColumn(v.pps, right);
    s.a = i0 > 0 ? i0 - 1 : 0;
    s.b = std::min(i1 + 1, m_store.size());
    return s;
}

bool Chart::denseView(const View &v) const
{
    if (!m_store.monotonic())
        return false;
    const Span s = spanOf(v, v.plot.left(), v.plot.right());
    // Dense means more than two samples per pixel column across the plot; only an ordered store
    // can be split into columns.
    return s.b - s.a > std::size_t(2 * columnsOf(v));
}

int Chart::columnsOf(const View &v) { return std::max(1, int(std::ceil(v.plot.width()))); }

QRegion Chart::dashStripes(const View &v, int from, int to)
{
    // Dashes stand at fixed times, whatever part of the line is drawn: 8 pixels drawn, 4 not.
    QRegion r;
    const long long first = std::llround(v.col);
    for (int x = from; x < to;) {
        // The phase counts from time 0's column modulo 12, and adding 12 keeps it non-negative for
        // negative columns. Phase 3 draws 5 more pixels; phase 10 skips 2.
        const long long phase = ((first + (x - int(v.plot.left()))) % 12 + 12) % 12;
        const int len = phase < 8 ? int(8 - phase) : int(12 - phase);
        if (phase < 8)
            r += QRect(x, int(v.plot.top()) - 1, std::min(len, to - x), int(v.plot.height()) + 2);
        x += len;
    }
    return r;
}

void Chart::drawTrace(QPainter &p, const View &v, int trace, int from, int to, const Ink &ink) const
{
    const Trace &t = m_traces[std::size_t(trace)];
    if (!t.active || m_store.pointCount(trace) == 0)
        return;
    // On paper a white line would vanish: it is drawn black.
    const QColor colour = ink.print && t.colour == QColor(Qt::white) ? QColor(Qt::black) : t.colour;
    QPen pen(colour, t.width, Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    p.setPen(pen);

    QPolygonF line;
    auto flush = [&] {
        if (line.size() >= 2)
            p.drawPolyline(line);
        else if (line.size() == 1)
            p.drawPoint(line.front());
        line.clear();
    };
    // Long lines are drawn in pieces that break at fixed samples.
    auto raw = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b; ++i) {
            const double val = m_store.value(trace, i);
            if (!SampleStore::present(val)) {
                flush();
                continue;
            }
            line.append(QPointF(v.x(m_store.time(i)), v.y(val)));
            // Breaks fall after indices 1023, 2047 and so on, and the last point starts the next
            // piece so the line stays joined.
            if (i % 1024 == 1023) {
                const QPointF last = line.back();
                flush();
                line.append(last);
            }
        }
        flush();
    };
    // Unordered times cannot be found by column, so every sample is drawn and the clip limits the
    // result.
    if (!m_store.monotonic()) {
        if (t.dashed) {
            p.save();
            p.setClipRegion(dashStripes(v, from, to), Qt::IntersectClip);
        }
        raw(0, m_store.size());
        if (t.dashed)
            p.restore();
        return;
    }
    const Span all = spanOf(v, v.plot.left(), v.plot.right());
    const int columns = columnsOf(v);
    // With at most two samples per column, raw lines are drawn over the samples near [from, to),
    // limited to those near the whole plot.
    if (all.b - all.a <= std::size_t(2 * columns)) {
        const Span part = spanOf(v, from, to);
        if (t.dashed) {
            p.save();
            p.setClipRegion(dashStripes(v, from, to), Qt::IntersectClip);
        }
        raw(std::max(all.a, part.a), std::min(all.b, part.b));
        if (t.dashed)
            p.restore();
        return;
    }
    // The min/max envelope per pixel column, from a few columns before the plot to a few after
    // it, joined to the samples on either side. Columns this dense leave no gaps for a dash
    // pattern to show: the line is drawn solid.
    const double first = std::round(v.col) - kEdge;
    const int count = columns + 2 * kEdge;
    const std::vector<SampleStore::Column> env = m_store.envelopeByPixel(trace, v.pps, first, count);
    const std::size_t i0 = m_store.firstInColumn(v.pps, first), i1 = m_store.firstInColumn(v.pps, first + count);
    // Where column c is drawn: a quarter pixel into it, not its middle, so that no end of the
    // short joins between columns falls on a pixel's centre (where the last bit of the
    // stroker's rounding would decide, differently for a view moved by whole pixels). A sample
    // outside the columns stands in its own pixel the same way.
    auto middle = [&](double c) { return v.plot.left() + (c - kEdge) + (std::round(v.col) - v.col) + 0.25; };
    auto outside = [&](std::size_t i) {
        return QPointF(middle(std::floor(m_store.time(i) * v.pps) - first), v.y(m_store.value(trace, i)));
    };
    // Separate segments (each column's min-max stroke and the joins between columns): one long
    // polyline that turns back on itself at every column costs the stroker far more. Only the
    // columns near the part asked for are handed to the painter.
    const int c0 = int(std::floor(from - v.plot.left())), c1 = int(std::ceil(to - v.plot.left())) + 2 * kEdge;
    std::vector<QLineF> lines;
    bool have = false;
    QPointF prev;
    int prevColumn = -1;
    // The sample just before the first column is joined in when present, so the line enters the
    // plot from it.
    if (i0 > 0 && SampleStore::present(m_store.value(trace, i0 - 1))) {
        prev = outside(i0 - 1);
        have = true;
    }
    for (int c = 0; c < count; ++c) {
        const SampleStore::Column &col = env[std::size_t(c)];
        if (!col.valid)
            continue;
        const double x = middle(c);
        // A join between columns is kept when its right column is at or after c0 and its left
        // column at or before c1.
        if (have && c >= c0 && prevColumn <= c1)
            lines.emplace_back(prev, QPointF(x, v.y(col.first)));
        // A column holding a single value has no stroke of its own; only joins reach it.
        if (col.max > col.min && c >= c0 && c <= c1)
            lines.emplace_back(QPointF(x, v.y(col.min)), QPointF(x, v.y(col.max)));
        prev = QPointF(x, v.y(col.last));
        prevColumn = c;
        have = true;
    }
    // The last column is joined on to the first sample after the columns, so the line leaves the
    // drawn range toward it.
    if (have && i1 < m_store.size() && SampleStore::present(m_store.value(trace, i1)))
        lines.emplace_back(prev, outside(i1));
    if (!lines.empty())
        p.drawLines(lines.data(), int(lines.size()));
}

void Chart::drawBars(QPainter &p, const View &v, int series) const
{
    const BarSeries &b = m_bars[std::size_t(series)];
    p.setPen(QPen(b.outline, 1));
    p.setBrush(b.colour);
    const double zero = v.y(0);
    for (std::size_t k = 0; k < b.x.size(); ++k) {
        const double x = v.x(b.x[k]);
        const double y = v.y(b.y[k]);
        // Each bar stands from the zero line to y, up or down, kBarWidth px wide and centred on x.
        p.drawRect(QRectF(x - kBarWidth / 2.0, std::min(y, zero), kBarWidth, std::abs(zero - y)));
    }
    p.setBrush(Qt::NoBrush);
}

void Chart::drawLegend(QPainter &p, const QRect &r, const Ink &ink) const
{
    if (!m_legendVisible || r.isEmpty())
        return;
    p.fillRect(r, ink.legendBack);
    p.setPen(ink.legendText);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QFontMetrics fm = p.fontMetrics();
    const int rowH = fm.height() + 2;
    int y = r.top() + 3;
    for (const Trace &t : m_traces) {
        if (!t.inLegend)
            continue;
        // Rows that do not fit are left out. mousePressEvent counts rows the same way, starting at
        // top+3 with a height of height+2.
        if (y + rowH > r.bottom() + 1)
            break;
        const QRect box(r.left() + 4, y + (rowH - 10) / 2, 10, 10);
        p.setPen(ink.legendText);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        if (t.active) {
            p.drawLine(box.topLeft() + QPoint(2, 5), box.topLeft() + QPoint(4, 8));
            p.drawLine(box.topLeft() + QPoint(4, 8), box.topLeft() + QPoint(8, 2));
        }
        p.setPen(QPen(t.colour, 2, t.dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(r.left() + 18, y + rowH / 2, r.left() + 32, y + rowH / 2);
        p.setPen(ink.legendText);
        p.drawText(QRect(r.left() + 38, y, r.width() - 40, rowH), Qt::AlignLeft | Qt::AlignVCenter, t.title);
        y += rowH;
    }
}

void Chart::drawFrame(QPainter &p, const Layout &l, const View &v, const QSize &size, const Ink &ink) const
{
    p.fillRect(QRect(QPoint(0, 0), size), ink.background);
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(ink.axisText);
    if (!m_title.isEmpty())
        p.drawText(QRect(0, kMargin / 2, size.width(), l.titleHeight), Qt::AlignCenter, m_title);
    // Left axis labels.
    const double step = niceStep((v.y1 - v.y0) / std::max(2, l.plot.height() / (fm.height() * 2)));
    // Decimals follow the step: 0.5 gives 1 and 0.01 gives 2, clamped to 0..3.
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 3);
    const QLocale locale;
    int labels = 0;
    // Labels start at the first multiple of the step at or above y0. The small tolerance keeps a
    // label exactly at y1, and values near zero print as 0 rather than a negative zero.
    for (double y = std::ceil(v.y0 / step) * step; y <= v.y1 + step * 1e-6 && labels < kMaxLabels;
         y += step, ++labels) {
        const double py = v.y(y);
        p.drawLine(QPointF(l.plot.left() - 4, py), QPointF(l.plot.left() - 1, py));
        p.drawText(QRectF(0, py - fm.height() / 2.0, l.plot.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   locale.toString(std::abs(y) < step * 1e-6 ? 0.0 : y, 'f', decimals));
    }
    if (!m_bottomTitle.isEmpty())
        p.drawText(QRect(l.plot.left(), l.plot.bottom() + fm.height() + 8, l.plot.width(), fm.height() + 2),
                   Qt::AlignCenter, m_bottomTitle);
    drawLegend(p, l.legend, ink);
}

void Chart::drawBottomLabels(QPainter &p, const Layout &l, const View &v, const Ink &ink) const
{
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(ink.axisText);
    // The width is taken from the wider of the two ends' labels plus 16 px of gap.
    const int labelW = fm.horizontalAdvance(bottomLabel(std::max(std::abs(v.x0), std::abs(v.x1)), m_thousands)) + 16;
    const double step = niceStep((v.x1 - v.x0) / std::max(2, l.plot.width() / labelW));
    const double sx = l.plot.width() / (v.x1 - v.x0);
    int labels = 0;
    for (double x = std::ceil(v.x0 / step) * step; x <= v.x1 + step * 1e-6 && labels < kMaxLabels;
         x += step, ++labels) {
        const double px = l.plot.left() + (x - v.x0) * sx;
        p.drawLine(QPointF(px, l.plot.bottom() + 1), QPointF(px, l.plot.bottom() + 4));
        p.drawText(QRectF(px - labelW / 2.0, l.plot.bottom() + 5, labelW, fm.height()), Qt::AlignCenter,
                   bottomLabel(std::abs(x) < step * 1e-6 ? 0.0 : x, m_thousands));
    }
}

void Chart::drawLayerPart(const QRect &plot, int from, int to)
{
    // Layer coordinates start at 0 at the plot's left. The strip is filled with the wall colour
    // and clipped, so traces and non-cursor bars repaint only there.
    const View v = layerView(QRect(QPoint(0, 0), plot.size()));
    QPainter p(&m_layer);
    const QRect part(from, 0, to - from, plot.height());
    p.fillRect(part, m_ink.wall);
    p.setClipRect(part);
    for (int tr = 0; tr < kTraces; ++tr)
        drawTrace(p, v, tr, from, to, m_ink);
    for (int s = 0; s < BarCount; ++s)
        if (s != CursorePos && s != CursoreNeg)
            drawBars(p, v, s);
}

void Chart::redrawLayer()
{
    const Layout l = layoutFor(size(), fontMetrics());
    const qreal dpr = devicePixelRatioF();
    // The layer is sized in device pixels: a 300×200 plot at a ratio of 1.5 is 450×300.
    const QSize device = (QSizeF(l.plot.size()) * dpr).toSize();
    if (m_layer.size() != device)
        m_layer = QImage(device, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(dpr);
    // The layer's left edge stands on a whole pixel counted from time 0, so that a later move
    // by whole pixels keeps every sample on the pixel a whole drawing gives it. The scale is
    // kept while the span is the same.
    const View v = viewFor(QRect(QPoint(0, 0), l.plot.size()));
    // The scale is kept when it is equal within 1e-9 relative, so an unchanged span keeps exactly
    // the same pixel positions.
    if (!(std::abs(v.pps - m_layerPxPerSec) <= 1e-9 * m_layerPxPerSec))
        m_layerPxPerSec = v.pps;
    m_layerCol = std::round(v.x0 * m_layerPxPerSec);
    m_layerY0 = v.y0;
    m_layerY1 = v.y1;
    // Recorded so that updateLayer can tell when a shift would change between envelope and raw
    // drawing.
    m_layerDense = denseView(layerView(QRect(QPoint(0, 0), l.plot.size())));
    drawLayerPart(l.plot, 0, l.plot.width());
    const QSize frameSize = (QSizeF(size()) * dpr).toSize();
    if (m_frame.size() != frameSize)
        m_frame = QImage(frameSize, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(dpr);
    {
        QPainter p(&m_frame);
        p.setFont(font());
        // The frame's left labels use the unrounded view, while the layer uses the rounded column.
        drawFrame(p, l, viewFor(l.plot), size(), m_ink);
    }
    // These counts are what updateLayer compares against to find new samples and bars.
    m_drawnSamples = m_store.size();
    for (int s = 0; s < BarCount; ++s)
        m_drawnBars[std::size_t(s)] = m_bars[std::size_t(s)].x.size();
    m_dirty = false;
    // m_fullRedraws and m_incremental count the two ways the layer is brought up to date.
    ++m_fullRedraws;
}

void Chart::updateLayer()
{
    const Layout l = layoutFor(size(), fontMetrics());
    const qreal dpr = devicePixelRatioF();
    const int w = l.plot.width();
    // Anything besides a horizontal shift invalidates the kept pixels: a dirty view, a resize,
    // unordered times or a store that shrank.
    bool full = m_dirty || m_layer.isNull() || m_layer.size() != (QSizeF(l.plot.size()) * dpr).toSize()
        || !m_store.monotonic() || m_store.size() < m_drawnSamples;
    const View now = viewFor(l.plot);
    if (!full && (now.y0 != m_layerY0 || now.y1 != m_layerY1))
        full = true; // the left axis moved (automatic range)
    if (!full && std::abs(now.pps - m_layerPxPerSec) > 1e-9 * m_layerPxPerSec)
        full = true;
    for (int s = 0; !full && s < BarCount; ++s)
        if (m_bars[std::size_t(s)].x.size() < m_drawnBars[std::size_t(s)])
            full = true;
    const double col = std::round(now.x0 * m_layerPxPerSec);
    const double moved = col - m_layerCol;
    // A shift of a whole width or more leaves nothing to keep.
    if (!full && std::abs(moved) >= w)
        full = true;
    if (!full) {
        // A move by whole pixels (the recording's scroll, a step to a marker, a pan).
        const double before = m_layerCol;
        m_layerCol = col;
        if (denseView(layerView(QRect(QPoint(0, 0), l.plot.size()))) != m_layerDense)
            full = true; // the drawing changes its kind: all of it again
        m_layerCol = before;
    }
    if (full) {
        redrawLayer();
        return;
    }
    const int dx = int(moved);
    int from = w, to = 0; // the part to draw again
    if (dx != 0) {
        // The shift is done in device pixels, dx×ratio. A positive dx (the view moved to later
        // times) moves pixels left and fills the right side with the wall colour.
        const int dpx = int(std::lround(std::abs(dx) * dpr));
        const int iw = m_layer.width();
        const QRgb wall = qPremultiply(m_ink.wall.rgba());
        for (int y = 0; y < m_layer.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_layer.scanLine(y));
            if (dx > 0) {
                std::memmove(line, line + dpx, std::size_t(iw - dpx) * sizeof(QRgb));
                std::fill(line + (iw - dpx), line + iw, wall);
            } else {
                std::memmove(line + dpx, line, std::size_t(iw - dpx) * sizeof(QRgb));
                std::fill(line, line + dpx, wall);
            }
        }
        m_layerCol = col;
        // The uncovered strip: for dx = 5 on a 300 px plot, it is columns 295 to 300.
        from = dx > 0 ? w - dx : 0;
        to = dx > 0 ? w : -dx;
    }
    const View v = layerView(QRect(QPoint(0, 0), l.plot.size()));
    auto take = [&](double x, int margin) {
        if (!std::isfinite(x))
            return;
        // x is clamped near the plot first, so a far-off value cannot overflow the int conversion.
        from = std::min(from, int(std::floor(std::clamp(x, -1.0, w + 1.0))) - margin);
        to = std::max(to, int(std::ceil(std::clamp(x, -1.0, w + 1.0))) + margin);
    };
    // New samples: from the last one drawn (its corner changes) to the newest.
    if (m_store.size() > m_drawnSamples) {
        // Starts from the last sample drawn, since its corner changes once a newer sample joins
        // it.
        take(v.x(m_store.time(m_drawnSamples > 0 ? m_drawnSamples - 1 : 0)), kEdge);
        take(v.x(m_store.time(m_store.size() - 1)), kEdge);
    }
    for (int s = 0; s < BarCount; ++s) {
        if (s == CursorePos || s == CursoreNeg)
            continue;
        const BarSeries &b = m_bars[std::size_t(s)];
        for (std::size_t k = m_drawnBars[std::size_t(s)]; k < b.x.size(); ++k)
            take(v.x(b.x[k]), kBarWidth + 1);
    }
    // Kept inside the layer; an empty range draws nothing.
    from = std::max(from, 0);
    to = std::min(to, w);
    if (from < to) {
        drawLayerPart(l.plot, from, to);
        ++m_incremental;
    }
    m_drawnSamples = m_store.size();
    for (int s = 0; s < BarCount; ++s)
        m_drawnBars[std::size_t(s)] = m_bars[std::size_t(s)].x.size();
}

void Chart::paintEvent(QPaintEvent *)
{
    // The order matters: the layer is brought up to date, then drawn over the frame. The bottom
    // labels come from the layer's own mapping so they match the shifted pixels. Cursor bars and
    // the zoom rectangle are clipped to the plot, and the border goes last.
    updateLayer();
    QPainter p(this);
    const Layout l = layoutFor(size(), fontMetrics());
    p.drawImage(QPoint(0, 0), m_frame);
    // The plot's real position here, unlike the layer's 0-based coordinates.
    const View v = layerView(l.plot);
    drawBottomLabels(p, l, v, m_ink);
    p.drawImage(l.plot.topLeft(), m_layer);
    p.setClipRect(l.plot);
    drawBars(p, v, CursorePos);
    drawBars(p, v, CursoreNeg);
    if (m_drag == Drag::Zoom) {
        p.setPen(QPen(m_ink.axisText, 1, Qt::DashLine));
        p.drawRect(QRect(m_dragStart, m_dragNow).normalized());
    }
    p.setClipping(false);
    p.setPen(m_ink.axisText);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
}

// Draws everything directly at the given size, including the cursor bars, without the cached
// images.
QImage Chart::renderImage(const QSize &size, bool forPrint) const
{
    // Paper: a white page, black text and axes, whatever the screen shows.
    Ink print;
    print.background = print.wall = print.legendBack = Qt::white;
    print.axisText = print.legendText = Qt::black;
    print.print = true;
    const Ink &ink = forPrint ? print : m_ink;
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setFont(font());
    const Layout l = layoutFor(size, p.fontMetrics());
    const View v = viewFor(l.plot);
    drawFrame(p, l, v, size, ink);
    drawBottomLabels(p, l, v, ink);
    p.fillRect(l.plot, ink.wall);
    p.setClipRect(l.plot);
    for (int tr = 0; tr < kTraces; ++tr)
        drawTrace(p, v, tr, l.plot.left(), l.plot.right() + 1, ink);
    for (int s = 0; s < BarCount; ++s)
        drawBars(p, v, s);
    p.setClipping(false);
    p.setPen(ink.axisText);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
    return img;
}

// A resize only marks the cache dirty; the next paint redraws it at the new size.
void Chart::resizeEvent(QResizeEvent *) { m_dirty = true; }

// ------------------------------------------------------------------------------ mouse

void Chart::mousePressEvent(QMouseEvent *e)
{
    const Layout l = layoutFor(size(), fontMetrics());
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && l.legend.contains(pos)) {
        const int rowH = fontMetrics().height() + 2;
        // Uses the same row arithmetic as drawLegend, and counts only the traces shown in the
        // legend.
        int row = (pos.y() - l.legend.top() - 3) / rowH;
        for (int i = 0; i < kTraces; ++i) {
            if (!m_traces[std::size_t(i)].inLegend)
                continue;
            if (row-- == 0) {
                setTraceActive(i, !m_traces[std::size_t(i)].active);
                emit legendToggled(i);
                break;
            }
        }
        return;
    }
    // A click below the plot within its width emits the time under the pointer.
    if (e->button() == Qt::LeftButton && pos.y() > l.plot.bottom() && pos.x() >= l.plot.left()
        && pos.x() <= l.plot.right()) {
        emit axisClicked(bottomValueAt(pos.x()));
        return;
    }
    if (!l.plot.contains(pos))
        return;
    m_dragStart = m_dragNow = pos;
    if (e->button() == Qt::LeftButton) {
        m_drag = Drag::Zoom;
    } else if (e->button() == Qt::RightButton) {
        m_drag = Drag::Pan;
        m_panX0 = m_xMin;
        m_panX1 = m_xMax;
    }
}

void Chart::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None)
        return;
    m_dragNow = e->position().toPoint();
    if (m_drag == Drag::Pan) {
        const QRect plot = plotRect();
        // Panning works from the range at press time, so moving back returns exactly. Dragging
        // right shows earlier times: 100 px on a 500 px plot spanning 10 shifts the range by 2.
        // The width stays the same, so setBottomRange takes the scroll path.
        const double dt = (m_dragNow.x() - m_dragStart.x()) * (m_panX1 - m_panX0) / std::max(1, plot.width());
        setBottomRange(m_panX0 - dt, m_panX1 - dt);
    }
    update();
}

void Chart::mouseReleaseEvent(QMouseEvent *e)
{
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag != Drag::Zoom) {
        update();
        return;
    }
    m_dragNow = e->position().toPoint();
    const QPoint d = m_dragNow - m_dragStart;
    // A drag of more than 3 px up or left undoes the zoom. A drag under 3 px down or right, in
    // either direction, counts as a click and is ignored.
    if (d.x() < -3 || d.y() < -3) { // dragged up or to the left: back to the whole view
        undoZoom();
        emit zoomedByUser();
        return;
    }
    if (d.x() < 3 || d.y() < 3) {
        update();
        return;
    }
    const QRect plot = plotRect();
    const View v = viewFor(plot);
    const QRect r = QRect(m_dragStart, m_dragNow).normalized().intersected(plot);
    auto tx = [&](int x) { return v.x0 + (x - plot.left()) * (v.x1 - v.x0) / plot.width(); };
    // Maps with height−1 like View::y, so the box's bottom edge becomes the new minimum.
    auto vy = [&](int y) { return v.y0 + (plot.bottom() - y) * (v.y1 - v.y0) / std::max(1, plot.height() - 1); };
    saveZoomOrigin();
    m_xMin = tx(r.left());
    m_xMax = tx(r.right());
    m_leftAuto = false;
    m_yMin = vy(r.bottom());
    m_yMax = vy(r.top());
    m_zoomed = true;
    viewChanged();
    emit zoomedByUser();
}

} // namespace live
