// Showing, closing and resizing the editor; its keys and window events.
#include "config/editor/ConfigS.h"

#include "app/FormMain.h"
#include "app/MainLogic.h"
#include "app/WindowPlacement.h"
#include "config/dialogs/ModMappa.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/PanelImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace config {

// ------------------------------------------------------------------------------------------
// Showing and closing

void TFormConfig::FormShow()
{
    // 2. The main window's size, then the placement of the construction.
    if (m_main) {
        const QSize s = m_main->size();
        if (s.width() != width() || s.height() != height())
            resize(s.width() != width() ? s.width() : width(), s.height() != height() ? s.height() : height());
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const app::Placement p = app::placementOn(this, area);
        if (p.maximise)
            setWindowState(windowState() | Qt::WindowMaximized);
        else if (p.topLeft == m_placedAt && m_shownGeometry.size() == size())
            setGeometry(m_shownGeometry); // where it opened before: its frame is known only now
        else
            app::placeOnWorkArea(this, area);
        m_placedAt = p.maximise ? QPoint(-1, -1) : p.topLeft;
    }

    // 3. The lists that follow the ECU and the edition.
    BuildCylinderList();
    BuildLambdaTypeList();
    BuildLevelSensorList();

    // 4.
    ButtonEmissioni->setEnabled(ecuType() != 50);

    // 5. The option check boxes, their clicks writing nothing.
    Loading = true;
    struct Box {
        const char *name;
        bool flag; // a configuration flag, else an option bit
        int number;
    };
    static constexpr Box boxes[] = {
        {"CheckAzzeraErroriObd", false, OPTION_FULL_OBD_ERROR_CLEARING},
        {"CheckAzzeraBlackListObd", false, OPTION_SELECTIVE_OBD_ERROR_CLEARING},
        {"CheckAdattativita", true, CONFIG_FLAG_ADAPTIVITY},
        {"CheckTagliaExtraIniettate", false, OPTION_EXTRA_INJECTION_CUT},
        {"CheckPartenzaGasCaldo", false, OPTION_HOT_START_ON_GAS},
        {"CheckValvetronik", false, OPTION_VALVETRONIK},
        {"CheckStartAndStop", false, OPTION_START_AND_STOP},
        {"CheckMultiAir", false, OPTION_MULTIAIR},
        {"CheckRiscaldamentoIniettori", false, OPTION_INJECTOR_HEATING},
    };
    for (const Box &b : boxes)
        if (auto *c = ctl<QCheckBox>(b.name))
            c->setChecked((b.flag ? m_data.GetConfigFlag(b.number) : m_data.GetFeatureFlag(b.number)) != 0);
    Loading = false;

    // 6.
    UpdateLambdaLayout();
    ComputeKMapCellBounds();
    ComputeEmissionMapCellBounds();
    ComputeSplitFuelAxis();
    ComputePetrolMapBounds();
    ApplyProfileVisibility();

    // 7. It may open the auto-calibration page.
    UpdateAutocalButton(OpenOnAutocalPage);

    // 8. The first showing opens CAMBIO; a later one reloads the page left open.
    if (!activePage())
        showPage(control("TabCambio"));
    else
        runPageLoader(activePage());
    FirstShowing = false;

    // 9. The live data are the editor's while it is shown; the first tick reads the ECU's
    // calibration phase as well (what it was at the last showing may be over).
    PhaseReadDue = true;
    Closed = false;
    m_data.SetPollTarget(LiveFramePacket);
    m_data.StopPolling();
    TimerDati->start();
}

void TFormConfig::FormClose()
{
    Closed = true;
    TimerDati->stop();
    // Where the window stood, to open there again when the same placement is asked.
    m_shownGeometry = (windowState() & Qt::WindowMaximized) ? QRect() : geometry();
    m_data.SetPollTarget(ParameterIdTable[0] | IdentityDescriptor);
    m_data.StartPolling();
    if (BalloonHint)
        BalloonHint->HideHint();
    if (m_main)
        m_main->RefreshConfigurationStatus();
}

bool TFormConfig::FormCloseQuery() { return true; }

void TFormConfig::setVisible(bool visible)
{
    // The pages are there before the window shows its children.
    if (visible)
        ensurePages();
    QWidget::setVisible(visible);
}

void TFormConfig::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        qApp->installEventFilter(this);
        FormShow();
    }
}

void TFormConfig::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    if (qApp)
        qApp->removeEventFilter(this);
    FormClose();
    e->accept();
}

void TFormConfig::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The form sees the keys first: Esc closes it wherever the focus is, an open list included;
// Enter on a check box clicks it.
bool TFormConfig::eventFilter(QObject *watched, QEvent *e)
{
    // A panel that holds map grids changed size (its layout settled after a resize of the
    // window): the grids are fitted to it again, once the layouts are at rest.
    if (e->type() == QEvent::Resize && watched->property("fitsGrids").toBool() && !m_fitPending) {
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            FormResize();
        });
    }
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = qobject_cast<QWidget *>(watched);
        // The editor's own window, or the open list of one of its inputs (a pop-up whose parent
        // lies in the editor); the editor's dialogs handle their own Esc.
        QWidget *top = w ? w->window() : nullptr;
        const bool ours = top
            && (top == this
                || (top->windowType() == Qt::Popup && top->parentWidget() && isAncestorOf(top->parentWidget())));
        if (ours && k->key() == Qt::Key_Escape) {
            if (auto *combo = qobject_cast<kit::TKeyComboBox *>(QApplication::focusWidget());
                combo && combo->DroppedDown())
                combo->hidePopup();
            close();
            return true;
        }
        if (auto *box = qobject_cast<QCheckBox *>(watched);
            box && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && isAncestorOf(box)) {
            CheckTpsBlocKeyPress(box, QChar(0x0D));
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFormConfig::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Minimising the editor minimises the whole application.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != this && top->isVisible() && !(top->windowFlags() & Qt::Popup) && top->windowType() == Qt::Window)
                top->showMinimized();
    }
}

bool TFormConfig::event(QEvent *e) { return QWidget::event(e); }

void TFormConfig::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeTopLevel();
    FormResize();
}

// ------------------------------------------------------------------------------------------
// Resizing

namespace {
// A grid inside a layout keeps the size it is given; one placed by pixels is resized.
void setGridClient(kit::TDrawGrid *g, int clientWidth, int clientHeight)
{
    const int fw = g->width() - g->clientWidth();
    const int fh = g->height() - g->clientHeight();
    if (g->parentWidget() && g->parentWidget()->layout())
        g->setFixedSize(clientWidth + fw, clientHeight + fh);
    else
        g->resize(clientWidth + fw, clientHeight + fh);
}

void setGridWidth(kit::TDrawGrid *g, int width)
{
    const int fw = g->width() - g->clientWidth();
    setGridClient(g, qMax(0, width - fw), g->clientHeight());
}

// The grid's client height, at least rows x the default row height it would take.
int clientHeightFor(kit::TDrawGrid *g, int rowHeight) { return qMax(g->clientHeight(), g->RowCount() * rowHeight); }

// A panel's width, or the width it will take once laid out.
int widthOf(const QWidget *w) { return qMax(w->width(), w->minimumWidth()); }

// The cells share the client area; each cell is followed by its grid line, so the line width
// comes off every cell and the last column is not cut.
void fit(kit::TDrawGrid *g, int minRowHeight)
{
    const int cols = qMax(1, g->ColCount());
    const int rows = qMax(1, g->RowCount());
    const int line = g->GridLineWidth();
    const int ch = clientHeightFor(g, minRowHeight);
    g->SetDefaultColWidth(qMax(1, g->clientWidth() / cols - line));
    g->SetDefaultRowHeight(qMax(1, ch / rows - line));
    setGridClient(g, (g->DefaultColWidth() + line) * cols, (g->DefaultRowHeight() + line) * rows);
}
} // namespace

void TFormConfig::FormResize()
{
    const int minRow = px(20);
    // 1. The lambda-target grid.
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridEmissioni")) {
        g->SetColCount(13);
        g->SetRowCount(5);
        setGridWidth(g, int(widthOf(control("PanelMappaEmissioni")) * 0.84));
        fit(g, minRow);
        layoutOneRowGrids();
    }
    // 2. The K map.
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridK")) {
        g->SetRowCount(m_data.GetKMapRows() + 1);
        g->SetColCount(m_data.GetKMapCols() + 1);
        setGridWidth(g, int(widthOf(control("PanelImageMappa")) * 0.92));
        QWidget *label = control("PanelLabelMappa");
        const int first = qMax(1, label->width() + label->x() - g->x());
        const int cols = qMax(2, g->ColCount());
        // The rows share the height the panel's layout gives the grid (it takes the room a
        // larger window gives and gives it back to a smaller one), at least the smallest row
        // height each; the columns share the width.
        const int rows = qMax(1, g->RowCount());
        const int fw = g->width() - g->clientWidth(), fh = g->height() - g->clientHeight();
        g->SetDefaultColWidth(qMax(1, (g->clientWidth() - first) / (cols - 1)));
        g->SetDefaultRowHeight(qMax(minRow, g->clientHeight() / rows));
        g->setColWidth(0, first);
        g->setFixedWidth(first + (cols - 1) * g->DefaultColWidth() + fw);
        g->setMinimumHeight(rows * minRow + fh);
        g->setMaximumHeight(QWIDGETSIZE_MAX);
        // Hidden behind the adaptivity view it keeps its room, so that the view, which lies
        // over it, follows the window too.
        QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        policy.setRetainSizeWhenHidden(true);
        g->setSizePolicy(policy);
        fitAdaptivityGrid();
    }
    // 3-4. The auto-calibration grids.
    LayoutAutocalGrids();
    // 5. The temperature corrections.
    for (const char *name : {"DrawGridTempGas", "DrawGridTempRid"})
        if (auto *g = ctl<kit::TDrawGrid>(name)) {
            setGridWidth(g, int(widthOf(control("PanelImageCorrezioni")) * 0.8));
            fit(g, minRow);
        }
    // 6. The injection sequence.
    if (auto *g = ctl<kit::TDrawGrid>("GridSequenza")) {
        QWidget *cell = control("ImageCellSeq");
        QWidget *large = control("ImageFixedLargeSeq");
        g->SetDefaultColWidth(qMax(1, cell->width()));
        g->SetDefaultRowHeight(qMax(1, cell->height()));
        // The row titles keep their whole text where the picture is narrower.
        const QFontMetrics fm(g->font());
        const int titles = qMax(fm.horizontalAdvance(text(808)), fm.horizontalAdvance(text(809))) + px(8);
        g->setColWidth(0, qMax(qMax(1, large->width()), titles));
        // Each cell is followed by its grid line: the last column keeps its whole width.
        const int line = g->GridLineWidth();
        setGridClient(g, g->colWidth(0) + line + (g->ColCount() - 1) * (g->DefaultColWidth() + line),
                      (g->DefaultRowHeight() + line) * g->RowCount());
        if (QWidget *c = control("ComboSequenza"))
            c->setFixedSize(qMax(1, g->DefaultColWidth() * 4 / 5), qMax(1, g->DefaultRowHeight() * 4 / 5));
    }
    // 7. The split-fuel grid.
    if (auto *g = ctl<kit::TDrawGrid>("DrawGridSplitFuel")) {
        const int cols = qMax(1, g->ColCount());
        const int rows = qMax(1, g->RowCount());
        g->SetDefaultColWidth(qMax(1, g->clientWidth() / cols - 1));
        g->SetDefaultRowHeight(qMax(1, clientHeightFor(g, minRow) / rows - 1));
        setGridClient(g, (g->DefaultColWidth() + 1) * cols, (g->DefaultRowHeight() + 1) * rows);
    }
}

void TFormConfig::LayoutPlainGrid(kit::TDrawGrid *grid, QWidget *, int columns, int rows)
{
    if (!grid || columns < 1 || rows < 1)
        return;
    grid->SetColCount(columns);
    grid->SetRowCount(rows);
    if (grid->parentWidget())
        setGridWidth(grid, int(widthOf(grid->parentWidget()) * 0.86));
    grid->SetDefaultColWidth(qMax(1, grid->clientWidth() / columns));
    grid->SetDefaultRowHeight(qMax(1, grid->clientHeight() / rows));
    setGridClient(grid, grid->DefaultColWidth() * columns, grid->DefaultRowHeight() * rows);
    grid->repaint();
}

void TFormConfig::LayoutHeaderGrid(kit::TDrawGrid *grid, QWidget *label, int columns, int rows)
{
    if (!grid || columns < 2 || rows < 1)
        return;
    grid->SetRowCount(rows);
    grid->SetColCount(columns);
    if (grid->parentWidget())
        setGridWidth(grid, int(widthOf(grid->parentWidget()) * 0.92));
    const int h = label ? qMax(1, label->x() + label->width() - grid->x()) : grid->DefaultColWidth();
    grid->setColWidth(0, h);
    grid->SetDefaultColWidth(qMax(1, (grid->clientWidth() - h) / (columns - 1)));
    grid->SetDefaultRowHeight(qMax(1, grid->clientHeight() / rows));
    grid->setColWidth(0, h);
    setGridClient(grid, h + (columns - 1) * grid->DefaultColWidth(), grid->DefaultRowHeight() * rows);
}

} // namespace config
