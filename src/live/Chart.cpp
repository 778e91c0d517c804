/*
 * Draws the chart widget from two cached images: a frame (background, title, left axis labels,
 * bottom title and legend) and a layer for the plot area that holds the traces and all bar series
 * except the two cursor series. Setters that change what is shown call viewChanged(), which only
 * marks the layer dirty. On each paint, updateLayer() either redraws both images in full or shifts
 * the layer left by whole pixels and draws only the newly arrived samples and bars. The bottom
 * labels, cursor bars, zoom rectangle and plot border are painted over the images on every paint.
 * A left press on the legend toggles a trace, a left press below the plot reports an axis click,
 * and a press in the plot starts a rubber-band zoom (left button) or a pan (right button).
 */
#include "live/Chart.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace live {

namespace {

// Width in pixels of each bar, centred on its x: a bar at x spans x-1.5 to x+1.5.
constexpr int kBarWidth = 3;
// Gap in pixels around the plot, also used between the plot and the legend.
constexpr int kMargin = 8;

// Rounds a raw axis step up to 1, 2, 5 or 10 times a power of ten, so labels fall on round
// numbers; e.g. raw 0.037 gives mag 0.01, f 3.7 and a step of 0.05.
double niceStep(double raw)
{
    // Zero, negative, NaN and infinite steps fall back to 1, which keeps log10 and the label loops
    // defined.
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
    // If either end is not finite, both ends are replaced by 0..1.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (hi > lo)
        return;
    // Equal or reversed ends are padded by 1, or by a millionth of |lo| when that is larger; e.g.
    // lo = hi = 5 becomes 4..6.
    const double pad = std::max(1.0, std::abs(lo) * 1e-6);
    lo -= pad;
    hi += pad;
    // Ends reversed by more than twice the pad still fail here (lo 10, hi 0 becomes 9..1), and
    // then 0..1 is used.
    if (!(hi > lo)) {
        lo = 0;
        hi = 1;
    }
}

// At most this many labels on an axis, whatever its numbers.
constexpr int kMaxLabels = 200;

} // namespace

// Only a reference to store is kept; every drawing reads the samples from it.
Chart::Chart(const SampleStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("ChartDrt"));
    // paintEvent covers the whole widget with the frame image, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // Listed in the order of the Bars enum, so entry i names m_bars[i]; barsNamed() looks series
    // up by these names.
    static const char *const names[BarCount] = {"SeriesMarkersPos",    "SeriesMarkersNeg",     "SeriesCursorePos",
                                                "SeriesCursoreNeg",    "SeriesAutoMarkersPos", "SeriesAutoMarkersNeg",
                                                "SeriesEcuMarkersPos", "SeriesEcuMarkersNeg"};
    for (int i = 0; i < BarCount; ++i) {
        m_bars[std::size_t(i)].name = QString::fromLatin1(names[i]);
        m_bars[std::size_t(i)].colour = Qt::white;
        m_bars[std::size_t(i)].outline = Qt::white;
    }
}

// ------------------------------------------------------------------------------ traces, bars

void Chart::setTraceTitle(int i, const QString &title)
{
    // There is no bounds check here: i must lie in 0..kTraces-1, as in every trace setter below.
    Trace &t = m_traces[std::size_t(i)];
    // An unchanged title returns early, which saves a full layer redraw.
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

// A linear search over the BarCount series that returns a pointer into m_bars, or null when no
// name matches.
const Chart::BarSeries *Chart::barsNamed(const QString &name) const
{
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

// Calls update() rather than viewChanged(): the next updateLayer() sees that the series has grown
// past m_drawnBars and draws only the new bars onto the layer.
void Chart::addBar(int series, double x, double y)
{
    BarSeries &b = m_bars[std::size_t(series)];
    b.x.push_back(x);
    b.y.push_back(y);
    update();
}

void Chart::clearBars(int series)
{
    BarSeries &b = m_bars[std::size_t(series)];
    // An empty series returns early, so clearing it again costs no redraw.
    if (b.x.empty())
        return;
    b.x.clear();
    b.y.clear();
    // The cursor series are painted over the layer on every paint, so clearing them needs no layer
    // redraw. The other series are part of the layer and need a full redraw.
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

// Setting a range switches the left axis to manual.
void Chart::setLeftRange(double min, double max)
{
    m_leftAuto = false;
    m_yMin = min;
    m_yMax = max;
    viewChanged();
}

// Takes the union of the extremes that SampleStore::extremes reports for each active trace, with
// the first hit seeding lo and hi. With no such trace the range is 0..1; equal ends are left for
// widen() to pad.
void Chart::computeAutoRange(double &lo, double &hi) const
{
    bool any = false;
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

// In automatic mode, each call scans the active traces again through computeAutoRange.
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

// Only a change of width marks the layer dirty. A shift at the same width, e.g. 0..30 to 5..35, is
// left to updateLayer, which may scroll the layer.
void Chart::setBottomRange(double min, double max)
{
    if (min == m_xMin && max == m_xMax)
        return;
    const double width = m_xMax - m_xMin;
    // Widths are compared with a relative tolerance of 1e-9 (absolute below a width of 1), so
    // drift from repeated panning does not count as a new width.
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
    // When the store reports monotonic times, the first and last sample times are the ends;
    // otherwise every sample is scanned for the minimum and maximum.
    double lo = m_store.time(0), hi = m_store.time(m_store.size() - 1);
    if (!m_store.monotonic())
        for (std::size_t i = 0; i < m_store.size(); ++i) {
            lo = std::min(lo, m_store.time(i));
            hi = std::max(hi, m_store.time(i));
        }
    // A single sample, or samples that all share one time, give a span of 1.
    if (hi <= lo)
        hi = lo + 1;
    m_xMin = lo;
    m_xMax = hi;
    viewChanged();
}

// Uses the same layout as painting, so widget coordinates agree with what is drawn.
QRect Chart::plotRect() const { return layoutFor(size(), fontMetrics()).plot; }

// Maps a widget x to a time; e.g. with plot left 60, width 400 and 0..30 s, x = 260 maps to 15 s.
double Chart::bottomValueAt(double x) const
{
    const QRect plot = plotRect();
    // A width of at least 1 keeps the fallback mapping from dividing by zero.
    const double w = std::max(1, plot.width());
    // The layer's own mapping when it stands, so that what is seen is what is clicked.
    if (!m_dirty && !m_layer.isNull())
        return m_layerX0 + (x - plot.left()) / m_layerPxPerSec;
    // Before the first layer is drawn, or while it is dirty, the current range is used instead.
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
    m_legendBack = back;
    m_legendText = text;
    viewChanged();
}

void Chart::setBackground(const QColor &c)
{
    // The wall follows the background only while the two are equal; once setWall gives it another
    // colour, background changes leave the wall alone.
    const bool wallFollows = m_wall == m_background;
    m_background = c;
    if (wallFollows)
        m_wall = c;
    viewChanged();
}

void Chart::setWall(const QColor &c)
{
    m_wall = c;
    viewChanged();
}

void Chart::setAxisTextColour(const QColor &c)
{
    m_axisText = c;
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

// Rounds |v| to tenths, zero-pads the integer part to three digits, inserts the locale group
// separator every three digits when thousands is set, and appends the locale decimal point and the
// tenths digit; e.g. -1234.56 gives n 12346 and, with a comma separator, "-1,234.6".
QString Chart::bottomLabel(double v, bool thousands)
{
    const QLocale locale;
    // The magnitude is capped at 1e15 so that n fits in a long long; the sign is added separately.
    const long long n = std::llround(std::min(std::abs(v), 1e15) * 10.0);
    QString digits = QString::number(n / 10).rightJustified(3, QLatin1Char('0'));
    if (thousands)
        for (int at = int(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(at, locale.groupSeparator());
    // The minus sign is added only when the rounded value is not zero, so -0.04 prints as "000.0".
    QString out = (v < 0 && n != 0) ? QStringLiteral("-") : QString();
    return out + digits + locale.decimalPoint() + QString::number(n % 10);
}

// ------------------------------------------------------------------------------ zoom

void Chart::saveZoomOrigin()
{
    // Only the first zoom step stores the origin, so undoZoom returns to the view before any zoom,
    // however many steps were taken.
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
    // Zero, negative and NaN percentages are ignored.
    if (!(percent > 0))
        return;
    saveZoomOrigin();
    const double ex = (m_zx1 - m_zx0) * 100.0 / percent;
    const double ey = (m_zy1 - m_zy0) * 100.0 / percent;
    // cy is read before m_leftAuto is cleared, so an automatic range supplies the centre.
    const double cx = (m_xMin + m_xMax) / 2, cy = (leftMin() + leftMax()) / 2;
    m_xMin = cx - ex / 2;
    m_xMax = cx + ex / 2;
    m_leftAuto = false;
    m_yMin = cy - ey / 2;
    m_yMax = cy + ey / 2;
    m_zoomed = true;
    viewChanged();
}

// Restores the saved ranges and the automatic flag; when automatic was on, the flag decides and
// the restored m_yMin/m_yMax are not used.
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

// Only marks the layer for a full redraw at the next paint, so several setters called in a row
// cost one redraw.
void Chart::viewChanged()
{
    m_dirty = true;
    update();
}

void Chart::invalidate() { viewChanged(); }

// Leaves the layer clean, so the next paint lets updateLayer scroll and draw only the samples past
// m_drawnSamples.
void Chart::samplesAppended() { update(); }

// ------------------------------------------------------------------------------ drawing

Chart::Layout Chart::layoutFor(const QSize &size, const QFontMetrics &fm) const
{
    // The plot gets what remains after the strips: the left axis width of "-0000.00" plus 10, a
    // bottom strip of one line plus 8 (plus one more line with a bottom title), a title strip of
    // one line plus 6 when there is a title, and the legend.
    Layout l;
    const int lineH = fm.height();
    l.titleHeight = m_title.isEmpty() ? 0 : lineH + 6;
    int legendW = 0;
    if (m_legendVisible) {
        for (const Trace &t : m_traces)
            if (t.inLegend)
                legendW = std::max(legendW, fm.horizontalAdvance(t.title));
        // The legend is the widest legend title plus 44, capped at max(60, a third of the width);
        // e.g. a 100 px title on a 900 px widget gives min(144, 300) = 144.
        legendW = std::min(legendW + 44, std::max(60, size.width() / 3));
    }
    const int leftW = fm.horizontalAdvance(QStringLiteral("-0000.00")) + 10;
    const int bottomH = lineH + 8 + (m_bottomTitle.isEmpty() ? 0 : lineH + 4);
    const int top = kMargin + l.titleHeight;
    // The plot stays at least 10 by 10 pixels even in a tiny widget.
    const int w = std::max(10, size.width() - leftW - legendW - 2 * kMargin);
    const int h = std::max(10, size.height() - top - bottomH - kMargin);
    l.plot = QRect(leftW, top, w, h);
    if (m_legendVisible) {
        int rows = 0;
        for (const Trace &t : m_traces)
            rows += t.inLegend ? 1 : 0;
        // The legend is one row of line height plus 2 per listed trace, plus 6, and never taller
        // than the plot.
        l.legend = QRect(l.plot.right() + kMargin, top, legendW, std::min(h, rows * (lineH + 2) + 6));
    }
    return l;
}

// Both ranges are widened, so the divisions by x1-x0 and y1-y0 in the drawing code have a positive
// denominator.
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
    return v;
}

// Draws one trace in full. With unordered times, or at most two samples per pixel column in view,
// it draws raw polylines; otherwise it draws a per-column min/max envelope.
void Chart::drawTrace(QPainter &p, const View &v, int trace) const
{
    const Trace &t = m_traces[std::size_t(trace)];
    if (!t.active || m_store.pointCount(trace) == 0)
        return;
    QPen pen(t.colour, t.width, t.dashed ? Qt::DashLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    p.setPen(pen);
    const double sx = v.plot.width() / (v.x1 - v.x0);
    const double sy = v.plot.height() / (v.y1 - v.y0);
    auto X = [&](double time) { return clampCoord(v.plot.left() + (time - v.x0) * sx); };
    auto Y = [&](double val) { return clampCoord(v.plot.bottom() - (val - v.y0) * sy); };

    QPolygonF line;
    auto flush = [&] {
        if (line.size() >= 2)
            p.drawPolyline(line);
        else if (line.size() == 1)
            p.drawPoint(line.front());
        line.clear();
    };
    // A missing value (present() false) ends the current polyline and leaves a gap; a lone point
    // between gaps is drawn as a single point.
    auto raw = [&](std::size_t a, std::size_t b) {
        for (std::size_t i = a; i < b; ++i) {
            const double val = m_store.value(trace, i);
            if (!SampleStore::present(val)) {
                flush();
                continue;
            }
            line.append(QPointF(X(m_store.time(i)), Y(val)));
            // The carried last point keeps the pieces joined; e.g. 2500 samples draw as pieces of
            // 1024, 1024 and 454 points.
            if (line.size() >= 1024) { // long polylines in pieces, joined
                const QPointF last = line.back();
                flush();
                line.append(last);
            }
        }
        flush();
    };
    // Unordered times allow no binary search, so every sample is drawn.
    if (!m_store.monotonic()) {
        raw(0, m_store.size());
        return;
    }
    const std::size_t i0 = m_store.lowerBound(v.x0), i1 = m_store.upperBound(v.x1);
    // Extends the window by one sample on each side so that the line reaches the plot edges.
    const std::size_t a = i0 > 0 ? i0 - 1 : 0, b = std::min(i1 + 1, m_store.size());
    const int columns = std::max(1, int(std::ceil(v.plot.width())));
    // e.g. a 400 px plot draws raw when at most 800 samples fall in range.
    if (b - a <= std::size_t(2 * columns)) {
        raw(a, b);
        return;
    }
    // The min/max envelope per pixel column, joined to the samples just outside the window.
    // Columns this dense leave no gaps for a dash pattern to show: the line is drawn solid.
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    const std::vector<SampleStore::Column> env = m_store.envelope(trace, v.x0, v.x1, columns);
    // Separate segments (each column's min-max stroke and the joins between columns): one long
    // polyline that turns back on itself at every column costs the stroker far more.
    std::vector<QLineF> lines;
    lines.reserve(std::size_t(columns) * 2 + 2);
    bool have = false;
    QPointF prev;
    // The sample just before the window, when present, starts the join into the first valid
    // column.
    if (a < i0 && SampleStore::present(m_store.value(trace, a))) {
        prev = QPointF(X(m_store.time(a)), Y(m_store.value(trace, a)));
        have = true;
    }
    for (int c = 0; c < columns; ++c) {
        const SampleStore::Column &col = env[std::size_t(c)];
        // Empty columns are skipped; the join from the previous valid column bridges them.
        if (!col.valid)
            continue;
        // Column centre in plot pixels, e.g. 60.5 for column 0 of a plot whose left edge is 60.
        const double x = v.plot.left() + c + 0.5;
        if (have)
            lines.emplace_back(prev, QPointF(x, Y(col.first)));
        // The vertical stroke is drawn only when the column's min and max differ.
        if (col.max > col.min)
            lines.emplace_back(QPointF(x, Y(col.min)), QPointF(x, Y(col.max)));
        prev = QPointF(x, Y(col.last));
        have = true;
    }
    // Joins the last valid column to the sample just after the window.
    if (have && b > i1 && SampleStore::present(m_store.value(trace, b - 1)))
        lines.emplace_back(prev, QPointF(X(m_store.time(b - 1)), Y(m_store.value(trace, b - 1))));
    if (!lines.empty())
        p.drawLines(lines.data(), int(lines.size()));
}

// The incremental counterpart of drawTrace for all traces: raw polylines only, with no envelope
// and no splitting into pieces.
void Chart::drawTraces(QPainter &p, const View &v, std::size_t from, std::size_t to) const
{
    // New segments only: from the last sample drawn to the newest, raw.
    const double sx = v.plot.width() / (v.x1 - v.x0);
    const double sy = v.plot.height() / (v.y1 - v.y0);
    // Starts one sample early, at a point already drawn, so the new piece joins the old line.
    const std::size_t a = from > 0 ? from - 1 : 0;
    for (int tr = 0; tr < kTraces; ++tr) {
        const Trace &t = m_traces[std::size_t(tr)];
        if (!t.active || m_store.pointCount(tr) == 0)
            continue;
        QPen pen(t.colour, t.width, t.dashed ? Qt::DashLine : Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        QPolygonF line;
        for (std::size_t i = a; i < to; ++i) {
            const double val = m_store.value(tr, i);
            if (!SampleStore::present(val)) {
                // Segments of fewer than two points are not drawn here.
                if (line.size() >= 2)
                    p.drawPolyline(line);
                line.clear();
                continue;
            }
            line.append(QPointF(clampCoord(v.plot.left() + (m_store.time(i) - v.x0) * sx),
                                clampCoord(v.plot.bottom() - (val - v.y0) * sy)));
        }
        if (line.size() >= 2)
            p.drawPolyline(line);
    }
}

// Draws the bars from index from onward, each kBarWidth wide and reaching from the y of value 0 to
// the y of its own value, so negative values hang below zero.
void Chart::drawBars(QPainter &p, const View &v, int series, std::size_t from) const
{
    const BarSeries &b = m_bars[std::size_t(series)];
    const double sx = v.plot.width() / (v.x1 - v.x0);
    const double sy = v.plot.height() / (v.y1 - v.y0);
    p.setPen(QPen(b.outline, 1));
    p.setBrush(b.colour);
    const double zero = clampCoord(v.plot.bottom() - (0 - v.y0) * sy);
    for (std::size_t k = from; k < b.x.size(); ++k) {
        const double x = clampCoord(v.plot.left() + (b.x[k] - v.x0) * sx);
        const double y = clampCoord(v.plot.bottom() - (b.y[k] - v.y0) * sy);
        p.drawRect(QRectF(x - kBarWidth / 2.0, std::min(y, zero), kBarWidth, std::abs(zero - y)));
    }
    // Resets the brush so that later drawRect calls stay unfilled.
    p.setBrush(Qt::NoBrush);
}

// The row geometry must match the hit test in mousePressEvent: rows of font height plus 2,
// starting 3 px below the top, one per trace with inLegend, in index order.
void Chart::drawLegend(QPainter &p, const QRect &r) const
{
    if (!m_legendVisible || r.isEmpty())
        return;
    p.fillRect(r, m_legendBack);
    p.setPen(m_legendText);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QFontMetrics fm = p.fontMetrics();
    const int rowH = fm.height() + 2;
    int y = r.top() + 3;
    for (const Trace &t : m_traces) {
        if (!t.inLegend)
            continue;
        // Rows that would overflow the legend rectangle are not drawn.
        if (y + rowH > r.bottom() + 1)
            break;
        const QRect box(r.left() + 4, y + (rowH - 10) / 2, 10, 10);
        p.setPen(m_legendText);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        // A tick in the box marks an active trace.
        if (t.active) {
            p.drawLine(box.topLeft() + QPoint(2, 5), box.topLeft() + QPoint(4, 8));
            p.drawLine(box.topLeft() + QPoint(4, 8), box.topLeft() + QPoint(8, 2));
        }
        p.setPen(QPen(t.colour, 2, t.dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(r.left() + 18, y + rowH / 2, r.left() + 32, y + rowH / 2);
        p.setPen(m_legendText);
        p.drawText(QRect(r.left() + 38, y, r.width() - 40, rowH), Qt::AlignLeft | Qt::AlignVCenter, t.title);
        y += rowH;
    }
}

void Chart::drawFrame(QPainter &p, const Layout &l, const View &v, const QSize &size) const
{
    // Fills the whole image; the plot area is covered later by the layer.
    p.fillRect(QRect(QPoint(0, 0), size), m_background);
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(m_axisText);
    if (!m_title.isEmpty())
        p.drawText(QRect(0, kMargin / 2, size.width(), l.titleHeight), Qt::AlignCenter, m_title);
    // Left axis labels.
    const double step = niceStep((v.y1 - v.y0) / std::max(2, l.plot.height() / (fm.height() * 2)));
    // e.g. a step of 0.05 gives 2 decimals and a step of 2 gives 0, with at most 3 decimals.
    const int decimals = std::clamp(int(-std::floor(std::log10(step))), 0, 3);
    const QLocale locale;
    int labels = 0;
    // Starts at the first multiple of step at or above y0. The slack lets the last label land on
    // y1 despite rounding, and kMaxLabels bounds the loop.
    for (double y = std::ceil(v.y0 / step) * step; y <= v.y1 + step * 1e-6 && labels < kMaxLabels;
         y += step, ++labels) {
        const double py = l.plot.bottom() - (y - v.y0) * l.plot.height() / (v.y1 - v.y0);
        p.drawLine(QPointF(l.plot.left() - 4, py), QPointF(l.plot.left() - 1, py));
        p.drawText(QRectF(0, py - fm.height() / 2.0, l.plot.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   locale.toString(std::abs(y) < step * 1e-6 ? 0.0 : y, 'f', decimals));
    }
    if (!m_bottomTitle.isEmpty())
        p.drawText(QRect(l.plot.left(), l.plot.bottom() + fm.height() + 8, l.plot.width(), fm.height() + 2),
                   Qt::AlignCenter, m_bottomTitle);
    drawLegend(p, l.legend);
}

void Chart::drawBottomLabels(QPainter &p, const Layout &l, const View &v) const
{
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(m_axisText);
    // Each label slot is the width of the label for the larger-magnitude end plus 16 px, so labels
    // at the chosen step do not overlap.
    const int labelW = fm.horizontalAdvance(bottomLabel(std::max(std::abs(v.x0), std::abs(v.x1)), m_thousands)) + 16;
    // e.g. a 400 px plot with 50 px labels gives 8 slots, and 0..30 s gives raw 3.75 and a step of
    // 5.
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

// Full redraw of both images. Afterwards it records the mapping the layer was drawn with and how
// many samples and bars it holds; updateLayer compares these against the current state.
void Chart::redrawLayer()
{
    const Layout l = layoutFor(size(), fontMetrics());
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(l.plot.size()) * dpr).toSize();
    // The image is reallocated only when its size in device pixels changes.
    if (m_layer.size() != device)
        m_layer = QImage(device, QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(dpr);
    m_layer.fill(m_wall);
    // The layer is drawn in plot-local coordinates, with the origin at the plot's top left.
    View v = viewFor(QRect(QPoint(0, 0), l.plot.size()));
    {
        QPainter p(&m_layer);
        p.setClipRect(QRectF(0, 0, l.plot.width(), l.plot.height()));
        for (int tr = 0; tr < kTraces; ++tr)
            drawTrace(p, v, tr);
        // The cursor series are left out; paintEvent draws them over the layer.
        for (int s = 0; s < BarCount; ++s)
            if (s != CursorePos && s != CursoreNeg)
                drawBars(p, v, s, 0);
    }
    const QSize frameSize = (QSizeF(size()) * dpr).toSize();
    if (m_frame.size() != frameSize)
        m_frame = QImage(frameSize, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(dpr);
    {
        QPainter p(&m_frame);
        p.setFont(font());
        drawFrame(p, l, viewFor(l.plot), size());
    }
    m_layerX0 = v.x0;
    m_layerY0 = v.y0;
    m_layerY1 = v.y1;
    // e.g. 400 px for 0..30 s gives about 13.33 px per second.
    m_layerPxPerSec = l.plot.width() / (v.x1 - v.x0);
    m_drawnSamples = m_store.size();
    for (int s = 0; s < BarCount; ++s)
        m_drawnBars[std::size_t(s)] = m_bars[std::size_t(s)].x.size();
    m_dirty = false;
    ++m_fullRedraws;
}

void Chart::updateLayer()
{
    const Layout l = layoutFor(size(), fontMetrics());
    const qreal dpr = devicePixelRatioF();
    // A full redraw is needed if the layer is dirty, missing or resized, the times are unordered,
    // or the store shrank.
    bool full = m_dirty || m_layer.isNull() || m_layer.size() != (QSizeF(l.plot.size()) * dpr).toSize()
        || !m_store.monotonic() || m_store.size() < m_drawnSamples;
    const View now = viewFor(l.plot);
    if (!full && (now.y0 != m_layerY0 || now.y1 != m_layerY1))
        full = true; // the left axis moved (automatic range)
    const double pxPerSec = l.plot.width() / (now.x1 - now.x0);
    // A change of scale beyond a relative 1e-9 cannot be handled by scrolling.
    if (!full && std::abs(pxPerSec - m_layerPxPerSec) > 1e-9 * m_layerPxPerSec)
        full = true;
    for (int s = 0; !full && s < BarCount; ++s)
        if (m_bars[std::size_t(s)].x.size() < m_drawnBars[std::size_t(s)])
            full = true;
    // How far the view start has moved in layer pixels; e.g. 13.33 px/s and m_xMin 1.2 s past
    // m_layerX0 give 16 px.
    const double shift = (m_xMin - m_layerX0) * m_layerPxPerSec;
    // A move left by more than half a pixel, or right by a whole plot width or more, needs a full
    // redraw.
    if (!full && (shift < -0.5 || shift >= l.plot.width()))
        full = true;
    if (full) {
        redrawLayer();
        return;
    }
    // Scroll by whole pixels; the layer's time origin follows exactly.
    const int px = int(std::floor(shift));
    // Only whole pixels are scrolled, and m_layerX0 advances by exactly px/pxPerSec, so the
    // leftover fraction carries over to the next update.
    if (px >= 1) {
        const int dpx = int(std::lround(px * dpr));
        const int w = m_layer.width();
        const QRgb wall = m_wall.rgba();
        for (int y = 0; y < m_layer.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_layer.scanLine(y));
            // Each scanline shifts left by dpx pixels, and the freed right strip takes the
            // premultiplied wall colour to match the layer format.
            std::memmove(line, line + dpx, std::size_t(w - dpx) * sizeof(QRgb));
            std::fill(line + (w - dpx), line + w, qPremultiply(wall));
        }
        m_layerX0 += px / m_layerPxPerSec;
    }
    const bool newSamples = m_store.size() > m_drawnSamples;
    bool newBars = false;
    for (int s = 0; s < BarCount; ++s)
        newBars = newBars
            || (s != CursorePos && s != CursoreNeg && m_bars[std::size_t(s)].x.size() > m_drawnBars[std::size_t(s)]);
    if (newSamples || newBars || px >= 1) {
        View v = now;
        v.plot = QRectF(0, 0, l.plot.width(), l.plot.height());
        v.x0 = m_layerX0;
        // x1 follows from the layer's scale, so new segments use the same mapping as the pixels
        // already there.
        v.x1 = m_layerX0 + l.plot.width() / m_layerPxPerSec;
        QPainter p(&m_layer);
        p.setClipRect(v.plot);
        if (newSamples)
            drawTraces(p, v, m_drawnSamples, m_store.size());
        for (int s = 0; s < BarCount; ++s)
            if (s != CursorePos && s != CursoreNeg)
                drawBars(p, v, s, m_drawnBars[std::size_t(s)]);
        // Records what the layer now holds, so the next update starts after it.
        m_drawnSamples = m_store.size();
        for (int s = 0; s < BarCount; ++s)
            m_drawnBars[std::size_t(s)] = m_bars[std::size_t(s)].x.size();
        ++m_incremental;
    }
}

void Chart::paintEvent(QPaintEvent *)
{
    // Brings the caches up to date before anything is drawn from them.
    updateLayer();
    QPainter p(this);
    const Layout l = layoutFor(size(), fontMetrics());
    p.drawImage(QPoint(0, 0), m_frame);
    View v = viewFor(l.plot);
    // The bottom axis uses the layer's time origin, so labels stay aligned with the scrolled
    // pixels while a fraction of a pixel is pending.
    v.x0 = m_layerX0;
    v.x1 = m_layerX0 + l.plot.width() / m_layerPxPerSec;
    drawBottomLabels(p, l, v);
    // The layer goes over the frame's plot area; the cursor bars, the zoom rectangle and the
    // border follow.
    p.drawImage(l.plot.topLeft(), m_layer);
    p.setClipRect(l.plot);
    drawBars(p, v, CursorePos, 0);
    drawBars(p, v, CursoreNeg, 0);
    if (m_drag == Drag::Zoom) {
        p.setPen(QPen(m_axisText, 1, Qt::DashLine));
        p.drawRect(QRect(m_dragStart, m_dragNow).normalized());
    }
    p.setClipping(false);
    p.setPen(m_axisText);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
}

// Draws straight into a new image without using or changing the caches, with every bar series
// including the cursors.
QImage Chart::renderImage(const QSize &size) const
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setFont(font());
    const Layout l = layoutFor(size, p.fontMetrics());
    const View v = viewFor(l.plot);
    drawFrame(p, l, v, size);
    drawBottomLabels(p, l, v);
    p.fillRect(l.plot, m_wall);
    p.setClipRect(l.plot);
    for (int tr = 0; tr < kTraces; ++tr)
        drawTrace(p, v, tr);
    for (int s = 0; s < BarCount; ++s)
        drawBars(p, v, s, 0);
    p.setClipping(false);
    p.setPen(m_axisText);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
    return img;
}

// Only marks the layer dirty; updateLayer redraws it in full at the next paint.
void Chart::resizeEvent(QResizeEvent *) { m_dirty = true; }

// ------------------------------------------------------------------------------ mouse

void Chart::mousePressEvent(QMouseEvent *e)
{
    const Layout l = layoutFor(size(), fontMetrics());
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && l.legend.contains(pos)) {
        const int rowH = fontMetrics().height() + 2;
        // Uses the same row geometry as drawLegend; e.g. a row height of 17 and a click 40 px
        // below the legend top give row 2, the third trace shown in the legend.
        int row = (pos.y() - l.legend.top() - 3) / rowH;
        for (int i = 0; i < kTraces; ++i) {
            if (!m_traces[std::size_t(i)].inLegend)
                continue;
            // Counts down over the listed rows only, skipping traces with inLegend off.
            if (row-- == 0) {
                setTraceActive(i, !m_traces[std::size_t(i)].active);
                emit legendToggled(i);
                break;
            }
        }
        return;
    }
    // A left click below the plot and within its x span counts as a click on the time axis.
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
        // The range at the press is kept, so each move is computed from the start rather than
        // added to the last one.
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
        // A drag right moves the range back in time; e.g. 0..30 s on 400 px with a 40 px drag
        // gives dt 3 and a range of -3..27.
        const double dt = (m_dragNow.x() - m_dragStart.x()) * (m_panX1 - m_panX0) / std::max(1, plot.width());
        // The width is unchanged, so the layer is not marked dirty; updateLayer decides whether to
        // scroll or redraw.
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
    // A drag of more than 3 px up or to the left undoes the zoom.
    if (d.x() < -3 || d.y() < -3) { // dragged up or to the left: back to the whole view
        undoZoom();
        emit zoomedByUser();
        return;
    }
    // Smaller drags count as a click and leave the view unchanged.
    if (d.x() < 3 || d.y() < 3) {
        update();
        return;
    }
    const QRect plot = plotRect();
    const View v = viewFor(plot);
    // The rectangle is clipped to the plot, so the zoom cannot reach beyond the current view.
    const QRect r = QRect(m_dragStart, m_dragNow).normalized().intersected(plot);
    auto tx = [&](int x) { return v.x0 + (x - plot.left()) * (v.x1 - v.x0) / plot.width(); };
    auto vy = [&](int y) { return v.y0 + (plot.bottom() - y) * (v.y1 - v.y0) / plot.height(); };
    // The origin is saved before the ranges change, so the first zoom records the view as it was.
    saveZoomOrigin();
    m_xMin = tx(r.left());
    m_xMax = tx(r.right());
    m_leftAuto = false;
    // The bottom edge gives the lower value, because y grows downward.
    m_yMin = vy(r.bottom());
    m_yMax = vy(r.top());
    m_zoomed = true;
    viewChanged();
    emit zoomedByUser();
}

} // namespace live
