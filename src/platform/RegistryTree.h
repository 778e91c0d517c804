#pragma once
// The keys and values of a registry store held in memory, with the store's name rules: key
// paths use "\" (a "/" counts as one), ignore leading and trailing separators and, like
// value names, compare without regard to case; names keep the case they were written in.
// Shared by the production store (FileRegistry) and the test double (MemoryRegistry).
#include "platform/Registry.h"

#include <QMap>
#include <QStringList>

namespace platform {

class RegistryTree {
public:
    struct Key {
        QMap<QString, Registry::Value> values; // by lower-case name
        QMap<QString, QString> names;          // lower-case name -> name as written
    };

    static QString normaliseKey(QString key);

    bool hasKey(const QString &key) const { return m_keys.contains(normaliseKey(key)); }
    void addKey(const QString &key) { m_keys[normaliseKey(key)]; }
    void removeKey(const QString &key) { m_keys.remove(normaliseKey(key)); }
    std::optional<Registry::Value> value(const QString &key, const QString &name) const;
    // Creates the key when missing.
    void setValue(const QString &key, const QString &name, const Registry::Value &v);
    void removeValue(const QString &key, const QString &name);
    // Names under the key, as written.
    QStringList valueNames(const QString &key) const;

    // By normalised key path.
    const QMap<QString, Key> &keys() const { return m_keys; }

private:
    QMap<QString, Key> m_keys;
};

} // namespace platform
