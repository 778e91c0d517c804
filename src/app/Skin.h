#pragma once
// The skinned look of the shell windows: frame pictures of picture panels and the pictures of
// picture buttons, read from the personalisation library by number.
#include <QColor>
#include <QPixmap>
#include <array>

namespace kit {
class TButtonImage;
class TPanelImage;
} // namespace kit

namespace app::skin {

// Frame picture numbers in the order BottomLeft, BottomCenter, BottomRight, CenterLeft,
// CenterRight, TopLeft, TopCenter, TopRight.
using FrameIds = std::array<int, 8>;
constexpr FrameIds kStandardFrame = {20, 21, 22, 23, 24, 25, 26, 27};

// Loads the eight pictures into panel (a missing picture leaves that one as it was).
void loadFrame(kit::TPanelImage *panel, const FrameIds &ids);
// Copies the eight frame pictures of `from` into `to`.
void copyFrame(const kit::TPanelImage *from, kit::TPanelImage *to);
// PictureNotSelected = picture notSelected, PictureSelected = PictureFocused = picture
// selected; a button given its picture gets white captions (greyed while disabled).
void loadButton(kit::TButtonImage *button, int notSelected, int selected);

// The main window's own pictures, shown in the plain look and wherever the edition lacks the
// skin picture: the interface device and the five service states. size: edge in pixels.
enum class FormPicture { Device, ServiceOff, ServiceOn, ServiceOnAlert, ServiceOnPin, ServiceOnPinAlert };
QPixmap formPicture(FormPicture which, int size = 48);

// The file dialog's own pictures, shown in the plain look and wherever the edition lacks the
// skin picture: a configuration file (the list's items), saving and loading. size: edge in
// pixels.
enum class FilePicture { ConfigFile, Save, Load };
QPixmap filePicture(FilePicture which, int size);

// The colour of labels and shapes: the edition's interface colour (0x00BBGGRR) when it has
// one, else 0x261FE1.
QColor interfaceColour();
// A Windows colour value (0x00BBGGRR) as a QColor.
QColor fromColorRef(unsigned value);

} // namespace app::skin
