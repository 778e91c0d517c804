#pragma once
// Pure rules of the main window and the shell windows (no widgets): zoom, placement,
// status-bar texts, language menus and the configuration-file filter.
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace app {

// Design size of the main window and of every zoomed window's reference, in pixels.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 745;

// Zoom, percent. Kept within kZoomMin..kZoomMax; 100 is the default.
constexpr int kZoomMin = 25;
constexpr int kZoomMax = 400;
constexpr int kZoomDefault = 100;

// The zoom a window is built with from the stored setting: a value outside the range is read
// as the default.
int zoomFromSetting(int stored);
// One zoom step (delta +1 or -1) from z: the new zoom, or z itself when the step would leave
// the range.
int zoomStep(int z, int delta);
// The main window's size for zoom z: z x design / 100 (integer division).
QSize zoomedDesignSize(int z);
// A size multiplied by z / 100 (integer division), as a built window is resized.
QSize scaledSize(QSize s, int z);
// A font whose size is multiplied by z / 100 (a pixel-sized font keeps at least one pixel).
QFont scaledFont(QFont f, int z);

// The frame a desktop is taken to draw around a window before the window system has shown
// one: a title bar and thin borders.
inline constexpr QMargins kFrameEstimate{4, 30, 4, 4};
// The room that frame takes beyond a window's size: above and below it, at its sides.
constexpr int kTitleBarRoom = kFrameEstimate.top() + kFrameEstimate.bottom();
constexpr int kFrameSidesRoom = kFrameEstimate.left() + kFrameEstimate.right();
// The zoom a window is built with so that it fits the work area: zoom x fit, fit = min(1,
// work area / (design x zoom / 100)) in each direction (design: the window's outer size at
// zoom 100), that is the smallest of the zoom and 100 x work area / design in each direction;
// at least 1. Without a work area or a design size: the zoom.
int fittedZoom(int zoom, QSize workArea, QSize design);

// Where a zoomed window goes: centred in the work area when that area is wider than 1024 and
// taller than 745 pixels and the window with its frame (title bar and borders, `frame` around
// the inside size `window`) fits inside it, else maximised. The frame, not the inside, is
// centred: topLeft is the frame's top-left corner, as QWidget::move takes it for a window.
struct Placement {
    bool maximise = false;
    QPoint topLeft; // meaningful when !maximise; relative to the screen
};
Placement placeWindow(const QRect &workArea, QSize window, QMargins frame = QMargins());

// The wait window's place: left = work-area width / 3, top = work-area height x 3 / 5.
QPoint waitWindowPosition(const QRect &workArea);

// "major.minor" with two digits after the point: 3 and 5 give "3.05", 3 and 12 give "3.12".
QString firmwareNumber(int major, int minor);

// The injector code "A-B-C": each value x 100, rounded to the nearest integer (halves to
// even), in decimal.
QString injectorCaption(double openingMs, double peakMs, double holdingCurrent);

// The translator text number that describes configuration files of an ECU type.
int configDescriptionText(int ecuType);

// The language menus for `languageCount` languages.
struct LanguageMenuPlan {
    int popupItems = 0;      // items of the pop-up menu (all languages)
    int menuItems = 0;       // items of the "Lingua" menu
    int hiddenMenuItem = -1; // item of the "Lingua" menu kept hidden, -1 for none
    int initialItem = 0;     // pop-up item clicked at the first showing
};
// twoLanguageEdition: the edition limited to two languages in the menu; altHiddenItem: the
// edition that hides item 10 instead of item 17. storedLanguage: the setting `Language`.
LanguageMenuPlan planLanguageMenus(int languageCount, bool twoLanguageEdition, bool altHiddenItem, int storedLanguage);

// The connection warning: t34 + "\n\n- " + t35 + "\n- " + t36.
QString connectionWarning(const QString &t34, const QString &t35, const QString &t36);

// Progress of the wait window: the bar position for a percentage over the sub-range, and the
// percentage shown for a position (integer arithmetic, truncated).
int progressPosition(int low, int high, int percent);
int progressPercent(int position, int maximum);

// A filter in the form "description |*.ext" as Qt's "description (*.ext)".
QString qtFileFilter(const QString &windowsFilter);
// The configuration name that saving through the save dialog gives the image: the chosen
// file's name (without folder) less its last four characters.
QString configNameFromSavePath(const QString &path);

// The updater's argument: a 64-byte block written as 128 upper-case hexadecimal digits. The
// block is login bytes 0-15, login bytes 48-79 and the 16 bytes of the stored code; byte 0 is
// XORed with the low byte of the first number of the pseudo-random generator seeded with
// `seed`, and each further byte i with byte i - 1 as already changed. An empty text when the
// login block is shorter than 80 bytes or the code is not 16 bytes.
QString updaterArgument(const QByteArray &login, const QByteArray &storedCode, unsigned seed);
// The updater's program file in the program's folder.
QString updaterProgram(const QString &programFolder);

// The path of a shell special folder with a trailing separator, or an empty text when the
// platform cannot give it. Only the user's documents folder (kPersonalFolder) is known here.
constexpr int kPersonalFolder = 5;
QString GetSpecialFolderPath(int folderId);

} // namespace app
