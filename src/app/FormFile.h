#pragma once
// The configuration file dialog: saves the image as a configuration file, loads a
// configuration file into the image (and into the connected ECU), or sends a configuration
// file by e-mail. It lists the configuration files of one fuel folder of the data folder
// ("ConfigLPG" or "ConfigCNG") with their dates; the process's current folder is that fuel
// folder while the dialog is open and the data folder after it closes.
//
// Use (main window): one instance per use, shown modeless while the main window is disabled;
// closedInMode() tells the main window to refresh and re-enable itself (mode 0 after a save,
// 1 after a load); addMarkerRequested() is F12 for the oscilloscope's manual marker.
//
// Thread: GUI thread only. The data module outlives the dialog.
#include "data/TransferRequest.h"

#include <QByteArray>
#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QString>
#include <functional>

class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QLocale;
class QTreeWidget;
class QTreeWidgetItem;
class TStreamDati;
namespace kit {
class TButtonImage;
class TKeyComboBox;
class TPanelImage;
} // namespace kit

namespace app {

class TFormAttesa;
class WaitWindow;

// Pure rules of the dialog (no widgets).
namespace configfile {
// The extension of configuration files from the edition's text for an ECU type: at most
// three characters, up to the first zero.
QString extension(const QByteArray &confExt);
// Save: folder + name, with "." + ext appended unless the name already ends in it (any case).
QString savePath(const QString &folder, const QString &name, const QString &ext);
// Save: whether a typed name names a file of the folder: it holds no '/' or '\' and is
// more than dots.
bool nameStaysInFolder(const QString &name);
// Load and send: the name with "." + ext appended unless it holds ext anywhere (any case).
QString nameWithExtension(const QString &name, const QString &ext);
// The separator that a locale's short date or time format puts after its first field, quotes
// removed; fallback when it has none but blanks (a month written in words).
QString formatSeparator(const QString &format, const QString &fallback);
// The list's date column: day/month/year - hour:minute, two digits each, the year in full;
// "/" and ":" are the locale's date and time separators.
QString dateText(const QDateTime &local, const QLocale &locale);
// Index of the ECU-family list for an ECU type: 31, 53, 56: 1; 37: 2; 38: 3; else 0.
int ecuFamilyIndex(int ecuType);
// The ECU type whose extension a family item lists (30, 31, 37, 38) and the offline type a
// load without ECU gives the image (55, 56, 37, 38); 0 for no item.
int familyExtensionType(int index);
int familyOfflineType(int index);
// The most characters a path or a subject may have for the mail program; longer ones are
// refused whole, never cut.
constexpr int kMailFieldMax = 255;
bool mailCanCarry(const QString &text);
// Order of the file list: by caption without regard to letter case; captions that differ
// only in case in a fixed order.
bool captionLess(const QString &a, const QString &b);
// The file list's place in its panel: inside the panel's frame (frame: its thickness on each
// side, 0 for the plain look) and at least 2 pixels in from the edge, down to the bottom.
QRect listPlace(const QSize &panel, const QMargins &frame);
} // namespace configfile

class TFormFile : public QDialog {
    Q_OBJECT
public:
    enum Mode { ModeSave = 0, ModeLoad = 1 };
    // One whole-configuration run; true = completed.
    using TransferFn = transfer::TransferFn;

    // Builds the dialog for dataFolder; in load mode sets *result (when given) to 1.
    TFormFile(TStreamDati &data, TransferFn transfer, QWidget *owner, const QString &dataFolder, int mode,
              unsigned char *result = nullptr);
    ~TFormFile() override;

    // ---- components (named as their objectName) ----
    kit::TPanelImage *PanelFile = nullptr, *PanelFilename = nullptr, *PanelType = nullptr;
    QTreeWidget *ListFile = nullptr;
    QLineEdit *EditName = nullptr;
    QLabel *LabelFile = nullptr, *LabelEcuType = nullptr, *LabelCarburante = nullptr;
    QComboBox *ComboEcuType = nullptr;
    kit::TKeyComboBox *ComboCarburante = nullptr;
    kit::TButtonImage *ButtonOk = nullptr, *ButtonAnnulla = nullptr, *ButtonExit = nullptr, *ButtonSend = nullptr;
    QLabel *ImageSalva = nullptr, *ImageCarica = nullptr;
    QAction *ActionAddMarker = nullptr;

    // ---- handlers ----
    void FormActivate(); // runs once, at the first showing
    void FillFileList();
    void ButtonOkClick();
    void ButtonExitClick();
    void ButtonSendClick();
    void ComboCarburanteChange();
    void ComboEcuTypeChange();
    void SaveConfiguration();
    void LoadConfiguration();

    int mode() const { return m_mode; }
    QString baseFolder() const { return m_baseFolder; }
    QString fuelFolder() const { return m_fuelFolder; }
    QString configExt() const { return m_configExt; }

    void done(int result) override;

signals:
    void closedInMode(int mode);
    void addMarkerRequested();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void build();
    // Every control's place and size and the text by zoom / 100 (the window's own size apart).
    void scaleContents(int zoom);
    void applySkin();
    void translate();
    void setFuelFolder(bool cng);
    void refillAndSelect();
    // The file name on disk of the listed item with this caption; empty when none has it.
    QString listedFileName(const QString &caption) const;
    void openWait(WaitWindow &wait, int clip, int caption, int label);
    void bringMainToFront();
    QString text(int n) const;
    int box(int textNumber, unsigned flags);

    TStreamDati &m_data;
    TransferFn m_transfer;
    QWidget *m_contents = nullptr; // the scrolled area that holds every control
    int m_mode = ModeSave;
    QString m_baseFolder, m_fuelFolder, m_configExt;
    bool m_activated = false;
    bool m_closed = false;
};

} // namespace app
