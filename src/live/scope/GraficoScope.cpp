/*
 * Records live frames into a SampleStore and shows them on a Chart, or loads a recorded
 * marker-form file for viewing. The constructor builds the widgets, actions and menus, then sets
 * texts, markers, read-out tables, axes, trace activity and skin. While recording, a 20 ms timer
 * tick polls one frame and appends an 18-value sample to the store. If a temporary file opened,
 * the tick also writes a row carrying the markers pending for it, then places those markers as bar
 * pairs. A click on the time axis snaps a cursor to a sample and appends read-outs to the trace
 * titles, rebuilt from the plain copies in m_titles. Closing is refused while recording, and an
 * unsaved temporary file is removed only after the user agrees.
 */
#include "live/scope/GraficoScope.h"

#include "app/Edition.h"
#include "app/FormFileControls.h"
#include "app/FormMain.h"
#include "app/MainLogic.h"
#include "app/WindowPlacement.h"
#include "data/AppServices.h"
#include "data/LiveFrame.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydConnection.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/InputCompanions.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "live/scope/Chart.h"
#include "live/scope/HelpScope.h"
#include "live/scope/ScopePictures.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>

namespace live {

namespace {

// Mirrors the store's count, so every per-trace array here is indexed 0..17 in the store's trace
// order.
constexpr int kTraces = SampleStore::kTraces;
// Translator text numbers of the trace titles, one per trace in trace order; TranslateTexts passes
// each to text().
constexpr int kTitleTexts[kTraces] = {281, 282, 283, 284, 286, 916, 287, 289, 917,
                                      918, 919, 920, 290, 291, 292, 921, 922, 923};
// Default trace colours in trace order, applied once by build() together with width 2 and
// dashedTrace().
const QColor kTraceColours[kTraces] = {
    QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(255, 255, 0),   QColor(0, 160, 255),   QColor(255, 0, 255),
    QColor(0, 255, 255),   QColor(255, 128, 0),   QColor(255, 255, 255), QColor(160, 160, 160), QColor(128, 255, 128),
    QColor(255, 160, 160), QColor(160, 160, 255), QColor(0, 180, 0),     QColor(200, 200, 0),   QColor(0, 110, 210),
    QColor(64, 220, 64),   QColor(220, 110, 110), QColor(110, 110, 220)};

// A marker line's height: the value cut to an integer, kept within int.
int heightOf(double v) { return std::isfinite(v) ? int(std::clamp(std::trunc(v), -1e9, 1e9)) : 0; }

// Traces 9 to 11 and 15 to 17 are drawn dashed: dashedTrace(10) is true, dashedTrace(12) false.
bool dashedTrace(int i) { return (i >= 9 && i <= 11) || (i >= 15 && i <= 17); }

// The interface colours of the two skinned editions.
constexpr int kBlueColour = 11758126;
// Both values are compared with app::edition::interColor() in the constructor and in
// ActionApriHelpExecute; any other value keeps the plain grey look.
constexpr int kGreenColour = 4817927;

// Makes a named, fixed-size image button owned by parent; build() then sets it in the row from
// left to right.
kit::TButtonImage *makeButton(QWidget *parent, const char *name, int w, int h)
{
    auto *b = new kit::TButtonImage(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(w, h);
    b->SetTransparent(true); // the window shows around the rounded pictures
    return b;
}

} // namespace

// build() runs first so that every widget pointer used below exists; ResetMarkers then reads the
// chart's left axis, which still holds its defaults of 0 to 15.
TFormGraficoScope::TFormGraficoScope(app::TFormMain &main, TStreamDati &data, const QString &fileName, QWidget *owner)
    : QMainWindow(owner, Qt::Window), m_main(main), m_data(data)
{
    setObjectName(QStringLiteral("FormGraficoScope"));
    build();
    platform::forms::add(this);

    // 1. Zoom and placement, texts, markers and cursor.
    const int zoom = app::zoomFromSetting(m_data.VydRegistryData->GetInteger(settings::Zoom));
    // The font is scaled by the zoom setting before the captions are centred, and the window size
    // is derived from 1000 x 700 by the same zoom.
    setFont(app::scaledFont(font(), zoom));
    for (kit::TButtonImage *b : PanelControlli->findChildren<kit::TButtonImage *>())
        app::centreCaption(b);
    resize(app::scaledSize(QSize(1000, 700), zoom));
    app::placeOnPrimaryScreen(this);
    TranslateTexts();
    // With the chart's defaults this gives m_upper 15 and m_lower 0; setLeftFromEdits below sets
    // the same 0 to 15 from the edits.
    ResetMarkers();
    // -1 stands for no cursor and no chosen marker; ActionPreviousMarkerExecute goes from -1 to
    // the first marker.
    m_cursorX = -1;
    m_markerIndex = -1;
    m_zoom = 100;
    // With m_zoomUndone set, zoom-out steps skip zoomPercent until a mouse zoom (ChartDrtZoom)
    // clears it.
    m_zoomUndone = true;

    // 2. Automatic markers and the tray icon.
    CheckAutoMarker->setChecked(m_data.AutoMarkers);
    // The tray icon is shown while this window lives; FormClose hides it again.
    if (m_main.TrayIcon)
        m_main.TrayIcon->setVisible(true);

    // 3. Read-out factors and units.
    for (int i = 0; i < kTraces; ++i)
        m_factors[std::size_t(i)] = i == 0 ? 1000 : (i == 6 || i == 7) ? 10 : 1;
    // What one recorded step is in a read-out: rpm and the level are whole numbers in the
    // file (the level is read out in tenths of them), the others have six decimals.
    for (int i = 0; i < kTraces; ++i)
        m_steps[std::size_t(i)] = i == 0 ? 1 : i == 8 ? 10 : 1e6;
    // The factors set above undo the store's scaling for read-outs: rpm is stored in thousands
    // (x1000), the temperatures of traces 6 and 7 in tenths (x10). Units follow in trace order,
    // with an empty string where none is shown.
    const char *const units[kTraces] = {"rpm", "",  "ms", "ms", "bar", "bar", "\u00B0C", "\u00B0C", "",
                                        "%",   "%", "V",  "",   "ms",  "ms",  "%",       "%",       "V"};
    for (int i = 0; i < kTraces; ++i)
        m_units[std::size_t(i)] = QString::fromUtf8(units[i]);
    // No temporary file yet, so MayDiscardRecording has nothing to ask about.
    m_tempFile.clear();

    // 4. Axes.
    setLeftFromEdits();
    // The bottom axis starts at 0 to 30 s; TimerTimer scrolls it once recorded time passes
    // m_resolution.
    m_resolution = 30;
    ChartDrt->setBottomRange(0, m_resolution);

    // 5. Traces.
    applyTraceVisibility(true);

    // 6. A file to show.
    if (!fileName.isEmpty())
        LoadAcquisitionFile(fileName);
    else
        ButtonSaveFile->setEnabled(false);

    // 7. Skin.
    const int colour = app::edition::interColor();
    // Only the two skinned editions replace the plain pictures that build() applied.
    if (colour == kBlueColour)
        ApplySkin(*PanelSkinImageListBlue, *ButtonSkinImageListBlue);
    else if (colour == kGreenColour)
        ApplySkin(*PanelSkinImageListGreen, *ButtonSkinImageListGreen);

    // Made while the owner may be disabled: a window of its own, enabled.
    setEnabled(true);
}

// The timer is stopped first so that no tick runs during destruction. The temporary file is
// removed here only when FormClose has not already run.
TFormGraficoScope::~TFormGraficoScope()
{
    Timer->stop();
    m_writer.close();
    if (!m_closed)
        deleteTemporary();
}

// Looks up a translated text by its number.
QString TFormGraficoScope::text(int n) const { return m_data.Translator->GetText(n); }

// A modal error box with only an OK button, titled with the application's name.
void TFormGraficoScope::errorBox(const QString &message)
{
    platform::messageBoxes().show(this, message, QGuiApplication::applicationDisplayName(),
                                  platform::mb::Ok | platform::mb::IconError);
}

// ------------------------------------------------------------------------------ building

void TFormGraficoScope::build()
{
    // The central widget paints its own dark grey background with white text.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelForm"));
    setCentralWidget(central);
    central->setAutoFillBackground(true);
    QPalette pal = central->palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    pal.setColor(QPalette::WindowText, Qt::white);
    central->setPalette(pal);

    PanelChart = new kit::TPanelImage(central);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    // The chart reads m_store by reference and draws from it; the form owns the store.
    ChartDrt = new Chart(m_store, PanelChart);
    for (int i = 0; i < kTraces; ++i)
        ChartDrt->setTraceStyle(i, kTraceColours[i], 2, dashedTrace(i));
    ChartDrt->setBackground(Qt::black);
    ChartDrt->setLegendColours(Qt::black, Qt::white);
    ChartDrt->setAxisTextColour(Qt::white);
    // Fill and outline per marker series, row k matching markerSeries[k]: the positive and
    // negative lines of a kind share colours.
    const QColor barColours[6][2] = {
        {QColor(128, 0, 0), QColor(198, 0, 0)},     {QColor(128, 0, 0), QColor(198, 0, 0)},
        {QColor(75, 133, 58), QColor(75, 133, 58)}, {QColor(75, 133, 58), QColor(75, 133, 58)},
        {QColor(0, 128, 192), QColor(0, 128, 192)}, {QColor(0, 128, 192), QColor(0, 128, 192)}};
    const int markerSeries[6] = {Chart::MarkersPos,     Chart::MarkersNeg,    Chart::AutoMarkersPos,
                                 Chart::AutoMarkersNeg, Chart::EcuMarkersPos, Chart::EcuMarkersNeg};
    for (int k = 0; k < 6; ++k)
        ChartDrt->setBarColours(markerSeries[k], barColours[k][0], barColours[k][1]);
    // The two cursor series use one colour for fill and outline.
    for (int s : {int(Chart::CursorePos), int(Chart::CursoreNeg)})
        ChartDrt->setBarColours(s, QColor(255, 128, 64), QColor(255, 128, 64));
    // The chart's axis click moves the cursor; a mouse zoom enables zoom-out steps.
    connect(ChartDrt, &Chart::axisClicked, this, &TFormGraficoScope::ChartDrtClickAxis);
    connect(ChartDrt, &Chart::zoomedByUser, this, &TFormGraficoScope::ChartDrtZoom);

    PanelBottom = new QWidget(central);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelControlli = new QWidget(PanelBottom);
    PanelControlli->setObjectName(QStringLiteral("PanelControlli"));

    // The buttons: run, files, zoom, cursor, markers, exit.
    ButtonRunStop = makeButton(PanelControlli, "ButtonRunStop", 96, 30);
    ButtonSaveFile = makeButton(PanelControlli, "ButtonSaveFile", 96, 30);
    ButtonLoadFile = makeButton(PanelControlli, "ButtonLoadFile", 96, 30);
    ButtonPrint = makeButton(PanelControlli, "ButtonPrint", 96, 30);
    ButtonEsporta = makeButton(PanelControlli, "ButtonEsporta", 96, 30);
    ButtonZoomIn = makeButton(PanelControlli, "ButtonZoomIn", 36, 30);
    ButtonZoomOut = makeButton(PanelControlli, "ButtonZoomOut", 36, 30);
    ButtonRimuoviCursore = makeButton(PanelControlli, "ButtonRimuoviCursore", 36, 30);
    ButtonPrevMarker = makeButton(PanelControlli, "ButtonPrevMarker", 36, 30);
    ButtonNextMarker = makeButton(PanelControlli, "ButtonNextMarker", 36, 30);
    ButtonEsci = makeButton(PanelControlli, "ButtonEsci", 96, 30);
    // Each button is placed at x, which then advances by its width plus a 6-pixel gap. Six 96-wide
    // and five 36-wide buttons give x = 756 + 66 = 822, so the row is 816 wide.
    int x = 0;
    for (kit::TButtonImage *b :
         {ButtonRunStop, ButtonSaveFile, ButtonLoadFile, ButtonPrint, ButtonEsporta, ButtonZoomIn, ButtonZoomOut,
          ButtonRimuoviCursore, ButtonPrevMarker, ButtonNextMarker, ButtonEsci}) {
        b->move(x, 4);
        x += b->width() + 6;
    }

    // The parameters: ranges, resolution, check boxes.
    PanelParametriOscilloscopio = new kit::TPanelImage(PanelControlli);
    PanelParametriOscilloscopio->setObjectName(QStringLiteral("PanelParametriOscilloscopio"));
    // The parameter panel sits under the buttons, as wide as the row (816).
    PanelParametriOscilloscopio->setGeometry(0, 40, x - 6, 44);
    QWidget *const params = PanelParametriOscilloscopio;
    using app::placed;
    LabelMinRange = placed<QLabel>(params, "LabelMinRange", {4, 12, 70, 20});
    EditMinRange = placed<kit::TNumericEdit>(params, "EditMinRange", {78, 10, 64, 24});
    LabelMaxRange = placed<QLabel>(params, "LabelMaxRange", {146, 12, 70, 20});
    EditMaxRange = placed<kit::TNumericEdit>(params, "EditMaxRange", {220, 10, 64, 24});
    LabelResolution = placed<QLabel>(params, "LabelResolution", {288, 12, 70, 20});
    EditResolution = placed<kit::TNumericEdit>(params, "EditResolution", {362, 10, 64, 24});
    for (QLabel *l : {LabelMinRange, LabelMaxRange, LabelResolution})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Range edits take -100 to 100 in hundredths and start at 15 and 0, the chart's own defaults.
    EditMaxRange->SetMaxValue(100);
    EditMaxRange->SetMinValue(-100);
    EditMaxRange->SetPrecision(0.01);
    EditMaxRange->SetValue(15);
    EditMinRange->SetMaxValue(100);
    EditMinRange->SetMinValue(-100);
    EditMinRange->SetPrecision(0.01);
    EditMinRange->SetValue(0);
    // The resolution edit is in seconds, 0.1 to 600, and starts at the 30 that the constructor
    // also gives m_resolution.
    EditResolution->SetMaxValue(600);
    EditResolution->SetMinValue(0.1);
    EditResolution->SetPrecision(1);
    EditResolution->SetValue(30);
    EditResolution->SetUseUnitLabel(true);
    if (EditResolution->UnitLabel())
        EditResolution->UnitLabel()->setCaption(QStringLiteral("s"));
    // The edits apply their values only on Enter (see EditRangeKeyPress and
    // EditResolutionKeyPress).
    connect(EditMinRange, &kit::TNumericEdit::keyPressed, this, &TFormGraficoScope::EditRangeKeyPress);
    connect(EditMaxRange, &kit::TNumericEdit::keyPressed, this, &TFormGraficoScope::EditRangeKeyPress);
    connect(EditResolution, &kit::TNumericEdit::keyPressed, this, &TFormGraficoScope::EditResolutionKeyPress);
    CheckLegend = placed<QCheckBox>(params, "CheckLegend", {460, 10, 110, 24});
    CheckAutoRange = placed<QCheckBox>(params, "CheckAutoRange", {574, 10, 110, 24});
    CheckAutoMarker = placed<QCheckBox>(params, "CheckAutoMarker", {688, 10, 110, 24});
    CheckLegend->setChecked(true);
    // 88 high: buttons at y 4 (30 high) and the parameter panel at y 40 (44 high). The width is at
    // least 800.
    PanelControlli->resize(std::max(x - 6, 800), 88);

    connect(ButtonRunStop, &QPushButton::clicked, this, &TFormGraficoScope::ButtonRunStopClick);
    connect(ButtonSaveFile, &QPushButton::clicked, this, &TFormGraficoScope::ImageSaveFile0Click);
    connect(ButtonLoadFile, &QPushButton::clicked, this, &TFormGraficoScope::ButtonLoadFileClick);
    connect(ButtonPrint, &QPushButton::clicked, this, &TFormGraficoScope::ButtonPrintClick);
    connect(ButtonEsporta, &QPushButton::clicked, this, &TFormGraficoScope::ButtonEsportaClick);
    connect(ButtonEsci, &QPushButton::clicked, this, &TFormGraficoScope::ButtonEsciClick);
    connect(CheckLegend, &QCheckBox::clicked, this, &TFormGraficoScope::CheckLegendClick);
    connect(CheckAutoRange, &QCheckBox::clicked, this, &TFormGraficoScope::CheckAutoRangeClick);
    connect(CheckAutoMarker, &QCheckBox::clicked, this, &TFormGraficoScope::CheckAutoMarkerClick);

    // TimerTimer stops the timer on entry and restarts it at the end, so 20 ms count from the end
    // of each tick's work and ticks never overlap.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(20);
    connect(Timer, &QTimer::timeout, this, &TFormGraficoScope::TimerTimer);

    // The actions come before the menus, since buildMenus connects menu items to these action
    // pointers.
    buildActions();
    buildMenus();

    // Both skinned sets are filled here; the constructor picks one by edition, and the help window
    // reuses them.
    PanelSkinImageListBlue = new TPngImageList(this);
    PanelSkinImageListBlue->setObjectName(QStringLiteral("PanelSkinImageListBlue"));
    ButtonSkinImageListBlue = new TPngImageList(this);
    ButtonSkinImageListBlue->setObjectName(QStringLiteral("ButtonSkinImageListBlue"));
    PanelSkinImageListGreen = new TPngImageList(this);
    PanelSkinImageListGreen->setObjectName(QStringLiteral("PanelSkinImageListGreen"));
    ButtonSkinImageListGreen = new TPngImageList(this);
    ButtonSkinImageListGreen->setObjectName(QStringLiteral("ButtonSkinImageListGreen"));
    fillPanelList(*PanelSkinImageListBlue, ScopeLook::Blue);
    fillButtonList(*ButtonSkinImageListBlue, ScopeLook::Blue);
    fillPanelList(*PanelSkinImageListGreen, ScopeLook::Green);
    fillButtonList(*ButtonSkinImageListGreen, ScopeLook::Green);

    // The window's own pictures, in grey, for the plain look.
    TPngImageList plain;
    // The plain look is applied at once; ApplySkin in the constructor may replace it.
    fillPanelList(plain, ScopeLook::Plain);
    applyPanelPictures(plain);
    fillButtonList(plain, ScopeLook::Plain);
    applyButtonPictures(plain);
    // Black text on the parameter panel, so labels and edits read on its pictures.
    QPalette dark = PanelParametriOscilloscopio->palette();
    dark.setColor(QPalette::WindowText, Qt::black);
    dark.setColor(QPalette::Text, Qt::black);
    PanelParametriOscilloscopio->setPalette(dark);
    // The unit label keeps a colour of its own (white by default, lost on this panel): the
    // panel's.
    if (EditResolution->UnitLabel())
        EditResolution->UnitLabel()->setFontColor(dark.color(QPalette::WindowText));

    // No cursor and no markers yet, so removal and navigation start disabled.
    ButtonRimuoviCursore->setEnabled(false);
    EnableMarkerNavigation(false);
}

// Makes an action owned by and added to the window, so its shortcut works anywhere in the window.
// A null slot gives an action with no handler.
void TFormGraficoScope::buildActions()
{
    auto action = [this](const char *name, void (TFormGraficoScope::*slot)(), const QKeySequence &key = {}) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    // F12 asks for a manual marker; it is placed on the next recorded tick.
    ActionAddMarker = action("ActionAddMarker", &TFormGraficoScope::ActionAddMarkerExecute, QKeySequence(Qt::Key_F12));
    ActionZoomIn = action("ActionZoomIn", &TFormGraficoScope::ActionZoomInExecute);
    ActionZoomOut = action("ActionZoomOut", &TFormGraficoScope::ActionZoomOutExecute);
    ActionUndoZoom = action("ActionUndoZoom", &TFormGraficoScope::ActionUndoZoomExecute);
    ActionNextMarker = action("ActionNextMarker", &TFormGraficoScope::ActionNextMarkerExecute);
    ActionPreviousMarker = action("ActionPreviousMarker", &TFormGraficoScope::ActionPreviousMarkerExecute);
    ActionRimuoviCursore = action("ActionRimuoviCursore", &TFormGraficoScope::ActionRimuoviCursoreExecute);
    ActionApriHelp = action("ActionApriHelp", &TFormGraficoScope::ActionApriHelpExecute);
    ActionTestEcuMarker = action("ActionTestEcuMarker", nullptr);
    ActionSwitch = action("ActionSwitch", &TFormGraficoScope::ActionSwitchExecute);

    // Buttons trigger the actions, so button, shortcut and menu share one handler.
    connect(ButtonZoomIn, &QPushButton::clicked, ActionZoomIn, &QAction::trigger);
    connect(ButtonZoomOut, &QPushButton::clicked, ActionZoomOut, &QAction::trigger);
    connect(ButtonRimuoviCursore, &QPushButton::clicked, ActionRimuoviCursore, &QAction::trigger);
    connect(ButtonPrevMarker, &QPushButton::clicked, ActionPreviousMarker, &QAction::trigger);
    connect(ButtonNextMarker, &QPushButton::clicked, ActionNextMarker, &QAction::trigger);
}

// Menu items forward to the actions built in buildActions; F2 and F3 are set on the zoom items.
void TFormGraficoScope::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    MenuZoom = bar->addMenu(QString());
    MenuZoom->setObjectName(QStringLiteral("MenuZoom"));
    auto item = [](QMenu *menu, const char *name, QAction *action, const QKeySequence &key = {}) {
        auto *a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (action)
            QObject::connect(a, &QAction::triggered, action, &QAction::trigger);
        return a;
    };
    MenuUndoZoom = item(MenuZoom, "MenuUndoZoom", ActionUndoZoom);
    MenuZoomIn = item(MenuZoom, "MenuZoomIn", ActionZoomIn, QKeySequence(Qt::Key_F2));
    MenuZoomOut = item(MenuZoom, "MenuZoomOut", ActionZoomOut, QKeySequence(Qt::Key_F3));
    // A top-level menu-bar item, disabled until a cursor is shown.
    MenuRimuoviCursore = bar->addAction(QString());
    MenuRimuoviCursore->setObjectName(QStringLiteral("MenuRimuoviCursore"));
    connect(MenuRimuoviCursore, &QAction::triggered, ActionRimuoviCursore, &QAction::trigger);
    MenuRimuoviCursore->setEnabled(false);
    MenuMarker = bar->addMenu(QString());
    MenuMarker->setObjectName(QStringLiteral("MenuMarker"));
    MenuPreviousMarker = item(MenuMarker, "MenuPreviousMarker", ActionPreviousMarker);
    MenuMarkerSuccessivo = item(MenuMarker, "MenuMarkerSuccessivo", ActionNextMarker);
    // Hidden and disabled; connected straight to its handler rather than to an action.
    MenuRimuoviMarker = item(MenuMarker, "MenuRimuoviMarker", nullptr);
    MenuRimuoviMarker->setVisible(false);
    MenuRimuoviMarker->setEnabled(false);
    connect(MenuRimuoviMarker, &QAction::triggered, this, &TFormGraficoScope::MenuRimuoviMarkerClick);
    // The help item's caption is the fixed "?", not translated.
    MenuHelp = bar->addAction(QStringLiteral("?"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    connect(MenuHelp, &QAction::triggered, ActionApriHelp, &QAction::trigger);
}

// The run button's caption follows m_recording, so calling this again mid-recording keeps "stop".
void TFormGraficoScope::TranslateTexts()
{
    setWindowTitle(text(275));
    m_runCaption = text(905);
    m_stopCaption = text(906);
    ButtonRunStop->SetCaption(m_recording ? m_stopCaption : m_runCaption);
    ButtonSaveFile->SetCaption(text(908));
    ButtonLoadFile->SetCaption(text(907));
    ButtonPrint->SetCaption(text(909));
    ButtonEsporta->SetCaption(text(926));
    ButtonEsci->SetCaption(text(233));
    ButtonZoomIn->setToolTip(text(927));
    ButtonZoomOut->setToolTip(text(928));
    ButtonRimuoviCursore->setToolTip(text(929));
    ButtonPrevMarker->setToolTip(text(931));
    ButtonNextMarker->setToolTip(text(930));
    LabelMinRange->setText(text(910));
    LabelMaxRange->setText(text(911));
    LabelResolution->setText(text(912));
    CheckLegend->setText(text(913));
    CheckAutoRange->setText(text(914));
    CheckAutoMarker->setText(text(937));
    MenuZoom->setTitle(text(934));
    MenuUndoZoom->setText(text(932));
    MenuZoomIn->setText(text(927));
    MenuZoomOut->setText(text(928));
    MenuRimuoviCursore->setText(text(929));
    MenuMarker->setTitle(text(933));
    MenuPreviousMarker->setText(text(931));
    MenuMarkerSuccessivo->setText(text(930));
    // The one caption not taken from the translator.
    MenuRimuoviMarker->setText(QStringLiteral("Rimuovi marker"));
    m_formatError = text(280);
    m_formError = text(925);
    // The refusal shown when saving fails for a reason other than a full disk: two texts on two
    // lines.
    m_refusal = text(219) + QLatin1Char('\n') + text(220);
    for (int i = 0; i < kTraces; ++i)
        ChartDrt->setTraceTitle(i, text(kTitleTexts[i]));
    // m_titles keeps the plain titles; the cursor's read-outs are appended to copies of them, and
    // removing the cursor restores these.
    m_titles.clear();
    for (int i = 0; i < kTraces; ++i)
        m_titles.append(ChartDrt->trace(i).title);
}

// The green edition is recognised by the panels list's address; any other list gets the blue
// colour. Edit outlines take the colour, and the resolution edit's fill does too.
void TFormGraficoScope::ApplySkin(const TPngImageList &panels, const TPngImageList &buttons)
{
    applyPanelPictures(panels);
    const bool green = &panels == PanelSkinImageListGreen;
    const QColor colour = scopeLookColour(green ? ScopeLook::Green : ScopeLook::Blue);
    for (kit::TNumericEdit *e : {EditMinRange, EditMaxRange, EditResolution})
        if (e->BackShape())
            e->BackShape()->setPenColor(colour);
    if (EditResolution->BackShape())
        EditResolution->BackShape()->setBrushColor(colour);
    applyButtonPictures(buttons);
}

// The parameter panel takes entries 0 to 7 in the order of places. The chart panel maps the same
// places to chartEntries, e.g. its TopCenter to entry 10.
void TFormGraficoScope::applyPanelPictures(const TPngImageList &panels)
{
    using P = kit::TPanelImage;
    const P::Place order[8] = {P::BottomLeft,  P::BottomCenter, P::BottomRight, P::CenterLeft,
                               P::CenterRight, P::TopLeft,      P::TopCenter,   P::TopRight};
    // Entries for the chart's frame, aligned with order.
    const int chartEntries[8] = {0, 8, 9, 3, 4, 5, 10, 11};
    for (int k = 0; k < 8; ++k) {
        PanelParametriOscilloscopio->setPicture(order[k], kit::Picture(panels.Item(k)));
        PanelChart->setPicture(order[k], kit::Picture(panels.Item(chartEntries[k])));
    }
    // Inside the frame the chart's black, not a white strip around the chart.
    PanelChart->SetColor(ChartDrt->background());
}

// Each button gets its not-selected, selected and focused pictures by index. ButtonLoadFile uses
// 11, 0 and 11; only ButtonRunStop has a focused picture (19) of its own.
void TFormGraficoScope::applyButtonPictures(const TPngImageList &buttons)
{
    struct Set {
        kit::TButtonImage *button;
        int normal, second, third;
    };
    const Set sets[] = {{ButtonLoadFile, 11, 0, 11},   {ButtonEsci, 12, 1, 12},           {ButtonNextMarker, 13, 2, 13},
                        {ButtonPrevMarker, 14, 3, 14}, {ButtonRimuoviCursore, 15, 4, 15}, {ButtonRunStop, 16, 5, 19},
                        {ButtonSaveFile, 17, 6, 17},   {ButtonPrint, 18, 7, 18},          {ButtonZoomIn, 20, 8, 20},
                        {ButtonZoomOut, 21, 9, 21},    {ButtonEsporta, 22, 10, 22}};
    for (const Set &s : sets) {
        s.button->SetPictureNotSelected(kit::Picture(buttons.Item(s.normal)));
        s.button->SetPictureSelected(kit::Picture(buttons.Item(s.second)));
        s.button->SetPictureFocused(kit::Picture(buttons.Item(s.third)));
    }
}

// ------------------------------------------------------------------------------ rules

int TFormGraficoScope::ecuType() const { return m_data.EcuInfo.ecuType; }

// Trace 1 stays active unless the ECU type is listed. A listed type keeps it only when the lambda
// signal is supported or the stored code matches.
void TFormGraficoScope::applyLambdaRule(const std::vector<int> &types)
{
    const int type = ecuType();
    const bool listed = std::find(types.begin(), types.end(), type) != types.end();
    ChartDrt->setTraceActive(1, !listed || m_data.SupportsLambdaSignal() || PersCodeMatches(PersStoredCode4()));
}

// Traces 12 to 17 follow the second probe; traces 5 and 6 go off for types 79 and 88. The type-93
// list is switched off only on construction; StartAcquisition passes false.
void TFormGraficoScope::applyTraceVisibility(bool construction)
{
    const bool second = m_data.HasSecondLambdaProbe();
    for (int i = 12; i <= 17; ++i)
        ChartDrt->setTraceActive(i, second);
    applyLambdaRule({50, 79, 88});
    const int type = ecuType();
    const bool noPressures = type == 79 || type == 88;
    ChartDrt->setTraceActive(5, !noPressures);
    ChartDrt->setTraceActive(6, !noPressures);
    if (construction && type == 93)
        for (int i : {1, 7, 9, 10, 11, 12, 15, 16, 17})
            ChartDrt->setTraceActive(i, false);
}

// Called from the constructor, on Enter in a range edit, when automatic range is unchecked and
// after a load.
void TFormGraficoScope::setLeftFromEdits()
{
    ChartDrt->setLeftRange(EditMinRange->GetValue(), EditMaxRange->GetValue());
}

// Shows m_resolution in the edit and restarts the bottom axis at 0.
void TFormGraficoScope::setResolutionAxis()
{
    EditResolution->SetValue(m_resolution);
    ChartDrt->setBottomRange(0, m_resolution);
}

// StartAcquisition creates this folder when missing; dialogs open there.
QString TFormGraficoScope::acquisitionFolder() const
{
    return QDir(m_main.DataFolder).filePath(QStringLiteral("Acquisition"));
}

// The writer is closed before the file is removed. With no temporary file nothing happens.
void TFormGraficoScope::deleteTemporary()
{
    if (m_tempFile.isEmpty())
        return;
    m_writer.close();
    QFile::remove(m_tempFile);
    m_tempFile.clear();
}

// True at once with no temporary file; otherwise asks, with No as the default button, so Enter
// keeps the recording.
bool TFormGraficoScope::MayDiscardRecording()
{
    return m_tempFile.isEmpty()
           || platform::messageBoxes().show(this, text(1193), windowTitle(),
                                            platform::mb::YesNo | platform::mb::IconQuestion | platform::mb::DefButton2)
                  == platform::IdYes;
}

void TFormGraficoScope::DiscardRecording() { deleteTemporary(); }

// A refusal leaves the temporary file and the store as they are.
bool TFormGraficoScope::discardUnsaved()
{
    if (!MayDiscardRecording())
        return false;
    deleteTemporary();
    return true;
}

// Recording needs the poll to target live frames.
bool TFormGraficoScope::liveTarget() const { return m_data.PollTarget == LiveFramePacket; }

// Worked example: rpm sample 4.007, factor 1000, step 1 gives recorded 4007, hundredths 400700,
// text "4007". Level sample 2.5, factor 1, step 10 gives 25, hundredths 250, text "2.5".
QString TFormGraficoScope::readOut(double value, double factor, double steps)
{
    // The value as recorded first (it is kept scaled, and scaling back leaves 4007 rpm as
    // 4006.9999...), then cut to hundredths; whole numbers, so no binary fraction cuts a digit.
    const double recorded = value * factor * steps;
    double hundredths;
    // Below 1e15 the rounded values fit long long with room for x100; beyond it the floating-point
    // floor is used.
    if (std::abs(recorded) < 1e15) {
        const long long n = std::llround(recorded);
        // Steps are 1, 10 or 1e6, so s is never zero.
        const long long s = std::llround(steps);
        // floor(n x 100 / s), exactly, for either sign.
        const long long q = (n * 100) / s, r = (n * 100) % s;
        // Integer division truncates toward zero, so a negative remainder moves q down one. Value
        // -0.123456 with step 1e6: -12345600 / 1e6 gives q -12, r -345600, hundredths -13, text
        // "-0.13".
        hundredths = double(r < 0 ? q - 1 : q);
    } else {
        hundredths = std::floor(value * factor * 100);
    }
    // The default locale gives the decimal sign; group separators are left out.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // 'g' with 12 digits prints 4007 without trailing zeros.
    return locale.toString(hundredths / 100, 'g', 12);
}

// ------------------------------------------------------------------------------ recording

void TFormGraficoScope::ButtonRunStopClick()
{
    // Either a running timer or the recording flag counts as running.
    if (Timer->isActive() || m_recording)
        StopAcquisition();
    else
        StartAcquisition();
}

// The order matters: the user's consent, then clearing markers and store, then the file, then the
// timer.
void TFormGraficoScope::StartAcquisition()
{
    if (m_recording)
        return;
    // Only on a live poll: without it every tick would record a frozen frame.
    if (!liveTarget()) {
        // Without a live poll nothing starts: no store clearing and no file.
        platform::messageBoxes().show(this, text(1120), windowTitle(), platform::mb::Ok | platform::mb::IconWarning);
        return;
    }
    // Asked before anything is cleared, so a refusal keeps the previous recording.
    if (!discardUnsaved())
        return;
    // 1. Markers, cursor, series.
    FreeMarkers();
    // Marker heights restart from the left axis as it is now.
    ResetMarkers();
    EnableCursorRemoval(false);
    // Set before the cursor is removed and the axis reset, which read no state that depends on it.
    m_recording = true;
    m_store.clear();
    for (int s = 0; s < Chart::BarCount; ++s)
        ChartDrt->clearBars(s);
    // The store was cleared, so the next paint draws the whole layer.
    ChartDrt->invalidate();
    // A later save moves the temporary file rather than copying a loaded one.
    m_loadedFile.clear();
    // 2-3. Traces, run button, cursor.
    applyTraceVisibility(false);
    ButtonRunStop->SetSelected(true);
    ButtonRunStop->SetCaption(m_stopCaption);
    // Removes any cursor and restores the plain titles of the earlier samples.
    ActionRimuoviCursoreExecute();
    // 4. Resolution.
    setResolutionAxis();
    // 5. The temporary file (the last one went with discardUnsaved above), in a folder that
    // exists.
    const QString folder = acquisitionFolder();
    // The writer's variant: 8 with a second probe, 7 without. A load treats variants 2 and 8 as
    // carrying bank 2.
    const int variant = m_data.HasSecondLambdaProbe() ? 8 : 7;
    // Without the folder the recording still runs, on screen only: m_tempFile stays empty and the
    // writer is not open, so ticks write no rows.
    if (!QDir().mkpath(folder)) {
        errorBox(text(991) + QLatin1Char('\n') + QDir::toNativeSeparators(folder) + QLatin1Char('\n') + text(1145));
    } else {
        // On a successful open m_tempFile names the file, which a later save moves to the user's
        // path.
        const QString name = acq::temporaryName(folder, QStringLiteral(".tmp"));
        if (m_writer.open(name, acq::Form::Marker, variant, QDateTime::currentDateTime(), true))
            m_tempFile = name;
        else // the recording runs on screen only, and says so
            errorBox(acq::failureText(m_writer, name, false, [this](int n) { return text(n); }) + QLatin1Char('\n')
                     + text(1145));
    }
    // 6. Start tick.
    m_startTick = platform::clock().tickCount();
    // Elapsed time restarts from the tick count taken above.
    m_elapsed = 0;
    // 7. Buttons and timer.
    for (kit::TButtonImage *b : {ButtonSaveFile, ButtonLoadFile, ButtonEsporta, ButtonPrint, ButtonEsci})
        b->setEnabled(false);
    // The first tick comes 20 ms from now.
    Timer->start();
}

// Safe to call when not recording: the timer stops, buttons return and the writer's close decides
// whether to report.
void TFormGraficoScope::StopAcquisition()
{
    Timer->stop();
    m_recording = false;
    ButtonRunStop->SetSelected(false);
    ButtonRunStop->SetCaption(m_runCaption);
    // A failed write ended the recording (or the close failed): said once; the whole rows
    // before it stay a recording that can be saved.
    if (!m_writer.close() && !m_tempFile.isEmpty()) {
        errorBox(acq::failureText(m_writer, m_tempFile, true, [this](int n) { return text(n); }));
        if (m_writer.rows() == 0)
            deleteTemporary();
    }
    // The buttons disabled by StartAcquisition are enabled again.
    for (kit::TButtonImage *b : {ButtonSaveFile, ButtonLoadFile, ButtonEsporta, ButtonPrint, ButtonEsci})
        b->setEnabled(true);
}

// Tells the caller whether a recording was running and stopped.
bool TFormGraficoScope::StopRecording()
{
    if (!m_recording)
        return false;
    StopAcquisition();
    return true;
}

void TFormGraficoScope::TimerTimer()
{
    // Every early return below leaves the timer stopped; only the no-frame path and the end
    // restart it.
    Timer->stop();
    if (!m_recording)
        return;
    // The poll was given back (its window closed): stop rather than record a frozen frame,
    // and say so; what was recorded stays, to be saved.
    if (!liveTarget()) {
        StopAcquisition();
        platform::messageBoxes().show(this, text(1121), windowTitle(), platform::mb::Ok | platform::mb::IconWarning);
        return;
    }
    // 1. Poll and time.
    m_data.TimerIOTimer();
    // The poll may show a message box, in which the user can stop the recording.
    if (!m_recording)
        return; // stopped from inside the poll (a link message box)
    // No frame: no sample, no row, and pending markers stay pending.
    if (!m_data.PollRead) {
        // No live frame (the link is closed or lost): nothing is plotted or recorded, and
        // markers asked for meanwhile wait for the next recorded row.
        Timer->start();
        return;
    }
    // The tick difference is taken modulo 2^32, so a wrap still gives the span: start 0xFFFFFF00,
    // now 0x100 gives 512 ms.
    m_elapsed = std::int64_t(quint32(platform::clock().tickCount() - m_startTick));
    // Milliseconds to seconds for the chart's time axis.
    const double t = double(m_elapsed) * 0.001;

    // 2. The live frame.
    const liveframe::Frame f(m_data.GetPollBuffer(), m_data.PollSize, m_data.GetTickPeriod());
    const int speed = f.rpm();
    const double lambda = f.lambda1V();
    const int press = f.gasPressure();
    const int map = f.manifoldPressure();
    const double gas = f.gasMs1(), petrol = f.petrolMs1();
    // A zero raw code gives 0 instead of a converted temperature.
    const double reducer = f.reducerTempCode() ? m_data.ReducerTempFromRaw(f.reducerTempCode()) : 0;
    const double gasTemp = f.gasTempCode() ? m_data.GasTempFromRaw(f.gasTempCode()) : 0;
    const int level = f.level();
    const bool second = m_data.HasSecondLambdaProbe();
    // Bank 2 only from a frame that carries it.
    const double lambda2 = second ? f.lambda2V().value_or(0) : 0;
    const double gas2 = second ? f.gasMs2().value_or(0) : 0;
    const double petrol2 = second ? f.petrolMs2().value_or(0) : 0;

    // 3. Packet 8, into a cleared buffer with its room offered.
    m_packet8.fill(0);
    m_packet8Length = int(m_packet8.size());
    if (m_data.HasProtocol() && m_data.Proto().IsConnected()
        && !m_data.Proto().ReadPacket(8, m_packet8.data(), &m_packet8Length))
        m_packet8.fill(0);
    // Index 0 is bank 1 and index 1 bank 2; bank 2 values count only with a second probe.
    const liveframe::EngineBlock eb(m_packet8.data());
    const double slow = eb.slowTrimValid(0) ? eb.slowTrim(0) : 0;
    const double fast = eb.fastTrimValid(0) ? eb.fastTrim(0) : 0;
    const double ox = eb.oxygenValid(0) ? eb.oxygenV(0) : 0;
    const double slow2 = second && eb.slowTrimValid(1) ? eb.slowTrim(1) : 0;
    const double fast2 = second && eb.fastTrimValid(1) ? eb.fastTrim(1) : 0;
    const double ox2 = second && eb.oxygenValid(1) ? eb.oxygenV(1) : 0;

    // 4. One sample.
    const SampleStore::Values v = {speed * 0.001, lambda,        gas,         petrol, press * 0.01, map * 0.01,
                                   reducer * 0.1, gasTemp * 0.1, level * 0.1, slow,   fast,         ox,
                                   lambda2,       gas2,          petrol2,     slow2,  fast2,        ox2};
    // The chart's scale differs from the file's: rpm in thousands, pressures x0.01, temperatures
    // and level x0.1.
    m_store.append(t, v);
    // Draws only the new columns. Once t passes the resolution the axis becomes [t - resolution,
    // t]: with 30 s at t = 31.5 it shows 1.5 to 31.5.
    ChartDrt->samplesAppended();

    // 5. Scroll past the resolution.
    if (t > m_resolution)
        ChartDrt->setBottomRange(t - m_resolution, t);

    // 6. The row, with the markers this tick places.
    if (m_writer.isOpen()) {
        // The row keeps file units: whole rpm, level and temperatures unscaled, the pressures
        // x0.01 like the sample.
        acq::Row r;
        r.ms = m_elapsed;
        r.v = {double(speed), lambda, gas, petrol,  press * 0.01, map * 0.01, reducer, gasTemp, double(level),
               slow,          fast,   ox,  lambda2, gas2,         petrol2,    slow2,   fast2,   ox2};
        // The markers asked for since the last recorded row go into this row; they are placed as
        // bars just below.
        r.marker = m_pending;
        // A failed write stops the recording; StopAcquisition reports it and keeps the rows
        // already written.
        if (!m_writer.writeRow(r)) {
            StopAcquisition();
            return;
        }
    }

    // 7. Marker lines and the pending markers, manual first.
    RedrawMarkers();
    // Each pending kind is cleared and placed at this sample's time, kinds 0 to 2 in order.
    for (int kind = 0; kind < 3; ++kind)
        if (m_pending[std::size_t(kind)]) {
            m_pending[std::size_t(kind)] = false;
            placeMarker(kind, t);
        }

    // 8. Again in 20 ms.
    Timer->start();
}

// ------------------------------------------------------------------------------ files

void TFormGraficoScope::ImageSaveFile0Click()
{
    // Nothing to save: no temporary recording and no loaded file.
    if (m_tempFile.isEmpty() && m_loadedFile.isEmpty())
        return;
    // Asks again after each failure until the save works or the dialog is cancelled.
    for (;;) {
        const QString path =
            platform::askSaveFileName(this, text(215), acquisitionFolder(), text(216) + QStringLiteral(" (*.txt)"),
                                      QStringLiteral("txt"), text(990), windowTitle());
        if (path.isEmpty())
            return;
        // The target is replaced only by a move (or a complete copy) that succeeded.
        bool diskFull = false;
        // A temporary recording is moved to the target; a loaded file is copied, so it stays.
        const bool ok = !m_tempFile.isEmpty() ? acq::moveReplacing(m_tempFile, path, &diskFull)
                                              : acq::copyReplacing(m_loadedFile, path, &diskFull);
        if (ok)
            break;
        // A full disk gets its own text; any other failure the refusal built in TranslateTexts.
        platform::messageBoxes().show(this,
                                      diskFull ? acq::diskFullText(path, [this](int n) { return text(n); }) : m_refusal,
                                      windowTitle(), platform::mb::Ok | platform::mb::IconError);
    }
    // After a move the temporary file no longer exists, so closing neither asks nor deletes. After
    // a copy it was empty already.
    m_tempFile.clear();
}

// The file is chosen first, then consent to drop an unsaved recording; cancelling either leaves
// the view unchanged.
void TFormGraficoScope::ButtonLoadFileClick()
{
    const QString path =
        platform::fileDialogs().openFile(this, text(217), acquisitionFolder(), text(293) + QStringLiteral(" (*.txt)"));
    if (path.isEmpty() || !discardUnsaved())
        return;
    LoadAcquisitionFile(path);
    // A loaded file can be saved again as a copy.
    ButtonSaveFile->setEnabled(true);
    // LoadAcquisitionFile ends with setLeftFromEdits, so the automatic range is set again here
    // when checked.
    if (CheckAutoRange->isChecked())
        ChartDrt->setLeftAutomatic(true);
}

// The traces of a loaded recording: rpm in thousands, temperatures and level in whole units.
// clang-format off
constexpr TraceSources kScopeTraces = {{
    {acq::Giri, 0.001}, {acq::Lambda, 1}, {acq::Gas, 1}, {acq::Benz, 1}, {acq::Press, 1}, {acq::Map, 1},
    {acq::TRid, 0.1}, {acq::TGas, 0.1}, {acq::Liv, 0.1}, {acq::Slow, 1}, {acq::Fast, 1}, {acq::Ox, 1},
    {acq::Lambda2, 1}, {acq::Gas2, 1}, {acq::Benz2, 1}, {acq::Slow2, 1}, {acq::Fast2, 1}, {acq::Ox2, 1}}};
// clang-format on

void TFormGraficoScope::LoadAcquisitionFile(const QString &fileName)
{
    // The cursor read the samples going now.
    ActionRimuoviCursoreExecute();
    // The store and every bar series are emptied before any row is read.
    m_store.clear();
    for (int s = 0; s < Chart::BarCount; ++s)
        ChartDrt->clearBars(s);
    FreeMarkers();
    ResetMarkers();
    // The name is dropped without deleting the file; ButtonLoadFileClick has already run
    // discardUnsaved.
    m_tempFile.clear();
    // Kept only when the file exists: it is the source of a later copy on save.
    m_loadedFile = QFileInfo::exists(fileName) ? fileName : QString();

    // Rows go to the store with no drawing; markers to the lists. One paint at the end.
    const acq::ReadResult r =
        acq::readFile(QFile::encodeName(fileName).toStdString(), acq::Form::Marker, true, [&](const acq::Row &row) {
            // Each row becomes one sample, scaled as kScopeTraces says, without drawing.
            m_store.append(row.time(), sampleOf(row, kScopeTraces));
            // Marker times are gathered now; their bars are added after the last row, once the
            // heights are known.
            for (int kind = 0; kind < 3; ++kind)
                if (row.marker[std::size_t(kind)]) {
                    m_markerTimes.push_back(row.time());
                    m_markerKinds.push_back(kind);
                }
        });
    // Rows read before an error stay in the store and are shown.
    if (r.error == acq::ReadError::NotMarkerForm)
        errorBox(m_formError);
    else if (r.error != acq::ReadError::None)
        errorBox(m_formatError);

    // After the last row: traces, markers, navigation, axes.
    const bool bank2 = r.variant == 2 || r.variant == 8;
    // Bank-2 traces 12 to 17 follow the file's variant, not the live probe setting.
    ChartDrt->setTraceActive(17, bank2);
    for (int i = 12; i <= 16; ++i)
        ChartDrt->setTraceActive(i, bank2);
    // Unlike a live recording, type 93 is listed here too.
    applyLambdaRule({50, 79, 88, 93});
    const int type = ecuType();
    const bool noPressures = type == 79 || type == 88;
    ChartDrt->setTraceActive(5, !noPressures);
    ChartDrt->setTraceActive(6, !noPressures);
    // The marker heights the row-by-row redraws would have reached, and every line at them.
    double lo = 0, hi = 0;
    // extremes gives the lowest and highest value over the store; false when empty.
    const bool any = m_store.extremes(lo, hi);
    // Left axis 0 to 15 with data from -1.4 to 22.7 gives upper heightOf(22.7) = 22 and lower
    // heightOf(max(0, -1.4)) = 0.
    const int upper = heightOf((std::max(ChartDrt->leftMax(), any ? hi : ChartDrt->leftMax())));
    const int lower = heightOf((std::max(ChartDrt->leftMin(), any ? lo : ChartDrt->leftMin())));
    // ResetMarkers set both last heights to 0, so any upper above 0 sets both heights here.
    if (upper > m_lastUpper || lower < m_lastLower) {
        m_upper = m_lastUpper = upper;
        m_lower = m_lastLower = lower;
    }
    // Every marker is drawn once at the final heights.
    for (std::size_t k = 0; k < m_markerTimes.size(); ++k)
        addMarkerBars(m_markerKinds[k], m_markerTimes[k]);
    EnableMarkerNavigation(!m_markerTimes.empty());
    // No marker chosen: the first next or previous step goes to marker 0.
    m_markerIndex = -1;
    ChartDrt->fitBottomToData();
    setLeftFromEdits();
    // One whole-layer paint for the loaded data.
    ChartDrt->invalidate();
}

// The dialog does not ask before overwriting, so the code asks below with No as default.
void TFormGraficoScope::ButtonEsportaClick()
{
    const QString folder = acquisitionFolder();
    QString path = platform::fileDialogs().saveFileWithoutOverwritePrompt(
        this, text(215), QDir(folder).filePath(QStringLiteral("Aquisition.bmp")),
        QStringLiteral("File bitmap (*.bmp)"));
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".bmp".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bmp");
    if (QFileInfo::exists(path)
        && platform::messageBoxes().show(this, text(990), windowTitle(),
                                         platform::mb::YesNo | platform::mb::IconWarning | platform::mb::DefButton2)
            != platform::IdYes)
        return;
    // The chart's own size, at least 200 x 150, drawn in screen colours.
    const QImage image = ChartDrt->renderImage(ChartDrt->size().expandedTo(QSize(200, 150)));
    // A failed write names the path in the error box.
    if (!image.save(path, "BMP"))
        errorBox(text(991) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
}

// printImage is given a 1754 x 1240 image drawn in print colours.
void TFormGraficoScope::ButtonPrintClick()
{
    // A page-sized picture, wider than tall (the printer service prints it in landscape), on
    // white: the screen's black stays on the screen.
    platform::printer().printImage(this, ChartDrt->renderImage(QSize(1754, 1240), true), windowTitle());
}

// ------------------------------------------------------------------------------ settings

void TFormGraficoScope::CheckLegendClick() { ChartDrt->setLegendVisible(CheckLegend->isChecked()); }

// Unchecking returns to the edits' range.
void TFormGraficoScope::CheckAutoRangeClick()
{
    if (CheckAutoRange->isChecked())
        ChartDrt->setLeftAutomatic(true);
    else
        setLeftFromEdits();
}

// The automatic-marker choice is stored in the shared data, not in this window.
void TFormGraficoScope::CheckAutoMarkerClick() { m_data.AutoMarkers = CheckAutoMarker->isChecked(); }

// Enter applies the range only while the automatic range is off.
void TFormGraficoScope::EditRangeKeyPress(QChar key)
{
    if (key == kit::KeyEnter && !CheckAutoRange->isChecked())
        setLeftFromEdits();
}

// The start is kept and the span changes: start 12 with resolution 20 gives 12 to 32.
void TFormGraficoScope::EditResolutionKeyPress(QChar key)
{
    if (key != kit::KeyEnter)
        return;
    m_resolution = EditResolution->GetValue();
    ChartDrt->setBottomRange(ChartDrt->bottomMin(), ChartDrt->bottomMin() + m_resolution);
}

// ------------------------------------------------------------------------------ zoom

void TFormGraficoScope::ActionZoomInExecute()
{
    // Zooming in after zooming out starts again from 100: 110, 120 and so on. At 120 both axes
    // show 100/120 of their extent before zooming.
    if (m_zoom < 100)
        m_zoom = 100;
    m_zoom += 10;
    ChartDrt->zoomPercent(m_zoom);
}

void TFormGraficoScope::ActionZoomOutExecute()
{
    // Steps down from 100: 90, 80, ... 10; a step to 0 stays at 10.
    if (m_zoom > 100)
        m_zoom = 100;
    m_zoom -= 10;
    if (m_zoom <= 0)
        m_zoom = 10;
    // Until the user zooms with the mouse, only the check below runs.
    if (!m_zoomUndone)
        ChartDrt->zoomPercent(m_zoom);
    // At 90% a left axis of 0 to 15 spans 16.67 around 7.5, i.e. -0.83 to 15.83. That passes
    // m_upper 15, so the zoom is undone and the bottom axis set to resolution seconds from its
    // current start.
    if (ChartDrt->leftMax() > m_upper || ChartDrt->leftMin() < m_lower) {
        const double from = ChartDrt->bottomMin();
        m_zoom = 100;
        ChartDrt->undoZoom();
        m_zoomUndone = true;
        ChartDrt->setBottomRange(from, from + m_resolution);
    }
}

// Undoes the chart's zoom without touching m_zoom.
void TFormGraficoScope::ActionUndoZoomExecute() { ChartDrt->undoZoom(); }

// A mouse zoom lets zoom-out steps call zoomPercent again.
void TFormGraficoScope::ChartDrtZoom() { m_zoomUndone = false; }

// ------------------------------------------------------------------------------ markers

void TFormGraficoScope::AddManualMarker()
{
    // Only when the oscilloscope is enabled and this window is shown; ActionAddMarkerExecute also
    // needs a recording.
    if (m_data.IsOscilloscopeEnabled() && isVisible())
        ActionAddMarkerExecute();
}

void TFormGraficoScope::ActionAddMarkerExecute()
{
    if (!m_recording)
        return;
    // The flag is used by the next tick that has a live frame; navigation is enabled before the
    // marker exists.
    m_pending[acq::ManualMarker] = true;
    EnableMarkerNavigation(true);
}

// Same gating as a manual marker, checked here in one place.
void TFormGraficoScope::AddAutoMarker(QWidget *)
{
    if (!m_data.IsOscilloscopeEnabled() || !isVisible() || !m_recording)
        return;
    m_pending[acq::AutoMarker] = true;
    EnableMarkerNavigation(true);
}

void TFormGraficoScope::AddEcuMarker(QWidget *)
{
    if (!m_data.IsOscilloscopeEnabled() || !isVisible() || !m_recording)
        return;
    m_pending[acq::EcuMarker] = true;
    EnableMarkerNavigation(true);
}

// kind 0 to 2 picks the series pair; each marker is one bar up to m_upper and one down to m_lower
// at t.
void TFormGraficoScope::addMarkerBars(int kind, double t)
{
    static const int pos[3] = {Chart::MarkersPos, Chart::AutoMarkersPos, Chart::EcuMarkersPos};
    static const int neg[3] = {Chart::MarkersNeg, Chart::AutoMarkersNeg, Chart::EcuMarkersNeg};
    ChartDrt->addBar(pos[kind], t, m_upper);
    ChartDrt->addBar(neg[kind], t, m_lower);
}

// Kept in m_markerTimes and m_markerKinds for navigation and for rebuilding at new heights.
void TFormGraficoScope::placeMarker(int kind, double t)
{
    addMarkerBars(kind, t);
    m_markerTimes.push_back(t);
    m_markerKinds.push_back(kind);
}

// Last heights of 0 make a later RedrawMarkers with upper above 0 adopt new heights.
void TFormGraficoScope::ResetMarkers()
{
    m_upper = heightOf((ChartDrt->leftMax()));
    m_lower = heightOf((ChartDrt->leftMin()));
    m_lastUpper = m_lastLower = 0;
    // Pending marker requests from before are dropped.
    m_pending = {};
    m_markerTimes.clear();
    m_markerKinds.clear();
    m_markerIndex = -1;
}

// Clears the lists and disables navigation; the bars are left to the caller.
void TFormGraficoScope::FreeMarkers()
{
    m_markerTimes.clear();
    EnableMarkerNavigation(false);
    m_markerKinds.clear();
}

// Called each tick. Heights come from the larger of the left axis and the data's extremes, e.g.
// left max 15 with data reaching 18.4 gives upper 18.
void TFormGraficoScope::RedrawMarkers()
{
    double lo = 0, hi = 0;
    const bool any = m_store.extremes(lo, hi);
    const double leftMax = ChartDrt->leftMax(), leftMin = ChartDrt->leftMin();
    const int upper = heightOf((std::max(leftMax, any ? hi : leftMax)));
    const int lower = heightOf((std::max(leftMin, any ? lo : leftMin)));
    // When the upper grows or the lower sinks, all marker bars are rebuilt at the new heights and
    // the cursor follows.
    if (upper > m_lastUpper || lower < m_lastLower) {
        m_upper = m_lastUpper = upper;
        m_lower = m_lastLower = lower;
        for (int s : {int(Chart::MarkersPos), int(Chart::MarkersNeg), int(Chart::AutoMarkersPos),
                      int(Chart::AutoMarkersNeg), int(Chart::EcuMarkersPos), int(Chart::EcuMarkersNeg)})
            ChartDrt->clearBars(s);
        for (std::size_t k = 0; k < m_markerTimes.size(); ++k)
            addMarkerBars(m_markerKinds[k], m_markerTimes[k]);
        RedrawCursor();
        ++m_markerRedraws;
    }
    // Repaints every tick, whether or not the bars changed.
    ChartDrt->update();
}

// Replaces both cursor bars at m_cursorX with the current heights; nothing when hidden.
void TFormGraficoScope::RedrawCursor()
{
    if (!m_cursorShown)
        return;
    ChartDrt->clearBars(Chart::CursorePos);
    ChartDrt->clearBars(Chart::CursoreNeg);
    ChartDrt->addBar(Chart::CursorePos, m_cursorX, m_upper);
    ChartDrt->addBar(Chart::CursoreNeg, m_cursorX, m_lower);
}

// Buttons and the marker menu are enabled together.
void TFormGraficoScope::EnableMarkerNavigation(bool on)
{
    ButtonPrevMarker->setEnabled(on);
    ButtonNextMarker->setEnabled(on);
    if (MenuMarker)
        MenuMarker->setEnabled(on);
}

// The button and the menu-bar item are enabled together.
void TFormGraficoScope::EnableCursorRemoval(bool on)
{
    ButtonRimuoviCursore->setEnabled(on);
    MenuRimuoviCursore->setEnabled(on);
}

// The current span is kept and centred on the chosen marker: span 30 at 47.2 gives 32.2 to 62.2. A
// bad index does nothing.
void TFormGraficoScope::CenterOnMarker()
{
    if (m_markerTimes.empty() || m_markerIndex < 0 || m_markerIndex >= int(m_markerTimes.size()))
        return;
    const double span = ChartDrt->bottomMax() - ChartDrt->bottomMin();
    const double t = m_markerTimes[std::size_t(m_markerIndex)];
    ChartDrt->setBottomRange(t - span / 2, t + span / 2);
}

// Stops at the last marker; from -1 it goes to 0.
void TFormGraficoScope::ActionNextMarkerExecute()
{
    if (m_markerIndex < int(m_markerTimes.size()) - 1)
        ++m_markerIndex;
    CenterOnMarker();
}

// Stops at the first marker; -1 also goes to 0.
void TFormGraficoScope::ActionPreviousMarkerExecute()
{
    if (m_markerIndex > 0)
        --m_markerIndex;
    else if (m_markerIndex == -1)
        m_markerIndex = 0;
    CenterOnMarker();
}

// Clears only the manual markers' lines; the automatic and ECU lines stay.
void TFormGraficoScope::MenuRimuoviMarkerClick()
{
    ChartDrt->clearBars(Chart::MarkersPos);
    ChartDrt->clearBars(Chart::MarkersNeg);
    EnableMarkerNavigation(false);
}

// ------------------------------------------------------------------------------ cursor

void TFormGraficoScope::ChartDrtClickAxis(double x)
{
    const std::size_t n = m_store.size();
    // Needs samples and at least one point of trace 0.
    if (ChartDrt->tracePoints(0) == 0 || n == 0)
        return;
    // The sample the cursor goes to: the nearer of the two around x (a tie to the later one);
    // before the first or after the last sample, that sample.
    std::size_t at = 0;
    bool found = false;
    // Sorted times allow a binary search. Times 1.00, 1.02, 1.04 and x 1.031 give up 2; 0.011 is
    // not below 0.009, so sample 2 is chosen.
    if (m_store.monotonic()) {
        const std::size_t up = m_store.lowerBound(x); // first time >= x
        if (up == 0) {
            at = 0;
        } else if (up >= n) {
            at = n - 1;
        } else {
            const std::size_t i = up - 1;
            at = (x - m_store.time(i) < m_store.time(up) - x) ? i : up;
        }
        found = true;
    } else {
        // Out of order: the first neighbouring pair around x, in row order.
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const double a = m_store.time(i), b = m_store.time(i + 1);
            if (a <= x && x <= b) {
                at = (x - a < b - x) ? i : i + 1;
                found = true;
                break;
            }
        }
        if (!found) {
            // No pair brackets x: before the first sample gives sample 0, otherwise the last.
            at = x < m_store.time(0) ? 0 : n - 1;
            found = true;
        }
    }
    // The cursor stands at the sample's time, not at the clicked x.
    m_cursorX = m_store.time(at);
    m_cursorSample = int(at);
    m_cursorShown = true;
    MenuRimuoviCursore->setEnabled(true);
    RedrawCursor();
    // The read-out: the values of the sample the cursor stands on.
    for (int tr = 0; tr < kTraces; ++tr) {
        const Chart::Trace &t = ChartDrt->trace(tr);
        const double value = m_store.value(tr, at);
        // Inactive traces, traces outside the legend and samples without a value keep their
        // titles.
        if (!t.active || !t.inLegend || !SampleStore::present(value))
            continue;
        // Title T becomes e.g. "T (4007 rpm)", with the read-out and unit of this sample.
        ChartDrt->setTraceTitle(tr,
                                m_titles.value(tr) + QStringLiteral(" (")
                                    + readOut(value, m_factors[std::size_t(tr)], m_steps[std::size_t(tr)])
                                    + QLatin1Char(' ') + m_units[std::size_t(tr)] + QLatin1Char(')'));
    }
    // Cursor removal is enabled from both the button and the menu.
    EnableCursorRemoval(true);
}

// Restores every plain title from m_titles, clears both cursor series and resets the cursor to -1.
void TFormGraficoScope::ActionRimuoviCursoreExecute()
{
    ChartDrt->clearBars(Chart::CursorePos);
    ChartDrt->clearBars(Chart::CursoreNeg);
    m_cursorShown = false;
    m_cursorX = -1;
    m_cursorSample = -1;
    // Every title, also of a trace switched off since: none keeps a read-out of another sample.
    for (int tr = 0; tr < kTraces; ++tr)
        if (ChartDrt->trace(tr).inLegend)
            ChartDrt->setTraceTitle(tr, m_titles.value(tr));
    EnableCursorRemoval(false);
}

// A modal help window skinned like this one, deleted after it closes.
void TFormGraficoScope::ActionApriHelpExecute()
{
    auto *help = new TFormHelpScope(this, m_data);
    const int colour = app::edition::interColor();
    if (colour == kBlueColour)
        help->ApplySkin(*PanelSkinImageListBlue, *ButtonSkinImageListBlue, scopeLookColour(ScopeLook::Blue));
    else if (colour == kGreenColour)
        help->ApplySkin(*PanelSkinImageListGreen, *ButtonSkinImageListGreen, scopeLookColour(ScopeLook::Green));
    help->exec();
    delete help;
}

// Not while recording. One poll, then config flag 5 set from bits 0x10 or 0x08 of the
// running-status byte and flag 4 raised. After 300 ms flag 5 is inverted, and after another 300 ms
// flag 4 is lowered.
void TFormGraficoScope::ActionSwitchExecute()
{
    if (m_recording)
        return;
    m_data.TimerIOTimer();
    const int flags = m_data.GetPollBuffer()[liveframe::RunningStatus];
    m_data.SetConfigFlag(5, (flags & 0x10) || (flags & 0x08));
    m_data.SetConfigFlag(4, true);
    platform::clock().sleep(300);
    m_data.SetConfigFlag(5, !m_data.GetConfigFlag(5));
    platform::clock().sleep(300);
    m_data.SetConfigFlag(4, false);
}

// ------------------------------------------------------------------------------ window

void TFormGraficoScope::ButtonEsciClick() { close(); }

void TFormGraficoScope::closeEvent(QCloseEvent *e)
{
    // Closing is refused while recording or while the timer runs, and when the user keeps the
    // temporary file.
    if (m_recording || Timer->isActive() || !discardUnsaved()) {
        e->ignore();
        return;
    }
    // FormClose sets m_closed, so the destructor does not delete again.
    FormClose();
    e->accept();
}

// Empties the store and bars and hides the tray icon; the chart is invalidated for its last paint.
void TFormGraficoScope::FormClose()
{
    deleteTemporary();
    FreeMarkers();
    for (int s = 0; s < Chart::BarCount; ++s)
        ChartDrt->clearBars(s);
    m_store.clear();
    ChartDrt->invalidate();
    if (m_main.TrayIcon)
        m_main.TrayIcon->setVisible(false);
    m_closed = true;
}

// Escape closes through closeEvent, so the same refusals apply.
void TFormGraficoScope::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// The base class first, then the panels are laid out again at the new size.
void TFormGraficoScope::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

// With PanelControlli 88 high the bottom strip is 96. In a 1000 x 650 central widget the chart
// panel is 984 x 538 at 8, 8, the chart 964 x 508, and the 816-wide controls sit at x 94.
void TFormGraficoScope::FormResize()
{
    QWidget *central = centralWidget();
    if (!central)
        return;
    const int bottomH = PanelControlli->height() + 8;
    PanelBottom->setGeometry(0, central->height() - bottomH, central->width(), bottomH);
    PanelChart->move(8, 8);
    PanelChart->resize(std::max(40, PanelBottom->width() - 2 * PanelChart->x()),
                       std::max(40, PanelBottom->y() - 2 * PanelChart->y()));
    ChartDrt->setGeometry(10, 10, PanelChart->width() - 20, PanelChart->height() - 30);
    PanelControlli->move(std::max(0, (PanelChart->width() - PanelControlli->width()) / 2 + 10), 2);
}

// Builds the window with no file to show; the window's owner is null.
app::Oscilloscope *makeOscilloscope(const app::UpperContext &context)
{
    return new TFormGraficoScope(context.main, context.data);
}

} // namespace live
