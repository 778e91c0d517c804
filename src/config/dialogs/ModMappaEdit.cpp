// The cell-change dialog's behaviour: filling it, the key rules of its input and reading it
// back on closing.
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"
#include "config/rules/ModMappaRules.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace config {

namespace {
// The key rules of EditData (installed once per dialog).
class EditDataKeys : public QObject {
public:
    EditDataKeys(TFormModificaMappa &dialog) : QObject(&dialog), m_dialog(dialog), m_edit(dialog.EditData)
    {
        setObjectName(QStringLiteral("EditDataKeys"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The input is compared through the pointer kept here: the filter also sees the events
        // of the dialog's teardown, when its own members are no longer there to read.
        if (event->type() != QEvent::KeyPress || watched != m_edit)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return false; // dialog keys
        default: break;
        }
        const QString text = key->text();
        if (text.isEmpty() || (text.at(0) < QLatin1Char(' ') && text.at(0) != QChar(8)) || text.at(0) == QChar(127))
            return false; // caret and editing keys that type nothing
        QLineEdit *edit = m_dialog.EditData;
        modmappa::KeyContext context;
        context.text = edit->text();
        context.selStart = edit->hasSelectedText() ? int(edit->selectionStart()) : int(edit->cursorPosition());
        context.selLength = edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
        context.realMode = m_dialog.RealMode;
        const QChar typed = modmappa::filterKey(context, text.at(0), edit->locale());
        if (typed.isNull())
            return true;
        if (typed == text.at(0))
            return false;
        edit->insert(QString(typed));
        return true;
    }

private:
    TFormModificaMappa &m_dialog;
    QObject *m_edit;
};

void prepare(TFormModificaMappa &d, const QString &text, int mode)
{
    if (!d.findChild<EditDataKeys *>(QStringLiteral("EditDataKeys"), Qt::FindDirectChildrenOnly))
        d.EditData->installEventFilter(new EditDataKeys(d));
    d.EditData->setText(text);
    d.EditData->selectAll();
    d.setModeIndex(mode);
}

// On closing, whatever the button: the text as the value (0 when it is no number), the mode,
// and the focus back on the input for the next use.
void readBack(TFormModificaMappa &d)
{
    if (d.RealMode) {
        if (d.RealValue)
            *d.RealValue = modmappa::parseReal(d.EditData->text(), d.EditData->locale());
    } else if (d.IntValue) {
        *d.IntValue = modmappa::parseInteger(d.EditData->text());
    }
    if (d.Mode)
        *d.Mode = std::max(0, d.modeIndex());
    d.EditData->setFocus(Qt::OtherFocusReason);
}
} // namespace

void TFormModificaMappa::EditInteger(int *value, int *mode)
{
    RealMode = false;
    IntValue = value;
    RealValue = nullptr;
    Mode = mode;
    prepare(*this, modmappa::formatInteger(value ? *value : 0), mode ? *mode : 0);
    setResult(mapDialogRunner().exec(*this));
    readBack(*this);
}

void TFormModificaMappa::EditFloat(double *value, int *mode)
{
    RealMode = true;
    RealValue = value;
    IntValue = nullptr;
    Mode = mode;
    prepare(*this, modmappa::formatFloat(value ? *value : 0.0, EditData->locale()), mode ? *mode : 0);
    setResult(mapDialogRunner().exec(*this));
    readBack(*this);
}

bool TFormModificaMappa::AskValue(int *value, int *mode)
{
    GroupModalita->setEnabled(true);
    EditInteger(value, mode);
    return result() == QDialog::Accepted;
}

bool TFormModificaMappa::AskValue(double *value, int *mode)
{
    GroupModalita->setEnabled(true);
    EditFloat(value, mode);
    return result() == QDialog::Accepted;
}

} // namespace config
