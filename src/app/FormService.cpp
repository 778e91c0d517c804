/*
 * A modal dialog that shows and edits the ECU's service block: the hours interval, the installer
 * text, the service flags, the PIN and the switch-over counters kept in array 237. It opens on a
 * PIN entry above a read-only view. A matching PIN in CheckPin swaps these for the editable
 * service view and only then wires its handlers. A change-PIN view can temporarily replace the
 * service view. Flag clicks are written to the data module at once. Every way of closing ends in
 * FormClose, which writes the hours, PIN and text once, and only when something was changed.
 */
#include "app/FormService.h"

#include "app/Edition.h"
#include "app/FormFileControls.h"
#include "app/Skin.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/Keys.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "transfer/Cp1252.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace app {

namespace {
// The key filter on MemoData stops typing at this count, while FormClose separately cuts the
// encoded text to 32 bytes.
constexpr int kServiceText = 20; // characters of the installer text

// The validator accepts zero to four digits so that partial entries stay editable. The text is
// later read as hexadecimal, so "0123" becomes 0x123 = 291.
QLineEdit *pinInput(QWidget *parent, const char *name, QRect geometry)
{
    auto *e = placed<QLineEdit>(parent, name, geometry);
    e->setMaxLength(4);
    e->setEchoMode(QLineEdit::Password);
    // Digits and Backspace only.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), e));
    return e;
}

// An enabled input gets a Base colour at twice the brightness of the window colour. A disabled
// input gets the palette's Light colour.
void setInputColour(QWidget *w, bool enabled)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base,
               enabled ? w->palette().color(QPalette::Active, QPalette::Window).lighter(200)
                       : p.color(QPalette::Light));
    w->setPalette(p);
}
} // namespace

TFormService::TFormService(TStreamDati &data, QWidget *owner) : QDialog(owner), m_data(data)
{
    setObjectName(QStringLiteral("FormService"));
    setModal(true);
    build();
    if (edition::skinned())
        applySkin();

    // 1. Random and work blocks of the PIN comparison.
    m_check = std::make_unique<ServicePinCheck>(platform::crypto());
    // 2. The read-only view.
    LabelCurrHours->setText(QString::number(m_data.GetServiceInterval()));
    LabelCurrData->setText(transfer::cp1252::toUnicode(m_data.GetServiceText()));
    // 3. An ECU without PIN is unlocked at once.
    CheckPin(EditInsPin->text());
    // 4. Texts; the PIN entry ready for typing.
    TranslateTexts();
    EditInsPin->selectAll();
    // Clears the flag after the start-up steps, so that only later edits make FormClose write the
    // block.
    m_changed = false;
    // Counts the four-character entries made in EditInsPinChange.
    m_attempts = 0;
    // 5. The switch-over counters, when the ECU has them and they were read.
    if (m_data.ReadGasDisableInfo()) {
        // Entry 0 of array 237 feeds both count labels and is the one FormClose increments. Entry
        // 1 goes before the slash, and entry 2 is the editable value.
        const int done = int(m_data.GetArrayValue(237, 0));
        LabelPartenzeGasEffettuate->setText(QString::number(int(m_data.GetArrayValue(237, 1))) + QLatin1Char('/'));
        LabelPartenzeGasEffettuate->adjustSize();
        // Right-aligns the label 4 pixels left of the input. For example, an input at x=300 and a
        // label 30 wide give x=266.
        LabelPartenzeGasEffettuate->move(EditPartenzeEmergenza->x() - 4 - LabelPartenzeGasEffettuate->width(),
                                         LabelPartenzeGasEffettuate->y());
        // Binds the input to the same entry (237, 2) that EditStandardKeyPress writes on Enter.
        EditPartenzeEmergenza->SetDataCode(237);
        EditPartenzeEmergenza->SetDataIndex(2);
        EditPartenzeEmergenza->SetAsInteger(int(m_data.GetArrayValue(237, 2)));
        LabelNumTagliandiEffettuatiData->setText(QString::number(done));
        LabelNumTagliandiEffettuatiService->setText(QString::number(done));
    } else {
        // Without the counters, the count rows of both views are hidden. The switch-over row is
        // left to setSwitchOverVisible.
        for (QLabel *l : {LabelTagliandiEffettuatiData, LabelNumTagliandiEffettuatiData,
                          LabelTagliandiEffettuatiService, LabelNumTagliandiEffettuatiService})
            l->hide();
    }
}

TFormService::~TFormService() = default;

void TFormService::build()
{
    // PanelPin and PanelData are visible first. PanelService covers both areas, from y 10 to 270,
    // and stays hidden until the PIN is accepted.
    setFixedSize(420, 330);
    PanelPin = placed<kit::TPanelImage>(this, "PanelPin", {10, 10, 400, 70});
    LabelInsPin = placed<QLabel>(PanelPin, "LabelInsPin", {15, 25, 200, 20});
    EditInsPin = pinInput(PanelPin, "EditInsPin", {230, 22, 70, 24});
    // The constructor's CheckPin tests this text. Setting it here does not count as an attempt,
    // because textChanged is connected only further down.
    EditInsPin->setText(QStringLiteral("0000"));
    ButtonResetPin = placed<QPushButton>(PanelPin, "ButtonResetPin", {310, 22, 70, 24});
    ButtonResetPin->hide();

    PanelData = placed<kit::TPanelImage>(this, "PanelData", {10, 90, 400, 180});
    LabelData = placed<QLabel>(PanelData, "LabelData", {15, 15, 200, 20});
    LabelCurrData = placed<QLabel>(PanelData, "LabelCurrData", {15, 40, 370, 20});
    // The installer text comes from the ECU as someone typed it: shown as it is, never as markup.
    LabelCurrData->setTextFormat(Qt::PlainText);
    LabelHours = placed<QLabel>(PanelData, "LabelHours", {15, 75, 250, 20});
    LabelCurrHours = placed<QLabel>(PanelData, "LabelCurrHours", {270, 75, 70, 20});
    LabCurrHours = placed<QLabel>(PanelData, "LabCurrHours", {345, 75, 30, 20});
    LabelTagliandiEffettuatiData = placed<QLabel>(PanelData, "LabelTagliandiEffettuatiData", {15, 110, 250, 20});
    LabelNumTagliandiEffettuatiData = placed<QLabel>(PanelData, "LabelNumTagliandiEffettuatiData", {270, 110, 70, 20});

    PanelService = placed<kit::TPanelImage>(this, "PanelService", {10, 10, 400, 260});
    PanelService->hide();
    LabelMemoData = placed<QLabel>(PanelService, "LabelMemoData", {15, 10, 200, 20});
    MemoData = placed<QPlainTextEdit>(PanelService, "MemoData", {15, 30, 370, 40});
    // Lets eventFilter refuse keys once the text reaches kServiceText characters.
    MemoData->installEventFilter(this);
    LabelEditHours = placed<QLabel>(PanelService, "LabelEditHours", {15, 80, 250, 20});
    EditCurrHours = placed<kit::TNumericEdit>(PanelService, "EditCurrHours", {270, 78, 80, 24});
    EditCurrHours->SetMaxValue(20000);
    EditCurrHours->SetMinValue(0);
    EditCurrHours->SetPrecision(1);
    // The hours' unit beside the input, in the colour of the read-only view's unit.
    EditCurrHours->SetUseUnitLabel(true);
    EditCurrHours->UnitLabel()->setFontColor(LabCurrHours->palette().color(QPalette::WindowText));
    CheckEnableService = placed<QCheckBox>(PanelService, "CheckEnableService", {15, 110, 370, 20});
    CheckDisableGas = placed<QCheckBox>(PanelService, "CheckDisableGas", {15, 135, 250, 20});
    LabelPartenzeGasConsentite = placed<QLabel>(PanelService, "LabelPartenzeGasConsentite", {15, 160, 200, 20});
    LabelPartenzeGasEffettuate = placed<QLabel>(PanelService, "LabelPartenzeGasEffettuate", {250, 160, 40, 20});
    EditPartenzeEmergenza = placed<kit::TNumericEdit>(PanelService, "EditPartenzeEmergenza", {300, 158, 60, 24});
    EditPartenzeEmergenza->SetMaxValue(255);
    EditPartenzeEmergenza->SetMinValue(0);
    EditPartenzeEmergenza->SetPrecision(1);
    CheckServicePin = placed<QCheckBox>(PanelService, "CheckServicePin", {15, 190, 202, 20});
    ButtonModifyPin = placed<QPushButton>(PanelService, "ButtonModifyPin", {270, 186, 115, 26});
    // Stays disabled until the protection box is ticked and the service box allows it
    // (setServiceInputsEnabled).
    ButtonModifyPin->setEnabled(false);
    LabelTagliandiEffettuatiService =
        placed<QLabel>(PanelService, "LabelTagliandiEffettuatiService", {15, 225, 200, 20});
    LabelNumTagliandiEffettuatiService =
        placed<QLabel>(PanelService, "LabelNumTagliandiEffettuatiService", {220, 225, 50, 20});
    ButtonAzzeraNumeroTagliandiEffettuati =
        placed<QPushButton>(PanelService, "ButtonAzzeraNumeroTagliandiEffettuati", {280, 221, 105, 26});
    ButtonAzzeraNumeroTagliandiEffettuati->hide();

    // Built over PanelData, but ButtonModifyPinClick moves it to PanelService's geometry before
    // showing it.
    PanelNewPin = placed<kit::TPanelImage>(this, "PanelNewPin", PanelData->geometry());
    PanelNewPin->hide();
    LabelPin = placed<QLabel>(PanelNewPin, "LabelPin", {15, 20, 200, 20});
    EditPin = pinInput(PanelNewPin, "EditPin", {230, 18, 70, 24});
    LabelPin2 = placed<QLabel>(PanelNewPin, "LabelPin2", {15, 55, 200, 20});
    EditPin2 = pinInput(PanelNewPin, "EditPin2", {230, 53, 70, 24});
    ButtonNewPin = placed<QPushButton>(PanelNewPin, "ButtonNewPin", {110, 120, 90, 28});
    ButtonOldPin = placed<QPushButton>(PanelNewPin, "ButtonOldPin", {210, 120, 90, 28});

    ButtonExit = placed<kit::TButtonImage>(this, "ButtonExit", {160, 285, 100, 34});
    centreCaption(ButtonExit);
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false); // Enter is handled by the dialog's own key rule

    // Fixed wiring; the service view's handlers are bound when the PIN is accepted.
    m_insPinChange = connect(EditInsPin, &QLineEdit::textChanged, this, &TFormService::EditInsPinChange);
    // Moves the focus on after four digits, so a PIN can be typed twice and confirmed without the
    // mouse.
    connect(EditPin, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() == 4)
            EditPin2->setFocus();
    });
    connect(EditPin2, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.size() == 4)
            ButtonNewPin->setFocus();
    });
    connect(ButtonNewPin, &QPushButton::clicked, this, &TFormService::ButtonNewPinClick);
    connect(ButtonOldPin, &QPushButton::clicked, this, &TFormService::ButtonOldPinClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormService::ButtonExitClick);
    connect(EditPartenzeEmergenza, &kit::TNumericEdit::keyPressed, this, &TFormService::EditStandardKeyPress);
    // The range hint while the input has the focus.
    connect(EditPartenzeEmergenza, &kit::TNumericEdit::entered, this, [this] {
        const auto *e = EditPartenzeEmergenza;
        // Shows, for example, "[0 - 255]" at the input's top-left corner for 2000 ms, tied to the
        // input's rectangle.
        QToolTip::showText(e->mapToGlobal(QPoint(0, 0)),
                           QStringLiteral("[%1 - %2]").arg(e->MinValue()).arg(e->MaxValue()), EditPartenzeEmergenza,
                           e->rect(), 2000);
    });
    connect(EditPartenzeEmergenza, &kit::TNumericEdit::exited, this, [] { QToolTip::hideText(); });
}

void TFormService::applySkin()
{
    // Only PanelPin loads the frame; the others copy it, so PanelPin must load first.
    skin::loadFrame(PanelPin, skin::kStandardFrame);
    for (kit::TPanelImage *p : {PanelData, PanelService, PanelNewPin})
        skin::copyFrame(PanelPin, p);
    skin::loadButton(ButtonExit, 122, 123);
}

void TFormService::TranslateTexts()
{
    // Looks up a translated text by its number in the data module's translator.
    auto t = [this](int n) { return m_data.Translator->GetText(n); };
    setWindowTitle(t(844));
    LabelInsPin->setText(t(845));
    LabelData->setText(t(848));
    LabelMemoData->setText(t(848));
    LabelHours->setText(t(846));
    LabelEditHours->setText(t(846));
    LabCurrHours->setText(t(847));
    EditCurrHours->UnitLabel()->setCaption(t(847));
    LabelTagliandiEffettuatiData->setText(t(955));
    LabelTagliandiEffettuatiService->setText(t(955));
    CheckEnableService->setText(t(850));
    CheckDisableGas->setText(t(851));
    CheckServicePin->setText(t(852));
    ButtonModifyPin->setText(t(853));
    ButtonAzzeraNumeroTagliandiEffettuati->setText(t(957));
    LabelPartenzeGasConsentite->setText(t(956));
    LabelPin->setText(t(854));
    LabelPin2->setText(t(855));
    ButtonNewPin->setText(t(856));
    ButtonOldPin->setText(t(857));
    ButtonExit->SetCaption(t(849));
}

// Accepts at most once because of m_accepted. On a match it loads the editable values from the
// data module, and only then connects their handlers, so the loading is not taken for edits. A PIN
// read as hexadecimal above 0 means protection is on; "0000" reads as 0 and leaves the box
// unticked. setServiceInputsEnabled runs whether or not the PIN matched.
void TFormService::CheckPin(const QString &typed)
{
    if (!m_accepted && m_check->matches(typed, m_data.GetServiceValue())) {
        m_accepted = true;
        PanelPin->hide();
        PanelData->hide();
        CheckEnableService->setChecked(m_data.GetServiceFlag(0));
        CheckDisableGas->setChecked(m_data.GetServiceFlag(1));
        EditCurrHours->SetAsInteger(m_data.GetServiceInterval());
        MemoData->setPlainText(transfer::cp1252::toUnicode(m_data.GetServiceText()));
        bool ok = false;
        if (typed.toInt(&ok, 16) > 0 && ok) {
            CheckServicePin->setChecked(true);
            ButtonModifyPin->setEnabled(true);
        }
        // From now on the PIN input holds the PIN that closing writes: it stands beside the PIN
        // protection box, in clear while the box is ticked (the installer notes it and passes
        // it on), read-only (a new PIN goes through the change-PIN view, typed twice).
        EditInsPin->setParent(PanelService);
        EditInsPin->setGeometry(218, 188, 48, 24);
        EditInsPin->setEchoMode(QLineEdit::Normal);
        EditInsPin->setReadOnly(true);
        EditInsPin->setVisible(CheckServicePin->isChecked());
        // toggled also fires on setChecked from code, so unticking in CheckEnableServiceClick or
        // FormClose hides the PIN as well.
        connect(CheckServicePin, &QCheckBox::toggled, EditInsPin, &QWidget::setVisible);
        PanelService->setGeometry(PanelService->x(), PanelPin->y(), PanelService->width(), PanelService->height());
        PanelService->show();
        PanelService->raise();
        // The switch-over controls follow the inhibition box, also when it was ticked here.
        setSwitchOverVisible(CheckDisableGas->isChecked());
        // The clicked signal fires only for user clicks. For this reason the handlers that change
        // other boxes from code call those boxes' handlers themselves.
        connect(CheckEnableService, &QCheckBox::clicked, this, &TFormService::CheckEnableServiceClick);
        connect(CheckDisableGas, &QCheckBox::clicked, this, &TFormService::CheckDisableGasClick);
        connect(CheckServicePin, &QCheckBox::clicked, this, &TFormService::CheckServicePinClick);
        connect(ButtonModifyPin, &QPushButton::clicked, this, &TFormService::ButtonModifyPinClick);
        connect(EditCurrHours, &QLineEdit::textChanged, this, &TFormService::EditDataChange);
        connect(MemoData, &QPlainTextEdit::textChanged, this, &TFormService::EditDataChange);
        disconnect(m_insPinChange);
    }
    setServiceInputsEnabled();
}

// Every enabled state here follows the service box. ButtonModifyPin also needs the protection box
// ticked.
void TFormService::setServiceInputsEnabled()
{
    const bool on = CheckEnableService->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(EditCurrHours), static_cast<QWidget *>(MemoData)}) {
        w->setEnabled(on);
        setInputColour(w, on);
    }
    CheckDisableGas->setEnabled(on);
    CheckServicePin->setEnabled(on);
    ButtonModifyPin->setEnabled(on && CheckServicePin->isChecked());
}

void TFormService::setSwitchOverVisible(bool on)
{
    LabelPartenzeGasConsentite->setVisible(on);
    LabelPartenzeGasEffettuate->setVisible(on);
    EditPartenzeEmergenza->setVisible(on);
}

void TFormService::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    setSwitchOverVisible(CheckDisableGas->isChecked());
    // Only edits made after the dialog is shown count as data changes for FormClose.
    m_dataChanged = false;
    ButtonAzzeraNumeroTagliandiEffettuati->setEnabled(CheckEnableService->isChecked());
}

// Only a four-character text counts as an attempt. selectAll lets the next typing replace the
// whole entry. Each full entry raises the counter, and when it reaches 3 the dialog ends with
// Rejected, which still passes through FormClose.
void TFormService::EditInsPinChange()
{
    if (EditInsPin->text().size() != 4)
        return;
    CheckPin(EditInsPin->text());
    EditInsPin->selectAll();
    if (++m_attempts >= 3)
        done(QDialog::Rejected);
}

// Keys without text, such as the arrows, still pass when the text is full.
bool TFormService::eventFilter(QObject *watched, QEvent *e)
{
    // At most 20 characters of installer text: once full, only Backspace gets through.
    if (watched == MemoData && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (MemoData->toPlainText().size() >= kServiceText && k->key() != Qt::Key_Backspace && !k->text().isEmpty())
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// In the change-PIN view, Escape cancels and Enter confirms. Elsewhere, Escape goes through
// ButtonExit's click, and Enter is swallowed.
void TFormService::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (PanelNewPin->isVisible()) {
        if (e->key() == Qt::Key_Escape)
            ButtonOldPin->click();
        else if (enter)
            ButtonNewPin->click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        ButtonExit->click();
        return;
    }
    if (enter)
        return; // no default button
    QDialog::keyPressEvent(e);
}

// The flag is written before anything else. When the data module refuses, the box is set back and
// the other boxes stay as they are. Unticking also clears gas inhibition and PIN protection
// through their handlers, since setChecked does not emit clicked.
void TFormService::CheckEnableServiceClick()
{
    const bool on = CheckEnableService->isChecked();
    if (!setServiceFlag(0, on)) {
        // The ECU kept its flag: so does the box, and nothing follows from the click.
        CheckEnableService->setChecked(m_data.GetServiceFlag(0));
        return;
    }
    if (!on) {
        if (CheckDisableGas->isChecked()) {
            CheckDisableGas->setChecked(false);
            CheckDisableGasClick();
        }
        if (CheckServicePin->isChecked()) {
            CheckServicePin->setChecked(false);
            CheckServicePinClick();
        }
    }
    setServiceInputsEnabled();
    ButtonAzzeraNumeroTagliandiEffettuati->setEnabled(on);
    m_changed = true;
}

// A tick stays only when the counters can be read. Without them, a tick writes false, and the box
// ends unticked with the switch-over row hidden.
void TFormService::CheckDisableGasClick()
{
    bool v = CheckDisableGas->isChecked() && m_data.ReadGasDisableInfo();
    if (!setServiceFlag(1, v))
        v = m_data.GetServiceFlag(1); // refused: the box shows what the ECU kept
    CheckDisableGas->setChecked(v);
    setSwitchOverVisible(v);
}

// Ticking proposes defaultServicePin for the key name. Unticking sets "0000", which FormClose
// reads as PIN 0. An empty proposal opens the change-PIN view at once, and m_choosingFirstPin lets
// ButtonOldPinClick undo the tick.
void TFormService::CheckServicePinClick()
{
    const bool on = CheckServicePin->isChecked();
    ButtonModifyPin->setEnabled(on);
    EditInsPin->setText(on ? defaultServicePin(m_data.VydRegistryData->KeyName) : QStringLiteral("0000"));
    m_changed = true;
    // No PIN to propose: the installer chooses one now; giving up unticks the protection.
    if (on && EditInsPin->text().isEmpty()) {
        ButtonModifyPinClick();
        m_choosingFirstPin = true;
    }
}

// Both inputs start with the current PIN, so pressing New right away keeps it. ButtonExit is
// hidden, so the view is left only through its two buttons or keys.
void TFormService::ButtonModifyPinClick()
{
    EditPin->setText(EditInsPin->text());
    EditPin2->setText(EditInsPin->text());
    PanelService->hide();
    ButtonExit->hide();
    // In the place of the service view it replaces, so that no empty band stays above it.
    PanelNewPin->setGeometry(PanelService->geometry());
    PanelNewPin->show();
    PanelNewPin->raise();
    EditPin->setFocus();
}

// On a mismatch, an error box is shown and the view stays open. Two empty entries match; FormClose
// then reads "" as PIN 0 and unticks the protection box.
void TFormService::ButtonNewPinClick()
{
    if (EditPin->text() != EditPin2->text()) {
        platform::messageBoxes().show(this, m_data.Translator->GetText(858), windowTitle(), platform::mb::IconError);
        return;
    }
    PanelNewPin->hide();
    PanelService->show();
    ButtonExit->show();
    EditInsPin->setText(EditPin->text());
    m_changed = true;
    m_choosingFirstPin = false;
}

void TFormService::ButtonOldPinClick()
{
    PanelNewPin->hide();
    PanelService->show();
    ButtonExit->show();
    // When the first PIN is given up, protection is unticked and CheckServicePinClick puts back
    // "0000".
    if (m_choosingFirstPin) {
        m_choosingFirstPin = false;
        CheckServicePin->setChecked(false);
        CheckServicePinClick();
    }
}

// m_changed makes FormClose write the block. m_dataChanged makes it count a service.
void TFormService::EditDataChange()
{
    m_changed = true;
    m_dataChanged = true;
}

void TFormService::EditStandardKeyPress(QChar key)
{
    if (key != kit::KeyEnter)
        return;
    // Writes on Enter and then reads back, so the input shows whatever the data module kept.
    m_data.SetArrayValue(237, 2, EditPartenzeEmergenza->GetAsInteger());
    EditPartenzeEmergenza->SetAsInteger(int(m_data.GetArrayValue(237, 2)));
}

// The result does not matter to the writes; FormClose runs for every result.
void TFormService::ButtonExitClick() { done(QDialog::Rejected); }

void TFormService::closeEvent(QCloseEvent *e)
{
    // Both closeEvent and done run FormClose, and its m_closed guard keeps the writes to one.
    FormClose();
    QDialog::closeEvent(e);
}

void TFormService::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFormService::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Edited data is counted as a service. The first time, only flag 2 is set; once it is set,
    // each later time adds 1 to entry (237, 0).
    if (m_dataChanged) {
        if (m_data.GetServiceFlag(2))
            m_data.SetArrayValue(237, 0, m_data.GetArrayValue(237, 0) + 1);
        else
            setServiceFlag(2, true);
    }
    if (m_changed) {
        bool hex = false;
        // The PIN is read as hexadecimal: "1234" is written as 0x1234 = 4660. Any text that does
        // not parse, including an empty one, becomes 0.
        int pin = EditInsPin->text().toInt(&hex, 16);
        if (!hex)
            pin = 0;
        // PIN 0 means no protection: the box tells the truth about what is written.
        if (pin == 0)
            CheckServicePin->setChecked(false);
        // The text is converted to the ECU's single-byte encoding and cut to its first 32 bytes.
        const QByteArray text = transfer::cp1252::fromUnicode(MemoData->toPlainText()).left(32);
        writeServiceBlock(EditCurrHours->GetAsInteger(), pin, text);
    }
}

// ---- the service-block writes ----
// The data module's setters say whether the ECU took the write (the image is unchanged when
// it did not); a refusal is reported with a box.

bool TFormService::setServiceFlag(int n, bool on)
{
    // The result lets callers set their box back to the flag the data module kept.
    const bool ok = m_data.SetServiceFlag(n, on);
    if (!ok)
        reportRefusal();
    return ok;
}

bool TFormService::writeServiceBlock(int hours, int pin, const QByteArray &text)
{
    const bool ok = m_data.WriteServiceBlock(hours, pin, text);
    if (!ok)
        reportRefusal();
    return ok;
}

void TFormService::reportRefusal()
{
    // The two texts are joined with a line break and shown with an error icon under the dialog's
    // title.
    const QString text = m_data.Translator->GetText(31) + QLatin1Char('\n') + m_data.Translator->GetText(33);
    platform::messageBoxes().show(this, text, windowTitle(), platform::mb::IconError);
}

} // namespace app
