#pragma once
// The program's per-user settings: their names and the defaults the data module declares.
// Every reader and writer of a setting uses these names.
#include <QLatin1StringView>
#include <QString>

#include <functional>

class QWidget;
class TVydRegistryData;

namespace settings {
// Texts.
inline constexpr QLatin1StringView MainPath{"MainPath"};         // kept and saved only
inline constexpr QLatin1StringView LanguageName{"LanguageName"}; // language file name (one edition)
// 32-bit integers.
inline constexpr QLatin1StringView ComPort{"ComPort"};         // serial port of the link
inline constexpr QLatin1StringView Language{"Language"};       // language number chosen
inline constexpr QLatin1StringView WinColor{"WinColor"};       // kept and saved only
inline constexpr QLatin1StringView WinPosition{"WinPosition"}; // kept and saved only
inline constexpr QLatin1StringView Zoom{"Zoom"};               // window zoom in percent
// Text, not declared (no default): a service PIN the service dialog proposes when valid.
inline constexpr QLatin1StringView ServicePin{"ServicePin"};
// Text, not declared (no default): the installation's edition code, read once when the main
// window is built. The text of stored code 2 runs the CAD edition; anything else, or none,
// the standard one. The environment variable EditionCodeVariable, when set, takes its place.
inline constexpr QLatin1StringView EditionCode{"EditionCode"};
inline constexpr const char *EditionCodeVariable = "GW_EDITION_CODE";

// Outside the program's own key: the software chosen in the main window's software menu, for
// the other programs of the edition (per-user registry, key and text value).
inline constexpr QLatin1StringView SoftwareChoiceKey{"Software\\Quillon\\Brastow"};
inline constexpr QLatin1StringView SoftwareChoiceValue{"CurrSoftware"};

// A settings write that failed. The first one of the run shows one error box (texts 1147,
// the settings file and 1148, by number in the language in force); later ones are only
// logged, so a disk that stays full does not ask for a click at every change. A write refused
// because an unreadable file was left in place is only logged, at start-up as later: that
// file has a box of its own (reportUnreadableStore).
void reportWriteFailure(const std::function<QString(int)> &text);
// Tests: the next failure shows its box again.
void resetWriteFailureReport();

// A settings file that could not be read at start-up (the program runs on defaults): one error
// box, text 1194 and the file it was kept as; or, when the store could not keep it aside (a
// protected folder: it is left as it is and nothing is saved in this run), text 1244 and the
// settings file; the writes it refuses show no box of their own, before it or after. Nothing
// when the store was read, or has said it already.
void reportUnreadableStore(QWidget *owner, const std::function<QString(int)> &text);

// Fills the store's lists with the declared settings and defaults, in list order:
// MainPath and LanguageName hold two double quotes (as declared), ComPort 0, Language 0,
// WinColor -1, WinPosition 0, Zoom 100.
void declareDefaults(TVydRegistryData &store);
} // namespace settings
