#pragma once
// Production services that need Qt Widgets: message boxes, file dialogs and printing.
// The program calls installWidgetServices() once at start-up, after creating QApplication
// and before anything can show a box; until then the headless fallbacks of the core layer
// answer (they never block).
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"

namespace platform {

// QMessageBox laid out from the Windows flags (buttons, icon, default button) and answering
// with the Windows result of the button pressed; closing the box gives what Escape gives.
class WidgetMessageBoxes : public MessageBoxes {
public:
    int show(QWidget *owner, const QString &text, const QString &caption, unsigned flags) override;
};

class WidgetFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                     int *selectedFilter = nullptr) override;
    QString saveFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                     int *selectedFilter = nullptr) override;
    QString saveFileWithoutOverwritePrompt(QWidget *owner, const QString &caption, const QString &folder,
                                           const QString &filter, int *selectedFilter = nullptr) override;
};

// QPrintDialog, then the picture scaled to the page keeping its aspect ratio.
class WidgetPrinter : public Printer {
public:
    bool printImage(QWidget *owner, const QImage &image, const QString &title) override;
};

// Installs the three services above (objects that live until the program ends).
void installWidgetServices();

} // namespace platform
