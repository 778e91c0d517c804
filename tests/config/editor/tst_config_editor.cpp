// The editor's window: construction, the edition and ECU-model rules, showing and closing, the
// page bar, the fuel switch, the markers, the inputs and the texts.
#include "EditorFixture.h"
#include "PinnedLocale.h"

#include "config/dialogs/ModMappa.h"
#include "config/editor/ConfigBindings.h"
#include "kit/VydRegistryData.h"
#include "kit/controls/ButtonImage.h"
#include "kit/controls/DrawGrid.h"
#include "kit/controls/KeyComboBox.h"
#include "kit/controls/NumericEdit.h"
#include "kit/controls/PanelImage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using config::TFormConfig;

namespace {

// An oscilloscope that counts the markers it is asked for.
class CountingScope : public QWidget, public app::Oscilloscope {
public:
    // Returns the object itself, so the markers test can make the oscilloscope count as shown or
    // hidden just by calling show() on this same object.
    QWidget *widget() override { return this; }
    void TranslateTexts() override {}
    // Each marker kind has its own counter, so markers() can tell a manual marker from an
    // automatic one or an ECU one.
    void AddManualMarker() override { ++manual; }
    void AddAutoMarker(QWidget *) override { ++automatic; }
    void AddEcuMarker(QWidget *) override { ++ecu; }
    bool StopRecording() override { return false; }
    // The counters start at zero for every CountingScope and are only ever incremented, so a
    // comparison after each call shows exactly which kinds that call added.
    int manual = 0, automatic = 0, ecu = 0;
};

// Clears first so the typed text replaces the old value instead of being appended to it. Return
// commits the edit, and the tests that count ECU writes or read the shown value back depend on
// that commit. Without the Return key, nothing typed here reaches the ECU.
void typeInto(kit::TNumericEdit *e, const QString &text)
{
    e->clear();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Returns the display texts in index order, so a test can compare the whole list or pick one item
// with value(), which returns an empty string past the end.
QStringList items(kit::TKeyComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Returns the key that each item carries as data, separate from its label. An item without data
// reads as 0 through QVariant::toInt(). The lists are compared by code, so relabelling or
// reordering the texts cannot hide a wrong key.
QList<int> codes(kit::TKeyComboBox *c)
{
    QList<int> l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemData(i).toInt();
    return l;
}

// Compares pictures by a single sample: the pixel at half width and half height, for example (50,
// 50) in a 100 x 100 image.
QColor centre(const kit::Picture &p) { return p.image().pixelColor(p.width() / 2, p.height() / 2); }

// Counts every journalled write to any parameter. The tests clear the journal first, so the count
// covers only the action under test.
int configWrites(FakeEcu &ecu) { return int(ecu.writes().size()); }

// Writes to one parameter (a flag write also clears the name flag with a write of its own).
int writesTo(FakeEcu &ecu, int number)
{
    int n = 0;
    // The comparison adds as 0 or 1, so n ends as the number of journalled writes whose parameter
    // number matches. In fuelSwitch this gives 4 for parameter 3.
    for (const FakeEcu::Call &c : ecu.writes())
        n += c.number == number;
    return n;
}

} // namespace

// Each test function builds its own EditorFixture, so no window, fake ECU or clock is shared
// between tests. The only state shared between tests is TestEdition's statics, and init() resets
// them.
class TstConfigEditor : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before every test function and before every data row of a test, so the
    // colour, pictures, bits, sub and selectSecond that one row assigns cannot leak into the next.
    void init() { TestEdition::reset(); }

    // construction
    void plainLook();
    void skinnedLook();
    void zoom_data();
    void zoom();
    void placement_data();
    void placement();
    void everyNamedControl_data();
    void everyNamedControl();
    void limitsAndTags_data();
    void limitsAndTags();
    void listItems();

    // edition and ECU-model rules
    void lambdaButtonOverShowings();
    void reducerTemperatureLimits_data();
    void reducerTemperatureLimits();
    void changeoverDelayLimit();
    void secondProbeOnType50();
    void statusLedsDisabled();
    void joinedCodesInAnyOrder();
    void injectorNameInTheListsPlace();
    void imageTextsInTheCodePage();

    // showing and closing
    void listsAtShowing_data();
    void listsAtShowing();
    void optionBoxesLoadWithoutWrites();
    void firstShowingThenPageLeftOpen();
    void pollTakenAndGivenBack_data();
    void pollTakenAndGivenBack();
    void escapeCloses();

    // page bar, switch, markers
    void pageTags();
    void tagOutOfRange();
    void autocalButton();
    void enableChildren();
    void fuelSwitch_data();
    void fuelSwitch();
    void fuelSwitchWithLinkClosed();
    void markers();

    // inputs
    void boundElements_data();
    void boundElements();
    void refusedWriteShowsOldValue();
    void unboundInputWritesNothing();
    void roundedAndClamped_data();
    void roundedAndClamped();
    void holdingCurrentRestartsEcu();
    void carburationCorrection();
    void enterOnCheckBox();
    void loadingGuard();
    void rangeHint();

    // texts
    void captionsAfterTranslate();
    void injectionModeCodes();
    void changeoverListBranches_data();
    void changeoverListBranches();
    void listsKeepTheirChoice();
};

// ------------------------------------------------------------------------------------------
// Construction

void TstConfigEditor::plainLook()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // 2498529 is 0x261FE1. Red comes from the low byte 0xE1, green from the middle byte 0x1F and
    // blue from the high byte 0x26, which is the split the next three lines check.
    QCOMPARE(e.InterfaceColour, 2498529);
    QCOMPARE(e.InterfaceColourRed, 0xE1);
    QCOMPARE(e.InterfaceColourGreen, 0x1F);
    QCOMPARE(e.InterfaceColourBlue, 0x26);
    // The form's own pictures: no edition picture on the page buttons.
    QVERIFY(e.ButtonCambio->PictureNotSelected().isEmpty());
    QVERIFY(!f.ctl<config::TImage>("ImageGasFuel")->picture().isEmpty());
    QVERIFY(!f.ctl<config::TImage>("ImageCell")->picture().isEmpty());
    // The K map's cells carry the key colour the painter tints.
    QCOMPARE(centre(f.ctl<config::TImage>("ImageCell")->picture()), QColor(255, 254, 254));
}

void TstConfigEditor::skinnedLook()
{
    EditorFixture f;
    // The edition colour is set before build(), because the window reads the edition while it is
    // being built. The same holds for the picture and bitmap sets below.
    TestEdition::colour = 0x123456;
    // These numbers join the edition's set of available pictures. The asserts below check that the
    // page button's states take 63, 64 and 62, the frames take 20 and 34, and ImageGiri takes 60.
    for (int n : {20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34, 35, 60, 62, 63, 64})
        TestEdition::pictures.insert(n);
    // A bitmap number is a separate set from the pictures. Here 78 replaces the form's own K-map
    // cell picture that plainLook sees.
    TestEdition::bitmaps.insert(78);
    TFormConfig &e = f.build();
    QCOMPARE(e.InterfaceColour, 0x123456);
    // With colour 0x123456, red is the low byte, 0x56.
    QCOMPARE(e.InterfaceColourRed, 0x56);
    QCOMPARE(centre(e.ButtonMappa->PictureNotSelected()), TestEdition::pictureColour(63));
    QCOMPARE(centre(e.ButtonMappa->PictureSelected()), TestEdition::pictureColour(64));
    QCOMPARE(centre(e.ButtonMappa->PictureFocused()), TestEdition::pictureColour(62));
    // Frames: copied from PanelGeneral, from PanelLabelMappa for the label panels; the manual
    // trim panel, without frame pictures of its own, takes PanelGeneral's too.
    QCOMPARE(centre(f.ctl<kit::TPanelImage>("PanelBarra")->picture(kit::TPanelImage::BottomLeft)),
             TestEdition::pictureColour(20));
    QCOMPARE(centre(f.ctl<kit::TPanelImage>("PanelLabelEmissioni")->picture(kit::TPanelImage::TopLeft)),
             TestEdition::pictureColour(34));
    QCOMPARE(centre(f.ctl<kit::TPanelImage>("PanelCarburazione")->picture(kit::TPanelImage::BottomLeft)),
             TestEdition::pictureColour(20));
    QCOMPARE(centre(f.ctl<config::TImage>("ImageGiri")->picture()), TestEdition::pictureColour(60));
    QCOMPARE(centre(f.ctl<config::TImage>("ImageCell")->picture()), TestEdition::pictureColour(78));
    // The shape's pen uses the same byte order as the colour fields: 0x123456 gives red 0x56,
    // green 0x34 and blue 0x12.
    QCOMPARE(f.ctl<config::TShape>("ShapeReal0")->PenColor(), QColor(0x56, 0x34, 0x12));
}

void TstConfigEditor::zoom_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("built");
    QTest::newRow("120") << 120 << 120;
    // A stored zoom of 500 is out of range, so the window is built at 100 and px(60) stays at 60.
    QTest::newRow("outside the range reads as 100") << 500 << 100;
}

// The window is built at the zoom of the setting, its pixel sizes scaled.
void TstConfigEditor::zoom()
{
    QFETCH(int, stored);
    QFETCH(int, built);
    EditorFixture f;
    f.dm->VydRegistryData->SetInteger(QStringLiteral("Zoom"), stored);
    TFormConfig &e = f.build();
    QCOMPARE(e.builtZoom(), built);
    // px() scales by the built zoom with integer arithmetic: at zoom 120, 60 * 120 / 100 = 72.
    QCOMPARE(e.px(60), 60 * built / 100);
    // ButtonCambio and ButtonLambda are neighbours on the page bar, so the gap between them is one
    // scaled step of 60, which is 72 pixels at zoom 120.
    QCOMPARE(e.ButtonLambda->y() - e.ButtonCambio->y(), 60 * built / 100);
}

void TstConfigEditor::placement_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QPoint>("topLeft");
    // At zoom 120 the window does not fit in 1280 x 800, so it is maximised. The expected position
    // is unused when the window is maximised.
    QTest::newRow("zoom 120 on 1280 x 800 maximises") << 120 << QRect(0, 0, 1280, 800) << true << QPoint();
    QTest::newRow("1024 pixels wide maximises") << 100 << QRect(0, 0, 1024, 900) << true << QPoint();
    // Its frame centred (the offscreen platform's frame: 2 pixels each side).
    QTest::newRow("1280 x 800 centres") << 100 << QRect(0, 0, 1280, 800) << false << QPoint(134, 44);
}

// The window is centred on a work area that is large enough and holds it, else maximised.
void TstConfigEditor::placement()
{
    QFETCH(int, zoom);
    QFETCH(QRect, workArea);
    QFETCH(bool, maximised);
    QFETCH(QPoint, topLeft);
    EditorFixture f;
    f.dm->VydRegistryData->SetInteger(QStringLiteral("Zoom"), zoom);
    TFormConfig &e = f.build();
    // Every row starts from the normal state, so the maximised flag read next comes only from
    // placeOn().
    e.setWindowState(Qt::WindowNoState);
    e.placeOn(workArea);
    QCOMPARE(e.windowState().testFlag(Qt::WindowMaximized), maximised);
    // The position is compared only for a window left unmaximised. A maximised window's position
    // follows the work area, not the centring.
    if (!maximised)
        QCOMPARE(e.pos(), topLeft);
}

// Every control the pages name stands where the map and reload work will look for it.
void TstConfigEditor::everyNamedControl_data()
{
    // Each row names one page and the controls that must sit inside it, all of one class. A single
    // row therefore catches a missing name, a wrong class and a control placed on the wrong page.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("className");
    QTest::newRow("CAMBIO lists") << "TabCambio"
                                  << QStringList{"ComboCarburante",  "ComboTipoIniettore", "ComboRiduttore",
                                                 "ComboSegnaleGiri", "ComboCilindri",      "ComboAccensione",
                                                 "ComboFullGroup",   "ComboCambio"}
                                  << "kit::TKeyComboBox";
    QTest::newRow("CAMBIO inputs") << "TabCambio"
                                   << QStringList{"EditCodeIniettore",
                                                  "EditRiduttore",
                                                  "EditGiriCambio",
                                                  "EditTempRiduttore",
                                                  "EditRitMin",
                                                  "EditSovrapposizione",
                                                  "EditCicchetto",
                                                  "EditTempGas",
                                                  "EditTempGasBassa",
                                                  "EditPartenzeEmergenza",
                                                  "EditIstantaneoValue",
                                                  "EditTempMinMonofuel",
                                                  "EditTempMaxMonofuel",
                                                  "EditIniettateMinMonofuel",
                                                  "EditIniettateMaxMonofuel",
                                                  "EditTempoMinMonofuel",
                                                  "EditTempoMaxMonofuel",
                                                  "EditGiriFiltro",
                                                  "EditTempoFiltro",
                                                  "EditAttivitaFiltro"}
                                   << "kit::TNumericEdit";
    QTest::newRow("CAMBIO boxes") << "TabCambio"
                                  << QStringList{"CheckSegnaleGiri",  "CheckPartenzaGasCaldo", "CheckValvetronik",
                                                 "CheckStartAndStop", "CheckMultiAir",         "CheckTempGasBassa"}
                                  << "QCheckBox";
    QTest::newRow("LAMBDA") << "TabLambda"
                            << QStringList{"ComboTipoLambda", "ComboNumeroSonde", "ComboSonda1", "ComboSonda2"}
                            << "kit::TKeyComboBox";
    QTest::newRow("EMISSIONI grids") << "TabEmissioni"
                                     << QStringList{"DrawGridEmissioni", "DrawGridAnticipo", "DrawGridDifMaxLevel",
                                                    "DrawGridDelay"}
                                     << "kit::TDrawGrid";
    QTest::newRow("SENSORI lists") << "TabSensore"
                                   << QStringList{"ComboSensore",    "ComboCommutatore",   "ComboSensorePressione",
                                                  "ComboSensoreMap", "ComboTempRiduttore", "ComboTempMotore"}
                                   << "kit::TKeyComboBox";
    QTest::newRow("SENSORI boxes") << "TabSensore"
                                   << QStringList{"CheckRitornoBenzina", "CheckElettrovalvole", "CheckPosteriore",
                                                  "CheckRiscaldamentoIniettori", "CheckSvuotamentoSerbatoio"}
                                   << "QCheckBox";
    QTest::newRow("MAPPA") << "TabKCoefficienti" << QStringList{"DrawGridK", "DrawGridAdatta"} << "kit::TDrawGrid";
    QTest::newRow("MAPPA switch") << "TabKCoefficienti" << QStringList{"RadioMappaCal", "RadioAdatta"}
                                  << "QRadioButton";
    QTest::newRow("CORREZIONI") << "TabCorrezioni" << QStringList{"DrawGridTempGas", "DrawGridTempRid"}
                                << "kit::TDrawGrid";
    QTest::newRow("BENZINA radios")
        << "TabBenzina" << QStringList{"RadioGas",         "RadioRientro",         "RadioBenzina",
                                       "RadioGasAltiGiri", "RadioBenzinaAltiGiri", "RadioContributoAltiGiri"}
        << "QRadioButton";
    QTest::newRow("BENZINA grids") << "TabBenzina" << QStringList{"GridSequenza", "DrawGridSplitFuel"}
                                   << "kit::TDrawGrid";
    QTest::newRow("MODIFICA corrections")
        << "TabAutoTar"
        << QStringList{"EditCorrCarbMinimoM", "EditCorrCarbMinimoFM",   "EditCorrCarbBassoM",   "EditCorrCarbBassoFM",
                       "EditCorrCarbMedioM",  "EditCorrCarbMedioFM",    "EditCorrCarbMassimoM", "EditCorrCarbMassimoFM",
                       "EditSmagrimento",     "EditTempoExtrainiettate"}
        << "kit::TNumericEdit";
    QTest::newRow("MODIFICA bars") << "TabAutoTar" << QStringList{"TrackBarArricchimento", "TrackBarExtraInj"}
                                   << "QSlider";
    QTest::newRow("AUTOCALIBRAZIONE grids")
        << "TabAutocalibrazione"
        << QStringList{"DrawGridPetrolNum", "DrawGridKAutocal", "DrawGridPetrolMap", "DrawGridDiffK"}
        << "kit::TDrawGrid";
    QTest::newRow("AUTOCALIBRAZIONE inputs") << "TabAutocalibrazione"
                                             << QStringList{"EditNumElemPerMedia",
                                                            "EditMaxDeltaTempoAcquisito",
                                                            "EditMaxCorrezioneSuK",
                                                            "EditSogliaNumAcqValide",
                                                            "EditTempoAttesaInizioAcq",
                                                            "EditSogliaGiriPerInterpol",
                                                            "EditSogliaMAPPerInterpol",
                                                            "EditLL",
                                                            "EditLH",
                                                            "EditML",
                                                            "EditMH",
                                                            "EditHL",
                                                            "EditHH",
                                                            "EditSogliaGiriPerInterpolS"}
                                             << "kit::TNumericEdit";
    // TabTemp has no page button, yet its grid must still be found by name inside it.
    QTest::newRow("pages without a button") << "TabTemp" << QStringList{"DrawGridTemp"} << "kit::TDrawGrid";
    QTest::newRow("PRESSIONE") << "TabPressione" << QStringList{"DrawGridPressColl", "DrawGridPressDiff"}
                               << "kit::TDrawGrid";
    QTest::newRow("FILTRO") << "TabFiltroBenzina" << QStringList{"DrawGridFiltro", "DrawGridSgancio"}
                            << "kit::TDrawGrid";
    QTest::newRow("VARIATORE") << "TabVariatore" << QStringList{"DrawGridVariatore"} << "kit::TDrawGrid";
    QTest::newRow("TEST") << "TabTest" << QStringList{"DrawGridTest"} << "kit::TDrawGrid";
    QTest::newRow("status bar") << "PanelBarra"
                                << QStringList{"LabGiri",          "LabApMot",         "LabApMotBenz",  "LabApMot2",
                                               "LabApMot2Benz",    "LabLambda",        "LabLambda2",    "LabPressione",
                                               "LabPressioneColl", "LabCorrGas",       "LabTempGas",    "LabTempRid",
                                               "LabCutoff",        "LabelPressSensor", "LabelStatusObd"}
                                << "QLabel";
}

void TstConfigEditor::everyNamedControl()
{
    QFETCH(QString, page);
    QFETCH(QStringList, names);
    QFETCH(QString, className);
    EditorFixture f;
    TFormConfig &e = f.build();
    // control() looks a widget up by its Latin-1 object name. A null result fails the row at once,
    // before the loop dereferences the page.
    QWidget *p = e.control(page.toLatin1().constData());
    QVERIFY(p);
    for (const QString &n : names) {
        QWidget *w = e.control(n.toLatin1().constData());
        QVERIFY2(w, qPrintable(n));
        // inherits() compares Qt meta-object class names, which include the namespace. That is why
        // the rows spell the class as kit::TKeyComboBox and not as TKeyComboBox.
        QVERIFY2(w->inherits(className.toLatin1().constData()), qPrintable(n));
        // The control must be a descendant of the page at any depth. A control that exists
        // somewhere else in the window fails here.
        QVERIFY2(p->isAncestorOf(w), qPrintable(n));
    }
}

// The limits, steps, Tags and element bindings the pages give their inputs.
void TstConfigEditor::limitsAndTags_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("tag");
    // A dataIndex of -1 marks an input bound to a whole parameter. A value of 0 or 1 names one
    // element of an array parameter, as boundElements confirms for EditLivEmulStabilizzato at
    // element 1.
    QTest::addColumn<int>("dataIndex");
    QTest::newRow("EditGiriCambio") << "EditGiriCambio" << 400.0 << 3000.0 << 50.0 << 0 << -1;
    QTest::newRow("EditRiduttore") << "EditRiduttore" << 0.6 << 2.5 << 0.01 << 0 << -1;
    QTest::newRow("EditTempGasBassa") << "EditTempGasBassa" << -20.0 << 15.0 << 1.0 << 0 << -1;
    QTest::newRow("EditHighTemp") << "EditHighTemp" << 110.0 << 140.0 << 1.0 << 0 << -1;
    QTest::newRow("EditBassaPressione") << "EditBassaPressione" << 0.4 << 2.0 << 0.005 << 0 << -1;
    QTest::newRow("EditGiriCutoff") << "EditGiriCutoff" << 0.0 << 4000.0 << 1.0 << 0 << 0;
    QTest::newRow("EditTempoCutoff") << "EditTempoCutoff" << 0.0 << 6.0 << 0.01 << 0 << 1;
    QTest::newRow("EditTempMaxMonofuel") << "EditTempMaxMonofuel" << -40.0 << 120.0 << 1.0 << 1 << -1;
    QTest::newRow("EditTempoBenzina3") << "EditTempoBenzina3" << 0.0 << 30.0 << 0.01 << 3 << -1;
    QTest::newRow("EditGiriPerBenzina") << "EditGiriPerBenzina" << 100.0 << 9000.0 << 1.0 << 1 << -1;
    // The eight carburation corrections carry Tags 0 to 7 in the order Minimo M, Minimo FM, Basso
    // M, Basso FM, Medio M, Medio FM, Massimo M, Massimo FM. This puts Massimo FM at 7 and Basso
    // FM at 3, the tag that carburationCorrection relies on.
    QTest::newRow("EditCorrCarbMassimoFM") << "EditCorrCarbMassimoFM" << -50.0 << 50.0 << 1.0 << 7 << -1;
    QTest::newRow("EditLivEmulStabilizzato") << "EditLivEmulStabilizzato" << 0.0 << 4.9 << 0.02 << 0 << 1;
    QTest::newRow("EditHH") << "EditHH" << 1.0 << 15.0 << 1.0 << 0 << -1;
    QTest::newRow("EditSogliaGiriPerInterpolS") << "EditSogliaGiriPerInterpolS" << 0.0 << 6000.0 << 1.0 << 0 << -1;
    QTest::newRow("EditRpmForSplitFuel") << "EditRpmForSplitFuel" << 400.0 << 8000.0 << 1.0 << 0 << -1;
}

void TstConfigEditor::limitsAndTags()
{
    QFETCH(QString, input);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(int, tag);
    QFETCH(int, dataIndex);
    EditorFixture f;
    f.build();
    auto *e = f.ctl<kit::TNumericEdit>(input.toLatin1().constData());
    QVERIFY(e);
    QCOMPARE(e->MinValue(), min);
    QCOMPARE(e->MaxValue(), max);
    // Precision() is the step a typed value is rounded to. For example, the 50 of EditGiriCambio
    // turns a typed 1234 into 1250 in roundedAndClamped.
    QCOMPARE(e->Precision(), step);
    QCOMPARE(e->property("Tag").toInt(), tag);
    QCOMPARE(e->DataIndex(), dataIndex);
}

void TstConfigEditor::listItems()
{
    EditorFixture f;
    f.build();
    // The lists are read straight after build(), before any showing or translation fills them
    // again.
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboTipoObd")).size(), 9);
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboTipoObd")).last(), QStringLiteral("None"));
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboTempRiduttore")).size(), 8);
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboSonda1")), (QStringList{"Non connessa", "Anteriore", "Posteriore"}));
    QCOMPARE(f.ctl<QSlider>("TrackBarArricchimento")->minimum(), -50);
    QCOMPARE(f.ctl<QSlider>("TrackBarExtraInj")->maximum(), 18);
    QCOMPARE(f.control("RadioMonofuel2")->property("Tag").toInt(), 1);
    QCOMPARE(f.control("RadioAdattaInvertiti")->property("Tag").toInt(), 1);
    QCOMPARE(f.control("RadioContributoAltiGiri")->property("Tag").toInt(), 2);
    // Each page button's Tag equals its index in PageButtons. ButtonPageClick uses the Tag to pick
    // the page, as pageTags and tagOutOfRange show.
    for (int i = 0; i < 11; ++i)
        QCOMPARE(f.editor->PageButtons[size_t(i)]->property("Tag").toInt(), i);
}

// ------------------------------------------------------------------------------------------
// Edition and ECU-model rules

void TstConfigEditor::lambdaButtonOverShowings()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // This is ButtonSensori's place as built, with ButtonLambda in the bar above it.
    const int down = e.ButtonSensori->y();
    const int step = e.px(60);
    const struct {
        int type;
        bool lambda;
        int sensori;
    } showings[] = {{93, false, down - step}, {93, false, down - step}, {55, true, down}, {93, false, down - step}};
    for (const auto &s : showings) {
        f.setType(s.type);
        e.ApplyProfileVisibility();
        QCOMPARE(!e.ButtonLambda->isHidden(), s.lambda);
        QCOMPARE(e.ButtonSensori->y(), s.sensori);
        // The seven buttons from ButtonSensori down to ButtonVariatore keep one scaled step each,
        // so the whole lower bar moves together with ButtonSensori.
        QCOMPARE(e.ButtonVariatore->y() - e.ButtonSensori->y(), 7 * e.px(60));
    }
}

void TstConfigEditor::reducerTemperatureLimits_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<int>("sub");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // Each row gives the edition's stored-code choice, its feature bits and its sub-value, and
    // then the limits EditTempRiduttore must have after ApplyProfileVisibility().
    QTest::newRow("first stored code") << false << quint32(0) << 0 << 20.0 << 90.0;
    QTest::newRow("second stored code") << true << quint32(0) << 0 << -40.0 << 120.0;
    QTest::newRow("first code with feature 10") << false << quint32(1u << 10) << 0 << 0.0 << 90.0;
    // Feature 23 with sub 6 gives 20 to 90 even with the second stored code selected, which
    // without it would give -40 to 120.
    QTest::newRow("feature 23, sub 6") << true << quint32(1u << 23) << 6 << 20.0 << 90.0;
}

void TstConfigEditor::reducerTemperatureLimits()
{
    QFETCH(bool, second);
    QFETCH(quint32, bits);
    QFETCH(int, sub);
    QFETCH(double, min);
    QFETCH(double, max);
    EditorFixture f;
    // TestEdition is set before build(), and ApplyProfileVisibility() is then called explicitly,
    // because the limits are checked as they stand after the profile rules run.
    TestEdition::selectSecond = second;
    TestEdition::bits = bits;
    TestEdition::sub = (unsigned short)sub;
    TFormConfig &e = f.build();
    e.ApplyProfileVisibility();
    auto *edit = f.ctl<kit::TNumericEdit>("EditTempRiduttore");
    QCOMPARE(edit->MinValue(), min);
    QCOMPARE(edit->MaxValue(), max);
}

void TstConfigEditor::changeoverDelayLimit()
{
    EditorFixture f;
    // Features 23 and 16 together with sub 5 give the changeover delay input limits of 5 to 1800.
    TestEdition::bits = (1u << 23) | (1u << 16);
    TestEdition::sub = 5;
    f.build().ApplyProfileVisibility();
    auto *edit = f.ctl<kit::TNumericEdit>("EditRitMin");
    QCOMPARE(edit->MinValue(), 5.0);
    QCOMPARE(edit->MaxValue(), 1800.0);
}

void TstConfigEditor::secondProbeOnType50()
{
    const char *secondProbe[] = {"LabelTipoSonda2",  "ComboSonda2",  "LabelLambda2",           "LabLambda2",
                                 "LabelUnitLambda2", "ImageLambda2", "RadioContributoAltiGiri"};
    // Each type gets a fresh fixture, so hiding the controls for type 50 cannot carry over into
    // the check for type 55.
    for (int type : {50, 55}) {
        EditorFixture f;
        f.setType(type);
        f.build().ApplyProfileVisibility();
        for (const char *n : secondProbe)
            QVERIFY2(f.shown(n) == (type != 50), n);
    }
}

void TstConfigEditor::statusLedsDisabled()
{
    EditorFixture f;
    TestEdition::bits = 1u << 7; // no oscilloscope and no status LEDs
    f.build().ApplyProfileVisibility();
    // None of these indicator controls may be shown with edition bit 7 set.
    for (const char *n : {"ShapeReal4", "LedContributiBenzinaGrigio", "LedExtraIniettateBenzinaGrigio",
                          "LedFiltroArricchimentiGrigio", "LedFiltroExtraIniettateGrigio"})
        QVERIFY2(!f.shown(n), n);
}

// A joined question is yes when any of its codes is on, whatever the order of the codes.
void TstConfigEditor::joinedCodesInAnyOrder()
{
    EditorFixture f;
    f.dm->Slot("ConfigFlags")[0] |= 1; // mono-fuel: the first stored code alone hides the list
    // With edition bit 7 also on, the changeover list is asked about through more than one code.
    // The list must show even though the mono-fuel flag by itself would hide it.
    TestEdition::bits = 1u << 7;
    f.build().ApplyProfileVisibility();
    QVERIFY(f.shown("LabelCambio"));
    QVERIFY(f.shown("ComboCambio"));
}

// The injector name's input is read-only and, once the loader shows it for a name that no
// list item matches, stands where the injector list stood.
void TstConfigEditor::injectorNameInTheListsPlace()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    e.ApplyProfileVisibility();
    // The profile rules are applied twice, so the check covers a repeated application as well.
    // Neither pass may show the name input.
    e.ApplyProfileVisibility();
    auto *name = f.ctl<QLineEdit>("EditNameIniettore");
    QWidget *list = f.control("ComboTipoIniettore");
    QVERIFY(name->isReadOnly());
    QVERIFY(!f.shown("EditNameIniettore"));
    QVERIFY(!f.shown("LabelNameIniettore"));
    QVERIFY(!f.shown("ShapeNameIniettore"));
    QWidget *page = e.page("TabCambio");
    // The page gets a concrete size and its layout is activated, so pos() returns laid-out
    // coordinates instead of the positions the widgets had at construction.
    page->resize(800, 1200);
    page->layout()->activate();
    const QPoint listPlace = list->pos();
    QVERIFY(listPlace.y() > 0); // laid out below the page's first rows
    // The swap happens inside the same layout. After the relayout the name input must take the
    // list's position, and this holds only if both widgets share the place the layout gives them.
    list->setVisible(false);
    name->setVisible(true);
    page->layout()->activate();
    QCOMPARE(name->pos(), listPlace);
}

// The image's 8-bit texts are shown through the program's one Windows-1252 codec, as the main
// window shows the configuration name; a typed injector name goes back in that code page.
void TstConfigEditor::imageTextsInTheCodePage()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // In Windows-1252, byte 0x80 is the euro sign U+20AC and byte 0x9F is U+0178. The expected
    // texts below are these same bytes decoded.
    f.dm->NoteText = "Nota \x80";
    f.dm->InjectorName = "Inj\x9F";
    // The CAMBIO page's show handler is what reads the note and the injector name from the image
    // into the label and the input.
    e.TabCambioShow();
    QCOMPARE(f.ctl<QLabel>("LabelNoteConfig")->text(), QStringLiteral("Nota \u20AC"));
    auto *name = f.ctl<QLineEdit>("EditNameIniettore");
    QCOMPARE(name->text(), QStringLiteral("Inj\u0178"));
    name->setText(QStringLiteral("Inj \u20AC"));
    // The key-press handler encodes the input back into the code page, so the euro sign typed here
    // is stored as the single byte 0x80.
    e.EditNameIniettoreKeyPress();
    QCOMPARE(f.dm->InjectorName, QByteArray("Inj \x80"));
    QCOMPARE(name->text(), QStringLiteral("Inj \u20AC"));
}

// ------------------------------------------------------------------------------------------
// Showing and closing

void TstConfigEditor::listsAtShowing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("twoCylinders");
    QTest::addColumn<QList<int>>("cylinders");
    QTest::addColumn<int>("lambdaItems");
    // Byte 7 of the capabilities set to 0x10 adds the two-cylinder and larger codes only for type
    // 53, giving eight codes that include 20. Without it, the list keeps 3 and 4.
    QTest::newRow("type 53 with two cylinders") << 53 << true << QList<int>{2, 3, 4, 20, 5, 6, 8, 10} << 6;
    QTest::newRow("type 30 without") << 30 << false << QList<int>{3, 4} << 6;
    // Types 50 and 79 get 4 lambda-type items where the other types get 6.
    QTest::newRow("type 50") << 50 << false << QList<int>{3, 4} << 4;
    QTest::newRow("type 79") << 79 << false << QList<int>{3, 4} << 4;
}

void TstConfigEditor::listsAtShowing()
{
    QFETCH(int, type);
    QFETCH(bool, twoCylinders);
    QFETCH(QList<int>, cylinders);
    QFETCH(int, lambdaItems);
    EditorFixture f;
    f.setType(type);
    // The capabilities are marked valid in both rows. The only difference between rows is the 0x10
    // in byte 7.
    f.dm->SetParamValid("EcuCapabilities", true);
    f.dm->Slot("EcuCapabilities")[7] = twoCylinders ? 0x10 : 0;
    TFormConfig &e = f.build();
    // The lists are filled when the window is shown, so they are read only after show(). close()
    // at the end gives the polling back.
    e.show();
    QCOMPARE(codes(f.ctl<kit::TKeyComboBox>("ComboCilindri")), cylinders);
    QCOMPARE(f.ctl<kit::TKeyComboBox>("ComboTipoLambda")->count(), lambdaItems);
    e.close();
}

void TstConfigEditor::optionBoxesLoadWithoutWrites()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    f.dm->Slot("FeatureFlags")[0] |= 0x02 | 0x08; // hot start on gas, MultiAir
    // The journal is cleared after build() and after the flags are set, so the count covers only
    // what showing the window writes.
    f.ecu.journal.clear();
    e.show();
    QVERIFY(f.ctl<QCheckBox>("CheckPartenzaGasCaldo")->isChecked());
    QVERIFY(f.ctl<QCheckBox>("CheckMultiAir")->isChecked());
    QVERIFY(!f.ctl<QCheckBox>("CheckValvetronik")->isChecked());
    // Loading the boxes from the flags sets their checked state without writing anything back.
    // This is the same rule that loadingGuard checks with the Loading flag.
    QCOMPARE(configWrites(f.ecu), 0);
    e.close();
}

void TstConfigEditor::firstShowingThenPageLeftOpen()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // No page is active before the first showing.
    QVERIFY(!e.activePage());
    e.show();
    // The first showing opens TabCambio.
    QCOMPARE(e.activePage(), e.control("TabCambio"));
    e.ButtonPageClick(e.ButtonMappa);
    e.close();
    e.show();
    // A later showing reopens the page that was left open, and its button is selected again.
    QCOMPARE(e.activePage(), e.control("TabKCoefficienti"));
    QVERIFY(e.ButtonMappa->Selected());
    e.close();
}

void TstConfigEditor::pollTakenAndGivenBack_data()
{
    QTest::addColumn<bool>("connected");
    QTest::newRow("link open") << true;
    QTest::newRow("link closed") << false;
}

void TstConfigEditor::pollTakenAndGivenBack()
{
    QFETCH(bool, connected);
    EditorFixture f;
    f.ecu.connected = connected;
    TFormConfig &e = f.build();
    // Polling is started before the window is shown, so the test can see that showing takes it
    // over.
    f.dm->StartPolling();
    e.show();
    // While the editor is open, the poll target is 1, the data manager's own polling is stopped,
    // and the editor's TimerDati runs. This holds whether the link is open or closed.
    QCOMPARE(f.dm->PollTarget, 1);
    QVERIFY(!f.dm->IsPolling());
    QVERIFY(e.TimerDati->isActive());
    e.close();
    // Closing hands the poll back: the target returns to IdentityDescriptor, polling resumes and
    // the editor's timer stops.
    QCOMPARE(f.dm->PollTarget, IdentityDescriptor);
    QVERIFY(f.dm->IsPolling());
    QVERIFY(!e.TimerDati->isActive());
    // Polling is stopped so that none is left running when the fixture is destroyed.
    f.dm->StopPolling();
}

void TstConfigEditor::escapeCloses()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    e.show();
    // The window is waited on until it is exposed, so the key events below reach a window that is
    // really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    auto *edit = f.ctl<kit::TNumericEdit>("EditGiriCambio");
    // Esc pressed in a numeric input closes the whole editor.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!e.isVisible());

    e.show();
    auto *combo = f.ctl<kit::TKeyComboBox>("ComboCambio");
    combo->setFocus();
    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    // Esc pressed in an open list's popup closes the editor as well, not just the popup. It also
    // hands the polling back in the same way as close().
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QVERIFY(!e.isVisible());
    QCOMPARE(f.dm->PollTarget, IdentityDescriptor);

    // Esc in one of the editor's dialogs closes the dialog, not the editor.
    e.show();
    e.modificaMappa()->show();
    // Esc is pressed inside the dialog's own input, so it is the dialog that closes and the editor
    // stays visible.
    QTest::keyClick(e.modificaMappa()->EditData, Qt::Key_Escape);
    QVERIFY(!e.modificaMappa()->isVisible());
    QVERIFY(e.isVisible());
    e.close();
}

// ------------------------------------------------------------------------------------------
// Page bar, switch, markers

void TstConfigEditor::pageTags()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // Tag n opens pages[n]: the page order follows the Tags 0 to 10 that listItems checks.
    const char *pages[11] = {"TabCambio",   "TabLambda",    "TabSensore",         "TabKCoefficienti",
                             "TabBenzina",  "TabAutoTar",   "TabEmissioni",       "TabCorrezioni",
                             "TabTaratura", "TabVariatore", "TabAutocalibrazione"};
    for (int tag = 0; tag < 11; ++tag) {
        e.ButtonPageClick(e.PageButtons[size_t(tag)]);
        QCOMPARE(e.activePage(), e.control(pages[tag]));
        // After each click, exactly one button is selected: the one clicked.
        for (int b = 0; b < 11; ++b)
            QCOMPARE(e.PageButtons[size_t(b)]->Selected(), b == tag);
    }
}

void TstConfigEditor::tagOutOfRange()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    e.ButtonPageClick(e.ButtonSensori);
    kit::TButtonImage stray(e.PanelButton);
    // Tag 11 is one past the last page. Clicking this stray button leaves TabSensore open and
    // marks only the stray as selected, while every page button is cleared.
    stray.setProperty("Tag", 11);
    e.ButtonPageClick(&stray);
    QCOMPARE(e.activePage(), e.control("TabSensore"));
    QVERIFY(stray.Selected());
    for (kit::TButtonImage *b : e.PageButtons)
        QVERIFY(!b->Selected());
}

void TstConfigEditor::autocalButton()
{
    // Forced: the page opens and the button sits 61 pixels below the lowest visible one.
    {
        EditorFixture f;
        TFormConfig &e = f.build();
        // The forced flag is set before showing, and the showing consumes it. The flag reads false
        // afterwards, so the next showing opens normally.
        e.setOpenOnAutocalPage(true);
        e.show();
        QCOMPARE(e.activePage(), e.control("TabAutocalibrazione"));
        QVERIFY(!e.ButtonAutocalibrazione->isHidden());
        // The button sits 61 pixels below ButtonCorrezioni. This is an unscaled offset, unlike the
        // px(60) steps of the bar.
        QCOMPARE(e.ButtonAutocalibrazione->y(), e.ButtonCorrezioni->y() + 61);
        QVERIFY(!e.OpenOnAutocalPage);
        e.close();
    }
    // Running in the ECU: shown at one place over repeated showings.
    {
        EditorFixture f;
        // Both the ECU memory and the cached AutocalStatus are set to 1, so that either place the
        // editor reads says the autocalibration is running.
        f.ecu.mem(217)[0] = 1;
        f.dm->Slot("AutocalStatus")[0] = 1;
        TFormConfig &e = f.build();
        // Three showings check that the button's place does not drift between showings. They also
        // check that a running autocalibration leaves the page at TabCambio.
        for (int i = 0; i < 3; ++i) {
            e.show();
            QVERIFY(!e.ButtonAutocalibrazione->isHidden());
            QCOMPARE(e.ButtonAutocalibrazione->y(), e.ButtonCorrezioni->y() + 61);
            QCOMPARE(e.activePage(), e.control("TabCambio"));
            e.close();
        }
        // Clearing both values hides the button at the next showing.
        f.ecu.mem(217)[0] = 0;
        f.dm->Slot("AutocalStatus")[0] = 0;
        e.show();
        QVERIFY(e.ButtonAutocalibrazione->isHidden());
        e.close();
    }
}

void TstConfigEditor::enableChildren()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // Disabling everything under TabSensore is expected to reach into plain panels at any depth
    // but to stop at a group box.
    e.EnableChildren(e.control("TabSensore"), false);
    // Into a plain panel...
    QVERIFY(f.control("PanelRiscaldamento")->testAttribute(Qt::WA_ForceDisabled));
    QVERIFY(f.control("EditPiccoRiscaldamento")->testAttribute(Qt::WA_ForceDisabled));
    // ...but not into a group box, which is disabled itself.
    QVERIFY(f.control("GroupRifSensore")->testAttribute(Qt::WA_ForceDisabled));
    QVERIFY(!f.control("EditLivello1")->testAttribute(Qt::WA_ForceDisabled));
    // The page itself stays enabled: only its children are disabled.
    QVERIFY(!f.control("TabSensore")->testAttribute(Qt::WA_ForceDisabled));
}

void TstConfigEditor::fuelSwitch_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("elapsed");
    // The pulse lasts 550 ticks of the fixture's clock for type 93 and 1500 for type 55.
    QTest::newRow("type 93") << 93 << 550;
    QTest::newRow("type 55") << 55 << 1500;
}

void TstConfigEditor::fuelSwitch()
{
    QFETCH(int, type);
    QFETCH(int, elapsed);
    EditorFixture f;
    f.setType(type);
    TFormConfig &e = f.build();
    // The editor is put into the on-gas state before the click, so the switch runs its switching
    // sequence.
    e.LiveStatusWord = 0x10; // on gas
    f.ecu.journal.clear();
    // The panel stays disabled through the pulse.
    const quint32 start = f.clock.tickCount();
    e.ButtonSwitchClick();
    QCOMPARE(int(f.clock.tickCount() - start), elapsed);
    QVERIFY(f.control("PanelStato")->isEnabled());
    // Flag 5 set to 1, flag 4 up, flag 5 toggled to 0, flag 4 down: four writes of the flags.
    QCOMPARE(writesTo(f.ecu, 3), 4);
    // After the sequence, both flags are back at 0.
    QCOMPARE(f.dm->GetConfigFlag(4), 0);
    QCOMPARE(f.dm->GetConfigFlag(5), 0);
}

void TstConfigEditor::fuelSwitchWithLinkClosed()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // The link is closed after build(), so the window was built with an open link and only the
    // switch sees it closed.
    f.ecu.connected = false;
    f.ecu.journal.clear();
    const quint32 start = f.clock.tickCount();
    e.ButtonSwitchClick();
    // With the link closed, the switch writes nothing and waits no time, and it leaves no override
    // cursor set.
    QCOMPARE(configWrites(f.ecu), 0);
    QCOMPARE(f.clock.tickCount(), start);
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstConfigEditor::markers()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    CountingScope scope;
    // The lambda captures the scope by reference. The scope lives until the end of this test,
    // which is longer than the editor uses it here.
    e.ScopeSource = [&scope] { return &scope; };
    QCOMPARE(e.ActionAddMarker->shortcut(), QKeySequence(Qt::Key_F12));
    // F12's action adds a manual marker even while the scope is hidden.
    e.ActionAddMarker->trigger();
    QCOMPARE(scope.manual, 1);
    // The automatic markers need the oscilloscope shown.
    e.MarkScopeOnStateChange();
    f.dm->AutoMarkers = true;
    e.MarkScopeOnMapEdit();
    QCOMPARE(scope.ecu + scope.automatic, 0);
    scope.show();
    e.MarkScopeOnStateChange();
    e.MarkScopeOnMapEdit();
    // With the scope shown, a state change adds one ECU marker and a map edit with AutoMarkers on
    // adds one automatic marker.
    QCOMPARE(scope.ecu, 1);
    QCOMPARE(scope.automatic, 1);
    f.dm->AutoMarkers = false;
    // With AutoMarkers off, a map edit adds no automatic marker.
    e.MarkScopeOnMapEdit();
    QCOMPARE(scope.automatic, 1);
}

// ------------------------------------------------------------------------------------------
// Inputs

void TstConfigEditor::boundElements_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<int>("element");
    // Parameter 170 holds the two emulation levels as elements 0 and 1, and parameter 219 holds
    // the heating peak and period in the same way.
    QTest::newRow("emulation cut-off") << "EditLivEmulCutoff" << 170 << 0;
    QTest::newRow("emulation steady") << "EditLivEmulStabilizzato" << 170 << 1;
    QTest::newRow("heating peak") << "EditPiccoRiscaldamento" << 219 << 0;
    QTest::newRow("heating period") << "EditPeriodoRiscaldamento" << 219 << 1;
}

void TstConfigEditor::boundElements()
{
    QFETCH(QString, input);
    QFETCH(int, parameter);
    QFETCH(int, element);
    EditorFixture f;
    f.build();
    auto *e = f.ctl<kit::TNumericEdit>(input.toLatin1().constData());
    f.ecu.journal.clear();
    typeInto(e, QStringLiteral("2"));
    // An empty op in the returned call means no write to the parameter was journalled, so a
    // non-empty op shows the typed value was written.
    const FakeEcu::Call w = f.ecu.lastWriteTo(parameter);
    QVERIFY(w.op != std::string_view(""));
    QCOMPARE(w.index, element);
    // The shown value must equal the value now stored in that array element.
    QCOMPARE(e->GetValue(), f.dm->GetArrayValue(parameter, element));
}

void TstConfigEditor::refusedWriteShowsOldValue()
{
    EditorFixture f;
    f.build();
    auto *e = f.ctl<kit::TNumericEdit>("EditGiriCambio");
    const double before = f.dm->GetValue(16);
    // The fake ECU refuses the write of parameter 16, which is the parameter EditGiriCambio shows.
    f.ecu.refused.insert({16, -1});
    typeInto(e, QStringLiteral("1500"));
    // After the refusal, the input goes back to the value read before, not the 1500 that was
    // typed.
    QCOMPARE(e->GetValue(), before);
}

void TstConfigEditor::unboundInputWritesNothing()
{
    EditorFixture f;
    TFormConfig &ed = f.build();
    ed.show();
    // The test needs real keyboard focus. On a platform that cannot activate windows it is skipped
    // rather than failed.
    if (!QTest::qWaitForWindowActive(&ed))
        QSKIP("the window cannot be activated on this platform");
    ed.ButtonPageClick(ed.ButtonLambda);
    auto *e = f.ctl<kit::TNumericEdit>("EditRifLambda");
    e->setFocus();
    QCOMPARE(QApplication::focusWidget(), e);
    f.ecu.journal.clear();
    typeInto(e, QStringLiteral("1"));
    QCOMPARE(configWrites(f.ecu), 0);
    // Return still moves the focus onward from an input that has no binding, even though nothing
    // is written.
    QVERIFY(QApplication::focusWidget() != e);
    ed.close();
}

// Rounded to the step, clamped, and what the ECU keeps stays within the limits: at a limit the
// ECU's own step is taken toward the inside (0.6 V once became raw 31, 0.6078, shown 0,61).
void TstConfigEditor::roundedAndClamped_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("shown");
    QTest::newRow("rounded to the step") << "EditGiriCambio"
                                         << "1234" << 1250 << 1250.0;
    QTest::newRow("raised to the minimum") << "EditGiriCambio"
                                           << "350" << 400 << 400.0;
    // A typed value far beyond the range is clamped to the 0.6 maximum. The raw 30 that the ECU
    // keeps reads back as 0.59, which is under the limit.
    QTest::newRow("lambda offset over its maximum") << "EditLambdaOffset"
                                                    << "99999999999" << 30 << 0.59;
    // A value inside the range can still read back below what was typed: 0.3 becomes raw 15, shown
    // as 0.29.
    QTest::newRow("lambda offset inside") << "EditLambdaOffset"
                                          << "0.3" << 15 << 0.29;
    QTest::newRow("emulation level over its maximum") << "EditLivEmulAlto"
                                                      << "99" << 249 << 4.88;
    QTest::newRow("overlap at its maximum, an exact step") << "EditSovrapposizione"
                                                           << "2" << 100 << 2.0;
}

void TstConfigEditor::roundedAndClamped()
{
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(int, raw);
    QFETCH(double, shown);
    // Typed with the C locale's decimal point, whatever the desktop's language.
    const PinnedLocale pinned{QLocale::c()};
    EditorFixture f;
    f.build();
    auto *e = f.ctl<kit::TNumericEdit>(input.toLatin1().constData());
    f.ecu.journal.clear();
    typeInto(e, typed);
    // DataCode() is the parameter the input writes. The raw number compared here is the one the
    // fake ECU received.
    QCOMPARE(f.ecu.lastWriteTo(e->DataCode()).value, raw);
    QCOMPARE(e->GetValue(), shown);
    QVERIFY(e->GetValue() <= e->MaxValue());
}

void TstConfigEditor::holdingCurrentRestartsEcu()
{
    EditorFixture f;
    f.build();
    auto *e = f.ctl<kit::TNumericEdit>("EditRifLambda");
    // EditRifLambda has no binding of its own, so it is bound to parameter 56 here to reach that
    // parameter's write path.
    e->SetDataCode(56);
    f.ecu.journal.clear();
    typeInto(e, QStringLiteral("1"));
    QVERIFY(f.ecu.lastWriteTo(56).op != std::string_view(""));
    // Writing parameter 56 is followed by a Command call with 0x12 in the journal.
    QVERIFY(f.ecu.firstCall("Command", 0x12));
}

void TstConfigEditor::carburationCorrection()
{
    EditorFixture f;
    f.build();
    // Zone (1, 1) starts with a correction of 4. The typed value will be applied as a change from
    // 4.
    f.dm->SetIdleCorrection(1, 1, 4);
    QCOMPARE(f.dm->GetIdleCorrection(1, 1), 4);
    int a = 0, b = 0;
    QList<QPair<int, int>> zone, other;
    for (int row = 0; row < f.dm->GetKMapRows(); ++row)
        for (int col = 0; col < f.dm->GetKMapCols(); ++col) {
            // Every K-map cell is set to 100, and each cell is sorted by the zone GetKMapCellZone
            // reports for it, so cells outside the zone serve as controls.
            f.dm->SetKMapCell(row, col, 100);
            f.dm->GetKMapCellZone(row, col, &a, &b);
            (a == 1 && b == 1 ? zone : other).append({row, col});
        }
    QVERIFY(!zone.isEmpty());
    auto *e = f.ctl<kit::TNumericEdit>("EditCorrCarbBassoFM");
    QCOMPARE(e->property("Tag").toInt(), 3);
    // Tag 3 selects zone (1, 1). Going from 4 to 10 is a change of +6, so each cell in the zone
    // becomes 100 + 6 = 106, while every other cell stays at 100.
    typeInto(e, QStringLiteral("10"));
    for (const auto &c : zone)
        QCOMPARE(f.dm->GetKMapCell(c.first, c.second), 106);
    for (const auto &c : other)
        QCOMPARE(f.dm->GetKMapCell(c.first, c.second), 100);
    QCOMPARE(f.dm->GetIdleCorrection(1, 1), 10);
    QCOMPARE(e->GetAsInteger(), 10);
}

void TstConfigEditor::enterOnCheckBox()
{
    EditorFixture f;
    TFormConfig &ed = f.build();
    ed.show();
    auto *box = f.ctl<QCheckBox>("CheckPartenzaGasCaldo");
    // The CAMBIO page's loader shows and enables the box by ECU capability; here it only
    // carries the Enter.
    box->setVisible(true);
    box->setEnabled(true);
    const bool before = box->isChecked();
    f.ecu.journal.clear();
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->isChecked(), !before);
    // The Return key toggles the box and writes parameter 192 exactly once. The hot-start feature
    // flag follows the new checked state.
    QCOMPARE(writesTo(f.ecu, 192), 1);
    QCOMPARE(f.dm->GetFeatureFlag(OPTION_HOT_START_ON_GAS) != 0, !before);
    ed.close();
}

void TstConfigEditor::loadingGuard()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    f.ecu.journal.clear();
    // While Loading is true, a change of the box made in code writes nothing. Once Loading is back
    // to false, the same kind of change writes once.
    e.Loading = true;
    f.ctl<QCheckBox>("CheckPartenzaGasCaldo")->setChecked(true);
    e.Loading = false;
    QCOMPARE(configWrites(f.ecu), 0);
    // Without the guard the same change writes.
    f.ctl<QCheckBox>("CheckPartenzaGasCaldo")->setChecked(false);
    QCOMPARE(writesTo(f.ecu, 192), 1);
}

void TstConfigEditor::rangeHint()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    // An Italian locale makes the hint use a decimal comma, so 0.6 appears as 0,6 in the title.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    f.ctl<kit::TNumericEdit>("EditGiriCambio")->setLocale(italian);
    f.ctl<kit::TNumericEdit>("EditLambdaOffset")->setLocale(italian);
    // The enter handler takes the input it is given. The title comes from that input's limits,
    // even when the input is EditLambdaOffset and the handler is named after EditGiriCambio.
    e.EditGiriCambioEnter(f.ctl<kit::TNumericEdit>("EditGiriCambio"));
    QCOMPARE(e.BalloonHint->Title(), QStringLiteral("[400 - 3000]"));
    QVERIFY(e.BalloonHint->Showing());
    e.EditGiriCambioEnter(f.ctl<kit::TNumericEdit>("EditLambdaOffset"));
    QCOMPARE(e.BalloonHint->Title(), QStringLiteral("[0 - 0,6]"));
    // Leaving the input hides the hint.
    e.EditGiriCambioExit(f.ctl<kit::TNumericEdit>("EditLambdaOffset"));
    QVERIFY(!e.BalloonHint->Showing());
}

// ------------------------------------------------------------------------------------------
// Texts

void TstConfigEditor::captionsAfterTranslate()
{
    EditorFixture f;
    TFormConfig &e = f.build();
    e.TranslateTexts();
    QCOMPARE(e.ButtonCambio->Caption(), QStringLiteral("Cambio"));
    QCOMPARE(f.ctl<QLabel>("LabelGiriCambio")->text(), QStringLiteral("Soglia giri per il cambio"));
    QCOMPARE(f.ctl<QCheckBox>("CheckRitornoBenzina")->text(), QStringLiteral("&Ritorno automatico a benzina"));
    QCOMPARE(e.modificaMappa()->modeItem(1)->text(), QStringLiteral("Lineare"));
    // text() returns the translated text by its number, for example 118 gives n.d. here.
    QCOMPARE(e.text(118), QStringLiteral("n.d."));
    // The lists that the texts routine names: labels of the texts routine, codes unchanged.
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboAccensione")).value(3), QStringLiteral("Contagiri 2"));
    QCOMPARE(items(f.ctl<kit::TKeyComboBox>("ComboTempRiduttore")).value(0), QStringLiteral("2k"));
    // After translation, the list carries the codes 2, 0 and 5 in that order, and the first item
    // is labelled 2k.
    QCOMPARE(codes(f.ctl<kit::TKeyComboBox>("ComboTempRiduttore")), (QList<int>{2, 0, 5}));
    // The changeover delay input's unit label reads s after translation.
    QCOMPARE(f.ctl<kit::TNumericEdit>("EditRitMin")->UnitLabel()->text(), QStringLiteral("s"));
}

// The injection modes carry their mode, so the edition's order of the labels cannot make a
// choice write another mode.
void TstConfigEditor::injectionModeCodes()
{
    EditorFixture f;
    TestEdition::bits = 1u << 10;
    TFormConfig &e = f.build();
    e.TranslateTexts();
    auto *c = f.ctl<kit::TKeyComboBox>("ComboFullGroup");
    // With bit 10 set, the labels come in the order of texts 607, 550 and 551, and they carry the
    // codes 1, 0 and 2. Choosing the first item therefore selects mode 1.
    QCOMPARE(items(c), (QStringList{e.text(607), e.text(550), e.text(551)}));
    QCOMPARE(codes(c), (QList<int>{1, 0, 2}));
}

void TstConfigEditor::changeoverListBranches_data()
{
    QTest::addColumn<quint32>("bits");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("monofuel");
    // Feature 20 gives four changeover items including Monofuel. The second stored code gives
    // three, or four with feature 5. The first code with no features gives two.
    QTest::newRow("feature 20: four items") << quint32(1u << 20) << false << 4 << true;
    QTest::newRow("not the first code") << quint32(0) << true << 3 << false;
    QTest::newRow("not the first code, feature 5") << quint32(1u << 5) << true << 4 << true;
    QTest::newRow("first code, nothing more") << quint32(0) << false << 2 << false;
}

void TstConfigEditor::changeoverListBranches()
{
    QFETCH(quint32, bits);
    QFETCH(bool, second);
    QFETCH(int, count);
    QFETCH(bool, monofuel);
    EditorFixture f;
    TestEdition::bits = bits;
    TestEdition::selectSecond = second;
    // The changeover list is filled by the texts routine, so TranslateTexts() runs before the list
    // is read.
    f.build().TranslateTexts();
    auto *c = f.ctl<kit::TKeyComboBox>("ComboCambio");
    QCOMPARE(c->count(), count);
    QCOMPARE(items(c).contains(QStringLiteral("Monofuel")), monofuel);
}

void TstConfigEditor::listsKeepTheirChoice()
{
    EditorFixture f;
    TestEdition::bits = 1u << 8; // "Sensata" in the level-sensor list
    TFormConfig &e = f.build();
    e.TranslateTexts();
    auto *c = f.ctl<kit::TKeyComboBox>("ComboSensore");
    // The item is chosen by its code, not by its index, because a second translation may rebuild
    // the list in another order.
    c->setCurrentIndex(c->findData(7));
    e.TranslateTexts();
    // After the list is refilled, the current item still carries code 7.
    QCOMPARE(c->itemData(c->currentIndex()).toInt(), 7);
}

// QTEST_MAIN creates the application object and runs each private slot as a test. Each _data slot
// feeds its rows to the test of the same name.
QTEST_MAIN(TstConfigEditor)
#include "tst_config_editor.moc"
