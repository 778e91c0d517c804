/*
 * Builds the about dialog: a panel holding the edition's picture, the caption in larger bold type,
 * the version line and a fixed notice, with a centred OK button below it that accepts the dialog.
 * versionLine joins the translator's version word, the program file's version text and the
 * personalisation mode text. It puts a placeholder in when the file's version is empty. The skin
 * frame and the picture are applied only after the layouts are built, and each only when the
 * edition gives one.
 */
#include "app/AboutBox.h"

#include "app/Edition.h"
#include "app/PersCodes.h"
#include "app/Skin.h"
#include "kit/controls/PanelImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

using kit::TButtonImage;
using kit::TPanelImage;

QString TAboutBox::versionLine(const QString &versionWord)
{
    QString v = exeFileVersionText();
    // An empty version text is replaced, so the line still has a value between the version word
    // and the mode text.
    if (v.isEmpty())
        v = QStringLiteral("not available");
    return versionWord + QLatin1Char(' ') + v + QLatin1Char(' ') + PersModeText();
}

TAboutBox::TAboutBox(QWidget *owner, const QString &mainCaption, const QString &versionWord)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(mainCaption);

    PanelAbout = new TPanelImage(this);
    PanelAbout->setObjectName(QStringLiteral("PanelAbout"));
    AboutImage = new QLabel(PanelAbout);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setAlignment(Qt::AlignCenter);
    ProductName = new QLabel(mainCaption, PanelAbout);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont f = ProductName->font();
    f.setBold(true);
    // Scales whatever point size the label inherits by 1.3, so the name stays in proportion to the
    // dialog's font; for example, 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    ProductName->setFont(f);
    Version = new QLabel(versionLine(versionWord), PanelAbout);
    Version->setObjectName(QStringLiteral("Version"));
    Copyright =
        new QLabel(QStringLiteral("Workshop software of the gas-injection ECU.\nAll rights reserved."), PanelAbout);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // accept() closes the dialog with the Accepted result, so exec() returns that result.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *pl = new QVBoxLayout(PanelAbout);
    pl->setContentsMargins(20, 20, 20, 20);
    pl->addWidget(AboutImage);
    pl->addWidget(ProductName);
    pl->addWidget(Version);
    pl->addWidget(Copyright);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PanelAbout);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKButton);
    row->addStretch();
    lay->addLayout(row);

    // Only skinned editions get the standard frame; other editions keep the panel's plain look.
    if (edition::skinned())
        skin::loadFrame(PanelAbout, skin::kStandardFrame);
    const QImage pic = edition::picture(11);
    // A null picture leaves the label without a pixmap, so the layout gives it almost no room.
    if (!pic.isNull())
        AboutImage->setPixmap(QPixmap::fromImage(pic));
}

} // namespace app
