// The edition and ECU-model rules applied at every showing: which page buttons and inputs are
// shown, enabled and how far the inputs reach.
#include "config/editor/ConfigS.h"

#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/NumericEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <initializer_list>

namespace config {

namespace {
// The stored codes 1-4 by number, as the rules write them.
QByteArray storedCode(int n)
{
    switch (n) {
    case 1: return PersStoredCode1();
    case 2: return PersStoredCode2();
    case 3: return PersStoredCode3();
    case 4: return PersStoredCode4();
    }
    return {};
}

// The row of its page's columns that holds w, or null for a control placed by pixels.
QBoxLayout *rowIn(QLayout *layout, QWidget *w)
{
    for (int i = 0; layout && i < layout->count(); ++i)
        if (auto *inner = qobject_cast<QBoxLayout *>(layout->itemAt(i)->layout())) {
            if (inner->indexOf(w) >= 0)
                return inner;
            if (QBoxLayout *row = rowIn(inner, w))
                return row;
        }
    return nullptr;
}
QBoxLayout *rowOf(QWidget *w) { return w->parentWidget() ? rowIn(w->parentWidget()->layout(), w) : nullptr; }
} // namespace

// S(a, b, ...): the code in force is one of the stored codes joined in this order.
bool editionIs(std::initializer_list<int> stored)
{
    QByteArray codes;
    for (int n : stored)
        codes += storedCode(n);
    return PersCodeMatches(codes);
}

void TFormConfig::ApplyProfileVisibility()
{
    const int t = ecuType();
    const bool mono = m_data.GetConfigFlag(CONFIG_FLAG_MONOFUEL) != 0;
    const int mode = m_data.GetChangeoverMode();
    const bool s234 = editionIs({2, 3, 4});
    const bool s1 = editionIs({1});
    auto edit = [this](const char *name) { return ctl<kit::TNumericEdit>(name); };
    // A label and its input share one visibility.
    auto pair = [this](const char *label, const char *input, bool visible) {
        control(label)->setVisible(visible);
        control(input)->setVisible(visible);
    };

    // 1-3. Page buttons of the editions.
    ButtonEmissioni->setVisible(s234);
    ButtonEmissioni->setEnabled(t != 50);
    ButtonTaratura->setVisible(editionIs({3, 4}));
    ButtonVariatore->setVisible((editionIs({3}) && m_data.IsParamValid("InjectionTable45")) || editionIs({4}));

    // 4. Injector heating temperature.
    kit::TNumericEdit *heat = edit("EditTempRiscaldamento");
    heat->setEnabled(m_data.IsParamValid("InjectorHeatingTemps"));
    heat->SetLimit(2, s1 ? 0 : -20);
    heat->SetLimit(1, 50);

    // 5. The Lambda button of ECU type 93 and the eight buttons below it.
    kit::TButtonImage *below[] = {ButtonSensori,   ButtonMappa,      ButtonBenzina,  ButtonModifica,
                                  ButtonEmissioni, ButtonCorrezioni, ButtonTaratura, ButtonVariatore};
    if (t == 93 && HideLambdaButtonPending) {
        HideLambdaButtonPending = false;
        ButtonLambda->setVisible(false);
        for (auto *b : below)
            b->move(b->x(), b->y() - px(60));
    } else if (ButtonLambda->isHidden() && t != 93) {
        ButtonLambda->setVisible(true);
        for (auto *b : below)
            b->move(b->x(), b->y() + px(60));
        HideLambdaButtonPending = true;
    }

    // 6. The injector name's input stays hidden and read-only until the stored name matches no
    // item of the injector list (the CAMBIO loader decides); it then shows in the list's place,
    // its line under it.
    control("LabelNameIniettore")->setVisible(false);
    auto *name = ctl<QLineEdit>("EditNameIniettore");
    name->setVisible(false);
    name->setReadOnly(true);
    control("ShapeNameIniettore")->setVisible(false);
    QWidget *injectors = control("ComboTipoIniettore");
    QBoxLayout *listRow = rowOf(injectors);
    if (QBoxLayout *nameRow = rowOf(name); listRow && nameRow && nameRow != listRow) {
        nameRow->removeWidget(name);
        listRow->insertWidget(listRow->indexOf(injectors) + 1, name);
    }

    // 7-9.
    pair("LabelCambio", "ComboCambio", (s1 && !mono) || s234 || edition::has(edition::Feature::ChangeoverLabel));
    pair("LabelGiriCambio", "EditGiriCambio", mode != 2 && !mono);
    pair("LabelTempRiduttore", "EditTempRiduttore", !mono && t != 93);

    // 10. Reducer temperature limits, in this order.
    kit::TNumericEdit *reducer = edit("EditTempRiduttore");
    reducer->SetLimit(2, s234 ? -40 : 20);
    reducer->SetLimit(1, s234 ? 120 : 90);
    if (edition::has(edition::Feature::ReducerTempFromZero) && s1)
        reducer->SetLimit(2, 0);
    if (edition::has(edition::Feature::SubCustomerChangeoverLimits)) {
        reducer->SetLimit(2, 20);
        reducer->SetLimit(1, 90);
    }

    // 11-12. Changeover delay and its limits, in this order.
    pair("LabelRitardoCambio", "EditRitMin", !mono);
    kit::TNumericEdit *delay = edit("EditRitMin");
    if (edition::has(edition::Feature::ChangeoverDelayFrom15))
        delay->SetLimit(2, 15);
    else if (s1 && edition::has(edition::Feature::ChangeoverDelayFrom15OnStored1))
        delay->SetLimit(2, 15);
    else if (s1 && !edition::has(edition::Feature::ChangeoverDelayFreeStart))
        delay->SetLimit(2, 5);
    if (edition::has(edition::Feature::SubCustomerChangeoverLimits)) {
        delay->SetLimit(2, 5);
        delay->SetLimit(1, 255);
    }
    if (edition::has(edition::Feature::ChangeoverDelayTo1800))
        delay->SetLimit(1, 1800);

    // 13-14.
    pair("LabelSovrapposizione", "EditSovrapposizione", !control("LabelGiriCambio")->isHidden());
    pair("LabelCicchetto", "EditCicchetto", s234 && mono);

    // 15. The emission page starts at its top.
    if (auto *box = ctl<QScrollArea>("ScrollBoxEmissioni"))
        box->verticalScrollBar()->setValue(0);

    // 16-18.
    pair("LabelSmagrRientroCutoff", "EditSmagrRientroCutoff", s234);
    pair("LabelNumeroIniettateSmagr", "EditNumeroIniettateSmagr", s234);
    control("DrawGridAnticipo")
        ->setVisible((editionIs({3}) && edition::has(edition::Feature::AdvanceGrid)) || editionIs({4}));

    // 19. Low-level return to petrol.
    auto *back = ctl<QCheckBox>("CheckRitornoBenzina");
    back->setVisible(mode != 2 && !mono);
    pair("LabelRitornoBenzina", "EditRitornoBenzina", back->isChecked() && !back->isHidden());

    // 20-23.
    pair("LabelRitardoAttivazioneIniettori", "EditRitardoAttivazioneIniettori",
         s234 && edition::has(edition::Feature::InjectorActivationDelay));
    control("PanelRiscaldamento")
        ->setVisible(edition::has(edition::Feature::InjectorHeatingPanel) || editionIs({3, 4}));
    control("CheckAzzeraErroriObd")->setVisible(s234);
    control("CheckAzzeraBlackListObd")->setVisible(s234);
    control("CheckBloccoAdattativitaAlMinimo")->setVisible(s234 && m_data.SupportsIdleAdaptivityLock());

    // 24. No second probe on ECU type 50 for these editions.
    if (t == 50 && editionIs({1, 2, 3}))
        for (const char *name : {"LabelTipoSonda2", "ComboSonda2", "LabelLambda2", "LabLambda2", "LabelUnitLambda2",
                                 "ImageLambda2", "RadioContributoAltiGiri"})
            control(name)->setVisible(false);

    // 25.
    FormResize();

    // 26. Status LEDs.
    if (!m_data.AreStatusLedsEnabled())
        for (const char *name : {"ShapeReal4", "LedContributiBenzinaGrigio", "LedExtraIniettateBenzinaGrigio",
                                 "LedFiltroArricchimentiGrigio", "LedFiltroExtraIniettateGrigio"})
            control(name)->setVisible(false);
}

} // namespace config
