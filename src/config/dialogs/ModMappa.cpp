/*
 * Builds the cell-change dialog: a text field of up to ten characters, three exclusive mode
 * choices and the OK and Annulla buttons, laid out in one column. The dialog widens its minimum
 * size to fit its title bar. Callers read and set the mode by index 0..2, and read the text field
 * themselves.
 */
#include "config/dialogs/ModMappa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace config {

TFormModificaMappa::TFormModificaMappa(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormModificaMappa"));
    setModal(true);

    EditData = new QLineEdit(QStringLiteral("0"), this);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->setMaxLength(10);

    GroupModalita = new QGroupBox(QStringLiteral("Modalità"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    auto *groupLayout = new QVBoxLayout(GroupModalita);
    // The button group makes the three choices exclusive, and each button's id matches its index.
    auto *exclusive = new QButtonGroup(GroupModalita);
    const char *captions[3] = {"A&ssoluto", "&Lineare", "&Percentuale"};
    for (int i = 0; i < 3; ++i) {
        m_items[i] = new QRadioButton(QString::fromUtf8(captions[i]), GroupModalita);
        m_items[i]->setObjectName(QStringLiteral("GroupModalitaItem%1").arg(i));
        exclusive->addButton(m_items[i], i);
        groupLayout->addWidget(m_items[i]);
    }
    // The first mode, Assoluto, is the one chosen at the start.
    m_items[0]->setChecked(true);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    // OK accepts without checking the typed text.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonAnnulla);
    auto *column = new QVBoxLayout(this);
    column->addWidget(EditData);
    column->addWidget(GroupModalita);
    column->addLayout(buttons);
    setWindowTitle(QStringLiteral("Variazione cella"));
}

TFormModificaMappa::~TFormModificaMappa() = default;

// Room a title bar takes beside its text: the window's icon and its three buttons.
static constexpr int kTitleBarButtons = 120;

void TFormModificaMappa::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Only a change of title resizes the dialog.
    if (e->type() != QEvent::WindowTitleChange)
        return;
    // The title bar shows the application's name after the title.
    QString shown = windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.contains(program))
        shown += QStringLiteral(" \u2014 ") + program;
    QFont titleFont = QApplication::font(); // title bars often draw it bold
    titleFont.setBold(true);
    // The width is the bold title's advance plus kTitleBarButtons, so a 200-pixel text gives a
    // minimum width of 320.
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(shown) + kTitleBarButtons);
}

int TFormModificaMappa::modeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (m_items[i]->isChecked())
            return i;
    // Returns -1 when no choice is checked.
    return -1;
}

void TFormModificaMappa::setModeIndex(int index)
{
    // An index outside 0..2 changes nothing.
    if (index >= 0 && index < 3)
        m_items[index]->setChecked(true);
}

QRadioButton *TFormModificaMappa::modeItem(int index) const
{
    // An index outside 0..2 gives nullptr.
    return index >= 0 && index < 3 ? m_items[index] : nullptr;
}

} // namespace config
