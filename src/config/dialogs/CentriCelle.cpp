#include "config/dialogs/CentriCelle.h"

#include "config/rules/AxisRules.h"
#include "data/Edition.h"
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

#include <cmath>
#include <vector>

namespace config {

namespace {
constexpr int RowStep = 26;
constexpr int InputTop = 24;

kit::TNumericEdit *makeInput(QGroupBox *group, const QString &name, int index, double step, double min, double max)
{
    auto *label = new QLabel(QString::number(index + 1), group);
    label->setGeometry(10, InputTop + index * RowStep + 3, 24, 18);
    auto *edit = new kit::TNumericEdit(group);
    edit->setObjectName(name);
    edit->setGeometry(38, InputTop + index * RowStep, 90, 22);
    edit->SetPrecision(step);
    edit->SetMaxValue(max);
    edit->SetMinValue(min);
    // Whatever is typed is kept when the focus leaves the input; OK limits it.
    edit->SetValidation(false);
    return edit;
}

QString text(TStreamDati &data, int n) { return data.Translator ? data.Translator->GetText(n) : QString(); }
} // namespace

TFormCentriCelle::TFormCentriCelle(QWidget *owner, TStreamDati &data) : QDialog(owner), m_data(data)
{
    setObjectName(QStringLiteral("FormCentriCelle"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(310, 420);

    GroupRifGiri = new QGroupBox(this);
    GroupRifGiri->setObjectName(QStringLiteral("GroupRifGiri"));
    GroupRifGiri->setGeometry(8, 8, 140, InputTop + 12 * RowStep + 6);
    for (int i = 0; i < 12; ++i) {
        EditRifGiri[i] = makeInput(GroupRifGiri, QStringLiteral("EditRifGiri%1").arg(i), i, 1, 200, 8000);
        if (i > 0) {
            EditRifGiri[i - 1]->SetNextControl(EditRifGiri[i]);
            EditRifGiri[i]->SetPrevControl(EditRifGiri[i - 1]);
        }
    }
    GroupRifMap = new QGroupBox(this);
    GroupRifMap->setObjectName(QStringLiteral("GroupRifMap"));
    GroupRifMap->setGeometry(156, 8, 140, InputTop + 4 * RowStep + 6);
    for (int i = 0; i < 4; ++i)
        NumEditRifMap[i] = makeInput(GroupRifMap, QStringLiteral("NumEditRifMap%1").arg(i), i, 0.001, 0, 3);
    GroupRifTime = new QGroupBox(this);
    GroupRifTime->setObjectName(QStringLiteral("GroupRifTime"));
    GroupRifTime->setGeometry(156, 150, 140, InputTop + 4 * RowStep + 6);
    for (int i = 0; i < 4; ++i)
        NumEditRifTime[i] = makeInput(GroupRifTime, QStringLiteral("NumEditRifTime%1").arg(i), i, 0.001, 0, 30);
    GroupRifTime->setVisible(false);

    ButtonOk = new QPushButton(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(156, 340, 140, 28);
    ButtonOk->setDefault(true);
    ButtonAnnulla = new QPushButton(this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(156, 376, 140, 28);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormCentriCelle::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    ButtonAnnulla->installEventFilter(this);

    for (int i = 0; i < 12; ++i)
        EditRifGiri[i]->SetAsInteger(data.GetEmissionRpmPoint(i));
    for (int i = 0; i < 4; ++i) {
        NumEditRifMap[i]->SetValue(data.GetEmissionMapPoint(i));
        NumEditRifTime[i]->SetValue(data.GetEmissionTimePoint(i));
    }
    if (edition::has(edition::Feature::EmissionTimeInputs))
        GroupRifTime->setVisible(true);

    ButtonOk->setText(text(data, 80));
    ButtonAnnulla->setText(text(data, 81));
    GroupRifGiri->setTitle(text(data, 79));
    GroupRifMap->setTitle(text(data, 558));
    GroupRifTime->setTitle(text(data, 84));
    setWindowTitle(text(data, 77));
    MessRifGiri = text(data, 78);
    MessRifMap = text(data, 557);
    MessRifTime = text(data, 83);
}

void TFormCentriCelle::ButtonOkClick()
{
    const auto refuse = [this](const QString &message, kit::TNumericEdit *first) {
        platform::messageBoxes().show(this, message, QGuiApplication::applicationDisplayName(),
                                      platform::mb::IconError);
        first->setFocus(Qt::OtherFocusReason);
    };
    // The time axis counts only where it is shown.
    const bool times = !GroupRifTime->isHidden();
    std::vector<double> rpm, map, time;
    for (auto *e : EditRifGiri)
        rpm.push_back(std::trunc(takeBreakpoint(*e)));
    for (auto *e : NumEditRifMap)
        map.push_back(takeBreakpoint(*e));
    if (times)
        for (auto *e : NumEditRifTime)
            time.push_back(takeBreakpoint(*e));

    // Every axis is checked before the first write: a refused OK writes nothing.
    if (const int bad = firstUnorderedPair(rpm); bad >= 0)
        return refuse(MessRifGiri, EditRifGiri[bad]);
    if (const int bad = firstUnorderedPair(map); bad >= 0)
        return refuse(MessRifMap, NumEditRifMap[bad]);
    if (const int bad = firstUnorderedPair(time); bad >= 0)
        return refuse(MessRifTime, NumEditRifTime[bad]);

    for (int i = 0; i < 12; ++i)
        m_data.SetEmissionRpmPoint(i, int(rpm[i]));
    for (int i = 0; i < 4; ++i)
        m_data.SetEmissionMapPoint(i, map[i]);
    for (std::size_t i = 0; i < time.size(); ++i)
        m_data.SetEmissionTimePoint(int(i), time[i]);
    accept();
}

bool TFormCentriCelle::eventFilter(QObject *watched, QEvent *event)
{
    // Tabbing on from the last button goes back to the first rpm input.
    if (watched == ButtonAnnulla && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason)
        EditRifGiri[0]->setFocus(Qt::TabFocusReason);
    return QDialog::eventFilter(watched, event);
}

} // namespace config
