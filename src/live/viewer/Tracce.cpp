/*
 * Builds the fixed part of the trace dialog: a 260x60 tool window with OK, which accepts, and
 * Annulla, which rejects. The viewer adds the check boxes and grows the dialog, then calls
 * placeWithin. Return or Enter accepts from any focused child; other keys get QDialog's handling.
 */
#include "live/viewer/Tracce.h"

#include "app/FormFileControls.h"
#include "kit/controls/ButtonImage.h"
#include <QKeyEvent>

#include <algorithm>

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
}

void TFormGestioneTracce::placeWithin(const QRect &workArea, const QPoint &centre)
{
    // frameGeometry may not include a frame yet before the first show, so the size is taken as at
    // least the client size.
    QRect r(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
    r.moveCenter(centre);
    // Clamping example: area x 0-1919, width 300, centre 1900 gives left 1750; min(1750, 1620) =
    // 1620, and max(0, 1620) = 1620. When the dialog is wider than the area, max keeps its left at
    // the area's left.
    r.moveLeft(std::max(workArea.left(), std::min(r.left(), workArea.right() + 1 - r.width())));
    r.moveTop(std::max(workArea.top(), std::min(r.top(), workArea.bottom() + 1 - r.height())));
    move(r.topLeft());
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
