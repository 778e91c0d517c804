/*
 * Builds one top-level window of skinned controls for a person to inspect, laid out in bands:
 * numeric edits, key combo boxes, picture buttons, picture panels and an owner-drawn grid. Each
 * band shows the same control in several styles or states, with a small caption under each one.
 * Every picture is painted at run time, either by buttonFace (a rounded vertical gradient) or by
 * framePiece (a flat tile with a darker one-pixel outline), so no image files are needed.
 * framedPanel hands eight such tiles, all shades of one skin colour, to a panel. Every control is
 * parented to the window, and the caller owns the window.
 */
#include "ControlsGallery.h"

#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

// The skin red is used for panel frames, selected button faces and grid headers; the gallery test
// reads this exact colour back from a screenshot.
const QColor Skin(225, 31, 38);

// The image is premultiplied ARGB and starts transparent, so the corners outside the rounded
// rectangle stay see-through. The rectangle is inset by one pixel so the 2-pixel pen, centred on
// the edge, stays inside the image.
QImage buttonFace(QColor top, QColor bottom, QSize size = QSize(120, 36))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(150), 2));
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
    return img;
}

// The outline is drawn at (w - 1, h - 1) because a one-pixel pen on drawRect covers one extra
// pixel; for a 12 x 12 tile it runs along pixels 0 and 11.
QImage framePiece(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    QPainter p(&img);
    p.setPen(c.darker(160));
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

// Each caption is a fixed 240 x 16 label with a 10-pixel font, owned by its parent.
void caption(QWidget *parent, int x, int y, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, 240, 16);
    QFont f = l->font();
    f.setPixelSize(10);
    l->setFont(f);
}

// The corner tiles are 12 wide; the top row is 12 tall and the bottom row 8 tall. The centre tiles
// are lighter and the bottom tiles darker, so each of the eight picture slots can be told apart on
// screen.
kit::TPanelImage *framedPanel(QWidget *parent, QRect at)
{
    auto *panel = new kit::TPanelImage(parent);
    panel->setGeometry(at);
    panel->SetPictureTopLeft(framePiece(12, 12, Skin));
    panel->SetPictureTopCenter(framePiece(4, 12, Skin.lighter(130)));
    panel->SetPictureTopRight(framePiece(12, 12, Skin));
    panel->SetPictureCenterLeft(framePiece(6, 4, Skin.lighter(150)));
    panel->SetPictureCenterRight(framePiece(6, 4, Skin.lighter(150)));
    panel->SetPictureBottomLeft(framePiece(12, 8, Skin.darker(120)));
    panel->SetPictureBottomCenter(framePiece(4, 8, Skin.darker(110)));
    panel->SetPictureBottomRight(framePiece(12, 8, Skin.darker(120)));
    return panel;
}

} // namespace

// The window has no parent, so whoever calls this must delete it; both the manual runner and the
// test hold it in a unique_ptr.
QWidget *createControlsGallery()
{
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Skinned controls"));
    window->resize(860, 560);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(60, 60, 70));
    pal.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(pal);
    // Without auto-fill, the dark Window colour set in the palette would not be painted behind the
    // controls.
    window->setAutoFillBackground(true);

    // Numeric edits.
    const int ey = 30;
    auto *plain = new kit::TNumericEdit(window);
    plain->setGeometry(20, ey, 80, 26);
    plain->SetValue(12.5);
    caption(window, 20, ey + 34, QStringLiteral("edit, no backdrop"));

    auto *shaped = new kit::TNumericEdit(window);
    shaped->setGeometry(200, ey, 60, 26);
    // The unit label is switched on before its caption is set through UnitLabel().
    shaped->SetUseUnitLabel(true);
    shaped->UnitLabel()->setCaption(QStringLiteral("bar"));
    shaped->SetSkinStyle(kit::skin::asShape);
    shaped->SetValue(1.05);
    caption(window, 190, ey + 34, QStringLiteral("asShape + unit label"));

    auto *pictured = new kit::TNumericEdit(window);
    pictured->setGeometry(380, ey, 60, 26);
    pictured->SetUseUnitLabel(true);
    pictured->UnitLabel()->setCaption(QStringLiteral("ms"));
    pictured->SetSkinStyle(kit::skin::asImage);
    pictured->BackImage()->setStretch(true);
    pictured->BackImage()->setPicture(buttonFace(QColor(80, 140, 220), QColor(30, 60, 140)));
    pictured->SetValue(3000);
    caption(window, 370, ey + 34, QStringLiteral("asImage + unit label"));

    auto *disabled = new kit::TNumericEdit(window);
    disabled->setGeometry(560, ey, 60, 26);
    disabled->SetSkinStyle(kit::skin::asShape);
    disabled->setEnabled(false);
    caption(window, 550, ey + 34, QStringLiteral("disabled"));

    // The limits are 200 to 8000, and the value is set to exactly the lower limit.
    auto *clamped = new kit::TNumericEdit(window);
    clamped->setGeometry(700, ey, 60, 26);
    clamped->SetMaxValue(8000);
    clamped->SetMinValue(200);
    clamped->SetValue(200);
    caption(window, 690, ey + 34, QStringLiteral("limits 200..8000"));

    // Key combo boxes.
    const int cy = 110;
    // The same three items fill all three combos, which differ only in skin style, current index
    // and enabled state.
    const QStringList items{QStringLiteral("Sequential"), QStringLiteral("Full group"),
                            QStringLiteral("Semi-sequential")};
    auto *combo = new kit::TKeyComboBox(window);
    combo->addItems(items);
    combo->setGeometry(20, cy, 140, 26);
    caption(window, 20, cy + 34, QStringLiteral("combo"));
    auto *shapedCombo = new kit::TKeyComboBox(window);
    shapedCombo->addItems(items);
    shapedCombo->setCurrentIndex(1);
    shapedCombo->setGeometry(200, cy, 140, 26);
    shapedCombo->SetSkinStyle(kit::skin::asShape);
    caption(window, 200, cy + 34, QStringLiteral("combo asShape"));
    auto *offCombo = new kit::TKeyComboBox(window);
    offCombo->addItems(items);
    offCombo->setGeometry(400, cy, 140, 26);
    offCombo->setEnabled(false);
    caption(window, 400, cy + 34, QStringLiteral("combo disabled"));
    // Links the next-control chain from the plain edit through the shaped and pictured edits to
    // the first combo.
    plain->SetNextControl(shaped);
    shaped->SetNextControl(pictured);
    pictured->SetNextControl(combo);

    // Picture buttons.
    const int by = 180;
    // Both faces are painted once and shared by every picture button below.
    const QImage normal = buttonFace(QColor(240, 240, 240), QColor(170, 170, 170));
    const QImage selected = buttonFace(Skin.lighter(140), Skin);
    // Each row of this table makes one button. The buttons sit 138 pixels apart from x = 20, so
    // the sixth starts at 710 and ends at 830, inside the 860-wide window.
    const struct {
        const char *label;
        bool pictures, selected, enabled, focusedLook, blended;
    } buttons[] = {
        {"no pictures: frame", false, false, true, false, false},
        {"normal", true, false, true, false, false},
        {"focused picture", true, false, true, true, false},
        {"Selected", true, true, true, false, false},
        {"disabled + Selected", true, true, false, false, false},
        {"bitmap, AlphaBlend 96", true, false, true, false, true},
    };
    int bx = 20;
    for (const auto &b : buttons) {
        auto *button = new kit::TButtonImage(window);
        button->setGeometry(bx, by, 120, 36);
        // Uses the window's own background colour, so any area the button's pictures leave
        // uncovered blends into the window.
        button->SetBackColor(pal.color(QPalette::Window));
        if (b.pictures) {
            // The blended row sets only the not-selected picture, as a bitmap, and blends it at
            // 96.
            if (b.blended) {
                button->SetPictureNotSelected(kit::Picture::bitmap(normal));
                button->SetAlphaBlend(true);
                button->SetAlphaBlendValue(96);
            } else {
                // The focused look is shown through the not-selected picture, as a still
                // picture cannot hold the mouse over the button.
                button->SetPictureNotSelected(b.focusedLook ? selected : normal);
                button->SetPictureSelected(selected);
                button->SetPictureFocused(selected);
            }
        }
        // Selection and enabled state are applied to every row, including the one with no
        // pictures.
        button->SetSelected(b.selected);
        button->setEnabled(b.enabled);
        button->SetCaption(QStringLiteral("Connect"));
        button->SetCaptionLeft(32);
        button->SetCaptionTop(10);
        caption(window, bx, by + 42, QString::fromLatin1(b.label));
        bx += 138;
    }

    // Picture panels.
    const int py = 260;
    framedPanel(window, QRect(20, py, 180, 110));
    caption(window, 20, py + 114, QStringLiteral("eight pictures"));
    auto *blended = framedPanel(window, QRect(220, py, 180, 110));
    blended->SetAlphaBlend(true);
    blended->SetAlphaValue(128);
    caption(window, 220, py + 114, QStringLiteral("AlphaBlend 128"));
    // Replaces the top-centre tile with a green face and turns on SingleImage together with
    // AlphaBlend.
    auto *single = framedPanel(window, QRect(420, py, 180, 110));
    single->SetPictureTopCenter(buttonFace(QColor(90, 200, 120), QColor(20, 90, 40)));
    single->SetAlphaBlend(true);
    single->SetSingleImage(true);
    caption(window, 420, py + 114, QStringLiteral("AlphaBlend + SingleImage"));
    // A panel given no pictures at all, to show how it draws on its own.
    auto *empty = new kit::TPanelImage(window);
    empty->setGeometry(620, py, 180, 110);
    caption(window, 620, py + 114, QStringLiteral("no pictures"));

    // Owner-drawn grid.
    const int gy = 400;
    auto *grid = new kit::TDrawGrid(window);
    grid->SetColCount(7);
    grid->SetRowCount(5);
    grid->SetDefaultColWidth(56);
    grid->SetDefaultRowHeight(22);
    grid->SetRangeSelect(true);
    // The size is 7 * 57 + 2 = 401 by 5 * 23 + 2 = 117: each cell takes its 56 or 22 pixels plus a
    // one-pixel line, with 2 more pixels in each direction.
    grid->setGeometry(20, gy, 7 * 57 + 2, 5 * 23 + 2);
    // Selects columns 2 to 4 of rows 1 to 2, leaving the header row and column out.
    grid->SetSelection(QRect(QPoint(2, 1), QPoint(4, 2)));
    // A body cell shows 100 + col * 7 + row * 3; for example, column 2 row 1 shows 117.
    grid->setOnDrawCell([](QPainter &p, int col, int row, const QRect &r, kit::TDrawGrid::DrawState s) {
        QColor fill = Qt::white;
        QColor ink = Qt::black;
        QString text = QString::number(100 + col * 7 + row * 3);
        if (s & kit::TDrawGrid::Fixed) {
            fill = Skin;
            ink = Qt::white;
            // Header row cells show col * 1000 with the corner cell left blank; header column
            // cells show row * 2.5 with two decimals, so row 2 shows 5.00.
            text = row == 0 ? (col == 0 ? QString() : QString::number(col * 1000)) : QString::number(row * 2.5, 'f', 2);
        } else if (s & (kit::TDrawGrid::Selected | kit::TDrawGrid::Focused)) {
            // Body cells that are selected or current get an amber fill; header cells keep the
            // skin red whatever their state.
            fill = QColor(255, 220, 120);
        }
        p.fillRect(r, fill);
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter, text);
    });
    caption(window, 20, gy + 124, QStringLiteral("grid: headers, selection 2,1-4,2"));
    return window;
}
