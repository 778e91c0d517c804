#pragma once
// Test doubles of the platform services. They live in gw_platform so that every test links
// them; the program never installs them. Install one with platform::ScopedService:
//
//   platform::ScriptedMessageBoxes boxes;
//   platform::ScopedService<platform::MessageBoxes> useBoxes(&boxes);
//   boxes.answer(platform::IdYes);                 // the next box answers Yes
//   boxes.answer(platform::IdNo, "save");          // ... then one whose text holds "save"
//   ... code under test ...
//   QCOMPARE(boxes.count(), 2);
//   QVERIFY2(boxes.unexpected().isEmpty(), qPrintable(boxes.report()));
//
// No double ever blocks, sleeps or opens a window. All are for the GUI thread only.
#include "platform/Clock.h"
#include "platform/CryptoGcrypt.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/RegistryTree.h"
#include "platform/Services.h"
#include "platform/VersionInfo.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// ---------------------------------------------------------------------------------------
// Message boxes: records every box and answers from a script (first in, first out).
class ScriptedMessageBoxes : public MessageBoxes {
public:
    struct Box {
        QString text;
        QString caption;
        unsigned flags = 0;
        bool hadOwner = false;
        int answer = 0;       // what show() returned
        bool expected = true; // false: no script entry was left, or its text did not match
    };

    // Queues the answer for the next box. With textPart, that box's text must contain it
    // (case-sensitive); a box that does not is recorded as unexpected (and still consumes
    // the entry and gets its answer).
    void answer(int result, const QString &textPart = QString());
    // Answers not yet used.
    int pending() const { return int(m_script.size()); }

    // An unscripted box does not block: it is recorded as unexpected, answered as closing it
    // would (Cancel when it has Cancel, OK for an OK-only box, else its last button: No for
    // Yes/No, Ignore for Abort/Retry/Ignore), and the hook, when set, is called with it. A
    // Qt test may QFAIL from the hook, or call platform::failOnUnexpected(boxes)
    // (platform/TestFailHooks.h).
    void setOnUnexpected(std::function<void(const Box &)> hook) { m_onUnexpected = std::move(hook); }
    // Called with every box as it is shown, before its answer is returned (to look at the
    // state of the code under test at that moment).
    void setOnShow(std::function<void(const Box &)> hook) { m_onShow = std::move(hook); }

    int show(QWidget *owner, const QString &text, const QString &caption, unsigned flags) override;

    const QList<Box> &boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    // The most recent box (an empty Box when none was shown).
    Box last() const { return m_boxes.isEmpty() ? Box() : m_boxes.last(); }
    QList<Box> unexpected() const;
    // One line per box ("caption | text | 0xflags -> answer", unexpected ones marked), for
    // failure messages.
    QString report() const;
    // Forgets the boxes shown and the answers left.
    void clear();

private:
    struct Entry {
        int result;
        QString textPart;
    };
    QList<Entry> m_script;
    QList<Box> m_boxes;
    std::function<void(const Box &)> m_onUnexpected;
    std::function<void(const Box &)> m_onShow;
};

// ---------------------------------------------------------------------------------------
// Registry in memory, with the same key and name rules as the production store (keys and
// names compare without regard to case; leading/trailing backslashes and "/" are ignored).
class MemoryRegistry : public Registry {
public:
    bool keyExists(const QString &key) override;
    bool openKey(const QString &key, bool create) override;
    bool valueExists(const QString &key, const QString &name) override;
    std::optional<Value> read(const QString &key, const QString &name) override;
    bool writeText(const QString &key, const QString &name, const QString &value) override;
    bool writeDword(const QString &key, const QString &name, quint32 value) override;

    // Fault injection.
    void setRefuseAllWrites(bool refuse) { m_refuseAll = refuse; }              // every write fails
    void refuseWrite(const QString &name) { m_refused.insert(name.toLower()); } // writes of this name fail
    void setRefuseCreate(bool refuse) { m_refuseCreate = refuse; } // openKey(create) of a missing key fails

    // Direct access, bypassing the fault injection: plant a value of any type, or remove one.
    void setText(const QString &key, const QString &name, const QString &value);
    void setDword(const QString &key, const QString &name, quint32 value);
    void removeValue(const QString &key, const QString &name);
    void removeKey(const QString &key);
    // The value's type, Type::None when the key or value is missing.
    Type typeOf(const QString &key, const QString &name);
    // Names stored under the key, as written (sorted without regard to case).
    QStringList valueNames(const QString &key) const;
    // Writes attempted through the interface (refused ones included), in order, as "Name".
    const QStringList &writeLog() const { return m_writeLog; }
    void clearWriteLog() { m_writeLog.clear(); }

private:
    bool store(const QString &key, const QString &name, const Value &v, bool checked);
    RegistryTree m_tree;
    QSet<QString> m_refused;
    bool m_refuseAll = false;
    bool m_refuseCreate = false;
    QStringList m_writeLog;
};

// ---------------------------------------------------------------------------------------
class RecordingMailer : public Mailer {
public:
    struct Mail {
        QString filePath, subject, body;
    };
    bool sendFile(const QString &filePath, const QString &subject, const QString &body) override
    {
        m_mails.append({filePath, subject, body});
        return m_result;
    }
    void setResult(bool ok) { m_result = ok; }
    const QList<Mail> &mails() const { return m_mails; }

private:
    QList<Mail> m_mails;
    bool m_result = true;
};

class RecordingShell : public Shell {
public:
    struct Process {
        QString program;
        QStringList arguments;
    };
    bool openDocument(const QString &path) override
    {
        m_documents.append(path);
        return m_result;
    }
    bool startProcess(const QString &program, const QStringList &arguments) override
    {
        m_processes.append({program, arguments});
        return m_result;
    }
    // Recorded with the started processes; answers what setRunAnswer() gave (default: status
    // 0, no output).
    bool run(const QString &program, const QStringList &arguments, QByteArray &output, int = 5000) override
    {
        m_processes.append({program, arguments});
        output = m_runOutput;
        return m_runResult;
    }
    void setRunAnswer(bool ok, const QByteArray &output)
    {
        m_runResult = ok;
        m_runOutput = output;
    }
    void setResult(bool ok) { m_result = ok; }
    const QStringList &documents() const { return m_documents; }
    const QList<Process> &processes() const { return m_processes; }

private:
    QStringList m_documents;
    QList<Process> m_processes;
    bool m_result = true;
    bool m_runResult = true;
    QByteArray m_runOutput;
};

// File dialogs answered from a script (first in, first out). An unscripted dialog is Cancel
// (empty result) and is counted in unexpected().
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Dialog {
        bool save = false;
        QString caption, folder, filter;
        QString answer;
        int shownFilter = -1; // the filter index asked to be shown first (-1: none given)
        bool expected = true;
        bool overwritePrompt = true; // false: the caller asks about an existing file itself
    };
    // The next dialog returns path (empty = Cancel) and reports filter index filterIndex.
    void answer(const QString &path, int filterIndex = 0) { m_script.append({path, filterIndex}); }
    QString openFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                     int *selectedFilter = nullptr) override;
    QString saveFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                     int *selectedFilter = nullptr) override;
    QString saveFileWithoutOverwritePrompt(QWidget *owner, const QString &caption, const QString &folder,
                                           const QString &filter, int *selectedFilter = nullptr) override
    {
        const QString answer = saveFile(owner, caption, folder, filter, selectedFilter);
        m_dialogs.last().overwritePrompt = false;
        return answer;
    }
    const QList<Dialog> &dialogs() const { return m_dialogs; }
    int unexpected() const;
    int pending() const { return int(m_script.size()); }

private:
    QString next(bool save, const QString &caption, const QString &folder, const QString &filter, int *selected);
    QList<QPair<QString, int>> m_script;
    QList<Dialog> m_dialogs;
};

class RecordingPrinter : public Printer {
public:
    struct Job {
        QString title;
        QImage image;
    };
    bool printImage(QWidget *, const QImage &image, const QString &title) override
    {
        m_jobs.append({title, image});
        return m_result;
    }
    // false acts as a cancelled print dialog.
    void setResult(bool ok) { m_result = ok; }
    const QList<Job> &jobs() const { return m_jobs; }

private:
    QList<Job> m_jobs;
    bool m_result = true;
};

class FixedVersionInfo : public VersionInfo {
public:
    explicit FixedVersionInfo(QString program = QStringLiteral("1.0.0.0"), QString system = QStringLiteral("Linux"))
        : m_program(std::move(program)), m_system(std::move(system))
    {}
    QString programVersion() override { return m_program; }
    QString systemVersion() override { return m_system; }
    void setProgramVersion(const QString &v) { m_program = v; }
    void setSystemVersion(const QString &v) { m_system = v; }

private:
    QString m_program, m_system;
};

// The real MD5 and RC4, with random bytes that repeat a fixed pattern (so a test can predict
// what the program derives from them).
class FixedRandomCrypto : public GcryptCrypto {
public:
    explicit FixedRandomCrypto(QByteArray pattern = QByteArray(1, '\x5a')) : m_pattern(std::move(pattern)) {}
    QByteArray randomBytes(int count) override;
    void setPattern(const QByteArray &p) { m_pattern = p; }

private:
    QByteArray m_pattern;
};

// The doubles most tests need, installed for the object's lifetime: virtual clock, scripted
// message boxes, in-memory registry and a fixed program version. A fixture derives from it,
// so that what it builds later is gone before the services are removed.
struct CoreTestServices {
    VirtualClock clock;
    ScriptedMessageBoxes boxes;
    MemoryRegistry registry;
    FixedVersionInfo version;
    ScopedService<Clock> useClock{&clock};
    ScopedService<MessageBoxes> useBoxes{&boxes};
    ScopedService<Registry> useRegistry{&registry};
    ScopedService<VersionInfo> useVersion{&version};
};

} // namespace platform
