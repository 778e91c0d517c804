#pragma once
#include <QList>
#include <QString>

class QWidget;

namespace platform {

// Windows message-box flags and results, with the numeric values the program uses.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned IconError = 0x10; // hand / stop
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconWarning = 0x30; // exclamation
constexpr unsigned IconInformation = 0x40;
constexpr unsigned DefButton2 = 0x100;
constexpr unsigned DefButton3 = 0x200;
constexpr unsigned ButtonMask = 0xF;
constexpr unsigned IconMask = 0xF0;
constexpr unsigned DefMask = 0xF00;
} // namespace mb

enum MbResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

// What a box with the given flags offers, as Windows lays it out: the buttons' results from
// left to right, the result of the default button (the first one unless DefButton2/3 names
// another that exists) and the result that closing the box (Escape) gives: Cancel when the
// box has a Cancel button, OK for an OK-only box, else 0 (the box cannot be closed that way).
// Unknown button codes are taken as OK only.
struct MbLayout {
    QList<int> buttons;
    int defaultResult = IdOk;
    int escapeResult = IdOk;
};
MbLayout mbLayout(unsigned flags);

// Modal message boxes. Production (widgets layer): QMessageBox. Test double:
// ScriptedMessageBoxes (platform/TestDoubles.h) records each box and answers from a script.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a box and returns one of MbResult. owner may be null (no owner window).
    virtual int show(QWidget *owner, const QString &text, const QString &caption, unsigned flags) = 0;
};

} // namespace platform
