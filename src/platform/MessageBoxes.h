#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace platform {

// Windows message-box flags and results, with the numeric values the program uses.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned IconError = 0x10;      // hand / stop
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30;    // exclamation
constexpr unsigned IconInformation = 0x40;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefMask = 0xF00;
} // namespace mb

enum MbResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

// Modal message boxes. Production (widgets layer): QMessageBox. Test double:
// ScriptedMessageBoxes (platform/TestDoubles.h) records each box and answers from a script.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box and returns one of MbResult. owner may be null (no owner window).
    virtual int show(QWidget *owner, const QString &text, const QString &caption, unsigned flags) = 0;
};

} // namespace platform
