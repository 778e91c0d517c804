#pragma once
// Typing text one key a character, each key carrying its character: QTest::keyClicks cannot type
// a character outside Latin-1 (an Arabic decimal separator, a Swiss apostrophe between
// thousands).
#include <QString>
#include <QTest>
#include <QWidget>

inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
