#pragma once
// The program's own Italian texts of the shell windows, by translator text number. The
// translator serves them when no language library is loaded.
#include <QList>
#include <QPair>
#include <QString>

namespace app {

// (text number, Italian text) pairs of the main window, the about box and the wait window.
const QList<QPair<int, QString>> &shellItalianTexts();

// The program's own Italian text of a number; empty when the shell holds none.
QString shellItalianText(int number);

} // namespace app
