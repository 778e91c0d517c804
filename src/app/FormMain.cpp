/*
 * The program's main window: it builds its buttons, menus, service pictures and status panels in
 * code at the zoom read from the settings, then shows a splash until the first showing. At the
 * first idle moment after that showing it triggers the connect action, and from then on it follows
 * the data module through the status messages posted to it (connected, disconnected, configuration
 * name, fuel, excluded injectors). The configuration editor, live view, diagnosis and
 * configuration file windows open with the main window disabled, and each hands control back by
 * calling setEnabled(true) through one of the refresh or enable methods. Saving the image, the
 * reset from the PC and the updater run through the same data-module calls, and every road
 * operation receives a RoadContext built from this window's callbacks.
 */
#include "app/FormMain.h"

#include "app/AboutBox.h"
#include "app/ConnectRoad.h"
#include "app/Edition.h"
#include "app/FormAttesa.h"
#include "app/FormFile.h"
#include "app/FormService.h"
#include "app/FormSplash.h"
#include "app/MainLogic.h"
#include "app/PersCodes.h"
#include "app/QtLanguage.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"
#include "transfer/Cp1252.h"
#include "transfer/TransferTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace app {

using kit::TButtonImage;
using kit::TPanelImage;

namespace {
// Matched in event() against the message number of a platform window message, which is handed on
// to WMDeviceChange().
constexpr unsigned kWmDeviceChange = 0x219;
// The only device-change event code for which WMDeviceChange() checks the interface device again;
// every other code is ignored.
constexpr unsigned kDbtDevNodesChanged = 7;
// Passed through skin::fromColorRef() for the status panel's "not connected" text, both in
// ApplyLanguage() and on the disconnect event.
constexpr unsigned kErrorRed = 0x261FE1; // Windows colour value

// A picture of the window, edge pixels square, with its own picture of the plain look (the
// skinned look replaces it).
QLabel *newPicture(QWidget *parent, const char *name, skin::FormPicture own, int edge)
{
    // Hidden at creation: UpdateServiceIcon() and the device check decide which of the pictures
    // are shown.
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedSize(edge, edge);
    // With scaled contents, a skinned picture of any size fills the same square edge, so the row
    // keeps its height.
    l->setScaledContents(true);
    l->setPixmap(skin::formPicture(own));
    l->hide();
    return l;
}

// The registry key and value of the software-type menu.
} // namespace

// ------------------------------------------------------------------------------------------
// Construction

TFormMain::TFormMain(ShellData &data, QWidget *parent) : QMainWindow(parent), m_data(data)
{
    // Set first: the window is known by its objectName, as every child named below is.
    setObjectName(QStringLiteral("FormMain"));
    // The zoom of step 10, read first: the components are built at their zoomed pixel sizes.
    m_zoom = zoomFromSetting(m_data.setting(settings::Zoom));
    // 1. Components.
    buildActions();
    // Actions first: the buttons and menu items built next trigger these actions or are connected
    // to them.
    buildComponents();
    buildMenus();
    // Registered with the platform's list of forms; the destructor removes it again.
    platform::forms::add(this);

    // 2. Skinned look.
    if (edition::skinned())
        applySkin();

    // 3. Language from the setting.
    m_data.setLanguage(m_data.setting(settings::Language));

    // 4. Notification window and caption.
    m_data.setNotifyWindow(this);
    // Replaces the "Initializing..." caption set while the components were built.
    setWindowTitle(edition::appName());

    // 5. The code in force, from the installation's setting.
    SelectPersCode(installedEditionCode(m_data.textSetting(settings::EditionCode)));

    // 6. The injector-code menu.
    MenuSN->menuAction()->setVisible(edition::has(edition::Feature::InjectorCodeMenu));

    // 7. Data folder.
    const QString docs = platform::paths::documentsFolder();
    // With a documents folder, data goes into its "Quillon" subfolder, created when missing;
    // without one, the program folder is used with a trailing '/' ensured.
    if (!docs.isEmpty()) {
        DataFolder = QDir(docs).filePath(QStringLiteral("Quillon"));
        QDir().mkpath(DataFolder);
    } else {
        DataFolder = platform::paths::programFolder();
        if (!DataFolder.endsWith(QLatin1Char('/')))
            DataFolder += QLatin1Char('/');
    }

    // 8. Busy cursor until the first showing is done.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);

    // 9. Splash.
    m_splash = new TFormSplash(this);
    // The splash is deleted again in FormShow(), once its fade has run.
    m_splash->setPicture(edition::picture(12));
    m_splash->show();
    m_splash->repaint();

    // 10. Zoom: the pixel sizes of the components were built scaled; the fonts follow here,
    // then the window's size.
    resize(kDesignWidth, kDesignHeight);
    // At zoom 100 the design font and size stay as they are; any other zoom scales the font and
    // the window's size, while the child controls' pixel sizes already came from px().
    if (m_zoom != 100) {
        setFont(scaledFont(font(), m_zoom));
        resize(scaledSize(size(), m_zoom));
    }
    // Called after the font change, since the last button's size hint, and so the gap above the
    // service row, depends on the font.
    placeScrollPanel();

    // 11. Placement.
    placeOnPrimaryScreen(this);

    // 12. Interface device.
    ImageBee->setVisible(m_data.isDevicePresent());

    // 13. Buttons hidden in the base look.
    for (auto *b : {ButtonConfig, ButtonTara, ButtonSalva, ButtonCarica, ButtonRiprogramma})
        b->setVisible(true);

    // 14. The virtual-connection menu stays hidden and disabled in every build.
    MenuConnessioneVirtuale->menuAction()->setVisible(false);
    // Besides being hidden, the action is disabled, so its radio items cannot be reached by a
    // shortcut either.
    MenuConnessioneVirtuale->menuAction()->setEnabled(false);

    // The live view and the diagnosis window open once their factories are set.
    setLiveViewFactory({});
    // Empty factories disable the live view, autocalibration and diagnosis actions and buttons
    // until real factories are set.
    setDiagnosisFactory({});

    // 15. Manuals.
    if (edition::has(edition::Feature::ManualsHidden)) {
        MenuManuals->setVisible(false);
        N10->setVisible(false);
    }
}

TFormMain::~TFormMain()
{
    // Closing detaches the window from the protocol library; a window destroyed without
    // closing must not stay its notification window either.
    m_data.setNotifyWindow(nullptr);
    // m_firstShowDone is only set in showEvent(); without a showing, the busy cursor pushed in the
    // constructor has not yet been popped by FormShow().
    if (!m_firstShowDone) // the busy cursor of the construction is still set
        QGuiApplication::restoreOverrideCursor();
    platform::forms::remove(this);
    // The QPointers turn null for scope windows already destroyed elsewhere; deleting a null
    // pointer does nothing.
    for (const QPointer<QWidget> &w : std::as_const(m_adoptedScopes))
        delete w.data();
}

ConfigEditor *TFormMain::configForm() const { return m_config.get(); }
Oscilloscope *TFormMain::scopeForm() const { return m_scope.get(); }
void TFormMain::setConfigForm(ConfigEditor *f) { m_config = f; }
void TFormMain::setScopeForm(Oscilloscope *f) { m_scope = f; }

// The scope becomes the current one and its widget is owned by this window from now on; nulls left
// by destroyed widgets are pruned first so the list does not grow. A null f only clears the
// current scope.
void TFormMain::adoptScopeForm(Oscilloscope *f)
{
    m_scope = f;
    m_adoptedScopes.removeAll(nullptr);
    if (f)
        m_adoptedScopes.append(f->widget());
}
TFormSplash *TFormMain::splash() const { return m_splash; }

// The action's parent is the window, which owns and frees it.
QAction *TFormMain::newAction(const char *name, const QString &caption)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
}

void TFormMain::buildActions()
{
    // Each action is added to the window itself, so its shortcut works in the window's context
    // while no menu is open; MainActionList collects all of them.
    auto make = [this](const char *name, const QString &caption, QKeySequence key = {}) {
        QAction *a = newAction(name, caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        MainActionList << a;
        return a;
    };
    ActionConnetti = make("ActionConnetti", QStringLiteral("Connetti"), QKeySequence(QStringLiteral("Ctrl+C")));
    ActionDisconnetti =
        make("ActionDisconnetti", QStringLiteral("Disconnetti"), QKeySequence(QStringLiteral("Ctrl+D")));
    // Enabled, and the connect action disabled, by the connected status event in WMStatus().
    ActionDisconnetti->setEnabled(false);
    ActionProgramma = make("ActionProgramma", QStringLiteral("Riprogramma"));
    ActionConf = make("ActionConf", QStringLiteral("Configura"));
    ActionVisualizza = make("ActionVisualizza", QStringLiteral("Visualizza"));
    ActionDiagnosi = make("ActionDiagnosi", QStringLiteral("Diagnosi"));
    ActionTara = make("ActionTara", QStringLiteral("Autotaratura"));
    ActionSalvaConf = make("ActionSalvaConf", QStringLiteral("Salva configurazione"));
    ActionApriConf = make("ActionApriConf", QStringLiteral("Apri configurazione"));
    ActionSalva = make("ActionSalva", QStringLiteral("Salva"));
    ActionApri = make("ActionApri", QStringLiteral("Apri"));
    ActionResetDaPc = make("ActionResetDaPc", QStringLiteral("Reset da PC"));
    ActionResetCentralina = make("ActionResetCentralina", QStringLiteral("Reset centralina"));
    ActionResetCentralina->setEnabled(false); // until a link opens
    ActionEsci = make("ActionEsci", QStringLiteral("Esci"));
    // F12 adds a manual marker only while the oscilloscope is enabled and visible; the file dialog
    // forwards its own F12 through addMarkerRequested.
    ActionAddMarker = make("ActionAddMarker", QStringLiteral("Marker"), QKeySequence(Qt::Key_F12));
    ActionFileHcf = make("ActionFileHcf", QStringLiteral("Salva HCF"));
    ActionFileEhcf = make("ActionFileEhcf", QStringLiteral("Salva EHCF"));
    ActionBloccoNote = make("ActionBloccoNote", QStringLiteral("Blocco note"));
    ActionSalvaNote = make("ActionSalvaNote", QStringLiteral("Salva note"));
    ActionProgrammaCliente = make("ActionProgrammaCliente", QStringLiteral("Programma cliente"));

    connect(ActionConnetti, &QAction::triggered, this, [this] { ActionConnettiExecute(); });
    connect(ActionDisconnetti, &QAction::triggered, this, [this] { ActionDisconnettiExecute(); });
    connect(ActionConf, &QAction::triggered, this, [this] { ActionConfExecute(); });
    connect(ActionEsci, &QAction::triggered, this, [this] { ActionEsciExecute(); });
    connect(ActionAddMarker, &QAction::triggered, this, [this] { ActionAddMarkerExecute(); });
    connect(ActionProgramma, &QAction::triggered, this, [this] { ActionProgrammaExecute(); });
    connect(ActionVisualizza, &QAction::triggered, this, [this] { ActionVisualizzaExecute(); });
    connect(ActionTara, &QAction::triggered, this, [this] { ActionTaraExecute(); });
    connect(ActionDiagnosi, &QAction::triggered, this, [this] { ActionDiagnosiExecute(); });
    connect(ActionSalvaConf, &QAction::triggered, this, [this] { ActionSalvaConfExecute(); });
    connect(ActionApriConf, &QAction::triggered, this, [this] { ActionApriConfExecute(); });
    connect(ActionSalva, &QAction::triggered, this, [this] { ActionSalvaExecute(); });
    connect(ActionResetDaPc, &QAction::triggered, this, [this] { ActionResetDaPcExecute(); });
}

void TFormMain::buildComponents()
{
    // The base font of the window, set before the controls below take their fonts, so each
    // control's font comes from it.
    setFont(QFont(QStringLiteral("Tahoma")));
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("CentralArea"));
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    // The same background colour value is given to every picture button, so the buttons blend into
    // the area.
    pal.setColor(QPalette::Window, skin::fromColorRef(13421772));
    central->setPalette(pal);
    // A zoom whose contents need more than the screen gives scroll bars, never controls
    // squeezed over one another.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("CentralScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus); // the first button keeps the first focus
    scroller->setWidget(central);
    setCentralWidget(scroller);
    setWindowTitle(QStringLiteral("Initializing..."));

    // Sizes and the caption's offset come from px(), so each button is built at the zoom of the
    // setting; its minimum size at zoom 100 is 300 by 56 pixels.
    auto button = [this, central](const char *name, const QString &caption) {
        auto *b = new TButtonImage(central);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(caption);
        b->SetCaptionCenter(true);
        b->SetCaptionTop(px(18));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->SetBackColor(skin::fromColorRef(13421772));
        b->setMinimumSize(px(300), px(56));
        return b;
    };
    ButtonConfig = button("ButtonConfig", QStringLiteral("CONFIGURA VETTURA"));
    ButtonVisualizza = button("ButtonVisualizza", QStringLiteral("VISUALIZZA"));
    ButtonDiagnosi = button("ButtonDiagnosi", QStringLiteral("DIAGNOSI"));
    ButtonTara = button("ButtonTara", QStringLiteral("AUTOCALIBRAZIONE"));
    ButtonRiprogramma = button("ButtonRiprogramma", QStringLiteral("RIPROGRAMMA CENTRALINA"));
    ButtonCarica = button("ButtonCarica", QStringLiteral("CARICA CONFIGURAZIONE"));
    ButtonSalva = button("ButtonSalva", QStringLiteral("SALVA CONFIGURAZIONE"));
    ButtonTermina = button("ButtonTermina", QStringLiteral("ESCI"));
    // Shown again in step 13 of the constructor.
    for (auto *b : {ButtonConfig, ButtonTara, ButtonSalva, ButtonCarica, ButtonRiprogramma})
        b->setVisible(false);
    // These two buttons call their handlers directly; the others trigger their actions, so the
    // action's handler runs for a click on the button.
    connect(ButtonConfig, &QAbstractButton::clicked, this, [this] { ActionConfExecute(); });
    connect(ButtonTermina, &QAbstractButton::clicked, this, [this] { ActionEsciExecute(); });
    connect(ButtonRiprogramma, &QAbstractButton::clicked, ActionProgramma, &QAction::trigger);
    connect(ButtonVisualizza, &QAbstractButton::clicked, ActionVisualizza, &QAction::trigger);
    connect(ButtonDiagnosi, &QAbstractButton::clicked, ActionDiagnosi, &QAction::trigger);
    connect(ButtonTara, &QAbstractButton::clicked, ActionTara, &QAction::trigger);
    connect(ButtonCarica, &QAbstractButton::clicked, ActionApriConf, &QAction::trigger);
    connect(ButtonSalva, &QAbstractButton::clicked, ActionSalvaConf, &QAction::trigger);

    PanelScroll = new QWidget(central);
    PanelScroll->setObjectName(QStringLiteral("PanelScroll"));
    // One row of pictures: the panel keeps its height whichever of them are shown.
    auto *scrollLay = new QHBoxLayout(PanelScroll);
    // At zoom 100 the row is 48 + 2 * 9 = 66 pixels high.
    const int margin = px(9), edge = px(48);
    scrollLay->setContentsMargins(margin, margin, margin, margin);
    scrollLay->setSpacing(px(6));
    PanelScroll->setFixedHeight(edge + 2 * margin);
    using skin::FormPicture;
    ImageServiceOff = newPicture(PanelScroll, "ImageServiceOff", FormPicture::ServiceOff, edge);
    ImageServiceOn = newPicture(PanelScroll, "ImageServiceOn", FormPicture::ServiceOn, edge);
    ImageServiceOnAlrt = newPicture(PanelScroll, "ImageServiceOnAlrt", FormPicture::ServiceOnAlert, edge);
    ImageServiceOnPswd = newPicture(PanelScroll, "ImageServiceOnPswd", FormPicture::ServiceOnPin, edge);
    ImageServiceOnPswdAlrt = newPicture(PanelScroll, "ImageServiceOnPswdAlrt", FormPicture::ServiceOnPinAlert, edge);
    ImageBee = newPicture(PanelScroll, "ImageBee", FormPicture::Device, edge);
    // Clicks on the device and service pictures reach eventFilter(), which turns a mouse release
    // into ImageBeeClick() or ImageServiceClick().
    ImageBee->installEventFilter(this);
    for (QLabel *p : {ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd, ImageServiceOnPswdAlrt})
        p->installEventFilter(this);
    // Hidden until an excluded-injectors event with a non-zero wParam arrives in WMStatus();
    // ApplyLanguage() replaces this text with text 601.
    LabelEsclusioneInjGas = new QLabel(QStringLiteral("Attenzione: uno o più iniettori gas esclusi"), PanelScroll);
    LabelEsclusioneInjGas->setObjectName(QStringLiteral("LabelEsclusioneInjGas"));
    QFont bold = LabelEsclusioneInjGas->font();
    bold.setBold(true);
    LabelEsclusioneInjGas->setFont(bold);
    // Red through the palette: a style sheet would fix the font at its unzoomed size.
    QPalette red = LabelEsclusioneInjGas->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LabelEsclusioneInjGas->setPalette(red);
    LabelEsclusioneInjGas->hide();
    for (QWidget *w : {static_cast<QWidget *>(ImageServiceOff), static_cast<QWidget *>(ImageServiceOn),
                       static_cast<QWidget *>(ImageServiceOnAlrt), static_cast<QWidget *>(ImageServiceOnPswd),
                       static_cast<QWidget *>(ImageServiceOnPswdAlrt), static_cast<QWidget *>(ImageBee),
                       static_cast<QWidget *>(LabelEsclusioneInjGas)})
        scrollLay->addWidget(w);
    // The stretch keeps the pictures and the label packed to the left, whichever of them are
    // hidden.
    scrollLay->addStretch();

    PanelStatusBar = new QWidget(central);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
    PanelStatusBar->setFixedHeight(px(48));
    // Status panels share one light grey background; applySkin() gives them the frame loaded into
    // PanelEcu.
    auto panel = [this](const char *name) {
        auto *p = new TPanelImage(PanelStatusBar);
        p->setObjectName(QLatin1String(name));
        p->SetColor(QColor(0xEC, 0xEC, 0xEC));
        return p;
    };
    PanelEcu = panel("PanelEcu");
    PanelConfig = panel("PanelConfig");
    PanelFirmware = panel("PanelFirmware");
    PanelGplCng = panel("PanelGplCng");
    auto *sl = new QHBoxLayout(PanelStatusBar);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(px(2));
    PanelEcu->setMinimumWidth(px(220));
    PanelFirmware->setMinimumWidth(px(200));
    PanelGplCng->setMinimumWidth(px(100));
    sl->addWidget(PanelEcu);
    // Only PanelConfig has a stretch factor: it takes the width the three fixed-minimum panels
    // leave, so a long configuration name has the most room.
    sl->addWidget(PanelConfig, 1);
    sl->addWidget(PanelFirmware);
    sl->addWidget(PanelGplCng);

    // Two columns of four buttons; the horizontal and vertical spacings scale with the zoom like
    // the buttons.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(px(40));
    grid->setVerticalSpacing(px(18));
    grid->addWidget(ButtonConfig, 0, 0);
    grid->addWidget(ButtonCarica, 0, 1);
    grid->addWidget(ButtonVisualizza, 1, 0);
    grid->addWidget(ButtonSalva, 1, 1);
    grid->addWidget(ButtonDiagnosi, 2, 0);
    grid->addWidget(ButtonRiprogramma, 2, 1);
    grid->addWidget(ButtonTara, 3, 0);
    grid->addWidget(ButtonTermina, 3, 1);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The two stretches of factor 1 split the free height equally, one above the button grid and
    // one between the service row and the status bar, which stays at the bottom.
    outer->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    row->addLayout(grid);
    row->addStretch();
    outer->addLayout(row);
    // Zero height at first; placeScrollPanel() sets its height from the service row and the last
    // button.
    m_scrollGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    outer->addItem(m_scrollGap); // set by placeScrollPanel()
    outer->addWidget(PanelScroll);
    outer->addStretch(1);
    outer->addWidget(PanelStatusBar);

    // Only a Trigger activation (a plain click) reaches TrayIconClick(), which minimises or
    // restores the oscilloscope window.
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setIcon(QApplication::windowIcon()); // the application's icon, set before the window
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            TrayIconClick();
    });
}

void TFormMain::buildMenus()
{
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The submenu and its menu action both carry the name, so either can be found by objectName.
    auto menu = [](QMenu *parent, const char *name, const QString &title) {
        auto *m = parent->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // Items are built with newAction, so they are owned by the window; the visible flag lets an
    // item be created hidden.
    auto item = [this](QMenu *m, const char *name, const QString &caption, bool visible = true) {
        QAction *a = newAction(name, caption);
        a->setVisible(visible);
        m->addAction(a);
        return a;
    };

    MenuFile = MainMenu->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // These file items are created hidden and none of them is connected here.
    MenuApri = item(MenuFile, "MenuApri", QStringLiteral("Apri"), false);
    MenuSalva = item(MenuFile, "MenuSalva", QStringLiteral("Salva"), false);
    MenuBloccoNote = item(MenuFile, "MenuBloccoNote", QStringLiteral("Blocco note"), false);
    MenuSalvaConfigNote = item(MenuFile, "MenuSalvaConfigNote", QStringLiteral("Salva note"), false);
    MenuSalvaHcf = item(MenuFile, "MenuSalvaHcf", QStringLiteral("Salva HCF"), false);
    MenuSalvaEhcf = item(MenuFile, "MenuSalvaEhcf", QStringLiteral("Salva EHCF"), false);
    MenuProgCliente = item(MenuFile, "MenuProgCliente", QStringLiteral("Programma cliente"), false);
    MenuApriHcf = item(MenuFile, "MenuApriHcf", QStringLiteral("Apri HCF"), false);
    MenuControllaHcf = item(MenuFile, "MenuControllaHcf", QStringLiteral("Controlla HCF"), false);
    MenuEsci = item(MenuFile, "MenuEsci", QStringLiteral("Esci"));
    // The menu item fires the action, so both run the same close path through ActionEsciExecute().
    connect(MenuEsci, &QAction::triggered, ActionEsci, &QAction::trigger);

    MenuCpu = MainMenu->addMenu(QStringLiteral("&Connessione"));
    MenuCpu->setObjectName(QStringLiteral("MenuCpu"));
    MenuConnetti = item(MenuCpu, "MenuConnetti", QStringLiteral("Connetti"));
    MenuConnetti->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // The menu item keeps Ctrl+C for its label only: with widget context it does not compete with
    // the window-wide shortcut on ActionConnetti for the same keys.
    MenuConnetti->setShortcutContext(Qt::WidgetShortcut); // the action carries the window shortcut
    MenuDisconnetti = item(MenuCpu, "MenuDisconnetti", QStringLiteral("Disconnetti"));
    MenuDisconnetti->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    MenuDisconnetti->setShortcutContext(Qt::WidgetShortcut);
    MenuDisconnetti->setEnabled(false);
    MenuResetCpu = item(MenuCpu, "MenuResetCpu", QStringLiteral("Reset centralina"), false);
    connect(MenuConnetti, &QAction::triggered, ActionConnetti, &QAction::trigger);
    connect(MenuDisconnetti, &QAction::triggered, ActionDisconnetti, &QAction::trigger);
    connect(MenuResetCpu, &QAction::triggered, ActionResetCentralina, &QAction::trigger);
    MenuConnessioneVirtuale = menu(MenuCpu, "MenuConnessioneVirtuale", QStringLiteral("Connessione virtuale"));
    {
        auto *group = new QActionGroup(this);
        // Each radio item keeps its number as the action's data; the group makes the items
        // exclusive.
        const QList<QPair<const char *, int>> radios = {{"MenuRadio_VX10", 79},    {"MenuRadio_VX10_OBD", 88},
                                                        {"MenuRadio_VX10_32", 93}, {"MenuRadio_VX20", 55},
                                                        {"MenuRadio_VX30", 50},    {"MenuRadio_VX50", 56}};
        for (const auto &r : radios) {
            // The caption skips the first 10 characters, "MenuRadio_", and turns '_' into a space:
            // "MenuRadio_VX10_OBD" becomes "VX10 OBD".
            QAction *a = item(MenuConnessioneVirtuale, r.first, QString::fromLatin1(r.first + 10).replace('_', ' '));
            a->setCheckable(true);
            a->setData(r.second);
            group->addAction(a);
            MenuRadioVirtual << a;
        }
    }

    MenuConfig = MainMenu->addMenu(QStringLiteral("I&mpostazioni"));
    MenuConfig->setObjectName(QStringLiteral("MenuConfig"));
    MenuSelLingua = menu(MenuConfig, "MenuSelLingua", QStringLiteral("Lingua"));
    MenuZoom = menu(MenuConfig, "MenuZoom", QStringLiteral("Zoom"));
    MenuZoomDefault = item(MenuZoom, "MenuZoomDefault", QStringLiteral("Default"));
    MenuZoomDefault->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    MenuZoomIn = item(MenuZoom, "MenuZoomIn", QStringLiteral("Zoom IN"));
    MenuZoomIn->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    MenuZoomOut = item(MenuZoom, "MenuZoomOut", QStringLiteral("Zoom OUT"));
    MenuZoomOut->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    // Added to the window as well as the menu, like the actions of buildActions().
    for (QAction *a : {MenuZoomDefault, MenuZoomIn, MenuZoomOut})
        addAction(a); // shortcuts work while the menu is closed
    connect(MenuZoomDefault, &QAction::triggered, this, [this] { MenuZoomDefaultClick(); });
    connect(MenuZoomIn, &QAction::triggered, this, [this] { MenuZoomInClick(); });
    connect(MenuZoomOut, &QAction::triggered, this, [this] { MenuZoomOutClick(); });

    MenuTipoSoftware = menu(MenuConfig, "MenuTipoSoftware", QStringLiteral("Software"));
    // The software-choice menu is hidden here; MenuSoftwareClick() writes the choice only for an
    // edition with the software-choice feature.
    MenuTipoSoftware->menuAction()->setVisible(false);
    {
        auto *group = new QActionGroup(this);
        MenuNyra = item(MenuTipoSoftware, "MenuNyra", QStringLiteral("NYRA"));
        MenuVolq = item(MenuTipoSoftware, "MenuVolq", QStringLiteral("VOLQ"));
        // The data value decides the text written by MenuSoftwareClick(): non-zero is "VOLQ", zero
        // "NYRA".
        MenuNyra->setData(0);
        MenuVolq->setData(1);
        for (QAction *a : {MenuNyra, MenuVolq}) {
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, a] { MenuSoftwareClick(a); });
        }
        MenuNyra->setChecked(true);
    }
    // Each information submenu is created hidden and holds a single item; refreshInfoMenus() fills
    // the texts of the firmware, software, PC and last-download items.
    auto info = [&](const char *menuName, const char *itemName, const QString &title, QAction **out,
                    const QString &caption = QString()) {
        QMenu *m = menu(MenuConfig, menuName, title);
        m->menuAction()->setVisible(false);
        *out = item(m, itemName, caption);
        return m;
    };
    MenuFirmware = info("MenuFirmware", "MenuVersioneFirmware", QStringLiteral("Firmware"), &MenuVersioneFirmware);
    MenuSoftware = info("MenuSoftware", "MenuVersioneSoftware", QStringLiteral("Software"), &MenuVersioneSoftware);
    MenuCripto = info("MenuCripto", "MenuCriptoProvider", QStringLiteral("Cripto"), &MenuCriptoProvider,
                      QStringLiteral("Microsoft Enhanced Cryptographic Provider"));
    MenuPc = info("MenuPc", "MenuVersionePc", QStringLiteral("PC"), &MenuVersionePc);
    MenuUltimoScarico =
        info("MenuUltimoScarico", "MenuDataUltimoScarico", QStringLiteral("Ultimo scarico"), &MenuDataUltimoScarico);
    MenuSN = menu(MenuConfig, "MenuSN", QStringLiteral("SN"));
    // Its caption is set by refreshInfoMenus() and RefreshConfigurationStatus(); the whole menu's
    // visibility comes from the edition in the constructor.
    MenuIniettore = item(MenuSN, "MenuIniettore", QString());

    MenuAiuto = MainMenu->addMenu(QStringLiteral("&Aiuto"));
    MenuAiuto->setObjectName(QStringLiteral("MenuAiuto"));
    MenuManuals = item(MenuAiuto, "MenuManuals", QStringLiteral("Istruzioni"));
    // The separator is kept so that the constructor can hide it together with the manuals item.
    N10 = MenuAiuto->addSeparator();
    N10->setObjectName(QStringLiteral("N10"));
    MenuAbout = item(MenuAiuto, "MenuAbout", QStringLiteral("&Informazioni su..."));
    connect(MenuManuals, &QAction::triggered, this, [this] { MenuManualsClick(); });
    connect(MenuAbout, &QAction::triggered, this, [this] { MenuAboutClick(); });

    // Added straight to the menu bar, hidden; its handler runs the updater.
    MenuAggiornaFiles = newAction("MenuAggiornaFiles", QStringLiteral("Aggiorna su &Internet"));
    MenuAggiornaFiles->setVisible(false);
    MainMenu->addAction(MenuAggiornaFiles);
    connect(MenuAggiornaFiles, &QAction::triggered, this, [this] { MenuAggiornaFilesClick(); });

    // Filled with language items by buildLanguageMenus(); event() shows it only while the window
    // is enabled and it holds items.
    FormPopupMenu = new QMenu(this);
    FormPopupMenu->setObjectName(QStringLiteral("FormPopupMenu"));
}

void TFormMain::applySkin()
{
    // The frame is loaded once into PanelEcu and copied into the other three panels.
    skin::loadFrame(PanelEcu, skin::kStandardFrame);
    for (TPanelImage *p : {PanelConfig, PanelFirmware, PanelGplCng})
        skin::copyFrame(PanelEcu, p);
    // Each button takes two pictures of the edition, given by the two numbers.
    skin::loadButton(ButtonConfig, 40, 41);
    skin::loadButton(ButtonVisualizza, 42, 43);
    skin::loadButton(ButtonDiagnosi, 44, 45);
    skin::loadButton(ButtonTara, 46, 47);
    skin::loadButton(ButtonSalva, 48, 49);
    skin::loadButton(ButtonCarica, 50, 51);
    skin::loadButton(ButtonRiprogramma, 52, 53);
    skin::loadButton(ButtonTermina, 54, 55);
    // The device and service pictures: the first one missing ends the group.
    const QList<QPair<QLabel *, int>> pics = {{ImageBee, 152},           {ImageServiceOff, 153},
                                              {ImageServiceOn, 154},     {ImageServiceOnAlrt, 155},
                                              {ImageServiceOnPswd, 156}, {ImageServiceOnPswdAlrt, 157}};
    for (const auto &p : pics) {
        const QImage img = edition::picture(p.second);
        if (img.isNull())
            break;
        p.first->setPixmap(QPixmap::fromImage(img));
    }
    const QColor c = skin::interfaceColour();
    // Every label child, the picture labels included, takes the skin's interface colour; the
    // excluded-injectors label keeps its red.
    for (QLabel *l : findChildren<QLabel *>()) {
        if (l == LabelEsclusioneInjGas)
            continue;
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, c);
        l->setPalette(pal);
    }
}

// Integer arithmetic truncates: at zoom 125, px(48) = 60; at zoom 110, px(18) = 1980 / 100 = 19.
int TFormMain::px(int designPixels) const { return designPixels * m_zoom / 100; }

void TFormMain::placeScrollPanel()
{
    // The service panel's top goes its own height below the top of the last button.
    const int button = std::max(ButtonTermina->sizeHint().height(), ButtonTermina->minimumHeight());
    // At zoom 100, with a row 66 pixels high and a button of 56, the gap is 10; a button taller
    // than the row gives 0, never a negative size.
    m_scrollGap->changeSize(0, std::max(0, PanelScroll->height() - button), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The spacer's new size takes effect only once the central layout is recalculated.
    PanelScroll->parentWidget()->layout()->invalidate();
}

// ------------------------------------------------------------------------------------------
// Status-bar panels

void TFormMain::setPanel(TPanelImage *panel, const QString &text, const QColor &colour)
{
    // An invalid colour, the default when none is given, leaves the panel's text colour as it was.
    panel->SetCaption(text);
    if (colour.isValid()) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::WindowText, colour);
        panel->setPalette(pal);
    }
}

// A null panel gives an empty text and an invalid colour instead of a crash.
QString TFormMain::panelText(const TPanelImage *panel) { return panel ? panel->Caption() : QString(); }

QColor TFormMain::panelTextColour(const TPanelImage *panel)
{
    return panel ? panel->palette().color(QPalette::WindowText) : QColor();
}

// Configuration flag 1 set selects the CNG word, clear the LPG word; the texts come from
// ApplyLanguage().
QString TFormMain::fuelWord() { return m_data.configFlag(1) ? TextCng : TextLpg; }

// ------------------------------------------------------------------------------------------
// Showing, idle, closing

void TFormMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // FormShow() runs at the first showing only; later showings, after a minimise for one, do not
    // run it again.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        FormShow();
    }
}

void TFormMain::FormShow()
{
    // Each dialog starts in the data folder; the firmware and manuals dialogs start in its
    // "Firmware" and "Documents" subfolders.
    SaveDialogFolder = DataFolder;
    OpenDialogFolder = DataFolder;
    OpenDialogFileFolder = QDir(DataFolder).filePath(QStringLiteral("Firmware"));
    OpenDialogPdfFolder = QDir(DataFolder).filePath(QStringLiteral("Documents"));
    // The language menus are built here rather than in the constructor; building them ends in
    // ApplyLanguage(), which sets every caption.
    buildLanguageMenus();
    setWindowTitle(edition::appName());
    repaint();
    if (m_splash) {
        m_splash->fadeIn(edition::has(edition::Feature::LanguageFileEdition));
        m_splash->close();
        delete m_splash;
    }
    // Pops the busy cursor pushed in the constructor.
    QGuiApplication::restoreOverrideCursor();
    // The first idle moment: once the events already queued have been handled. A window
    // closed meanwhile (the fade lets the user reach it) connects to nothing.
    m_firstIdlePending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_firstIdlePending && isVisible())
            OnFirstIdle();
    });
}

void TFormMain::OnFirstIdle()
{
    // Cleared first, so the timer's check cannot start the connect a second time.
    m_firstIdlePending = false;
    repaint();
    // A settings file that could not be read is said once, before anything else.
    settings::reportUnreadableStore(this, [this](int n) { return m_data.text(n); });
    // The first connect runs through the action, as a click on Connect would.
    ActionConnetti->trigger();
    // The warning box appears only when the connect left no connection.
    if (!m_data.isConnected())
        platform::messageBoxes().show(this, connectionWarning(m_data.text(34), m_data.text(35), m_data.text(36)),
                                      edition::appName(), platform::mb::Ok | platform::mb::IconError);
    repaint();
    // Signals that the start-up connect and its warning are over.
    emit firstIdleDone();
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    // While disabled (a long operation behind the wait window, or an open editor, live view,
    // diagnosis window or file dialog) the window takes no close from the window system: its
    // closing would disconnect and free those windows under the work still running in them.
    // A close without the save question is for this close only: one refused, for whatever
    // reason, leaves the next close asking as usual.
    const bool withoutQuestion = std::exchange(m_closeWithoutQuestion, false);
    // The flag is already consumed above, so a close refused here still asks the next time.
    if (!isEnabled()) {
        e->ignore();
        return;
    }
    // FormCloseQuery: Cancel in the save question keeps the window open (and connected).
    if (!withoutQuestion && AskSaveConfiguration() == platform::IdCancel) {
        e->ignore();
        return;
    }
    // FormClose: the oscilloscope goes with this one; No to its question keeps both open.
    if (!closeOscilloscope()) {
        e->ignore();
        return;
    }
    // The window stops being the data module's notification window before the disconnect, and
    // child windows are freed only after it.
    m_data.setNotifyWindow(nullptr);
    if (m_data.isConnected())
        ActionDisconnettiExecute();
    freeChildWindows();
    e->accept();
    QMainWindow::closeEvent(e);
}

// Answers whether the oscilloscope is out of the way: true when there is none or it is hidden,
// else the result of its own close.
bool TFormMain::closeOscilloscope()
{
    // A window of its own, closed with its recording stopped first (a recording window refuses
    // to close). It asks before it discards a recording not saved yet; No keeps it open.
    if (!m_scope || !m_scope.widget()->isVisible())
        return true;
    m_scope->StopRecording();
    return m_scope.widget()->close();
}

// Unlike closeOscilloscope(), the window stays open: the recording is stopped and only the answer
// about discarding it is returned.
bool TFormMain::mayDiscardScopeRecording()
{
    if (!m_scope || !m_scope.widget()->isVisible())
        return true;
    m_scope->StopRecording();
    return m_scope->MayDiscardRecording();
}

// Each open flag is cleared before its window is deleted; a QPointer whose window is already gone
// gives null, which delete ignores.
void TFormMain::freeChildWindows()
{
    if (LiveViewOpen) {
        LiveViewOpen = false;
        delete LiveViewForm.data();
    }
    if (DiagnosisOpen) {
        DiagnosisOpen = false;
        delete DiagnosisForm.data();
    }
    if (FileDialogOpen) {
        FileDialogOpen = false;
        delete FileDialogForm.data();
    }
}

bool TFormMain::event(QEvent *e)
{
    // Platform window messages arrive as their own event type; only the data module's status
    // message and the device-change message are handled here.
    if (e->type() == platform::winMessageEventType()) {
        auto *m = static_cast<platform::WinMessageEvent *>(e);
        if (m->message == platform::WM_DATI_EVENT) {
            // wParam carries the event's value and lParam its kind, which WMStatus() switches on.
            WMStatus(m->wParam, m->lParam);
            e->accept();
            return true;
        }
        if (m->message == kWmDeviceChange) {
            WMDeviceChange(m->wParam);
            e->accept();
            return true;
        }
        return QMainWindow::event(e);
    }
    // Qt hands a disabled window its context menu event all the same; like the rest of the
    // window, its menu waits until the long operation or the child window holding it is over.
    if (e->type() == QEvent::ContextMenu && isEnabled() && FormPopupMenu && !FormPopupMenu->isEmpty()) {
        // The menu pops up at the pointer's global position; returning true keeps the base class
        // from handling the event again.
        FormPopupMenu->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
        return true;
    }
    return QMainWindow::event(e);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *e)
{
    // The filter sees the clicks of a disabled window too: while disabled (a long operation
    // behind the wait window, or an open child window) the pictures start nothing.
    if (!isEnabled())
        return QMainWindow::eventFilter(watched, e);
    // Returning true consumes the release, so the picture's own handling does not run after the
    // click.
    if (watched == ImageBee && e->type() == QEvent::MouseButtonRelease) {
        ImageBeeClick();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease
        && (watched == ImageServiceOff || watched == ImageServiceOn || watched == ImageServiceOnAlrt
            || watched == ImageServiceOnPswd || watched == ImageServiceOnPswdAlrt)) {
        ImageServiceClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ------------------------------------------------------------------------------------------
// Languages

void TFormMain::buildLanguageMenus()
{
    const int count = m_data.languageCount();
    // The plan gives how many popup and menu items to build, the menu item to hide and the item to
    // select first, from the language count, two edition features and the stored language.
    const LanguageMenuPlan plan =
        planLanguageMenus(count, edition::has(edition::Feature::TwoLanguageMenu),
                          edition::has(edition::Feature::AlternateLanguageItem), m_data.setting(settings::Language));
    auto addItem = [this](QMenu *menu, const QString &name, int i) {
        // The data module is switched to each language before its name is read; after the loops it
        // is left on the last language built until the first item's click, or ApplyLanguage(),
        // runs.
        m_data.setLanguage(i);
        QAction *a = newAction(name.toLatin1().constData(), m_data.languageName(i));
        a->setCheckable(true);
        a->setData(i);
        menu->addAction(a);
        connect(a, &QAction::triggered, this, [this, a](bool checked) {
            a->setChecked(!checked); // the check marks follow the click rule, not the toggle
            OnLanguageItemClick(a);
        });
        return a;
    };
    m_data.setLanguage(0);
    for (int i = 0; i < plan.popupItems; ++i)
        m_popupItems << addItem(FormPopupMenu, QStringLiteral("MenuPopup") + QString::number(i), i);
    for (int j = 0; j < plan.menuItems; ++j)
        m_menuItems << addItem(MenuSelLingua, QStringLiteral("MenuLingua") + QString::number(j), j);
    // Indexes out of the built range are ignored, so a plan with no hidden or initial item uses
    // -1.
    if (plan.hiddenMenuItem >= 0 && plan.hiddenMenuItem < m_menuItems.size())
        m_menuItems[plan.hiddenMenuItem]->setVisible(false);
    if (plan.initialItem >= 0 && plan.initialItem < m_popupItems.size())
        OnLanguageItemClick(m_popupItems[plan.initialItem]);
    else
        ApplyLanguage();
}

void TFormMain::OnLanguageItemClick(QAction *item)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A null item, or data below zero, falls back to language 0.
    int i = item ? item->data().toInt() : 0;
    if (i < 0)
        i = 0;
    // The choice is stored in the settings before the data module and Qt's translations switch to
    // it.
    m_data.setSetting(settings::Language, i);
    m_data.setLanguage(i);
    qtlanguage::install(m_data.languageName(i));
    // Check marks and the oscilloscope's texts change only for an index within the menu items;
    // with 3 menu items, index 3 sets no marks but still applies the language.
    if (i < m_menuItems.size()) {
        for (int k = 0; k < m_popupItems.size(); ++k)
            m_popupItems[k]->setChecked(k == i);
        for (int k = 0; k < m_menuItems.size(); ++k)
            m_menuItems[k]->setChecked(k == i);
        if (m_data.isOscilloscopeEnabled() && m_scope && m_scope.widget()->isVisible())
            m_scope->TranslateTexts();
    }
    ApplyLanguage();
    QGuiApplication::restoreOverrideCursor();
}

void TFormMain::ApplyLanguage()
{
    // Texts are fetched by number from the language library now in force in the data module.
    auto t = [this](int n) { return m_data.text(n); };
    // 1. Captions.
    ButtonConfig->SetCaption(t(3));
    ButtonVisualizza->SetCaption(t(4));
    ButtonDiagnosi->SetCaption(edition::has(edition::Feature::InjectorCheckDiagnosis) ? t(628) : t(5));
    ButtonTara->SetCaption(t(6));
    ButtonCarica->SetCaption(t(7));
    ButtonSalva->SetCaption(t(8));
    ButtonRiprogramma->SetCaption(t(9));
    ButtonTermina->SetCaption(t(10));
    MenuFile->setTitle(t(12));
    MenuCpu->setTitle(t(13));
    MenuConfig->setTitle(t(14));
    MenuSelLingua->setTitle(t(1));
    MenuAbout->setText(t(15));
    MenuAiuto->setTitle(t(16));
    MenuManuals->setText(t(17));
    MenuEsci->setText(t(21));
    MenuConnetti->setText(t(22));
    MenuDisconnetti->setText(t(23));
    MenuAggiornaFiles->setText(t(543));
    // The zoom texts belong to the language library; without one the form's words stay.
    auto keep = [&](int n, const QString &fallback) {
        const QString s = t(n);
        // An empty library text keeps the word given, so the zoom menu is never left without
        // captions.
        return s.isEmpty() ? fallback : s;
    };
    MenuZoom->setTitle(keep(934, QStringLiteral("Zoom")));
    MenuZoomDefault->setText(keep(932, QStringLiteral("Default")));
    MenuZoomIn->setText(keep(927, QStringLiteral("Zoom IN")));
    MenuZoomOut->setText(keep(928, QStringLiteral("Zoom OUT")));
    ActionApri->setText(t(19));
    ActionSalva->setText(t(20));
    ActionEsci->setText(t(21));
    ActionConnetti->setText(t(22));
    ActionDisconnetti->setText(t(23));
    ActionResetCentralina->setText(t(24));
    LabelEsclusioneInjGas->setText(t(601));
    OpenDialogTitle = t(490);
    SaveDialogTitle = t(491);

    // 2. Kept texts.
    TextConfig = t(27);
    TextFirmware = t(28);
    TextConnected = t(29);
    TextNotConnected = t(30);
    TextCheckLink = t(33);
    // The warning is composed from three texts, the same way as the box shown when the first
    // connect fails.
    TextWarning = connectionWarning(t(34), t(35), t(36));
    TextVersion = t(41);
    TextLoading = t(45);
    TextEcuInit = t(67);
    TextSaving = t(47);
    TextCompleted = t(52);
    TextAskUpdate = t(49);
    TextLoadErrors = t(50);
    TextAskSave = t(51);
    TextProgramming = t(59);
    TextNoFile = t(70);
    TextAskReset = t(71);
    TextResetFailed = t(72);
    TextCng = t(298);
    TextLpg = t(297);
    TextAskUpdateFiles = t(542);

    // 3. The data module's messages.
    m_data.loadMessages();

    // 4. The protocol library's own dialog texts, ids 10-85.
    struct Range {
        int firstId, lastId, firstText;
    };
    // Each range maps consecutive library ids to consecutive texts: for {10, 19, 719}, id 12 gets
    // text 719 + 12 - 10 = 721.
    static const Range ranges[] = {{10, 19, 719}, {20, 28, 730}, {29, 37, 740}, {38, 49, 750},
                                   {50, 52, 763}, {53, 53, 767}, {54, 54, 766}, {55, 61, 768},
                                   {62, 67, 776}, {68, 75, 783}, {76, 85, 792}};
    for (const Range &r : ranges)
        for (int id = r.firstId; id <= r.lastId; ++id)
            m_data.setMessageText(t(r.firstText + id - r.firstId), id);

    // 5. The configuration editor.
    if (m_config)
        m_config->TranslateTexts();

    // 6. Status bar.
    if (m_data.isConnected())
        setPanel(PanelEcu, TextConnected, Qt::black);
    else
        setPanel(PanelEcu, TextNotConnected, skin::fromColorRef(kErrorRed));
    // The status panels are refreshed so that their words follow the new language; the panel
    // colour shows the connection state.
    setPanel(PanelConfig, TextConfig + QStringLiteral(": ") + m_data.configName());
    setPanel(PanelFirmware,
             TextFirmware + QStringLiteral(": ") + firmwareNumber(m_data.firmwareMajor(), m_data.firmwareMinor()));
    setPanel(PanelGplCng, fuelWord());
}

void TFormMain::SetConfigFileFilter()
{
    // Extension, filter and pass all follow the ECU type the data module reports at the time of
    // the call.
    const int type = m_data.ecuType();
    const QString ext = QString::fromLatin1(edition::confExt(type));
    ConfigDefaultExt = ext;
    // The filter is written as "Configurazione <description> |*.<ext>"; SaveImageToFile() converts
    // it with qtFileFilter() before handing it to the save dialog.
    ConfigFilter =
        QStringLiteral("Configurazione ") + m_data.text(configDescriptionText(type)) + QStringLiteral(" |*.") + ext;
    m_data.setQntxPass(edition::pass());
}

// ------------------------------------------------------------------------------------------
// Data-module events

void TFormMain::refreshInfoMenus()
{
    MenuVersioneFirmware->setText(m_data.firmwareVersionText());
    MenuVersioneSoftware->setText(m_data.softwareVersionText());
    MenuVersionePc->setText(m_data.pcVersionText());
    // The data module gives the last download as a day count from a fixed base day; the item shows
    // it in the system locale's short date format.
    const QDate day = QDate(1899, 12, 30).addDays(m_data.lastDownloadDate());
    MenuDataUltimoScarico->setText(QLocale::system().toString(day, QLocale::ShortFormat));
    // The injector caption is built from time parameter 1, element 0 of array 74 and value 56 of
    // the data module.
    MenuIniettore->setText(injectorCaption(m_data.timeParam(1), m_data.arrayValue(74, 0), m_data.value(56)));
}

void TFormMain::WMStatus(std::uintptr_t wParam, std::intptr_t kind)
{
    switch (kind) {
    case DATI_EVENT_DISCONNECTED:
        // On disconnect the firmware panel falls back to 0.00, the connect items are enabled and
        // the disconnect and reset items disabled; the connected case below is the mirror of it.
        setPanel(PanelEcu, TextNotConnected, skin::fromColorRef(kErrorRed));
        setPanel(PanelFirmware, TextFirmware + QStringLiteral(": 0.00"));
        ActionConnetti->setEnabled(true);
        MenuConnetti->setEnabled(true);
        ActionDisconnetti->setEnabled(false);
        MenuDisconnetti->setEnabled(false);
        ActionResetCentralina->setEnabled(false);
        refreshInfoMenus();
        break;
    case DATI_EVENT_CONNECTED:
        setPanel(PanelEcu, TextConnected, Qt::black);
        setPanel(PanelFirmware,
                 TextFirmware + QStringLiteral(": ") + firmwareNumber(m_data.firmwareMajor(), m_data.firmwareMinor()));
        ActionConnetti->setEnabled(false);
        MenuConnetti->setEnabled(false);
        ActionDisconnetti->setEnabled(true);
        MenuDisconnetti->setEnabled(true);
        ActionResetCentralina->setEnabled(true);
        refreshInfoMenus();
        break;
    case DATI_EVENT_CONFIG_NAME: setPanel(PanelConfig, TextConfig + QStringLiteral(": ") + m_data.configName()); break;
    // A reconnect request, and a save request below, go through the actions, as the user's own
    // command would.
    case DATI_EVENT_RECONNECT: ActionConnetti->trigger(); break;
    case DATI_EVENT_SAVE: ActionSalva->trigger(); break;
    case DATI_EVENT_FUEL: setPanel(PanelGplCng, fuelWord()); break;
    case DATI_EVENT_EXCLUDED_INJECTORS: LabelEsclusioneInjGas->setVisible(wParam != 0); break;
    default: break;
    }
    // The status bar is repainted after every kind, including the ones not handled.
    PanelStatusBar->update();
    PanelStatusBar->repaint();
}

void TFormMain::WMDeviceChange(std::uintptr_t eventCode)
{
    // Other device-change codes are ignored; this one re-reads whether the interface device is
    // present and shows or hides its picture.
    if (eventCode != kDbtDevNodesChanged)
        return;
    ImageBee->setVisible(m_data.isDevicePresent());
    PanelScroll->repaint();
}

// ------------------------------------------------------------------------------------------
// Actions

RoadContext TFormMain::roadContext()
{
    RoadContext c;
    // The callbacks capture this window, so a context is only good while the window lives.
    c.data = m_data.dataModule();
    c.owner = this;
    c.askSaveConfiguration = [this] { return AskSaveConfiguration(); };
    c.showConfigStatus = [this] { refreshConfigAndFuel(); };
    c.showEcuMenus = [this] { refreshInfoMenus(); };
    c.updateServiceIcon = [this] { UpdateServiceIcon(); };
    // Read at the moment the road code calls it, so the flag set by ActionResetDaPcExecute()
    // around its connect is seen during that connect.
    c.resetFromPcPending = [this] { return ResetFromPcPending; };
    c.reprogram = [this] { ActionProgrammaExecute(); };
    c.firmwareFolder = OpenDialogFileFolder;
    // False when there is no oscilloscope; otherwise the result of stopping its recording.
    c.stopScopeRecording = [this] { return m_scope && m_scope->StopRecording(); };
    return c;
}

void TFormMain::ActionConnettiExecute() { m_data.connectEcu(roadContext()); }
void TFormMain::ActionDisconnettiExecute() { m_data.disconnectEcu(roadContext()); }
void TFormMain::ActionProgrammaExecute() { m_data.reprogramEcu(roadContext()); }

void TFormMain::ActionConfExecute()
{
    if (!m_config)
        return;
    QWidget *w = m_config.widget();
    // The editor's caption is text 86, the configuration word and the current configuration name.
    w->setWindowTitle(m_data.text(86) + QStringLiteral(" - ") + TextConfig + QStringLiteral(": ")
                      + m_data.configName());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    w->show();
    QGuiApplication::restoreOverrideCursor();
    // The main window stays disabled until something calls setEnabled(true), as
    // RefreshConfigurationStatus() does.
    setEnabled(false);
}

void TFormMain::OpenConfigurationForm()
{
    if (!m_config)
        return;
    // An open live view is closed first; the editor is then asked to open on its autocalibration
    // page.
    if (LiveViewOpen && LiveViewForm)
        LiveViewForm->close();
    m_config->setOpenOnAutocalPage(true);
    ActionConfExecute();
}

void TFormMain::ActionEsciExecute() { close(); }

void TFormMain::ActionAddMarkerExecute()
{
    // The marker is added only while the oscilloscope is enabled in the data module and its window
    // is visible.
    if (m_data.isOscilloscopeEnabled() && m_scope && m_scope.widget()->isVisible())
        m_scope->AddManualMarker();
}

void TFormMain::MenuAboutClick()
{
    // Without the kept version text, text 41 is read directly.
    auto *box = new TAboutBox(this, windowTitle(), TextVersion.isEmpty() ? m_data.text(41) : TextVersion);
    box->exec();
    delete box;
}

void TFormMain::MenuManualsClick()
{
    const QString file = platform::fileDialogs().openFile(this, QStringLiteral("Apri file pdf di istruzioni"),
                                                          OpenDialogPdfFolder, QStringLiteral("PDF (*.pdf)"));
    if (!file.isEmpty())
        platform::shell().openDocument(file);
}

void TFormMain::MenuZoomDefaultClick()
{
    // Only the setting changes here; the message says the restored zoom needs a restart.
    m_data.setSetting(settings::Zoom, kZoomDefault);
    platform::messageBoxes().show(
        this,
        QStringLiteral(
            "Per rendere effettivo il ripristino effettuato è necessario \nchiudere e riavviare il programma."),
        windowTitle(), platform::mb::Ok);
}

void TFormMain::MenuZoomInClick()
{
    const int z = zoomFromSetting(m_data.setting(settings::Zoom));
    const int next = zoomStep(z, +1);
    // At the end of the zoom range the step gives back the same value and nothing changes.
    if (next == z)
        return;
    // Only the window's size follows now; m_zoom is not changed, so the controls keep the pixel
    // sizes built at start until the next run.
    resize(zoomedDesignSize(next));
    m_data.setSetting(settings::Zoom, next);
}

void TFormMain::MenuZoomOutClick()
{
    const int z = zoomFromSetting(m_data.setting(settings::Zoom));
    const int next = zoomStep(z, -1);
    if (next == z)
        return;
    resize(zoomedDesignSize(next));
    m_data.setSetting(settings::Zoom, next);
}

void TFormMain::MenuSoftwareClick(QAction *item)
{
    // The check mark moves even for an edition without the feature, where nothing is written.
    item->setChecked(true);
    if (!edition::has(edition::Feature::SoftwareChoiceMenu))
        return;
    auto &reg = platform::registry();
    // A failure either to open the key or to write the value is reported through the settings'
    // write-failure message.
    if (!reg.openKey(QString(settings::SoftwareChoiceKey), true)
        || !reg.writeText(QString(settings::SoftwareChoiceKey), QString(settings::SoftwareChoiceValue),
                          item->data().toInt() != 0 ? QStringLiteral("VOLQ") : QStringLiteral("NYRA")))
        settings::reportWriteFailure([this](int n) { return m_data.text(n); });
}

void TFormMain::TrayIconClick()
{
    if (!m_scope)
        return;
    QWidget *w = m_scope.widget();
    // A click minimises a restored oscilloscope and restores a minimised one; with no oscilloscope
    // it does nothing.
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    else
        w->setWindowState(w->windowState() | Qt::WindowMinimized);
}

void TFormMain::ImageBeeClick() { m_data.deviceAction(); }

// ------------------------------------------------------------------------------------------
// Child windows

void TFormMain::setLiveViewFactory(ChildFactory factory)
{
    m_liveViewFactory = std::move(factory);
    // An empty factory disables both the view and the autocalibration commands, in the menu and on
    // the buttons.
    const bool on = bool(m_liveViewFactory);
    for (QAction *a : {ActionVisualizza, ActionTara})
        a->setEnabled(on);
    ButtonVisualizza->setEnabled(on);
    ButtonTara->setEnabled(on);
}

void TFormMain::setDiagnosisFactory(ChildFactory factory)
{
    m_diagnosisFactory = std::move(factory);
    ActionDiagnosi->setEnabled(bool(m_diagnosisFactory));
    ButtonDiagnosi->setEnabled(bool(m_diagnosisFactory));
}

void TFormMain::openLiveView(int mode)
{
    if (!m_liveViewFactory)
        return;
    // A live view still open is deleted before a new one is made, so at most one exists.
    if (LiveViewOpen) {
        LiveViewOpen = false;
        delete LiveViewForm.data();
    }
    QWidget *w = m_liveViewFactory(*this, mode);
    // A factory that gives no window leaves the main window enabled.
    if (!w)
        return;
    // Mode 1 (autocalibration) takes text 428 for its caption, mode 0 text 229.
    w->setWindowTitle(m_data.text(mode == 1 ? 428 : 229) + QStringLiteral(" - ") + m_data.text(27)
                      + QStringLiteral(": ") + m_data.configName());
    LiveViewForm = w;
    LiveViewOpen = true;
    setEnabled(false);
    // The child has to be enabled explicitly, since the main window was just disabled.
    w->setEnabled(true); // a window of its own, not disabled with its owner
    w->show();
}

void TFormMain::ActionVisualizzaExecute() { openLiveView(0); }
void TFormMain::ActionTaraExecute() { openLiveView(1); }

void TFormMain::ActionDiagnosiExecute()
{
    if (!m_diagnosisFactory)
        return;
    if (DiagnosisOpen) {
        DiagnosisOpen = false;
        delete DiagnosisForm.data();
    }
    QWidget *w = m_diagnosisFactory(*this, 0);
    if (!w)
        return;
    // The injector-check caption is used only for an edition with that feature and ECU type 50.
    const bool injectorCheck = edition::has(edition::Feature::InjectorCheckDiagnosis) && m_data.ecuType() == 50;
    w->setWindowTitle(m_data.text(injectorCheck ? 629 : 232) + QStringLiteral(" - ") + m_data.text(27)
                      + QStringLiteral(": ") + m_data.configName());
    DiagnosisForm = w;
    DiagnosisOpen = true;
    setEnabled(false);
    w->setEnabled(true);
    w->show();
}

void TFormMain::openFileDialog(int mode)
{
    TStreamDati *dm = m_data.dataModule();
    // Without a data module no dialog opens and the main window stays enabled.
    if (!dm)
        return;
    if (FileDialogOpen) {
        FileDialogOpen = false;
        delete FileDialogForm.data();
    }
    // The dialog's transfer runs call the data module directly with the request the dialog builds.
    auto transferRun = [dm](const transfer::TransferRequest &request) { return dm->TransferConfiguration(request); };
    // Only a load dialog gets the result byte, which the dialog sets to 1 when it is built.
    auto *dialog = new TFormFile(*dm, transferRun, this, DataFolder, mode,
                                 mode == TFormFile::ModeLoad ? &m_fileDialogResult : nullptr);
    // The dialog's close signal runs the matching refresh, which re-enables the main window.
    connect(dialog, &TFormFile::closedInMode, this, [this](int closedMode) {
        if (closedMode == TFormFile::ModeLoad)
            RefreshStatusAfterLoad();
        else
            RefreshStatusAfterSave();
    });
    connect(dialog, &TFormFile::addMarkerRequested, this, [this] { ActionAddMarkerExecute(); });
    FileDialogForm = dialog;
    FileDialogOpen = true;
    setEnabled(false);
    dialog->setEnabled(true);
    dialog->show();
}

void TFormMain::ActionSalvaConfExecute() { openFileDialog(TFormFile::ModeSave); }
void TFormMain::ActionApriConfExecute() { openFileDialog(TFormFile::ModeLoad); }

void TFormMain::EnableAfterLiveView() { setEnabled(true); }
void TFormMain::EnableAfterDiagnosis() { setEnabled(true); }

void TFormMain::refreshConfigAndFuel()
{
    setPanel(PanelConfig, TextConfig + QStringLiteral(": ") + m_data.configName());
    setPanel(PanelGplCng, fuelWord());
}

// Re-enables the main window after the file dialog closes; refreshInfoMenus() is part of it, since
// a save or load can change the values those menus show.
void TFormMain::RefreshStatusAfterSave()
{
    refreshInfoMenus();
    refreshConfigAndFuel();
    PanelStatusBar->repaint();
    setEnabled(true);
}

void TFormMain::RefreshStatusAfterLoad() { RefreshStatusAfterSave(); }

void TFormMain::RefreshConfigurationStatus()
{
    refreshConfigAndFuel();
    PanelStatusBar->repaint();
    // Like the info refresh, but only the injector caption is rewritten among the information
    // menus.
    MenuIniettore->setText(injectorCaption(m_data.timeParam(1), m_data.arrayValue(74, 0), m_data.value(56)));
    setEnabled(true);
}

// ------------------------------------------------------------------------------------------
// Service indicator

void TFormMain::UpdateServiceIcon()
{
    // Every service picture is hidden first, so at most one is shown after the checks below.
    for (QLabel *p : {ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd, ImageServiceOnPswdAlrt})
        p->setVisible(false);
    if (!m_data.isConnected()) {
        // Without a connection, reprogramming is allowed and no service picture appears.
        ButtonRiprogramma->setEnabled(true);
        return;
    }
    // A connected ECU without a service block shows no picture and leaves the reprogram button as
    // it was.
    if (!m_data.serviceBlockAvailable())
        return;
    if (m_data.serviceFlag(0)) {
        // The service function locks the reprogramming.
        ButtonRiprogramma->setEnabled(false);
        const bool hoursLeft = m_data.serviceInterval() > 0;
        const bool pin = m_data.serviceValue() > 0;
        // A positive interval picks the normal picture and zero or less the alert one; a positive
        // value picks the PIN variant of either.
        QLabel *shown = hoursLeft ? (pin ? ImageServiceOnPswd : ImageServiceOn)
                                  : (pin ? ImageServiceOnPswdAlrt : ImageServiceOnAlrt);
        shown->setVisible(true);
    } else {
        ImageServiceOff->setVisible(true);
        ButtonRiprogramma->setEnabled(true);
    }
}

void TFormMain::ImageServiceClick()
{
    TStreamDati *dm = m_data.dataModule();
    if (!dm)
        return;
    {
        // The dialog is scoped so that it is destroyed before the icon is updated from the values
        // it may have changed.
        TFormService dialog(*dm, this);
        dialog.exec();
    }
    UpdateServiceIcon();
}

// ------------------------------------------------------------------------------------------
// Saving, reset from the PC, updater

int TFormMain::box(const QString &text, unsigned flags)
{
    // Every box of the window carries the window's caption as its title.
    return platform::messageBoxes().show(this, text, windowTitle(), flags);
}

int TFormMain::AskSaveConfiguration()
{
    // An unmodified image answers No without asking.
    if (!m_data.isModified())
        return platform::IdNo;
    const int answer = box(TextAskSave, platform::mb::YesNoCancel | platform::mb::IconWarning);
    // Yes with a save that fails or is cancelled becomes Cancel, so a close or update waiting on
    // it stops.
    if (answer == platform::IdYes && !SaveImageToFile())
        return platform::IdCancel;
    // Any answer other than Yes or No, a box closed without choosing for one, counts as Cancel.
    return answer == platform::IdYes || answer == platform::IdNo ? answer : platform::IdCancel;
}

void TFormMain::ActionSalvaExecute() { SaveImageToFile(); }

bool TFormMain::SaveImageToFile()
{
    // 1. Start folder by fuel; filter, default extension and pass for the ECU type.
    const QString folder =
        DataFolder + (m_data.configFlag(1) ? QStringLiteral("/ConfigCNG/") : QStringLiteral("/ConfigLPG/"));
    SaveDialogFolder = folder;
    SetConfigFileFilter();
    QString path =
        platform::fileDialogs().saveFile(this, SaveDialogTitle, SaveDialogFolder, qtFileFilter(ConfigFilter));
    bool saved = false;
    if (!path.isEmpty()) {
        // The dialog adds the default extension to a name typed without one.
        if (QFileInfo(path).suffix().isEmpty() && !ConfigDefaultExt.isEmpty())
            path += QLatin1Char('.') + ConfigDefaultExt;
        // 2.1 Wait window.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        WaitWindow wait(this);
        wait.open(TAnimate::kClipTransfer, TextSaving, TextCompleted);
        // 2.2 The configuration name is the file's name less its last four characters.
        const QByteArray name = transfer::cp1252::fromUnicode(configNameFromSavePath(path));
        m_data.setConfigName(name);
        m_data.setFileInfoText(1, name);
        // 2.3 The whole image into the file.
        saved = m_data.transferConfiguration({.flags = transfer::XFER_TO_FILE, .fileName = QFile::encodeName(path)});
        // 2.4
        wait.close();
        // The main window is raised again once the wait window closes.
        raise();
        activateWindow();
        QGuiApplication::restoreOverrideCursor();
        // 2.5
        refreshConfigAndFuel();
        setPanel(PanelFirmware,
                 TextFirmware + QStringLiteral(": ") + firmwareNumber(m_data.firmwareMajor(), m_data.firmwareMinor()));
        refreshInfoMenus();
    }
    // 3.
    SaveDialogFolder = DataFolder;
    return saved;
}

void TFormMain::ActionResetDaPcExecute()
{
    if (box(TextAskReset, platform::mb::YesNo | platform::mb::IconQuestion) != platform::IdYes)
        return;
    if (m_data.isConnected()) {
        // Without the reset mark set in the ECU, the reset stops with a message that asks the user
        // to check the link.
        if (!m_data.markEcuForReset()) {
            box(TextResetFailed + QLatin1Char('\n') + TextCheckLink, platform::mb::Ok | platform::mb::IconError);
            return;
        }
        // The connect finds the mark set and writes the edition's defaults into the ECU.
        ResetFromPcPending = true;
        // Clearing the modified flag makes AskSaveConfiguration(), which the road context hands
        // on, answer No without asking during the disconnect.
        m_data.clearModified();
        ActionDisconnettiExecute();
        // Events queued during the disconnect are handled before the connect starts.
        QCoreApplication::processEvents();
        ActionConnettiExecute();
        // Cleared once the connect returns, so later connects do not write the defaults.
        ResetFromPcPending = false;
        return;
    }
    // Offline: the edition's defaults for type 55 with the image's own fuel.
    repaint();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    constexpr int kOfflineType = 55;
    m_data.initOfflineImage(kOfflineType);
    // The defaults' resource follows type 55, the fuel in flag 1, flag 18 and the edition's
    // injector type and client codes.
    const int n = edition::resourceId(kOfflineType, m_data.configFlag(1) ? 1 : 0, m_data.configFlag(18) ? 1 : 0,
                                      edition::defInjType(), edition::cliCode(), int(edition::subCliCode()));
    // The defaults are read from that resource into the image without the data module's
    // notification.
    m_data.transferConfiguration({.flags = transfer::XFER_FROM_FILE, .resourceId = n, .notify = false});
    refreshConfigAndFuel();
    QGuiApplication::restoreOverrideCursor();
}

void TFormMain::MenuAggiornaFilesClick()
{
    // Cancel in the save question gives the update up before anything is asked about it.
    if (AskSaveConfiguration() == platform::IdCancel)
        return;
    if (box(TextAskUpdateFiles, platform::mb::YesNo | platform::mb::IconQuestion) != platform::IdYes)
        return;
    const QString argument =
        updaterArgument(edition::loginData(), PersRawCode(), unsigned(QDateTime::currentSecsSinceEpoch()));
    // Without the edition's login data or stored code there is nothing to hand the updater.
    if (argument.isEmpty()) {
        box(m_data.text(1242), platform::mb::Ok | platform::mb::IconError);
        return;
    }
    const QString program = updaterProgram(platform::paths::programFolder());
    auto sayNotStarted = [&] {
        // A program file that exists but could not be started is reported as a permission error, a
        // missing one as no such file; qt_error_string() gives the system's text for it.
        const int reason = QFileInfo::exists(program) ? EACCES : ENOENT;
        box(qt_error_string(reason) + QStringLiteral("\n") + QDir::toNativeSeparators(program),
            platform::mb::Ok | platform::mb::IconError);
    };
    // An updater that is not there, or cannot be run, is said before anything is asked or
    // given up.
    if (const QFileInfo updater(program); !updater.isFile() || !updater.isExecutable()) {
        sayNotStarted();
        return;
    }
    // The program closes once the updater runs: the oscilloscope's question about a recording
    // not saved comes first, and keeping the recording gives the update up. A recording given
    // up is discarded only once the updater runs.
    if (!mayDiscardScopeRecording())
        return;
    // The program and its one argument go to the process API as they are: no command line
    // is composed and no shell reads them.
    if (platform::shell().startProcess(program, {argument})) {
        if (m_scope && m_scope.widget()->isVisible())
            m_scope->DiscardRecording();
        // The flag lets closeEvent() skip the save question once; the save question has already
        // been asked above.
        m_closeWithoutQuestion = true;
        close();
        return;
    }
    // Reached only when the process could not be started: the recording has been kept and the
    // window stays open.
    sayNotStarted();
}

} // namespace app
