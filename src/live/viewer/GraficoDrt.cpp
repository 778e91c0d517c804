/*
 * Shows one acquisition file as a chart in its own window. The constructor styles the chart,
 * builds the single menu, scales and places the window, and sets the translated texts and trace
 * titles. It then reads the file through read(), which appends each row to m_store and hides
 * traces by edition and file variant. ShowFile builds the window on the stack and calls showModal
 * only when the read succeeded. showModal runs a local event loop that closeEvent quits, so
 * ShowFile returns only after the window has closed. The trace menu fills a TFormGestioneTracce
 * and, when it is accepted, applies its check boxes by object name.
 */
#include "live/viewer/GraficoDrt.h"

#include "app/MainLogic.h"
#include "app/WindowPlacement.h"
#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/WindowTitle.h"
#include "live/acquisition/AcqFile.h"
#include "live/scope/Chart.h"
#include "live/viewer/Tracce.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <cmath>

namespace live {

namespace {

// One colour per trace, in trace order. The constructor gives entry i to trace i, so the array
// must hold exactly kTraces entries.
const QColor kColours[SampleStore::kTraces] = {
    QColor(220, 0, 0),   QColor(0, 160, 0),   QColor(200, 160, 0), QColor(0, 90, 220),  QColor(200, 0, 200),
    QColor(0, 170, 170), QColor(230, 110, 0), QColor(90, 90, 90),  QColor(128, 64, 0),  QColor(70, 150, 70),
    QColor(200, 90, 90), QColor(90, 90, 200), QColor(0, 110, 0),   QColor(130, 110, 0), QColor(0, 60, 150),
    QColor(40, 120, 40), QColor(150, 60, 60), QColor(60, 60, 150)};

} // namespace

TFormGraficoDrt::TFormGraficoDrt(QWidget *owner, TStreamDati &data, const QString &fileName)
    : QMainWindow(owner, Qt::Window), m_data(data)
{
    setObjectName(QStringLiteral("FormGraficoDrt"));
    // The chart draws from m_store, which is still empty here. read() fills it later, so only
    // looks and titles are set during construction.
    ChartDrt = new Chart(m_store, this);
    setCentralWidget(ChartDrt);
    ChartDrt->setBackground(QColor(240, 240, 240));
    ChartDrt->setWall(Qt::white);
    ChartDrt->setAxisTextColour(Qt::black);
    ChartDrt->setLegendColours(Qt::white, Qt::black);
    for (int i = 0; i < SampleStore::kTraces; ++i)
        ChartDrt->setTraceStyle(i, kColours[i], 1, false);

    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    MenuGraficoDrt = bar->addMenu(QString());
    MenuGraficoDrt->setObjectName(QStringLiteral("MenuGraficoDrt"));
    // Adds a menu action with no text, names it and connects it to the slot. The texts are set
    // later, in step 2, together with the other translated strings.
    auto item = [this](const char *name, void (TFormGraficoDrt::*slot)()) {
        QAction *a = MenuGraficoDrt->addAction(QString());
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    MenuTracce = item("MenuTracce", &TFormGraficoDrt::MenuTracceClick);
    MenuAnnullaZoom = item("MenuAnnullaZoom", &TFormGraficoDrt::MenuAnnullaZoomClick);
    MenuStampa = item("MenuStampa", &TFormGraficoDrt::MenuStampaClick);
    MenuEsci = item("MenuEsci", &TFormGraficoDrt::MenuEsciClick);

    // 1. Zoom and placement.
    const int zoom = app::zoomFromSetting(m_data.VydRegistryData->GetInteger(settings::Zoom));
    // The zoom scales the font and the base 1000x680 size before placing the window, so the
    // placement uses the scaled size.
    setFont(app::scaledFont(font(), zoom));
    resize(app::scaledSize(QSize(1000, 680), zoom));
    app::placeOnPrimaryScreen(this);

    // 2. Texts: the caption names the file up to its first point.
    const QString name = QFileInfo(fileName).fileName();
    // For example, a file named run.2.drt gives "run", so the caption is text(275) + " - run". A
    // name without a point is shown whole.
    setWindowTitle(text(275) + QStringLiteral(" - ") + name.section(QLatin1Char('.'), 0, 0));
    MenuGraficoDrt->setTitle(text(277));
    MenuTracce->setText(text(278));
    MenuAnnullaZoom->setText(text(279));
    MenuStampa->setText(text(25));
    MenuEsci->setText(text(21));
    ChartDrt->setTitle(text(293));
    ChartDrt->setBottomTitle(text(294));
    const QString x10 = QStringLiteral(" x 10");
    // These titles follow the order of kViewerTraces, and each suffix names that trace's scale
    // factor. Trace 0 is multiplied by 0.001, so its title reads "x 1000". Traces 5, 6, 8, 9, 10,
    // 15 and 16 are multiplied by 0.1, so theirs read "x 10".
    const QString titles[SampleStore::kTraces] = {text(281) + QStringLiteral(" x 1000"),
                                                  text(282),
                                                  text(283),
                                                  text(284),
                                                  text(286),
                                                  text(287) + x10,
                                                  text(289) + x10,
                                                  QStringLiteral("MAP"),
                                                  QStringLiteral("Level") + x10,
                                                  QStringLiteral("Corr.Slow x 10"),
                                                  QStringLiteral("Corr.Fast x 10"),
                                                  QStringLiteral("Ox.Sens."),
                                                  text(290),
                                                  text(291),
                                                  text(292),
                                                  QStringLiteral("Corr.Slow 2 x 10"),
                                                  QStringLiteral("Corr.Fast 2 x 10"),
                                                  QStringLiteral("Ox.Sens. 2")};
    for (int i = 0; i < SampleStore::kTraces; ++i)
        ChartDrt->setTraceTitle(i, titles[i]);
    // These strings are kept because they are needed after construction: the format error by
    // read(), and the captions by buildTrackDialog().
    m_formatError = text(280);
    m_okCaption = text(80);
    m_cancelCaption = text(81);
    m_dialogCaption = text(276);

    // 3-6. The file.
    if (!QFileInfo::exists(fileName))
        return;
    // A missing file returns before this line, which leaves m_readOk false, so ShowFile shows
    // nothing and no error appears.
    m_readOk = read(fileName);
}

TFormGraficoDrt::~TFormGraficoDrt() = default;

QString TFormGraficoDrt::text(int n) const { return m_data.Translator->GetText(n); }

// The viewer's order of the traces: rpm in thousands, temperatures, level and the slow and
// fast corrections in whole units.
// clang-format off
constexpr TraceSources kViewerTraces = {{
    {acq::Giri, 0.001}, {acq::Lambda, 1}, {acq::Gas, 1}, {acq::Benz, 1}, {acq::Press, 1}, {acq::TRid, 0.1},
    {acq::TGas, 0.1}, {acq::Map, 1}, {acq::Liv, 0.1}, {acq::Slow, 0.1}, {acq::Fast, 0.1}, {acq::Ox, 1},
    {acq::Lambda2, 1}, {acq::Gas2, 1}, {acq::Benz2, 1}, {acq::Slow2, 0.1}, {acq::Fast2, 0.1}, {acq::Ox2, 1}}};
// clang-format on

bool TFormGraficoDrt::read(const QString &fileName)
{
    // Each row is passed to the callback as it is read, and its time and scaled samples are
    // appended to m_store. On any error the store is cleared, so rows read before the failure are
    // not kept.
    const acq::ReadResult r =
        acq::readFile(QFile::encodeName(fileName).toStdString(), acq::Form::Plain, false,
                      [this](const acq::Row &row) { m_store.append(row.time(), sampleOf(row, kViewerTraces)); });
    if (r.error != acq::ReadError::None) {
        platform::messageBoxes().show(this, m_formatError, QGuiApplication::applicationDisplayName(),
                                      platform::mb::Ok | platform::mb::IconError);
        m_store.clear();
        return false;
    }
    m_variant = r.variant;
    // The reduced edition hides traces 4-11 and 15-17. Only the active flags change; the samples
    // stay in the store, and the trace dialog can turn the traces on again.
    if (edition::has(edition::Feature::ViewerTracesReduced)) {
        for (int i = 4; i <= 11; ++i)
            ChartDrt->setTraceActive(i, false);
        for (int i = 15; i <= 17; ++i)
            ChartDrt->setTraceActive(i, false);
    }
    // An odd variant hides traces 12-17. For example, variant 3 gives 3 % 2 == 1, so they are
    // hidden; variant 2 keeps them.
    if (m_variant % 2 == 1)
        for (int i = 12; i <= 17; ++i)
            ChartDrt->setTraceActive(i, false);
    // The left axis is set to automatic and the bottom axis is fitted to the data. The chart is
    // then invalidated so that it redraws with the new axes and active traces.
    ChartDrt->setLeftAutomatic(true);
    ChartDrt->fitBottomToData();
    ChartDrt->setBottomLabelFormat(false);
    ChartDrt->invalidate();
    return true;
}

void TFormGraficoDrt::ShowFile(QWidget *owner, TStreamDati &data, const QString &fileName)
{
    // The viewer lives on the stack. It is destroyed when ShowFile returns, which is after
    // showModal's loop has ended.
    TFormGraficoDrt viewer(owner, data, fileName);
    if (viewer.readOk())
        viewer.showModal();
}

void TFormGraficoDrt::showModal()
{
    // A QMainWindow has no exec(), so application modality plus a local event loop act as a modal
    // show. m_loop lets closeEvent end that loop.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

// The close is always accepted. m_loop is null when the window was not shown through showModal,
// and then there is no loop to quit.
void TFormGraficoDrt::closeEvent(QCloseEvent *e)
{
    e->accept();
    if (m_loop)
        m_loop->quit();
}

void TFormGraficoDrt::changeEvent(QEvent *e)
{
    // The base class handles the event first. The window state is read afterwards, so it already
    // holds the change.
    QMainWindow::changeEvent(e);
    // Minimising the viewer minimises the whole program.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        if (auto *main = qobject_cast<QWidget *>(platform::forms::mainForm()))
            main->setWindowState(main->windowState() | Qt::WindowMinimized);
}

TFormGestioneTracce *TFormGraficoDrt::buildTrackDialog(const QRect &workArea)
{
    auto *dialog = new TFormGestioneTracce(this);
    dialog->setWindowTitle(m_dialogCaption);
    kit::widenForTitle(dialog);
    dialog->ButtonOk->SetCaption(m_okCaption);
    dialog->ButtonAnnulla->SetCaption(m_cancelCaption);
    // The boxes are stacked from y = 20, and each advances by 1.5 times its height; the dialog
    // grows by the same step. For example, h = 20 gives step 30, so box i sits at y = 20 + 30i,
    // and after 18 boxes top is 560, where both buttons then move.
    int top = 20;
    QWidget *previous = nullptr;
    for (int i = 0; i < SampleStore::kTraces; ++i) {
        auto *box = new QCheckBox(ChartDrt->trace(i).title, dialog);
        box->setObjectName(QStringLiteral("CheckTrack%1").arg(i));
        box->setChecked(ChartDrt->trace(i).active);
        const int h = box->sizeHint().height();
        box->setGeometry(20, top, dialog->width() - 30, h);
        const int step = int(1.5 * h);
        top += step;
        dialog->resize(dialog->width(), dialog->height() + step);
        // Tab order runs from box to box. After the last box it goes to OK, then to Annulla. With
        // no boxes the buttons keep their default order.
        if (previous)
            QWidget::setTabOrder(previous, box);
        previous = box;
    }
    dialog->ButtonOk->move(dialog->ButtonOk->x(), top);
    dialog->ButtonAnnulla->move(dialog->ButtonAnnulla->x(), top);
    if (previous) {
        QWidget::setTabOrder(previous, dialog->ButtonOk);
        QWidget::setTabOrder(dialog->ButtonOk, dialog->ButtonAnnulla);
    }
    // Placed at its final size: centred on the main window, on its screen.
    const auto *main = qobject_cast<QWidget *>(platform::forms::mainForm());
    // The centre is taken from the main form's frame, or from this viewer when there is no main
    // form. An empty work area falls back to the screen under that centre, then to the primary
    // screen.
    const QPoint centre = (main ? main : static_cast<QWidget *>(this))->frameGeometry().center();
    QRect area = workArea;
    if (area.isEmpty()) {
        const QScreen *screen = QGuiApplication::screenAt(centre);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
    }
    // The dialog is placed only now, after every box has resized it, so the clamping uses its
    // final size.
    dialog->placeWithin(area, centre);
    return dialog;
}

// Boxes are found by the names buildTrackDialog gave them. When a box is not found, its trace
// keeps its current state.
void TFormGraficoDrt::applyTrackDialog(TFormGestioneTracce &dialog)
{
    for (int i = 0; i < SampleStore::kTraces; ++i)
        if (auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("CheckTrack%1").arg(i)))
            ChartDrt->setTraceActive(i, box->isChecked());
}

void TFormGraficoDrt::MenuTracceClick()
{
    // The dialog is parented to this window but deleted right after exec, so a dialog does not
    // pile up at each use of the menu.
    TFormGestioneTracce *dialog = buildTrackDialog();
    if (dialog->exec() == QDialog::Accepted)
        applyTrackDialog(*dialog);
    delete dialog;
}

void TFormGraficoDrt::MenuAnnullaZoomClick() { ChartDrt->undoZoom(); }

void TFormGraficoDrt::MenuStampaClick()
{
    // The chart is rendered at a fixed 1754x1240 pixels, whatever the window's size, and printed
    // under the window's caption.
    platform::printer().printImage(this, ChartDrt->renderImage(QSize(1754, 1240)), windowTitle());
}

// close() goes through closeEvent, which ends showModal's loop.
void TFormGraficoDrt::MenuEsciClick() { close(); }

} // namespace live
