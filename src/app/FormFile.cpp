#include "app/FormFile.h"
#include "app/BusyCursor.h"

#include "app/Edition.h"
#include "app/FormAttesa.h"
#include "app/FormFileControls.h"
#include "app/MainLogic.h"
#include "app/PersCodes.h"
#include "app/Skin.h"
#include "app/WindowPlacement.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/PanelImage.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"
#include "transfer/Cp1252.h"
#include "transfer/TransferTypes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace app {

namespace {

// While it lives, the main window's requests to connect again wait: they are posted again, in
// one request, when it goes. request() adds one of its own.
class HeldReconnect : public QObject {
public:
    explicit HeldReconnect(QObject *mainForm) : m_main(mainForm)
    {
        if (m_main)
            m_main->installEventFilter(this);
    }
    ~HeldReconnect() override
    {
        if (!m_main)
            return;
        m_main->removeEventFilter(this);
        if (m_held)
            platform::postMessage(m_main, platform::WM_DATI_EVENT, 0, DATI_EVENT_RECONNECT);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != platform::winMessageEventType())
            return false;
        const auto *m = static_cast<platform::WinMessageEvent *>(e);
        if (m->message != platform::WM_DATI_EVENT || m->lParam != DATI_EVENT_RECONNECT)
            return false;
        m_held = true;
        return true;
    }
    void request() { m_held = true; }

private:
    QPointer<QObject> m_main;
    bool m_held = false;
};

} // namespace

// ---- pure rules ----

namespace configfile {

QString extension(const QByteArray &confExt) { return QString::fromLatin1(QByteArray(confExt.constData()).left(3)); }

QString savePath(const QString &folder, const QString &name, const QString &ext)
{
    const QString path = folder + name;
    const QString dotExt = QLatin1Char('.') + ext;
    return path.endsWith(dotExt, Qt::CaseInsensitive) ? path : path + dotExt;
}

bool nameStaysInFolder(const QString &name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c != QLatin1Char('.'); });
}

QString nameWithExtension(const QString &name, const QString &ext)
{
    return name.contains(ext, Qt::CaseInsensitive) ? name : name + QLatin1Char('.') + ext;
}

QString formatSeparator(const QString &format, const QString &fallback)
{
    // Past the first numeric field (day, month, year, hour, minute, second; an AM/PM field
    // before it is skipped), collect what stands before the next field: quoted text without
    // its quotes, '' as one quote.
    static const QString numericFields = QStringLiteral("dMyhHms");
    const qsizetype n = format.size();
    qsizetype i = 0;
    bool quoted = false;
    for (; i < n; ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && numericFields.contains(c))
            break;
    }
    const QChar field = i < n ? format.at(i) : QChar();
    while (i < n && format.at(i) == field)
        ++i;
    QString separator;
    for (; i < n; ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && format.at(i + 1) == QLatin1Char('\'')) {
                separator += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c.isLetter()) {
            break;
        } else {
            separator += c;
        }
    }
    return separator.trimmed().isEmpty() ? fallback : separator;
}

QString dateText(const QDateTime &local, const QLocale &locale)
{
    const QString dateSep = formatSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    const QString timeSep = formatSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    const QDate d = local.date();
    const QTime t = local.time();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(d.day()) + dateSep + two(d.month()) + dateSep + QString::number(d.year()) + QStringLiteral(" - ")
        + two(t.hour()) + timeSep + two(t.minute());
}

int ecuFamilyIndex(int ecuType)
{
    switch (ecuType) {
    case 31:
    case 53:
    case 56: return 1;
    case 37: return 2;
    case 38: return 3;
    default: return 0;
    }
}

int familyExtensionType(int index)
{
    static constexpr int types[] = {30, 31, 37, 38};
    return index >= 0 && index < 4 ? types[index] : 0;
}

int familyOfflineType(int index)
{
    static constexpr int types[] = {55, 56, 37, 38};
    return index >= 0 && index < 4 ? types[index] : 0;
}

bool mailCanCarry(const QString &text) { return text.size() <= kMailFieldMax; }

QRect listPlace(const QSize &panel, const QMargins &frame)
{
    // Inside the frame, and at least 2 pixels in from the panel's edge; no strip below.
    const QMargins m(std::max(frame.left(), 2), std::max(frame.top(), 2), std::max(frame.right(), 2),
                     std::max(frame.bottom(), 2));
    return QRect(QPoint(0, 0), panel).marginsRemoved(m);
}

bool captionLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

} // namespace configfile

namespace {

// The listed file's own name (with its extension as spelt on disk) in column 0; its write time
// in column 1.
constexpr int kFileNameRole = Qt::UserRole + 1;

// Files listed by caption without regard to letter case ("alpha, beta, Zeta"), dates by time.
class FileListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 1)
            return data(1, kFileNameRole).toDateTime() < other.data(1, kFileNameRole).toDateTime();
        return configfile::captionLess(text(0), other.text(0));
    }
};

// The configuration's name in the image (parameter 53): element 0 holds the name flag (bit 7),
// elements 2 to 29 the name, one character each.
constexpr int kDescrLength = 30;
constexpr int kNameLength = 28;

// The image's name and a cleared name flag, as the ECU's name setter stores them, without the ECU.
void nameImage(std::int32_t *descr, const QByteArray &text)
{
    const QByteArray name = QByteArray(text.constData()).left(kNameLength);
    descr[0] &= ~0x80;
    for (int i = 0; i < kNameLength; ++i)
        descr[2 + i] = i < name.size() ? std::int32_t(std::int8_t(name[i])) : 0;
}

// The thickness of a skinned panel's frame on each side (0 where it has no picture).
QMargins frameBorder(const kit::TPanelImage *panel)
{
    using P = kit::TPanelImage;
    return {panel->picture(P::CenterLeft).width(), panel->picture(P::TopCenter).height(),
            panel->picture(P::CenterRight).width(), panel->picture(P::BottomCenter).height()};
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TFormFile::TFormFile(TStreamDati &data, TransferFn transfer, QWidget *owner, const QString &dataFolder, int mode,
                     unsigned char *result)
    : QDialog(owner), m_data(data), m_transfer(std::move(transfer)), m_mode(mode == ModeLoad ? ModeLoad : ModeSave)
{
    setObjectName(QStringLiteral("FormFile"));
    BusyCursor busy;
    build();
    // One of the application's forms: the wait window of its own transfers disables it too.
    platform::forms::add(this);
    if (edition::skinned())
        applySkin();
    const int zoom = zoomFromSetting(m_data.VydRegistryData->GetInteger(settings::Zoom));
    scaleContents(zoom);
    resize(scaledSize(size(), zoom));
    for (kit::TButtonImage *b : {ButtonSend, ButtonOk, ButtonAnnulla, ButtonExit})
        centreCaption(b);
    placeOnPrimaryScreen(this);

    // 2. The ECU family is fixed while an ECU is connected.
    ComboEcuType->setEnabled(!m_data.Proto().IsConnected());
    // 3. Folders.
    m_baseFolder = withSlash(dataFolder);
    setFuelFolder(m_data.GetConfigFlag(1));
    // 4. Texts, items, captions.
    translate();
    ComboCarburante->setCurrentIndex(m_data.GetConfigFlag(1) ? 1 : 0);
    // 5. Extension and family from the ECU type of the image (byte 1 of its record).
    const int type = m_data.EcuInfo.ecuType;
    m_configExt = configfile::extension(edition::confExt(type));
    ComboEcuType->setCurrentIndex(configfile::ecuFamilyIndex(type));
    // 6. Mode.
    if (m_mode == ModeLoad) {
        setWindowTitle(text(264));
        LabelFile->setText(text(270));
        ImageCarica->show();
        if (result)
            *result = 1;
        EditName->setEnabled(false);
    } else {
        setWindowTitle(text(263));
        LabelFile->setText(text(269));
        ImageSalva->show();
        ComboCarburante->setEnabled(false);
        QString name = transfer::cp1252::toUnicode(m_data.GetConfigName());
        name.remove(QRegularExpression(QStringLiteral("[./\\\\\",;]")));
        EditName->setText(name);
    }

    // Only an item the person selects (or load mode's first item) names the file: the item that
    // the list makes current when it gets the focus leaves the name alone.
    connect(ListFile, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem *> selected = ListFile->selectedItems();
        if (!selected.isEmpty())
            EditName->setText(selected.first()->text(0));
    });
    connect(ListFile, &QTreeWidget::itemDoubleClicked, this, [this] { ButtonOkClick(); });
    connect(ComboCarburante, &kit::TKeyComboBox::changed, this, [this] { ComboCarburanteChange(); });
    connect(ComboEcuType, &QComboBox::activated, this, [this] { ComboEcuTypeChange(); });
    connect(ButtonOk, &QPushButton::clicked, this, &TFormFile::ButtonOkClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormFile::ButtonExitClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormFile::ButtonExitClick);
    connect(ButtonSend, &QPushButton::clicked, this, &TFormFile::ButtonSendClick);
    connect(ActionAddMarker, &QAction::triggered, this, &TFormFile::addMarkerRequested);
}

TFormFile::~TFormFile() { platform::forms::remove(this); }

void TFormFile::build()
{
    resize(560, 470);
    // The controls lie on an area of the design size inside a scroll area that fills the
    // dialog: a zoom that needs more than the screen gives scroll bars, never controls left
    // outside the window.
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("ContentArea"));
    m_contents->setMinimumSize(size());
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ContentScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus); // the list keeps the first focus
    scroller->setWidget(m_contents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    QWidget *const area = m_contents;

    PanelFile = placed<kit::TPanelImage>(area, "PanelFile", {10, 10, 540, 270});
    ListFile = placed<QTreeWidget>(PanelFile, "ListFile", {2, 2, 536, 242});
    ListFile->setColumnCount(2);
    ListFile->setRootIsDecorated(false);
    ListFile->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListFile->setSelectionMode(QAbstractItemView::SingleSelection);
    ListFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListFile->setSortingEnabled(true);
    ListFile->sortByColumn(0, Qt::AscendingOrder);

    PanelFilename = placed<kit::TPanelImage>(area, "PanelFilename", {10, 290, 540, 60});
    LabelFile = placed<QLabel>(PanelFilename, "LabelFile", {10, 6, 300, 18});
    EditName = placed<QLineEdit>(PanelFilename, "EditName", {10, 28, 520, 24});
    EditName->setMaxLength(50);

    PanelType = placed<kit::TPanelImage>(area, "PanelType", {10, 360, 540, 56});
    LabelEcuType = placed<QLabel>(PanelType, "LabelEcuType", {10, 6, 250, 18});
    ComboEcuType = placed<QComboBox>(PanelType, "ComboEcuType", {10, 26, 250, 24});
    LabelCarburante = placed<QLabel>(PanelType, "LabelCarburante", {280, 6, 250, 18});
    ComboCarburante = placed<kit::TKeyComboBox>(PanelType, "ComboCarburante", {280, 26, 250, 24});

    ImageSalva = placed<QLabel>(area, "ImageSalva", {10, 424, 40, 40});
    ImageCarica = placed<QLabel>(area, "ImageCarica", {10, 424, 40, 40});
    // The plain look's pictures; the skinned look replaces them with the edition's.
    ImageSalva->setPixmap(skin::filePicture(skin::FilePicture::Save, 40));
    ImageCarica->setPixmap(skin::filePicture(skin::FilePicture::Load, 40));
    ImageSalva->hide();
    ImageCarica->hide();
    ButtonSend = placed<kit::TButtonImage>(area, "ButtonSend", {60, 426, 150, 36});
    ButtonOk = placed<kit::TButtonImage>(area, "ButtonOk", {230, 426, 100, 36});
    ButtonAnnulla = placed<kit::TButtonImage>(area, "ButtonAnnulla", {340, 426, 100, 36});
    ButtonExit = placed<kit::TButtonImage>(area, "ButtonExit", {450, 426, 100, 36});
    for (QPushButton *b : {ButtonSend, ButtonOk, ButtonAnnulla, ButtonExit})
        b->setAutoDefault(false); // Enter in the name does not press a button

    ActionAddMarker = new QAction(this);
    ActionAddMarker->setObjectName(QStringLiteral("ActionAddMarker"));
    ActionAddMarker->setShortcut(QKeySequence(Qt::Key_F12));
    ActionAddMarker->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionAddMarker);
}

void TFormFile::scaleContents(int zoom)
{
    if (zoom == 100)
        return;
    // The controls placed by build(): on the content area and on its three panels (the list
    // follows its panel at the first showing).
    auto scale = [zoom](int v) { return v * zoom / 100; };
    m_contents->setMinimumSize(scaledSize(m_contents->minimumSize(), zoom));
    for (QWidget *parent : {m_contents, static_cast<QWidget *>(PanelFile), static_cast<QWidget *>(PanelFilename),
                            static_cast<QWidget *>(PanelType)})
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w->isWindow())
                continue;
            const QRect g = w->geometry();
            w->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
        }
    setFont(scaledFont(font(), zoom));
}

void TFormFile::applySkin()
{
    skin::loadFrame(PanelFile, skin::kStandardFrame);
    skin::copyFrame(PanelFile, PanelFilename);
    skin::copyFrame(PanelFile, PanelType);
    for (const auto &[picture, number] : {std::pair{ImageSalva, 120}, std::pair{ImageCarica, 121}}) {
        const QImage img = edition::picture(number);
        if (!img.isNull())
            picture->setPixmap(QPixmap::fromImage(img));
    }
    skin::loadButton(ButtonExit, 122, 123);
    skin::loadButton(ButtonOk, 124, 125);
    skin::loadButton(ButtonAnnulla, 126, 127);
    skin::loadButton(ButtonSend, 128, 129);
}

QString TFormFile::text(int n) const { return m_data.Translator->GetText(n); }

void TFormFile::translate()
{
    ListFile->setHeaderLabels({text(265), text(266)});
    ComboEcuType->addItems({text(406), text(407)});
    if (IsThirdEcuFamilyEnabled())
        ComboEcuType->addItem(text(494));
    LabelEcuType->setText(text(498));
    ComboCarburante->addItems({text(297), text(298)});
    LabelCarburante->setText(text(131));
    ButtonOk->SetCaption(text(80));
    ButtonAnnulla->SetCaption(text(81));
    ButtonExit->SetCaption(text(233));
    ButtonSend->SetCaption(text(567));
}

void TFormFile::setFuelFolder(bool cng)
{
    m_fuelFolder = m_baseFolder + (cng ? QStringLiteral("ConfigCNG/") : QStringLiteral("ConfigLPG/"));
    QDir().mkpath(m_fuelFolder);
    QDir::setCurrent(m_fuelFolder);
}

int TFormFile::box(int textNumber, unsigned flags)
{
    return platform::messageBoxes().show(this, text(textNumber), windowTitle(), flags);
}

void TFormFile::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFormFile::changeEvent(QEvent *e)
{
    // Minimising the dialog minimises the whole application.
    if (e->type() == QEvent::WindowStateChange && isMinimized()) {
        if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm()))
            main->showMinimized();
    }
    QDialog::changeEvent(e);
}

void TFormFile::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    ListFile->setGeometry(configfile::listPlace(PanelFile->size(), frameBorder(PanelFile)));
    refillAndSelect();
}

void TFormFile::FillFileList()
{
    BusyCursor busy;
    ListFile->clear();
    const QDir dir(m_fuelFolder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.") + m_configExt}, QDir::Files | QDir::Hidden, QDir::Name);
    const QIcon fileIcon(skin::filePicture(skin::FilePicture::ConfigFile, 16));
    for (const QFileInfo &f : files) {
        auto *item = new FileListItem(ListFile);
        item->setIcon(0, fileIcon);
        item->setText(0, f.fileName().chopped(qMin<qsizetype>(f.fileName().size(), m_configExt.size() + 1)));
        item->setData(0, kFileNameRole, f.fileName());
        item->setText(1, configfile::dateText(f.lastModified().toLocalTime(), QLocale::system()));
        item->setData(1, kFileNameRole, f.lastModified());
    }
    ListFile->sortItems(ListFile->sortColumn(), ListFile->header()->sortIndicatorOrder());
    const int w = ListFile->viewport()->width();
    ListFile->setColumnWidth(0, w * 70 / 100);
    ListFile->setColumnWidth(1, w - w * 70 / 100);
}

QString TFormFile::listedFileName(const QString &caption) const
{
    for (int i = 0; i < ListFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListFile->topLevelItem(i);
        if (item->text(0) == caption)
            return item->data(0, kFileNameRole).toString();
    }
    return {};
}

void TFormFile::refillAndSelect()
{
    FillFileList();
    if (m_mode != ModeLoad)
        return;
    if (QTreeWidgetItem *first = ListFile->topLevelItem(0)) {
        ListFile->setCurrentItem(first);
        ListFile->setFocus();
    } else {
        EditName->clear();
    }
}

void TFormFile::ComboCarburanteChange()
{
    setFuelFolder(ComboCarburante->currentIndex() == 1);
    refillAndSelect();
}

void TFormFile::ComboEcuTypeChange()
{
    m_configExt =
        configfile::extension(edition::confExt(configfile::familyExtensionType(ComboEcuType->currentIndex())));
    refillAndSelect();
}

void TFormFile::ButtonOkClick()
{
    if (m_mode == ModeSave)
        SaveConfiguration();
    else
        LoadConfiguration();
}

void TFormFile::ButtonExitClick() { done(QDialog::Rejected); }

void TFormFile::openWait(WaitWindow &wait, int clip, int caption, int label)
{
    wait.open(clip, text(label), text(52) + QLatin1Char(' '), text(caption));
    QCoreApplication::processEvents();
}

void TFormFile::bringMainToFront()
{
    if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm())) {
        main->raise();
        main->activateWindow();
    }
}

void TFormFile::SaveConfiguration()
{
    const QString name = EditName->text();
    if (name.isEmpty())
        return;
    // The name becomes a file of the fuel folder and the ECU's configuration name: a path, or
    // a name of dots only, is refused before anything is written or sent.
    if (!configfile::nameStaysInFolder(name)) {
        box(1221, platform::mb::IconError);
        return;
    }
    const QString listed = listedFileName(name);
    const QString path =
        listed.isEmpty() ? configfile::savePath(m_fuelFolder, name, m_configExt) : m_fuelFolder + listed;
    if (QFileInfo::exists(path)
        && box(272, platform::mb::YesNo | platform::mb::IconWarning | platform::mb::DefButton2) == platform::IdNo)
        return;
    WaitWindow wait;
    openWait(wait, TAnimate::kClipTransfer, 44, 47);
    {
        BusyCursor busy;
        const QByteArray newName = transfer::cp1252::fromUnicode(name);
        // The file carries the new name, but the ECU takes it only once the file is written: a
        // save that fails or is given up leaves the image's name and name flag as they were,
        // and nothing is named after a file that does not exist.
        std::int32_t *descr = m_data.Slot("DescrizAuto");
        const std::array<std::int32_t, kDescrLength> before = [descr] {
            std::array<std::int32_t, kDescrLength> a{};
            std::copy(descr, descr + kDescrLength, a.begin());
            return a;
        }();
        nameImage(descr, newName);
        m_data.SetFileInfoText(1, transfer::cp1252::fromUnicode(QFileInfo(name).fileName()));
        if (m_transfer({.flags = transfer::XFER_TO_FILE, .fileName = QFile::encodeName(path)})) {
            const bool modified = m_data.IsModified();
            m_data.SetConfigName(newName);
            m_data.SetNameFlag(false);
            if (!modified)
                m_data.ClearModified(); // the saved image is still the one in the file
        } else {
            std::copy(before.begin(), before.end(), descr);
        }
        wait.close();
    }
    bringMainToFront();
    done(QDialog::Accepted);
}

void TFormFile::LoadConfiguration()
{
    if (EditName->text().isEmpty())
        return;
    if (m_data.IsModified()) {
        const int answer = box(273, platform::mb::YesNoCancel | platform::mb::IconWarning);
        if (answer == platform::IdCancel)
            return;
        if (answer == platform::IdYes) {
            platform::sendMessage(platform::forms::mainForm(), platform::WM_DATI_EVENT, 0, DATI_EVENT_SAVE);
            // A save given up or failed leaves the changes unsaved: they are not replaced.
            if (m_data.IsModified())
                return;
        }
    }
    WaitWindow wait;
    openWait(wait, TAnimate::kClipTransfer, 42, 45);
    const QString listed = listedFileName(EditName->text());
    EditName->setText(listed.isEmpty() ? configfile::nameWithExtension(EditName->text(), m_configExt) : listed);
    const QString path = m_fuelFolder + EditName->text();
    if (!QFileInfo::exists(path)) {
        box(271, platform::mb::IconError);
        wait.close();
        bringMainToFront();
        return;
    }
    // A load that began with the ECU connected is for the ECU: losing it on the way makes the
    // ECU part-written, never an offline load.
    const bool connectedAtStart = m_data.Proto().IsConnected();
    bool partWritten = false;
    {
        BusyCursor busy;
        const bool loaded = m_data.LoadKeepingComparisonMaps([&] {
            const bool ok = m_transfer({.flags = transfer::XFER_FROM_FILE, .fileName = QFile::encodeName(path)});
            repaint();
            return ok;
        });
        wait.close();
        // A file that did not load whole is not written into the ECU, nor given an ECU type.
        if (loaded) {
            if (m_data.PetrolMapWriteBackFailed()) {
                partWritten = true;
            } else if (m_data.Proto().IsConnected()) {
                openWait(wait, TAnimate::kClipConnect, 43, 46);
                // Declining the injector question ends the run before its first write: the
                // ECU keeps all it held, so there is nothing part-written to say.
                bool declined = false;
                partWritten = !m_transfer({.flags = transfer::XFER_TO_ECU | transfer::XFER_CHECK_INJECTOR,
                                           .injectorDeclined = &declined})
                    && !declined;
            } else if (connectedAtStart) {
                partWritten = true;
            } else if (const int type = configfile::familyOfflineType(ComboEcuType->currentIndex())) {
                m_data.InitOfflineImage(std::uint8_t(type));
            }
        }
        wait.close();
    }
    if (partWritten) {
        // The image holds the file, the ECU its own configuration with part of the file: the
        // link closes and the main window connects again, which reads what the ECU holds into
        // the image (a failed write into the ECU asked for it already). The connect and its
        // questions come after this box, which runs the event loop while it is up.
        HeldReconnect held(platform::forms::mainForm());
        m_data.Proto().Disconnect();
        held.request();
        box(1220, platform::mb::IconWarning);
    }
    bringMainToFront();
    done(partWritten ? QDialog::Rejected : QDialog::Accepted);
}

void TFormFile::ButtonSendClick()
{
    if (EditName->text().isEmpty())
        return;
    // The name box keeps what it shows; the file sent is the listed one of that name, or the
    // name with the extension.
    const QString listed = listedFileName(EditName->text());
    const QString subject = listed.isEmpty() ? configfile::nameWithExtension(EditName->text(), m_configExt) : listed;
    const QString path = m_fuelFolder + subject;
    if (!QFileInfo::exists(path)) {
        box(271, platform::mb::IconError);
        return;
    }
    // The path and the subject go to the mail program whole, or not at all.
    if (!configfile::mailCanCarry(path) || !configfile::mailCanCarry(subject)) {
        platform::messageBoxes().show(this, text(1123), windowTitle(), platform::mb::IconError);
        return;
    }
    if (!platform::mailer().sendFile(path, subject, QString()))
        platform::messageBoxes().show(this, text(1122), windowTitle(), platform::mb::IconError);
}

// While a transfer runs behind the wait window the dialog is disabled; the window system may
// still ask it to close, which would end the dialog under the running transfer.
void TFormFile::closeEvent(QCloseEvent *e)
{
    if (!isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TFormFile::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        QDir::setCurrent(m_baseFolder);
        m_data.SetQntxPass(edition::pass());
        emit closedInMode(m_mode);
    }
    QDialog::done(result);
}

} // namespace app
