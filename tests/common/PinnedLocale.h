#pragma once
// Qt's default locale pinned for a scope: a check about something other than the user's
// separators reads the same on a desktop in any language.
#include <QLocale>

class PinnedLocale {
public:
    explicit PinnedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(m_previous); }
    PinnedLocale(const PinnedLocale &) = delete;
    PinnedLocale &operator=(const PinnedLocale &) = delete;

private:
    QLocale m_previous;
};
