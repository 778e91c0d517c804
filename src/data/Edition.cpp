/*
 * Answers the program's edition questions from the personalisation library bound into PersLib().
 * has() scans kRules for the asked feature, builds each row's code text from the code table, lets
 * the library judge it through persGetPersData, and checks the row's sub-customer code. The other
 * functions mostly wrap one getter each and fall back to 0, 255, empty or null when it is absent.
 * The code accessors read the slots that InitPersCodes filled, so feature answers depend on that
 * having run.
 */
#include "data/Edition.h"

#include "data/AppServices.h"
#include "kit/Cp1252.h"

namespace edition {

namespace {
// The library's codes behind each feature, and the sub-customer code it also needs (0: any).
// A feature holds when any of its rows does; a row asks once for its codes written one after
// the other.
struct Rule {
    Feature feature;
    // Called afresh at every has(), so the text reflects the code table as it is at that moment.
    QByteArray (*codes)();
    unsigned sub;
};

// Codes are joined byte after byte with no separator, and the library receives them as one text.
QByteArray thirdFamilyCodes()
{
    return PersCode0() + PersCode2() + PersCode3() + PersCode4() + PersCode8() + PersCode9();
}
QByteArray highLoadCodes() { return PersCode12() + PersCode5(); }
QByteArray injectorCheckCodes() { return PersCode14() + PersCode17(); }
QByteArray changeoverLabelCodes() { return PersCode15() + PersCode4() + PersCode10() + PersCode7(); }
QByteArray changeoverDelayFreeCodes() { return PersCode7() + PersCode15() + PersCode10(); }
QByteArray changeoverMonofuelCodes() { return PersCode15() + PersCode4() + PersCode10() + PersCode7() + PersCode20(); }
QByteArray changeoverThirdCodes() { return PersCode4() + PersCode10(); }
QByteArray monofuelItemCodes() { return PersCode5() + PersCode1() + PersCode8() + PersCode9(); }
QByteArray reducerFirstCodes() { return PersCode5() + PersCode16() + PersCode15() + PersCode17(); }
QByteArray reducerSecondCodes() { return PersCode9() + PersCode11(); }

// Rows of one feature are alternatives: ReducerInputRestricted holds on code 26 alone, or on code
// 23 when the sub-customer code is 5 or 6.
const Rule kRules[] = {
    {Feature::AttentionHidden, PersCode23, 11},
    {Feature::OwnInjectorList, PersCode12, 0},
    {Feature::OwnInjectorList, PersCode10, 0},
    {Feature::InjectorLockOnType30, PersCode19, 0},
    {Feature::ReducerSizeList, PersCode15, 0},
    {Feature::ReducerInputRestricted, PersCode26, 0},
    {Feature::ReducerInputRestricted, PersCode23, 5},
    {Feature::ReducerInputRestricted, PersCode23, 6},
    {Feature::ReducerPressureLimits, PersCode12, 0},
    {Feature::ExtraInjectionCutType50, PersCode13, 6},
    {Feature::ChangeoverLabel, changeoverLabelCodes, 0},
    {Feature::EmergencyStarts, PersCode23, 17},
    {Feature::MonofuelRadios, PersCode10, 0},
    {Feature::MonofuelPanel, PersCode9, 0},
    {Feature::SwitchTypeChoice, PersCode2, 0},
    {Feature::PressureSensorList, PersCode12, 0},
    {Feature::NoVyd101, PersCode23, 21},
    {Feature::HighTempThreshold, PersCode19, 0},
    {Feature::ThirdEcuFamily, thirdFamilyCodes, 0},
    {Feature::OscilloscopeOff, PersCode7, 0},
    {Feature::ManualsHidden, PersCode8, 0},
    {Feature::TwoLambdaProbesOnType56, PersCode8, 0},
    {Feature::InjectorCodeMenu, PersCode9, 0},
    {Feature::SoftwareChoiceMenu, PersCode12, 0},
    {Feature::HighLoadLimit, highLoadCodes, 0},
    {Feature::KFactorLimit85, PersCode13, 0},
    {Feature::ReducerCurveAlternate, PersCode13, 0},
    {Feature::Type50Only, PersCode13, 6},
    {Feature::OfflineType50, PersCode14, 0},
    {Feature::InjectorCheckDiagnosis, injectorCheckCodes, 0},
    {Feature::PressurePresets, PersCode15, 0},
    {Feature::EmissionTimeInputs, PersCode16, 0},
    {Feature::CustomerVariants, PersCode23, 0},
    {Feature::TwoLanguageMenu, PersCode23, 15},
    {Feature::AlternateLanguageItem, PersCode23, 17},
    {Feature::AutoMarkers, PersCode23, 17},
    {Feature::GasSensorPreset, PersCode23, 17},
    {Feature::SplashOpaque, PersCode23, 19},
    {Feature::LanguageFileEdition, PersCode26, 0},
    {Feature::ReducerCurve2k, PersCode26, 0},
    {Feature::LevelSensorAltDefaults, PersCode26, 0},
    {Feature::ReducerCurve2k, PersCode23, 5},
    {Feature::ReducerCurve2k, PersCode23, 6},
    {Feature::CrankCounterReset, PersCode13, 6},
    {Feature::ReducerValveErrorText, PersCode19, 0},
    {Feature::SelfDiagnosisValveAction, PersCode19, 0},
    {Feature::SelfDiagnosisSensorAction, PersCode16, 0},
    {Feature::ViewerTracesReduced, PersCode19, 0},
    {Feature::NozzleSizeHidden, PersCode15, 0},
    {Feature::InjectionTimeNote, PersCode17, 0},
    {Feature::RecordingMenuOff, PersCode20, 0},
    {Feature::ReducerTempFromZero, PersCode10, 0},
    {Feature::SubCustomerChangeoverLimits, PersCode23, 5},
    {Feature::SubCustomerChangeoverLimits, PersCode23, 6},
    {Feature::ChangeoverDelayFrom15, PersCode13, 6},
    {Feature::ChangeoverDelayFrom15OnStored1, PersCode19, 0},
    {Feature::ChangeoverDelayFreeStart, changeoverDelayFreeCodes, 0},
    {Feature::ChangeoverDelayTo1800, PersCode16, 0},
    {Feature::AdvanceGrid, PersCode1, 0},
    {Feature::InjectorActivationDelay, PersCode12, 0},
    {Feature::InjectorHeatingPanel, PersCode9, 0},
    {Feature::OhmLevelSensorList, PersCode23, 5},
    {Feature::OhmLevelSensorList, PersCode23, 6},
    {Feature::LevelSensorText561OnType50, PersCode2, 0},
    {Feature::SensataLevelSensor, PersCode8, 0},
    {Feature::Wpg4LevelSensor, PersCode23, 17},
    {Feature::AlternateProbeLabels, PersCode13, 0},
    {Feature::SequentialMjFirst, PersCode10, 0},
    {Feature::ChangeoverListWithMonofuel, changeoverMonofuelCodes, 0},
    {Feature::ChangeoverThirdItem, changeoverThirdCodes, 0},
    {Feature::MonofuelItem, monofuelItemCodes, 0},
    {Feature::ValtekPressureSensor, PersCode12, 0},
    {Feature::PetrolAtMinGasTimeShown, PersCode9, 0},
    {Feature::ReducerRulesFirst, reducerFirstCodes, 0},
    {Feature::ReducerRulesSecond, reducerSecondCodes, 0},
    {Feature::ReducerRulesThird, PersCode7, 0},
    {Feature::ReducerRulesFourth, PersCode14, 0},
    {Feature::ReducerRulesFifth, PersCode12, 0},
    {Feature::ReducerRulesSixth, PersCode2, 0},
    {Feature::ReducerRulesSeventh, PersCode23, 4},
    {Feature::MultiAirEdition, PersCode12, 0},
    {Feature::HighFlowInjectorSet, PersCode14, 0},
    {Feature::InjectorFirmwareCheck, PersCode9, 0},
    {Feature::SplitFuelHalfStep, PersCode12, 0},
};

QByteArray text(const char *s) { return s ? QByteArray(s) : QByteArray(); }
} // namespace

bool has(Feature f)
{
    for (const Rule &r : kRules)
        if (r.feature == f && persGetPersData(r.codes()) && (r.sub == 0 || subCliCode() == r.sub))
            return true;
    return false;
}

bool acceptsEcu(int customerCode)
{
    const auto &g = PersLib();
    // The customer code is narrowed to 8 bits, so 261 is asked as 5; without GetPersEcu the
    // library is asked with an empty text.
    return persGetPersData(text(g.GetPersEcu ? g.GetPersEcu(static_cast<unsigned char>(customerCode)) : nullptr));
}

int interColor()
{
    const auto &g = PersLib();
    return g.GetDefInterColor ? g.GetDefInterColor() : 0;
}

QString appName() { return cp1252::toUnicode(persAppName()); }

unsigned subCliCode() { return persSubCliCode(); }

int cliCode() { return persCliCode(); }

QByteArray confExt(int ecuType)
{
    const auto &g = PersLib();
    return text(g.GetConfExt ? g.GetConfExt(ecuType) : nullptr);
}

QByteArray progExt(int ecuType)
{
    const auto &g = PersLib();
    return text(g.GetProgExt ? g.GetProgExt(ecuType) : nullptr);
}

QByteArray pass() { return persPass(); }

int persProg()
{
    const auto &g = PersLib();
    // Asked with -1 on every call; defInjType and defFuelType pass its answer on as the profile.
    return g.GetPersProg ? g.GetPersProg(-1) : 0;
}

int defInjType()
{
    const auto &g = PersLib();
    // Only the low byte is kept here and the fallback is 0, while the indexed form returns the
    // whole value and 255 without the getter.
    return g.GetDefInjType ? (g.GetDefInjType(persProg(), 0) & 0xFF) : 0;
}

int defInjType(int index)
{
    const auto &g = PersLib();
    return g.GetDefInjType ? g.GetDefInjType(persProg(), index) : 255;
}

int defFuelType()
{
    const auto &g = PersLib();
    return g.GetDefFuelType ? g.GetDefFuelType(persProg()) : 0;
}

int resourceId(int ecuType, int fuel, int flag, int injectorType, int customerCode, int subCustomerCode)
{
    const auto &g = PersLib();
    return g.GetResourceId ? g.GetResourceId(ecuType, fuel, flag, injectorType, customerCode, subCustomerCode) : 0;
}

int resourceId(int ecuType, int fuel, int flag, int injectorType)
{
    // The edition's customer and sub-customer codes are read afresh at each call.
    return resourceId(ecuType, fuel, flag, injectorType, cliCode(), int(subCliCode()));
}

QByteArray loginData()
{
    constexpr int kLoginDataSize = 80;
    const auto &g = PersLib();
    const unsigned char *d = g.GetLoginData ? g.GetLoginData() : nullptr;
    // The block is taken as exactly 80 bytes from the returned pointer; the library is not asked
    // for its length.
    return d ? QByteArray(reinterpret_cast<const char *>(d), kLoginDataSize) : QByteArray();
}

namespace {
QImage resourceImage(const char *type, int id)
{
    const auto &g = PersLib();
    if (!g.GetResource)
        return {};
    int size = 0;
    // The resource name is the decimal text of the number, so 10 gives "10".
    const QByteArray name = QByteArray::number(id);
    const unsigned char *data = g.GetResource(type, name.constData(), &size);
    if (!data || size <= 0)
        return {};
    // QImage::fromData detects the format from the bytes themselves, and bytes it cannot decode
    // give a null image.
    return QImage::fromData(data, size);
}
} // namespace

// picture and bitmap differ only in the resource type passed to the library.
QImage picture(int id) { return resourceImage("PNG", id); }
QImage bitmap(int id) { return resourceImage("BITMAP", id); }

QImage appIcon() { return resourceImage("ICON", 10); }

QByteArray injName(int injectorType) { return persInjName(injectorType); }

QString injectorName(int injectorType) { return cp1252::toUnicode(persInjName(injectorType)); }

int injCode(const QByteArray &name)
{
    const auto &g = PersLib();
    return g.GetInjCode ? g.GetInjCode(name.constData()) : 255;
}

const std::uint32_t *injParam(int injectorType)
{
    const auto &g = PersLib();
    // The library's pointer is passed on as it is and is not copied here.
    return g.GetInjParam ? static_cast<const std::uint32_t *>(g.GetInjParam(injectorType)) : nullptr;
}

// Tells whether the optional getter is bound, so callers can tell a missing getter from a type the
// library lacks; injParam returns null in both cases.
bool hasInjParam() { return PersLib().GetInjParam != nullptr; }

} // namespace edition
