#pragma once
// The main window: eight picture buttons for the main functions, the menu bar, the
// four-panel status bar, the service and interface-device pictures and the tray icon. It
// owns the choice of language and zoom, follows the link and image events of the data module
// (WM_DATI_EVENT) and connects by itself on its first idle moment.
//
// Thread: GUI thread only.
#include "app/ShellData.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QSystemTrayIcon;
namespace kit {
class TButtonImage;
class TPanelImage;
} // namespace kit

namespace app {

class TFormConfig;
class TFormGraficoScope;
class TFormSplash;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window (construction steps 1-15). data outlives the window.
    explicit TFormMain(ShellData &data, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The windows created at start-up beside this one (may stay null).
    void setConfigForm(TFormConfig *f);
    void setScopeForm(TFormGraficoScope *f);
    TFormConfig *configForm() const;
    TFormGraficoScope *scopeForm() const;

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
          *MenuConnessioneVirtuale = nullptr, *MenuFirmware = nullptr, *MenuSoftware = nullptr,
          *MenuCripto = nullptr, *MenuPc = nullptr, *MenuUltimoScarico = nullptr, *MenuSN = nullptr;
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
    QAction *ActionConnetti = nullptr, *ActionDisconnetti = nullptr, *ActionProgramma = nullptr,
            *ActionConf = nullptr, *ActionVisualizza = nullptr, *ActionDiagnosi = nullptr, *ActionTara = nullptr,
            *ActionSalvaConf = nullptr, *ActionApriConf = nullptr, *ActionSalva = nullptr, *ActionApri = nullptr,
            *ActionResetDaPc = nullptr, *ActionResetCentralina = nullptr, *ActionEsci = nullptr,
            *ActionAddMarker = nullptr;

    QMenu *FormPopupMenu = nullptr;
    QSystemTrayIcon *TrayIcon = nullptr;

    // The data folder ("<documents>/Quillon", or the program's folder with a trailing "/").
    QString DataFolder;
    // Start folders of the four file dialogs (set at the first showing).
    QString SaveDialogFolder, OpenDialogFolder, OpenDialogFileFolder, OpenDialogPdfFolder;
    // Default extension and filter of the configuration dialogs (SetConfigFileFilter).
    QString ConfigDefaultExt, ConfigFilter, OpenDialogTitle, SaveDialogTitle;

    // ---- texts kept for the actions (ApplyLanguage) ----
    QString TextConfig, TextFirmware, TextConnected, TextNotConnected, TextCheckLink, TextWarning,
        TextVersion, TextLoading, TextEcuInit, TextSaving, TextCompleted, TextAskUpdate, TextLoadErrors,
        TextAskSave, TextProgramming, TextNoFile, TextAskReset, TextResetFailed, TextCng, TextLpg;

    // ---- handlers ----
    void FormShow();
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

    // The zoom the window was built with (the setting read through the range rule).
    int builtZoom() const { return m_zoom; }
    // The splash between construction and the first showing (null afterwards).
    TFormSplash *splash() const;
    // The text of a status-bar panel and its font colour.
    static QString panelText(const kit::TPanelImage *panel);
    static QColor panelTextColour(const kit::TPanelImage *panel);
    // Whether the first showing has run.
    bool shown() const { return m_firstShowDone; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildComponents();
    void buildMenus();
    void buildActions();
    void applySkin();
    void buildLanguageMenus();
    void refreshInfoMenus();
    void setPanel(kit::TPanelImage *panel, const QString &text, const QColor &colour = QColor());
    QString fuelWord();
    QAction *newAction(const char *name, const QString &caption);

    ShellData &m_data;
    QPointer<TFormConfig> m_config;
    QPointer<TFormGraficoScope> m_scope;
    QPointer<TFormSplash> m_splash;
    int m_zoom = 100;
    bool m_firstShowDone = false;
    bool m_firstIdlePending = false;
    QList<QAction *> m_popupItems;
    QList<QAction *> m_menuItems;
};

} // namespace app
