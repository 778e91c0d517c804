// The vehicle configuration editor: opened through CONFIGURA VETTURA with the engine running,
// each of its eleven pages chosen through its page button (a button the edition or the ECU
// hides is pressed all the same), a few live ticks, and the editor's picture; MAPPA once more
// filling the screen, and EMISSIONI's breakpoint dialog. The CAD edition's shot: its EMISSIONI
// page.
#include "Screenshots.h"
#include "SimHooks.h"
#include "app/FormMain.h"
#include "app/Startup.h"
#include "config/dialogs/MapDialogs.h"
#include "config/editor/ConfigS.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdio>

namespace shots {

config::TFormConfig *shownEditor(app::TFormMain &main, bool asPlaced)
{
    auto *e = dynamic_cast<config::TFormConfig *>(main.configForm());
    if (!e || !e->isVisible())
        return nullptr;
    if (!asPlaced) {
        e->setWindowState(Qt::WindowNoState);
        e->resize(1008, 707);
    }
    return e;
}

namespace {
// Maximises the window and waits, a few seconds at most, until the window system has made its
// frame fill the work area (a window manager answers a moment later; without one nothing
// maximises a window); false, with a line on stderr, when it did not.
bool maximise(QWidget *w)
{
    w->setWindowState(Qt::WindowMaximized);
    const QRect area = w->screen()->availableGeometry();
    auto fills = [w, &area] {
        const QWindow *h = w->windowHandle();
        return h && (w->windowState() & Qt::WindowMaximized) && h->frameGeometry() == area;
    };
    QElapsedTimer waited;
    waited.start();
    while (!fills() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    if (fills())
        return true;
    const QRect got = w->windowHandle() ? w->windowHandle()->frameGeometry() : w->frameGeometry();
    std::fprintf(stderr, "gw-screenshots: %s not maximised (%dx%d at %d,%d on a work area of %dx%d)\n",
                 qPrintable(w->objectName()), got.width(), got.height(), got.x(), got.y(), area.width(), area.height());
    return false;
}

// The editor opened through CONFIGURA VETTURA; null when it is not shown.
config::TFormConfig *openEditor(Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    main->ButtonConfig->click();
    QCoreApplication::processEvents();
    return shownEditor(*main, s.asPlaced);
}

// A page chosen through its page button, then six live ticks.
void showPage(Session &s, config::TFormConfig *e, kit::TButtonImage *button)
{
    e->ButtonPageClick(button);
    for (int t = 0; t < 6; ++t) {
        s.clock.advance(50);
        e->TimerDatiTimer();
    }
}
} // namespace

bool editor(Session &s)
{
    s.bench.setRpm(1800);
    // Split fuel on, so that BENZINA shows its grid with a rising load axis.
    TStreamDati &data = *s.program.data();
    data.SetFeatureFlag(OPTION_SPLIT_FUEL, true);
    for (int k = 0; k < 10; ++k) {
        data.SetSplitFuelLoad(k, 1.0 + 0.15 * k);
        data.SetSplitFuelValue(k, 5 + k);
    }
    config::TFormConfig *e = openEditor(s);
    if (!e)
        return false;
    static const char *const pages[11] = {"cambio",   "lambda",    "sensori",         "mappa",
                                          "benzina",  "modifica",  "emissioni",       "correzioni",
                                          "taratura", "variatore", "autocalibrazione"};
    bool ok = true;
    for (int i = 0; i < 11; ++i) {
        showPage(s, e, e->PageButtons[std::size_t(i)]);
        ok = save(e, s, QStringLiteral("editor-") + QLatin1String(pages[i])) && ok;
        // MAPPA's second view, the adaptivity corrections.
        auto *adapt = e->ctl<QRadioButton>("RadioAdatta");
        if (i == 3 && adapt && adapt->isVisibleTo(e)) {
            adapt->click();
            ok = save(e, s, QStringLiteral("editor-mappa-correzioni")) && ok;
            e->ctl<QRadioButton>("RadioMappaCal")->click();
        }
    }
    // MAPPA filling the screen (1280 x 1024 in the screenshot run): the map's rows take the
    // height; then EMISSIONI's breakpoint dialog over the editor.
    if (!s.asPlaced) {
        showPage(s, e, e->ButtonMappa);
        if (maximise(e)) {
            showPage(s, e, e->ButtonMappa);
            ok = save(e, s, QStringLiteral("editor-mappa-maximised")) && ok;
        } else {
            ok = false;
        }
        e->setWindowState(Qt::WindowNoState);
        e->resize(1008, 707);
        QCoreApplication::processEvents();
    }
    showPage(s, e, e->ButtonEmissioni);
    {
        config::ScriptedMapDialogs dialogs;
        config::ScopedMapDialogRunner use(&dialogs);
        dialogs.answer([&s, &ok](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            ok = save(&d, s, QStringLiteral("emission-breakpoints-dialog")) && ok;
            d.hide();
            return int(QDialog::Rejected);
        });
        e->DrawGridEmissioniDblClick(1, 0);
        ok = ok && dialogs.shown() == 1 && dialogs.unexpected() == 0;
    }
    e->close();
    return ok;
}

bool editorCad(Session &s)
{
    if (s.look != QLatin1String("plain"))
        return true;
    s.bench.setRpm(1800);
    config::TFormConfig *e = openEditor(s);
    if (!e)
        return false;
    showPage(s, e, e->ButtonEmissioni);
    const bool ok = save(e, s, QStringLiteral("editor-emissioni-cad"));
    e->close();
    return ok;
}

// The editor as the program opens it, then its three map dialogs: the cell-change dialog of the
// K map and the breakpoint dialogs of the K map and the emission map, each saved while it is
// shown and then cancelled.
bool mapDialogs(Session &s)
{
    app::TFormMain *main = s.program.mainForm();
    main->ButtonConfig->click();
    QCoreApplication::processEvents();
    config::TFormConfig *e = shownEditor(*main, true);
    if (!e)
        return false;
    save(e, s, QStringLiteral("editor-as-opened"));
    config::ScriptedMapDialogs dialogs;
    config::ScopedMapDialogRunner use(&dialogs);
    for (const char *name : {"cell-change-dialog", "kmap-breakpoints-dialog", "emission-breakpoints-dialog"})
        dialogs.answer([&s, name](QDialog &d) {
            d.show();
            save(&d, s, QLatin1String(name));
            d.hide();
            return int(QDialog::Rejected);
        });
    e->ButtonPageClick(e->ButtonMappa);
    auto *grid = e->ctl<kit::TDrawGrid>("DrawGridK");
    grid->SetSelection(QRect(2, 2, 1, 1));
    e->EditKMapSelection();
    e->ButtonModificaRifTarClick();
    e->DrawGridEmissioniDblClick(1, 0);
    e->close();
    return dialogs.shown() == 3 && dialogs.unexpected() == 0;
}

} // namespace shots
