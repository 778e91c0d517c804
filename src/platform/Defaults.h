#pragma once
// Production services of the core layer, and the headless fallbacks used where the
// production form needs widgets (the program installs those at start-up).
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/RegistryTree.h"
#include "platform/VersionInfo.h"

#include <QMap>

namespace platform {

// No display: logs the box and answers as closing it would (Cancel, or OK for a box with only
// an OK button; the last button of a box that cannot be closed).
class HeadlessMessageBoxes : public MessageBoxes {
public:
    int show(QWidget *owner, const QString &text, const QString &caption, unsigned flags) override;
};

class HeadlessFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget *, const QString &, const QString &, const QString &, int *) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &, int *) override { return {}; }
};

class HeadlessPrinter : public Printer {
public:
    bool printImage(QWidget *, const QImage &, const QString &) override { return false; }
};

// xdg-email with an argument list. First the desktop is asked, through the shell service,
// which program opens "mailto" links (xdg-mime query default x-scheme-handler/mailto): none is
// a failure at once, with nothing started. Then the message counts as handed over when the
// mail program is still open after startWaitMs, or when xdg-email ends by then with status 0;
// a program that cannot start or ends with another status is a failure. While it waits,
// windows keep painting but take no input.
class XdgMailer : public Mailer {
public:
    explicit XdgMailer(QString program = QStringLiteral("xdg-email"), int startWaitMs = 3000)
        : m_program(std::move(program)), m_startWaitMs(startWaitMs)
    {}
    bool sendFile(const QString &filePath, const QString &subject, const QString &body) override;
    // Mail programs handed a message that are still open (each is freed once it ends).
    static int openPrograms();

private:
    static int &openMailPrograms();
    QString m_program;
    int m_startWaitMs;
};

// xdg-open for documents; processes started detached with an argument list.
class DesktopShell : public Shell {
public:
    bool openDocument(const QString &path) override;
    bool startProcess(const QString &program, const QStringList &arguments) override;
    bool run(const QString &program, const QStringList &arguments, QByteArray &output, int timeoutMs) override;
};

// The program's version from the build; the Windows version text (empty on this platform).
class ProgramVersionInfo : public VersionInfo {
public:
    QString programVersion() override;
    QString systemVersion() override;
};

// Registry kept in one file (default: <XDG config>/gasworkshop/registry.json), written
// atomically and compact after every change; a change that would make the file larger than
// kMaxFileBytes is refused (the file stays as it was). A file that holds no settings object,
// or is larger than kMaxFileBytes, is moved aside to "<file>.corrupt" (replacing an older
// one) at the first reading, and the store starts empty; when it can be neither moved nor
// copied there, it is left in place and every write of the run is refused, so that it is
// never replaced unseen.
class FileRegistry : public Registry {
public:
    FileRegistry();
    explicit FileRegistry(const QString &filePath);
    bool keyExists(const QString &key) override;
    bool openKey(const QString &key, bool create) override;
    bool valueExists(const QString &key, const QString &name) override;
    std::optional<Value> read(const QString &key, const QString &name) override;
    bool writeText(const QString &key, const QString &name, const QString &value) override;
    bool writeDword(const QString &key, const QString &name, quint32 value) override;
    QString filePath() const { return m_path; }
    QString location() const override { return m_path; }
    std::optional<QString> takeUnreadableNotice() override;
    bool unreadableLeftInPlace() override;
    // A store larger than this is neither read nor written: the program's own takes a few KB.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

private:
    void loadFile();
    bool saveFile();
    // Applies change to the tree and saves; on a failed save the tree is restored.
    template <class Change>
    bool commit(Change change);
    QString m_path;
    bool m_loaded = false;
    std::optional<QString> m_unreadableNotice; // an unreadable store's notice, until taken
    // An unreadable store that could not be kept aside: left in place, never replaced.
    bool m_keepInPlace = false;
    RegistryTree m_tree;
};

} // namespace platform
