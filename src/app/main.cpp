#include "app/Startup.h"
#include "live/visualizza.h"
#include "platform/widgets/WidgetServices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("gasworkshop"));
    QApplication::setApplicationName(QStringLiteral("gasworkshop"));
    platform::installWidgetServices();
    app::Startup startup;
    app::UpperWindowFactories upper;
    upper.liveView = live::liveViewFactory();
    startup.setUpperWindows(upper);
    return startup.run();
}
