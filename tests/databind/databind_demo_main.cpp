// The component library's demonstration window (run by hand, beside the program).
#include "DatabindDemo.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    // The program's simulated ECU keeps its saved state: this run uses none.
    qputenv("GW_SIM_STATE", "none");
    QApplication app(argc, argv);
    DatabindDemo demo;
    if (!demo.open())
        return 1;
    demo.show();
    demo.view->setFocus();
    return app.exec();
}
