// Construction of the editor: the frame (page bar, page stack, status bar), the pages from
// their tables, menus and actions, skin, zoom, placement, grid sizes and the initial state.
#include "config/editor/ConfigS.h"

#include "app/Edition.h"
#include "app/FormMain.h"
#include "app/MainLogic.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "config/dialogs/ModMappa.h"
#include "config/editor/ConfigSTables.h"
#include "data/iodata.h"
#include "kit/ItalianTexts.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "platform/Forms.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

namespace config {

namespace {
// Design sizes (pixels at zoom 100) of the window and its three parts.
constexpr int kClientWidth = 1008;
constexpr int kClientHeight = 707;
constexpr int kBarWidth = 150;
constexpr int kStatusHeight = 95;
constexpr int kPageButtonPitch = 60;

constexpr const char *kPageButtonNames[11] = {"ButtonCambio",    "ButtonLambda",          "ButtonSensori",
                                              "ButtonMappa",     "ButtonBenzina",         "ButtonModifica",
                                              "ButtonEmissioni", "ButtonCorrezioni",      "ButtonTaratura",
                                              "ButtonVariatore", "ButtonAutocalibrazione"};
constexpr const char *kPageButtonCaptions[11] = {"CAMBIO",         "LAMBDA",         "SENSORI",         "MAPPA",
                                                 "GAS/BENZINA",    "MODIFICA CARB.", "EMISSIONI",       "CORREZIONI",
                                                 "PARAM.TARATURA", "VARIATORE",      "AUTOCALIBRAZIONE"};
// The page of each Tag.
// Per container: its layout and the row being filled.
struct Flow {
    QHBoxLayout *columns = nullptr; // the container's columns side by side
    QVBoxLayout *column = nullptr;  // the column being filled
    std::vector<QVBoxLayout *> all;
    QHBoxLayout *row = nullptr;
    bool rowOpen = false; // the row started with a label and takes inputs
};

bool isInputKind(Kind k) { return k == Kind::Numeric || k == Kind::Combo || k == Kind::Text; }
} // namespace

app::ConfigEditor *TFormConfig::create(const app::UpperContext &context)
{
    return new TFormConfig(context.data, &context.main);
}

TFormConfig::TFormConfig(TStreamDati &data, app::TFormMain *main, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_main(main)
{
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(italian::text(86).isEmpty() ? QStringLiteral("Configurazione veicolo") : italian::text(86));
    m_zoom = app::zoomFromSetting(m_data.VydRegistryData ? m_data.VydRegistryData->GetInteger(settings::Zoom) : 100);
    if (m_zoom != 100)
        setFont(app::scaledFont(font(), m_zoom));

    // 1. The window from its tables; empty text table; cursor and auto-calibration members
    // at their initial values (the member initialisers). The frame now; the pages and the
    // rest of the construction when the editor is first shown (ensurePages): the start-up
    // builds no page the installer may never open.
    Texts.clear();
    buildFrame();
    platform::forms::add(this);
}

void TFormConfig::ensurePages() const
{
    if (!m_pagesBuilt)
        const_cast<TFormConfig *>(this)->buildRest();
}

void TFormConfig::buildRest()
{
    m_pagesBuilt = true;
    buildPages();
    buildStatusBar();
    buildMenusAndActions();
    connectInputs();
    applyUnitLabels([](int n) { return italian::text(n); });

    // 2-3. Skin and the interface colour's bytes.
    // The form's own pictures first; the skinned look replaces those its edition supplies.
    InterfaceColour = app::edition::interColor();
    const bool skinned = InterfaceColour != 0;
    if (!skinned)
        InterfaceColour = 2498529;
    applyPlainPictures();
    if (skinned)
        applySkin();
    styleReadouts();
    InterfaceColourRed = InterfaceColour & 0xFF;
    InterfaceColourGreen = (InterfaceColour >> 8) & 0xFF;
    InterfaceColourBlue = (InterfaceColour >> 16) & 0xFF;

    // 4. Zoom: the controls were built at zoomed pixel sizes; the window's size follows.
    resize(kClientWidth * m_zoom / 100, kClientHeight * m_zoom / 100);
    placeTopLevel();

    // 5. Placement.
    app::placeOnPrimaryScreen(this);

    // 6. Grid sizes.
    setGridSizes();

    // 7. The K map's undo list is empty; the adaptivity grid lies exactly over the K map.
    KMapUndoList.clear();
    auto *gridK = ctl<kit::TDrawGrid>("DrawGridK");
    auto *gridA = ctl<kit::TDrawGrid>("DrawGridAdatta");
    gridK->SetBorderStyle(false);
    gridA->SetBorderStyle(false);
    gridA->setGeometry(gridK->geometry());

    // 8. The zone marker's step.
    ZoneMarkerStep = (control("EditCorrCarbBassoFM")->y() - control("EditCorrCarbMinimoFM")->y()) / 3;

    // 9. The one cell-change dialog.
    FormModificaMappa = new TFormModificaMappa(this);

    // 10. Bindings set in code.
    setBindings();

    // 11. Initial state.
    CursorUnchangedTicks = 50;
    HideLambdaButtonPending = true;
    ButtonCambio->SetSelected(true);
    InitAutocalOverlay();

    installGridPainters();
    connectMapHandlers();
    connectReloadHandlers();

    // The texts of the language in force, when they were given before the pages existed.
    if (m_textsPending) {
        m_textsPending = false;
        TranslateTexts();
    }
}

TFormConfig::~TFormConfig()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (TimerDati)
        TimerDati->stop();
    delete FormModificaMappa;
    FormModificaMappa = nullptr;
    KMapUndoList.clear();
    Texts.clear();
    platform::forms::remove(this);
}

int TFormConfig::ecuType() const { return m_data.EcuInfo.ecuType; }

QString TFormConfig::text(int n) const
{
    const auto it = Texts.constFind(n);
    if (it != Texts.constEnd())
        return it.value();
    // The captions and list items of the pages, which their loaders set again.
    if (m_textsTranslated && m_data.Translator)
        return m_data.Translator->GetText(n);
    return italian::text(n);
}

void TFormConfig::registerControl(QWidget *w) { m_controls.insert(w->objectName().toLatin1(), w); }

void TFormConfig::InitAutocalOverlay()
{
    static constexpr const char *names[6] = {"PanelOverOut1", "PanelOverOut2", "PanelOverOut3",
                                             "PanelOverOut4", "PanelOverOut5", "PanelOverOut6"};
    for (int i = 0; i < 6; ++i)
        OverlayPanels[std::size_t(i)] = control(names[i]);
    AutocalAreaThresholds.fill(0);
    ShownAutocalPhase = 0;
    AutocalPagePhase = 0;
}

// ------------------------------------------------------------------------------------------
// Frame

void TFormConfig::buildFrame()
{
    PanelButton = new kit::TPanelImage(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    registerControl(PanelButton);
    for (int i = 0; i < 11; ++i) {
        auto *b = new kit::TButtonImage(PanelButton);
        b->setObjectName(QString::fromLatin1(kPageButtonNames[i]));
        b->SetCaption(QString::fromLatin1(kPageButtonCaptions[i]));
        b->SetCaptionCenter(true);
        b->SetCaptionTop((px(54) - b->fontMetrics().height()) / 2); // one line, in the middle
        b->setProperty("Tag", i);
        b->setGeometry(px(6), px(8 + kPageButtonPitch * i), px(kBarWidth - 12), px(54));
        connect(b, &QAbstractButton::clicked, this, [this, b] { ButtonPageClick(b); });
        PageButtons[std::size_t(i)] = b;
        registerControl(b);
    }
    ButtonCambio = PageButtons[0];
    ButtonLambda = PageButtons[1];
    ButtonSensori = PageButtons[2];
    ButtonMappa = PageButtons[3];
    ButtonBenzina = PageButtons[4];
    ButtonModifica = PageButtons[5];
    ButtonEmissioni = PageButtons[6];
    ButtonCorrezioni = PageButtons[7];
    ButtonTaratura = PageButtons[8];
    ButtonVariatore = PageButtons[9];
    ButtonAutocalibrazione = PageButtons[10];
    for (auto *b : {ButtonEmissioni, ButtonTaratura, ButtonVariatore, ButtonAutocalibrazione})
        b->setVisible(false);

    PanelGeneral = new kit::TPanelImage(this);
    PanelGeneral->setObjectName(QStringLiteral("PanelGeneral"));
    registerControl(PanelGeneral);
    PageControl = new QStackedWidget(PanelGeneral);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    registerControl(PageControl);
    // No page is active until the first showing.
    PageControl->addWidget(new QWidget(PageControl));

    PanelBarra = new kit::TPanelImage(this);
    PanelBarra->setObjectName(QStringLiteral("PanelBarra"));
    registerControl(PanelBarra);

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(50);
    connect(TimerDati, &QTimer::timeout, this, [this] { TimerDatiTimer(); });

    BalloonHint = new TBalloonHint(this);
}

void TFormConfig::buildPages()
{
    for (const PageRow &p : pageTable()) {
        auto *host = new QScrollArea(PageControl);
        host->setWidgetResizable(true);
        host->setFrameShape(QFrame::NoFrame);
        host->setFocusPolicy(Qt::NoFocus);
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        page->setProperty("Caption", QString::fromLatin1(p.caption));
        page->setProperty("editorPage", true);
        host->setWidget(page);
        PageControl->addWidget(host);
        registerControl(page);
    }
    // The status bar's sub-panels and the pages' controls, containers first.
    QHash<QWidget *, Flow> flows;
    QHash<QWidget *, QHash<int, QButtonGroup *>> radioGroups;
    for (const Ctl &row : controlTable()) {
        QWidget *container = control(row.parent);
        Q_ASSERT(container);
        if (!container)
            continue;
        QWidget *host = container;
        if (auto *sa = qobject_cast<QScrollArea *>(container))
            host = sa->widget();
        QWidget *w = makeControl(row, host);
        registerControl(w);
        if (row.kind == Kind::Radio && row.group) {
            QButtonGroup *&g = radioGroups[host][row.group];
            if (!g)
                g = new QButtonGroup(host);
            g->addButton(static_cast<QAbstractButton *>(w));
        }
        if (row.placed) {
            w->setGeometry(px(row.x), px(row.y), px(row.w), px(row.h));
            if (host->minimumWidth() < px(row.x + row.w) || host->minimumHeight() < px(row.y + row.h))
                if (!host->layout())
                    host->setMinimumSize(qMax(host->minimumWidth(), px(row.x + row.w)),
                                         qMax(host->minimumHeight(), px(row.y + row.h)));
        } else {
            Flow &f = flows[host];
            if (!f.columns) {
                f.columns = new QHBoxLayout(host);
                f.columns->setContentsMargins(px(8), px(6), px(8), px(6));
                f.columns->setSpacing(px(24));
            }
            if (!f.column || row.newColumn) {
                f.column = new QVBoxLayout;
                f.column->setSpacing(px(4));
                f.columns->addLayout(f.column);
                f.all.push_back(f.column);
                f.rowOpen = false;
            }
            const bool join = (f.rowOpen && isInputKind(row.kind)) || (row.sameRow && f.row);
            if (!join) {
                f.row = new QHBoxLayout;
                f.row->setSpacing(px(6));
                f.column->addLayout(f.row);
                f.rowOpen = row.kind == Kind::Label;
            }
            f.row->addWidget(w);
            if (row.kind == Kind::Grid || row.kind == Kind::ScrollBox || row.kind == Kind::PanelImage
                || row.kind == Kind::Panel || row.kind == Kind::Group || row.kind == Kind::Memo)
                f.rowOpen = false;
        }
        if (row.hidden)
            w->setVisible(false);
    }
    // The panels that hold the map grids take the room a larger window gives (their grids are
    // fitted to them); every other row keeps to the left and every column to the top.
    QSet<QWidget *> growing;
    for (const Ctl &row : controlTable())
        if (row.kind == Kind::Grid && !row.placed)
            for (QWidget *w = control(row.name)->parentWidget(); w && !w->property("editorPage").toBool();
                 w = w->parentWidget())
                growing.insert(w);
    for (QWidget *w : std::as_const(growing))
        w->setProperty("fitsGrids", true);

    for (auto it = flows.begin(); it != flows.end(); ++it) {
        bool anyColumnGrows = false;
        for (QVBoxLayout *column : it->all) {
            bool columnGrows = false;
            for (int i = 0; i < column->count(); ++i) {
                auto *r = qobject_cast<QHBoxLayout *>(column->itemAt(i)->layout());
                if (!r)
                    continue;
                bool rowGrows = false;
                for (int k = 0; k < r->count(); ++k)
                    if (QWidget *w = r->itemAt(k)->widget(); w && growing.contains(w)) {
                        r->setStretch(k, 1);
                        rowGrows = true;
                    }
                if (rowGrows)
                    column->setStretch(i, 1);
                else
                    r->addStretch(1);
                columnGrows = columnGrows || rowGrows;
            }
            if (!columnGrows)
                column->addStretch(1);
            else
                it->columns->setStretchFactor(column, 1);
            anyColumnGrows = anyColumnGrows || columnGrows;
        }
        if (it->all.size() > 1 && !anyColumnGrows)
            it->columns->addStretch(1);
    }
    // The K map itself takes the height its panel gains (its rows grow with the window); it
    // keeps to the left.
    if (QWidget *k = control("DrawGridK"); k && flows.contains(k->parentWidget()))
        for (QVBoxLayout *column : flows[k->parentWidget()].all)
            for (int i = 0; i < column->count(); ++i)
                if (auto *r = qobject_cast<QHBoxLayout *>(column->itemAt(i)->layout()); r && r->indexOf(k) >= 0) {
                    column->setStretch(i, 1);
                    column->setStretch(column->count() - 1, 0); // the column's closing stretch
                }
    // Each page's inputs and lists form one chain in table order: Enter, Up and Down move along
    // it.
    QHash<QWidget *, QWidget *> lastOfPage;
    for (const Ctl &row : controlTable()) {
        if (row.kind != Kind::Numeric && row.kind != Kind::Combo)
            continue;
        QWidget *w = control(row.name);
        QWidget *page = w;
        while (page && !page->property("editorPage").toBool())
            page = page->parentWidget();
        if (!page)
            continue;
        if (QWidget *prev = lastOfPage.value(page)) {
            auto setNext = [](QWidget *from, QWidget *to) {
                if (auto *e = qobject_cast<kit::TNumericEdit *>(from))
                    e->SetNextControl(to);
                else if (auto *c = qobject_cast<kit::TKeyComboBox *>(from))
                    c->SetNextControl(to);
            };
            auto setPrev = [](QWidget *from, QWidget *to) {
                if (auto *e = qobject_cast<kit::TNumericEdit *>(from))
                    e->SetPrevControl(to);
                else if (auto *c = qobject_cast<kit::TKeyComboBox *>(from))
                    c->SetPrevControl(to);
            };
            setNext(prev, w);
            setPrev(w, prev);
        }
        lastOfPage[page] = w;
    }
    // The adaptivity grid lies over the K map, outside the layout.
    auto *adatta = new kit::TDrawGrid(control("PanelImageMappa"));
    adatta->setObjectName(QStringLiteral("DrawGridAdatta"));
    adatta->setVisible(false);
    registerControl(adatta);
    // The pages placed by pixels need their whole design size inside the page's scroll area.
    control("TabAutocalibrazione")->setMinimumSize(px(840), px(600));
    control("PanelCarburazione")->setMinimumSize(px(360), px(172));
    control("PanelCorrettori")->setMinimumSize(px(390), px(80));
    // The panels of the map grids take their design size; the grids are fitted into them.
    control("PanelImageMappa")->setMinimumSize(px(780), px(350));
    control("PanelMappaEmissioni")->setMinimumSize(px(760), px(250));
    control("PanelMappaDelay")->setMinimumSize(px(760), px(90));
    control("PanelImageCorrezioni")->setMinimumSize(px(760), px(230));
    for (const char *frame : {"PanelCorrezioniTemperaturaGas", "PanelCorrezioniTemperaturaRid"})
        control(frame)->setMinimumSize(px(720), px(100));
    control("ScrollBoxEmissioni")->setMinimumSize(px(820), px(585));
    for (const char *label : {"PanelLabelMappa", "PanelLabelEmissioni", "PanelLabelDelay"})
        control(label)->setMinimumSize(px(90), px(26));
    // The choices the form starts with.
    for (const char *on : {"RadioMappaCal", "CheckColor", "RadioPetrolNum", "RadioModificaIntorno", "RadioMonofuel1"})
        if (auto *b = qobject_cast<QAbstractButton *>(control(on)))
            b->setChecked(true);
}

QWidget *TFormConfig::makeControl(const Ctl &row, QWidget *parent)
{
    const QString caption = row.caption ? QString::fromUtf8(row.caption) : italian::text(row.text);
    // The sizes below are for the controls that a layout places; a control with a place of its
    // own takes that place's size.
    const bool flowed = !row.placed;
    QWidget *w = nullptr;
    switch (row.kind) {
    case Kind::Label: {
        auto *l = new QLabel(caption, parent);
        if (flowed)
            l->setMinimumWidth(px(60));
        w = l;
        break;
    }
    case Kind::Numeric: {
        auto *e = new kit::TNumericEdit(parent);
        e->SetPrecision(row.step);
        e->SetMaxValue(row.max);
        e->SetMinValue(row.min);
        e->SetDataCode(row.code);
        e->SetDataIndex(row.index);
        e->SetValue(qBound(row.min, 0.0, row.max > row.min ? row.max : 0.0));
        if (flowed)
            e->setFixedWidth(px(90));
        w = e;
        break;
    }
    case Kind::Combo: {
        auto *c = new kit::TKeyComboBox(parent);
        if (row.caption && *row.caption)
            c->addItems(caption.split(QLatin1Char('|')));
        if (flowed)
            c->setMinimumWidth(px(180));
        w = c;
        break;
    }
    case Kind::Check: w = new QCheckBox(caption, parent); break;
    case Kind::Radio: w = new QRadioButton(caption, parent); break;
    case Kind::Track: {
        auto *s = new QSlider(Qt::Horizontal, parent);
        s->setRange(int(row.min), int(row.max));
        s->setPageStep(int(row.step > 0 ? row.step : 1));
        if (flowed)
            s->setMinimumWidth(px(200));
        w = s;
        break;
    }
    case Kind::Memo: {
        auto *m = new QPlainTextEdit(parent);
        m->setMaximumHeight(px(80));
        w = m;
        break;
    }
    case Kind::Text: {
        auto *t = new QLineEdit(parent);
        t->setReadOnly(true);
        if (flowed)
            t->setMinimumWidth(px(180));
        w = t;
        break;
    }
    case Kind::Grid: {
        auto *g = new kit::TDrawGrid(parent);
        g->SetDefaultColWidth(px(40));
        g->SetDefaultRowHeight(px(20));
        w = g;
        break;
    }
    case Kind::Image: {
        auto *i = new TImage(parent);
        if (flowed) {
            i->setMinimumSize(px(16), px(16));
            i->setMaximumSize(px(64), px(64));
        }
        w = i;
        break;
    }
    case Kind::Shape: {
        auto *s = new TShape(parent);
        if (flowed)
            s->setFixedHeight(px(2)); // a divider line across its row
        w = s;
        break;
    }
    case Kind::Panel: {
        auto *p = new TPanel(parent);
        p->SetCaption(caption);
        w = p;
        break;
    }
    case Kind::PanelImage: {
        auto *p = new kit::TPanelImage(parent);
        p->SetCaption(caption);
        w = p;
        break;
    }
    case Kind::Group: w = new QGroupBox(caption, parent); break;
    case Kind::ScrollBox: {
        auto *s = new QScrollArea(parent);
        s->setWidgetResizable(true);
        s->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget;
        inner->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Contents"));
        s->setWidget(inner);
        w = s;
        break;
    }
    case Kind::Button: w = new QPushButton(caption, parent); break;
    case Kind::ImageButton: {
        auto *b = new kit::TButtonImage(parent);
        b->SetCaption(caption);
        b->SetCaptionCenter(true);
        if (flowed)
            b->setMinimumSize(qMax(px(120), b->fontMetrics().horizontalAdvance(caption) + px(16)), px(30));
        b->SetCaptionTop((px(flowed ? 30 : row.h) - b->fontMetrics().height()) / 2);
        w = b;
        break;
    }
    case Kind::UpDown: {
        auto *u = new QSpinBox(parent);
        u->setRange(-1000000, 1000000);
        u->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        // Only its two arrows are shown: the value it counts is not the editor's.
        if (auto *text = u->findChild<QLineEdit *>())
            text->setVisible(false);
        w = u;
        break;
    }
    }
    w->setObjectName(QString::fromLatin1(row.name));
    w->setProperty("Tag", row.tag);
    return w;
}

void TFormConfig::buildStatusBar()
{
    // The status bar's pieces come from the tables (PanelBarra's rows); the fuel icons switch
    // the fuel and show the hand cursor.
    for (const char *name : {"ImageGasFuel", "ImagePetrolFuel"}) {
        auto *img = ctl<TImage>(name);
        img->setCursor(Qt::PointingHandCursor);
        connect(img, &TImage::clicked, this, [this] { ButtonSwitchClick(); });
    }
    auto *petrol = ctl<TImage>("ImagePetrolFuel");
    connect(petrol, &TImage::mouseEntered, this, [this] { ImagePetrolFuelMouseEnter(); });
    connect(petrol, &TImage::mouseLeft, this, [this] { ImagePetrolFuelMouseLeave(); });
    LinkMark = new kit::TLinkMark(control("PanelStato"));
    LinkMark->setText(text(30)); // until the texts of the language in force come
}

void TFormConfig::buildMenusAndActions()
{
    PopupMenuGrid = new QMenu(this);
    PopupMenuGrid->setObjectName(QStringLiteral("PopupMenuGrid"));
    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys = {}) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        return a;
    };
    MenuCopia = item(PopupMenuGrid, "MenuCopia", QStringLiteral("&Copia"), QKeySequence(QStringLiteral("Ctrl+C")));
    MenuIncolla =
        item(PopupMenuGrid, "MenuIncolla", QStringLiteral("&Incolla"), QKeySequence(QStringLiteral("Ctrl+V")));
    MenuEstendiRadialmenteSelezioneMappa =
        item(PopupMenuGrid, "MenuEstendiRadialmenteSelezioneMappa", QStringLiteral("Estendi radialmente la selezione"));
    MenuEstendiRigaSelezioneMappa =
        item(PopupMenuGrid, "MenuEstendiRigaSelezioneMappa", QStringLiteral("Estendi la selezione sulla riga"));
    MenuEstendiColonnaSelezioneMappa =
        item(PopupMenuGrid, "MenuEstendiColonnaSelezioneMappa", QStringLiteral("Estendi la selezione sulla colonna"));
    MenuUndoMappa =
        item(PopupMenuGrid, "MenuUndoMappa", QStringLiteral("Annulla"), QKeySequence(QStringLiteral("Ctrl+Z")));

    PopupPetrolRpmMap = new QMenu(this);
    PopupPetrolRpmMap->setObjectName(QStringLiteral("PopupPetrolRpmMap"));
    MenuPetrolCopy =
        item(PopupPetrolRpmMap, "MenuPetrolCopy", QStringLiteral("&Copia"), QKeySequence(QStringLiteral("Ctrl+C")));
    MenuPetrolPaste =
        item(PopupPetrolRpmMap, "MenuPetrolPaste", QStringLiteral("&Incolla"), QKeySequence(QStringLiteral("Ctrl+V")));

    // The form sees keys first: F12 and F11 act wherever the focus is.
    ActionAddMarker = new QAction(QStringLiteral("AddMarker"), this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);
    connect(ActionAddMarker, &QAction::triggered, this, [this] { ActionAddMarkerExecute(); });
    ActionOverlayPanels = new QAction(QStringLiteral("OverlayPanels"), this);
    ActionOverlayPanels->setObjectName(QStringLiteral("ActionOverlayPanels"));
    ActionOverlayPanels->setShortcut(QKeySequence(Qt::Key_F11));
    ActionOverlayPanels->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionOverlayPanels);
}

void TFormConfig::placeOn(const QRect &workArea) { app::placeOnWorkArea(this, workArea); }

// The three parts of the window: page bar on the left, pages beside it, status bar below.
void TFormConfig::placeTopLevel()
{
    const int bar = px(kBarWidth);
    const int status = px(kStatusHeight);
    const int w = width(), h = height();
    PanelButton->setGeometry(0, 0, bar, qMax(0, h - status));
    PanelGeneral->setGeometry(bar, 0, qMax(0, w - bar), qMax(0, h - status));
    PageControl->setGeometry(px(4), px(4), qMax(0, PanelGeneral->width() - px(8)),
                             qMax(0, PanelGeneral->height() - px(8)));
    PanelBarra->setGeometry(0, qMax(0, h - status), w, status);
    placeStatusPanels();
}

// The status bar's five panels share its whole width, each growing from its design width in
// proportion to it (their contents keep their design places); a divider line stands in each gap.
void TFormConfig::placeStatusPanels()
{
    static constexpr struct {
        const char *panel;
        int width;
    } panels[5] = {{"PanelTps", 250}, {"PanelLambda", 230}, {"PanelTemp", 180}, {"PanelArr", 180}, {"PanelStato", 144}};
    static constexpr const char *dividers[4] = {"ShapeReal0", "ShapeReal1", "ShapeReal2", "ShapeReal3"};
    constexpr int gap = 4, designTotal = 250 + 230 + 180 + 180 + 144;
    const int room = qMax(px(designTotal), PanelBarra->width() - px(gap) * 6);
    int x = px(gap), used = 0;
    for (int i = 0; i < 5; ++i) {
        const int width = i < 4 ? room * panels[i].width / designTotal : room - used;
        if (QWidget *p = control(panels[i].panel))
            p->setGeometry(x, px(4), width, px(87));
        used += width;
        x += width + px(gap);
        if (i < 4)
            if (QWidget *d = control(dividers[i]))
                d->setGeometry(x - px(gap) + px(1), px(4), px(2), px(87));
    }
}

void TFormConfig::setGridSizes()
{
    auto size = [this](const char *name, int cols, int rows) {
        if (auto *g = ctl<kit::TDrawGrid>(name)) {
            g->SetColCount(cols);
            g->SetRowCount(rows);
        }
    };
    size("DrawGridK", 13, 13);
    size("DrawGridAdatta", m_data.GetKMapCols() / 2 + 1, m_data.GetKMapRows() + 1);
    size("DrawGridKAutocal", 13, 13);
    size("DrawGridEmissioni", 13, 5);
    size("DrawGridAnticipo", 13, 1);
    size("DrawGridDifMaxLevel", 13, 1);
    for (const char *one : {"DrawGridAnticipo", "DrawGridDifMaxLevel"})
        if (auto *g = ctl<kit::TDrawGrid>(one))
            g->SetFixedRows(0);
}

void TFormConfig::setBindings()
{
    // The bindings set in code: the tables carry them (DataCode, DataIndex) and the builder
    // gave them to the inputs; the form's own binding of the injector code is there too.
}

} // namespace config
