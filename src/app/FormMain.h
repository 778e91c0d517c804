#pragma once
// The main window: eight picture buttons for the main functions, the menu bar, the
// four-panel status bar, the service and interface-device pictures and the tray icon. It
// owns the choice of language and zoom, follows the link and image events of the data module
// (WM_DATI_EVENT) and connects by itself on its first idle moment.
//
// Thread: GUI thread only.
#include "app/ShellData.h"
#include "app/UpperWindows.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QSpacerItem;
class QSystemTrayIcon;
namespace kit {
class TButtonImage;
class TPanelImage;
} // namespace kit

namespace app {

struct RoadContext;
class TFormFile;
class TFormSplash;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window (construction steps 1-15). data outlives the window.
    explicit TFormMain(ShellData &data, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The windows created at start-up beside this one (may stay null).
    void setConfigForm(ConfigEditor *f);
    void setScopeForm(Oscilloscope *f);
    // A later oscilloscope (a top-level window the live view made) becomes the one in force;
    // this window frees it when it is destroyed. Closing this window closes the one in force.
    void adoptScopeForm(Oscilloscope *f);
    ConfigEditor *configForm() const;
    Oscilloscope *scopeForm() const;

    // ---- components (named as their objectName) ----
    kit::TButtonImage *ButtonConfig = nullptr, *ButtonVisualizza = nullptr, *ButtonDiagnosi = nullptr,
                      *ButtonTara = nullptr, *ButtonRiprogramma = nullptr, *ButtonCarica = nullptr,
                      *ButtonSalva = nullptr, *ButtonTermina = nullptr;
    QWidget *PanelScroll = nullptr;
    QLabel *ImageServiceOff = nullptr, *ImageServiceOn = nullptr, *ImageServiceOnAlrt = nullptr,
           *ImageServiceOnPswd = nullptr, *ImageServiceOnPswdAlrt = nullptr, *ImageBee = nullptr;
    QLabel *LabelEsclusioneInjGas = nullptr;
    QWidget *PanelStatusBar = nullptr;
    kit::TPanelImage *PanelEcu = nullptr, *PanelConfig = nullptr, *PanelFirmware = nullptr, *PanelGplCng = nullptr;

    QMenuBar *MainMenu = nullptr;
    QMenu *MenuFile = nullptr, *MenuCpu = nullptr, *MenuConfig = nullptr, *MenuAiuto = nullptr;
    QMenu *MenuSelLingua = nullptr, *MenuZoom = nullptr, *MenuTipoSoftware = nullptr,
          *MenuConnessioneVirtuale = nullptr, *MenuFirmware = nullptr, *MenuSoftware = nullptr, *MenuCripto = nullptr,
          *MenuPc = nullptr, *MenuUltimoScarico = nullptr, *MenuSN = nullptr;
    QAction *MenuApri = nullptr, *MenuSalva = nullptr, *MenuBloccoNote = nullptr, *MenuSalvaConfigNote = nullptr,
            *MenuSalvaHcf = nullptr, *MenuSalvaEhcf = nullptr, *MenuProgCliente = nullptr, *MenuApriHcf = nullptr,
            *MenuControllaHcf = nullptr, *MenuEsci = nullptr;
    QAction *MenuConnetti = nullptr, *MenuDisconnetti = nullptr, *MenuResetCpu = nullptr;
    QAction *MenuZoomDefault = nullptr, *MenuZoomIn = nullptr, *MenuZoomOut = nullptr;
    QAction *MenuNyra = nullptr, *MenuVolq = nullptr;
    QAction *MenuVersioneFirmware = nullptr, *MenuVersioneSoftware = nullptr, *MenuCriptoProvider = nullptr,
            *MenuVersionePc = nullptr, *MenuDataUltimoScarico = nullptr, *MenuIniettore = nullptr;
    QAction *MenuManuals = nullptr, *N10 = nullptr, *MenuAbout = nullptr, *MenuAggiornaFiles = nullptr;
    QList<QAction *> MenuRadioVirtual;

    QList<QAction *> MainActionList;
    QAction *ActionConnetti = nullptr, *ActionDisconnetti = nullptr, *ActionProgramma = nullptr, *ActionConf = nullptr,
            *ActionVisualizza = nullptr, *ActionDiagnosi = nullptr, *ActionTara = nullptr, *ActionSalvaConf = nullptr,
            *ActionApriConf = nullptr, *ActionSalva = nullptr, *ActionApri = nullptr, *ActionResetDaPc = nullptr,
            *ActionResetCentralina = nullptr, *ActionEsci = nullptr, *ActionAddMarker = nullptr;
    // Actions that do nothing in this program; their menu items are hidden.
    QAction *ActionFileHcf = nullptr, *ActionFileEhcf = nullptr, *ActionBloccoNote = nullptr,
            *ActionSalvaNote = nullptr, *ActionProgrammaCliente = nullptr;

    QMenu *FormPopupMenu = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

    // The data folder ("<documents>/Quillon", or the program's folder with a trailing "/").
    QString DataFolder;
    // Start folders of the four file dialogs (set at the first showing).
    QString SaveDialogFolder, OpenDialogFolder, OpenDialogFileFolder, OpenDialogPdfFolder;
    // Default extension and filter of the configuration dialogs (SetConfigFileFilter).
    QString ConfigDefaultExt, ConfigFilter, OpenDialogTitle, SaveDialogTitle;

    // ---- texts kept for the actions (ApplyLanguage) ----
    QString TextConfig, TextFirmware, TextConnected, TextNotConnected, TextCheckLink, TextWarning, TextVersion,
        TextLoading, TextEcuInit, TextSaving, TextCompleted, TextAskUpdate, TextLoadErrors, TextAskSave,
        TextProgramming, TextNoFile, TextAskReset, TextResetFailed, TextCng, TextLpg, TextAskUpdateFiles;

    // ---- state of the actions ----
    // True only while the reset from the PC runs its disconnect and connect.
    bool ResetFromPcPending = false;
    // The last live view, diagnosis window and file dialog created, and whether one was
    // created (each new opening frees the previous one; closing the main window frees them).
    QPointer<QWidget> LiveViewForm, DiagnosisForm;
    QPointer<TFormFile> FileDialogForm;
    bool LiveViewOpen = false, DiagnosisOpen = false, FileDialogOpen = false;

    // The live view and the diagnosis window live in libraries above this one: a factory
    // makes a new one owned by `owner` (mode 0 live view, 1 auto-calibration; the diagnosis
    // window ignores it). While no factory is set, the actions that open it stay disabled.
    using ChildFactory = std::function<QWidget *(TFormMain &owner, int mode)>;
    void setLiveViewFactory(ChildFactory factory);
    void setDiagnosisFactory(ChildFactory factory);

    // ---- handlers ----
    void FormShow();
    // The automatic connect of the first idle moment; firstIdleDone() follows it (with its
    // warning box closed).
    void OnFirstIdle();
    void ApplyLanguage();
    void OnLanguageItemClick(QAction *item);
    void SetConfigFileFilter();
    void WMStatus(std::uintptr_t wParam, std::intptr_t kind);
    void WMDeviceChange(std::uintptr_t eventCode);
    void ActionConnettiExecute();
    void ActionDisconnettiExecute();
    void ActionConfExecute();
    void ActionEsciExecute();
    void ActionAddMarkerExecute();
    void MenuAboutClick();
    void MenuManualsClick();
    void MenuZoomDefaultClick();
    void MenuZoomInClick();
    void MenuZoomOutClick();
    void MenuSoftwareClick(QAction *item);
    void TrayIconClick();
    void ImageBeeClick();
    void OpenConfigurationForm();
    void ActionProgrammaExecute();
    void ActionVisualizzaExecute();
    void ActionTaraExecute();
    void ActionDiagnosiExecute();
    void ActionSalvaConfExecute();
    void ActionApriConfExecute();
    void ActionSalvaExecute();
    void ActionResetDaPcExecute();
    void MenuAggiornaFilesClick();
    void ImageServiceClick();

    // The save question: 7 (No) at once when the image has no changes; else Yes, No or
    // Cancel (6, 7, 2), Yes saving through the save dialog first. A Yes whose save did not
    // complete (dialog cancelled, file not written) answers Cancel, so nothing is lost.
    int AskSaveConfiguration();
    // Saves the image through the save dialog; true when a file was written whole.
    bool SaveImageToFile();
    // The service picture and the reprogramming button's lock from the service block.
    void UpdateServiceIcon();
    // What the child windows call when they close: refresh and enable the main window.
    void EnableAfterLiveView();
    void EnableAfterDiagnosis();
    void RefreshStatusAfterSave();
    void RefreshStatusAfterLoad();
    void RefreshConfigurationStatus();

    // The zoom the window was built with (the setting read through the range rule).
    int builtZoom() const { return m_zoom; }
    // The splash between construction and the first showing (null afterwards).
    TFormSplash *splash() const;
    // The text of a status-bar panel and its font colour.
    static QString panelText(const kit::TPanelImage *panel);
    static QColor panelTextColour(const kit::TPanelImage *panel);
    // Whether the first showing has run.
    bool shown() const { return m_firstShowDone; }

signals:
    // The first idle moment's connect has ended: the window shows what it will show at rest.
    void firstIdleDone();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildComponents();
    // A pixel size of the design (zoom 100) at the zoom the window is built with.
    int px(int designPixels) const;
    // Step 10's placement of PanelScroll under ButtonTermina (see the constructor).
    void placeScrollPanel();
    void buildMenus();
    void buildActions();
    void applySkin();
    void buildLanguageMenus();
    void refreshInfoMenus();
    // The main window's pieces for the connect, disconnect and reprogram roads.
    RoadContext roadContext();
    void refreshConfigAndFuel();
    void openLiveView(int mode);
    void openFileDialog(int mode);
    void freeChildWindows();
    // Closes the oscilloscope when shown; false when it stays open (its recording kept).
    bool closeOscilloscope();
    // Stops the oscilloscope's recording and asks whether one not saved may be given up; the
    // recording stays until the oscilloscope discards it.
    bool mayDiscardScopeRecording();
    int box(const QString &text, unsigned flags);
    void setPanel(kit::TPanelImage *panel, const QString &text, const QColor &colour = QColor());
    QString fuelWord();
    QAction *newAction(const char *name, const QString &caption);

    ShellData &m_data;
    UpperRef<ConfigEditor> m_config;
    UpperRef<Oscilloscope> m_scope;
    QList<QPointer<QWidget>> m_adoptedScopes;
    QPointer<TFormSplash> m_splash;
    int m_zoom = 100;
    QSpacerItem *m_scrollGap = nullptr; // between the buttons and PanelScroll
    bool m_firstShowDone = false;
    bool m_firstIdlePending = false;
    QList<QAction *> m_popupItems;
    QList<QAction *> m_menuItems;
    ChildFactory m_liveViewFactory, m_diagnosisFactory;
    unsigned char m_fileDialogResult = 0;
    bool m_closeWithoutQuestion = false;
};

} // namespace app
