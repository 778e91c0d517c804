#pragma once
// The about box: product name, version line and the edition's picture.
#include <QDialog>

class QLabel;
class QPushButton;
namespace kit {
class TPanelImage;
} // namespace kit

namespace app {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // mainCaption: the main window's caption (box caption and product name);
    // versionWord: translator text 41 ("Versione").
    TAboutBox(QWidget *owner, const QString &mainCaption, const QString &versionWord);

    kit::TPanelImage *PanelAbout = nullptr;
    QLabel *AboutImage = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Copyright = nullptr;
    QPushButton *OKButton = nullptr;

    // versionWord + " " + (the program file's version, or "not available") + " " + "IC"/"CAD".
    static QString versionLine(const QString &versionWord);
};

} // namespace app
