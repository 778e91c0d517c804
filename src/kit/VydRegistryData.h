#pragma once
// TVydRegistryData: the per-user settings as two lists of "name=value" lines, one of texts
// and one of integers, loaded from and saved to one key of the registry service
// (platform::registry(), reached afresh at every call).
//
// List rules: a line's name is the text before its first "=", its value the text after it;
// names compare without regard to case; the value of a name no line carries is empty;
// giving a name the empty text as value removes its line.
//
// Thread: GUI thread only.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TVydRegistryData : public QObject {
    Q_OBJECT
public:
    using MissingIntegerHandler =
        std::function<void(TVydRegistryData *sender, const QString &valueName, int &defaultValue)>;
    using MissingStringHandler =
        std::function<void(TVydRegistryData *sender, const QString &valueName, QString &defaultValue)>;

    explicit TVydRegistryData(QObject *owner = nullptr);
    // Saves the settings; a refused write goes to OnWriteFailed.
    ~TVydRegistryData() override;

    // Registry key below the root (HKEY_CURRENT_USER), e.g. "\Software\Vendor".
    QString KeyName;
    // Start-up flag kept for the application (1 in the data module's declaration; cleared
    // when start-up fails).
    int Tag = 0;
    MissingIntegerHandler OnMissingIntegerValue;
    MissingStringHandler OnMissingStringValue;
    // Called by a Save that the store refused (the settings file could not be written), the
    // destructor's included.
    std::function<void()> OnWriteFailed;

    // Reads every listed setting from the key, creating the key when missing. false when
    // there is no key name, the key cannot be opened, or any setting was missing or stored
    // with the wrong type (those keep their list default or the handler's value).
    bool Load();
    // Writes every listed setting (texts as text, integers as 32-bit values). false when
    // there is no key name, the key cannot be opened, or any line was skipped (a refused
    // write, an integer line whose value is not a number); the other lines are still written.
    bool Save();

    QString GetString(const QString &name) const;
    // The value read as a decimal integer; 0 when absent or not an integer.
    int GetInteger(const QString &name) const;
    void SetString(const QString &name, const QString &value);
    void SetInteger(const QString &name, int value);

    const QStringList &StringDataList() const { return m_strings; }
    const QStringList &IntegerDataList() const { return m_integers; }
    // index 1: the text list, index 2: the integer list. The list is cleaned first: lines
    // without "=" are dropped, the others trimmed; index 2 sets every value that is not a
    // decimal integer to "0".
    void SetDataList(int index, QStringList list);
    void SetStringDataList(const QStringList &list) { SetDataList(1, list); }
    void SetIntegerDataList(const QStringList &list) { SetDataList(2, list); }
    // Fills both lists as they stand, without cleaning (as a declaration streamed in).
    void StreamDataLists(const QStringList &strings, const QStringList &integers);

    QString DoMissingString(const QString &name);
    int DoMissingInteger(const QString &name);

    // Root key of the store; the registry service is the current user's.
    static constexpr const char *RootKey = "HKEY_CURRENT_USER";

private:
    QStringList m_strings;
    QStringList m_integers;
};

// Helpers on "name=value" lists with the rules above (exposed for the tests and for readers
// of the lists).
namespace namevalue {
QString nameOf(const QString &line);
qsizetype indexOfName(const QStringList &list, const QString &name);
QString valueOf(const QStringList &list, const QString &name);
void setValue(QStringList &list, const QString &name, const QString &value);
// A decimal 32-bit integer, optionally signed; nothing else.
bool parseDecimal(const QString &text, int *out);
} // namespace namevalue
