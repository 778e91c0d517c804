/*
 * Installs Qt's own translations for the language in force. localeForLanguageName maps a language
 * name to a Qt locale. install swaps the translator it keeps for one loaded for that locale.
 */
#include "app/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace app::qtlanguage {

QLocale localeForLanguageName(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::c();
    const QList<QLocale> all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &l : all) {
        if (l.language() == QLocale::C)
            continue;
        // A name matches either the native name, e.g. "Deutsch", or the English one. The result
        // keeps only the language and drops the territory.
        if (l.nativeLanguageName().compare(wanted, Qt::CaseInsensitive) == 0
            || QLocale::languageToString(l.language()).compare(wanted, Qt::CaseInsensitive) == 0)
            return QLocale(l.language());
    }
    return QLocale::c();
}

bool install(const QString &languageName)
{
    // The translator is kept across calls. The old one is removed before the lookup, so a failed
    // install leaves Qt with none of its own.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QLocale locale = localeForLanguageName(languageName);
    // C or English needs no catalogue, because Qt's texts are already English.
    if (locale.language() == QLocale::C || locale.language() == QLocale::English)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<language>" gathers the catalogues of Qt's modules (qtbase: buttons, file dialog).
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace app::qtlanguage
