// The editor's pictures: its own, drawn by the program (the plain look, and every picture the
// skin does not supply), then the skinned look's pictures and colours from the edition.
#include "config/editor/ConfigS.h"

#include "app/Skin.h"
#include "data/Edition.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/Contrast.h"
#include "kit/controls/InputCompanions.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cstring>

namespace config {

namespace {

QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    // Premultiplied ARGB, transparent unless a fill is given, so the drawn shapes keep soft edges
    // over any background.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// A grid cell: a flat face with a light top-left and a dark bottom-right edge.
QImage cellPicture(int w, int h, const QColor &face)
{
    QImage img = canvas(w, h, face);
    QPainter p(&img);
    p.setPen(face.lighter(140));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    // The dark edges are drawn last, so the two shared corners, top-right and bottom-left, take
    // the dark colour.
    p.setPen(face.darker(150));
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    return img;
}

// A header cell: a vertical gradient of the colour.
QImage headerPicture(int w, int h, const QColor &colour)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    // The gradient runs from 30% lighter at the top to 20% darker at the bottom.
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(120));
    p.fillRect(img.rect(), g);
    // A one-pixel pen on a w-1 by h-1 rectangle covers exactly the outermost pixels.
    p.setPen(colour.darker(160));
    p.drawRect(0, 0, w - 1, h - 1);
    return img;
}

QImage ball(int size, const QColor &colour)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre sits at 35% across and down, giving a highlight at the top left. For
    // example, size 16 gives a centre of (5.6, 5.6) and a radius of 9.6.
    QRadialGradient g(size * 0.35, size * 0.35, size * 0.6);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(130));
    p.setBrush(g);
    p.setPen(colour.darker(180));
    // Inset by half a pixel, so the antialiased outline stays inside the image.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return img;
}

// A read-out's display: a dark rounded rectangle.
QImage readout(int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Light grey fill with a mid-grey edge and 4-pixel corners; styleReadouts chooses the digit
    // colour from these pixels.
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 4, 4);
    return img;
}

// A fuel pump of the colour with a letter.
QImage pump(int size, const QColor &colour, const QString &letter)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(160));
    // The body spans 15% to 65% across and 10% to 90% down; the thin rectangle to its right spans
    // 68% to 80%.
    p.drawRoundedRect(QRectF(size * 0.15, size * 0.1, size * 0.5, size * 0.8), 3, 3);
    p.drawRect(QRectF(size * 0.68, size * 0.3, size * 0.12, size * 0.45));
    p.setPen(Qt::white);
    QFont f = p.font();
    // The letter is a third of the size, at least 6 pixels; for example, size 34 gives 11.
    f.setPixelSize(qMax(6, size / 3));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(size * 0.15, size * 0.1, size * 0.5, size * 0.8), Qt::AlignCenter, letter);
    return img;
}

QImage sign(int size, const QColor &colour, const QString &mark, bool triangle)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(170));
    if (triangle)
        p.drawPolygon(QPolygonF({QPointF(size / 2.0, 1), QPointF(size - 1.0, size - 1.0), QPointF(1, size - 1.0)}));
    else
        p.drawEllipse(QRectF(1, 1, size - 2.0, size - 2.0));
    p.setPen(triangle ? Qt::black : Qt::white);
    QFont f = p.font();
    // The mark is five eighths of the size, at least 6 pixels; for example, size 22 gives 13.
    f.setPixelSize(qMax(6, size * 5 / 8));
    f.setBold(true);
    p.setFont(f);
    // On a triangle the text box moves down 15%, so the mark sits in the wider lower part.
    p.drawText(QRectF(0, triangle ? size * 0.15 : 0, size, size), Qt::AlignCenter, mark);
    return img;
}

QImage arrow(int w, int h, int direction) // 0 down, 1 left, 2 right
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xE1, 0x1F, 0x26));
    p.setPen(Qt::NoPen);
    QPolygonF poly;
    // Seven points: a shaft 40% of the cross width and a head beginning 55% along. Any direction
    // other than 0 or 1 draws the right arrow.
    if (direction == 0)
        poly << QPointF(w * 0.3, 0) << QPointF(w * 0.7, 0) << QPointF(w * 0.7, h * 0.55) << QPointF(w, h * 0.55)
             << QPointF(w / 2.0, h) << QPointF(0, h * 0.55) << QPointF(w * 0.3, h * 0.55);
    else if (direction == 1)
        poly << QPointF(w, h * 0.3) << QPointF(w, h * 0.7) << QPointF(w * 0.45, h * 0.7) << QPointF(w * 0.45, h)
             << QPointF(0, h / 2.0) << QPointF(w * 0.45, 0) << QPointF(w * 0.45, h * 0.3);
    else
        poly << QPointF(0, h * 0.3) << QPointF(0, h * 0.7) << QPointF(w * 0.55, h * 0.7) << QPointF(w * 0.55, h)
             << QPointF(w, h / 2.0) << QPointF(w * 0.55, 0) << QPointF(w * 0.55, h * 0.3);
    p.drawPolygon(poly);
    return img;
}

QImage bar(int w, int h, const QColor &colour)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setBrush(colour);
    p.setPen(colour.darker(160));
    // With a one-pixel pen the rectangle covers pixels 1 to w-2, leaving a one-pixel transparent
    // border.
    p.drawRect(1, 1, w - 3, h - 3);
    return img;
}

// The room a picture panel's frame takes on each side.
QMargins frameMargins(const kit::TPanelImage &p)
{
    using P = kit::TPanelImage;
    auto w = [&p](P::Place a) { return p.picture(a).width(); };
    auto h = [&p](P::Place a) { return p.picture(a).image().height(); };
    // Each side takes the largest of its three pictures: widths for the left and right columns,
    // heights for the top and bottom rows.
    return {qMax(w(P::TopLeft), qMax(w(P::CenterLeft), w(P::BottomLeft))),
            qMax(h(P::TopLeft), qMax(h(P::TopCenter), h(P::TopRight))),
            qMax(w(P::TopRight), qMax(w(P::CenterRight), w(P::BottomRight))),
            qMax(h(P::BottomLeft), qMax(h(P::BottomCenter), h(P::BottomRight)))};
}

// The mean colour of a picture.
// The mean colour of the opaque pixels (alpha above half) in the middle of a picture, where a
// read-out's digits stand (its middle half across, its middle half down); invalid when it has
// none.
QColor opaqueMean(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Converted to non-premultiplied form, so semi-opaque pixels give their true colour rather
    // than one scaled by alpha.
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    qint64 n = 0;
    const int w = img.width(), h = img.height();
    // For example, a 100×40 picture samples x 25 to 74 and y 10 to 29.
    for (int y = h / 4; y < h - h / 4; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = w / 4; x < w - w / 4; ++x)
            if (qAlpha(line[x]) > 127) {
                r += qRed(line[x]);
                g += qGreen(line[x]);
                b += qBlue(line[x]);
                ++n;
            }
    }
    if (n == 0)
        return {};
    // Each channel is rounded to the nearest integer.
    return QColor(int(r / double(n) + 0.5), int(g / double(n) + 0.5), int(b / double(n) + 0.5));
}

// A page button's selected picture in the plain look: a pressed face of the colour.
QImage selectedButton(int w, int h, const QColor &colour)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    // Both ends are lighter than the colour, so the pressed face is a lighter tint of it.
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.lighter(130));
    p.setBrush(g);
    p.setPen(colour.darker(130));
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 3, 3);
    return img;
}

// The status bar's read-outs over their pictures.
constexpr struct {
    // styleReadouts pairs each value with its picture, and also searches every picture here for
    // the one a moved value stands on.
    const char *picture, *value;
} kReadouts[] = {{"ImageGiri", "LabGiri"},           {"ImageTempGas", "LabTempGas"},
                 {"ImageTempRid", "LabTempRid"},     {"ImageCorrGas", "LabCorrGas"},
                 {"ImageTInjGas", "LabApMot"},       {"ImageTInjGas2", "LabApMot2"},
                 {"ImageTInjBenz", "LabApMotBenz"},  {"ImageTInjBenz2", "LabApMot2Benz"},
                 {"ImagePressDiff", "LabPressione"}, {"ImagePressColl", "LabPressioneColl"},
                 {"ImageLambda", "LabLambda"},       {"ImageLambda2", "LabLambda2"},
                 {"ImageCorrSlow0", "LabCorrSlow0"}, {"ImageCorrFast0", "LabCorrFast0"},
                 {"ImageOxigen0", "LabOxigen0"},     {"ImageCorrSlow1", "LabCorrSlow1"},
                 {"ImageCorrFast1", "LabCorrFast1"}, {"ImageOxigen1", "LabOxigen1"}};
} // namespace

void TFormConfig::styleReadouts()
{
    // Each value stands in the middle of its picture, in black or white, whichever reads
    // better on the colour the picture shows: its opaque pixels (an oval's transparent corners
    // are not what the digits stand on).
    // A read-out that took another's place (the injection times of one bank stand in the
    // bank-2 places) takes its colour from the picture it stands on there.
    const auto under = [this](const QWidget *value, TImage *own) {
        // A picture holds a value when it is visible, shares the value's parent and contains the
        // value's centre.
        const auto holds = [value](const TImage *p) {
            return p && !p->isHidden() && p->parentWidget() == value->parentWidget()
                && p->geometry().contains(value->geometry().center());
        };
        // The value's own picture wins, then the first holding picture in table order. When none
        // holds the value, its own picture is still used.
        if (holds(own))
            return own;
        for (const auto &o : kReadouts)
            if (auto *p = ctl<TImage>(o.picture); holds(p))
                return p;
        return own;
    };
    for (const auto &r : kReadouts) {
        auto *value = ctl<QLabel>(r.value);
        auto *picture = ctl<TImage>(r.picture);
        // Pairs with either control missing are skipped.
        if (!value || !picture)
            continue;
        picture = under(value, picture);
        value->setAlignment(Qt::AlignCenter);
        const QColor back = opaqueMean(picture->picture().image());
        // A picture without opaque middle pixels leaves the text colour as it was; the value is
        // still centred.
        if (!back.isValid())
            continue;
        QPalette pal = value->palette();
        pal.setColor(QPalette::WindowText, kit::contrast::textOn(back));
        value->setPalette(pal);
    }
}

void TFormConfig::applyPlainPictures()
{
    // InterfaceColour holds red in its low byte, then green, then blue. For example, 0x804020
    // gives red 0x20, green 0x40 and blue 0x80.
    const QColor colour(InterfaceColour & 0xFF, (InterfaceColour >> 8) & 0xFF, (InterfaceColour >> 16) & 0xFF);
    // Only the pictures that the painters use as sources are resized to their picture, scaled
    // through px.
    auto set = [this](const char *name, const QImage &img, bool sizeToPicture = false) {
        auto *i = ctl<TImage>(name);
        if (!i)
            return;
        i->setPicture(kit::Picture(img));
        if (sizeToPicture)
            i->resize(px(img.width()), px(img.height()));
    };
    // Cells of the map grids (sources of the painters, sized as their pictures). The K map's
    // cells carry the key colour that the painter tints.
    const QColor key(255, 254, 254);
    set("ImageFixedCell", headerPicture(48, 22, colour), true);
    set("ImageFixedCell12", headerPicture(40, 20, colour), true);
    set("ImageCell", cellPicture(48, 22, key), true);
    set("ImageCell12", cellPicture(40, 20, key), true);
    set("ImageCellSel", cellPicture(48, 22, QColor(0x99, 0xC2, 0xF0)), true);
    set("ImageCellSel12", cellPicture(40, 20, QColor(0x99, 0xC2, 0xF0)), true);
    set("ImageSelected", cellPicture(40, 20, QColor(0xC8, 0xDC, 0xF5)), true);
    set("ImageCell12Gray", cellPicture(40, 20, QColor(0xC0, 0xC0, 0xC0)), true);
    set("ImageMap", cellPicture(48, 22, Qt::white), true);
    set("ImageFixedLargeSeq", headerPicture(70, 26, colour), true);
    set("ImageFixedSeq", headerPicture(34, 26, colour), true);
    set("ImageCellSeq", cellPicture(34, 26, Qt::white), true);
    set("ImageGraySeq", cellPicture(34, 26, QColor(0xC0, 0xC0, 0xC0)), true);
    set("ImageFixedTemp", headerPicture(48, 22, colour), true);
    set("ImageCellTemp", cellPicture(48, 22, Qt::white), true);
    set("ImageSelTemp", cellPicture(48, 22, QColor(0x99, 0xC2, 0xF0)), true);
    set("ImageRifSplitFuel", headerPicture(48, 22, colour));
    set("ImageCoeffSplitFuel", headerPicture(48, 22, colour));
    // Working-point balls and the zone marker's scale.
    set("ImageGreenBallEmi", ball(16, QColor(0x20, 0xB0, 0x20)), true);
    set("ImageRedBallEmi", ball(16, QColor(0xE0, 0x20, 0x20)), true);
    set("ImageGreenBall", ball(22, QColor(0x20, 0xB0, 0x20)));
    set("ImageRedBall", ball(22, QColor(0xE0, 0x20, 0x20)));
    set("ImagePallino", bar(10, 112, QColor(0xD0, 0xD0, 0xD0)));
    set("ImageMappa", cellPicture(70, 22, Qt::white), true);
    set("ImageMappaSel", cellPicture(70, 22, colour.lighter(160)), true);
    // Status bar: fuel icons, gauge, LEDs, OBD, error and read-out pictures.
    set("ImageGasFuel", pump(34, QColor(0x1E, 0x90, 0x40), QStringLiteral("G")));
    set("ImagePetrolFuel", pump(34, QColor(0xD0, 0x30, 0x20), QStringLiteral("B")));
    // A picture that several controls show is drawn once (the controls share it).
    const QImage quarter = bar(14, 22, QColor(0x30, 0xB0, 0x30));
    for (const char *q : {"ImageUnQuarto", "ImageDueQuarti", "ImageTreQuarti", "ImageQuattroQuarti"})
        set(q, quarter);
    set("ImageRiserva", bar(14, 22, QColor(0xF0, 0x90, 0x10)));
    const QImage greyLed = ball(16, QColor(0xA0, 0xA0, 0xA0));
    for (const char *led : {"LedContributiBenzinaGrigio", "LedExtraIniettateBenzinaGrigio",
                            "LedFiltroArricchimentiGrigio", "LedFiltroExtraIniettateGrigio"})
        set(led, greyLed);
    const QImage greenLed = ball(16, QColor(0x20, 0xC0, 0x20));
    for (const char *led :
         {"LedExtraIniettateBenzinaVerde", "LedFiltroArricchimentiVerde", "LedFiltroExtraIniettateVerde"})
        set(led, greenLed);
    set("LedContributiBenzinaGiallo", ball(16, QColor(0xF0, 0xD0, 0x10)));
    set("LedContributiBenzinaRosso", ball(16, QColor(0xE0, 0x20, 0x20)));
    set("ImageObdOk", sign(22, QColor(0x20, 0xA0, 0x20), QStringLiteral("✓"), false));
    set("ImageObdKo", sign(22, QColor(0x90, 0x90, 0x90), QStringLiteral("–"), false));
    set("ImageObdInfo", sign(22, QColor(0xF0, 0xC0, 0x10), QStringLiteral("i"), false));
    set("ImageObdError", sign(22, QColor(0xD0, 0x20, 0x20), QStringLiteral("!"), false));
    set("ImageError", sign(24, QColor(0xE0, 0x20, 0x20), QStringLiteral("!"), true));
    set("ImageAttenzione", sign(32, QColor(0xF8, 0xD0, 0x20), QStringLiteral("!"), true));
    const QImage readoutPicture = readout(74, 20);
    for (const char *r :
         {"ImageGiri", "ImageTempGas", "ImageTempRid", "ImageTInjGas2", "ImageTInjBenz2", "ImageCorrGas",
          "ImagePressDiff", "ImagePressColl", "ImageLambda", "ImageLambda2", "ImageTInjGas", "ImageTInjBenz",
          "ImageCorrSlow0", "ImageCorrFast0", "ImageOxigen0", "ImageCorrSlow1", "ImageCorrFast1", "ImageOxigen1"})
        set(r, readoutPicture);
    set("FrecciaVert", arrow(22, 26, 0));
    const QImage left = arrow(26, 22, 1), right = arrow(26, 22, 2);
    set("FrecciaOrizzSx1", left);
    set("FrecciaOrizzSx2", left);
    set("FrecciaOrizzDx1", right);
    set("FrecciaOrizzDx2", right);
    // The page bar shows the active page: its button pressed in the colour.
    QImage pressed;
    for (kit::TButtonImage *b : PageButtons) {
        // A new picture is drawn only when a button's size differs from the previous one. For
        // example, sizes 80×30, 80×30 and 100×30 draw two pictures.
        if (pressed.size() != b->size())
            pressed = selectedButton(b->width(), b->height(), colour);
        b->SetPictureSelected(kit::Picture(pressed));
    }
    // The frame lines and shapes in the plain look's colour.
    for (const char *s : {"ShapeReal0", "ShapeReal1", "ShapeReal2", "ShapeReal3"})
        ctl<TShape>(s)->SetPenColor(colour);
    auto *led = ctl<TShape>("ShapeReal4");
    led->SetPenColor(colour);
    // ShapeReal4 keeps only its outline in the colour.
    led->SetHollow(true);
    ctl<TShape>("ShapeCutoff")->SetBrushColor(colour);
    // The inputs' unit labels in the plain look's colour: their white default is lost on a
    // light page.
    for (auto *e : findChildren<kit::TNumericEdit *>())
        if (e->UnitLabel())
            e->UnitLabel()->setFontColor(colour);
}

void TFormConfig::applySkin()
{
    namespace skin = app::skin;
    const QColor colour(InterfaceColour & 0xFF, (InterfaceColour >> 8) & 0xFF, (InterfaceColour >> 16) & 0xFF);
    // Frames.
    skin::loadFrame(PanelGeneral, skin::kStandardFrame);
    auto *labelMappa = ctl<kit::TPanelImage>("PanelLabelMappa");
    skin::loadFrame(labelMappa, {32, 21, 33, 23, 24, 34, 26, 35});
    static constexpr const char *likeLabelMappa[] = {"PanelLabelEmissioni",
                                                     "PanelLabelDelay",
                                                     "PanelLabelMappaKAutocal",
                                                     "PanelLabelPetrolNum",
                                                     "PanelLabelPetrolMap",
                                                     "PanelLabelMappaDiffK",
                                                     "PanelLMH"};
    // Every picture panel except the two sources and PanelButton takes a copy: the named label
    // panels from PanelLabelMappa, all others from PanelGeneral.
    for (QWidget *w : allControls()) {
        auto *p = qobject_cast<kit::TPanelImage *>(w);
        if (!p || p == PanelGeneral || p == labelMappa || p == PanelButton)
            continue;
        bool label = false;
        for (const char *n : likeLabelMappa)
            label = label || p->objectName() == QLatin1String(n);
        skin::copyFrame(label ? labelMappa : PanelGeneral, p);
    }
    // What a panel lays out, and the status bar's read-outs, stay inside its frame pictures
    // (panels that only frame other framed panels keep their design places).
    for (QWidget *w : allControls())
        if (auto *p = qobject_cast<kit::TPanelImage *>(w); p && (p->layout() || p->parentWidget() == PanelBarra))
            p->setContentsMargins(frameMargins(*p));
    // The manual trim panel places its inputs by pixels: they move inside its frame, and the
    // panel grows by the frame.
    if (auto *trim = ctl<kit::TPanelImage>("PanelCarburazione")) {
        // For example, margins of 6, 5, 6 and 7 move a child at (10, 10) to (16, 15) and grow a
        // 200×100 minimum to 212×112.
        const QMargins m = frameMargins(*trim);
        for (QWidget *child : trim->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->move(child->pos() + QPoint(m.left(), m.top()));
        trim->setMinimumSize(trim->minimumSize().grownBy(m));
        trim->setContentsMargins(m);
    }
    // Pictures of the edition.
    auto png = [this](const char *name, int id) {
        // When the edition has no such picture, the one applyPlainPictures drew stays. The
        // control's size is left unchanged.
        const QImage img = edition::picture(id);
        if (auto *i = ctl<TImage>(name); i && !img.isNull())
            i->setPicture(kit::Picture(img));
    };
    for (const char *r : {"ImageGiri", "ImageTempGas", "ImageTempRid", "ImageTInjGas2", "ImageTInjBenz2",
                          "ImageCorrGas", "ImagePressDiff", "ImagePressColl", "ImageLambda", "ImageLambda2"})
        png(r, 60);
    png("ImageTInjGas", 61);
    png("ImageTInjBenz", 61);
    png("ImageAttenzione", 65);
    for (const char *r : {"ImageCorrSlow0", "ImageCorrFast0", "ImageOxigen0"})
        png(r, 148);
    for (const char *r : {"ImageCorrSlow1", "ImageCorrFast1", "ImageOxigen1"})
        png(r, 147);
    // Loaded once; without it the page buttons keep their focused pictures.
    const QImage focused = edition::picture(62);
    for (kit::TButtonImage *b : PageButtons) {
        skin::loadButton(b, 63, 64);
        if (!focused.isNull())
            b->SetPictureFocused(kit::Picture(focused));
    }
    const struct {
        const char *button;
        int normal, selected;
    } buttons[] = {{"ButtonReset", 68, 69},
                   {"ButtonPartenze", 68, 69},
                   {"ButtonAzzeraMappa", 66, 67},
                   {"ButtonModificaRifTar", 70, 71},
                   {"ButtonAutocalOverlay", 124, 125},
                   {"ButtonAdAutoCalOverlay", 162, 163},
                   {"ButtonAdAutocalReset", 164, 165},
                   {"ButtonAdAutocalRestart", 166, 167},
                   {"ButtonAdAutocalEnd", 160, 161}};
    for (const auto &b : buttons)
        skin::loadButton(ctl<kit::TButtonImage>(b.button), b.normal, b.selected);
    auto bmp = [this](const char *name, int id) {
        // Unlike png, a bitmap found resizes its control to the bitmap, scaled through px.
        const QImage img = edition::bitmap(id);
        if (auto *i = ctl<TImage>(name); i && !img.isNull()) {
            i->setPicture(kit::Picture::bitmap(img));
            i->resize(px(img.width()), px(img.height()));
        }
    };
    const struct {
        const char *image;
        int id;
    } bitmaps[] = {
        {"ImageFixedCell", 76},      {"ImageFixedCell12", 77}, {"ImageCell", 78},     {"ImageCell12", 79},
        {"ImageCellSel", 72},        {"ImageCellSel12", 73},   {"ImageSelected", 81}, {"ImageFixedLargeSeq", 83},
        {"ImageFixedSeq", 82},       {"ImageCellSeq", 85},     {"ImageGraySeq", 84},  {"ImageRifSplitFuel", 83},
        {"ImageCoeffSplitFuel", 83}, {"ImageFixedTemp", 86},   {"ImageCellTemp", 87}, {"ImageSelTemp", 88}};
    for (const auto &b : bitmaps)
        bmp(b.image, b.id);

    // The lambda captions stand on a plate of the colour, darkened until the captions of a rich
    // mixture, of a lean one and of a probe not in use all read on it (the panel is light).
    QColor plate = colour;
    // At most 20 steps, each dividing brightness by 1.25; after the last step the plate is used
    // even if it is still below kReadable.
    for (int i = 0; i < 20; ++i) {
        const double worst =
            std::min({kit::contrast::ratio(plate, kLambdaRich), kit::contrast::ratio(plate, kLambdaLean),
                      kit::contrast::ratio(plate, kLambdaUnused)});
        if (worst >= kit::contrast::kReadable)
            break;
        plate = plate.darker(125);
    }
    for (const char *l : {"LabelLambda", "LabelLambda2"}) {
        auto *caption = ctl<QLabel>(l);
        QPalette p = caption->palette();
        p.setColor(QPalette::Window, plate);
        p.setColor(QPalette::WindowText, kLambdaUnused); // until the first tick colours it
        caption->setPalette(p);
        caption->setAutoFillBackground(true);
    }

    // Colours: frame lines, shapes, unit labels, and the inputs' back shapes.
    for (const char *s : {"ShapeReal0", "ShapeReal1", "ShapeReal2", "ShapeReal3", "ShapeReal4"})
        ctl<TShape>(s)->SetPenColor(colour);
    // Brush and pen both take the colour, so each shape is a solid block.
    for (const char *s : {"ShapeCodeIniettore", "ShapeNameIniettore", "ShapeIntervalloBenzina", "ShapeSmagrimentoMin",
                          "ShapeChangeOver", "ShapeBackSmagrimento", "ShapeCutoff"}) {
        ctl<TShape>(s)->SetBrushColor(colour);
        ctl<TShape>(s)->SetPenColor(colour);
    }
    for (const char *l :
         {"LabelUnitGiri", "LabelUnitTempGas", "LabelUnitTempRid", "LabelTInjGas", "LabelTInjBenz", "LabUnitCorrGas",
          "LabPressDiff", "LabPressColl", "LabelPressSensor", "LabelUnitLambda", "LabelUnitLambda2", "LabelGiriCutoff",
          "LabelTempoCutoff", "LabelUnitCorrSlow", "LabelUnitCorrFast", "LabelUnitOxigen"}) {
        QWidget *w = control(l);
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        w->setPalette(p);
    }
    // Matches whole names exactly.
    auto listed = [](const QString &name, std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    for (QWidget *w : allControls()) {
        const QString name = w->objectName();
        if (auto *c = qobject_cast<kit::TKeyComboBox *>(w)) {
            // The four combos listed keep their own back shapes.
            if (!listed(name, {"ComboSonda1", "ComboSonda2", "ComboTipoLambda", "ComboSequenza"}) && c->BackShape()) {
                c->BackShape()->setBrushColor(colour);
                c->BackShape()->setPenColor(colour);
            }
        } else if (auto *e = qobject_cast<kit::TNumericEdit *>(w)) {
            // Edits listed here keep both their back shape and their unit label colour.
            if (listed(name,
                       {"EditCodeIniettore", "EditGiriCutoff", "EditTempoCutoff", "EditChangeOverSim",
                        "EditChangeOverReal", "EditIntervalloBenzina0", "EditIntervalloBenzina1", "EditSmagrimentoMin",
                        "EditMinUgelli", "EditMaxUgelli", "EditSmagrimento", "EditCorrCarbMinimoM",
                        "EditCorrCarbBassoM", "EditCorrCarbMedioM", "EditCorrCarbMassimoM", "EditCorrCarbMinimoFM",
                        "EditCorrCarbBassoFM", "EditCorrCarbMedioFM", "EditCorrCarbMassimoFM"}))
                continue;
            if (e->BackShape()) {
                e->BackShape()->setBrushColor(colour);
                e->BackShape()->setPenColor(colour);
            }
            // Edits listed here get the coloured back shape but keep their unit label's own
            // colour.
            const bool shapeOnly = listed(name,
                                          {"EditTempoMinMonofuel",
                                           "EditIniettateMinMonofuel",
                                           "EditTempMinMonofuel",
                                           "EditPartenzeEmergenza",
                                           "EditIstantaneoValue",
                                           "EditCorrBancata2",
                                           "EditNumeroIniettateSmagr",
                                           "EditLambdaOffset",
                                           "EditLivello1",
                                           "EditLivello2",
                                           "EditLivello3",
                                           "EditLivello4",
                                           "EditTempoBenzina0",
                                           "EditTempoBenzina2",
                                           "EditParamInj",
                                           "EditDeltaK",
                                           "EditNumControlliOk",
                                           "EditNumControlli",
                                           "EditTestWord",
                                           "EditTestByte"});
            if (!shapeOnly && e->UnitLabel())
                e->UnitLabel()->setFontColor(colour);
        }
    }
}

} // namespace config
