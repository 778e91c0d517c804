#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace platform {

// Per-user typed key/value store in the manner of HKEY_CURRENT_USER: keys are paths such as
// "Software\\Vendor\\App" (case-insensitive, backslash separated), values are either text
// (REG_SZ) or 32-bit integers (REG_DWORD) and keep their type.
// Production: FileRegistry, one file in the user's XDG config folder, written atomically.
// Test double: MemoryRegistry (can refuse writes, and can hold values of any type).
class Registry {
public:
    enum class Type { None, Text, Dword };
    struct Value {
        Type type = Type::None;
        QString text;
        quint32 dword = 0;
        static Value ofText(const QString &t) { return {Type::Text, t, 0}; }
        static Value ofDword(quint32 d) { return {Type::Dword, QString(), d}; }
    };

    virtual ~Registry() = default;
    virtual bool keyExists(const QString &key) = 0;
    // Opens the key, creating it when create is true; false when it is missing (and not
    // created) or cannot be created.
    virtual bool openKey(const QString &key, bool create) = 0;
    virtual bool valueExists(const QString &key, const QString &name) = 0;
    // The stored value, or nothing when the key or the value is missing.
    virtual std::optional<Value> read(const QString &key, const QString &name) = 0;
    // false when the store refuses the write (the stored value is then unchanged).
    virtual bool writeText(const QString &key, const QString &name, const QString &value) = 0;
    virtual bool writeDword(const QString &key, const QString &name, quint32 value) = 0;
    // The file that holds the store, for messages and the start-up leftovers; empty when
    // the store is not a file.
    virtual QString location() const { return QString(); }
    // When the store found at its first reading could not be read (the program starting on
    // defaults), given once: the file it was kept as, or an empty text when it could be
    // neither moved nor copied aside (it is then left as it is, and not written in this run).
    // Afterwards, and for a store that was read, nothing.
    virtual std::optional<QString> takeUnreadableNotice() { return std::nullopt; }
    // True when the store could not be read and was left in place (see above): every write of
    // the run is refused for that reason alone.
    virtual bool unreadableLeftInPlace() { return false; }
};

} // namespace platform
