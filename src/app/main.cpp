// The program's entry and its composition root: the one place that sees every window. It
// installs the widget services and the four upper windows' factories (program/ProgramWindows.h:
// the configuration editor, the diagnosis, the oscilloscope and the live view) into the
// start-up, so that the shell in app/ never includes the editor or the live windows itself.
#include "app/Screenshot.h"
#include "app/Startup.h"
#include "platform/widgets/WidgetServices.h"
#include "program/ProgramWindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("gasworkshop"));
    QApplication::setApplicationName(QStringLiteral("gasworkshop"));
    platform::installWidgetServices();
    app::Startup startup;
    startup.setUpperWindows(program::programWindows());
    const QString shot = app::screenshot::fileFromArguments(QCoreApplication::arguments());
    if (shot.isEmpty())
        return startup.run();
    return startup.run([&] {
        app::screenshot::takeWhenIdle(*startup.mainForm(), shot);
        return QApplication::exec();
    });
}
