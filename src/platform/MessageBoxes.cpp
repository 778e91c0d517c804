/*
 * Derives a box's buttons, default result and Escape result from its flags, as described on
 * MbLayout.
 */
#include "platform/MessageBoxes.h"

namespace platform {

MbLayout mbLayout(unsigned flags)
{
    MbLayout l;
    // Only the low nibble picks the buttons; icon and default-button bits do not affect this
    // choice.
    switch (flags & mb::ButtonMask) {
    case mb::OkCancel:
        l.buttons = {IdOk, IdCancel};
        l.escapeResult = IdCancel;
        break;
    case mb::AbortRetryIgnore:
        l.buttons = {IdAbort, IdRetry, IdIgnore};
        l.escapeResult = 0;
        break;
    case mb::YesNoCancel:
        l.buttons = {IdYes, IdNo, IdCancel};
        l.escapeResult = IdCancel;
        break;
    case mb::YesNo:
        l.buttons = {IdYes, IdNo};
        l.escapeResult = 0;
        break;
    case mb::RetryCancel:
        l.buttons = {IdRetry, IdCancel};
        l.escapeResult = IdCancel;
        break;
    default:
        l.buttons = {IdOk};
        l.escapeResult = IdOk;
        break;
    }
    int def = 0;
    if ((flags & mb::DefMask) == mb::DefButton2)
        def = 1;
    else if ((flags & mb::DefMask) == mb::DefButton3)
        def = 2;
    // Example: OkCancel with DefButton3 gives def 2, but there are only 2 buttons, so the default
    // falls back to IdOk.
    if (def >= l.buttons.size())
        def = 0;
    l.defaultResult = l.buttons.at(def);
    return l;
}

} // namespace platform
