// The edition and ECU-model rules applied at every showing: which page buttons and inputs are
// shown, enabled and how far the inputs reach.
#include "config/ConfigS.h"

#include "data/AppServices.h"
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
using CodeFn = QByteArray (*)();

// The stored codes 1-4 and the profile codes by number, as the rules write them.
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

QByteArray profileCode(int n)
{
    switch (n) {
    case 0: return PersCode0();
    case 1: return PersCode1();
    case 2: return PersCode2();
    case 3: return PersCode3();
    case 4: return PersCode4();
    case 5: return PersCode5();
    case 7: return PersCode7();
    case 8: return PersCode8();
    case 9: return PersCode9();
    case 10: return PersCode10();
    case 11: return PersCode11();
    case 12: return PersCode12();
    case 13: return PersCode13();
    case 14: return PersCode14();
    case 15: return PersCode15();
    case 16: return PersCode16();
    case 17: return PersCode17();
    case 19: return PersCode19();
    case 20: return PersCode20();
    case 23: return PersCode23();
    case 26: return PersCode26();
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

// F(a, b, ...): the edition has the feature of the profile codes joined in this order.
bool editionHas(std::initializer_list<int> profile)
{
    QByteArray codes;
    for (int n : profile)
        codes += profileCode(n);
    return persGetPersData(codes);
}

void TFormConfig::ApplyProfileVisibility()
{
    const int t = ecuType();
    const unsigned sub = persSubCliCode();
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
    pair("LabelCambio", "ComboCambio", (s1 && !mono) || s234 || editionHas({4, 15, 10, 7}));
    pair("LabelGiriCambio", "EditGiriCambio", mode != 2 && !mono);
    pair("LabelTempRiduttore", "EditTempRiduttore", !mono && t != 93);

    // 10. Reducer temperature limits, in this order.
    kit::TNumericEdit *reducer = edit("EditTempRiduttore");
    reducer->SetLimit(2, s234 ? -40 : 20);
    reducer->SetLimit(1, s234 ? 120 : 90);
    if (editionHas({10}) && s1)
        reducer->SetLimit(2, 0);
    if (editionHas({23}) && (sub == 5 || sub == 6)) {
        reducer->SetLimit(2, 20);
        reducer->SetLimit(1, 90);
    }

    // 11-12. Changeover delay and its limits, in this order.
    pair("LabelRitardoCambio", "EditRitMin", !mono);
    kit::TNumericEdit *delay = edit("EditRitMin");
    if (editionHas({13}) && sub == 6)
        delay->SetLimit(2, 15);
    else if (s1 && editionHas({19}))
        delay->SetLimit(2, 15);
    else if (s1 && !editionHas({7, 15, 10}))
        delay->SetLimit(2, 5);
    if (editionHas({23}) && (sub == 5 || sub == 6)) {
        delay->SetLimit(2, 5);
        delay->SetLimit(1, 255);
    }
    if (editionHas({16}))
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
    control("DrawGridAnticipo")->setVisible((editionIs({3}) && editionHas({1})) || editionIs({4}));

    // 19. Low-level return to petrol.
    auto *back = ctl<QCheckBox>("CheckRitornoBenzina");
    back->setVisible(mode != 2 && !mono);
    pair("LabelRitornoBenzina", "EditRitornoBenzina", back->isChecked() && !back->isHidden());

    // 20-23.
    pair("LabelRitardoAttivazioneIniettori", "EditRitardoAttivazioneIniettori", s234 && editionHas({12}));
    control("PanelRiscaldamento")->setVisible(editionHas({9}) || editionIs({3, 4}));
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
