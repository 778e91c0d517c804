/*
 * Gives the shell windows their Italian texts from the program's single table. A fixed list of
 * text numbers is paired once with its texts, and single numbers are looked up directly.
 */
#include "app/AppTexts.h"

#include "kit/ItalianTexts.h"

namespace app {

namespace {
// The text numbers the shell windows show (main window, about box, wait window).
constexpr int kShellTextNumbers[] = {1,   3,   4,   5,   6,   7,   8,   9,   10,  12,  13,  14,  15,  16,  17,
                                     19,  20,  21,  22,  23,  24,  27,  28,  29,  30,  33,  34,  35,  36,  41,
                                     45,  47,  49,  50,  51,  52,  59,  67,  70,  71,  72,  86,  229, 232, 297,
                                     298, 406, 407, 428, 490, 491, 494, 495, 542, 543, 601, 628, 629};
} // namespace

const QList<QPair<int, QString>> &shellItalianTexts()
{
    // Built on the first call and kept after that; C++11 makes this initialisation of a
    // function-local static thread-safe.
    static const QList<QPair<int, QString>> table = [] {
        QList<QPair<int, QString>> t;
        for (int n : kShellTextNumbers)
            t.append({n, italian::text(n)});
        return t;
    }();
    return table;
}

// Looks the number up in the full table, not only among the shell numbers listed above.
QString shellItalianText(int number) { return italian::text(number); }

} // namespace app
