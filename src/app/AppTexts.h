#pragma once
// The translator text numbers of the shell windows with the program's own Italian texts of
// them (kept in the program's one table, kit/ItalianTexts.h).
#include <QList>
#include <QPair>
#include <QString>

namespace app {

// (text number, Italian text) pairs of the texts the main window, the about box and the wait
// window show; the texts themselves are the program's own table (kit/ItalianTexts.h).
const QList<QPair<int, QString>> &shellItalianTexts();

// The program's own Italian text of a number; empty when the shell holds none.
QString shellItalianText(int number);

} // namespace app
