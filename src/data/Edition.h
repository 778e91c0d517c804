#pragma once
// What the program asks the personalisation library, in one place. The library is bound at
// start-up into PersLib() (data/AppServices.h); before that, or when a getter is absent, every
// question answers "no", 0 or empty.
//
// Features are asked by what the calling code means (has(Feature::InjectorCodeMenu)); the
// numbered codes of the library and the sub-customer variants behind each name are inside
// Edition.cpp. Several names may stand for the same code. A new edition rule adds a name there.
//
// Thread: GUI thread only.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace edition {

enum class Feature {
    // The editor's CAMBIO, SENSORI and LAMBDA pages.
    AttentionHidden,           // no attention sign on the CAMBIO page
    OwnInjectorList,           // the injector list is the edition's injector types
    InjectorLockOnType30,      // type 30 before firmware level 5: only stored code 4 changes the injector
    ReducerSizeList,           // the reducer is chosen as STD / MP / HP, not typed
    ReducerInputRestricted,    // the reducer pressure input only for stored code 4
    ReducerPressureLimits,     // the reducer and low-pressure inputs take the edition's limits
    ExtraInjectionCutType50,   // type 50 may cut extra injections
    ChangeoverLabel,           // the changeover type is shown
    EmergencyStarts,           // the emergency starts are shown
    MonofuelRadios,            // the mono-fuel panel with its two radio buttons (stored codes 3-4)
    MonofuelPanel,             // the mono-fuel panel (stored codes 2-4)
    SwitchTypeChoice,          // type 50 offers the switch type
    PressureSensorList,        // the edition's own differential-pressure sensors
    NoVyd101,                  // the VYD101 pressure sensor is not offered
    HighTempThreshold,         // the high-temperature threshold is shown (stored codes 2-4)
    ThirdEcuFamily,            // ECU type codes 37 and 38 are accepted
    OscilloscopeOff,           // the edition has no oscilloscope
    ManualsHidden,             // no manuals menu
    TwoLambdaProbesOnType56,   // a connected type 56 gets two lambda probes
    InjectorCodeMenu,          // the main window's injector-code menu
    SoftwareChoiceMenu,        // the software menu stores the choice in the registry
    HighLoadLimit,             // injector type 33 accepts load points up to 12 (else 3)
    KFactorLimit85,            // a K factor above 85 becomes 85 (load and write)
    ReducerCurveAlternate,     // reducer sensor type 0 uses curve row 34 (else 48)
    Type50Only,                // only ECU type 50 is accepted; customer 5 becomes 2
    OfflineType50,             // the offline image is of ECU type 50
    InjectorCheckDiagnosis,    // the diagnosis button opens the injector check
    PressurePresets,           // the pressure points are preset on a new configuration
    EmissionTimeInputs,        // the K-map reference dialog shows the time inputs
    CustomerVariants,          // the edition has sub-customer variants (the sub code says which)
    TwoLanguageMenu,           // the language menu lists the first two languages only
    AlternateLanguageItem,     // item 17 of the language menu is the hidden one
    AutoMarkers,               // oscilloscope markers on state changes
    GasSensorPreset,           // an ECU without the sensor-type word gets word 0x20
    SplashOpaque,              // the splash keeps its transparent colour off
    LanguageFileEdition,       // texts come from the language file
    ReducerCurve2k,            // reducer sensor types other than 1 and 2 use curve row 34 / 2000
    LevelSensorAltDefaults,    // a new configuration's level sensor: type 131 and its other references
    CrankCounterReset,         // the diagnosis window's clearing button says "Reset crank num."
    ReducerValveErrorText,     // on ECU type 79 error code 3 reads text 868
    SelfDiagnosisValveAction,  // self-diagnosis on: enable mask 2 = 1 and action (0, 2) = 1
    SelfDiagnosisSensorAction, // self-diagnosis on: enable mask 1 = 25 and action (0, 1) = 16
    ViewerTracesReduced,       // the recorded-data viewer hides the pressure-to-oxygen traces (4-11, 15-17)
    NozzleSizeHidden,          // the live view has no nozzle-size indicator
    InjectionTimeNote,         // the calibration's end notes an injection time outside the measured range
    RecordingMenuOff,          // the live view has no recording menu

    // The editor's rules at every showing and its lists.
    ReducerTempFromZero,            // stored code 1: the reducer temperature input starts at 0
    SubCustomerChangeoverLimits,    // reducer temperature 20-90 and changeover delay 5-255
    ChangeoverDelayFrom15,          // the changeover delay starts at 15
    ChangeoverDelayFrom15OnStored1, // the same, for stored code 1
    ChangeoverDelayFreeStart,       // stored code 1 without it: the changeover delay starts at 5
    ChangeoverDelayTo1800,          // the changeover delay reaches 1800
    AdvanceGrid,                    // stored code 3: the advance grid is shown
    InjectorActivationDelay,        // the injector activation delay is shown (stored codes 2-4)
    InjectorHeatingPanel,           // the injector heating panel is shown
    OhmLevelSensorList,             // the level sensors are 20 kOhm / 50 kOhm / 90 Ohm
    LevelSensorText561OnType50,     // type 50 lists the level sensor of text 561
    SensataLevelSensor,             // the level sensors include Sensata
    Wpg4LevelSensor,                // the level sensors include WPG-4
    AlternateProbeLabels,           // the lambda probe labels are texts 822 / 823
    SequentialMjFirst,              // the injection modes list sequential MJ first
    ChangeoverListWithMonofuel,     // the changeover list has the third item and Monofuel
    ChangeoverThirdItem,            // stored code 1: the changeover list has the third item
    MonofuelItem,                   // the changeover list has Monofuel (other than stored code 1)
    ValtekPressureSensor,           // the sensor of references 125 / 750 is named Valtek Type 97
    PetrolAtMinGasTimeShown,        // the option to go to petrol at the minimum gas time is shown
    ReducerRulesFirst,              // the reducer rules of the editions, in the order they are asked
    ReducerRulesSecond,
    ReducerRulesThird,
    ReducerRulesFourth,
    ReducerRulesFifth,
    ReducerRulesSixth,
    ReducerRulesSeventh,
    MultiAirEdition,       // the MultiAir option reloads the edition's defaults (else the ECU restarts)
    HighFlowInjectorSet,   // injector type 32 takes the fixed high-flow set
    InjectorFirmwareCheck, // injector type 23 checks the connected ECU's firmware
    SplitFuelHalfStep,     // injector type 33: split-fuel loads step by 0.5 (else 0.1)
};

bool has(Feature f);
// The library accepts ECUs of this customer code (_GetPersData of _GetPersEcu).
bool acceptsEcu(int customerCode);

// _GetDefInterColor: 0 plain look, else the interface colour (0x00BBGGRR) of the skinned look.
int interColor();
inline bool skinned() { return interColor() != 0; }
// _GetAppName, widened by the program's Windows-1252 codec (kit/Cp1252.h), as every 8-bit text is.
QString appName();
// _GetSubCliCode (0 when the library lacks it).
unsigned subCliCode();
// _GetCliCode(""): the edition's customer code (8 bits).
int cliCode();
// _GetConfExt(ecuType), _GetProgExt(ecuType) and _GetPass().
QByteArray confExt(int ecuType);
QByteArray progExt(int ecuType);
QByteArray pass();
// _GetPersProg(-1): the profile of the default getters.
int persProg();
// Low byte of _GetDefInjType(persProg(), 0): the edition's default injector type.
int defInjType();
// _GetDefInjType(persProg(), index) as the library answers it (255 without the getter): the
// edition's injector types, listed until one whose low byte is 255.
int defInjType(int index);
// _GetDefFuelType(persProg()): the default fuel of the offline image.
int defFuelType();
// _GetResourceId: the number n of the default configuration "#n" (0 when the getter is absent).
int resourceId(int ecuType, int fuel, int flag, int injectorType, int customerCode, int subCustomerCode);
// The same with the edition's own customer and sub-customer codes.
int resourceId(int ecuType, int fuel, int flag, int injectorType);
// _GetLoginData: the 80-byte block of the updater's argument (empty when absent).
QByteArray loginData();
// A picture resource by number ("PNG", "<id>"); a null image when missing or undecodable.
QImage picture(int id);
// A bitmap resource by number ("BITMAP", "<id>"); a null image when missing or undecodable.
QImage bitmap(int id);
// The application icon (resource "ICON" 10); a null image when missing.
QImage appIcon();
// _GetInjName: the name of an injector type as the library holds it (empty when absent), and
// the same widened by the Windows-1252 codec, as lists and messages show it.
QByteArray injName(int injectorType);
QString injectorName(int injectorType);
// _GetInjCode: the type code of an injector name (255 when the getter is absent).
int injCode(const QByteArray &name);
// _GetInjParam: the twelve fields of an injector type's parameter record; null when the
// library lacks the getter or the type.
const std::uint32_t *injParam(int injectorType);
bool hasInjParam();

} // namespace edition
