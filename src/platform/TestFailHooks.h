#pragma once
// For Qt Test programs only (includes QTest): make unscripted dialogs fail the running test
// function at once, instead of being checked afterwards.
//
//   platform::ScriptedMessageBoxes boxes;
//   platform::failOnUnexpected(boxes);
#include "platform/TestDoubles.h"

#include <QTest>

namespace platform {

inline void failOnUnexpected(ScriptedMessageBoxes &boxes)
{
    boxes.setOnUnexpected([](const ScriptedMessageBoxes::Box &b) {
        const QString what =
            QStringLiteral("unexpected message box (0x%1) %2: %3").arg(b.flags, 0, 16).arg(b.caption, b.text);
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
    });
}

} // namespace platform
