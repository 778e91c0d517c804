#pragma once
// Small file helpers shared by the transfer tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace tsttransfer {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

} // namespace tsttransfer
