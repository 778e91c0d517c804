/*
 * Builds the shared breakpoint dialog: the fixed window, the group boxes of numbered inputs, the
 * two buttons and the texts. It also writes the axes of an OK as one series and takes them back
 * when a write fails. The subclasses build their groups with makeGroup and makeInput, then call
 * makeButtons. setCommonTexts must come after both, because it sets the texts of the buttons and
 * of GroupRifGiri.
 */
#include "config/dialogs/BreakpointDialog.h"

#include "data/WriteSeries.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/WindowTitle.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace config {

TBreakpointDialog::TBreakpointDialog(QWidget *owner, TStreamDati &data, const QString &name)
    : QDialog(owner), m_data(data)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(310, 420);
}

QGroupBox *TBreakpointDialog::makeGroup(const QString &name, const QRect &place)
{
    auto *group = new QGroupBox(this);
    group->setObjectName(name);
    group->setGeometry(place);
    return group;
}

kit::TNumericEdit *TBreakpointDialog::makeInput(QGroupBox *group, const QString &name, int row, double step, double min,
                                                double max, QLabel **label)
{
    auto *number = new QLabel(QString::number(row + 1), group);
    // Row r sits RowStep pixels below row r-1. Row 2 puts its input at y 76 and its label 3 pixels
    // lower, at 79, in line with the text.
    number->setGeometry(10, InputTop + row * RowStep + 3, 24, 18);
    if (label)
        *label = number;
    auto *edit = new kit::TNumericEdit(group);
    edit->setObjectName(name);
    edit->setGeometry(38, InputTop + row * RowStep, 90, 22);
    edit->SetPrecision(step);
    edit->SetMaxValue(max);
    edit->SetMinValue(min);
    edit->setText(QStringLiteral("0"));
    edit->SetValidation(false);
    return edit;
}

void TBreakpointDialog::makeButtons(const QRect &ok, const QRect &cancel)
{
    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(ok);
    ButtonOk->setDefault(true);
    ButtonAnnulla = new QPushButton(this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(cancel);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    ButtonAnnulla->installEventFilter(this);
}

// With no translator, every text is empty.
QString TBreakpointDialog::text(int n) const { return m_data.Translator ? m_data.Translator->GetText(n) : QString(); }

void TBreakpointDialog::setCommonTexts(int title)
{
    ButtonOk->setText(text(80));
    ButtonAnnulla->setText(text(81));
    GroupRifGiri->setTitle(text(79));
    setWindowTitle(text(title));
    kit::widenForTitle(this);
    MessRifGiri = text(78);
}

void TBreakpointDialog::refuse(const QString &message, QWidget *first)
{
    platform::messageBoxes().show(this, message, QGuiApplication::applicationDisplayName(), platform::mb::IconError);
    // The message box comes first, so the focus lands on the input once the box is closed.
    first->setFocus(Qt::OtherFocusReason);
}

bool TBreakpointDialog::writeBreakpoints(const std::vector<BreakpointWrite> &writes)
{
    // What goes back on a refusal: the image's raw values from before the OK.
    std::vector<std::int32_t> before;
    // The raw values are read before the first write, so each one is the image as it stood before
    // this OK.
    for (const BreakpointWrite &w : writes)
        before.push_back(m_data.Slot(w.group)[w.index]);
    writeseries::WriteSeries series(m_data);
    std::size_t written = 0;
    while (written < writes.size()) {
        const BreakpointWrite &w = writes[written];
        // The loop stops at the first refused write, and written then counts the writes that were
        // taken.
        if (!series.write(w.group, [&w] { return w.set(w.value); }))
            break;
        ++written;
    }
    if (written == writes.size())
        return true;
    // The ECU holds a mixed axis: what this OK changed goes back, the latest first (with the link
    // lost nothing can).
    bool restored = true;
    // Walks back from written - 1 to 0. With five writes and the third refused, indices 1 then 0
    // are restored, and the refused one is not written back. A value that already equals its old
    // raw value is skipped.
    for (std::size_t i = written; i-- > 0 && !series.linkLost();) {
        const BreakpointWrite &w = writes[i];
        if (m_data.Slot(w.group)[w.index] != before[i])
            restored = series.write(w.group, [this, &w, raw = before[i]] {
                return m_data.WriteBreakpointRaw(w.group, w.index, raw);
            }) && restored;
    }
    const int message = series.linkLost() ? 1240 : restored ? 1180 : 1181;
    platform::messageBoxes().show(this, text(message), QGuiApplication::applicationDisplayName(),
                                  platform::mb::IconError);
    return false;
}

bool TBreakpointDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a forward Tab wraps round; Shift+Tab and clicks move the focus as usual.
    if (watched == ButtonAnnulla && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason)
        EditRifGiri[0]->setFocus(Qt::TabFocusReason);
    // The event is not consumed, so the base filter still sees it.
    return QDialog::eventFilter(watched, event);
}

} // namespace config
