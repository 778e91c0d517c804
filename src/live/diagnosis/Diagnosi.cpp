/*
 * A diagnosis window for the connected ECU. It builds a fixed 990×666 layout of panels: the error
 * list, the self-diagnosis boxes, operating times, fuel and level, and per-injector gas exclusion
 * and petrol signal. The layout is scaled by the user's zoom and drawn either from painted
 * pictures or from the edition's skin. On its first programmatic show it moves the data stream's
 * poll to the live frame, and RefreshDiagnosis then decodes that frame and reads the error bytes
 * and injector masks into the widgets. A 3 s timer re-runs the connection while the link is open
 * and refreshes once it succeeds, and a 50 ms timer reads the injection-time packets 4 and 5.
 * Clicks write flags, masks and cells through the stream, and closing or destroying an activated
 * window returns the poll to the identity item.
 */
#include "live/diagnosis/Diagnosi.h"
#include "app/BusyCursor.h"

#include "app/Edition.h"
#include "app/FormFileControls.h"
#include "app/FormMain.h"
#include "app/MainLogic.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "data/AppServices.h"
#include "data/LiveFrame.h"
#include "data/WriteSeries.h"
#include "data/dict/ParamDictionary.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/PanelImage.h"
#include "live/diagnosis/DiagnosiRules.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace live {

using app::BusyCursor;

using namespace diagnosi;

// ---- small controls ----

void TImage::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // clicked is emitted only when the release lands inside the image, so a press dragged off it
    // does nothing.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

void TImage::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    emit mouseEntered();
}

void TImage::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    emit mouseLeft();
}

TShape::TShape(QWidget *parent) : QWidget(parent), m_pen(app::skin::interfaceColour())
{
    // The outline passes mouse events through to the controls it frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetPenColor(const QColor &c)
{
    m_pen = c;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_pen, 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 px so the 2 px pen is not clipped at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

namespace {

// Period of the link check in TimerTimer.
constexpr int kTimerMs = 3000;
// Period of the injection-time reads in TimerTempiTimer.
constexpr int kTimerTempiMs = 50;
// TimerTimer retries the connection every 500 ms until 4000 ms have passed since the first
// attempt.
constexpr int kReconnectStepMs = 500;
constexpr int kReconnectMs = 4000;
// Every geometry in build() is given in this design size, before scaleContents applies the zoom.
constexpr int kDesignWidth = 990, kDesignHeight = 666;
// The item data role that holds each list entry's error code. Every lookup goes by it, not by row.
constexpr int kCodeRole = Qt::UserRole;

// ---- the plain look's own pictures ----

enum class Pic {
    Injector,
    Ok,
    Ko,
    On,
    Off,
    WhiteOk,
    WhiteKo,
    WhiteOn,
    WhiteOff,
    TimeBack,
    Diagnosis,
    Clock,
    GasFuel,
    PetrolFuel,
    Quarter,
    Reserve
};

QPixmap drawPicture(Pic which, QSize size)
{
    // The picture is painted at the size the image has when it is called, on a transparent
    // background.
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const QColor ink(0x30, 0x30, 0x30);
    const QColor green(0x2E, 0xA0, 0x44), red(0xD0, 0x30, 0x30), pale(0xEC, 0xEC, 0xEC), grey(0xA8, 0xA8, 0xA8);
    auto badge = [&](const QColor &fill, const QColor &pen, const QString &word) {
        p.setPen(QPen(pen, 1.2));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), h / 3, h / 3);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(std::max(6.0, h * 0.55)));
        p.setFont(f);
        // Pale badges get grey lettering, the coloured ones white.
        p.setPen(fill == pale ? grey : QColor(Qt::white));
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, word);
    };
    auto disc = [&](const QColor &fill, const QColor &pen) {
        const qreal d = std::min(w, h) - 2;
        p.setPen(QPen(pen, 1.2));
        p.setBrush(fill);
        p.drawEllipse(QRectF((w - d) / 2, (h - d) / 2, d, d));
        // The circle's bounding square is returned so that the tick, the cross and the clock hands
        // are placed relative to it.
        return QRectF((w - d) / 2, (h - d) / 2, d, d);
    };
    switch (which) {
    case Pic::Injector: {
        // A body with its connector on top and its nozzle below.
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(0x58, 0x68, 0x78));
        p.drawRoundedRect(QRectF(w * 0.25, h * 0.18, w * 0.5, h * 0.52), w * 0.08, w * 0.08);
        p.setBrush(QColor(0x30, 0x30, 0x30));
        p.drawRect(QRectF(w * 0.35, h * 0.04, w * 0.3, h * 0.14));
        p.setBrush(QColor(0xB0, 0xB8, 0xC0));
        p.drawRect(QRectF(w * 0.42, h * 0.7, w * 0.16, h * 0.24));
        break;
    }
    case Pic::Ok:
    case Pic::WhiteOk: {
        const bool lit = which == Pic::Ok;
        const QRectF r = disc(lit ? green : pale, lit ? green.darker(140) : grey);
        // The stroke width grows with the disc, with a floor of 1.5 px.
        p.setPen(QPen(lit ? QColor(Qt::white) : grey, std::max(1.5, r.width() / 8), Qt::SolidLine, Qt::RoundCap));
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.7);
        tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.32);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case Pic::Ko:
    case Pic::WhiteKo: {
        const bool lit = which == Pic::Ko;
        const QRectF r = disc(lit ? red : pale, lit ? red.darker(140) : grey);
        p.setPen(QPen(lit ? QColor(Qt::white) : grey, std::max(1.5, r.width() / 8), Qt::SolidLine, Qt::RoundCap));
        const QRectF x = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
        break;
    }
    case Pic::On: badge(green, green.darker(140), QStringLiteral("ON")); break;
    case Pic::Off: badge(red, red.darker(140), QStringLiteral("OFF")); break;
    case Pic::WhiteOn: badge(pale, grey, QStringLiteral("ON")); break;
    case Pic::WhiteOff: badge(pale, grey, QStringLiteral("OFF")); break;
    case Pic::TimeBack:
        p.setPen(QPen(grey, 1));
        p.setBrush(QColor(0xF6, 0xF6, 0xF6));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
        break;
    case Pic::Diagnosis: {
        // A magnifier over a warning sign.
        p.setPen(QPen(ink, 1.5));
        p.setBrush(QColor(0xF0, 0xB0, 0x30));
        QPolygonF sign;
        sign << QPointF(w * 0.35, h * 0.1) << QPointF(w * 0.65, h * 0.62) << QPointF(w * 0.05, h * 0.62);
        p.drawPolygon(sign);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, std::max(2.0, w / 12)));
        p.drawEllipse(QRectF(w * 0.45, h * 0.4, w * 0.36, h * 0.36));
        p.drawLine(QPointF(w * 0.76, h * 0.72), QPointF(w * 0.95, h * 0.92));
        break;
    }
    case Pic::Clock: {
        const QRectF r = disc(Qt::white, ink);
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(r.center(), QPointF(r.center().x(), r.top() + r.height() * 0.2));
        p.drawLine(r.center(), QPointF(r.right() - r.width() * 0.25, r.center().y()));
        break;
    }
    case Pic::GasFuel:
    case Pic::PetrolFuel: {
        const bool gas = which == Pic::GasFuel;
        const QColor fill = gas ? QColor(0x20, 0x70, 0xC0) : QColor(0x2E, 0x90, 0x3C);
        disc(fill, fill.darker(140));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(std::max(6.0, h * 0.22)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, gas ? QStringLiteral("GAS") : QStringLiteral("BENZ"));
        break;
    }
    case Pic::Quarter:
    case Pic::Reserve: {
        const QColor fill = which == Pic::Quarter ? green : QColor(0xE0, 0x80, 0x20);
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 3, 3);
        break;
    }
    }
    return pm;
}

void setPicture(TImage *image, Pic which) { image->setPixmap(drawPicture(which, image->size())); }

void setSkinPicture(TImage *image, int number)
{
    const QImage img = app::edition::picture(number);
    // A skin picture that cannot be loaded leaves the current pixmap, the plain one painted
    // earlier, in place.
    if (!img.isNull())
        image->setPixmap(
            QPixmap::fromImage(img).scaled(image->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Places of the injector columns: bank 1 from x 62, bank 2 from x 272, 40 pixels apart.
int columnX(const Injector &inj) { return 62 + (inj.bank - 1) * 210 + inj.place * 40; }

} // namespace

// ---- construction ----

TFormDiagnosi::TFormDiagnosi(TStreamDati &data, app::TFormMain *main, QWidget *parent)
    : QWidget(parent, Qt::Window), m_data(data), m_main(main)
{
    setObjectName(QStringLiteral("FormDiagnosi"));
    // Closing only hides the window. It is destroyed by its owner, and the destructor covers a
    // window destroyed while still open.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    platform::forms::add(this);
    // Plain pictures are painted first, so any skin picture that fails to load falls back to them.
    applyPlainPictures();
    if (app::edition::skinned())
        applySkin();
    // The user's zoom, made smaller where the window with its frame would not fit the work area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The zoom comes from the registry setting, or the default when there is no registry data. It
    // is then fitted against the design size plus the frame and title-bar room. Without a primary
    // screen, an empty size is passed.
    const int zoom =
        app::fittedZoom(app::zoomFromSetting(m_data.VydRegistryData ? m_data.VydRegistryData->GetInteger(settings::Zoom)
                                                                    : app::kZoomDefault),
                        screen ? screen->availableGeometry().size() : QSize(),
                        QSize(kDesignWidth + app::kFrameSidesRoom, kDesignHeight + app::kTitleBarRoom));
    // Geometry is scaled once, after every control has been built and pictured.
    scaleContents(zoom);
    resize(app::scaledSize(QSize(kDesignWidth, kDesignHeight), zoom));
    // Captions are centred after scaling, because the button sizes have just changed.
    for (kit::TButtonImage *b : {ButtonAzzeraErrori, ButtonAzzeraTempi, ButtonExit})
        app::centreCaption(b);
    app::placeOnPrimaryScreen(this);
    m_current.fill(0);
    m_previous.fill(255);
    m_masks.fill(0);
    m_cells.fill(0);
    m_errorTexts.clear();

    connect(Timer, &QTimer::timeout, this, &TFormDiagnosi::TimerTimer);
    connect(TimerTempi, &QTimer::timeout, this, &TFormDiagnosi::TimerTempiTimer);
    connect(ButtonAzzeraErrori, &QPushButton::clicked, this, &TFormDiagnosi::ButtonAzzeraErroriClick);
    connect(ButtonAzzeraTempi, &QPushButton::clicked, this, &TFormDiagnosi::ButtonAzzeraTempiClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormDiagnosi::ButtonExitClick);
    connect(CheckDiagnosi, &QCheckBox::clicked, this, &TFormDiagnosi::CheckDiagnosiClick);
    connect(CheckDiagnosis, &QCheckBox::clicked, this, &TFormDiagnosi::CheckDiagnosisClick);
    // Both filters turn Enter into a click; see eventFilter.
    CheckDiagnosi->installEventFilter(this);
    CheckDiagnosis->installEventFilter(this);
    // All four on/off pictures of a column carry the same bit tag, set in buildInjectorColumns. ON
    // and its white twin clear that bit, and OFF and its twin set it, so a click works whichever
    // of the pair is visible.
    for (InjectorControls &c : Injectors) {
        TImage *on = c.ImageOn, *off = c.ImageOff, *whiteOn = c.ImageWhiteOn, *whiteOff = c.ImageWhiteOff;
        connect(on, &TImage::clicked, this, [this, on] { ImageOnClick(on); });
        connect(whiteOn, &TImage::clicked, this, [this, whiteOn] { ImageOnClick(whiteOn); });
        connect(off, &TImage::clicked, this, [this, off] { ImageOffClick(off); });
        connect(whiteOff, &TImage::clicked, this, [this, whiteOff] { ImageOffClick(whiteOff); });
    }
    // Both fuel pictures sit in the same rectangle and only one is visible at a time. Either click
    // asks for a switch.
    connect(ImageGasFuel2, &TImage::clicked, this, &TFormDiagnosi::ButtonSwitchClick);
    connect(ImagePetrolFuel2, &TImage::clicked, this, &TFormDiagnosi::ButtonSwitchClick);
    // Hovering only changes the cursor, and only on the petrol picture.
    connect(ImagePetrolFuel2, &TImage::mouseEntered, this, &TFormDiagnosi::ImagePetrolFuel2MouseEnter);
    connect(ImagePetrolFuel2, &TImage::mouseLeft, this, &TFormDiagnosi::ImagePetrolFuel2MouseLeave);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormDiagnosi::ActionAddMarkerExecute);
}

TFormDiagnosi::~TFormDiagnosi()
{
    // Destroyed without closing (a new opening, or the program ending): the poll still goes
    // back to the identity item. The main window is not touched: it is the one freeing us.
    if (m_activated && !m_closed) {
        Timer->stop();
        TimerTempi->stop();
        restorePoll();
    }
    // Removed from the forms list in every case, matching the add in the constructor.
    platform::forms::remove(this);
}

void TFormDiagnosi::build()
{
    // Controls are placed at design coordinates inside a scrollable content area whose minimum is
    // the design size. A window smaller than its contents therefore scrolls rather than squeezes.
    resize(kDesignWidth, kDesignHeight);
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("ContentArea"));
    m_contents->setMinimumSize(kDesignWidth, kDesignHeight);
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ContentScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(m_contents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    QWidget *const area = m_contents;
    using app::placed;

    // Errors.
    PanelDiagnosi = placed<kit::TPanelImage>(area, "PanelDiagnosi", {10, 10, 480, 290});
    ImageDiagnosi = placed<TImage>(PanelDiagnosi, "ImageDiagnosi", {10, 8, 40, 40});
    ShapeDiagnosi = placed<TShape>(PanelDiagnosi, "ShapeDiagnosi", {4, 54, 472, 186});
    ListDiagnosi = placed<QTreeWidget>(PanelDiagnosi, "ListDiagnosi", {8, 58, 464, 178});
    ListDiagnosi->setColumnCount(3);
    ListDiagnosi->setHeaderLabels({QString(), QString(), QString()});
    ListDiagnosi->setRootIsDecorated(false);
    ListDiagnosi->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListDiagnosi->setSelectionMode(QAbstractItemView::SingleSelection);
    ListDiagnosi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column 2 has width 0: the two visible columns share the list's width.
    ListDiagnosi->header()->setStretchLastSection(false);
    ListDiagnosi->header()->setMinimumSectionSize(0);
    ButtonAzzeraErrori = placed<kit::TButtonImage>(PanelDiagnosi, "ButtonAzzeraErrori", {8, 246, 150, 36});
    ButtonAzzeraErrori->SetCaption(QStringLiteral("Azzera errori"));
    ButtonAzzeraTempi = placed<kit::TButtonImage>(PanelDiagnosi, "ButtonAzzeraTempi", {166, 246, 150, 36});
    ButtonAzzeraTempi->SetCaption(QStringLiteral("Azzera tempi"));
    // Created hidden. Nothing in this window shows it again, but translate still sets its caption.
    ButtonAzzeraTempi->hide();
    ComboAzione = placed<QComboBox>(PanelDiagnosi, "ComboAzione", {324, 252, 148, 24});
    ComboAzione->addItems(
        {QStringLiteral("NESSUNA"), QStringLiteral("PASSAGGIO BENZ"), QStringLiteral("FORZATO BENZ")});
    // Kept hidden. FormActivate only refills its three texts.
    ComboAzione->hide();

    // Self-diagnosis.
    PanelAbilita = placed<kit::TPanelImage>(area, "PanelAbilita", {10, 308, 480, 64});
    CheckDiagnosi = placed<QCheckBox>(PanelAbilita, "CheckDiagnosi", {12, 8, 456, 22});
    CheckDiagnosi->setText(QStringLiteral("Abilita diagnosi"));
    CheckDiagnosis = placed<QCheckBox>(PanelAbilita, "CheckDiagnosis", {12, 34, 456, 22});
    CheckDiagnosis->setText(QStringLiteral("Abilita diagnosi allo start-up"));
    // The self-diagnosis panel and its boxes stay hidden until FormActivate shows them, and some
    // ECUs then hide them again.
    for (QWidget *w : {static_cast<QWidget *>(PanelAbilita), static_cast<QWidget *>(CheckDiagnosi),
                       static_cast<QWidget *>(CheckDiagnosis)})
        w->hide();

    // Operating times.
    PanelTempi = placed<kit::TPanelImage>(area, "PanelTempi", {10, 380, 480, 120});
    LabelTempi = placed<QLabel>(PanelTempi, "LabelTempi", {12, 6, 456, 18});
    LabelTempi->setText(QStringLiteral("TEMPI DI FUNZIONAMENTO"));
    ShapeTempi = placed<TShape>(PanelTempi, "ShapeTempi", {4, 28, 472, 88});
    // Builds one time row: a clock picture, a coloured back label, the bold right-aligned value
    // over it, the unit and the caption. The new widgets are handed back through the pointer
    // arguments.
    auto timeRow = [&](int y, const char *image, const char *back, const char *value, const char *unit,
                       const char *caption, TImage **imageOut, QLabel **backOut, QLabel **valueOut, QLabel **unitOut,
                       QLabel **captionOut) {
        *imageOut = placed<TImage>(PanelTempi, image, {14, y, 32, 32});
        *backOut = placed<QLabel>(PanelTempi, back, {56, y + 1, 190, 30});
        (*backOut)->setAutoFillBackground(true);
        *valueOut = placed<QLabel>(PanelTempi, value, {64, y + 5, 100, 22});
        (*valueOut)->setText(QStringLiteral("0:00"));
        (*valueOut)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = (*valueOut)->font();
        f.setBold(true);
        (*valueOut)->setFont(f);
        *unitOut = placed<QLabel>(PanelTempi, unit, {172, y + 5, 66, 22});
        (*unitOut)->setText(QStringLiteral("h:mm"));
        *captionOut = placed<QLabel>(PanelTempi, caption, {256, y + 5, 212, 22});
    };
    timeRow(36, "ImageTempoGas", "LabelTempoGas", "LabelTGas", "LabelUnitaGas", "LabelCaptionGas", &ImageTempoGas,
            &LabelTempoGas, &LabelTGas, &LabelUnitaGas, &LabelCaptionGas);
    timeRow(76, "ImageTempoBenzina", "LabelTempoBenzina", "LabelTBenz", "LabelUnitaBenz", "LabelCaptionBenz",
            &ImageTempoBenzina, &LabelTempoBenzina, &LabelTBenz, &LabelUnitaBenz, &LabelCaptionBenz);
    // Hidden until FormActivate decides from the petrol time whether the panel is shown.
    PanelTempi->hide();

    // Fuel and level.
    PanelFuel = placed<kit::TPanelImage>(area, "PanelFuel", {10, 508, 480, 110});
    ImageGasFuel2 = placed<TImage>(PanelFuel, "ImageGasFuel2", {14, 10, 90, 90});
    ImagePetrolFuel2 = placed<TImage>(PanelFuel, "ImagePetrolFuel2", {14, 10, 90, 90});
    // Gas and petrol share one rectangle. From then on, each refresh shows exactly one of them,
    // according to the running status.
    ImageGasFuel2->hide();
    LabelCutoff = placed<QLabel>(PanelFuel, "LabelCutoff", {114, 44, 84, 22});
    LabelCutoff->setText(QStringLiteral("CUTOFF"));
    // LabelCutoff is shown by a refresh whose running status has bit 0x04 set.
    LabelCutoff->hide();
    ImageRiserva = placed<TImage>(PanelFuel, "ImageRiserva", {210, 30, 44, 50});
    ImageUnQuarto = placed<TImage>(PanelFuel, "ImageUnQuarto", {262, 30, 44, 50});
    ImageDueQuarti = placed<TImage>(PanelFuel, "ImageDueQuarti", {314, 30, 44, 50});
    ImageTreQuarti = placed<TImage>(PanelFuel, "ImageTreQuarti", {366, 30, 44, 50});
    ImageQuattroQuarti = placed<TImage>(PanelFuel, "ImageQuattroQuarti", {418, 30, 44, 50});
    // The level pictures stay hidden until a refresh finds a gauge to show.
    for (TImage *i : {ImageRiserva, ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti})
        i->hide();

    // Gas injector exclusion and petrol injector signals.
    PanelEsclusione = placed<kit::TPanelImage>(area, "PanelEsclusione", {500, 10, 480, 240});
    LabelEsclusione = placed<QLabel>(PanelEsclusione, "LabelEsclusione", {12, 6, 456, 18});
    LabelEsclusione->setText(QStringLiteral("ESCLUSIONE INIETTORI GAS"));
    ShapeEsclusione = placed<TShape>(PanelEsclusione, "ShapeEsclusione", {4, 28, 472, 206});
    LabelOn = placed<QLabel>(PanelEsclusione, "LabelOn", {10, 102, 48, 18});
    LabelOn->setText(QStringLiteral("ON"));
    LabelOff = placed<QLabel>(PanelEsclusione, "LabelOff", {10, 130, 48, 18});
    LabelOff->setText(QStringLiteral("OFF"));
    LabelInjGas = placed<QLabel>(PanelEsclusione, "LabelInjGas", {10, 166, 48, 18});
    LabelInjGas->setText(QStringLiteral("T.INJ."));

    PanelIniettori = placed<kit::TPanelImage>(area, "PanelIniettori", {500, 258, 480, 250});
    LabelIniettori = placed<QLabel>(PanelIniettori, "LabelIniettori", {12, 6, 456, 18});
    LabelIniettori->setText(QStringLiteral("DIAGNOSI SEGNALI INIETTORI BENZINA"));
    ShapeDiagnosiBenz = placed<TShape>(PanelIniettori, "ShapeDiagnosiBenz", {4, 28, 472, 166});
    LabelInjBenz = placed<QLabel>(PanelIniettori, "LabelInjBenz", {10, 166, 48, 18});
    LabelInjBenz->setText(QStringLiteral("T.INJ."));
    LabelOk = placed<QLabel>(PanelIniettori, "LabelOk", {12, 200, 456, 18});
    LabelOk->setText(QStringLiteral("OK - segnale iniettore letto correttamente"));
    LabelErrore = placed<QLabel>(PanelIniettori, "LabelErrore", {12, 222, 456, 18});
    LabelErrore->setText(QStringLiteral("X - segnale iniettore non letto"));
    // Columns are built after both panels exist, because each column puts controls into both.
    buildInjectorColumns();

    ButtonExit = placed<kit::TButtonImage>(area, "ButtonExit", {860, 620, 120, 36});
    LinkMark = placed<kit::TLinkMark>(area, "LinkMark", {500, 620, 350, 36});
    ButtonExit->SetCaption(QStringLiteral("Esci"));
    for (QPushButton *b : {static_cast<QPushButton *>(ButtonAzzeraErrori),
                           static_cast<QPushButton *>(ButtonAzzeraTempi), static_cast<QPushButton *>(ButtonExit)})
        b->setAutoDefault(false);

    // The timers only get their intervals here; FormShow starts them.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerMs);
    TimerTempi = new QTimer(this);
    TimerTempi->setObjectName(QStringLiteral("TimerTempi"));
    TimerTempi->setInterval(kTimerTempiMs);
    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    // F12 adds a marker through ActionAddMarkerExecute while this window is the active one.
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);
}

void TFormDiagnosi::buildInjectorColumns()
{
    using app::placed;
    // Object names are the prefix followed by the injector letter, for example ImageOnA. The
    // temporary byte array lives until the end of the full expression, so constData() stays valid
    // for the placed call.
    const auto name = [](const char *prefix, char letter) {
        return (QLatin1String(prefix) + QLatin1Char(letter)).toLatin1();
    };
    const auto label = [&](QWidget *parent, const char *prefix, char letter, QRect g) {
        auto *l = placed<QLabel>(parent, name(prefix, letter).constData(), g);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    const auto image = [&](QWidget *parent, const char *prefix, char letter, QRect g) {
        return placed<TImage>(parent, name(prefix, letter).constData(), g);
    };
    // Each entry of kInjectors gets one column at columnX in the gas panel and one in the petrol
    // panel, at the same x.
    for (size_t i = 0; i < kInjectors.size(); ++i) {
        const Injector &inj = kInjectors[i];
        const char l = inj.letter;
        const int x = columnX(inj);
        InjectorControls &c = Injectors[i];
        // The gas panel: letter, injector, ON / OFF over their white twins, gas time.
        c.Label = label(PanelEsclusione, "Label", l, {x, 32, 36, 16});
        c.Label->setText(QString(QLatin1Char(l)));
        c.Image = image(PanelEsclusione, "Image", l, {x + 4, 50, 28, 44});
        // Each white twin is created before its coloured picture at the same place. The coloured
        // one is therefore stacked above it and covers it whenever it is shown.
        c.ImageWhiteOn = image(PanelEsclusione, "ImageWhiteOn", l, {x + 2, 100, 32, 22});
        c.ImageOn = image(PanelEsclusione, "ImageOn", l, {x + 2, 100, 32, 22});
        c.ImageWhiteOff = image(PanelEsclusione, "ImageWhiteOff", l, {x + 2, 128, 32, 22});
        c.ImageOff = image(PanelEsclusione, "ImageOff", l, {x + 2, 128, 32, 22});
        c.ImageTime = image(PanelEsclusione, "ImageTime", l, {x, 160, 36, 30});
        c.LabelTime = label(PanelEsclusione, "LabelTime", l, {x + 2, 164, 32, 22});
        // The petrol panel: letter, injector, OK / KO over their white twins, petrol time.
        c.LabelInj = label(PanelIniettori, "LabelInj", l, {x, 32, 36, 16});
        c.LabelInj->setText(QString(QLatin1Char(l)));
        c.ImageInj = image(PanelIniettori, "ImageInj", l, {x + 4, 50, 28, 44});
        c.ImageWhiteOk = image(PanelIniettori, "ImageWhiteOk", l, {x + 6, 100, 24, 24});
        c.ImageOk = image(PanelIniettori, "ImageOk", l, {x + 6, 100, 24, 24});
        c.ImageWhiteKo = image(PanelIniettori, "ImageWhiteKo", l, {x + 6, 128, 24, 24});
        c.ImageKo = image(PanelIniettori, "ImageKo", l, {x + 6, 128, 24, 24});
        c.ImageTimeInj = image(PanelIniettori, "ImageTimeInj", l, {x, 160, 36, 30});
        c.LabelTimeInj = label(PanelIniettori, "LabelTimeInj", l, {x + 2, 164, 32, 22});
        // The tag is the injector's bit in the exclusion mask, read back by ImageOnClick and
        // ImageOffClick.
        for (TImage *t : {c.ImageOn, c.ImageOff, c.ImageWhiteOn, c.ImageWhiteOff})
            t->SetTag(1 << inj.bit);
        for (QLabel *t : {c.LabelTime, c.LabelTimeInj}) {
            t->setText(QStringLiteral("0,00"));
            QFont f = t->font();
            // Time labels use 85% of the font size to fit their 32 px width.
            f.setPointSizeF(f.pointSizeF() * 0.85);
            t->setFont(f);
        }
        // Coloured pictures start hidden. refreshMasks shows them once a mask has been read.
        for (QWidget *w : {static_cast<QWidget *>(c.ImageOn), static_cast<QWidget *>(c.ImageOff),
                           static_cast<QWidget *>(c.ImageOk), static_cast<QWidget *>(c.ImageKo)})
            w->hide();
    }
}

void TFormDiagnosi::scaleContents(int zoom)
{
    // At 100 nothing changes, so neither the geometry nor the font is touched.
    if (zoom == 100)
        return;
    // Integer scaling truncates: at zoom 125, x 62 becomes 7750 / 100 = 77.
    auto scale = [zoom](int v) { return v * zoom / 100; };
    m_contents->setMinimumSize(app::scaledSize(m_contents->minimumSize(), zoom));
    // Only direct children of the content area and of the six panels are moved and resized.
    // Top-level windows among them are skipped.
    QList<QWidget *> parents{m_contents};
    for (kit::TPanelImage *p : {PanelDiagnosi, PanelAbilita, PanelEsclusione, PanelIniettori, PanelTempi, PanelFuel})
        parents << p;
    for (QWidget *parent : parents)
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isWindow())
                continue;
            const QRect g = w->geometry();
            w->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
        }
    // The font is scaled for the whole window, after the geometry.
    setFont(app::scaledFont(font(), zoom));
}

void TFormDiagnosi::applyPlainPictures()
{
    // Each picture is painted from drawPicture at its control's size at this moment; applySkin may
    // then replace some of them.
    setPicture(ImageDiagnosi, Pic::Diagnosis);
    setPicture(ImageTempoGas, Pic::Clock);
    setPicture(ImageTempoBenzina, Pic::Clock);
    setPicture(ImageGasFuel2, Pic::GasFuel);
    setPicture(ImagePetrolFuel2, Pic::PetrolFuel);
    setPicture(ImageRiserva, Pic::Reserve);
    for (TImage *q : {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti})
        setPicture(q, Pic::Quarter);
    for (InjectorControls &c : Injectors) {
        setPicture(c.Image, Pic::Injector);
        setPicture(c.ImageInj, Pic::Injector);
        setPicture(c.ImageOn, Pic::On);
        setPicture(c.ImageOff, Pic::Off);
        setPicture(c.ImageWhiteOn, Pic::WhiteOn);
        setPicture(c.ImageWhiteOff, Pic::WhiteOff);
        setPicture(c.ImageOk, Pic::Ok);
        setPicture(c.ImageKo, Pic::Ko);
        setPicture(c.ImageWhiteOk, Pic::WhiteOk);
        setPicture(c.ImageWhiteKo, Pic::WhiteKo);
        setPicture(c.ImageTime, Pic::TimeBack);
        setPicture(c.ImageTimeInj, Pic::TimeBack);
    }
    const QColor colour = app::skin::interfaceColour();
    // The two back labels take the interface colour, and the values and units are lettered white
    // over it.
    for (QLabel *l : {LabelTempoGas, LabelTempoBenzina}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        l->setPalette(pal);
    }
    for (QLabel *l : {LabelTGas, LabelTBenz, LabelUnitaGas, LabelUnitaBenz}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
    }
}

void TFormDiagnosi::applySkin()
{
    using app::skin::copyFrame;
    // The standard frame is loaded once into the errors panel and copied to the five others.
    app::skin::loadFrame(PanelDiagnosi, app::skin::kStandardFrame);
    for (kit::TPanelImage *p : {PanelTempi, PanelIniettori, PanelEsclusione, PanelAbilita, PanelFuel})
        copyFrame(PanelDiagnosi, p);
    setSkinPicture(ImageDiagnosi, 100);
    setSkinPicture(ImageTempoGas, 101);
    setSkinPicture(ImageTempoBenzina, 101);
    // Pictures come by skin number, and each one that fails to load keeps its plain picture.
    for (InjectorControls &c : Injectors) {
        for (TImage *i : {c.ImageInj, c.Image, c.ImageTimeInj, c.ImageTime})
            setSkinPicture(i, 109);
        for (TImage *i : {c.ImageWhiteOk, c.ImageWhiteKo, c.ImageWhiteOn, c.ImageWhiteOff})
            setSkinPicture(i, 110);
        for (TImage *i : {c.ImageOk, c.ImageOn})
            setSkinPicture(i, 108);
        for (TImage *i : {c.ImageKo, c.ImageOff})
            setSkinPicture(i, 107);
    }
    app::skin::loadButton(ButtonAzzeraErrori, 103, 104);
    app::skin::loadButton(ButtonAzzeraTempi, 103, 104);
    app::skin::loadButton(ButtonExit, 105, 106);
    const QColor colour = app::skin::interfaceColour();
    // The outlines take the skin's interface colour instead of the one set at construction.
    for (TShape *s : {ShapeTempi, ShapeDiagnosi, ShapeDiagnosiBenz, ShapeEsclusione})
        s->SetPenColor(colour);
    QList<QLabel *> timeLabels{LabelTempoGas, LabelTempoBenzina};
    for (InjectorControls &c : Injectors)
        timeLabels << c.LabelTime << c.LabelTimeInj;
    // Every time label, including each column's two, gets a filled background in the interface
    // colour with white text.
    for (QLabel *l : timeLabels) {
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, colour);
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
    }
}

// ---- helpers ----

QString TFormDiagnosi::text(int n) const { return m_data.Translator ? m_data.Translator->GetText(n) : QString(); }

void TFormDiagnosi::sayRefused(const QString &message)
{
    // A warning box with the window's title, used for every refused or failed write.
    platform::messageBoxes().show(this, message, windowTitle(), platform::mb::Ok | platform::mb::IconWarning);
}

int TFormDiagnosi::ecuType() const { return m_data.EcuInfo.ecuType; }

// The gas exclusion mask is a different parameter in the extended layout.
int TFormDiagnosi::gasExclusionParameter() const { return m_data.UseExtendedLayout ? 178 : 172; }

QString TFormDiagnosi::errorText(int code) const
{
    // Codes outside the loaded texts, or any code before FormActivate has loaded them, come out as
    // m_stateError, a space and the number; code 25 gives that word followed by " 25".
    if (code >= 0 && code < m_errorTexts.size())
        return m_errorTexts.at(code);
    // The ECU reports 40 codes, the window has texts for 17: the others by their number.
    return m_stateError + QLatin1Char(' ') + QString::number(code);
}

int TFormDiagnosi::InjectorMaskToNumbers(int mask, int cylinders)
{
    // Thin wrapper over the rules' function of the same name.
    return diagnosi::InjectorMaskToNumbers(mask, cylinders);
}

QList<int> TFormDiagnosi::listedCodes() const
{
    QList<int> codes;
    // Codes in list order, top entry first.
    for (int i = 0; i < ListDiagnosi->topLevelItemCount(); ++i)
        codes << ListDiagnosi->topLevelItem(i)->data(0, kCodeRole).toInt();
    return codes;
}

// One read of a mask parameter, with what its status says.
TFormDiagnosi::MaskRead TFormDiagnosi::readMaskWord(std::int32_t descriptor)
{
    ProtocolObject &proto = m_data.Proto();
    std::int32_t value = 0;
    // failed is set when the read returns false or the status says it failed. notSupported comes
    // from the status alone, so both can be set at once.
    const bool ok = proto.ReadParameter(descriptor, &value);
    const int st = proto.GetLastStatus();
    return {value, !ok || status::failed(st), status::notSupported(st)};
}

// Reads an injector mask: parameter `low`, plus `high` shifted left by 8 on ECU type 53.
TFormDiagnosi::MaskRead TFormDiagnosi::readMask(int low, int high)
{
    MaskRead out = readMaskWord(TStreamDati::Desc(low));
    // Only the low byte of each word counts.
    out.mask &= 0xFF;
    if (ecuType() == 53) {
        const MaskRead upper = readMaskWord(TStreamDati::Desc(high));
        // Example: low 0x05 and high 0x01 give 0x105. A failure or lack of support in either read
        // marks the whole mask.
        out.mask += (upper.mask & 0xFF) << 8;
        out.failed = out.failed || upper.failed;
        out.notSupported = out.notSupported || upper.notSupported;
    }
    return out;
}

// ---- first showing ----

void TFormDiagnosi::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows, such as a restore from minimised, do not re-run this. FormActivate also
    // guards itself with m_activated.
    if (!e->spontaneous()) {
        FormShow();
        FormActivate();
    }
}

void TFormDiagnosi::FormShow()
{
    // Both timers are started on every programmatic show, which also restarts a TimerTempi that
    // stopped after failed reads.
    Timer->start();
    TimerTempi->start();
    // Shown as the ECU holds them; setting a box runs no click handler.
    CheckDiagnosi->setChecked(m_data.GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED) != 0);
    CheckDiagnosis->setChecked(m_data.GetFeatureFlag(OPTION_DIAGNOSIS_AT_START_UP) != 0);
}

void TFormDiagnosi::translate()
{
    // Without a translator, text() returns an empty string, so these captions go blank. The unit
    // labels always read h:mm.
    LinkMark->setText(text(30));
    LabelTempi->setText(text(236));
    LabelUnitaGas->setText(QStringLiteral("h:mm"));
    LabelUnitaBenz->setText(QStringLiteral("h:mm"));
    LabelCaptionGas->setText(text(576));
    LabelCaptionBenz->setText(text(578));
    ButtonExit->SetCaption(text(233));
    ButtonAzzeraTempi->SetCaption(text(235));
    ButtonAzzeraErrori->SetCaption(text(234));
    // These state words are used later for new list entries and for codes without their own text.
    m_stateOk = text(239);
    m_stateError = text(240);
    m_stateAsk = text(241);
    CheckDiagnosi->setText(text(261));
    CheckDiagnosis->setText(text(835));
    LabelIniettori->setText(text(603));
    LabelEsclusione->setText(text(606));
    LabelOk->setText(text(604));
    LabelErrore->setText(text(605));
}

void TFormDiagnosi::FormActivate()
{
    // Runs only once per window object, however often the window is shown.
    if (m_activated)
        return;
    m_activated = true;
    // 1. The list's columns; the self-diagnosis boxes.
    const int width = ListDiagnosi->viewport()->width();
    ListDiagnosi->setColumnWidth(0, width * 68 / 100);
    ListDiagnosi->setColumnWidth(1, width * 30 / 100);
    ListDiagnosi->setColumnWidth(2, 0);
    CheckDiagnosi->show();
    CheckDiagnosis->show();
    PanelAbilita->show();
    // 2. The injector-check editions on ECU type 50 have no error list and no self-diagnosis.
    if (ecuType() == 50 && PersCodeMatches(PersStoredCode1() + PersStoredCode2() + PersStoredCode3())) {
        for (QWidget *w : {static_cast<QWidget *>(PanelDiagnosi), static_cast<QWidget *>(CheckDiagnosi),
                           static_cast<QWidget *>(CheckDiagnosis), static_cast<QWidget *>(PanelAbilita),
                           static_cast<QWidget *>(ButtonAzzeraErrori)})
            w->hide();
    }
    // 3. Texts.
    translate();
    // 4. The edition that resets the crank counter with this button.
    if (app::edition::has(app::edition::Feature::CrankCounterReset)) {
        ButtonAzzeraErrori->SetCaption(QStringLiteral("Reset crank num."));
        ButtonAzzeraErrori->show();
    }
    // 5. Error texts, column captions, the (hidden) action list.
    const bool reducerValveText = app::edition::has(app::edition::Feature::ReducerValveErrorText) && ecuType() == 79;
    // Texts are loaded by errorTextNumber for codes 0 to kErrorTexts − 1. Higher codes fall back
    // to the numbered form in errorText.
    m_errorTexts.clear();
    for (int code = 0; code < kErrorTexts; ++code)
        m_errorTexts << text(errorTextNumber(code, reducerValveText));
    ListDiagnosi->setHeaderLabels({text(246), text(247), QString()});
    ComboAzione->clear();
    ComboAzione->addItems({text(242), text(243), text(244)});
    // 6. The self-diagnosis masks and actions as the image holds them.
    for (int i = 0; i < 5; ++i)
        m_masks[size_t(i)] = m_data.GetErrorEntry(i, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_cells[size_t(r * 3 + c)] = m_data.GetDiagnosisCell(r, c);
    // 7. The engine's injectors.
    m_cylinders = cylinderCount(m_data.GetValue(52));
    showInjectorsForCylinders();
    // 8. Exclusion needs firmware level 2 and no advance injection sequence; the times panel.
    if (m_data.GetFirmwareLevel() < 2 || m_data.GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE))
        PanelEsclusione->hide();
    // The panel follows bit 15 of the petrol time as the ECU sends it (the getter reads it
    // afresh; its minutes are 20 times the raw value, so their bit 15 says nothing).
    m_data.GetValue(60);
    const paramdict::Entry *petrolTime = paramdict::findServed(60, paramdict::G, m_data.UseExtendedLayout);
    // The panel is hidden when the dictionary has no served entry for the petrol time.
    PanelTempi->setVisible(petrolTime && operatingTimesShown(m_data.Slot(petrolTime->slot)[0]));
    // 9. The poll moves to the live frame before the first refresh, so that refresh already
    // decodes a frame of this window.
    repaint();
    m_data.SetPollTarget(LiveFramePacket);
    // Automatic polling stops here. From now on, each RefreshDiagnosis polls once itself through
    // TimerIOTimer.
    m_data.StopPolling();
    // Makes listErrors walk all five bytes on this refresh rather than only the changed ones.
    m_rebuild = true;
    RefreshDiagnosis();
    // Selects the top entry, if there is one.
    if (QTreeWidgetItem *first = ListDiagnosi->topLevelItem(0))
        ListDiagnosi->setCurrentItem(first);
}

void TFormDiagnosi::showInjectorsForCylinders()
{
    for (size_t i = 0; i < kInjectors.size(); ++i) {
        // m_shown records which columns belong to this engine. refreshMasks and showTimes consult
        // it so that those columns stay hidden.
        const bool shown = injectorShown(kInjectors[i].bit, m_cylinders);
        m_shown[i] = shown;
        const InjectorControls &c = Injectors[i];
        for (QWidget *w : {static_cast<QWidget *>(c.Label), static_cast<QWidget *>(c.Image),
                           static_cast<QWidget *>(c.ImageWhiteOn), static_cast<QWidget *>(c.ImageWhiteOff),
                           static_cast<QWidget *>(c.LabelTime), static_cast<QWidget *>(c.ImageTime),
                           static_cast<QWidget *>(c.LabelInj), static_cast<QWidget *>(c.ImageInj),
                           static_cast<QWidget *>(c.ImageWhiteOk), static_cast<QWidget *>(c.ImageWhiteKo),
                           static_cast<QWidget *>(c.LabelTimeInj), static_cast<QWidget *>(c.ImageTimeInj)})
            w->setVisible(shown);
        // The coloured pictures are only ever hidden here. Showing them is left to refreshMasks.
        if (!shown)
            for (QWidget *w : {static_cast<QWidget *>(c.ImageOn), static_cast<QWidget *>(c.ImageOff),
                               static_cast<QWidget *>(c.ImageOk), static_cast<QWidget *>(c.ImageKo)})
                w->hide();
    }
}

// ---- refresh ----

void TFormDiagnosi::RefreshDiagnosis()
{
    // 1. One poll of the live frame.
    m_data.TimerIOTimer();
    // Decodes the buffer the poll above has just filled, using the stream's tick period.
    const liveframe::Frame frame(m_data.GetPollBuffer(), m_data.PollSize, m_data.GetTickPeriod());
    const int flags = frame.runningStatus();
    const int level = frame.level();
    // 2. Fuel in use and cut-off.
    const bool gas = (flags & 0x10) != 0;
    ImagePetrolFuel2->setVisible(!gas);
    ImageGasFuel2->setVisible(gas);
    LabelCutoff->setVisible((flags & 0x04) != 0);
    // 3. Level gauge.
    TImage *const quarters[4] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    // The gauge is drawn only when bit 0x80 and at least one of the bits 0x18 are set; otherwise
    // every level picture is hidden.
    if ((flags & 0x80) && (flags & 0x18)) {
        const bool inverted = m_data.IsLevelSensorInverted();
        for (int k = 0; k < 4; ++k) {
            const int t = m_data.GetLevelThreshold(k);
            // Example, not inverted: level 60 with thresholds 20, 40, 60 and 80 shows the first
            // three quarters. Inverted, the comparison turns round and the same level shows the
            // last two.
            quarters[k]->setVisible(inverted ? t >= level : level >= t);
        }
        // Reserve is shown exactly when the first quarter is not, so a drawn gauge always shows
        // something.
        ImageRiserva->setVisible(ImageUnQuarto->isHidden());
    } else {
        for (TImage *q : quarters)
            q->hide();
        ImageRiserva->hide();
    }
    // 4, 5. Errors and the injectors behind an injector error.
    refreshErrors();
    // 6. Exclusion and petrol-signal masks.
    refreshMasks();
    // 7.
    m_rebuild = false;
    // 8. Operating times.
    const auto minutes = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e15 ? (long long)v : 0LL; };
    // Gas minutes truncate value 59 before adding array element 0; petrol adds element 2 to value
    // 60 and then truncates. Example: 125.7 and 10 give 135 for gas.
    const long long gasMinutes = minutes(double(minutes(m_data.GetValue(59))) + m_data.GetArrayValue(86, 0));
    const long long petrolMinutes = minutes(m_data.GetValue(60) + m_data.GetArrayValue(86, 2));
    LabelTGas->setText(hoursMinutes(gasMinutes));
    LabelTBenz->setText(hoursMinutes(petrolMinutes));
}

void TFormDiagnosi::refreshErrors()
{
    // Each of the five error bytes (entry column 1) moves from current to previous before it is
    // read afresh, so listErrors can tell which bytes changed.
    for (int i = 0; i < 5; ++i) {
        m_previous[size_t(i)] = m_current[size_t(i)];
        m_current[size_t(i)] = m_data.GetErrorEntry(i, 1);
    }
    listErrors();
}

void TFormDiagnosi::listErrors()
{
    for (int i = 0; i < 5; ++i) {
        const int byte = m_current[size_t(i)];
        // Unchanged bytes are skipped unless a rebuild is asked for.
        if (!m_rebuild && byte == m_previous[size_t(i)])
            continue;
        for (int b = 0; b < 8; ++b) {
            // Code is 8 × byte + bit, so byte 1, bit 3 is code 11, and the five bytes hold codes 0
            // to 39.
            const int code = 8 * i + b;
            QTreeWidgetItem *entry = nullptr;
            // The entry is found by its stored code, because row positions shift as new entries go
            // in at the top.
            for (int k = 0; k < ListDiagnosi->topLevelItemCount() && !entry; ++k)
                if (ListDiagnosi->topLevelItem(k)->data(0, kCodeRole).toInt() == code)
                    entry = ListDiagnosi->topLevelItem(k);
            if (!(byte & (1 << b))) {
                // Deleting the item removes it from the list, and deleting null does nothing.
                // Codes 0 and 1 also forget their injector numbers.
                delete entry;
                if (code < 2)
                    m_detailNumbers[size_t(code)].reset();
            } else if (!entry) {
                entry = new QTreeWidgetItem;
                entry->setText(0, errorText(code));
                entry->setData(0, kCodeRole, code);
                entry->setText(1, m_stateError);
                // New errors go in at the top, so the list reads newest first.
                ListDiagnosi->insertTopLevelItem(0, entry);
            }
        }
        // When byte 0 changes, or on a rebuild, codes 0 and 1 become pending exactly when their
        // bits are set.
        if (i == 0)
            for (int code : {0, 1})
                m_detailPending[size_t(code)] = (byte & (1 << code)) != 0;
    }
    // A changed error byte 0 reads the injectors; a read that failed is tried at every refresh.
    for (int code : {0, 1})
        if (m_detailPending[size_t(code)] && (m_current[0] & (1 << code)))
            refreshInjectorDetail(code);
}

// The entry of code 0 or 1 gets the numbers of the injectors the ECU names for it. The entry
// is found by its code: new entries go in at the top, so the first one may be another error.
void TFormDiagnosi::refreshInjectorDetail(int code)
{
    // Code 0 reads parameters 32 and 34, code 1 reads 33 and 35.
    const MaskRead read = readMask(32 + code, 34 + code);
    // Not supported: no numbers, and no retry. Failed: the code stays pending and keeps any
    // numbers already shown, and the next refresh tries again.
    if (read.notSupported) {
        m_detailNumbers[size_t(code)].reset();
        m_detailPending[size_t(code)] = false;
    } else if (!read.failed) {
        m_detailNumbers[size_t(code)] = injectorNumbers(diagnosi::InjectorMaskToNumbers(read.mask, m_cylinders));
        m_detailPending[size_t(code)] = false;
    }
    showInjectorDetail(code);
}

void TFormDiagnosi::showInjectorDetail(int code)
{
    // The entry text is rebuilt from errorText every time, so numbers never stack up: the text,
    // then the numbers in parentheses when there are any.
    const std::optional<QString> &numbers = m_detailNumbers[size_t(code)];
    for (int k = 0; k < ListDiagnosi->topLevelItemCount(); ++k) {
        QTreeWidgetItem *entry = ListDiagnosi->topLevelItem(k);
        if (entry->data(0, kCodeRole).toInt() == code) {
            entry->setText(
                0, numbers ? errorText(code) + QStringLiteral(" (") + *numbers + QLatin1Char(')') : errorText(code));
            // Only the first entry carrying the code is changed.
            return;
        }
    }
}

// A mask the ECU does not have hides its pictures; a read that failed otherwise keeps the last
// ones (a timed-out read says nothing about the injectors); the link closed hides them.
void TFormDiagnosi::refreshMasks()
{
    ProtocolObject &proto = m_data.Proto();
    // Applies the rule above to one mask: a read that failed but is supported leaves the optional
    // as it was.
    const auto take = [](std::optional<int> &shown, const MaskRead &read) {
        if (read.notSupported)
            shown.reset();
        else if (!read.failed)
            shown = read.mask;
    };
    if (proto.IsConnected()) {
        // The exclusion mask is read as one wide word. The signal mask goes through readMask,
        // which adds the high byte on ECU type 53.
        take(m_exclusionShown, readMaskWord(TStreamDati::Desc(gasExclusionParameter(), descr::Wide)));
        take(m_signalShown, readMask(33, 35));
    } else {
        m_exclusionShown.reset();
        m_signalShown.reset();
    }
    for (size_t i = 0; i < kInjectors.size(); ++i) {
        const int bit = 1 << kInjectors[i].bit;
        const bool shown = m_shown[i];
        InjectorControls &c = Injectors[i];
        const bool onOff = shown && m_exclusionShown.has_value();
        const bool okKo = shown && m_signalShown.has_value();
        // A set bit in the exclusion mask shows OFF and a clear bit shows ON. A set bit in the
        // signal mask shows KO. With a mask absent, both pictures of the pair hide and the white
        // twins show through. The && keeps an empty optional from being dereferenced.
        c.ImageOff->setVisible(onOff && (*m_exclusionShown & bit));
        c.ImageOn->setVisible(onOff && !(*m_exclusionShown & bit));
        c.ImageKo->setVisible(okKo && (*m_signalShown & bit));
        c.ImageOk->setVisible(okKo && !(*m_signalShown & bit));
    }
}

// ---- timers ----

void TFormDiagnosi::TimerTimer()
{
    // Stopped while working and started again at the end, so the next tick is counted from the end
    // of a long reconnect rather than its start.
    Timer->stop();
    ProtocolObject &proto = m_data.Proto();
    const bool connected = proto.IsConnected();
    LinkMark->Follow(connected);
    // Only an open link is re-run. A closed one is just shown as closed, and nothing is refreshed.
    if (connected) {
        platform::Clock &clock = platform::clock();
        proto.BeginReconnect();
        bool restored = proto.Connect();
        const quint32 start = clock.tickCount();
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        while (!restored && quint32(clock.tickCount() - start) < quint32(kReconnectMs)) {
            clock.sleepHoldingInput(kReconnectStepMs);
            restored = m_data.Proto().Connect();
        }
        m_data.Proto().EndReconnect();
        LinkMark->Follow(m_data.Proto().IsConnected());
        // A failed reconnect skips the refresh, so the window keeps what it last showed.
        if (restored) {
            RefreshDiagnosis();
            // Times that stopped on failed reads (an ECU restarting) run again with the link.
            if (!TimerTempi->isActive())
                TimerTempi->start();
        }
    }
    Timer->start();
}

void TFormDiagnosi::showTimes(int packet, const std::uint8_t *buffer, bool connected)
{
    const QChar decimal = QLocale().decimalPoint().at(0);
    const std::uint32_t tick = m_data.GetTickPeriod();
    bool anyFirstFour = false;
    for (size_t i = 0; i < kInjectors.size(); ++i) {
        const Injector &inj = kInjectors[i];
        // The buffer holds 16-bit little-endian times indexed by injector bit, so bit 2 reads
        // bytes 4 and 5.
        const int raw = buffer[2 * inj.bit] | (buffer[2 * inj.bit + 1] << 8);
        InjectorControls &c = Injectors[i];
        // Packet 4 fills the petrol panel and packet 5 the gas panel.
        QLabel *label = packet == 4 ? c.LabelTimeInj : c.LabelTime;
        TImage *picture = packet == 4 ? c.ImageTimeInj : c.ImageTime;
        label->setText(injectionTimeText(raw, tick, decimal));
        // 0xFFFF hides the time only while connected. Because the buffer is pre-filled with 0xFF,
        // a connected read that fails hides the times, while with the link closed they stay
        // visible.
        const bool visible = m_shown[i] && !(connected && raw == 0xFFFF);
        label->setVisible(visible);
        picture->setVisible(visible);
        // Each panel's T.INJ. caption is shown only while a column lettered A, B, E or F shows its
        // time.
        if (visible && (inj.letter == 'A' || inj.letter == 'B' || inj.letter == 'E' || inj.letter == 'F'))
            anyFirstFour = true;
    }
    (packet == 4 ? LabelInjBenz : LabelInjGas)->setVisible(anyFirstFour);
}

void TFormDiagnosi::TimerTempiTimer()
{
    TimerTempi->stop();
    ProtocolObject &proto = m_data.Proto();
    bool anyRead = false;
    bool connected = false;
    for (int packet : {4, 5}) {
        // The buffer is refilled with 0xFF and the length reset to the buffer's size before each
        // of the two reads.
        m_timeBuffer.fill(0xFF);
        m_timeLength = int(m_timeBuffer.size());
        connected = proto.IsConnected();
        if (connected && proto.ReadPacket(packet, m_timeBuffer.data(), &m_timeLength))
            anyRead = true;
        showTimes(packet, m_timeBuffer.data(), connected);
    }
    // LinkMark follows the link state seen at the second packet.
    LinkMark->Follow(connected);
    // Both reads failed: the times stay as they are until the link check finds the link (or
    // the window is shown again).
    if (anyRead)
        TimerTempi->start();
}

// ---- actions ----

void TFormDiagnosi::ButtonAzzeraErroriClick()
{
    // With the port closed the writes would land in the image only: the ECU keeps its errors,
    // and so does the list.
    if (!m_data.Proto().IsConnected()) {
        sayRefused(text(1223));
        return;
    }
    // One series: a link lost half-way ends it, and nothing is written again.
    writeseries::WriteSeries series(m_data);
    bool taken = true;
    std::array<int, 5> readBack{};
    int read = 0; // error bytes written and read back before the link went
    // read counts the bytes whose write ended with the link still up, whether or not the ECU took
    // them. readBack holds what the ECU reports for each of them.
    for (; read < 5; ++read) {
        const int i = read;
        // The write runs before && is evaluated, so every byte is attempted and taken keeps the
        // first refusal.
        taken = series.write("ErrorFlags", [this, i] { return m_data.SetErrorEntry(i, 1, 0); }) && taken;
        if (series.linkLost())
            break;
        readBack[size_t(i)] = m_data.GetErrorEntry(i, 1);
    }
    if (!series.linkLost())
        taken = series.write("StartsCounter", [this] { return m_data.SetValue(78, 0) == 1; }) && taken;
    if (series.linkLost()) {
        // The ECU keeps the errors of the bytes not cleared, and so does the list; it is not
        // restarted.
        for (int i = 0; i < 5; ++i) {
            // Bytes not reached keep their current value, so listErrors leaves their entries as
            // they are.
            m_previous[size_t(i)] = m_current[size_t(i)];
            if (i < read)
                m_current[size_t(i)] = readBack[size_t(i)];
        }
        listErrors();
        // Cut at its first write nothing was cleared (1223); later, some error bytes were, and
        // the list already shows what the ECU still holds.
        sayRefused(text(read > 0 ? 1245 : 1223));
        return;
    }
    for (int i = 0; i < 5; ++i) {
        m_current[size_t(i)] = readBack[size_t(i)];
        m_previous[size_t(i)] = 255;
    }
    // The list is emptied and the numbers dropped, with a rebuild, so the refresh re-lists every
    // error the ECU still reports.
    ListDiagnosi->clear();
    m_detailNumbers.fill(std::nullopt);
    m_rebuild = true;
    RefreshDiagnosis();
    // The ECU is restarted only after a complete series, and the beep acknowledges it.
    m_data.RestartEcu();
    QApplication::beep();
    // The list shows what the ECU holds; the box says that the clearing did not happen.
    if (!taken)
        sayRefused(text(1191));
}

void TFormDiagnosi::CheckDiagnosiClick()
{
    // When clicked fires, isChecked already holds the new state.
    const bool on = CheckDiagnosi->isChecked();
    const DiagnosisSettings s =
        diagnosisSettings(on, app::edition::has(app::edition::Feature::SelfDiagnosisValveAction),
                          app::edition::has(app::edition::Feature::SelfDiagnosisSensorAction));
    // The flag first; the masks and the actions only once the ECU took it, and the first write
    // it refuses, or that finds the link lost, ends the change (the box then shows what the ECU
    // holds).
    writeseries::WriteSeries series(m_data);
    bool taken =
        series.write("ConfigFlags", [this, on] { return m_data.SetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED, on); });
    for (int i = 0; i < 5 && taken; ++i) {
        taken = series.write("Abilitazione", [this, i, &s] { return m_data.SetErrorEntry(i, 2, s.masks[size_t(i)]); });
        // m_masks and m_cells change only for writes that were taken, so they match what the ECU
        // received.
        if (taken)
            m_masks[size_t(i)] = s.masks[size_t(i)];
    }
    for (int k = 0; k < 9 && taken; ++k) {
        taken =
            series.write("Azione", [this, k, &s] { return m_data.SetDiagnosisCell(k / 3, k % 3, s.cells[size_t(k)]); });
        if (taken)
            m_cells[size_t(k)] = s.cells[size_t(k)];
    }
    if (taken)
        return;
    // On any failure the box is reset from the flag as the stream now reads it.
    CheckDiagnosi->setChecked(m_data.GetConfigFlag(CONFIG_FLAG_DIAGNOSIS_ENABLED) != 0);
    sayRefused(text(1190));
}

void TFormDiagnosi::CheckDiagnosisClick()
{
    m_data.SetFeatureFlag(OPTION_DIAGNOSIS_AT_START_UP, CheckDiagnosis->isChecked());
}

bool TFormDiagnosi::eventFilter(QObject *watched, QEvent *e)
{
    // Enter on either self-diagnosis box acts as a click on it.
    if (e->type() == QEvent::KeyPress && (watched == CheckDiagnosi || watched == CheckDiagnosis)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() toggles the box and emits clicked, so the same handler runs as for a mouse
            // click. Returning true consumes the key.
            static_cast<QCheckBox *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TFormDiagnosi::ImageOnClick(TImage *picture) { setGasExcluded(picture->Tag(), false); }

void TFormDiagnosi::ImageOffClick(TImage *picture) { setGasExcluded(picture->Tag(), true); }

void TFormDiagnosi::setGasExcluded(int bits, bool excluded)
{
    ProtocolObject &proto = m_data.Proto();
    // Ignored without a link, or under the same conditions that make FormActivate hide the
    // exclusion panel.
    if (!proto.IsConnected() || m_data.GetFirmwareLevel() < 2
        || m_data.GetConfigFlag(CONFIG_FLAG_ADVANCE_INJECTION_SEQUENCE))
        return;
    const std::int32_t descriptor = TStreamDati::Desc(gasExclusionParameter(), descr::Wide);
    std::int32_t mask = 0;
    // A mask that could not be read is not written back: that would put back the injectors
    // excluded before (or take out the ones given back). Nothing changed, and the box says so.
    if (!proto.ReadParameter(descriptor, &mask)) {
        sayRefused(text(1192).arg(injectorLetters(bits)));
        return;
    }
    // Example: excluding bits 0x02 from mask 0x05 gives 0x07, and giving them back from 0x07 gives
    // 0x05.
    mask = excluded ? mask | bits : mask & ~bits;
    // Only the low 16 bits are written.
    const bool taken = proto.WriteValue(descriptor, mask & 0xFFFF);
    // The refresh shows the ECU's mask whatever the outcome of the write.
    RefreshDiagnosis();
    QApplication::beep();
    if (!taken)
        sayRefused(text(1192).arg(injectorLetters(bits)));
}

void TFormDiagnosi::ButtonSwitchClick()
{
    if (!m_data.Proto().IsConnected())
        return;
    // A busy cursor and a disabled fuel panel cover the whole sequence, so no second switch can
    // start during the pauses.
    BusyCursor busy;
    PanelFuel->setEnabled(false);
    const liveframe::Frame frame(m_data.GetPollBuffer(), m_data.PollSize, m_data.GetTickPeriod());
    // The toggle flag is first set to match the current fuel, true on gas. Then the request is
    // raised, the toggle inverted and the request lowered, with pauses set by the ECU type in
    // between.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, (frame.runningStatus() & 0x10) != 0);
    const std::array<int, 3> pause = fuelSwitchPauses(ecuType());
    platform::Clock &clock = platform::clock();
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, true);
    clock.sleepHoldingInput(pause[0]);
    // The inversion reads the flag back rather than reusing the value written above.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, !m_data.GetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE));
    clock.sleepHoldingInput(pause[1]);
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, false);
    clock.sleepHoldingInput(pause[2]);
    RefreshDiagnosis();
    PanelFuel->setEnabled(true);
}

void TFormDiagnosi::ImagePetrolFuel2MouseEnter()
{
    // Offline, the petrol picture gets a forbidden cursor, matching ButtonSwitchClick, which then
    // does nothing.
    if (!m_data.Proto().IsConnected())
        ImagePetrolFuel2->setCursor(Qt::ForbiddenCursor);
}

void TFormDiagnosi::ImagePetrolFuel2MouseLeave() { ImagePetrolFuel2->unsetCursor(); }

void TFormDiagnosi::ButtonExitClick() { close(); }

void TFormDiagnosi::ActionAddMarkerExecute()
{
    // F12 is forwarded to the oscilloscope when the main window has one.
    if (m_main)
        if (app::Oscilloscope *scope = m_main->scopeForm())
            scope->AddManualMarker();
}

// ---- minimising and closing ----

void TFormDiagnosi::changeEvent(QEvent *e)
{
    // Minimising the window minimises the whole application.
    if (e->type() == QEvent::WindowStateChange && isMinimized()) {
        // The main form is minimised too, so the application goes down as a whole.
        if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm()))
            main->showMinimized();
    }
    QWidget::changeEvent(e);
}

void TFormDiagnosi::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // FormClose runs only when the close is accepted.
    if (e->isAccepted())
        FormClose();
}

void TFormDiagnosi::restorePoll()
{
    // The reverse of FormActivate's step 9: identity target, one poll, then automatic polling
    // again.
    m_data.SetPollTarget(IdentityDescriptor);
    m_data.TimerIOTimer();
    m_data.StartPolling();
}

void TFormDiagnosi::FormClose()
{
    // m_closed makes this run once and tells the destructor that the poll is already restored.
    if (m_closed)
        return;
    m_closed = true;
    Timer->stop();
    TimerTempi->stop();
    m_errorTexts.clear();
    // Drops every signal connection from the list to this window.
    ListDiagnosi->disconnect(this);
    restorePoll();
    // Tells the main window that the diagnosis has ended.
    if (m_main)
        m_main->EnableAfterDiagnosis();
}

std::function<QWidget *(const app::UpperContext &, int mode)> diagnosisFactory()
{
    // The window is parented to the main window (it is a Qt::Window), and the mode argument is
    // ignored.
    return [](const app::UpperContext &context, int) -> QWidget * {
        return new TFormDiagnosi(context.data, &context.main, &context.main);
    };
}

} // namespace live
