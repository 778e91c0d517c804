#pragma once
// TFormConfig: the vehicle configuration editor, one window for the whole run (made by the
// program's entry through the upper-window factory, shown by the main window on demand).
//
// Map of the unit (add files rather than growing these). The editor's code sits in four
// folders under config/, each its own library, every one using only those below it:
//   editor/   this window's own files (library gw_config), listed below
//   dialogs/  the map dialogs: the cell-change dialog TFormModificaMappa (ModMappa.*,
//             ModMappaEdit.cpp), the two breakpoint dialogs (CentriCelle.*, CentriCelleK.*)
//             and the runner that shows them (MapDialogs.*, ModMappaScript.h for tests)
//   maps/     the K-map model (KMapEditing.*: edit modes, undo, clipboard, selection) and the
//             grid painters (MapPainters.*, AutocalPainters.*, OptionGridPainters.*, CellTint.*)
//   rules/    the pure rules, no widgets of their own (AxisRules, ModMappaRules, PageRules,
//             ReloadRules, OptionGridRules, AutocalRules)
//
// The files of editor/:
//   ConfigS.h            the class (this file)
//   ConfigSTables.*      the pages as tables: one row per named control (name, kind,
//                        container, caption, limits, Tag, binding). A control of a page is
//                        added there; the builder makes it and lays it out.
//   ConfigSBuild.cpp     construction: the builder of the tables, page bar, status bar,
//                        skin, zoom and placement, grid sizes, control look-up (ctl<T>(name))
//   ConfigControls.*     the editor's own small controls (TPanel, TShape, TImage, TBalloonHint)
//   ConfigSPictures.cpp  the editor's own pictures (plain look)
//   ConfigSProfile.cpp   ApplyProfileVisibility (edition and ECU-model rules)
//   ConfigCells.*        cell bounds and cursor arithmetic as pure functions
//   ConfigSCursors.cpp   the Compute...Bounds and Update...Cursor members
//   ConfigSShow.cpp      FormShow, FormClose, FormCloseQuery, FormKeyDown, FormResize and the
//                        two grid layout routines
//   ConfigSTick.cpp      the 50 ms tick (TimerDatiTimer)
//   ConfigBindings.*     the one binding of inputs, check boxes, radio buttons, track bars and
//                        lists to the data module (see below)
//   ConfigSOptions.*     the option handlers of the CAMBIO, SENSORI, LAMBDA and MODIFICA CALIBR
//                        pages: the side effects and accessors of the binding table's rows
//   ConfigSInputs.cpp    the Enter, click and range-hint paths that run the bindings, the
//                        carburation corrections
//   ConfigSTexts.cpp     TranslateTexts and the list builders
//   ConfigSPageBar.cpp   ButtonPageClick, the AUTOCALIBRAZIONE button, EnableChildren, the
//                        fuel switch, the oscilloscope markers
//   ConfigSPages.cpp     the loaders of the CAMBIO, LAMBDA, SENSORI, EMISSIONI, MODIFICA CALIBR
//                        and CORREZIONI pages and the handlers of their controls
//   ConfigSMaps.cpp      the MAPPA page and the map grids (K map, adaptivity, lambda target,
//                        temperature corrections)
//   ConfigSPetrol.cpp    the BENZINA page
//   ConfigSReloads.cpp   the choices that reload a part of the edition's default configuration
//   ConfigSOptionGrids.cpp  the option pages' grids (EMISSIONI, BENZINA)
//   ConfigSAutocalPage.cpp  the AUTOCALIBRAZIONE page: loader, layouts, thresholds, painters
//   ConfigSAutocal.cpp   the AUTOCALIBRAZIONE page's sub-commands
//
// Adding a page loader: define TFormConfig::TabXxxShow in a file of editor/; the page bar and
// FormShow already call it (runPageLoader).
// Adding a binding: append a row to the table of ConfigBindings.cpp (the control's object
// name, what it reads and writes, the Loading guard, a restart, a side-effect hook); the Enter
// and click paths of ConfigSInputs.cpp then serve it. Controls with steps beyond write and
// read-back keep a hand-written handler connected in your own file (connectHandlers hooks).
//
// Thread: GUI thread only.
#include "app/UpperWindows.h"
#include "config/editor/ConfigCells.h"
#include "config/editor/ConfigControls.h"
#include "config/maps/KMapEditing.h"
#include "config/maps/MapPainters.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QAction;
class QPainter;
class QCheckBox;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTimer;
class TStreamDati;

namespace kit {
class TButtonImage;
class TDrawGrid;
class TKeyComboBox;
class TLinkMark;
class TNumericEdit;
class TPanelImage;
} // namespace kit

namespace app {
class TFormMain;
}

namespace config {

namespace reload {
enum class Kind;
enum class ReducerEdition;
} // namespace reload

class TFormModificaMappa;
struct Binding;

// The status bar's lambda captions: a rich mixture, a lean one, and a probe not in use in the
// skinned look.
inline constexpr QColor kLambdaRich(0x00, 0x80, 0x00);
inline constexpr QColor kLambdaLean(0xE1, 0x1F, 0x26); // 0x261FE1 as a Windows colour
inline constexpr QColor kLambdaUnused(0xFF, 0xFF, 0xFF);

// Whether the code in force is one of the stored codes a, b, ... (1-4) joined in this order.
// The edition's features are asked by name: edition::has(edition::Feature::...) (data/Edition.h).
bool editionIs(std::initializer_list<int> stored);

class TFormConfig : public QWidget, public app::ConfigEditor {
    Q_OBJECT
public:
    TFormConfig(TStreamDati &data, app::TFormMain *main, QWidget *parent = nullptr);
    ~TFormConfig() override;

    // ---- app::ConfigEditor ----
    QWidget *widget() override { return this; }
    void TranslateTexts() override;
    void setOpenOnAutocalPage(bool on) override { OpenOnAutocalPage = on; }

    // The factory that the program's entry installs.
    static app::ConfigEditor *create(const app::UpperContext &context);

    // ---- controls by name ----
    // The named control of the editor (null when there is none of that name and class). The
    // pages are built by the first look-up or showing (ensurePages).
    template <class T>
    T *ctl(const char *name) const
    {
        ensurePages();
        return qobject_cast<T *>(m_controls.value(QByteArray::fromRawData(name, int(qstrlen(name)))));
    }
    QWidget *control(const char *name) const { return ctl<QWidget>(name); }
    QList<QWidget *> allControls() const
    {
        ensurePages();
        return m_controls.values();
    }
    TStreamDati &data() const { return m_data; }
    TFormModificaMappa *modificaMappa() const
    {
        ensurePages();
        return FormModificaMappa;
    }
    // The window's construction builds its frame only; its pages, status bar, menus and
    // bindings (the rest of the construction, in its order) are built when the editor is first
    // shown or one of its controls is first looked up, and the texts given before that reach
    // them then. Once built, nothing.
    void ensurePages() const;
    bool pagesBuilt() const { return m_pagesBuilt; }
    void setVisible(bool visible) override;

    // ---- construction and profile (Part of the shell) ----
    void ApplyProfileVisibility();
    void InitAutocalOverlay();
    // The ECU type of the editor's rules (byte 1 of the information record).
    int ecuType() const;

    // ---- cell bounds and cursors ----
    void ComputeKMapCellBounds();
    void ComputeEmissionMapCellBounds();
    void ComputeSplitFuelAxis();
    void UpdateKMapCursor();
    // The K-map working point (the rpm and petrol time UpdateKMapCursor last placed) in pixels
    // of one of the three grids that show it (K map, auto-calibration K map, adaptivity), from
    // that grid's own cells: each grid's cells take the window's size on their own.
    QPoint kMapCursorOn(const kit::TDrawGrid *g) const;
    // Repaints the 16 x 16 box around a cursor at (x, y) unless it lies over the header corner.
    static void repaintCursorBox(kit::TDrawGrid *g, int x, int y);
    void UpdateCorrectionZoneMarker();
    void UpdateEmissionMapCursor();
    void UpdateGasTempCursor();
    void UpdateReducerTempCursor();
    void UpdateSplitFuelCursor();

    // ---- showing, closing, resizing ----
    void FormShow();
    void FormClose();
    bool FormCloseQuery();
    void FormResize();
    // Fits a grid without header labels (columns x rows) beside its label panel.
    void LayoutPlainGrid(kit::TDrawGrid *grid, QWidget *labelPanel, int columns, int rows);
    // Fits a grid whose first row and column are headers, its label panel over the corner.
    void LayoutHeaderGrid(kit::TDrawGrid *grid, QWidget *labelPanel, int columns, int rows);
    // Fits the four grids of the auto-calibration page.
    void LayoutAutocalGrids();

    // ---- the tick ----
    void TimerDatiTimer();
    // The auto-calibration page's part of the phase step (captions, map reads, panels).
    void showAutocalPhase(int phase);
    // At the end of a calibration: the K map, its axes and companions read from the ECU into the
    // image, and the grids that show them repainted.
    void ReadLearntKMap();

    // ---- inputs ----
    // The generic Enter of a numeric input (write, then show what the image holds).
    void EditRifLambdaKeyPress(kit::TNumericEdit *edit, QChar key);
    void EditGiriCambioEnter(kit::TNumericEdit *edit);
    void EditGiriCambioExit(kit::TNumericEdit *edit);
    void EditStandardEnter(kit::TNumericEdit *edit) { EditGiriCambioEnter(edit); }
    void EditStandardExit(kit::TNumericEdit *edit) { EditGiriCambioExit(edit); }
    void CheckTpsBlocKeyPress(QWidget *box, QChar key);
    void EditCorrCarbMinimoMKeyPress(kit::TNumericEdit *edit, QChar key);
    // The click path of a bound check box, radio button, track bar or list.
    void runClickBinding(QWidget *sender);
    // The range hint's title for limits (the user's decimal separator).
    static QString rangeHintTitle(double min, double max, const QLocale &locale);

    // ---- page bar, switch, markers ----
    void ButtonPageClick(QObject *sender);
    void UpdateAutocalButton(bool force);
    void StackButtonBelowVisible(kit::TButtonImage *button);
    void EnableChildren(QWidget *container, bool enabled);
    void ButtonSwitchClick();
    void ImagePetrolFuelMouseEnter();
    void ImagePetrolFuelMouseLeave();
    void ActionAddMarkerExecute();
    void MarkScopeOnMapEdit();
    void MarkScopeOnStateChange();
    // The page of a page-bar Tag (0-10), or null.
    QWidget *pageOfTag(int tag) const;
    QWidget *activePage() const;
    // Makes page the active one and runs its loader.
    void showPage(QWidget *page);

    // ---- page loaders and the map and reload work (ConfigSPages.cpp, ConfigSMaps.cpp, ...) ----
    void TabCambioShow();
    void TabLambdaShow();
    void TabSensoreShow();
    void TabEmissioniShow();
    void TabAutoTarShow();
    void TabCorrezioniShow();
    void TabKCoefficientiShow();
    void TabBenzinaShow();
    void TabAutocalibrazioneShow();
    void UpdateLambdaLayout();
    void ComputeKMapRange();
    void ComputePetrolMapBounds();
    void UpdatePetrolMapCursor();
    // Installs the grid painters (OnDrawCell) of the map pages.
    void installGridPainters();
    // Connects the hand-written handlers of the map and reload work.
    void connectMapHandlers();
    void connectReloadHandlers();
    // Runs the loader of page (nothing for a page without one).
    void runPageLoader(QWidget *page);

    // ---- changes with default reloads (ConfigSReloads.cpp) ----
    void ComboCarburanteKeyPress(QChar key);
    void ComboFullGroupKeyPress(QChar key);
    void ComboTipoIniettoreKeyPress(QChar key);
    void CheckMultiAirClick();
    void ButtonAzzeraMappaClick();
    // Writes an injector parameter record (twelve fields; null does nothing).
    void ApplyInjectorParams(const std::uint32_t *record);
    void EditRiduttoreEnter();
    void EditRiduttoreExit();
    void EditRiduttoreKeyPress(QChar key);
    void ComboRiduttoreKeyPress(QChar key);
    void ButtonResetClick();
    void ComboAccensioneKeyPress(QChar key);
    void ComboCilindriKeyPress(QChar key);
    void EditNameIniettoreKeyPress();
    void ComboSensorePressioneKeyPress(QChar key);
    void ComboTempRiduttoreKeyPress(QChar key);
    void ComboTempMotoreKeyPress(QChar key);
    void EditCorrBancata2KeyPress(QChar key);
    // ---- option handlers (ConfigSOptions.cpp) ----
    void CheckPosterioreClick();
    void RadioMonofuelClick(QWidget *sender);
    void ComboTipoLambdaKeyPress(QChar key);
    void ButtonMinusClick() { moveEnrichment(-5); }
    void ButtonPlusClick() { moveEnrichment(5); }
    void ButtonMinusExtraInjClick() { moveExtraInj(-1); }
    void ButtonPlusExtraInjClick() { moveExtraInj(1); }
    void UpDownMapClick(bool up);
    void EditRitMinKeyPress(QChar key);
    void EditTempMonofuelKeyPress(kit::TNumericEdit *edit, QChar key);
    void EditTempGasBassaKeyPress(QChar key);
    void EditPartenzeEmergenzaKeyPress(QChar key);
    void EditIstantaneoValueKeyPress(QChar key);
    void ButtonPartenzeClick();
    void EditHighTempKeyPress(QChar key);
    void EditBassaPressioneKeyPress(QChar key);
    void EditGiriCutoffKeyPress(kit::TNumericEdit *edit, QChar key);
    void ButtonMinLevelClick() { learnLevel(false); }
    void ButtonMaxLevelClick() { learnLevel(true); }
    void ButtonFindLevelClick();
    void connectOptionHandlers();
    void moveEnrichment(int delta);
    void moveExtraInj(int delta);
    void learnLevel(bool max);
    // An information (or error) box with the editor's caption.
    void infoBox(int textNumber, bool error = false);
    // ---- petrol strategies and injection sequence (ConfigSPetrol.cpp) ----
    void RadioGasClick(QWidget *sender);
    void RadioGasAltiGiriClick(QWidget *sender);
    void CheckIstantaneoClick();
    void CheckParzializzaClick();
    void CheckGoToPetrolWhenTGasMinClick();
    void EditGiriPerBenzinaKeyPress(kit::TNumericEdit *edit, QChar key);
    void EditTempoBenzina0KeyPress(kit::TNumericEdit *edit, QChar key);
    void CheckModificaSequenzaClick();
    bool CanChangeSequence();
    static QString FormatSequenceMask(int mask);
    void FillSequenceCombo();
    void ComboSequenzaChange();
    void CheckSplitFuelClick();
    // Writes a split-fuel edit over columns first..last of a row (0 loads, 1 values); a load
    // that would break the increasing order is skipped.
    void ApplySplitFuelEdit(int row, int first, int last, double value, int mode);
    void GridSequenzaSelectCell(int column, int row, bool &canSelect);
    // The page's enabling rules (show form or click form).
    void applyPetrolRules(bool showForm, bool fromSequence);
    void splitFuelVisibility();
    void connectPetrolHandlers();
    // ---- the option pages' grids (ConfigSOptionGrids.cpp) ----
    void DrawGridAnticipoDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridDifMaxLevelDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void EditAdvanceMap();
    void EditDifMaxLevel();
    void GridSequenzaDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    // Centres ComboSequenza over a cell of GridSequenza.
    void placeSequenceCombo(int column, int row);
    void DrawGridSplitFuelDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void EditSplitFuel();
    void DrawGridSplitFuelDblClick(int col, int row);
    void DrawGridSplitFuelKeyPress(QChar key);
    void connectOptionGrids();
    // The EMISSIONI page's one-row grids take the lambda-target grid's cell size.
    void layoutOneRowGrids();
    // The adaptivity grid over the K map: its place, its rows and its first column the K map's,
    // its columns (one per pair of the K map's) sharing the rest of the width.
    void fitAdaptivityGrid();
    // ---- auto-calibration page (ConfigSAutocal.cpp) ----
    void ButtonAdAutocalResetClick() { runAutocalCommand(1); }
    void ButtonAdAutocalRestartClick() { runAutocalCommand(2); }
    void ButtonAdAutocalEndClick() { runAutocalCommand(3); }
    void runAutocalCommand(int subCommand);
    void connectAutocalHandlers();
    // ---- auto-calibration page's grids, thresholds and overlays (ConfigSAutocalPage.cpp) ----
    void ComputeAutocalThresholds();
    void PlaceThresholdArrows();
    // Whether the area of grid cell (row, col) of DrawGridPetrolNum is complete.
    bool IsAreaAcquired(int row, int col) const;
    void ButtonAutocalOverlayClick();
    void ActionOverlayPanelsExecute() { ButtonAutocalOverlayClick(); }
    void LayoutOverlayPanels();
    void UpdateOverlayPanels();
    void ShowOverlayPanels(bool visible);
    void EditSogliaGiriPerInterpolSKeyPress(QChar key);
    void DrawGridPetrolNumDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridPetrolMapDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridKAutocalDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridDiffKDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void connectAutocalPageHandlers();
    // Thresholds (rpm; loads in thousandths of a bar), their grid indices (header row and column
    // 0) and the arrows' pixel positions in PanelPetrolNum.
    int AutocalRpmThreshold = 0, AutocalMapThreshold = 0, AutocalHighMapThreshold = 0;
    int AutocalRpmColumn = 0, AutocalMapRow = 0, AutocalHighMapRow = 0;
    int AutocalArrowX = 0, AutocalArrowY1 = 0, AutocalArrowY2 = 0;
    // The petrol map's load bounds: 19 entries, the last the upper bound (bar).
    std::vector<double> PetrolLoadBounds;
    // The edition whose reducer rules apply (the fixed tables and the hint alike).
    reload::ReducerEdition reducerEdition() const;
    // The default configuration's number for the image as it stands (before any override).
    int defaultResourceId() const;
    // Restarts TimerDati as the only poller (nothing once the editor is closed).
    void restartTimerDati();

    // ---- lists (shared by FormShow and TranslateTexts) ----
    void BuildCylinderList();
    void BuildLambdaTypeList();
    void BuildLevelSensorList();
    // The unit labels of the inputs, in the texts textOf gives.
    void applyUnitLabels(const std::function<QString(int)> &textOf);

    // ---- state (members named as the editor's rules name them) ----
    int InterfaceColour = 0;
    int InterfaceColourRed = 0, InterfaceColourGreen = 0, InterfaceColourBlue = 0;
    KMapUndoStack KMapUndoList; // at most eight steps, for the whole run
    bool Loading = false;
    bool HideLambdaButtonPending = true;
    bool OpenOnAutocalPage = false;
    bool FirstShowing = true;
    bool Closed = false; // closed since its last showing: the main window polls, the tick stays stopped
    int LastReturnDelay = -1;
    std::array<QWidget *, 6> OverlayPanels{};
    std::array<int, 6> AutocalAreaThresholds{};
    int ShownAutocalPhase = 0; // the ECU's phase, read on any page (first tick of a showing, every 100th)
    bool PhaseReadDue = false; // the next tick reads the phase (set at every showing)
    int AutocalPagePhase = 0;  // the phase whose caption and panels the page shows
    // Cell bounds of the live cursors.
    cells::Bounds Cells;
    // Cursor state.
    int CursorColumn = 0, CursorRow = 0, CursorX = 0, CursorY = 0;
    int KMapPointRpm = 0;        // the K-map working point as last placed
    double KMapPointTime = 0;
    int LastCursorRpm = 0;
    double LastKMapCursorTime = 0, LastZoneCursorTime = 0, LastEmissionCursorTime = 0;
    int LastCursorMap = 0;
    int CursorUnchangedTicks = 50;
    int EmissionCursorColumn = 0, EmissionCursorRow = 0, EmissionCursorTimeRow = 0;
    int CorrectionZone = 0, CorrectionZoneOffIdle = 0;
    int ZoneMarkerStep = 0, ZoneMarkerY = 0;
    int GasTempColumn = 0, ReducerTempColumn = 0;
    int LastGasTempRaw = 0, LastReducerTempRaw = 0;
    int SplitFuelColumn = 0, LastSplitDiffPressure = 0;
    // Live values of the tick.
    int LiveRpm = 0;
    double LiveLambda1 = 0, LiveLambdaMax = 0, LiveGasTime = 0, LivePetrolTime = 0;
    int LiveFlagsWord = 0, LiveStatusWord = 0, LiveReducerTempRaw = 0, LiveLevel = 0;
    int LiveDiffPressure = 0, LiveGasTempRaw = 0, LiveManifoldPressure = 0, LiveGasCorrection = 0;
    double LiveLambda2 = 0, LiveGasTime2 = 0, LivePetrolTime2 = 0;
    std::array<unsigned char, 50> ObdBlock{};
    std::array<unsigned char, 50> AutocalBlock{};
    int TickCounter = 0;
    int PrevLiveStatusWord = 0;
    int PrevEnrichFilterBit = 0;
    bool LambdaDefaultsPending = false;
    int LambdaDefaultsTicks = 0;
    // Handed to the map work: the members its Parts name.
    int ShownFuelIndex = 0, ShownInjectorType = 0, ShownReducerType = 0, ShownInjectionMode = 0;
    double ShownReducerPressure = 0;
    bool AutoTarFirstType93 = true;

    // ---- map pages (ConfigSMaps.cpp, ConfigSPages.cpp) ----
    unsigned KMapMin = 255, KMapMax = 0; // the K map's colour range
    bool AutoTarType93Layout = false;    // the MODIFICA CALIBR page is laid out for type 93
    void DrawGridKDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void EditKMapSelection();
    void PushKMapUndo();
    void UndoKMap();
    void ClearKMapUndo();
    // Whether the K map may be edited now (not during a calibration on a connected ECU).
    bool CanEditKMap() const;
    // Asked before every write of the K map (the grid's edits, the breakpoints, the carburation
    // corrections and their arrows): when it may not be edited now, says so (text 903) and
    // answers true.
    bool refuseKMapEdit();
    void PopupMenuGridPopup();
    void MenuCopiaTaraturaClick();
    void MenuIncollaTaraturaClick();
    void MenuEstendiRadialmenteSelezioneMappaClick();
    void MenuEstendiRigaSelezioneMappaClick();
    void MenuEstendiColonnaSelezioneMappaClick();
    void ButtonModificaRifTarClick();
    // The arrow keys that leave a map grid at its first or last row (all map grids).
    void DrawGridKKeyDown(kit::TDrawGrid *grid, int &key, Qt::KeyboardModifiers modifiers);
    void RadioMappaCalClick();
    void RadioAdattaClick();
    void CheckColorClick();
    void DrawGridAdattaDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void EditAdaptivityMap();
    void DrawGridEmissioniDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridEmissioniDblClick(int col, int row);
    void EditEmissionMapSelection();
    void DrawGridTempGasDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void DrawGridTempRidDrawCell(QPainter &p, int col, int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    void EditGasTempCorrections();
    void EditReducerTempCorrections();
    void ComboCambioKeyPress();
    void ComboNumeroSondeKeyPress();
    void ComboSegnaleGiriKeyPress();
    void ComboSensoreKeyPress();
    void ButtonAccettaClick();
    void CheckRitornoBenzinaClick();
    void ShowLevelSensorRefs();
    void TabTaraturaShow();
    void TabIniezioneShow();
    void TabPressioneShow();

    // Text n in the language of the last TranslateTexts (Italian before the first): the
    // message texts from the form's text table, every other number from the translator.
    QString text(int n) const;
    QHash<int, QString> Texts;

    // ---- framework controls ----
    kit::TPanelImage *PanelButton = nullptr;
    kit::TPanelImage *PanelGeneral = nullptr;
    QStackedWidget *PageControl = nullptr;
    kit::TPanelImage *PanelBarra = nullptr;
    kit::TLinkMark *LinkMark = nullptr; // over the status panel's LED row while the port is closed
    std::array<kit::TButtonImage *, 11> PageButtons{};
    kit::TButtonImage *ButtonCambio = nullptr, *ButtonLambda = nullptr, *ButtonSensori = nullptr,
                      *ButtonMappa = nullptr, *ButtonBenzina = nullptr, *ButtonModifica = nullptr,
                      *ButtonEmissioni = nullptr, *ButtonCorrezioni = nullptr, *ButtonTaratura = nullptr,
                      *ButtonVariatore = nullptr, *ButtonAutocalibrazione = nullptr;
    QTimer *TimerDati = nullptr;
    QMenu *PopupMenuGrid = nullptr;
    QMenu *PopupPetrolRpmMap = nullptr;
    QAction *MenuCopia = nullptr, *MenuIncolla = nullptr, *MenuEstendiRadialmenteSelezioneMappa = nullptr,
            *MenuEstendiRigaSelezioneMappa = nullptr, *MenuEstendiColonnaSelezioneMappa = nullptr,
            *MenuUndoMappa = nullptr, *MenuPetrolCopy = nullptr, *MenuPetrolPaste = nullptr;
    TBalloonHint *BalloonHint = nullptr;
    QAction *ActionAddMarker = nullptr;
    QAction *ActionOverlayPanels = nullptr;
    TFormModificaMappa *FormModificaMappa = nullptr;
    // The page stack's pages by name.
    QWidget *page(const char *name) const { return control(name); }

    // The zoom the window is built with, and a design pixel size at that zoom.
    int builtZoom() const { return m_zoom; }
    int px(int design) const { return design * m_zoom / 100; }
    // Centred on the work area when it is large enough and holds the window, else maximised
    // (construction places the window on the primary screen's work area).
    void placeOn(const QRect &workArea);

    // The oscilloscope the markers go to: the main window's (a test may hand its own).
    std::function<app::Oscilloscope *()> ScopeSource;
    app::Oscilloscope *scope() const;

    // The input bindings of the editor (ConfigBindings.cpp).
    const Binding *bindingOf(const QWidget *w) const;

signals:
    // After a page became the active one (its loader has run).
    void pageShown(QWidget *page);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // ---- map pages' helpers (a missing control is left alone)
    GridPictures gridPictures() const;
    // The common part of a grid's paint: pictures (kept by the caller), interface colour, active.
    void initGridPaint(GridPaint &paint, const GridPictures &pictures, const QWidget *grid) const;
    // The working point as the map grids draw it.
    WorkingPoint workingPoint() const;
    // The K-map working point as that K-map grid draws it.
    WorkingPoint kMapWorkingPoint(const kit::TDrawGrid *g) const;
    // A cell of a temperature-correction grid, `liveColumn` marked.
    void drawTempGrid(QPainter &p, const char *grid, int liveColumn, std::function<int(int)> point,
                      std::function<int(int)> correction, int col, int row, const QRect &rect,
                      kit::TDrawGrid::DrawState state);
    // The image controls gridPictures() reads, found once (a cell painter asks for every cell).
    mutable std::array<const TImage *, 12> m_gridImages{};
    mutable bool m_gridImagesFound = false;
    // The picture of the named image control (null when there is none).
    QImage pictureOf(const char *name) const;
    QColor interfaceColour() const;
    bool isActiveControl(const QWidget *w) const;
    // A cell of one of the EMISSIONI page's one-row grids: `header` in column 0, text(i) in
    // column i + 1.
    void drawOneRowGrid(QPainter &p, const char *grid, const QString &header, std::function<QString(int)> text, int col,
                        int row, const QRect &rect, kit::TDrawGrid::DrawState state);
    double lambdaTargetOf(int row, int col) const;
    void showCtl(const char *name, bool visible) const;
    void enableCtl(const char *name, bool enabled) const;
    void setNum(const char *name, double value) const;
    void setInt(const char *name, double value) const;
    void setChecked(const char *name, bool checked) const;
    bool isChecked(const char *name) const;
    void setItem(const char *name, int index) const;
    void setItemByCode(const char *name, int code) const;
    void loadChangeoverRows();
    void connectPageHandlers();

    void buildFrame();
    void buildPages();
    void buildStatusBar();
    void buildMenusAndActions();
    void layoutPageBar();
    void applySkin();
    void applyPlainPictures();
    // The status bar's read-outs: centred on their pictures in a colour that reads on them.
    void styleReadouts();
    void setGridSizes();
    void setBindings();
    void connectInputs();
    void placeTopLevel();
    void placeStatusPanels();
    // The common steps of the default reloads after the question and the write.
    void runDefaultReload(reload::Kind kind);
    // A Yes/No question with the editor's caption (No the default unless yesDefault).
    bool askYesNo(int textNumber, bool yesDefault = false);
    void refreshReducerLimits();
    QWidget *makeControl(const struct Ctl &row, QWidget *parent);
    void registerControl(QWidget *w);

    TStreamDati &m_data;
    QPointer<app::TFormMain> m_main;
    int m_zoom = 100;
    QHash<QByteArray, QWidget *> m_controls;
    // The rest of the construction (ensurePages).
    void buildRest();
    bool m_pagesBuilt = false;
    bool m_textsPending = false;    // TranslateTexts was called before the pages were built
    bool m_textsTranslated = false; // TranslateTexts has given the texts of a translator
    bool m_tickRunning = false;
    bool m_fitPending = false; // a fit of the grids to their panels is queued
    QPoint m_placedAt{-1, -1}; // the placement's top-left at the last showing
    QRect m_shownGeometry;     // the window's client area when it was last closed
};

} // namespace config
