// Shows every skinned control in each state (run by hand).
#include "ControlsGallery.h"

#include <QApplication>
#include <QWidget>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> gallery(createControlsGallery());
    gallery->show();
    return app.exec();
}
