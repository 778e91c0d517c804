/*
 * Paints the cells of three option grids: the one-row grid, the sequence grid and the split-fuel
 * grid. Each drawer is called once per cell with the grid's draw state and a paint record that
 * holds the texts, colours and pictures. Header cells get their picture plus white text on the
 * interface colour, and ordinary cells get a picture plus black text on white. The helpers fill
 * the text's own box before drawing it, so the text sits on a solid patch over the picture.
 */
#include "config/OptionGridPainters.h"

#include "config/CellTint.h"
#include "kit/controls/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

namespace config {

namespace {
// The text centred in r, its box filled with the brush colour first (as a cell's text is drawn).
void centred(QPainter &p, const QRect &r, const QString &text, const QColor &brush, const QColor &font)
{
    // Empty text draws nothing, not even the fill of its box.
    if (text.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    // The box is the text's own size, centred in the cell: a 100-pixel cell and a 40-pixel text
    // put the box 30 pixels in from the left.
    const QRect box(r.left() + (r.width() - fm.horizontalAdvance(text)) / 2, r.top() + (r.height() - fm.height()) / 2,
                    fm.horizontalAdvance(text), fm.height());
    p.fillRect(box, brush);
    p.setPen(font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The picture stretched into the cell.
void picture(QPainter &p, const QRect &r, const QImage &image)
{
    if (!image.isNull())
        p.drawImage(r, image);
}

bool selectedOrFocused(kit::TDrawGrid::DrawState s)
{
    return s.testFlag(kit::TDrawGrid::Selected) || s.testFlag(kit::TDrawGrid::Focused);
}

const QColor White(255, 255, 255);
} // namespace

void drawOneRowCell(QPainter &p, const kit::TDrawGrid &, int col, int, const QRect &rect,
                    kit::TDrawGrid::DrawState state, const OneRowPaint &o)
{
    const GridPictures &pic = *o.pictures;
    // Column 0 is the header and has no text index of its own, so the data columns are shifted by
    // one: column 3 shows text(2).
    if (col == 0) {
        picture(p, rect, pic.fixedCell12);
        centred(p, rect, o.header, o.interfaceColour, Qt::white);
        return;
    }
    const QString text = o.text(col - 1);
    // The highlight shows only while the grid is active; otherwise a selected cell looks like any
    // other.
    if (selectedOrFocused(state) && o.active) {
        picture(p, rect, pic.selected);
        centred(p, rect, text, centrePixel(pic.selected), Qt::black);
    } else {
        p.fillRect(rect, White);
        picture(p, rect, cellTintCache().tinted(pic.cell12, White));
        centred(p, rect, text, White, Qt::black);
    }
}

void drawSequenceCell(QPainter &p, const kit::TDrawGrid &grid, int col, int row, const QRect &rect,
                      const SequencePaint &s)
{
    // The corner cell stays unpainted.
    if (col == 0 && row == 0)
        return;
    const SequencePictures &pic = *s.pictures;
    QFont font = p.font();
    font.setPointSize(grid.font().pointSize());
    p.setFont(font);
    if (row == 0) {
        picture(p, rect, pic.fixed);
        centred(p, rect, QString::number(col), s.interfaceColour, Qt::white);
        return;
    }
    if (col == 0) {
        picture(p, rect, pic.fixedLarge);
        centred(p, rect, row == 1 ? s.petrolTitle : s.gasTitle, s.interfaceColour, Qt::white);
        return;
    }
    // Row 1 and row 2 both take their index from the first entry row. When that index lies outside
    // 0..7, the cell is greyed and gets no text.
    const int a = s.entry(0, col - 1);
    if (a < 0 || a > 7) {
        const QColor grey(192, 192, 192);
        p.fillRect(rect, grey);
        picture(p, rect, pic.gray);
        return;
    }
    p.fillRect(rect, White);
    picture(p, rect, pic.cell);
    // Row 1 shows the index as a letter, so 2 gives "C". Row 2 shows maskText of the second entry
    // row at that index.
    const QString text = row == 1 ? QString(QChar(u'A' + a)) : s.maskText(s.entry(1, a));
    centred(p, rect, text, White, Qt::black);
}

void drawSplitFuelCell(QPainter &p, const kit::TDrawGrid &, int col, int row, const QRect &rect,
                       kit::TDrawGrid::DrawState state, const SplitFuelPaint &s)
{
    const GridPictures &pic = *s.pictures;
    if (row == 0) {
        const QString text = kit::numbertext::fixedText(s.load(col), 15, 2, QLocale());
        // The live column's load is drawn as a plain white cell, and the other columns as headers.
        if (col == s.liveColumn) {
            picture(p, rect, pic.cellTemp);
            centred(p, rect, text, White, Qt::black);
        } else {
            picture(p, rect, pic.fixedTemp);
            centred(p, rect, text, s.interfaceColour, Qt::white);
        }
        return;
    }
    const QString text = QString::number(s.value(col));
    if (selectedOrFocused(state) && s.active) {
        picture(p, rect, pic.selTemp);
        centred(p, rect, text, centrePixel(pic.selTemp), Qt::black);
    } else {
        picture(p, rect, pic.cellTemp);
        centred(p, rect, text, White, Qt::black);
    }
}

} // namespace config
