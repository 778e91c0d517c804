#include "platform/Defaults.h"

#include "platform/FileIo.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <limits>
#include <utility>

#ifndef GW_VERSION_TEXT
#define GW_VERSION_TEXT "1.0.0.0"
#endif

namespace platform {

int HeadlessMessageBoxes::show(QWidget *, const QString &text, const QString &caption, unsigned flags)
{
    qWarning().noquote() << "message box" << caption << ":" << text;
    // The answer closing the box would give, or its last button when it cannot be closed.
    const MbLayout l = mbLayout(flags);
    return l.escapeResult != 0 ? l.escapeResult : l.buttons.last();
}

int &XdgMailer::openMailPrograms()
{
    static int open = 0;
    return open;
}

int XdgMailer::openPrograms() { return openMailPrograms(); }

bool XdgMailer::sendFile(const QString &filePath, const QString &subject, const QString &body)
{
    // xdg-email would look for a mail program itself and fail only after seconds, after the
    // wait below has taken it as handed over.
    QByteArray handler;
    if (!shell().run(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")},
                     handler)
        || handler.trimmed().isEmpty()) {
        qWarning().noquote() << "no mail program opens mailto links";
        return false;
    }
    QStringList args;
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    args << QStringLiteral("--attach") << filePath;
    // Not owned by the application: a mail program still open when this program ends is left
    // running, never killed with an unsent message.
    auto *process = new QProcess;
    process->setProgram(m_program);
    process->setArguments(args);
    // Nothing is read from it: a mail program left running must never block on a full pipe.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    bool ended = false;
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(m_startWaitMs, &loop, &QEventLoop::quit);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else
        ended = true;
    if (!ended) {
        ++openMailPrograms();
        QObject::connect(process, &QProcess::finished, process, [process] {
            --openMailPrograms();
            process->deleteLater();
        });
        return true;
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!ok)
        qWarning().noquote() << m_program << "failed with status" << process->exitCode();
    delete process;
    return ok;
}

bool DesktopShell::openDocument(const QString &path)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

bool DesktopShell::startProcess(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool DesktopShell::run(const QString &program, const QStringList &arguments, QByteArray &output, int timeoutMs)
{
    output.clear();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted())
        return false;
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString ProgramVersionInfo::programVersion() { return QStringLiteral(GW_VERSION_TEXT); }

// The Windows version text names Windows 9x and NT releases only; for any other platform
// it is empty.
QString ProgramVersionInfo::systemVersion() { return QString(); }

// ---------------------------------------------------------------------------------------
// FileRegistry: a JSON document { "key path": { "Name": {"t": "sz"|"dword", "v": ...} } }.

FileRegistry::FileRegistry()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    m_path = QDir(base).filePath(QStringLiteral("gasworkshop/registry.json"));
}

FileRegistry::FileRegistry(const QString &filePath) : m_path(filePath) {}

void FileRegistry::loadFile()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // Far larger than the program's own store: not read (it would take a minute, and be
    // written again at every save).
    const bool tooLarge = f.size() > kMaxFileBytes;
    const QByteArray bytes = tooLarge ? QByteArray() : f.readAll();
    f.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an object ("[1,2,3]") holds no settings either.
    if (tooLarge || ((error.error != QJsonParseError::NoError || !doc.isObject()) && !bytes.trimmed().isEmpty())) {
        // An unreadable store starts afresh, but its old contents are kept beside it: moved
        // (no room needed), or copied where it cannot be moved.
        const QString kept = m_path + QStringLiteral(".corrupt");
        QFile::remove(kept);
        if (QFile::rename(m_path, kept) || QFile::copy(m_path, kept)) {
            qWarning().noquote() << "settings store unreadable, kept as" << kept;
            m_unreadableNotice = kept;
        } else {
            // A protected folder: the file stays where it is, and is not replaced by the
            // defaults either.
            qWarning().noquote() << "settings store unreadable, and it cannot be kept as" << kept;
            m_unreadableNotice = QString();
            m_keepInPlace = true;
        }
        return;
    }
    const QJsonObject root = doc.object();
    for (auto k = root.begin(); k != root.end(); ++k) {
        m_tree.addKey(k.key());
        const QJsonObject values = k.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const QJsonObject o = v.value().toObject();
            Value val;
            if (o.value(QLatin1String("t")).toString() == QLatin1String("dword")) {
                // A hand-edited number that no 32-bit value can hold (or no number at all) is
                // left out, as if the value were missing; a negative one keeps its bits.
                const qint64 n = o.value(QLatin1String("v")).toInteger(std::numeric_limits<qint64>::min());
                if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
                    continue;
                val.type = Type::Dword;
                val.dword = quint32(n);
            } else {
                val.type = Type::Text;
                val.text = o.value(QLatin1String("v")).toString();
            }
            m_tree.setValue(k.key(), v.key(), val);
        }
    }
}

std::optional<QString> FileRegistry::takeUnreadableNotice()
{
    loadFile();
    return std::exchange(m_unreadableNotice, std::nullopt);
}

bool FileRegistry::unreadableLeftInPlace()
{
    loadFile();
    return m_keepInPlace;
}

bool FileRegistry::saveFile()
{
    if (m_keepInPlace) {
        qWarning().noquote() << "settings not saved: the unreadable store is left in place" << m_path;
        return false;
    }
    QJsonObject root;
    const auto &keys = m_tree.keys();
    for (auto k = keys.cbegin(); k != keys.cend(); ++k) {
        QJsonObject values;
        for (auto v = k->values.cbegin(); v != k->values.cend(); ++v) {
            QJsonObject o;
            if (v->type == Type::Dword) {
                o.insert(QLatin1String("t"), QLatin1String("dword"));
                o.insert(QLatin1String("v"), double(v->dword));
            } else {
                o.insert(QLatin1String("t"), QLatin1String("sz"));
                o.insert(QLatin1String("v"), v->text);
            }
            values.insert(k->names.value(v.key(), v.key()), o);
        }
        root.insert(k.key(), values);
    }
    // Compact, as small as the reader takes it; a store the next start would not read is not
    // written.
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    if (bytes.size() > kMaxFileBytes) {
        qWarning().noquote() << "settings not saved: they would take" << bytes.size() << "bytes," << m_path;
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Written whole to a temporary file, every byte checked and flushed, then renamed over the
    // store: a full disk or a crash never leaves a cut store behind.
    if (platform::fileio::replaceFile(m_path, bytes))
        return true;
    qWarning().noquote() << "settings not saved:" << m_path;
    return false;
}

template <class Change>
bool FileRegistry::commit(Change change)
{
    const RegistryTree before = m_tree;
    change(m_tree);
    if (saveFile())
        return true;
    m_tree = before;
    return false;
}

bool FileRegistry::keyExists(const QString &key)
{
    loadFile();
    return m_tree.hasKey(key);
}

bool FileRegistry::openKey(const QString &key, bool create)
{
    loadFile();
    if (m_tree.hasKey(key))
        return true;
    return create && commit([&](RegistryTree &t) { t.addKey(key); });
}

bool FileRegistry::valueExists(const QString &key, const QString &name) { return read(key, name).has_value(); }

std::optional<Registry::Value> FileRegistry::read(const QString &key, const QString &name)
{
    loadFile();
    return m_tree.value(key, name);
}

bool FileRegistry::writeText(const QString &key, const QString &name, const QString &value)
{
    loadFile();
    return commit([&](RegistryTree &t) { t.setValue(key, name, Value::ofText(value)); });
}

bool FileRegistry::writeDword(const QString &key, const QString &name, quint32 value)
{
    loadFile();
    return commit([&](RegistryTree &t) { t.setValue(key, name, Value::ofDword(value)); });
}

} // namespace platform
