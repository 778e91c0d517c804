#pragma once
// The maintenance-service dialog: the service interval, the installer text, the inhibition of
// the switch to gas and the PIN that protects them, kept in the ECU's service block.
//
// Until the PIN is accepted the dialog shows the service data read-only; an ECU without PIN
// opens on the service view at once. Three four-digit entries that are not accepted close the
// dialog on the third. Closing writes the whole block when any setting changed. A write the
// ECU refuses is reported with an error box.
//
// Ticking the PIN protection proposes the default PIN; when there is none the new-PIN view
// opens at once, and leaving it without a PIN unticks the protection again. A block written
// with PIN 0 (no protection) always leaves the protection box unticked.
//
// Use: TFormService dlg(data, mainWindow); dlg.exec(); then refresh the service picture.
// The PIN is never logged; it is shown only masked, as typed.
//
// Thread: GUI thread only. The data module outlives the dialog.
#include "app/ServicePin.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TStreamDati;
namespace kit {
class TButtonImage;
class TNumericEdit;
class TPanelImage;
} // namespace kit

namespace app {

class TFormService : public QDialog {
    Q_OBJECT
public:
    TFormService(TStreamDati &data, QWidget *owner = nullptr);
    ~TFormService() override;

    // ---- components (named as their objectName) ----
    kit::TPanelImage *PanelPin = nullptr, *PanelData = nullptr, *PanelService = nullptr, *PanelNewPin = nullptr;
    QLabel *LabelInsPin = nullptr;
    QLineEdit *EditInsPin = nullptr;
    QPushButton *ButtonResetPin = nullptr;
    QLabel *LabelData = nullptr, *LabelCurrData = nullptr, *LabelHours = nullptr, *LabelCurrHours = nullptr,
           *LabCurrHours = nullptr, *LabelTagliandiEffettuatiData = nullptr, *LabelNumTagliandiEffettuatiData = nullptr;
    QLabel *LabelMemoData = nullptr;
    QPlainTextEdit *MemoData = nullptr;
    QLabel *LabelEditHours = nullptr;
    kit::TNumericEdit *EditCurrHours = nullptr;
    QCheckBox *CheckEnableService = nullptr, *CheckDisableGas = nullptr, *CheckServicePin = nullptr;
    QPushButton *ButtonModifyPin = nullptr;
    QLabel *LabelTagliandiEffettuatiService = nullptr, *LabelNumTagliandiEffettuatiService = nullptr;
    QPushButton *ButtonAzzeraNumeroTagliandiEffettuati = nullptr;
    QLabel *LabelPartenzeGasConsentite = nullptr, *LabelPartenzeGasEffettuate = nullptr;
    kit::TNumericEdit *EditPartenzeEmergenza = nullptr;
    QLabel *LabelPin = nullptr, *LabelPin2 = nullptr;
    QLineEdit *EditPin = nullptr, *EditPin2 = nullptr;
    QPushButton *ButtonNewPin = nullptr, *ButtonOldPin = nullptr;
    kit::TButtonImage *ButtonExit = nullptr;

    // ---- handlers ----
    void CheckPin(const QString &typed);
    void TranslateTexts();
    void EditInsPinChange();
    void CheckEnableServiceClick();
    void CheckDisableGasClick();
    void CheckServicePinClick();
    void ButtonModifyPinClick();
    void ButtonNewPinClick();
    void ButtonOldPinClick();
    void EditDataChange();
    void EditStandardKeyPress(QChar key);
    void ButtonExitClick();

    // State, for the main window and the tests.
    bool pinAccepted() const { return m_accepted; }
    bool changed() const { return m_changed; }
    bool dataChanged() const { return m_dataChanged; }
    int attempts() const { return m_attempts; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void build();
    void applySkin();
    void FormClose();
    void setServiceInputsEnabled();
    void setSwitchOverVisible(bool on);
    // The two service-block writes; false when the ECU refused (then the box is shown).
    bool setServiceFlag(int n, bool on);
    bool writeServiceBlock(int hours, int pin, const QByteArray &text);
    void reportRefusal();

    TStreamDati &m_data;
    std::unique_ptr<ServicePinCheck> m_check;
    bool m_accepted = false;
    bool m_changed = false;
    bool m_dataChanged = false;
    bool m_closed = false;
    bool m_choosingFirstPin = false; // new-PIN view opened by ticking the protection without a proposed PIN
    int m_attempts = 0;
    QMetaObject::Connection m_insPinChange;
};

} // namespace app
