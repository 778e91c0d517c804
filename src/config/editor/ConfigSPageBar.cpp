// The page bar, the AUTOCALIBRAZIONE button, enabling a container's controls, the gas/petrol
// switch on the status bar's fuel icons and the oscilloscope markers.
#include "config/editor/ConfigS.h"

#include "app/FormMain.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/PanelImage.h"
#include "platform/Clock.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScrollArea>
#include <QStackedWidget>

#include <cstring>

namespace config {

namespace {
// Page button tag n names the page at index n.
constexpr const char *kPageOfTag[11] = {"TabCambio",   "TabLambda",    "TabSensore",         "TabKCoefficienti",
                                        "TabBenzina",  "TabAutoTar",   "TabEmissioni",       "TabCorrezioni",
                                        "TabTaratura", "TabVariatore", "TabAutocalibrazione"};
} // namespace

// Tags outside 0 to 10 give no page.
QWidget *TFormConfig::pageOfTag(int tag) const { return tag >= 0 && tag <= 10 ? control(kPageOfTag[tag]) : nullptr; }

QWidget *TFormConfig::activePage() const
{
    // Each tab of PageControl is a scroll area around its page, so the page is the scroll area's
    // inner widget.
    auto *host = qobject_cast<QScrollArea *>(PageControl->currentWidget());
    return host ? host->widget() : nullptr;
}

// A page held by no tab leaves the current tab as it is, but the cursor state is still reset and
// the page's loader still runs.
void TFormConfig::showPage(QWidget *page)
{
    if (!page)
        return;
    for (int i = 0; i < PageControl->count(); ++i) {
        auto *host = qobject_cast<QScrollArea *>(PageControl->widget(i));
        if (host && host->widget() == page) {
            PageControl->setCurrentIndex(i);
            break;
        }
    }
    // The shown page's cursor is worked out afresh at the next tick: the cursors share their
    // pixel position, which belongs to the grid of the page shown before.
    CursorUnchangedTicks = 50;
    LastEmissionCursorTime = -1;
    LastCursorMap = -1;
    LastSplitDiffPressure = -1;
    runPageLoader(page);
    emit pageShown(page);
}

void TFormConfig::runPageLoader(QWidget *page)
{
    if (!page)
        return;
    // Dispatches on the page's object name.
    const QByteArray n = page->objectName().toLatin1();
    if (n == "TabCambio")
        TabCambioShow();
    else if (n == "TabLambda")
        TabLambdaShow();
    else if (n == "TabSensore")
        TabSensoreShow();
    else if (n == "TabEmissioni")
        TabEmissioniShow();
    else if (n == "TabAutoTar")
        TabAutoTarShow();
    else if (n == "TabCorrezioni")
        TabCorrezioniShow();
    else if (n == "TabKCoefficienti")
        TabKCoefficientiShow();
    else if (n == "TabBenzina")
        TabBenzinaShow();
    else if (n == "TabAutocalibrazione")
        TabAutocalibrazioneShow();
    // The other pages' loaders do nothing.
}

void TFormConfig::ButtonPageClick(QObject *sender)
{
    // All page buttons are deselected before the sender is checked, so a sender that is not a page
    // button leaves none of them selected.
    for (kit::TButtonImage *b : PageButtons)
        b->SetSelected(false);
    auto *button = qobject_cast<kit::TButtonImage *>(sender);
    if (!button)
        return;
    const int tag = button->property("Tag").toInt();
    if (QWidget *page = pageOfTag(tag))
        showPage(page);
    button->SetSelected(true);
}

// Forced, with autocalibration available: CheckColor is unticked, and the button is placed, shown
// and clicked to open its page. Otherwise the button shows only when status bit 0 is set and
// autocalibration is available, and it is restacked only when it becomes visible.
// OpenOnAutocalPage is cleared either way.
void TFormConfig::UpdateAutocalButton(bool force)
{
    const int status = int(m_data.GetArrayValue(217, 0));
    if (force && m_data.IsAutocalAvailable()) {
        if (auto *c = ctl<QCheckBox>("CheckColor"))
            c->setChecked(false);
        StackButtonBelowVisible(ButtonAutocalibrazione);
        ButtonAutocalibrazione->setVisible(true);
        ButtonPageClick(ButtonAutocalibrazione);
    } else {
        const bool show = (status & 1) && m_data.IsAutocalAvailable();
        if (show && !ButtonAutocalibrazione->isVisibleTo(PanelButton))
            StackButtonBelowVisible(ButtonAutocalibrazione);
        ButtonAutocalibrazione->setVisible(show);
    }
    OpenOnAutocalPage = false;
}

// Places the button 61 pixels below the lowest visible sibling button; with buttons at 0 and 61 it
// goes to 122, and with none visible it goes to 61.
void TFormConfig::StackButtonBelowVisible(kit::TButtonImage *button)
{
    int lowest = 0;
    bool any = false;
    for (QObject *o : PanelButton->children()) {
        auto *b = qobject_cast<kit::TButtonImage *>(o);
        if (!b || b == button || !b->isVisibleTo(PanelButton))
            continue;
        lowest = any ? qMax(lowest, b->y()) : b->y();
        any = true;
    }
    button->move(button->x(), lowest + 61);
}

// Sets every direct child widget and skips children that are not widgets.
void TFormConfig::EnableChildren(QWidget *container, bool enabled)
{
    if (!container)
        return;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        w->setEnabled(enabled);
        // Exactly a plain panel or a picture panel: not a group box, a scroll box or a class
        // derived from them.
        const char *cls = w->metaObject()->className();
        if (std::strcmp(cls, TPanel::staticMetaObject.className()) == 0
            || std::strcmp(cls, kit::TPanelImage::staticMetaObject.className()) == 0)
            EnableChildren(w, enabled);
    }
}

void TFormConfig::ButtonSwitchClick()
{
    if (!m_data.Proto().IsConnected())
        return;
    QWidget *stato = control("PanelStato");
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    stato->setEnabled(false);
    // The toggle flag starts from status bit 0x10. The request is then raised, the toggle flag is
    // inverted and the request is dropped, with a pause after each step.
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, (LiveStatusWord & 0x10) != 0);
    const bool fast = ecuType() == 93;
    // ECU type 93 pauses for 300, 150 and 100; any other type pauses for 500 at each step.
    const int pauses[3] = {fast ? 300 : 500, fast ? 150 : 500, fast ? 100 : 500};
    auto &clock = platform::clock();
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, true);
    clock.sleepHoldingInput(pauses[0]);
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE, m_data.GetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_TOGGLE) == 0);
    clock.sleepHoldingInput(pauses[1]);
    m_data.SetConfigFlag(CONFIG_FLAG_FUEL_SWITCH_REQUEST, false);
    clock.sleepHoldingInput(pauses[2]);
    stato->setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

// The forbidden cursor is pushed only while disconnected.
void TFormConfig::ImagePetrolFuelMouseEnter()
{
    if (!m_data.Proto().IsConnected())
        QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
}

// Pops every forbidden cursor on top of the stack, so repeated enters without a leave do not leave
// one behind.
void TFormConfig::ImagePetrolFuelMouseLeave()
{
    while (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::ForbiddenCursor)
        QGuiApplication::restoreOverrideCursor();
}

// ScopeSource, when set, takes precedence over the main form's oscilloscope; with no main form the
// result is null.
app::Oscilloscope *TFormConfig::scope() const
{
    if (ScopeSource)
        return ScopeSource();
    return m_main ? m_main->scopeForm() : nullptr;
}

void TFormConfig::ActionAddMarkerExecute()
{
    if (app::Oscilloscope *s = scope())
        s->AddManualMarker();
}

void TFormConfig::MarkScopeOnMapEdit()
{
    // A marker is added only when the oscilloscope is enabled, automatic markers are on and the
    // scope's widget is visible.
    if (!m_data.IsOscilloscopeEnabled() || !m_data.AutoMarkers)
        return;
    app::Oscilloscope *s = scope();
    if (s && s->widget()->isVisible())
        s->AddAutoMarker(this);
}

void TFormConfig::MarkScopeOnStateChange()
{
    // Unlike map edits, state changes mark the scope even with automatic markers off.
    if (!m_data.IsOscilloscopeEnabled())
        return;
    app::Oscilloscope *s = scope();
    if (s && s->widget()->isVisible())
        s->AddEcuMarker(this);
}

} // namespace config
