/*
 * Implements the widget-based message boxes, file dialogs and printer, and installs them as the
 * program's services. A message box is laid out from mbLayout(flags), with each Windows result
 * mapped to a Qt standard button; the box answers with the Windows result of the button that was
 * pressed. The three file dialogs share askWithFilter, which turns the caller's filter index into
 * filter text before the dialog opens and back into an index afterwards. installWidgetServices
 * registers one static instance of each service.
 */
#include "platform/widgets/WidgetServices.h"

#include "platform/Paths.h"
#include "platform/Services.h"

#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace platform {

namespace {
// Maps a Windows button result to the Qt button that stands for it; a result with no counterpart
// gives NoButton.
QMessageBox::StandardButton standardButton(int result)
{
    switch (result) {
    case IdOk: return QMessageBox::Ok;
    case IdCancel: return QMessageBox::Cancel;
    case IdAbort: return QMessageBox::Abort;
    case IdRetry: return QMessageBox::Retry;
    case IdIgnore: return QMessageBox::Ignore;
    case IdYes: return QMessageBox::Yes;
    case IdNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon icon(unsigned flags)
{
    switch (flags & mb::IconMask) {
    case mb::IconError: return QMessageBox::Critical;
    case mb::IconQuestion: return QMessageBox::Question;
    case mb::IconWarning: return QMessageBox::Warning;
    case mb::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Gives the position of the chosen entry in the ";;"-separated list, or 0 when it is not in the
// list; for example "Text (*.txt);;All (*)" with "All (*)" chosen gives 1.
int filterIndex(const QString &filters, const QString &chosen)
{
    const QStringList list = filters.split(QStringLiteral(";;"));
    const qsizetype i = list.indexOf(chosen);
    return i < 0 ? 0 : int(i);
}

// The filter entry to show first: the one *selected names, when it is in range.
QString initialFilter(const QString &filters, const int *selected)
{
    // QStringList::value gives an empty string for an index out of range (negative or past the
    // end), so the dialog then starts on its own first filter.
    return selected ? filters.split(QStringLiteral(";;")).value(*selected) : QString();
}

// Asks through ask(&chosen), one of the file dialog's own calls, with the filter chosen at first
// from selectedFilter, and reports the filter chosen in the end back through it.
template <class Ask>
QString askWithFilter(const QString &filter, int *selectedFilter, Ask ask)
{
    QString chosen = initialFilter(filter, selectedFilter);
    const QString path = ask(&chosen);
    // The index is written back even when the dialog was cancelled, taken from whatever filter
    // text the dialog left in chosen.
    if (selectedFilter)
        *selectedFilter = filterIndex(filter, chosen);
    return path;
}
} // namespace

int WidgetMessageBoxes::show(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    const MbLayout layout = mbLayout(flags);
    QMessageBox box(icon(flags), caption, text, QMessageBox::NoButton, owner);
    // Links each added button back to its Windows result, because clickedButton() only gives the
    // button pointer.
    QMap<QAbstractButton *, int> results;
    for (int r : layout.buttons) {
        QPushButton *b = box.addButton(standardButton(r));
        results.insert(b, r);
        if (r == layout.defaultResult)
            box.setDefaultButton(b);
        if (r == layout.escapeResult)
            box.setEscapeButton(b);
    }
    // Blocks in a local event loop until the box closes.
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked && results.contains(clicked))
        return results.value(clicked);
    // Closing the box without a listed button gives the escape result when the layout has one,
    // otherwise the result of the last button.
    return layout.escapeResult != 0 ? layout.escapeResult : layout.buttons.last();
}

QString WidgetFileDialogs::openFile(QWidget *owner, const QString &caption, const QString &folder,
                                    const QString &filter, int *selectedFilter)
{
    return askWithFilter(filter, selectedFilter, [&](QString *chosen) {
        return QFileDialog::getOpenFileName(owner, caption, paths::startFolder(folder), filter, chosen);
    });
}

QString WidgetFileDialogs::saveFile(QWidget *owner, const QString &caption, const QString &folder,
                                    const QString &filter, int *selectedFilter)
{
    return askWithFilter(filter, selectedFilter, [&](QString *chosen) {
        return QFileDialog::getSaveFileName(owner, caption, paths::startFolder(folder), filter, chosen);
    });
}

QString WidgetFileDialogs::saveFileWithoutOverwritePrompt(QWidget *owner, const QString &caption, const QString &folder,
                                                          const QString &filter, int *selectedFilter)
{
    return askWithFilter(filter, selectedFilter, [&](QString *chosen) {
        // Unlike the other two dialogs, this one passes folder as given, not through
        // paths::startFolder.
        return QFileDialog::getSaveFileName(owner, caption, folder, filter, chosen, QFileDialog::DontConfirmOverwrite);
    });
}

bool WidgetPrinter::printImage(QWidget *owner, const QImage &image, const QString &title)
{
    if (image.isNull())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // The page orientation follows the picture's shape: 800×600 prints in landscape, while 600×800
    // and any square picture print in portrait.
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    // A cancelled print dialog prints nothing and reports false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The viewport is the printable page in printer pixels. For example, an 800×600 picture on a
    // 4800×6800 page scales to 4800×3600 and is drawn from the page's top-left corner.
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), image);
    // Reports false when the printer could not finish the job.
    return painter.end();
}

void installWidgetServices()
{
    // The function-local statics are built on the first call and live until the program exits; a
    // second call installs the same three objects again.
    static WidgetMessageBoxes boxes;
    static WidgetFileDialogs files;
    static WidgetPrinter printer;
    // Each cast picks the install overload for its service interface.
    install(static_cast<MessageBoxes *>(&boxes));
    install(static_cast<FileDialogs *>(&files));
    install(static_cast<Printer *>(&printer));
}

} // namespace platform
