#include "app/Screenshot.h"
#include "app/Startup.h"
#include "config/ConfigS.h"
#include "live/Diagnosi.h"
#include "live/GraficoScope.h"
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
    upper.configEditor = &config::TFormConfig::create;
    upper.diagnosis = live::diagnosisFactory();
    upper.oscilloscope = live::makeOscilloscope;
    upper.liveView = live::liveViewFactory();
    startup.setUpperWindows(std::move(upper));
    const QString shot = app::screenshot::fileFromArguments(QCoreApplication::arguments());
    if (shot.isEmpty())
        return startup.run();
    return startup.run([&] {
        app::screenshot::takeWhenIdle(*startup.mainForm(), shot);
        return QApplication::exec();
    });
}
