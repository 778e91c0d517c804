// The AUTOCALIBRAZIONE page: its loader and layouts, the area thresholds and their arrows, the
// area overlays, the painters of its four grids and the rpm-threshold input.
#include "config/editor/ConfigS.h"
#include "config/maps/AutocalPainters.h"
#include "config/rules/AutocalRules.h"

#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>

#include <cmath>

namespace config {

namespace {
// The client area's origin of a grid in its parent's coordinates.
QPoint clientOrigin(const kit::TDrawGrid &g) { return g.pos() + g.contentsRect().topLeft(); }

// The inputs of the parameter panel and the element each shows.
const struct {
    // The object name of the numeric input on the page.
    const char *input;
    // The index of the parameter array passed to GetArrayValue.
    int parameter;
    // The element within that array; the six elements of array 233 are the per-area values that
    // IsAreaAcquired and the overlays also read.
    int element;
} AutocalInputs[] = {{"EditNumElemPerMedia", 217, 1},
                     {"EditMaxDeltaTempoAcquisito", 217, 4},
                     {"EditMaxCorrezioneSuK", 217, 5},
                     {"EditSogliaNumAcqValide", 217, 6},
                     {"EditTempoAttesaInizioAcq", 218, 0},
                     {"EditSogliaGiriPerInterpol", 218, 1},
                     {"EditSogliaMAPPerInterpol", 218, 2},
                     {"EditLL", 233, 0},
                     {"EditLH", 233, 1},
                     {"EditML", 233, 2},
                     {"EditMH", 233, 3},
                     {"EditHL", 233, 4},
                     {"EditHH", 233, 5},
                     {"EditSogliaGiriPerInterpolS", 218, 1}};

// What the four grids share: the editor's pictures and colour, the K map's rpm points along the
// top and `axis` of the data module down the side.
AutocalPaint autocalPaint(const GridPictures &pictures, const QColor &interfaceColour, const TStreamDati &data,
                          double (TStreamDati::*axis)(int) const)
{
    // The returned struct keeps a pointer to the pictures and lambdas holding a reference to the
    // data module, so both must outlive every use of it; each painter keeps its pictures local
    // until drawAutocalCell returns.
    AutocalPaint a;
    a.pictures = &pictures;
    a.interfaceColour = interfaceColour;
    a.rpmPoint = [&data](int i) { return data.GetKMapRpmPoint(i); };
    // The member pointer selects the side axis: GetPetrolMapLoad for the two petrol grids and
    // GetKMapTimePoint for the two K grids.
    a.axis = [&data, axis](int i) { return (data.*axis)(i); };
    return a;
}
} // namespace

void TFormConfig::LayoutAutocalGrids()
{
    // Both petrol grids have a fixed size of 13 by 19, whatever the data module reports.
    LayoutPlainGrid(ctl<kit::TDrawGrid>("DrawGridPetrolNum"), control("PanelLabelPetrolNum"), 13, 19);
    LayoutPlainGrid(ctl<kit::TDrawGrid>("DrawGridPetrolMap"), control("PanelLabelPetrolMap"), 13, 19);
    // The K grids take their size from the data module, plus one column and one row for the
    // headers.
    LayoutHeaderGrid(ctl<kit::TDrawGrid>("DrawGridKAutocal"), control("PanelLabelMappaKAutocal"),
                     m_data.GetKMapCols() + 1, m_data.GetKMapRows() + 1);
    LayoutHeaderGrid(ctl<kit::TDrawGrid>("DrawGridDiffK"), control("PanelLabelMappaDiffK"), m_data.GetKMapCols() + 1,
                     m_data.GetKMapRows() + 1);
}

void TFormConfig::TabAutocalibrazioneShow()
{
    // The grids first, so that the thresholds, arrows and marker fall on them as laid out.
    LayoutAutocalGrids();
    // Thresholds, arrows and the live marker.
    ComputeAutocalThresholds();
    QWidget *kPanel = control("PanelMappaKAutocal");
    // The live marker follows whichever map is shown: the K map when its panel is visible, and
    // otherwise the petrol cursor.
    if (kPanel && !kPanel->isHidden()) {
        UpdateKMapCursor();
    } else {
        ComputeAutocalThresholds();
        UpdatePetrolMapCursor();
    }
    // The scroll box's panels follow the editor's state, without bevels or a vertical bar.
    if (auto *box = ctl<QScrollArea>("ScrollBoxAutocal")) {
        if (QWidget *inner = box->widget())
            for (QWidget *child : inner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // Each panel in the scroll box is enabled or disabled together with the form.
                child->setEnabled(isEnabled());
                // The metaObject comparison matches only plain TPanel instances, so subclasses
                // keep their frames.
                if (auto *panel = qobject_cast<TPanel *>(child);
                    panel && panel->metaObject() == &TPanel::staticMetaObject)
                    panel->setFrameShape(QFrame::NoFrame);
            }
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The two layouts; the phase text covers the menu bar.
    QWidget *menu = control("PanelMenuAutocalibrazione");
    QWidget *main = control("PanelAutocalMain");
    // Advanced auto-calibration gives a smaller, taller menu (490×69 instead of 542×47), moves the
    // main panel down to 74 instead of 54, and shows the extra buttons.
    const bool advanced = m_data.SupportsAdvancedAutocal();
    if (menu)
        menu->resize(advanced ? px(490) : px(542), advanced ? px(69) : px(47));
    if (main)
        main->move(main->x(), advanced ? px(74) : px(54));
    showCtl("PanelPulsantiAdAutocal", advanced);
    // The phase panel takes the menu's geometry after the menu has been resized, so it covers the
    // menu exactly in either layout.
    if (QWidget *state = control("PanelStatoAutocalibrazione"); state && menu)
        state->setGeometry(menu->geometry());
    // The auto-calibration flags (their handlers do nothing).
    const struct {
        const char *box;
        unsigned flag;
    } flags[] = {{"CheckCalibrazioneAutomaticaAv", 1},
                 {"CheckAbilitaInterpolMappa", 4},
                 {"CheckAbilitaModificaCelleAdiacenti", 2},
                 {"CheckAbilitaAdattativitaConLambda", 5}};
    // Each box holds one bit of the auto-calibration status, with the bit given by its flag
    // number.
    for (const auto &f : flags)
        if (auto *b = ctl<QCheckBox>(f.box)) {
            // Blocking signals keeps setChecked from firing the box's handlers while the page
            // loads.
            const QSignalBlocker block(b);
            b->setChecked(m_data.GetAutocalStatus(f.flag));
        }
    // The parameters, truncated.
    for (const auto &in : AutocalInputs)
        if (auto *e = ctl<kit::TNumericEdit>(in.input))
            e->SetAsInteger(int(std::trunc(m_data.GetArrayValue(in.parameter, in.element))));
}

// Reads the rpm and MAP thresholds from array 218 (elements 1 and 2), converts them into the
// number grid's threshold column and rows, and then places the arrows on the cell edges.
void TFormConfig::ComputeAutocalThresholds()
{
    auto *g = ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    if (!g)
        return;
    const int columns = g->ColCount();
    const int rows = g->RowCount();
    AutocalRpmThreshold = int(std::trunc(m_data.GetArrayValue(218, 1)));
    AutocalMapThreshold = int(std::trunc(m_data.GetArrayValue(218, 2)));
    // Unlike the other two thresholds, the high-MAP threshold is a fixed constant and is not read
    // from the data module.
    AutocalHighMapThreshold = autocal::HighMapThreshold;
    const autocal::Thresholds t = autocal::thresholds(
        AutocalRpmThreshold, AutocalMapThreshold, columns, rows, [this](int i) { return m_data.GetKMapRpmPoint(i); },
        [this](int i) { return m_data.GetPetrolMapLoad(i); });
    AutocalRpmColumn = t.rpmColumn;
    AutocalMapRow = t.mapRow;
    AutocalHighMapRow = t.highMapRow;
    // Cell sizes come from integer division of the client area; qMax keeps a zero column or row
    // count from dividing by zero.
    const int w = g->clientWidth() / qMax(1, columns);
    const int h = g->clientHeight() / qMax(1, rows);
    QWidget *vert = control("FrecciaVert");
    // A missing vertical arrow counts as width 0 in the position calculation.
    const int arrow = vert ? vert->width() : 0;
    const QPoint origin = clientOrigin(*g);
    AutocalArrowX = autocal::arrowPosition(w, AutocalRpmColumn, origin.x(), arrow);
    AutocalArrowY1 = autocal::arrowPosition(h, AutocalMapRow, origin.y(), arrow);
    AutocalArrowY2 = autocal::arrowPosition(h, AutocalHighMapRow, origin.y(), arrow);
    PlaceThresholdArrows();
}

// Uses the arrow coordinates stored by ComputeAutocalThresholds, so it shows stale positions
// unless those were computed first.
void TFormConfig::PlaceThresholdArrows()
{
    auto *g = ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    if (!g)
        return;
    auto place = [this](const char *name, int x, int y) {
        if (QWidget *a = control(name)) {
            a->move(x, y);
            a->update();
        }
    };
    // Above the grid, and left and right of it at the two load thresholds.
    if (QWidget *v = control("FrecciaVert"))
        place("FrecciaVert", AutocalArrowX, g->y() - v->height());
    // The left arrows sit with their right edge on the grid's left edge, and the right arrows
    // start at the grid's right edge; the first pair marks the MAP threshold and the second pair
    // the high-MAP threshold.
    const struct {
        const char *name;
        bool left;
        int y;
    } sides[] = {{"FrecciaOrizzSx1", true, AutocalArrowY1},
                 {"FrecciaOrizzSx2", true, AutocalArrowY2},
                 {"FrecciaOrizzDx1", false, AutocalArrowY1},
                 {"FrecciaOrizzDx2", false, AutocalArrowY2}};
    for (const auto &s : sides)
        if (QWidget *a = control(s.name))
            place(s.name, s.left ? g->x() - a->width() : g->x() + g->width(), s.y);
}

bool TFormConfig::IsAreaAcquired(int row, int col) const
{
    // The area is found with the thresholds stored by the last ComputeAutocalThresholds, not
    // recomputed here.
    const autocal::Thresholds t{AutocalRpmColumn, AutocalMapRow, AutocalHighMapRow};
    const int k = autocal::areaOf(row, col, t);
    const bool connected = m_data.HasProtocol() && m_data.Proto().IsConnected();
    // The area's stored count, truncated, is compared with its own entry of AutocalAreaThresholds,
    // and the connection state is passed along.
    return autocal::areaComplete(int(std::trunc(m_data.GetArrayValue(233, k))), AutocalAreaThresholds[std::size_t(k)],
                                 connected);
}

// ---------------------------------------------------------------- overlays

void TFormConfig::ButtonAutocalOverlayClick()
{
    // The first overlay's visibility decides the toggle: if it is shown, all overlays are hidden.
    if (OverlayPanels[0] && !OverlayPanels[0]->isHidden()) {
        ShowOverlayPanels(false);
        return;
    }
    // Layout runs before the update, so the labels are centred in the inner panels' final sizes.
    LayoutOverlayPanels();
    UpdateOverlayPanels();
    ShowOverlayPanels(true);
}

void TFormConfig::LayoutOverlayPanels()
{
    auto *g = ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    if (!g)
        return;
    const int columns = qMax(1, g->ColCount());
    const int rows = qMax(1, g->RowCount());
    const QSize cell(g->clientWidth() / columns, g->clientHeight() / rows);
    const autocal::Thresholds t{AutocalRpmColumn, AutocalMapRow, AutocalHighMapRow};
    // There are six areas, matching elements 0 to 5 of array 233; slots without a panel are
    // skipped.
    for (int k = 0; k < 6; ++k) {
        QWidget *outer = OverlayPanels[std::size_t(k)];
        if (!outer)
            continue;
        const autocal::OverlayGeometry geometry = autocal::overlayGeometry(k, cell, columns, rows, t, clientOrigin(*g));
        outer->setGeometry(geometry.outer);
        // Raising the overlay keeps it above the grid it covers.
        outer->raise();
        // Inner panels are looked up by name, PanelOverIn1 to PanelOverIn6, one-based while k
        // starts at 0.
        if (QWidget *inner = control(QByteArray("PanelOverIn" + QByteArray::number(k + 1)).constData()))
            inner->setGeometry(geometry.inner);
    }
}

void TFormConfig::UpdateOverlayPanels()
{
    const bool connected = m_data.HasProtocol() && m_data.Proto().IsConnected();
    for (int k = 0; k < 6; ++k) {
        if (auto *outer = qobject_cast<kit::TPanelImage *>(OverlayPanels[std::size_t(k)]))
            outer->SetColor(Qt::white);
        auto *inner = ctl<kit::TPanelImage>(QByteArray("PanelOverIn" + QByteArray::number(k + 1)).constData());
        auto *label = ctl<QLabel>(QByteArray("LabelOverlay" + QByteArray::number(k + 1)).constData());
        // An area without both its inner panel and its label is left untouched, apart from the
        // outer colour set above.
        if (!inner || !label)
            continue;
        const double stored = m_data.GetArrayValue(233, k);
        const bool complete =
            autocal::areaComplete(int(std::trunc(stored)), AutocalAreaThresholds[std::size_t(k)], connected);
        inner->SetColor(complete ? interfaceColour() : autocal::IncompleteOverlay);
        // A complete area shows "OK"; otherwise it shows the stored value, untruncated.
        label->setText(complete ? QStringLiteral("OK") : QString::number(stored));
        QFont font = label->font();
        font.setPointSize(30);
        label->setFont(font);
        // Centred by the size of its text.
        label->adjustSize();
        // The label is sized to its text first, so the halving centres it in the inner panel.
        label->move(inner->width() / 2 - label->width() / 2, inner->height() / 2 - label->height() / 2);
        label->setVisible(true);
    }
}

void TFormConfig::ShowOverlayPanels(bool visible)
{
    for (QWidget *overlay : OverlayPanels)
        if (overlay)
            overlay->setVisible(visible);
}

// ---------------------------------------------------------------- the rpm-threshold input

void TFormConfig::EditSogliaGiriPerInterpolSKeyPress(QChar key)
{
    // Keys are ignored unless the personal code matches the third stored code.
    if (!PersCodeMatches(PersStoredCode3()))
        return;
    EditRifLambdaKeyPress(ctl<kit::TNumericEdit>("EditSogliaGiriPerInterpolS"), key);
    // On Enter, the new rpm threshold moves the threshold column and its arrows.
    if (key == kit::KeyEnter) {
        ComputeAutocalThresholds();
        PlaceThresholdArrows();
    }
}

// ---------------------------------------------------------------- painters

void TFormConfig::DrawGridPetrolNumDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                            kit::TDrawGrid::DrawState state)
{
    // The painter runs once per cell and rebuilds its pictures and paint settings on every call.
    auto *grid = ctl<kit::TDrawGrid>("DrawGridPetrolNum");
    const GridPictures pictures = gridPictures();
    const QImage gray = pictureOf("ImageCell12Gray");
    const bool connected = m_data.HasProtocol() && m_data.Proto().IsConnected();
    const int wanted = int(std::trunc(m_data.GetArrayValue(217, 6)));
    AutocalPaint a = autocalPaint(pictures, interfaceColour(), m_data, &TStreamDati::GetPetrolMapLoad);
    a.cell = [&](int r, int c, kit::TDrawGrid::DrawState) {
        AutocalCell cell;
        // Wide grids (more than 7 columns) use the 12-column picture, grey while the cell's area
        // is not yet acquired; narrower grids always use the plain picture.
        if (grid->ColCount() > 7)
            cell.picture = IsAreaAcquired(r, c) ? pictures.cell12 : gray;
        else
            cell.picture = pictures.cell;
        // The cell's sample count is read one row and one column lower than the grid indices, and
        // coloured against the wanted count from element 6 of array 217.
        cell.colour = autocal::sampleColour(m_data.GetPetrolMapCount(r - 1, c - 1), wanted, connected);
        return cell;
    };
    a.point = WorkingPoint{QPoint(CursorX, CursorY), false};
    drawAutocalCell(p, *grid, col, row, rect, state, a);
}

void TFormConfig::DrawGridPetrolMapDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                            kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridPetrolMap");
    const GridPictures pictures = gridPictures();
    const bool wide = grid->ColCount() > 7;
    const bool active = isActiveControl(grid);
    AutocalPaint a = autocalPaint(pictures, interfaceColour(), m_data, &TStreamDati::GetPetrolMapLoad);
    a.cell = [&](int, int, kit::TDrawGrid::DrawState s) {
        AutocalCell cell;
        // The selection picture appears only while this grid is the active control, and it is
        // drawn without a tint.
        if (active && (s.testFlag(kit::TDrawGrid::Selected) || s.testFlag(kit::TDrawGrid::Focused))) {
            cell.picture = wide ? pictures.cellSel12 : pictures.cellSel;
            cell.tinted = false;
        } else {
            cell.picture = wide ? pictures.cell12 : pictures.cell;
            // Every unselected cell is tinted the same way, according to whether the petrol map
            // differs.
            cell.colour = m_data.PetrolMapDiffers() ? autocal::HalfSampledColour : QColor(Qt::white);
        }
        return cell;
    };
    a.point = WorkingPoint{QPoint(CursorX, CursorY), false};
    drawAutocalCell(p, *grid, col, row, rect, state, a);
}

void TFormConfig::DrawGridKAutocalDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                           kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridKAutocal");
    const GridPictures pictures = gridPictures();
    const bool wide = grid->ColCount() > 7;
    AutocalPaint a = autocalPaint(pictures, interfaceColour(), m_data, &TStreamDati::GetKMapTimePoint);
    a.cell = [&](int r, int c, kit::TDrawGrid::DrawState) {
        AutocalCell cell;
        cell.picture = wide ? pictures.cell12 : pictures.cell;
        // The colour depends only on the row: the row's flag in array 234 marks it as sampled when
        // it equals 1.0.
        cell.colour = m_data.GetArrayValue(234, r - 1) == 1.0 ? autocal::SampledColour : QColor(Qt::white);
        // The K value is shown as an unsigned integer, so any fractional part is dropped.
        cell.text = QString::number(unsigned(m_data.GetKMapCell(r - 1, c - 1)));
        return cell;
    };
    // The K grid gets its working point from kMapWorkingPoint rather than from the petrol cursor.
    a.point = kMapWorkingPoint(grid);
    drawAutocalCell(p, *grid, col, row, rect, state, a);
}

void TFormConfig::DrawGridDiffKDrawCell(QPainter &p, int col, int row, const QRect &rect,
                                        kit::TDrawGrid::DrawState state)
{
    auto *grid = ctl<kit::TDrawGrid>("DrawGridDiffK");
    const GridPictures pictures = gridPictures();
    const bool wide = grid->ColCount() > 7;
    const bool loaded = m_data.KDiffMapDiffers();
    AutocalPaint a = autocalPaint(pictures, interfaceColour(), m_data, &TStreamDati::GetKMapTimePoint);
    a.cell = [&](int r, int c, kit::TDrawGrid::DrawState) {
        AutocalCell cell;
        cell.picture = wide ? pictures.cell12 : pictures.cell;
        cell.colour = loaded ? autocal::HalfSampledColour : QColor(Qt::white);
        // While the K-difference map differs, the grid shows the reference values instead of the
        // differences, tinted with the half-sampled colour.
        cell.text = QString::number(loaded ? m_data.GetKRefCell(r - 1, c - 1) : m_data.GetKDiffCell(r - 1, c - 1));
        return cell;
    };
    // No working point is set, so this grid shows no marker.
    drawAutocalCell(p, *grid, col, row, rect, state, a);
}

void TFormConfig::connectAutocalPageHandlers()
{
    using S = kit::TDrawGrid::DrawState;
    const struct {
        const char *grid;
        void (TFormConfig::*painter)(QPainter &, int, int, const QRect &, S);
    } painters[] = {{"DrawGridPetrolNum", &TFormConfig::DrawGridPetrolNumDrawCell},
                    {"DrawGridPetrolMap", &TFormConfig::DrawGridPetrolMapDrawCell},
                    {"DrawGridKAutocal", &TFormConfig::DrawGridKAutocalDrawCell},
                    {"DrawGridDiffK", &TFormConfig::DrawGridDiffKDrawCell}};
    for (const auto &entry : painters)
        if (auto *g = ctl<kit::TDrawGrid>(entry.grid)) {
            // The cells' pictures carry their own edges; the layout leaves no room for lines.
            g->SetGridLineWidth(0);
            // The member pointer is copied out so the lambda captures it by value, not the loop
            // entry.
            const auto painter = entry.painter;
            g->setOnDrawCell(
                [this, painter](QPainter &p, int c, int r, const QRect &rc, S s) { (this->*painter)(p, c, r, rc, s); });
        }
    // The K grids' label panels stand over their header corners.
    for (const char *name : {"PanelLabelMappaKAutocal", "PanelLabelMappaDiffK"})
        if (QWidget *label = control(name))
            label->raise();
    // Both overlay buttons toggle the same overlays.
    for (const char *name : {"ButtonAutocalOverlay", "ButtonAdAutoCalOverlay"})
        if (auto *b = ctl<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [this] { ButtonAutocalOverlayClick(); });
    if (ActionOverlayPanels)
        connect(ActionOverlayPanels, &QAction::triggered, this, [this] { ActionOverlayPanelsExecute(); });
    // Every key press on the threshold input goes through the personal-code check before it is
    // handled.
    if (auto *e = ctl<kit::TNumericEdit>("EditSogliaGiriPerInterpolS"))
        connect(e, &kit::TNumericEdit::keyPressed, this, [this](QChar k) { EditSogliaGiriPerInterpolSKeyPress(k); });
}

} // namespace config
