#pragma once
// Qt's own texts (standard buttons, the file dialog) in the language in force: the language
// library names each language in that language ("Italiano", "Deutsch"); the Qt locale of that
// name selects Qt's translation catalogue from the system's Qt translations folder.
//
// GUI thread only.
#include <QLocale>
#include <QString>

namespace app::qtlanguage {

// The Qt locale whose language is called name, in that language or in English, without
// regard to case; QLocale::c() when none is.
QLocale localeForLanguageName(const QString &name);
// Replaces Qt's translations installed before with those of the language called name.
// false when Qt has none for it (Qt's texts are then its own English).
bool install(const QString &languageName);

} // namespace app::qtlanguage
