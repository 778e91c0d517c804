/*
 * Keeps every key in one map by normalised path; each key maps lower-case value names both to
 * their values and to the name as last written, so lookups ignore case while listings keep it.
 */
#include "platform/RegistryTree.h"

namespace platform {

QString RegistryTree::normaliseKey(QString key)
{
    // Example: "/Software\App\" becomes "software\app".
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key.toLower();
}

std::optional<Registry::Value> RegistryTree::value(const QString &key, const QString &name) const
{
    const auto k = m_keys.constFind(normaliseKey(key));
    if (k == m_keys.cend())
        return std::nullopt;
    const auto v = k->values.constFind(name.toLower());
    if (v == k->values.cend())
        return std::nullopt;
    return *v;
}

void RegistryTree::setValue(const QString &key, const QString &name, const Registry::Value &v)
{
    // operator[] creates the key when it is missing, which gives setValue its create-on-write
    // rule.
    Key &k = m_keys[normaliseKey(key)];
    k.values.insert(name.toLower(), v);
    // insert replaces, so a later write with different case changes the name that valueNames
    // reports.
    k.names.insert(name.toLower(), name);
}

void RegistryTree::removeValue(const QString &key, const QString &name)
{
    const auto k = m_keys.find(normaliseKey(key));
    if (k == m_keys.end())
        return;
    k->values.remove(name.toLower());
    k->names.remove(name.toLower());
}

QStringList RegistryTree::valueNames(const QString &key) const
{
    const auto k = m_keys.constFind(normaliseKey(key));
    // names is ordered by lower-case key, so the as-written names come out sorted without regard
    // to case.
    return k == m_keys.cend() ? QStringList() : k->names.values();
}

} // namespace platform
