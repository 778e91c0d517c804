#include "app/ProgramWindows.h"
#include "app/Screenshot.h"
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
    startup.setUpperWindows(app::programWindows());
    const QString shot = app::screenshot::fileFromArguments(QCoreApplication::arguments());
    if (shot.isEmpty())
        return startup.run();
    return startup.run([&] {
        app::screenshot::takeWhenIdle(*startup.mainForm(), shot);
        return QApplication::exec();
    });
}
