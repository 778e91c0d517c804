#pragma once
// The configuration file store: the plain temporary copy through which the transfer engine
// reads and writes every configuration, the scrambler of configuration files, and the six
// typed INI helpers that the transfer items use.
//
// Life cycle of a run (the transfer engine drives it):
//   SetQntxFileName(path); OpenQntxFile(decode)    a named file (decode false: a save)
//   OpenQntxResource(n) / OpenEncryptedResource(n) an edition default configuration
//   QntxRead... / QntxWrite...                     key by key; do nothing while closed
//   CloseQntxFile(discard)                         scrambles the copy into the named file
//   DiscardQntxFile() / DiscardResourceFile()      ends a copy without writing
// Two states: closed and open. An open call while open and a close or discard while closed
// do nothing. A failed open leaves the store closed; a failed save leaves it closed with the
// copy deleted and the previous file untouched (the scrambled file is replaced only after it
// was written completely). Failures throw StoreError carrying the data module's text.
//
// The plain copy "_mt*" lies in the temporary folder, readable by its owner only, and is
// deleted on every close, discard and failure path.
//
// Texts: section and key names are UTF-16; string values are 8-bit Windows-1252 text
// (QByteArray / char) or UTF-16 (QString) converted at the file boundary.
// GUI thread only; not re-entrant; one copy at a time.
#include "transfer/IniFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace transfer {

// The three message texts of the data module that store failures carry.
enum class StoreMessage { ErrReadFile, ErrReadResource, ErrEndLoadSave };

// The store's failure: the message text in force when it was raised, and which it was.
class StoreError : public std::exception {
public:
    StoreError(StoreMessage which, QString text) : m_which(which), m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    StoreMessage which() const { return m_which; }
    QString text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    StoreMessage m_which;
    QString m_text;
    QByteArray m_utf8;
};

// The section every configuration file the program saves holds.
inline const QString kGeneralSection = QStringLiteral("Generale");
// The key of kGeneralSection that seals a saved file: the MD5 (hexadecimal) of the file's
// plain text from its first section on, without the seal's own line. A save writes it first
// in the file; a load of a file whose seal does not match its text (a cut or damaged file)
// fails with ErrReadFile. Files without it (older files, the other edition's, the default
// configurations) load as before.
inline const QString kSealKey = QStringLiteral("Sigillo");
// Longest accepted pass text, in bytes.
inline constexpr int kQntxPassMax = 49;

class ConfigFileStore {
public:
    // Returns the current text of a message (the data module's message texts, which change
    // with the language). Called when a failure is raised.
    using MessageSource = std::function<QString(StoreMessage)>;
    // Returns the bytes of the edition's default configuration resource number (type "#256",
    // name "#<number>"), or nothing when the edition has no such resource.
    using ResourceSource = std::function<std::optional<QByteArray>(int number)>;

    ConfigFileStore();
    ~ConfigFileStore();
    ConfigFileStore(const ConfigFileStore &) = delete;
    ConfigFileStore &operator=(const ConfigFileStore &) = delete;

    void setMessageSource(MessageSource source) { m_messages = std::move(source); }
    void setResourceSource(ResourceSource source) { m_resources = std::move(source); }
    // A resource source over the personalisation library's resource getter (may be null:
    // then no resource exists).
    static ResourceSource resourceSourceFrom(const unsigned char *(*getResource)(const char *type, const char *name,
                                                                                 int *size));

    // Pass text of the scrambler, 1 to 49 bytes; an empty text or one of 50 bytes or more is
    // refused (false) and the previous pass stays. Never logged.
    bool SetQntxPass(QByteArrayView text);
    bool hasQntxPass() const { return !m_pass.isEmpty(); }
    // The scrambled file of the next OpenQntxFile / CloseQntxFile ("default" at first).
    QString SetQntxFileName(const QString &path);
    QString QntxFileName() const { return m_fileName; }

    // Opens a plain copy of QntxFileName (decode true: a load) or an empty one (a save).
    // Throws StoreError(ErrReadFile), also for a file whose seal does not match its text.
    // Decoding never fails on content otherwise: a foreign file or one
    // scrambled with another pass opens as a copy without the configuration's sections, so a
    // load should check QntxHasSection(kGeneralSection) before it uses the copy.
    void OpenQntxFile(bool decode);
    // Opens a plain copy of a scrambled default configuration resource. Throws
    // StoreError(ErrReadResource) when it is missing or cannot be unscrambled.
    void OpenQntxResource(int number);
    // The same for a resource held as an encrypted container.
    void OpenEncryptedResource(int number);
    // Ends the copy; with discard false it is first sealed and scrambled into QntxFileName. Throws
    // StoreError(ErrEndLoadSave) when the file cannot be written; the store is then closed.
    void CloseQntxFile(bool discard);
    void DiscardQntxFile();
    void DiscardResourceFile();

    bool TempIniOpen() const { return m_ini != nullptr; }
    // The INI view on the open copy; null while closed.
    IniFile *TempIni() const { return m_ini.get(); }
    // Path of the open copy; empty while closed.
    QString tempCopyPath() const { return m_copyPath; }

    // The scrambler with the pass in force. False when a file cannot be read or written
    // completely, or no pass is set. The scrambled file is written through a temporary file
    // beside it and replaces the old one only when complete.
    bool EncodeQntxFile(const QString &plainPath, const QString &scrambledPath) const;
    bool DecodeQntxFile(const QString &scrambledPath, const QString &plainPath) const;
    // Unscrambles length bytes of data into plainPath (no marker line is written).
    bool DecodeQntxBuffer(const char *data, qint64 length, const QString &plainPath) const;

    // Whether the open copy holds the section (false while closed).
    bool QntxHasSection(const QString &section) const;

    // The typed helpers. Readers return false, leaving *value untouched, when the key is
    // missing or nothing is open; writers do nothing while nothing is open.
    // Integers: decimal, or hexadecimal after "0x" or "$"; a value that is no number reads 0.
    bool QntxReadInteger(int *value, const QString &key, const QString &section) const;
    bool QntxReadBool(bool *value, const QString &key, const QString &section) const;
    // limit > 0: a value of limit or more characters is cut to limit - 1; 0: the whole value.
    bool QntxReadString(QByteArray *value, const QString &key, const QString &section, int limit) const;
    bool QntxReadString(QString *value, const QString &key, const QString &section, int limit) const;
    // Into a zero-terminated buffer of capacity bytes: the copy never exceeds it, whatever
    // limit says (limit 0 or above capacity counts as capacity).
    bool QntxReadString(char *value, qsizetype capacity, const QString &key, const QString &section, int limit) const;
    template <size_t N>
    bool QntxReadString(char (&value)[N], const QString &key, const QString &section, int limit) const
    {
        return QntxReadString(value, qsizetype(N), key, section, limit);
    }
    void QntxWriteInteger(int value, const QString &key, const QString &section);
    void QntxWriteBool(bool value, const QString &key, const QString &section);
    void QntxWriteString(const QByteArray &value, const QString &key, const QString &section);
    void QntxWriteString(const char *value, const QString &key, const QString &section);
    void QntxWriteString(const QString &value, const QString &key, const QString &section);

    // Parses a profile integer as QntxReadInteger does.
    static int parseInteger(QStringView text);

private:
    [[noreturn]] void fail(StoreMessage which);
    // The seal of the open copy's present text.
    QString seal() const;
    // Whether the open copy has no seal or one that matches its text.
    bool sealHolds() const;
    // The scrambled form of a plain text (after its marker line) written to scrambledPath.
    bool scrambleTo(QByteArrayView plain, const QString &scrambledPath) const;
    // The plain copy of a scrambled file, written to plainPath and kept in plain.
    bool unscrambleTo(const QString &scrambledPath, const QString &plainPath, QByteArray &plain) const;
    bool createCopy();
    // The INI view for a new copy, bound to it (the emptied one of the last copy when there is one).
    std::unique_ptr<IniFile> newIni();
    void openIniOnCopy(StoreMessage onFailure);
    void teardown();
    void openResource(int number, bool packed);

    QString m_fileName = QStringLiteral("default");
    QByteArray m_pass;
    QString m_copyPath;
    std::unique_ptr<IniFile> m_ini;
    std::unique_ptr<IniFile> m_spareIni;
    MessageSource m_messages;
    ResourceSource m_resources;
};

} // namespace transfer
