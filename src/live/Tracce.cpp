/*
 * Builds the trace dialog as a 260 by 60 tool window with an OK button that accepts and an Annulla
 * button that rejects. When a main form exists, the dialog opens centred on it. Return and Enter
 * accept the dialog; every other key goes to QDialog's own handling.
 */
#include "live/Tracce.h"

#include "app/FormFileControls.h"
#include "kit/controls/ButtonImage.h"
#include "platform/Forms.h"

#include <QKeyEvent>

namespace live {

TFormGestioneTracce::TFormGestioneTracce(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("FormGestioneTracce"));
    resize(260, 60);
    ButtonOk = new kit::TButtonImage(this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setGeometry(20, 16, 100, 28);
    ButtonAnnulla = new kit::TButtonImage(this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setGeometry(140, 16, 100, 28);
    for (kit::TButtonImage *b : {ButtonOk, ButtonAnnulla})
        app::centreCaption(b);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is centred on the main form's frame and keeps the default position if there is
    // none.
    if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm()))
        move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
}

void TFormGestioneTracce::keyPressEvent(QKeyEvent *e)
{
    // The default button takes Enter; Escape is the cancel button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace live
