#include "config/dialogs/CentriCelleK.h"

#include "config/rules/AxisRules.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/NumericEdit.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace config {

namespace {
constexpr int RowStep = 26;
constexpr int InputTop = 24;

QString text(TStreamDati &data, int n) { return data.Translator ? data.Translator->GetText(n) : QString(); }

kit::TNumericEdit *makeInput(QGroupBox *group, const QString &name, double step, double min, double max)
{
    auto *edit = new kit::TNumericEdit(group);
    edit->setObjectName(name);
    edit->SetPrecision(step);
    edit->SetMaxValue(max);
    edit->SetMinValue(min);
    edit->setText(QStringLiteral("0"));
    // Whatever is typed is kept when the focus leaves the input; OK limits it.
    edit->SetValidation(false);
    return edit;
}
} // namespace

TFormCentriCelleK::TFormCentriCelleK(QWidget *owner, TStreamDati &data) : QDialog(owner), m_data(data)
{
    setObjectName(QStringLiteral("FormCentriCelleK"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(310, 420);
    const int groupHeight = InputTop + 12 * RowStep + 6;

    GroupRifGiri = new QGroupBox(this);
    GroupRifGiri->setObjectName(QStringLiteral("GroupRifGiri"));
    GroupRifGiri->setGeometry(8, 8, 140, groupHeight);
    GroupRifTempi = new QGroupBox(this);
    GroupRifTempi->setObjectName(QStringLiteral("GroupRifTempi"));
    GroupRifTempi->setGeometry(156, 8, 140, groupHeight);
    for (int i = 0; i < 12; ++i) {
        LabelGiri[i] = new QLabel(QString::number(i + 1), GroupRifGiri);
        LabelGiri[i]->setObjectName(QStringLiteral("LabelGiri%1").arg(i + 1));
        LabelGiri[i]->setGeometry(10, InputTop + i * RowStep + 3, 24, 18);
        EditRifGiri[i] = makeInput(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), 1, 200, 8000);
        EditRifGiri[i]->setGeometry(38, InputTop + i * RowStep, 90, 22);
        auto *label = new QLabel(QString::number(i + 1), GroupRifTempi);
        label->setGeometry(10, InputTop + i * RowStep + 3, 24, 18);
        NumEditRifMap[i] = makeInput(GroupRifTempi, QStringLiteral("NumEditRifMap%1").arg(i), 0.01, 0, 30);
        NumEditRifMap[i]->setGeometry(38, InputTop + i * RowStep, 90, 22);
        if (i >= 6) {
            EditRifGiri[i]->setVisible(false);
            LabelGiri[i]->setVisible(false);
        }
    }

    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(8, groupHeight + 16, 140, 28);
    ButtonOk->setDefault(true);
    ButtonAnnulla = new QPushButton(this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(156, groupHeight + 16, 140, 28);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormCentriCelleK::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    ButtonOk->installEventFilter(this);
    ButtonAnnulla->installEventFilter(this);

    const int cols = std::clamp(data.GetKMapCols(), 0, 12);
    const int rows = std::clamp(data.GetKMapRows(), 0, 12);
    if (cols < 7) {
        // Six inputs over the room of twelve.
        for (int k = 0; k < 6; ++k) {
            EditRifGiri[k]->move(EditRifGiri[k]->x(), InputTop + 2 * k * RowStep + RowStep / 2);
            LabelGiri[k]->move(LabelGiri[k]->x(), InputTop + 2 * k * RowStep + RowStep / 2 + 3);
        }
    } else {
        for (int i = 6; i < 12; ++i) {
            EditRifGiri[i]->setVisible(true);
            LabelGiri[i]->setVisible(true);
        }
    }
    for (int i = 0; i < cols; ++i)
        EditRifGiri[i]->SetAsInteger(data.GetKMapRpmPoint(i));
    for (int i = 0; i < rows; ++i)
        NumEditRifMap[i]->SetValue(data.GetKMapTimePoint(i));

    ButtonOk->setText(text(data, 80));
    ButtonAnnulla->setText(text(data, 81));
    GroupRifGiri->setTitle(text(data, 79));
    GroupRifTempi->setTitle(text(data, 84));
    setWindowTitle(text(data, 82));
    MessRifGiri = text(data, 78);
    MessRifTempi = text(data, 83);
}

void TFormCentriCelleK::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditRifGiri[0]->setFocus(Qt::OtherFocusReason);
}

void TFormCentriCelleK::ButtonOkClick()
{
    const auto refuse = [this](const QString &message, kit::TNumericEdit *first) {
        platform::messageBoxes().show(this, message, QGuiApplication::applicationDisplayName(),
                                      platform::mb::IconError);
        first->setFocus(Qt::OtherFocusReason);
    };
    const int cols = std::clamp(m_data.GetKMapCols(), 0, 12);
    const int rows = std::clamp(m_data.GetKMapRows(), 0, 12);
    std::vector<double> rpm, time;
    for (int i = 0; i < cols; ++i)
        rpm.push_back(std::trunc(takeBreakpoint(*EditRifGiri[i])));
    for (int i = 0; i < rows; ++i)
        time.push_back(takeBreakpoint(*NumEditRifMap[i]));

    // Both axes are checked before the first write: a refused OK writes nothing.
    if (const int bad = firstUnorderedPair(rpm); bad >= 0)
        return refuse(MessRifGiri, EditRifGiri[bad]);
    if (const int bad = firstUnorderedPair(time); bad >= 0)
        return refuse(MessRifTempi, NumEditRifMap[bad]);

    for (int i = 0; i < cols; ++i)
        m_data.SetKMapRpmPoint(i, int(rpm[i]));
    for (int i = 0; i < rows; ++i)
        m_data.SetKMapTimePoint(i, time[i]);
    accept();
}

bool TFormCentriCelleK::eventFilter(QObject *watched, QEvent *event)
{
    // Tabbing back from OK goes to the last time input; tabbing on from the last button goes
    // back to the first rpm input.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == ButtonOk && reason == Qt::BacktabFocusReason)
            NumEditRifMap[11]->setFocus(Qt::BacktabFocusReason);
        else if (watched == ButtonAnnulla && reason == Qt::TabFocusReason)
            EditRifGiri[0]->setFocus(Qt::TabFocusReason);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace config
