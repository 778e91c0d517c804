// TFormVisualizza: construction, showing, the 50 ms tick with the gauges, the fuel switch, the
// oscilloscope button and closing.
#include "live/liveview/visualizza.h"
#include "app/BusyCursor.h"

#include "app/Edition.h"
#include "app/FormFileControls.h"
#include "app/FormMain.h"
#include "app/MainLogic.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "data/AppServices.h"
#include "data/LiveFrame.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/NumberText.h"
#include "kit/controls/PanelImage.h"
#include "live/liveview/visualizza_pictures.h"
#include "live/liveview/visualizza_rules.h"
#include "live/scope/GraficoScope.h"
#include "live/viewer/GraficoDrt.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPolygon>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace live {

using app::BusyCursor;

using namespace visualizza;

// ------------------------------------------------------------------------------------------
// Small controls

LiveShape::LiveShape(QWidget *parent) : QWidget(parent) {}

// Each setter repaints at once. An invalid colour, which is the default, means no fill or no
// outline in paintEvent.
void LiveShape::setBrushColor(const QColor &c)
{
    m_brush = c;
    update();
}

void LiveShape::setPenColor(const QColor &c)
{
    m_pen = c;
    update();
}

void LiveShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_brush.isValid())
        p.fillRect(rect(), m_brush);
    if (m_pen.isValid()) {
        p.setPen(m_pen);
        p.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel right and bottom so the one-pixel outline stays
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

namespace {
// The needle at rpm and its hub, in the dial's own pixels.
QPolygon needlePolygon(int rpm)
{
    // The tip lies at kNeedleTip along the needle's angle. The two base points lie at kNeedleBase,
    // 20 either side of it. All points are offset from the dial centre in unscaled dial-image
    // pixels.
    const double theta = needleAngle(rpm);
    const QPoint c = kDialCentre;
    return QPolygon({c + needlePoint(kNeedleBase, theta + 20), c + needlePoint(kNeedleTip, theta),
                     c + needlePoint(kNeedleBase, theta - 20)});
}
// The inclusive corners make a 13 x 13 box in dial-image pixels. It is drawn as an ellipse over
// the needle's root.
constexpr QRect kNeedleHub(QPoint(151, 153), QPoint(163, 165));
} // namespace

// Clearing the cached pixmap makes the next paint rescale from the new dial.
void LiveDial::setDial(const QImage &dial)
{
    m_dial = dial;
    m_scaled = QPixmap();
    update();
}

void LiveDial::showNeedle(int rpm, const QColor &colour)
{
    // An identical needle already shown costs nothing. Otherwise both the old needle's box and the
    // new one's are repainted, so the dial covers the old needle.
    if (m_needle && rpm == m_rpm && colour == m_colour)
        return;
    if (m_needle)
        update(needleBox(m_rpm));
    m_needle = true;
    m_rpm = rpm;
    m_colour = colour;
    update(needleBox(rpm));
}

void LiveDial::hideNeedle()
{
    // The needle's box is repainted so the dial shows through where the needle was.
    if (!m_needle)
        return;
    m_needle = false;
    update(needleBox(m_rpm));
}

void LiveDial::drawNeedle(QPainter &p, int rpm, const QColor &colour, const QTransform &to)
{
    // With the pen and brush in one colour and no antialiasing, the needle is a solid polygon.
    // `to` maps dial pixels to the target: the widget scale in paintEvent, or identity in
    // dialImage.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    p.drawPolygon(to.map(needlePolygon(rpm)));
    p.drawEllipse(to.mapRect(kNeedleHub));
}

QTransform LiveDial::toWidget() const
{
    // Without a dial there is nothing to scale against. The identity transform also avoids a
    // division by zero.
    if (m_dial.isNull())
        return QTransform();
    return QTransform::fromScale(double(width()) / m_dial.width(), double(height()) / m_dial.height());
}

QRect LiveDial::needleBox(int rpm) const
{
    // The needle and the hub are bounded together in dial pixels, then mapped to widget pixels.
    const QRect box = needlePolygon(rpm).boundingRect() | kNeedleHub;
    // The pen's pixel on either side of the outline.
    return toWidget().mapRect(box).adjusted(-2, -2, 2, 2);
}

void LiveDial::paintEvent(QPaintEvent *)
{
    if (m_dial.isNull())
        return;
    // Rescaling happens only when the size changed or setDial cleared the cache. The aspect ratio
    // is ignored so the dial fills the widget.
    if (m_scaled.size() != size())
        m_scaled = QPixmap::fromImage(m_dial.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter p(this);
    p.drawPixmap(0, 0, m_scaled);
    if (m_needle)
        drawNeedle(p, m_rpm, m_colour, toWidget());
}

void LivePicture::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A click counts only when the release lands inside the enabled picture. Releasing after
    // dragging off it emits nothing.
    if (isEnabled() && rect().contains(e->position().toPoint()))
        emit clicked();
}

// ------------------------------------------------------------------------------------------

namespace {

constexpr int kDesignWidth = 820;
constexpr int kDesignHeight = 810;
constexpr int kContentHeight = 784; // the controls' area, below the menu bar
// This is the interface colour of unskinned editions, and the not-green colour of the lambda bars.
const QColor kPlainSkin = app::skin::fromColorRef(0x261FE1);
const QColor kGreen = app::skin::fromColorRef(0x008000);
const QColor kGrey = app::skin::fromColorRef(0xCCCCCC);

// A flag set for the lifetime of the guard.
struct FlagGuard {
    // ButtonSwitchClick uses this to hold m_stepRunning for the length of the fuel switch. Copying
    // is deleted so that exactly one guard clears the flag.
    bool &flag;
    explicit FlagGuard(bool &f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;
};

// For these ECU types the second lambda bar stays hidden in placeSecondBank, whatever the bank
// count.
bool secondBankHiddenType(int type) { return type == 50 || type == 79 || type == 88; }

// Number read-outs are right-aligned and vertically centred.
QLabel *readout(QWidget *parent, const char *name, QRect g)
{
    auto *l = app::placed<QLabel>(parent, name, g);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Pictures stretch their pixmap to the label's geometry, so scaleContents resizes them too.
QLabel *picture(QWidget *parent, const char *name, QRect g)
{
    auto *l = app::placed<QLabel>(parent, name, g);
    l->setScaledContents(true);
    return l;
}

} // namespace

// Each call copies the hooks and fills any empty one with a default. Both defaults capture the
// context's data module by pointer, so that module must outlive every window made here.
std::function<QWidget *(const app::UpperContext &, int mode)> liveViewFactory(LiveViewHooks hooks)
{
    return [hooks](const app::UpperContext &c, int mode) -> QWidget * {
        LiveViewHooks h = hooks;
        if (!h.newScope) {
            // The default newScope builds a TFormGraficoScope on the same data module.
            TStreamDati *data = &c.data;
            // A window of its own, as the one made at start-up: the main window's disabling
            // (while the editor is open) does not reach it.
            h.newScope = [data](app::TFormMain &main, const QString &file) -> app::Oscilloscope * {
                return new TFormGraficoScope(main, *data, file);
            };
        }
        if (!h.showViewer) {
            TStreamDati *data = &c.data;
            h.showViewer = [data](QWidget *owner, const QString &file) {
                TFormGraficoDrt::ShowFile(owner, *data, file);
            };
        }
        // The window is parented to the main window. It takes ownership of the filled hooks.
        return new TFormVisualizza(c.main, c.data, mode, std::move(h));
    };
}

// Any mode other than 1 (calibration) becomes 0 (live view). The numbered steps are not run in
// number order: step 3 comes after 7.
TFormVisualizza::TFormVisualizza(app::TFormMain &main, TStreamDati &data, int mode, LiveViewHooks hooks)
    : QMainWindow(&main, Qt::Window), m_main(main), m_data(data), m_hooks(std::move(hooks)), m_mode(mode == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("FormVisualizza"));
    // Closing only hides the window and does not free it. The destructor still handles a window
    // freed while it holds the poll.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // 1. The form and its controls.
    build();
    // The form is registered here and removed in the destructor.
    platform::forms::add(this);
    // 2. Skin.
    m_skinColour = app::edition::skinned() ? app::skin::fromColorRef(unsigned(app::edition::interColor())) : kPlainSkin;
    // Plain pictures go on first. applySkin skips any edition picture that is null, so such a
    // label keeps its plain picture.
    applyPlainPictures();
    if (app::edition::skinned())
        applySkin();
    // Unit and scale labels get the skin colour as a filled background with white text.
    for (QLabel *l : {LabelScalaGiri, LabelUnitaTIniez, LabelUnitaTIniezBenz, LabelUnitaPressione, LabelUnitaMap,
                      LabelGrandi, LabelPiccoli, LabelUnitCorrSlow, LabelUnitCorrFast, LabelUnitOxigen}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, m_skinColour);
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
        l->setAutoFillBackground(true);
    }
    {
        QPalette pal = LabelCorretti->palette();
        pal.setColor(QPalette::WindowText, m_skinColour);
        LabelCorretti->setPalette(pal);
    }
    for (LiveShape *s : {ShapeTRid, ShapeTGas, ShapePosUgelli, ShapeLambda, ShapeLambda2})
        s->setBrushColor(m_skinColour);
    for (LiveShape *s : {ShapeUgelli, ShapeObd})
        s->setPenColor(m_skinColour);
    // 4. Nozzle-size indicator and the lambda limits.
    PanelDimUgelli->setVisible(!app::edition::has(edition::Feature::NozzleSizeHidden));
    // All four lambda-limit labels start visible. placeSecondBank later hides the bank-2 pair when
    // there is no second probe.
    for (QLabel *l : {LabelLambdaMin, LabelLambdaMax, LabelLambda2Min, LabelLambda2Max})
        l->setVisible(true);
    // 5. The recording menu.
    if (!app::edition::has(edition::Feature::RecordingMenuOff))
        buildMenu();
    // 6. The MAP read-out only with a MAP sensor.
    if (!m_data.GetConfigFlag(CONFIG_FLAG_MAP_AVAILABLE)) {
        // The whole read-out goes, its picture and unit with it.
        for (QWidget *w : std::initializer_list<QWidget *>{LabelMap, LabMap, ImageMap, LabelUnitaMap})
            w->hide();
    }
    // 7. Texts.
    translate();
    // 3. Zoom, fitted to the work area (so that the whole window shows without scrolling at the
    // user's zoom), then centre or maximise; done once the menu bar has its menu and texts. The
    // window's size is its content and menu bar; its frame, not known before the window is
    // shown, has room of its own.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the work area is empty, and placement is skipped further down.
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    const int menuHeight = MainMenu->sizeHint().height();
    const QSize titleRoom(0, app::kTitleBarRoom);
    // The zoom comes from the stored setting, reduced as needed by fittedZoom so the design size
    // plus frame and title room fits the work area.
    const int zoom =
        app::fittedZoom(app::zoomFromSetting(m_data.VydRegistryData->GetInteger(settings::Zoom)), workArea.size(),
                        QSize(kDesignWidth + app::kFrameSidesRoom, kContentHeight + menuHeight) + titleRoom);
    scaleContents(zoom);
    // The menu bar's height at the zoomed font.
    resize(ContentArea->minimumSize() + QSize(0, MainMenu->sizeHint().height()));
    // Captions are centred after scaling, once the buttons have their final geometry and font.
    for (kit::TButtonImage *b : {ButtonAvvia, ButtonExit, ButtonOscilloscopio})
        app::centreCaption(b);
    if (screen)
        app::placeOnWorkArea(this, workArea);
    // 8. State.
    m_lambdaInverted = m_data.IsLambdaInverted();
    m_lambdaReference = float(m_data.GetValue(5));
    // 9. Mode 1.
    if (m_mode == 1) {
        ImageVisualizza->hide();
        ImageAutotaratura->show();
        ButtonAvvia->show();
        PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
    }
    // 10. Geometry of the bars and the lambda range.
    m_tempFullHeight = ImageTRid->height() * 70 / 100;
    m_tRidBottom = ShapeTRid->y() + ShapeTRid->height();
    m_tGasBottom = ShapeTGas->y() + ShapeTGas->height();
    // The lambda range is fixed for the window's life. It labels the bar ends and scales
    // lambdaBarWidth on each tick.
    const LambdaRange range = lambdaRange(int(m_data.GetValue(4)));
    m_lambdaMin = range.minimum;
    m_lambdaMax = range.maximum;
    const QLocale locale;
    for (QLabel *l : {LabelLambdaMin, LabelLambda2Min})
        l->setText(kit::numbertext::formatNumber(m_lambdaMin, locale));
    for (QLabel *l : {LabelLambdaMax, LabelLambda2Max})
        l->setText(kit::numbertext::formatNumber(m_lambdaMax, locale));
    // A lambda bar at full range is 85% of its picture's width.
    m_lambdaFullWidth = ImageLambda->width() * 85 / 100;
    // 11. Second bank.
    placeSecondBank();
    // 12. The poll is ours.
    m_data.SetPollTarget(LiveFramePacket);
    m_data.StopPolling();
    // m_pollHeld lets FormClose and the destructor give the poll back exactly once.
    m_pollHeld = true;

    connect(Timer, &QTimer::timeout, this, &TFormVisualizza::TimerTimer);
    connect(ImageGasFuel, &LivePicture::clicked, this, &TFormVisualizza::ButtonSwitchClick);
    connect(ImagePetrolFuel, &LivePicture::clicked, this, &TFormVisualizza::ButtonSwitchClick);
    connect(ButtonOscilloscopio, &QPushButton::clicked, this, &TFormVisualizza::ButtonOscilloscopioClick);
    connect(CheckCalibrazioneAvanzata, &QCheckBox::clicked, this, &TFormVisualizza::CheckCalibrazioneAvanzataClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormVisualizza::ButtonExitClick);
    connect(ButtonAvvia, &QPushButton::clicked, this, &TFormVisualizza::ButtonAvviaClick);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormVisualizza::ActionAddMarkerExecute);
}

// platform::forms::remove pairs with the add in the constructor.
TFormVisualizza::~TFormVisualizza()
{
    platform::forms::remove(this);
    // A window freed without being closed still gives the poll back.
    if (m_pollHeld) {
        // The tick is stopped before the poll goes back, so no tick reads a buffer that now holds
        // the identity item.
        Timer->stop();
        giveThePollBack();
    }
}

void TFormVisualizza::build()
{
    // Geometries below are in design pixels (820 x 810). scaleContents multiplies them by the zoom
    // afterwards.
    resize(kDesignWidth, kDesignHeight);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    // The controls lie on an area of the design size inside a scroll area that fills the
    // window: a zoom that needs more than the screen gives scroll bars.
    ContentArea = new QWidget;
    ContentArea->setObjectName(QStringLiteral("ContentArea"));
    ContentArea->setMinimumSize(kDesignWidth, kContentHeight);
    // The scroll area fills the window and its content keeps a minimum size. A window smaller than
    // the zoomed design scrolls rather than squeezing the controls.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ContentScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(ContentArea);
    setCentralWidget(scroller);
    QWidget *const a = ContentArea;
    using app::placed;
    using kit::TPanelImage;

    // Both title pictures share one place. The constructor shows ImageAutotaratura instead of
    // ImageVisualizza in mode 1.
    ImageVisualizza = picture(a, "ImageVisualizza", {10, 10, 130, 34});
    ImageAutotaratura = picture(a, "ImageAutotaratura", {10, 10, 130, 34});
    ImageAutotaratura->hide();

    PanelMessage = placed<TPanelImage>(a, "PanelMessage", {150, 4, 660, 62});
    LabelOperazione = placed<QLabel>(PanelMessage, "LabelOperazione", {10, 8, 640, 30});
    LabelNota = placed<QLabel>(PanelMessage, "LabelNota", {10, 38, 640, 18});
    // The message, then the note under it, each as tall as its lines, clear of the skin's frame:
    // a two-line message comes without a note, a two-line note under a one-line message.
    auto *messages = new QVBoxLayout(PanelMessage);
    messages->setContentsMargins(10, 8, 10, 6);
    messages->setSpacing(0);
    for (QLabel *l : {LabelOperazione, LabelNota}) {
        l->setWordWrap(true);
        messages->addWidget(l);
    }
    messages->addStretch();
    LabelNota->hide();
    PanelMessage->hide();

    PanelGiri = placed<TPanelImage>(a, "PanelGiri", {10, 70, 334, 366});
    // The dial widget is 314 x 318 design pixels. LiveDial scales the dial picture to whatever
    // size it ends up with.
    ImageGiri = app::placed<LiveDial>(PanelGiri, "ImageGiri", {10, 10, 314, 318});
    LabelScalaGiri = placed<QLabel>(PanelGiri, "LabelScalaGiri", {10, 334, 100, 22});
    LabelScalaGiri->setAlignment(Qt::AlignCenter);
    LabelGiri = readout(PanelGiri, "LabelGiri", {214, 332, 110, 26});
    // The rpm read-out is 1.5 times the normal size and bold. scaleContents scales this font again
    // separately.
    QFont big = LabelGiri->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    LabelGiri->setFont(big);

    PanelTemp = placed<TPanelImage>(a, "PanelTemp", {354, 70, 146, 366});
    LabelTRid = placed<QLabel>(PanelTemp, "LabelTRid", {8, 8, 64, 20});
    LabelTRid->setAlignment(Qt::AlignCenter);
    ImageTRid = picture(PanelTemp, "ImageTRid", {24, 34, 32, 290});
    // The bar's top is 34 + 290 - 203 - 10 = 111, so its bottom at 314 sits 10 pixels above the
    // picture's bottom at 324.
    ShapeTRid = placed<LiveShape>(PanelTemp, "ShapeTRid", {30, 34 + 290 - 203 - 10, 20, 203});
    LabTRid = placed<QLabel>(PanelTemp, "LabTRid", {8, 330, 64, 24});
    LabTRid->setAlignment(Qt::AlignCenter);
    LabelTGas = placed<QLabel>(PanelTemp, "LabelTGas", {74, 8, 64, 20});
    LabelTGas->setAlignment(Qt::AlignCenter);
    ImageTGas = picture(PanelTemp, "ImageTGas", {90, 34, 32, 290});
    ShapeTGas = placed<LiveShape>(PanelTemp, "ShapeTGas", {96, 34 + 290 - 203 - 10, 20, 203});
    LabTGas = placed<QLabel>(PanelTemp, "LabTGas", {74, 330, 64, 24});
    LabTGas->setAlignment(Qt::AlignCenter);

    PanelData = placed<TPanelImage>(a, "PanelData", {510, 70, 300, 170});
    struct Row {
        QLabel **label, **lab, **lab2, **image, **image2, **unit;
        const char *labelName, *labName, *lab2Name, *imageName, *image2Name, *unitName;
    };
    // The pressure and MAP rows have no bank-1 picture and no second read-out. Their single
    // read-out sits on the bank-2 picture's place.
    const Row rows[] = {
        {&LabelTIniez, &LabTIniez, &LabTIniez2, &ImageTInjGas, &ImageTInjGas2, &LabelUnitaTIniez, "LabelTIniez",
         "LabTIniez", "LabTIniez2", "ImageTInjGas", "ImageTInjGas2", "LabelUnitaTIniez"},
        {&LabelTIniezBenz, &LabTIniezBenz, &LabTIniezBenz2, &ImageTInjBenz, &ImageTInjBenz2, &LabelUnitaTIniezBenz,
         "LabelTIniezBenz", "LabTIniezBenz", "LabTIniezBenz2", "ImageTInjBenz", "ImageTInjBenz2",
         "LabelUnitaTIniezBenz"},
        {&LabelPressione, &LabPressione, nullptr, nullptr, &ImagePressGas, &LabelUnitaPressione, "LabelPressione",
         "LabPressione", nullptr, nullptr, "ImagePressGas", "LabelUnitaPressione"},
        {&LabelMap, &LabMap, nullptr, nullptr, &ImageMap, &LabelUnitaMap, "LabelMap", "LabMap", nullptr, nullptr,
         "ImageMap", "LabelUnitaMap"},
    };
    // Each row is 38 pixels below the last: y = 12, 50, 88, 126.
    int y = 12;
    for (const Row &r : rows) {
        *r.label = placed<QLabel>(PanelData, r.labelName, {10, y, 84, 26});
        *r.image2 = picture(PanelData, r.image2Name, {98, y, 80, 26});
        if (r.image)
            *r.image = picture(PanelData, r.imageName, {182, y, 80, 26});
        // The bank-2 read-out sits at x 100. The bank-1 read-out goes over its own picture at 184
        // where the row has one, otherwise at 100. placeSecondBank moves it again.
        if (r.lab2)
            *r.lab2 = readout(PanelData, r.lab2Name, {100, y + 1, 74, 24});
        *r.lab = readout(PanelData, r.labName, {r.image ? 184 : 100, y + 1, 74, 24});
        *r.unit = placed<QLabel>(PanelData, r.unitName, {266, y + 3, 28, 20});
        (*r.unit)->setAlignment(Qt::AlignCenter);
        // Four rows from y 12 end at 126 + 26 = 152, inside the panel's height of 170.
        y += 38;
    }

    PanelDimUgelli = placed<TPanelImage>(a, "PanelDimUgelli", {510, 250, 300, 186});
    LabelDimensionamento = placed<QLabel>(PanelDimUgelli, "LabelDimensionamento", {10, 10, 280, 22});
    LabelDimensionamento->setAlignment(Qt::AlignCenter);
    ImageBarUgelli = picture(PanelDimUgelli, "ImageBarUgelli", {20, 70, 260, 24});
    ShapeUgelli = placed<LiveShape>(PanelDimUgelli, "ShapeUgelli", {18, 68, 264, 28});
    // The nozzle-size marker starts at the bar's left. FormShow moves it by the K-map average.
    ShapePosUgelli = placed<LiveShape>(PanelDimUgelli, "ShapePosUgelli", {20, 60, 8, 44});
    LabelGrandi = placed<QLabel>(PanelDimUgelli, "LabelGrandi", {10, 130, 90, 22});
    LabelCorretti = placed<QLabel>(PanelDimUgelli, "LabelCorretti", {105, 130, 90, 22});
    LabelPiccoli = placed<QLabel>(PanelDimUgelli, "LabelPiccoli", {200, 130, 90, 22});
    for (QLabel *l : {LabelGrandi, LabelCorretti, LabelPiccoli})
        l->setAlignment(Qt::AlignCenter);

    PanelLambda = placed<TPanelImage>(a, "PanelLambda", {10, 446, 490, 116});
    const struct {
        QLabel **label, **image, **lab, **min, **max;
        LiveShape **shape;
        const char *n[6];
        int y;
    } probes[] = {
        {&LabelLambda,
         &ImageLambda,
         &LabLambda,
         &LabelLambdaMin,
         &LabelLambdaMax,
         &ShapeLambda,
         {"LabelLambda", "ImageLambda", "LabLambda", "LabelLambdaMin", "LabelLambdaMax", "ShapeLambda"},
         8},
        {&LabelLambda2,
         &ImageLambda2,
         &LabLambda2,
         &LabelLambda2Min,
         &LabelLambda2Max,
         &ShapeLambda2,
         {"LabelLambda2", "ImageLambda2", "LabLambda2", "LabelLambda2Min", "LabelLambda2Max", "ShapeLambda2"},
         60},
    };
    // Each lambda bar starts at x 90 + 300 x 15 / 200 = 112 with width 0. showReadouts widens it
    // on every tick.
    for (const auto &p : probes) {
        *p.label = placed<QLabel>(PanelLambda, p.n[0], {10, p.y, 76, 24});
        *p.image = picture(PanelLambda, p.n[1], {90, p.y, 300, 24});
        *p.shape = placed<LiveShape>(PanelLambda, p.n[5], {90 + 300 * 15 / 200, p.y + 4, 0, 16});
        *p.lab = readout(PanelLambda, p.n[2], {396, p.y, 84, 24});
        *p.min = placed<QLabel>(PanelLambda, p.n[3], {90, p.y + 26, 60, 18});
        *p.max = placed<QLabel>(PanelLambda, p.n[4], {330, p.y + 26, 60, 18});
        (*p.max)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    PanelFuel = placed<TPanelImage>(a, "PanelFuel", {510, 446, 300, 116});
    ImageGasFuel = app::placed<LivePicture>(PanelFuel, "ImageGasFuel", {12, 10, 80, 70});
    ImagePetrolFuel = app::placed<LivePicture>(PanelFuel, "ImagePetrolFuel", {12, 10, 80, 70});
    // The cast gives the initializer list one element type.
    for (QLabel *l : {static_cast<QLabel *>(ImageGasFuel), static_cast<QLabel *>(ImagePetrolFuel)}) {
        l->setScaledContents(true);
        l->setCursor(Qt::PointingHandCursor);
    }
    LabelCutoff = placed<QLabel>(PanelFuel, "LabelCutoff", {12, 86, 80, 22});
    LabelCutoff->setAlignment(Qt::AlignCenter);
    LabelCutoff->hide();
    ImageUnQuarto = picture(PanelFuel, "ImageUnQuarto", {110, 60, 30, 22});
    ImageDueQuarti = picture(PanelFuel, "ImageDueQuarti", {144, 60, 30, 22});
    ImageTreQuarti = picture(PanelFuel, "ImageTreQuarti", {178, 60, 30, 22});
    ImageQuattroQuarti = picture(PanelFuel, "ImageQuattroQuarti", {212, 60, 30, 22});
    ImageRiserva = picture(PanelFuel, "ImageRiserva", {110, 86, 30, 22});
    ImageError = picture(PanelFuel, "ImageError", {240, 8, 48, 44});
    ImageError->hide();

    PanelCorrettori = placed<TPanelImage>(a, "PanelCorrettori", {10, 572, 800, 110});
    LabelStatusObd = placed<QLabel>(PanelCorrettori, "LabelStatusObd", {10, 10, 100, 22});
    ShapeObd = placed<LiveShape>(PanelCorrettori, "ShapeObd", {112, 6, 32, 32});
    ImageObdOk = picture(PanelCorrettori, "ImageObdOk", {116, 10, 24, 24});
    ImageObdKo = picture(PanelCorrettori, "ImageObdKo", {116, 10, 24, 24});
    ImageObdInfo = picture(PanelCorrettori, "ImageObdInfo", {116, 10, 24, 24});
    ImageObdError = picture(PanelCorrettori, "ImageObdError", {116, 10, 24, 24});
    for (QLabel *l : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        l->hide();
    LabelOpenLoop = placed<QLabel>(PanelCorrettori, "LabelOpenLoop", {10, 50, 134, 22});
    LabelOpenLoop->hide();
    const struct {
        QLabel **label, **lab0, **lab1, **image0, **image1, **unit;
        const char *n[6];
        int y;
    } trims[] = {
        {&LabelCorrSlow,
         &LabCorrSlow0,
         &LabCorrSlow1,
         &ImageCorrSlow0,
         &ImageCorrSlow1,
         &LabelUnitCorrSlow,
         {"LabelCorrSlow", "LabCorrSlow0", "LabCorrSlow1", "ImageCorrSlow0", "ImageCorrSlow1", "LabelUnitCorrSlow"},
         8},
        {&LabelCorrFast,
         &LabCorrFast0,
         &LabCorrFast1,
         &ImageCorrFast0,
         &ImageCorrFast1,
         &LabelUnitCorrFast,
         {"LabelCorrFast", "LabCorrFast0", "LabCorrFast1", "ImageCorrFast0", "ImageCorrFast1", "LabelUnitCorrFast"},
         40},
        {&LabelOxigen,
         &LabOxigen0,
         &LabOxigen1,
         &ImageOxigen0,
         &ImageOxigen1,
         &LabelUnitOxigen,
         {"LabelOxigen", "LabOxigen0", "LabOxigen1", "ImageOxigen0", "ImageOxigen1", "LabelUnitOxigen"},
         72},
    };
    // The bank-2 picture (image1) lies left of the bank-1 picture (image0), and each read-out sits
    // 2 pixels inside its picture.
    for (const auto &t : trims) {
        *t.label = placed<QLabel>(PanelCorrettori, t.n[0], {170, t.y, 120, 26});
        *t.image1 = picture(PanelCorrettori, t.n[4], {296, t.y, 90, 26});
        *t.image0 = picture(PanelCorrettori, t.n[3], {390, t.y, 90, 26});
        *t.lab1 = readout(PanelCorrettori, t.n[2], {298, t.y + 1, 84, 24});
        *t.lab0 = readout(PanelCorrettori, t.n[1], {392, t.y + 1, 84, 24});
        *t.unit = placed<QLabel>(PanelCorrettori, t.n[5], {486, t.y + 3, 28, 20});
        (*t.unit)->setAlignment(Qt::AlignCenter);
    }

    PanelProgressBar = placed<TPanelImage>(a, "PanelProgressBar", {10, 690, 490, 40});
    ProgressBar = placed<QProgressBar>(PanelProgressBar, "ProgressBar", {10, 10, 470, 20});
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    PanelProgressBar->hide();
    PanelCalibrazioneAvanzata = placed<TPanelImage>(a, "PanelCalibrazioneAvanzata", {510, 690, 300, 40});
    CheckCalibrazioneAvanzata =
        placed<QCheckBox>(PanelCalibrazioneAvanzata, "CheckCalibrazioneAvanzata", {10, 8, 280, 24});
    PanelCalibrazioneAvanzata->hide();

    ButtonAvvia = placed<kit::TButtonImage>(a, "ButtonAvvia", {10, 740, 180, 34});
    ButtonOscilloscopio = placed<kit::TButtonImage>(a, "ButtonOscilloscopio", {500, 740, 150, 34});
    ButtonExit = placed<kit::TButtonImage>(a, "ButtonExit", {660, 740, 150, 34});
    ButtonAvvia->hide();
    ButtonOscilloscopio->hide();
    for (QPushButton *b : {ButtonAvvia, ButtonOscilloscopio, ButtonExit})
        b->setAutoDefault(false);
    LinkMark = placed<kit::TLinkMark>(a, "LinkMark", {200, 740, 290, 34});

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // 50 ms is the tick interval. TimerTimer stops and restarts the timer itself, so ticks never
    // overlap.
    Timer->setInterval(50);

    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    // F12 works anywhere in this window and adds a marker to the oscilloscope window, if one
    // exists.
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);

    // A single 14 x 14 recording picture makes up ImageList.
    ImageList = {plainPicture(Picture::Recording, QSize(14, 14))};
}

void TFormVisualizza::applyPlainPictures()
{
    // Every picture label gets its plain picture at its design size, before any zoom.
    ImageGiri->setDial(plainDial());
    const auto set = [](QLabel *l, Picture which) { l->setPixmap(plainPicture(which, l->size())); };
    // The titles are built with empty images here. applySkin calls setTitles again with the
    // edition's pictures.
    setTitles({}, {});
    for (QLabel *l : {ImageTRid, ImageTGas})
        set(l, Picture::VerticalBar);
    for (QLabel *l : {ImageLambda, ImageLambda2, ImageBarUgelli})
        set(l, Picture::HorizontalBar);
    for (QLabel *l : {ImageTInjGas, ImageTInjGas2, ImageTInjBenz, ImageTInjBenz2, ImagePressGas, ImageMap,
                      ImageCorrSlow0, ImageCorrSlow1, ImageCorrFast0, ImageCorrFast1, ImageOxigen0, ImageOxigen1})
        set(l, Picture::Readout);
    set(ImageGasFuel, Picture::GasFuel);
    set(ImagePetrolFuel, Picture::PetrolFuel);
    for (QLabel *l : {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti})
        set(l, Picture::LevelQuarter);
    set(ImageRiserva, Picture::Reserve);
    set(ImageError, Picture::Error);
    set(ImageObdOk, Picture::ObdOk);
    set(ImageObdKo, Picture::ObdKo);
    set(ImageObdInfo, Picture::ObdInfo);
    set(ImageObdError, Picture::ObdError);
}

void TFormVisualizza::applySkin()
{
    app::skin::loadFrame(PanelGiri, app::skin::kStandardFrame);
    for (kit::TPanelImage *p : {PanelMessage, PanelTemp, PanelData, PanelDimUgelli, PanelCorrettori, PanelFuel,
                                PanelLambda, PanelProgressBar, PanelCalibrazioneAvanzata})
        app::skin::copyFrame(PanelGiri, p);
    // A missing edition dial leaves the plain dial set by applyPlainPictures.
    const QImage dial = app::edition::bitmap(151);
    if (!dial.isNull()) {
        ImageGiri->setDial(dial.convertToFormat(QImage::Format_RGB32));
    }
    const struct {
        int number;
        std::initializer_list<QLabel *> labels;
    } pictures[] = {
        {150, {ImageTRid, ImageTGas}},
        {147, {ImageTInjGas2, ImageTInjBenz2, ImagePressGas, ImageMap, ImageCorrSlow1, ImageCorrFast1, ImageOxigen1}},
        {148, {ImageTInjGas, ImageTInjBenz, ImageCorrSlow0, ImageCorrFast0, ImageOxigen0}},
        {146, {ImageBarUgelli}},
        {149, {ImageLambda, ImageLambda2}},
    };
    // One edition picture is shared by every label of its group. A missing picture leaves the
    // whole group plain.
    for (const auto &p : pictures) {
        const QImage img = app::edition::picture(p.number);
        if (img.isNull())
            continue;
        for (QLabel *l : p.labels)
            l->setPixmap(QPixmap::fromImage(img));
    }
    // The numbers stand in the middle of the round read-out pictures, clear of their rims.
    for (QLabel *l : {LabTIniez, LabTIniez2, LabTIniezBenz, LabTIniezBenz2, LabPressione, LabMap, LabCorrSlow0,
                      LabCorrSlow1, LabCorrFast0, LabCorrFast1, LabOxigen0, LabOxigen1})
        l->setAlignment(Qt::AlignCenter);
    // The edition's title pictures replace the plain ones, still captioned with the words of texts
    // 4 and 6.
    setTitles(app::edition::picture(140), app::edition::picture(141));
    app::skin::loadButton(ButtonAvvia, 144, 145);
    app::skin::loadButton(ButtonExit, 142, 143);
    // The oscilloscope button gets its skin only when the data module enables the oscilloscope.
    // FormShow shows it on the same condition.
    if (m_data.IsOscilloscopeEnabled())
        app::skin::loadButton(ButtonOscilloscopio, 158, 159);
}

void TFormVisualizza::setTitles(const QImage &live, const QImage &calibration)
{
    // The words of the main window's buttons that open the two modes.
    ImageVisualizza->setPixmap(titlePicture(live, ImageVisualizza->size(), text(4)));
    ImageAutotaratura->setPixmap(titlePicture(calibration, ImageAutotaratura->size(), text(6)));
}

void TFormVisualizza::scaleContents(int zoom)
{
    // At 100% nothing moves. The design geometry is already right.
    if (zoom == 100)
        return;
    // Integer scaling truncates: at 125%, 334 becomes 417.
    auto scale = [zoom](int v) { return v * zoom / 100; };
    ContentArea->setMinimumSize(app::scaledSize(ContentArea->minimumSize(), zoom));
    for (QWidget *w : ContentArea->findChildren<QWidget *>()) {
        // Top-level windows and ProgressBar's children keep their geometry. All other descendants
        // of the content area are scaled, nested ones relative to their scaled parent.
        if (w->isWindow() || w->parentWidget() == ProgressBar)
            continue;
        const QRect g = w->geometry();
        w->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
    }
    // The window font is scaled for all controls. LabelGiri has its own font, so it is scaled
    // separately and stays 1.5 times the zoomed size.
    setFont(app::scaledFont(font(), zoom));
    QFont big = LabelGiri->font();
    big.setPointSizeF(big.pointSizeF() * zoom / 100);
    LabelGiri->setFont(big);
}

QString TFormVisualizza::text(int n) const { return m_data.Translator->GetText(n); }

QString TFormVisualizza::fixed(double v, int precision, int digits) const
{
    // Live numbers use the system locale's separator, unlike the C locale used for parsing
    // elsewhere.
    return kit::numbertext::fixedText(v, precision, digits, QLocale());
}

void TFormVisualizza::translate()
{
    setWindowTitle(text(229));
    LinkMark->setText(text(30));
    m_tV = text(112);
    m_tDegrees = text(113);
    m_tNd = text(118);
    m_rpmText = rpmText(text(433), text(434), kit::numbertext::truncateToInt(m_data.GetValue(150)));
    LabelNota->setText(text(451));
    LabelScalaGiri->setText(QStringLiteral("rpm x 100"));
    LabelTRid->setText(text(545));
    LabelTGas->setText(text(546));
    LabelTIniez->setText(text(203));
    LabelTIniezBenz->setText(text(206));
    LabelUnitaTIniez->setText(text(117));
    LabelUnitaTIniezBenz->setText(text(117));
    LabelPressione->setText(text(204));
    LabelUnitaPressione->setText(text(115));
    LabelMap->setText(text(200));
    LabelUnitaMap->setText(text(115));
    LabelDimensionamento->setText(text(537));
    LabelGrandi->setText(text(552));
    LabelCorretti->setText(text(553));
    LabelPiccoli->setText(text(554));
    LabelLambda->setText(text(199));
    LabelLambda2->setText(text(230));
    LabelCutoff->setText(QStringLiteral("CUTOFF"));
    LabelStatusObd->setText(text(704));
    LabelOpenLoop->setText(QStringLiteral("OPEN LOOP"));
    LabelCorrSlow->setText(text(623));
    LabelCorrFast->setText(text(624));
    LabelOxigen->setText(text(625));
    LabelUnitCorrSlow->setText(QStringLiteral("%"));
    LabelUnitCorrFast->setText(QStringLiteral("%"));
    LabelUnitOxigen->setText(QStringLiteral("V"));
    for (QLabel *l : {LabCorrSlow0, LabCorrSlow1, LabCorrFast0, LabCorrFast1, LabOxigen0, LabOxigen1})
        l->setText(m_tNd);
    CheckCalibrazioneAvanzata->setText(text(902));
    ButtonAvvia->SetCaption(text(702));
    ButtonExit->SetCaption(text(233));
    ButtonOscilloscopio->SetCaption(text(915));
}

void TFormVisualizza::placeSecondBank()
{
    // Two banks show both injection-time read-outs and their bank-1 pictures. One bank hides them
    // and moves each single read-out onto the bank-2 read-out's place.
    const int type = m_data.EcuInfo.ecuType;
    const bool twoBanks = m_data.HasSecondLambdaProbe();
    if (twoBanks) {
        ImageLambda2->setVisible(!secondBankHiddenType(type));
        for (QWidget *w : {LabTIniez2, LabTIniezBenz2, ImageTInjGas, ImageTInjBenz})
            w->setVisible(true);
        // The bank-1 read-out sits 2 pixels inside its own picture.
        LabTIniez->move(ImageTInjGas->x() + 2, LabTIniez->y());
        LabTIniezBenz->move(ImageTInjBenz->x() + 2, LabTIniezBenz->y());
    } else {
        ImageLambda2->setVisible(m_data.TipiLambdaValid() && !secondBankHiddenType(type));
        for (QWidget *w : {LabTIniez2, LabTIniezBenz2, ImageTInjGas, ImageTInjBenz})
            w->setVisible(false);
        // With one bank the lone read-out takes the bank-2 read-out's x, over the picture that
        // stays visible.
        LabTIniez->move(LabTIniez2->x(), LabTIniez->y());
        LabTIniezBenz->move(LabTIniezBenz2->x(), LabTIniezBenz->y());
    }
    // isVisibleTo(this) is used because during construction the window is not yet shown, so
    // isVisible would always be false.
    const bool second = ImageLambda2->isVisibleTo(this);
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabelLambda2, LabLambda2, ShapeLambda2, LabelLambda2Min, LabelLambda2Max})
        w->setVisible(second);
}

int TFormVisualizza::box(const QString &message, const QString &caption, unsigned flags)
{
    // The message box is parented to this window. The flags are passed through unchanged.
    return platform::messageBoxes().show(this, message, caption, flags);
}

void TFormVisualizza::wait(int ms)
{
    // The window keeps painting and its timer keeps running; nothing the person does starts
    // inside the wait.
    platform::clock().sleepHoldingInput(ms);
}

unsigned TFormVisualizza::kMapAverage() const
{
    // Without a K-map the average is 0.
    const int rows = m_data.GetKMapRows(), cols = m_data.GetKMapCols();
    if (rows <= 0 || cols <= 0)
        return 0; // no map: the marker stays at its minimum position
    // The average is unsigned and truncated: cells 10, 20, 30 and 41 give 101 / 4 = 25.
    unsigned sum = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            sum += unsigned(m_data.GetKMapCell(r, c));
    return sum / unsigned(rows * cols);
}

void TFormVisualizza::setProgress(int value)
{
    // m_progress keeps the raw value, while the bar shows it clamped to 0-100.
    m_progress = value;
    ProgressBar->setValue(std::clamp(value, 0, 100));
}

// ------------------------------------------------------------------------------------------
// Showing, painting, closing

void TFormVisualizza::showEvent(QShowEvent *e)
{
    // Every show forces the next tick to redraw the needle. FormShow runs only for shows the
    // program asks for, not for a restore by the window system.
    QMainWindow::showEvent(e);
    m_repaint = true;
    if (!e->spontaneous())
        FormShow();
}

void TFormVisualizza::FormShow()
{
    // 1.
    Timer->start();
    // 2. Nozzle-size indicator.
    const int position = nozzlePosition(kMapAverage());
    // The marker moves across the bar's free width: with the design sizes 260 and 8, position 50
    // gives 126 + 20 = 146.
    ShapePosUgelli->move((ImageBarUgelli->width() - ShapePosUgelli->width()) * position / 100 + ImageBarUgelli->x(),
                         ShapePosUgelli->y());
    // 3. Mode 1: the calibration controls; mode 0: Exit enabled.
    if (m_mode == 1) {
        // Bit 0 set locks the advanced box checked, shows Avvia as selected and disables Exit. The
        // other branch unlocks the box but leaves Exit's state as it was.
        const int status = advancedCalibrationStatus();
        if (status & 1) {
            ButtonAvvia->SetCaption(text(m_data.SupportsAdvancedAutocal() ? 703 : 961));
            CheckCalibrazioneAvanzata->setChecked(true);
            CheckCalibrazioneAvanzata->setEnabled(false);
            ButtonAvvia->SetSelected(true);
            ButtonExit->setEnabled(false);
        } else {
            CheckCalibrazioneAvanzata->setChecked(false);
            CheckCalibrazioneAvanzata->setEnabled(true);
            ButtonAvvia->SetCaption(text(702));
            ButtonAvvia->SetSelected(false);
        }
        // The advanced-calibration panel is shown again on every showing, following the data
        // module's availability.
        PanelCalibrazioneAvanzata->setVisible(m_data.IsAutocalAvailable());
    } else {
        ButtonExit->setEnabled(true);
    }
    // 4. The oscilloscope button.
    if (m_data.IsOscilloscopeEnabled()) {
        ButtonOscilloscopio->setVisible(true);
        ButtonOscilloscopio->SetCaption(text(915));
    }
}

void TFormVisualizza::paintEvent(QPaintEvent *e)
{
    // A paint from the window system marks the needle for redrawing at the next tick.
    FormPaint();
    QMainWindow::paintEvent(e);
}

void TFormVisualizza::FormPaint() { m_repaint = true; }

void TFormVisualizza::changeEvent(QEvent *e)
{
    // Minimising the window minimises the whole application.
    if (e->type() == QEvent::WindowStateChange && isMinimized())
        m_main.showMinimized();
    QMainWindow::changeEvent(e);
}

void TFormVisualizza::keyPressEvent(QKeyEvent *e)
{
    // Exit is the window's cancel button: Escape presses it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape does nothing while Exit is disabled, for example during an advanced calibration,
        // and the key is still consumed.
        if (ButtonExit->isEnabled())
            ButtonExit->click();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFormVisualizza::closeEvent(QCloseEvent *e)
{
    // Not inside a calibration sequence or the fuel switch: their waits keep events flowing,
    // and a window closed there would give the main window back (which frees this window at
    // its next opening) while the sequence still runs. The close comes when it ends.
    if (m_stepRunning && !m_closed) {
        m_closeDeferred = true;
        e->ignore();
        return;
    }
    // A second close after FormClose has run just accepts, with no second clean-up.
    if (!m_closed)
        FormClose();
    e->accept();
    QMainWindow::closeEvent(e);
}

void TFormVisualizza::FormClose()
{
    // FormClose runs at most once, whether it is reached through closeEvent or called directly.
    if (m_closed)
        return;
    m_closed = true;
    // 1.
    Timer->stop();
    // 2. A recording is closed and kept (its save dialog comes before the window goes).
    if (m_recording)
        MenuTerminaDrtClick();
    // 3. A running standard calibration is stopped in the ECU.
    if (m_calState == 1)
        stopOnClose();
    // 4. The poll goes back and the main window comes back.
    Timer->stop();
    // The poll goes back before the main window is re-enabled, so the main window resumes with the
    // identity item already being polled.
    giveThePollBack();
    m_main.EnableAfterLiveView();
}

void TFormVisualizza::giveThePollBack()
{
    // A second call does nothing, so FormClose and the destructor never restart the poll twice.
    if (!m_pollHeld)
        return;
    m_pollHeld = false;
    // The identity item of the parameter table becomes the poll target again, and the data
    // module's own timer restarts.
    m_data.SetPollTarget(ParameterIdTable[0] | IdentityDescriptor);
    m_data.StartPolling();
}

void TFormVisualizza::ButtonExitClick() { close(); }

void TFormVisualizza::closeIfDeferred()
{
    // This runs at the end of each tick and after the fuel switch. A close refused during a step
    // is carried out once no step runs.
    if (m_closeDeferred && !m_stepRunning && !m_closed) {
        m_closeDeferred = false;
        close();
    }
}

void TFormVisualizza::CheckCalibrazioneAvanzataClick()
{
    // Ticking the advanced box disables Exit. Unticking it enables Exit again.
    ButtonExit->setEnabled(!CheckCalibrazioneAvanzata->isChecked());
}

// ------------------------------------------------------------------------------------------
// The tick

void TFormVisualizza::TimerTimer()
{
    // The timer stops for the whole tick. Message boxes or waits inside the tick then cannot start
    // a second tick on top of this one.
    if (m_closed)
        return;
    // 1.
    Timer->stop();
    // With the data module's own timer stopped, each tick runs its I/O step once.
    m_data.TimerIOTimer();
    LinkMark->Follow(m_data.Proto().IsConnected());
    // Errors are scanned every 20th tick. The reset at 100, a multiple of 20, keeps that rhythm
    // across the wrap.
    ++m_counter;
    // 2-8.
    decodeFrame();
    showReadouts();
    // 9.
    showEngineBlock();
    // 10.
    if (m_counter % 20 == 0)
        scanErrors();
    // 11.
    if (m_counter >= 100)
        m_counter = 0;
    // 12.
    writeRecordingRow();
    if (m_closed) // closed from inside the tick (a box of the poll): no restart
        return;
    // 13.
    Timer->start();
    // 14. A tick that arrives while a calibration step waits runs no step of its own.
    if (m_calState == 1 && !m_stepRunning)
        calibrationStep();
    // A close asked for during the tick, or during the calibration step just run, is carried out
    // here.
    closeIfDeferred();
}

void TFormVisualizza::decodeFrame()
{
    // The frame is read from the data module's poll buffer with its current length and tick
    // period.
    const liveframe::Frame f(m_data.GetPollBuffer(), m_data.PollSize, m_data.GetTickPeriod());
    m_previousRpm = m_v.rpm;
    m_v.rpm = f.rpm();
    m_v.lambda1 = f.lambda1V();
    m_v.mapRaw = f.mapRaw();
    // Gas pressure is averaged over a ring of samples, one per tick. The integer mean then drives
    // the pressure read-out.
    m_pressureRing[size_t(m_pressureIndex)] = f.gasPressure();
    m_pressureIndex = (m_pressureIndex + 1) % int(m_pressureRing.size());
    int sum = 0;
    for (int s : m_pressureRing)
        sum += s;
    m_pressureAverage = sum / int(m_pressureRing.size());
    m_v.gasMs = f.gasMs1();
    m_v.petrolMs = f.petrolMs1();
    m_v.status = f.runningStatus();
    m_v.level = f.level();
    // A raw code of 0 shows 0 degrees without going through the data module's conversion.
    m_v.reducerC = f.reducerTempCode() ? m_data.ReducerTempFromRaw(f.reducerTempCode()) : 0.0;
    m_v.gasC = f.gasTempCode() ? m_data.GasTempFromRaw(f.gasTempCode()) : 0.0;
    // Bank 2: each field only when this frame carried it.
    if (const auto v = f.lambda2V())
        m_v.lambda2 = *v;
    if (const auto v = f.gasMs2())
        m_v.gasMs2 = *v;
    if (const auto v = f.petrolMs2())
        m_v.petrolMs2 = *v;
}

void TFormVisualizza::showReadouts()
{
    // 3. Rpm.
    LabelGiri->setText(QString::number(m_v.rpm / 10 * 10));
    // The needle is redrawn only when the rpm changed or a paint came in since the last redraw.
    // The old needle goes first, then the new one is drawn.
    if (m_v.rpm != m_previousRpm || m_repaint) {
        DrawRpmNeedle(m_previousRpm, false);
        DrawRpmNeedle(m_v.rpm, true);
        m_repaint = false;
    }
    // 4. Read-outs.
    LabTIniez->setText(fixed(m_v.gasMs, 4, 2));
    // Bank-1 times use 4 significant digits, while bank-2 times below use 3. Both have 2 decimals.
    LabTIniezBenz->setText(fixed(m_v.petrolMs, 4, 2));
    // Without a second probe the bank-2 read-outs keep their text, since they are hidden by
    // placeSecondBank.
    if (m_data.HasSecondLambdaProbe()) {
        LabTIniez2->setText(fixed(m_v.gasMs2, 3, 2));
        LabTIniezBenz2->setText(fixed(m_v.petrolMs2, 3, 2));
    }
    // The pressure average is shown multiplied by 0.01: an average of 125 reads 1.25.
    LabPressione->setText(fixed(m_pressureAverage * 0.01, 3, 2));
    LabMap->setText(
        fixed(liveframe::mapBar(m_v.mapRaw, m_data.GetConfigFlag(CONFIG_FLAG_MAP_FIXED_SCALE),
                                m_data.GetPressureSensorCalibration(2), m_data.GetPressureSensorCalibration(3)),
              3, 2));
    // 5. Temperatures.
    const auto temperature = [this](double &celsius, LiveShape *shape, QLabel *label, int bottom) {
        // The bar height comes from the unclamped temperature. The clamp to 110 then applies to
        // the stored value and to the text.
        const int h = temperatureBarHeight(celsius, m_tempFullHeight);
        shape->setGeometry(shape->x(), bottom - h, shape->width(), h);
        if (celsius > 110)
            celsius = 110;
        label->setText(QString::number(kit::numbertext::truncateToInt(celsius)) + m_tDegrees);
    };
    temperature(m_v.reducerC, ShapeTRid, LabTRid, m_tRidBottom);
    temperature(m_v.gasC, ShapeTGas, LabTGas, m_tGasBottom);
    // 6. Fuel and level.
    const bool gas = m_v.status & 0x10;
    // Status bit 0x10 chooses the gas picture or the petrol one. Both lie on the same place.
    ImageGasFuel->setVisible(gas);
    ImagePetrolFuel->setVisible(!gas);
    QLabel *const quarters[] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    // The level gauge shows only with status bit 0x80 and one of bits 0x10 or 0x08. Otherwise
    // every quarter and the reserve are hidden.
    if ((m_v.status & 0x80) && (m_v.status & 0x18)) {
        const bool inverted = m_data.IsLevelSensorInverted();
        const unsigned level = unsigned(m_v.level);
        for (int i = 0; i < 4; ++i) {
            const unsigned threshold = unsigned(m_data.GetLevelThreshold(i));
            // Normally quarter i shows when the level is at least threshold i. With an inverted
            // sensor it shows when the level is at most that threshold.
            quarters[i]->setVisible(inverted ? threshold >= level : threshold <= level);
        }
        // The reserve picture shows exactly when the first quarter does not.
        ImageRiserva->setVisible(!ImageUnQuarto->isVisibleTo(PanelFuel));
    } else {
        for (QLabel *l : quarters)
            l->hide();
        ImageRiserva->hide();
    }
    // 7. Lambda bars.
    const LambdaRange range{m_lambdaMin, m_lambdaMax};
    // Both bars are resized on every tick. The second bar's size does not matter while it is
    // hidden.
    ShapeLambda->resize(lambdaBarWidth(m_v.lambda1, range, m_lambdaFullWidth), ShapeLambda->height());
    ShapeLambda2->resize(lambdaBarWidth(m_v.lambda2, range, m_lambdaFullWidth), ShapeLambda2->height());
    // With an inverted probe, green means above the reference. Otherwise green means below it.
    const auto green = [this](double v) { return m_lambdaInverted ? v > m_lambdaReference : v < m_lambdaReference; };
    const struct {
        int probe;
        double volts;
        int statusBit;
        QLabel *lab;
        LiveShape *shape;
    } probes[] = {{1, m_v.lambda1, 0x20, LabLambda, ShapeLambda}, {2, m_v.lambda2, 0x40, LabLambda2, ShapeLambda2}};
    // When the lambda types are valid, a disabled probe shows the not-available text and a grey
    // bar.
    const bool modes = m_data.TipiLambdaValid();
    for (const auto &p : probes) {
        const QString volts = fixed(p.volts, 3, 2) + m_tV;
        QColor colour;
        if (modes) {
            const bool enabled = m_data.IsLambdaProbeEnabled(p.probe);
            p.lab->setText(enabled ? volts : m_tNd);
            if (enabled && (m_v.status & p.statusBit)) {
                // A probe in mode 2 uses a fixed 0.55 V threshold instead of the reference: 0.40 V
                // is green and 0.70 V is not.
                const bool isGreen = m_data.GetLambdaProbeMode(p.probe) == 2 ? p.volts < 0.55 : green(p.volts);
                colour = isGreen ? kGreen : kPlainSkin;
            } else {
                // A bar is grey when its probe is disabled or its status bit (0x20 or 0x40) is
                // clear.
                colour = kGrey;
            }
        } else {
            p.lab->setText(volts);
            colour = (m_v.status & p.statusBit) ? (green(p.volts) ? kGreen : kPlainSkin) : kGrey;
        }
        p.shape->setBrushColor(colour);
    }
    // 8. Cut-off.
    LabelCutoff->setVisible(m_v.status & 0x04);
}

void TFormVisualizza::showEngineBlock()
{
    ProtocolObject &proto = m_data.Proto();
    // The whole room is offered to every read, and nothing of an earlier read is kept.
    m_packet8.fill(0);
    m_packet8Length = int(m_packet8.size());
    // With the link down the packet stays all zero, so every trim shows as not available and open
    // loop is hidden.
    const bool linked = proto.IsConnected();
    if (linked)
        proto.ReadPacket(8, m_packet8.data(), &m_packet8Length);
    const liveframe::EngineBlock b(m_packet8.data());

    // OBD.
    const int type = m_data.EcuInfo.ecuType;
    // OBD pictures follow byte 10 only on ECU types 55 and 56, and on type 88 at firmware level 3.
    const bool obdEcu = type == 55 || type == 56 || (type == 88 && m_data.GetFirmwareLevel() == 3);
    if (obdEcu && linked) {
        const int obd = m_packet8[10];
        // Bit 0x04 of the OBD byte shows the error picture alone.
        if (obd & 0x04) {
            ImageObdError->show();
            ImageObdOk->hide();
            ImageObdKo->hide();
            ImageObdInfo->hide();
        } else {
            // The info picture blinks, toggling every 6th tick, only while bit 0x01 is set and bit
            // 0x02 is clear.
            if ((obd & 0x02) || !(obd & 0x01))
                ImageObdInfo->hide();
            else if (m_counter % 6 == 0)
                ImageObdInfo->setVisible(!ImageObdInfo->isVisibleTo(PanelCorrettori));
            // OK shows with bits 0x01 and 0x02 both set. KO shows while bit 0x01 is clear.
            ImageObdOk->setVisible((obd & 0x03) == 0x03);
            ImageObdKo->setVisible(!(obd & 0x01));
            ImageObdError->hide();
        }
    } else {
        // Only KO is shown here. The other three OBD pictures keep whatever state they had.
        ImageObdKo->show();
    }
    // Open loop.
    LabelOpenLoop->setVisible(m_packet8[2] & 0x04);
    // The open-loop label is greyed while any of bits 0x01, 0x08 or 0x10 of byte 2 is set.
    LabelOpenLoop->setEnabled(!(m_packet8[2] & 0x19));
    // Trims and oxygen.
    for (int bank = 0; bank < 2; ++bank) {
        QLabel *slow = bank ? LabCorrSlow1 : LabCorrSlow0;
        QLabel *fast = bank ? LabCorrFast1 : LabCorrFast0;
        QLabel *ox = bank ? LabOxigen1 : LabOxigen0;
        // Trims use 8 significant digits with 1 decimal, and oxygen uses 2 decimals. Invalid
        // values show the not-available text.
        slow->setText(b.slowTrimValid(bank) ? fixed(b.slowTrim(bank), 8, 1) : m_tNd);
        fast->setText(b.fastTrimValid(bank) ? fixed(b.fastTrim(bank), 8, 1) : m_tNd);
        ox->setText(b.oxygenValid(bank) ? fixed(b.oxygenV(bank), 8, 2) : m_tNd);
    }
    // Any of bits 0x02-0x08 in byte 1 means a second bank. Its read-outs and the bank-1 pictures
    // then show.
    const bool bank2 = m_packet8[1] & 0x0E;
    for (QWidget *w : {LabCorrSlow1, LabCorrFast1, LabOxigen1, ImageCorrSlow0, ImageCorrFast0, ImageOxigen0})
        w->setVisible(bank2);
    const struct {
        QLabel *lab0, *image0, *lab1;
    } rows[] = {{LabCorrSlow0, ImageCorrSlow0, LabCorrSlow1},
                {LabCorrFast0, ImageCorrFast0, LabCorrFast1},
                {LabOxigen0, ImageOxigen0, LabOxigen1}};
    // Each bank-1 read-out goes 2 pixels inside its picture with two banks, or onto the bank-2
    // read-out's place with one.
    for (const auto &r : rows)
        r.lab0->move(bank2 ? r.image0->x() + 2 : r.lab1->x(), r.lab0->y());
}

void TFormVisualizza::scanErrors()
{
    bool found = false;
    // The scan stops at the first of the five error entries that is non-zero.
    for (int i = 0; i < 5 && !found; ++i)
        found = m_data.GetErrorEntry(i, 1) != 0;
    ImageError->setVisible(found);
    // An error stops a running standard calibration, but only between steps and with the link up.
    if (found && m_calState == 1 && !m_stepRunning && m_data.Proto().IsConnected())
        stopByDiagnosis();
}

void TFormVisualizza::DrawRpmNeedle(int rpm, bool draw)
{
    // The dial is white under the needle: erasing a needle shows the dial again.
    if (draw)
        ImageGiri->showNeedle(rpm, m_skinColour);
    else if (ImageGiri->needleShown() && ImageGiri->needleRpm() == rpm)
        ImageGiri->hideNeedle();
}

QImage TFormVisualizza::dialImage() const
{
    // The copy is the unscaled dial. The needle is drawn on it with the identity transform, in
    // dial pixels.
    QImage img = ImageGiri->dial();
    if (ImageGiri->needleShown() && !img.isNull()) {
        QPainter p(&img);
        LiveDial::drawNeedle(p, ImageGiri->needleRpm(), m_skinColour, QTransform());
    }
    return img;
}

QPoint TFormVisualizza::NeedlePoint(int radius, double angle) { return needlePoint(radius, angle); }

// ------------------------------------------------------------------------------------------
// Fuel switch, oscilloscope, marker

void TFormVisualizza::ButtonSwitchClick()
{
    // A second click during the switch's waits is ignored.
    if (m_stepRunning)
        return;
    {
        // The guard sets m_stepRunning for the switch, and leaving the block clears it before the
        // deferred-close check.
        FlagGuard running(m_stepRunning);
        switchFuel();
    }
    closeIfDeferred();
}

void TFormVisualizza::switchFuel()
{
    BusyCursor busy;
    PanelFuel->setEnabled(false);
    // The toggle starts from the current fuel, the gas bit of the status. The request is raised,
    // the toggle is flipped, and the request is dropped, with a pause after each. That takes 550
    // ms on ECU type 93 and 1500 ms otherwise.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, m_v.status & 0x10);
    const bool fast = m_data.EcuInfo.ecuType == 93;
    const int p1 = fast ? 300 : 500, p2 = fast ? 150 : 500, p3 = fast ? 100 : 500;
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, true);
    wait(p1);
    // The toggle is flipped from its stored value, not recomputed from the status, which may have
    // changed during the first pause.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, !m_data.GetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE));
    wait(p2);
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, false);
    wait(p3);
    PanelFuel->setEnabled(true);
}

void TFormVisualizza::ButtonOscilloscopioClick()
{
    // The one shown is brought forward; a new one only when none is.
    if (app::Oscilloscope *scope = m_main.scopeForm(); scope && scope->widget()->isVisible()) {
        // A minimised oscilloscope is restored, then raised and activated, and no second one is
        // made.
        QWidget *w = scope->widget();
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
        return;
    }
    openNewScope(QString());
}

void TFormVisualizza::openNewScope(const QString &file)
{
    // Without a newScope hook, or when it returns null, nothing opens.
    if (!m_hooks.newScope)
        return;
    app::Oscilloscope *scope = m_hooks.newScope(m_main, file);
    if (!scope)
        return;
    // The main window adopts the new oscilloscope before it is shown, so later clicks and F12 find
    // it through scopeForm.
    m_main.adoptScopeForm(scope);
    scope->widget()->show();
}

void TFormVisualizza::ActionAddMarkerExecute()
{
    // F12 does nothing when no oscilloscope window exists.
    if (app::Oscilloscope *scope = m_main.scopeForm())
        scope->AddManualMarker();
}

} // namespace live
