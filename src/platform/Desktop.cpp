#include "platform/Desktop.h"

#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace platform {

QString askSaveFileName(QWidget *owner, const QString &title, const QString &folder, const QString &filter,
                        const QString &suffix, const QString &question, const QString &caption)
{
    for (;;) {
        QString path = fileDialogs().saveFileWithoutOverwritePrompt(owner, title, folder, filter);
        if (path.isEmpty())
            return path;
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + suffix;
        // A folder of that name is no file to replace: the caller's move refuses it.
        const QFileInfo target(path);
        if (!target.exists() || target.isDir()
            || messageBoxes().show(owner, question, caption, mb::YesNo | mb::IconWarning | mb::DefButton2) == IdYes)
            return path;
    }
}

} // namespace platform
