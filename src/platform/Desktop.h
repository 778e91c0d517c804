#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace platform {

// Sends a file through the user's mail program. Production: xdg-email started with an
// argument list (no shell), once the desktop names a program for "mailto" links. Test double
// records the calls.
class Mailer {
public:
    virtual ~Mailer() = default;
    // true when the mail program accepted the message for sending.
    virtual bool sendFile(const QString &filePath, const QString &subject, const QString &body) = 0;
};

// Opening documents and starting processes. Arguments are passed as a list, never through
// a shell.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openDocument(const QString &path) = 0;
    virtual bool startProcess(const QString &program, const QStringList &arguments) = 0;
    // Runs a program to its end and gives what it wrote on its standard output: false when it
    // cannot start, has not ended after timeoutMs or ends with a status other than 0. Windows
    // keep painting while it runs, but take no input.
    virtual bool run(const QString &program, const QStringList &arguments, QByteArray &output,
                     int timeoutMs = 5000) = 0;
};

// File dialogs. filter uses Qt's "Text (*.ext);;All (*)" form. An empty result is Cancel.
// selectedFilter (may be null): on entry the 0-based index of the filter to show first (ignored
// when out of range), on return the index of the filter chosen.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString openFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                             int *selectedFilter = nullptr) = 0;
    virtual QString saveFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                             int *selectedFilter = nullptr) = 0;
    // The same dialog without its own question on an existing file: the caller asks its own.
    virtual QString saveFileWithoutOverwritePrompt(QWidget *owner, const QString &caption, const QString &folder,
                                                   const QString &filter, int *selectedFilter = nullptr)
    {
        return saveFile(owner, caption, folder, filter, selectedFilter);
    }
};

// Printing of a widget's picture. Production: QPrintDialog + QPrinter (widgets layer).
class Printer {
public:
    virtual ~Printer() = default;
    // true when printed; false when the user cancelled or printing failed.
    virtual bool printImage(QWidget *owner, const QImage &image, const QString &title) = 0;
};

} // namespace platform

namespace platform {

// A save dialog for files of type `suffix` (no dot) that never replaces a file unasked: a
// name typed without a suffix gets it, and when a file of the final name exists, `question`
// is asked (Yes/No, No the default, under `caption`); No shows the dialog again. The dialog's
// own question is not used, as it would see the name before the suffix. Empty: cancelled.
QString askSaveFileName(QWidget *owner, const QString &title, const QString &folder, const QString &filter,
                        const QString &suffix, const QString &question, const QString &caption);

} // namespace platform
