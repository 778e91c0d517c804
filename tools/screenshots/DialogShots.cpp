// The configuration file dialog in save mode, opened through the main
// window's save action, and the maintenance-service dialog.
#include "Screenshots.h"
#include "app/FormFile.h"
#include "app/FormMain.h"
#include "app/FormService.h"
#include "app/Startup.h"

#include <QCoreApplication>

namespace shots {

bool dialogs(Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    TStreamDati *data = s.program.data();
    if (!main || !data)
        return false;
    main->ActionSalvaConfExecute();
    QCoreApplication::processEvents();
    app::TFormFile *file = main->FileDialogForm.data();
    const bool fileSaved = file && save(file, s, QStringLiteral("file-dialog"));
    if (file)
        file->close();
    QCoreApplication::processEvents();

    app::TFormService service(*data, main);
    service.show();
    QCoreApplication::processEvents();
    const bool serviceSaved = save(&service, s, QStringLiteral("service-dialog"));
    service.close();
    return fileSaved && serviceSaved;
}

} // namespace shots
