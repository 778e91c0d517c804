/*
 * Runs the configuration store's life cycle over a temporary plain copy. createCopy makes the copy
 * with owner-only permissions, and an IniFile view is bound to it; a spare view is reused when one
 * is kept. Closing seals the text, writes it and scrambles it into the named file. Teardown runs
 * on every exit path: it empties the view, keeps it as the spare and deletes the copy. Failures go
 * through fail, which throws StoreError with the message text current at that moment. The typed
 * readers and writers all funnel into the QString read and write, converting integers, booleans
 * and Windows-1252 bytes around them.
 */
#include "transfer/ConfigFileStore.h"

#include "platform/Crypto.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "transfer/Cp1252.h"
#include "transfer/EncryptedContainer.h"
#include "transfer/QntxScrambler.h"

#include <QFile>

#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace transfer {

namespace {
// Deletes a file by its local 8-bit name and does not check the results; an empty path, as after
// teardown, does nothing.
void removeFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(path);
    // A read-only mode must not keep the copy alive.
    ::chmod(name.constData(), S_IRUSR | S_IWUSR);
    ::unlink(name.constData());
}
} // namespace

ConfigFileStore::ConfigFileStore() = default;

// Teardown here makes an open copy go away with the store.
ConfigFileStore::~ConfigFileStore() { teardown(); }

ConfigFileStore::ResourceSource
ConfigFileStore::resourceSourceFrom(const unsigned char *(*getResource)(const char *type, const char *name, int *size))
{
    // The lambda holds the raw getter; a null getter gives nothing for every number. Resource 3,
    // for example, is asked for as type "#256" and name "#3". A null pointer or negative size
    // gives nothing, and the bytes are copied into a QByteArray.
    return [getResource](int number) -> std::optional<QByteArray> {
        if (!getResource)
            return std::nullopt;
        const QByteArray name = "#" + QByteArray::number(number);
        int size = 0;
        const unsigned char *bytes = getResource("#256", name.constData(), &size);
        if (!bytes || size < 0)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char *>(bytes), size);
    };
}

bool ConfigFileStore::SetQntxPass(QByteArrayView text)
{
    // A 49-byte text is accepted; an empty or 50-byte text returns false and leaves m_pass as it
    // was.
    if (text.isEmpty() || text.size() > kQntxPassMax)
        return false;
    m_pass = text.toByteArray();
    return true;
}

QString ConfigFileStore::SetQntxFileName(const QString &path)
{
    // Nothing checks the path here; a bad path shows up only when a later open or close uses it.
    m_fileName = path;
    return m_fileName;
}

// The text is looked up at the moment of failure, so it follows the current language; without a
// message source it is empty.
void ConfigFileStore::fail(StoreMessage which) { throw StoreError(which, m_messages ? m_messages(which) : QString()); }

bool ConfigFileStore::createCopy()
{
    m_copyPath = platform::paths::uniqueTempFile(QStringLiteral("_mt"));
    // An empty path leaves m_copyPath empty, so a later teardown has no file to remove.
    if (m_copyPath.isEmpty())
        return false;
    // The copy holds a configuration in the clear: its owner alone may read it.
    if (!QFile::setPermissions(m_copyPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        removeFile(m_copyPath);
        m_copyPath.clear();
        return false;
    }
    return true;
}

// On a closed store m_ini is null and m_copyPath is empty, so this only clears an already empty
// path.
void ConfigFileStore::teardown()
{
    if (m_ini) {
        // Emptied, the view is kept for the next copy with its storage.
        m_ini->parse({});
        // After the move m_ini is null, which is what TempIniOpen reports as closed.
        m_spareIni = std::move(m_ini);
    }
    removeFile(m_copyPath);
    m_copyPath.clear();
}

std::unique_ptr<IniFile> ConfigFileStore::newIni()
{
    std::unique_ptr<IniFile> ini = m_spareIni ? std::move(m_spareIni) : std::make_unique<IniFile>();
    // Binds the view to m_copyPath, so the copy must be created before this is called.
    ini->setFileName(m_copyPath);
    return ini;
}

void ConfigFileStore::openIniOnCopy(StoreMessage onFailure)
{
    std::unique_ptr<IniFile> ini = newIni();
    if (!ini->load(m_copyPath)) {
        // The local view dies with the throw instead of becoming the spare; teardown still deletes
        // the copy file.
        teardown();
        fail(onFailure);
    }
    m_ini = std::move(ini);
}

QString ConfigFileStore::seal() const
{
    // toHex gives lowercase digits; sealHolds compares case-insensitively, so a seal stored in
    // uppercase still matches.
    return QString::fromLatin1(platform::crypto().md5(m_ini->sectionsDataWithout(kGeneralSection, kSealKey)).toHex());
}

bool ConfigFileStore::sealHolds() const
{
    const std::optional<QString> kept = m_ini->value(kGeneralSection, kSealKey);
    // A file with no seal key always holds, so older and default files load.
    return !kept || kept->compare(seal(), Qt::CaseInsensitive) == 0;
}

void ConfigFileStore::OpenQntxFile(bool decode)
{
    if (TempIniOpen())
        return;
    // When the copy cannot be created, m_ini is still null, so the store stays closed through the
    // throw.
    if (!createCopy())
        fail(StoreMessage::ErrReadFile);
    m_ini = newIni();
    // With decode false the view stays empty on an empty copy, ready for a save.
    if (decode) {
        // The copy is written as it always is; the INI view takes the same bytes from memory.
        QByteArray plain;
        if (!unscrambleTo(m_fileName, m_copyPath, plain)) {
            teardown();
            fail(StoreMessage::ErrReadFile);
        }
        // The view is filled from memory rather than by loading the copy back from disk.
        m_ini->parse(plain);
    }
    // Only a load is checked: a save starts from an empty copy with no seal to check.
    if (decode && !sealHolds()) {
        teardown();
        fail(StoreMessage::ErrReadFile);
    }
}

void ConfigFileStore::openResource(int number, bool packed)
{
    if (TempIniOpen())
        return;
    if (!createCopy())
        fail(StoreMessage::ErrReadResource);
    // Without a resource source every number is missing and fails with ErrReadResource.
    const std::optional<QByteArray> bytes = m_resources ? m_resources(number) : std::nullopt;
    bool ok = false;
    if (bytes) {
        // packed selects decryption of an encrypted container; otherwise the bytes are unscrambled
        // with the pass.
        ok = packed ? DecryptBufferToFile(bytes->constData(), bytes->size(), m_copyPath)
                    : DecodeQntxBuffer(bytes->constData(), bytes->size(), m_copyPath);
    }
    if (!ok) {
        teardown();
        fail(StoreMessage::ErrReadResource);
    }
    // Unlike OpenQntxFile, a resource's view is loaded from the copy file after it has been
    // written.
    openIniOnCopy(StoreMessage::ErrReadResource);
}

void ConfigFileStore::OpenQntxResource(int number) { openResource(number, false); }

void ConfigFileStore::OpenEncryptedResource(int number) { openResource(number, true); }

void ConfigFileStore::CloseQntxFile(bool discard)
{
    if (!TempIniOpen())
        return;
    if (!discard) {
        // The seal's line goes first in its section, so that a file cut anywhere after it is
        // known as cut.
        m_ini->writeLeadingString(kGeneralSection, kSealKey, seal());
        // The copy is brought up to date as it always is; the scrambler takes the same bytes
        // from memory (from the copy itself when the view had nothing to write).
        QByteArray plain;
        bool ok = m_ini->updateFile(&plain);
        // A null result means the view wrote nothing, as distinct from an empty text, so the bytes
        // are read from the copy instead.
        if (ok && plain.isNull())
            ok = platform::fileio::readFile(m_copyPath, &plain);
        ok = ok && scrambleTo(plain, m_fileName);
        if (!ok) {
            // Teardown before the throw leaves the store closed with the copy deleted; the named
            // file is replaced only by a completed write, so it stays as it was.
            teardown();
            fail(StoreMessage::ErrEndLoadSave);
        }
    }
    // Runs on both a successful save and a discard.
    teardown();
}

void ConfigFileStore::DiscardQntxFile()
{
    if (TempIniOpen())
        teardown();
}

void ConfigFileStore::DiscardResourceFile() { DiscardQntxFile(); }

bool ConfigFileStore::EncodeQntxFile(const QString &plainPath, const QString &scrambledPath) const
{
    QByteArray plain;
    // Without a pass the plain file is not even read.
    return !m_pass.isEmpty() && platform::fileio::readFile(plainPath, &plain) && scrambleTo(plain, scrambledPath);
}

bool ConfigFileStore::scrambleTo(QByteArrayView plain, const QString &scrambledPath) const
{
    if (m_pass.isEmpty())
        return false;
    const QByteArrayView text = plain.sliced(qntxPlainStart(plain));
    QByteArray out;
    // The reserve covers the header, the text and one sixteenth extra plus 16 bytes; a 1600-byte
    // text, for example, reserves kQntxBodyOffset + 1716.
    out.reserve(kQntxBodyOffset + text.size() + text.size() / 16 + 16);
    // The scrambled file always starts with the encrypted marker line; scrambling starts at the
    // offset qntxPlainStart gives, so that leading part of the plain text is not scrambled.
    out.append(kQntxEncryptedMarker).append("\r\n");
    QntxScrambler(m_pass).scramble(text, out);
    // The previous file stays whole until the new one is completely on disk.
    return platform::fileio::replaceFile(scrambledPath, out);
}

bool ConfigFileStore::DecodeQntxFile(const QString &scrambledPath, const QString &plainPath) const
{
    QByteArray plain;
    return unscrambleTo(scrambledPath, plainPath, plain);
}

bool ConfigFileStore::unscrambleTo(const QString &scrambledPath, const QString &plainPath, QByteArray &plain) const
{
    if (m_pass.isEmpty())
        return false;
    QByteArray data;
    if (!platform::fileio::readFile(scrambledPath, &data))
        return false;
    const QByteArrayView body = QByteArrayView(data).sliced(qntxBodyStart(data));
    plain.clear();
    plain.reserve(kQntxBodyOffset + body.size());
    // The plain text starts with the decrypted marker line, so both the copy and the text kept in
    // memory begin with it.
    plain.append(kQntxDecryptedMarker).append("\r\n");
    QntxUnscrambler(m_pass).unscramble(body, plain);
    // In place: our own copy keeps its owner-only mode.
    return platform::fileio::writeFile(plainPath, plain);
}

bool ConfigFileStore::DecodeQntxBuffer(const char *data, qint64 length, const QString &plainPath) const
{
    // Fails on a null buffer, a negative length, an empty target or a missing pass, before
    // anything is written.
    if (!data || length < 0 || plainPath.isEmpty() || m_pass.isEmpty())
        return false;
    const QByteArrayView all(data, qsizetype(length));
    return platform::fileio::writeFile(plainPath, unscrambleBody(m_pass, all.sliced(qntxBodyStart(all))));
}

int ConfigFileStore::parseInteger(QStringView text)
{
    // Examples: " 42 " reads 42, "$FF" 255, "0xff" 255, and "0x", "$-1", "0x100000000" and "abc"
    // each read 0.
    const QString t = text.trimmed().toString();
    bool ok = false;
    if (t.startsWith(u'$') || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(t.startsWith(u'$') ? 1 : 2);
        if (digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return 0;
        const qulonglong v = digits.toULongLong(&ok, 16);
        // A hexadecimal value is a 32-bit pattern: $FFFFFFFF reads -1.
        return ok && v <= 0xFFFFFFFFull ? int(quint32(v)) : 0;
    }
    // A decimal value outside int, such as "3000000000", fails toInt and reads 0.
    const int v = t.toInt(&ok, 10);
    return ok ? v : 0;
}

bool ConfigFileStore::QntxReadInteger(int *value, const QString &key, const QString &section) const
{
    QString text;
    // Limit 0 reads the whole text; the number is parsed afterwards.
    if (!value || !QntxReadString(&text, key, section, 0))
        return false;
    *value = parseInteger(text);
    return true;
}

bool ConfigFileStore::QntxHasSection(const QString &section) const { return m_ini && m_ini->sectionExists(section); }

bool ConfigFileStore::QntxReadBool(bool *value, const QString &key, const QString &section) const
{
    int i = 0;
    // A missing key returns false before value is checked; a null value also returns false.
    if (!QntxReadInteger(&i, key, section) || !value)
        return false;
    *value = i != 0;
    return true;
}

bool ConfigFileStore::QntxReadString(QString *value, const QString &key, const QString &section, int limit) const
{
    if (!m_ini || !value)
        return false;
    const std::optional<QString> v = m_ini->value(section, key);
    if (!v)
        return false;
    *value = (limit > 0 && v->size() >= limit) ? v->left(limit - 1) : *v;
    return true;
}

bool ConfigFileStore::QntxReadString(QByteArray *value, const QString &key, const QString &section, int limit) const
{
    QString s;
    if (!value || !QntxReadString(&s, key, section, limit))
        return false;
    *value = cp1252::fromUnicode(s);
    return true;
}

bool ConfigFileStore::QntxReadString(char *value, qsizetype capacity, const QString &key, const QString &section,
                                     int limit) const
{
    if (!value || capacity <= 0)
        return false;
    // With capacity 10: limit 0 gives 10, limit 4 gives 4 and limit 20 gives 10. The value passed
    // on is clamped to int.
    const qsizetype effective = (limit <= 0 || limit > capacity) ? capacity : limit;
    QByteArray s;
    if (!QntxReadString(&s, key, section, int(qMin<qsizetype>(effective, std::numeric_limits<int>::max()))))
        return false;
    // The string was already cut to effective - 1 characters; the qMin keeps the copy within the
    // buffer regardless. With capacity 4, "hello" copies "hel" and then the terminator.
    const qsizetype n = qMin(s.size(), effective - 1);
    std::memcpy(value, s.constData(), size_t(n));
    value[n] = '\0';
    return true;
}

void ConfigFileStore::QntxWriteInteger(int value, const QString &key, const QString &section)
{
    // Written as decimal text, which parseInteger reads back to the same value.
    if (m_ini)
        m_ini->writeString(section, key, QString::number(value));
}

void ConfigFileStore::QntxWriteBool(bool value, const QString &key, const QString &section)
{
    // Written as "1" or "0"; a reader takes any nonzero number as true.
    if (m_ini)
        m_ini->writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ConfigFileStore::QntxWriteString(const QString &value, const QString &key, const QString &section)
{
    if (m_ini)
        m_ini->writeString(section, key, value);
}

void ConfigFileStore::QntxWriteString(const QByteArray &value, const QString &key, const QString &section)
{
    // The bytes are taken as Windows-1252 and converted to UTF-16 before writing.
    QntxWriteString(cp1252::toUnicode(value), key, section);
}

void ConfigFileStore::QntxWriteString(const char *value, const QString &key, const QString &section)
{
    // A null pointer writes an empty value instead of skipping the key.
    QntxWriteString(QByteArray(value ? value : ""), key, section);
}

} // namespace transfer
