/*
 * Pure helper rules for the main and shell windows, with no widgets and no state kept between
 * calls. The zoom helpers share the kZoomMin..kZoomMax range and the 1024x745 design size, and the
 * placement helpers work in screen coordinates. The remaining functions build texts: status
 * captions, language-menu plans, file filters, configuration names and the updater's program path
 * and argument. Only roundHalfEven changes the floating-point rounding mode, and it restores the
 * caller's mode before returning.
 */
#include "app/MainLogic.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace app {

int zoomFromSetting(int stored) { return (stored < kZoomMin || stored > kZoomMax) ? kZoomDefault : stored; }

// A step that would leave the range keeps the current zoom: 400 + 1 stays 400 and 25 - 1 stays 25.
int zoomStep(int z, int delta)
{
    const int next = z + delta;
    return (next < kZoomMin || next > kZoomMax) ? z : next;
}

// Integer division truncates: zoom 150 gives 1536 x 1117, since 150 x 745 / 100 = 1117.5.
QSize zoomedDesignSize(int z) { return {z * kDesignWidth / 100, z * kDesignHeight / 100}; }

QSize scaledSize(QSize s, int z) { return {s.width() * z / 100, s.height() * z / 100}; }

QFont scaledFont(QFont f, int z)
{
    // A font set in pixels reports a point size of -1, so it takes the integer branch. There 3 px
    // at zoom 25 truncates to 0 and is raised to 1.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * z / 100.0);
    else
        f.setPixelSize(std::max(1, f.pixelSize() * z / 100));
    return f;
}

int fittedZoom(int zoom, QSize workArea, QSize design)
{
    if (design.width() <= 0 || design.height() <= 0 || workArea.isEmpty())
        return zoom;
    // In whole numbers: no rounding takes a window that fits exactly one pixel over.
    const long long across = 100LL * workArea.width() / design.width();
    const long long down = 100LL * workArea.height() / design.height();
    return int(std::max(1LL, std::min({(long long)zoom, across, down})));
}

Placement placeWindow(const QRect &workArea, QSize window, QMargins frame)
{
    Placement p;
    window += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Both comparisons are strict, so a framed window exactly as wide as the work area counts as
    // not fitting and is maximised.
    const bool bigArea = workArea.width() > kDesignWidth && workArea.height() > kDesignHeight;
    const bool fits = window.width() < workArea.width() && window.height() < workArea.height();
    if (!bigArea || !fits) {
        p.maximise = true;
        return p;
    }
    p.topLeft = QPoint(workArea.left() + (workArea.width() - window.width()) / 2,
                       workArea.top() + (workArea.height() - window.height()) / 2);
    return p;
}

QPoint waitWindowPosition(const QRect &workArea)
{
    return {workArea.left() + workArea.width() / 3, workArea.top() + workArea.height() * 3 / 5};
}

QString firmwareNumber(int major, int minor)
{
    // Minor values 0 to 9 get a leading zero: 3 and 5 give "3.05".
    return QString::number(major) + (minor > 9 ? QStringLiteral(".") : QStringLiteral(".0")) + QString::number(minor);
}

namespace {
long roundHalfEven(double v)
{
    // nearbyint follows the current rounding mode, so FE_TONEAREST is set for round-half-to-even
    // (2.5 gives 2, 3.5 gives 4) and the saved mode is restored afterwards.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    return long(r);
}
} // namespace

QString injectorCaption(double openingMs, double peakMs, double holdingCurrent)
{
    return QString::number(roundHalfEven(openingMs * 100)) + QLatin1Char('-')
        + QString::number(roundHalfEven(peakMs * 100)) + QLatin1Char('-')
        + QString::number(roundHalfEven(holdingCurrent * 100));
}

int configDescriptionText(int ecuType)
{
    switch (ecuType) {
    case 31:
    case 53:
    case 56: return 407;
    case 37: return 494;
    case 38: return 495;
    default: return 406;
    }
}

LanguageMenuPlan planLanguageMenus(int languageCount, bool twoLanguageEdition, bool altHiddenItem, int storedLanguage)
{
    LanguageMenuPlan p;
    p.popupItems = languageCount;
    p.menuItems = twoLanguageEdition ? 2 : languageCount;
    if (!twoLanguageEdition) {
        const int hidden = altHiddenItem ? 10 : 17;
        // With 12 languages and altHiddenItem false, item 17 is not below 12, so no item is
        // hidden.
        if (hidden < p.menuItems)
            p.hiddenMenuItem = hidden;
    }
    // Building the menus selects each listed language in turn, so the translator is left on
    // the last one of the "Lingua" menu: that is the fallback for a stored value out of range.
    if (storedLanguage >= 0 && storedLanguage < languageCount)
        p.initialItem = storedLanguage;
    else
        p.initialItem = qMax(0, qMin(p.menuItems, languageCount) - 1);
    return p;
}

QString connectionWarning(const QString &t34, const QString &t35, const QString &t36)
{
    return t34 + QStringLiteral("\n\n- ") + t35 + QStringLiteral("\n- ") + t36;
}

// Example: low 10, high 60 and 50 percent give 35.
int progressPosition(int low, int high, int percent) { return low + (high - low) * percent / 100; }

// A maximum of zero or less gives 0 instead of dividing by zero.
int progressPercent(int position, int maximum) { return maximum > 0 ? position * 100 / maximum : 0; }

QString GetSpecialFolderPath(int folderId)
{
    if (folderId != kPersonalFolder)
        return {};
    QString path = platform::paths::documentsFolder();
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString qtFileFilter(const QString &windowsFilter)
{
    // Only the first bar splits the text: "Config |*.cfg" gives "Config (*.cfg)". A text with no
    // bar is returned unchanged.
    const int bar = windowsFilter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return windowsFilter;
    const QString description = windowsFilter.left(bar).trimmed();
    const QString pattern = windowsFilter.mid(bar + 1).trimmed();
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString configNameFromSavePath(const QString &path)
{
    QString name = path;
    // Both separators are accepted, so "C:\dir\name.cfg" gives "name". A name of four characters
    // or fewer gives an empty text.
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name.size() > 4 ? name.left(name.size() - 4) : QString();
}

QString updaterArgument(const QByteArray &login, const QByteArray &storedCode, unsigned seed)
{
    constexpr int kBlock = 64;
    if (login.size() < 80 || storedCode.size() != 16)
        return QString();
    QByteArray block = login.left(16) + login.mid(48, 32) + storedCode;
    // The standard generator of the C library the updater's peers were built with.
    const unsigned state = seed * 214013u + 2531011u;
    const int random = int((state >> 16) & 0x7fff);
    block[0] = char(quint8(block[0]) ^ quint8(random & 0xFF));
    // Each byte is XORed with the previous byte after that byte has already changed, so a change
    // to byte 0 carries through all 64 bytes.
    for (int i = 1; i < kBlock; ++i)
        block[i] = char(quint8(block[i]) ^ quint8(block[i - 1]));
    return QString::fromLatin1(block.toHex().toUpper());
}

QString updaterProgram(const QString &programFolder)
{
    QString folder = programFolder;
    // An empty folder yields the bare file name.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("LiveUpdate.exe");
}

} // namespace app
