// The editor's texts in the language in force and the lists that follow the ECU and the
// edition. The main window calls TranslateTexts whenever it applies a language; the editor
// never calls it itself.
#include "config/editor/ConfigS.h"

#include "config/dialogs/ModMappa.h"
#include "data/AppServices.h"
#include "data/Edition.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/InputCompanions.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/LinkMark.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace config {

namespace {

// Pairs a control's object name with a text number. TranslateTexts passes each pair through
// setCaption with the text in force. A text number may serve several controls: 87 captions both
// the CAMBIO page and its button.
struct Caption {
    const char *control;
    int text;
};

// Captions of labels, boxes, buttons, panels and pages, in the routine's order.
constexpr Caption kCaptions[] = {{"TabCambio", 87},
                                 {"TabLambda", 88},
                                 {"TabEmissioni", 91},
                                 {"TabSensore", 89},
                                 {"TabKCoefficienti", 92},
                                 {"TabCorrezioni", 93},
                                 {"TabBenzina", 97},
                                 {"TabAutoTar", 96},
                                 {"ButtonCambio", 87},
                                 {"ButtonLambda", 88},
                                 {"ButtonSensori", 89},
                                 {"ButtonMappa", 92},
                                 {"ButtonBenzina", 97},
                                 {"ButtonModifica", 96},
                                 {"ButtonEmissioni", 91},
                                 {"ButtonCorrezioni", 93},
                                 {"ButtonTaratura", 95},
                                 {"ButtonVariatore", 696},
                                 {"CheckVariatore", 696},
                                 {"ButtonAutocalibrazione", 872},
                                 {"ButtonAccetta", 110},
                                 {"LabelCarburante", 131},
                                 {"LabelFullGroup", 924},
                                 {"LabelTipoIniettore", 132},
                                 {"LabelRiduttore", 532},
                                 {"LabelSegnaleGiri", 121},
                                 {"CheckSegnaleGiri", 121},
                                 {"LabelCilindri", 124},
                                 {"LabelNameIniettore", 132},
                                 {"LabelAccensione", 133},
                                 {"LabelCambio", 137},
                                 {"LabelTitleNoteConfig", 575},
                                 {"CheckTagliaExtraIniettate", 717},
                                 {"CheckPartenzaGasCaldo", 713},
                                 {"CheckValvetronik", 714},
                                 {"CheckStartAndStop", 834},
                                 {"CheckMultiAir", 716},
                                 {"LabelTempRiduttore", 146},
                                 {"LabelGiriCambio", 141},
                                 {"LabelRitardoCambio", 142},
                                 {"LabelSovrapposizione", 143},
                                 {"LabelCicchetto", 509},
                                 {"CheckTempGasBassa", 805},
                                 {"LabelPartenzeEmergenza", 826},
                                 {"LabelIstantaneo", 842},
                                 {"ButtonReset", 147},
                                 {"LabelNotaEmiss", 460},
                                 {"LabelRedAttention", 626},
                                 {"LabelAttention", 627},
                                 {"ButtonPartenze", 870},
                                 {"LabelAvviamento", 810},
                                 {"RadioMonofuel1", 810},
                                 {"LabelMin", 811},
                                 {"LabelMax", 812},
                                 {"LabelTemperaturaMonofuel", 813},
                                 {"LabelIniettateMonofuel", 814},
                                 {"LabelTempoMonofuel", 815},
                                 {"LabelTipoLambda", 581},
                                 {"LabelNumeroSonde", 582},
                                 {"LabelCorrBancata2", 541},
                                 {"LabelSmagrimento", 516},
                                 {"LabelArricchimento", 555},
                                 {"CheckExtraInj", 556},
                                 {"LabelRiconoscimentoExtrainiettate", 968},
                                 {"LabelLivelloAnteriore", 586},
                                 {"LabelLivelloPosteriore", 587},
                                 {"LabelLivEmulAlto", 176},
                                 {"LabelLivEmulBasso", 177},
                                 {"LabelRitardoGiriEmulazione", 357},
                                 {"LabelSmagrRientroCutoff", 359},
                                 {"LabelNumeroIniettateSmagr", 360},
                                 {"LabelGiriTempoCutoff", 830},
                                 {"LabelGiriCutoff", 831},
                                 {"LabelTempoCutoff", 832},
                                 {"LabelEmissioni", 353},
                                 {"LabEmissioni", 354},
                                 {"LabelLambdaMax", 199},
                                 {"LabelUnitLambdaMax", 112},
                                 {"PanelLabelMappa", 803},
                                 {"LabelSensoreLivello", 163},
                                 {"LabelSensorePressione", 534},
                                 {"LabelOffsetDiff", 330},
                                 {"LabelPendenzaDiff", 331},
                                 {"LabelSensoreMap", 840},
                                 {"LabelOffset", 330},
                                 {"LabelPendenza", 331},
                                 {"LabelTipoTempGas", 363},
                                 {"LabelTipoTempMot", 364},
                                 {"CheckElettrovalvole", 565},
                                 {"CheckPosteriore", 597},
                                 {"CheckRiscaldamentoIniettori", 804},
                                 {"LabelRitardoAttivazioneIniettori", 827},
                                 {"LabelPiccoRiscaldamento", 836},
                                 {"LabelPeriodoRiscaldamento", 837},
                                 {"LabelCommutatore", 562},
                                 {"CheckRitornoBenzina", 167},
                                 {"LabelRitornoBenzina", 168},
                                 {"LabelBassaPressione", 833},
                                 {"LabelHighTemp", 869},
                                 {"LabelSensore1", 170},
                                 {"LabelSensore2", 171},
                                 {"LabelSensore3", 172},
                                 {"LabelSensore4", 173},
                                 {"LabelLivelloAD", 533},
                                 {"CheckColor", 806},
                                 {"CheckModificaSequenza", 588},
                                 {"LabelSequenzaBenzina", 579},
                                 {"CheckIstantaneo", 602},
                                 {"CheckAdattativita", 632},
                                 {"CheckAzzeraErroriObd", 712},
                                 {"CheckAzzeraBlackListObd", 816},
                                 {"CheckBloccoAdattativitaAlMinimo", 954},
                                 {"LabelTipoObd", 706},
                                 {"LabelTipoCorrettori", 707},
                                 {"RadioAdattaDiritti", 708},
                                 {"LabelAdattaNota1", 710},
                                 {"RadioAdattaInvertiti", 709},
                                 {"LabelAdattaNota2", 711},
                                 {"CheckGoToPetrolWhenTGasMin", 828},
                                 {"ButtonModificaRifTar", 305},
                                 {"LabelRiferimentiRid", 312},
                                 {"LabelRiferimentiGas", 313},
                                 {"LabelLambda", 199},
                                 {"LabelLambda2", 230},
                                 {"LabelGiri", 202},
                                 {"LabelInj", 203},
                                 {"LabelCorrGas", 633},
                                 {"LabelStatusObd", 704},
                                 {"LabelTempRid", 210},
                                 {"LabelTempGas", 208},
                                 {"LabelPress", 299},
                                 {"LabelPressColl", 514},
                                 {"LabelInjBenz", 206},
                                 {"LabCutoff", 211},
                                 {"LabelCarbCorr", 453},
                                 {"LabelCorrMinimo", 454},
                                 {"LabelCorrFuoriMinimo", 455},
                                 {"LabelCorrCarbMinimo", 456},
                                 {"LabelCorrCarbBasso", 457},
                                 {"LabelCorrCarbMedio", 458},
                                 {"LabelCorrCarbMassimo", 459},
                                 {"LabelMinimoBenzina", 570},
                                 {"RadioGas", 576},
                                 {"RadioRientro", 577},
                                 {"RadioBenzina", 578},
                                 {"LabelGiriMinimoPerBenzina", 572},
                                 {"CheckParzializza", 571},
                                 {"RadioGasAltiGiri", 576},
                                 {"RadioContributoAltiGiri", 616},
                                 {"RadioBenzinaAltiGiri", 578},
                                 {"LabelGiriPerBenzina", 573},
                                 {"LabelTempiBenzina", 574},
                                 {"LabelTempoBenzina1", 617},
                                 {"LabelRpmRangeStart", 639},
                                 {"LabelRpmRangeStop", 640},
                                 {"CheckSplitFuel", 818},
                                 {"LabelRifSplitFuel", 819},
                                 {"LabelCoeffSplitFuel", 820},
                                 {"LabelRpmForSplitFuel", 821},
                                 {"LabelCorrSlow", 623},
                                 {"LabelCorrFast", 624},
                                 {"LabelOxigen", 625},
                                 {"ButtonAzzeraMappa", 644},
                                 {"PanelLabelMappaKAutocal", 803},
                                 {"ButtonAutocalOverlay", 873},
                                 {"PanelStatoAutocalibrazione", 874},
                                 {"PanelLabelPetrolMap", 882},
                                 {"PanelLabelPetrolNum", 882},
                                 {"LabelSogliaGiriPerInterpolS", 958},
                                 {"TabAutocalibrazione", 872},
                                 {"ButtonAdAutoCalOverlay", 873},
                                 {"ButtonAdAutocalRestart", 966},
                                 {"ButtonAdAutocalEnd", 967},
                                 {"ButtonAdAutocalReset", 965},
                                 {"PanelLabelDelay", 1160},
                                 {"ButtonObdTool", 1161}};

// Message texts the editor's handlers show later.
constexpr int kMessageTexts[] = {37,  43,  46,  52,  112, 113, 114, 115, 116, 117, 118, 119, 212, 213,
                                 218, 221, 222, 300, 301, 302, 418, 419, 420, 504, 505, 506, 507, 508,
                                 517, 518, 519, 535, 536, 566, 589, 590, 591, 592, 593, 594, 596, 634,
                                 643, 715, 807, 808, 809, 838, 839, 841, 903, 936, 959, 960};

// Pairs a numeric input's object name with the text number of the unit shown beside it.
// applyUnitLabels reads these pairs on each translation.
struct UnitLabel {
    const char *input;
    int text;
};
// Several inputs share one unit text: 113 goes to three temperature inputs and 114 to seven timing
// inputs. A name whose control is not a kit::TNumericEdit is skipped by applyUnitLabels.
constexpr UnitLabel kUnitLabels[] = {
    {"EditLivEmulAlto", 112},           {"EditLivEmulBasso", 112},
    {"EditTempRiduttore", 113},         {"EditHighTemp", 113},
    {"EditTempRiscaldamento", 113},     {"EditRitMin", 114},
    {"EditRitardoGiriEmulazione", 114}, {"EditRitornoBenzina", 114},
    {"EditSovrapposizione", 114},       {"EditCicchetto", 114},
    {"EditTempoAttesaInizioAcq", 114},  {"EditBassaPressione", 115},
    {"EditRpmForSplitFuel", 116},       {"EditRitardoAttivazioneIniettori", 117},
    {"EditPeriodoRiscaldamento", 117},  {"EditRiconoscimentoExtrainiettate", 117},
    {"EditTempoExtrainiettate", 117},   {"EditPiccoRiscaldamento", 119},
};

// Gives a control its caption by its kind.
void setCaption(QWidget *w, const QString &text)
{
    // A null control makes the call a no-op, so a caption whose control was never built costs
    // nothing.
    if (!w)
        return;
    // The first cast that matches decides how the text is set. A widget of none of these kinds
    // keeps the text in a dynamic "Caption" property.
    if (auto *b = qobject_cast<kit::TButtonImage *>(w))
        b->SetCaption(text);
    else if (auto *p = qobject_cast<kit::TPanelImage *>(w))
        p->SetCaption(text);
    else if (auto *p = qobject_cast<TPanel *>(w))
        p->SetCaption(text);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(text);
    else if (auto *a = qobject_cast<QAbstractButton *>(w))
        a->setText(text);
    else
        w->setProperty("Caption", text);
}

// One list item: its text and its code (-1: the list works by position).
struct Item {
    // The text shown in the list. It may be an empty QString when no translator is set.
    QString text;
    // With the default -1 the item's data is an invalid QVariant. assignList then restores the
    // selection by position instead of by code.
    int code = -1;
};

// Replaces the list's items, keeping the chosen item by its code (or by its position for a
// list without codes) when the new list has it.
void assignList(kit::TKeyComboBox *combo, const QList<Item> &items)
{
    if (!combo)
        return;
    // The old choice is taken before clear(): its index and, when items carry codes, its code.
    const int oldIndex = combo->currentIndex();
    const QVariant oldCode = oldIndex >= 0 ? combo->itemData(oldIndex) : QVariant();
    // While the list is cleared, refilled and given its selection, the combo emits no signals, so
    // its handlers never see the empty or shifted list. The final setCurrentIndex is blocked as
    // well. The blocker lifts when the function returns.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const Item &i : items)
        combo->addItem(i.text, i.code >= 0 ? QVariant(i.code) : QVariant());
    // Worked example with codes: code 4 chosen at index 2 (two-cylinder item first), then a
    // rebuild without the two-cylinder item. findData(4) gives index 1, so 4 cylinders stays
    // chosen. If the code is gone, findData gives -1 and nothing is chosen.
    int index = -1;
    if (oldCode.isValid())
        index = combo->findData(oldCode);
    else if (oldIndex >= 0 && oldIndex < combo->count())
        index = oldIndex;
    combo->setCurrentIndex(index);
}

} // namespace

// Fills the cylinder list, with the cylinder count as each item's code so the choice survives
// rebuilds. FormShow and TranslateTexts both call it, so the list follows the ECU type and the
// language.
void TFormConfig::BuildCylinderList()
{
    const bool two = m_data.SupportsTwoCylinderEngines();
    const int t = ecuType();
    // Only these four ECU types offer 5, 6 and 8 cylinders. Example: two-cylinder support on type
    // 38 gives the codes 2, 3, 4, 20, 5, 6, 8.
    const bool many = t == 31 || t == 38 || t == 53 || t == 56;
    QList<Item> items;
    if (two)
        items.append({text(824), 2});
    items.append({text(125), 3});
    items.append({text(126), 4});
    if (many) {
        if (two)
            items.append({text(825), 20});
        items.append({text(127), 5});
        items.append({text(128), 6});
        items.append({text(129), 8});
    }
    // Type 53 is also in the "many" set, so its list ends 5, 6, 8, 10.
    if (t == 53)
        items.append({text(620), 10});
    assignList(ctl<kit::TKeyComboBox>("ComboCilindri"), items);
}

// The lambda-type items carry no codes, so the selection is kept by position. The last two items
// exist only away from ECU types 50 and 79 and firmware level 5. Example: the sixth item (index 5)
// chosen, then a switch to type 50 leaves four items, and nothing stays chosen.
void TFormConfig::BuildLambdaTypeList()
{
    QList<Item> items = {{text(150)}, {text(151)}, {text(152)}, {text(153)}};
    const int t = ecuType();
    if (t != 50 && t != 79 && m_data.GetFirmwareLevel() != 5) {
        // This item is a fixed string; it is not taken from the translator.
        items.append({QStringLiteral("UEGO")});
        items.append({text(631)});
    }
    assignList(ctl<kit::TKeyComboBox>("ComboTipoLambda"), items);
}

// The level-sensor codes are not in list order: in the ohm list, "50 KOhm" has code 2 and comes
// before "90 Ohm" with code 1. A rebuild restores the chosen sensor by its code whenever the new
// list still holds that code.
void TFormConfig::BuildLevelSensorList()
{
    QList<Item> items;
    if (edition::has(edition::Feature::OhmLevelSensorList)) {
        items = {{QStringLiteral("20 KOhm"), 0}, {QStringLiteral("50 KOhm"), 2}, {QStringLiteral("90 Ohm"), 1}};
    } else {
        items.append({QStringLiteral("VYD"), 0});
        if (m_data.SupportsLevelSensorType5())
            items.append({QStringLiteral("KALVIRON"), 5});
        items.append({QStringLiteral("0 - 90 ohm"), 1});
    }
    // This item appears only for ECU type 50 in editions that have this feature.
    if (ecuType() == 50 && edition::has(edition::Feature::LevelSensorText561OnType50))
        items.append({text(561), 3});
    if (edition::has(edition::Feature::SensataLevelSensor))
        items.append({QStringLiteral("Sensata"), 4});
    if (edition::has(edition::Feature::Wpg4LevelSensor))
        items.append({QStringLiteral("WPG-4"), 6});
    // The items with codes 7 and 8 end every edition's list.
    items.append({text(165), 7});
    items.append({text(166), 8});
    assignList(ctl<kit::TKeyComboBox>("ComboSensore"), items);
}

// Sets every caption, list, menu text, hint and message text of the editor from the translator.
// The lists are rebuilt through assignList, so each keeps its choice.
void TFormConfig::TranslateTexts()
{
    // Before the pages are built the texts wait for them (ensurePages applies them).
    if (!m_pagesBuilt) {
        // ensurePages sees this flag and runs the translation once the controls exist.
        m_textsPending = true;
        return;
    }
    // The lambda makes every text an empty QString when no translator is set. m_textsTranslated
    // records whether one was.
    TTranslator *tr = m_data.Translator;
    auto t = [tr](int n) { return tr ? tr->GetText(n) : QString(); };
    m_textsTranslated = tr != nullptr;

    // Captions (pages and page buttons first, as the table runs), then the lists of the pages.
    for (const Caption &c : kCaptions)
        setCaption(control(c.control), t(c.text));
    // The link mark has its own text, outside the caption table.
    LinkMark->setText(t(30));
    // An edition feature swaps both probe labels to another pair of text numbers: 822/823 instead
    // of 583/584.
    const bool code13 = edition::has(edition::Feature::AlternateProbeLabels);
    setCaption(control("LabelTipoSonda1"), t(code13 ? 822 : 583));
    setCaption(control("LabelTipoSonda2"), t(code13 ? 823 : 584));
    // The second variator box shares text 696 with the first, told apart by a trailing " 2".
    setCaption(control("CheckVariatore2"), t(696) + QStringLiteral(" 2"));

    // The grid's popup menu.
    MenuCopia->setText(t(107));
    MenuIncolla->setText(t(108));
    MenuEstendiRadialmenteSelezioneMappa->setText(t(938));
    MenuEstendiRigaSelezioneMappa->setText(t(939));
    MenuEstendiColonnaSelezioneMappa->setText(t(940));
    MenuUndoMappa->setText(t(941));
    MenuPetrolCopy->setText(t(107));
    MenuPetrolPaste->setText(t(108));

    // The message texts (the form's text table).
    const QString notAvailableBefore = Texts.value(118, QStringLiteral("n.d."));
    // Only the numbers in kMessageTexts are refreshed. Any other entry of Texts keeps its earlier
    // value.
    for (int n : kMessageTexts)
        Texts[n] = t(n);
    // A live read-out that shows "not available" (as they all do until the first tick) shows it
    // in the language in force; a value stays until the next tick.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == notAvailableBefore)
            l->setText(Texts[118]);

    // CAMBIO.
    assignList(ctl<kit::TKeyComboBox>("ComboCarburante"), {{t(297)}, {t(298)}});
    {
        // The injector list ends at the first table entry whose low byte is 255, and at 256
        // entries at most. Its items carry no codes and are kept by position.
        QList<Item> injectors;
        for (int i = 0; i < 256; ++i) {
            const int code = edition::defInjType(i);
            if ((code & 0xFF) == 255)
                break;
            injectors.append({edition::injectorName(code)});
        }
        assignList(ctl<kit::TKeyComboBox>("ComboTipoIniettore"), injectors);
    }
    // The reducer kinds are fixed strings with no codes.
    assignList(ctl<kit::TKeyComboBox>("ComboRiduttore"),
               {{QStringLiteral("STD")}, {QStringLiteral("MP")}, {QStringLiteral("HP")}});
    // The injection modes carry their mode as the item's code: 0 sequential, 1 sequential MJ,
    // 2 full group, whatever the edition's order of the labels.
    if (edition::has(edition::Feature::SequentialMjFirst))
        assignList(ctl<kit::TKeyComboBox>("ComboFullGroup"), {{t(607), 1}, {t(550), 0}, {t(551), 2}});
    else
        assignList(ctl<kit::TKeyComboBox>("ComboFullGroup"), {{t(550), 0}, {t(607), 1}, {t(551), 2}});
    // The rpm-signal items carry no codes; the choice is kept by position.
    assignList(ctl<kit::TKeyComboBox>("ComboSegnaleGiri"), {{t(122)}, {t(123)}});
    // The cylinder list is rebuilt here so that its translated names follow the language.
    BuildCylinderList();
    // The fourth ignition item repeats text 136 with " 2" appended.
    assignList(ctl<kit::TKeyComboBox>("ComboAccensione"),
               {{t(134)}, {t(135)}, {t(136)}, {t(136) + QStringLiteral(" 2")}});
    {
        // The third changeover item depends on the edition. A list built with
        // ChangeoverListWithMonofuel has four items. Edition 1 gets a third item only with
        // ChangeoverThirdItem, otherwise it has two. Any other edition gets a third item, plus
        // "Monofuel" with MonofuelItem or in edition 4.
        QList<Item> changeover = {{t(138)}, {t(139)}};
        // "Monofuel" is a fixed string in every language.
        const QString monofuel = QStringLiteral("Monofuel");
        if (edition::has(edition::Feature::ChangeoverListWithMonofuel)) {
            changeover.append({t(140)});
            changeover.append({monofuel});
        } else if (edition::has(edition::Feature::ChangeoverThirdItem) && editionIs({1})) {
            changeover.append({t(140)});
        } else if (!editionIs({1})) {
            changeover.append({t(140)});
            if (edition::has(edition::Feature::MonofuelItem) || editionIs({4}))
                changeover.append({monofuel});
        }
        assignList(ctl<kit::TKeyComboBox>("ComboCambio"), changeover);
    }

    // LAMBDA.
    BuildLambdaTypeList();
    // Both probe lists get the same three texts, positional.
    for (const char *probe : {"ComboSonda1", "ComboSonda2"})
        assignList(ctl<kit::TKeyComboBox>(probe), {{t(585)}, {t(586)}, {t(587)}});

    // SENSORI.
    BuildLevelSensorList();
    // In edition 4 the reducer-temperature list has seven sensors, each with a code. Elsewhere it
    // has three: "2k" with code 2, "4k7" with code 0, "10k" with code 5. A language change keeps
    // the chosen sensor by its code.
    if (editionIs({4}))
        assignList(ctl<kit::TKeyComboBox>("ComboTempRiduttore"),
                   {{QStringLiteral("1k Landi"), 1},
                    {QStringLiteral("2k Morvik"), 6},
                    {QStringLiteral("2k2 Bosch"), 2},
                    {QStringLiteral("4k7 Vyd"), 0},
                    {QStringLiteral("8k5 Tartarini"), 3},
                    {QStringLiteral("10k Fujicura"), 4},
                    {QStringLiteral("10k Sensata"), 5}});
    else
        assignList(ctl<kit::TKeyComboBox>("ComboTempRiduttore"),
                   {{QStringLiteral("2k"), 2}, {QStringLiteral("4k7"), 0}, {QStringLiteral("10k"), 5}});
    // The engine-temperature sensors are listed as 2k2, 4k7, 10k but carry the codes 1, 0, 2.
    assignList(ctl<kit::TKeyComboBox>("ComboTempMotore"),
               {{QStringLiteral("2k2"), 1}, {QStringLiteral("4k7"), 0}, {QStringLiteral("10k"), 2}});
    // The switch-type items carry no codes; the choice is kept by position.
    assignList(ctl<kit::TKeyComboBox>("ComboCommutatore"), {{t(563)}, {t(564)}});

    // The live bar's indicator hints.
    const struct {
        // Each indicator's colour variants share one hint text: the green and grey extra-injection
        // LEDs both take 950.
        const char *led;
        int text;
    } hints[] = {{"LedExtraIniettateBenzinaVerde", 950}, {"LedExtraIniettateBenzinaGrigio", 950},
                 {"LedFiltroExtraIniettateVerde", 951},  {"LedFiltroExtraIniettateGrigio", 951},
                 {"LedFiltroArricchimentiVerde", 952},   {"LedFiltroArricchimentiGrigio", 952},
                 {"LedContributiBenzinaGiallo", 953},    {"LedContributiBenzinaRosso", 953},
                 {"LedContributiBenzinaGrigio", 953}};
    for (const auto &h : hints)
        control(h.led)->setToolTip(t(h.text));

    // The cell-change dialog.
    if (FormModificaMappa) {
        // The cell-change dialog is translated only once it exists.
        FormModificaMappa->setWindowTitle(t(224));
        FormModificaMappa->GroupModalita->setTitle(t(225));
        FormModificaMappa->modeItem(0)->setText(t(226));
        // Mode items 1 and 2 take texts 228 and 227, in that order.
        FormModificaMappa->modeItem(1)->setText(t(228));
        FormModificaMappa->modeItem(2)->setText(t(227));
        FormModificaMappa->ButtonOK->setText(t(80));
        FormModificaMappa->ButtonAnnulla->setText(t(81));
    }

    // Unit labels of the inputs.
    applyUnitLabels(t);
}

namespace {
// The row of a layout that holds w, and w's index in it (null when w is not in a layout).
QBoxLayout *rowOf(QLayout *layout, QWidget *w, int &index)
{
    // A widget that is not in a layout, or a null layout, yields null.
    if (!layout)
        return nullptr;
    // The search is depth-first: each item is checked itself, then the nested layout it holds.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w) {
            index = i;
            // The layout that directly holds w is returned only if it is a QBoxLayout. Otherwise
            // the cast gives null, and that branch finds no row.
            return qobject_cast<QBoxLayout *>(layout);
        }
        if (QBoxLayout *inner = rowOf(item->layout(), w, index))
            return inner;
    }
    return nullptr;
}

// The unit label stands beside its input, outside the layout: the input's row keeps a fixed
// space after the input as wide as the label and its gap, so that the next control and the
// container's edge stay clear of it.
void keepRoomForUnit(kit::TNumericEdit *e)
{
    // index is written only when w is found, so -1 means not found.
    int index = -1;
    QBoxLayout *row = e->parentWidget() ? rowOf(e->parentWidget()->layout(), e, index) : nullptr;
    // Without a row or a unit label there is no room to keep, and the layout is left alone.
    if (!row || !e->UnitLabel())
        return;
    // The room is the label's preferred width plus a 10-pixel gap: a label 24 pixels wide keeps
    // 34.
    const int room = e->UnitLabel()->sizeHint().width() + 10;
    // Only the item right after the input is checked for a spacer kept from an earlier call.
    QSpacerItem *space = index + 1 < row->count() ? row->itemAt(index + 1)->spacerItem() : nullptr;
    // An existing fixed spacer is resized, not joined by a second one. Each language change
    // re-measures the label without adding more space.
    if (space && space->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
        space->changeSize(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    else
        row->insertSpacerItem(index + 1, new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // The layout recomputes its geometry, so the changed spacing takes effect.
    row->invalidate();
}
} // namespace

// textOf gives the unit text for a text number. TranslateTexts passes its own lambda, so no
// translator means empty units.
void TFormConfig::applyUnitLabels(const std::function<QString(int)> &textOf)
{
    for (const UnitLabel &u : kUnitLabels)
        if (auto *e = ctl<kit::TNumericEdit>(u.input)) {
            // The unit label is switched on before it is read. If UnitLabel() still yields null,
            // the caption is skipped and keepRoomForUnit returns early.
            e->SetUseUnitLabel(true);
            if (e->UnitLabel())
                e->UnitLabel()->setCaption(textOf(u.text));
            // The room is re-measured after every caption change, since a unit text's width
            // differs between languages.
            keepRoomForUnit(e);
        }
}

} // namespace config
