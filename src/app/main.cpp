#include "app/Startup.h"
#include "platform/widgets/WidgetServices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("gasworkshop"));
    QApplication::setApplicationName(QStringLiteral("gasworkshop"));
    platform::installWidgetServices();
    app::Startup startup;
    return startup.run();
}
