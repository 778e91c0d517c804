/*
 * Builds the editor's single table of control bindings and the functions that read and write one
 * row against the data module. Rows are composed from small constexpr builders: option, flag or
 * accessor sets the source, and withAfter, restarting, pausingTimer and inverted each set one more
 * field on a copy. findBinding looks a control up by name with a linear scan, so the first row
 * with a given name wins. readBinding turns a row into a double (flags and options as 1 or 0,
 * after inversion), and writeBinding writes that same form back, then restarts the ECU when the
 * row or its parameter asks for it.
 */
#include "config/editor/ConfigBindings.h"
#include "config/editor/ConfigSOptions.h"

#include "data/iodata.h"

#include <QByteArray>
#include <cstring>

namespace config {
namespace {

// Every field other than control, source and number keeps its default: guarded, not inverted, no
// restart, no accessors, no hook.
constexpr Binding option(const char *control, int number)
{
    Binding b;
    b.control = control;
    b.source = Binding::Source::Option;
    b.number = number;
    return b;
}

// Reuses option so the control and number are set in one place; only the source changes, to the
// config flags.
constexpr Binding flag(const char *control, int number)
{
    Binding b = option(control, number);
    b.source = Binding::Source::ConfigFlag;
    return b;
}

constexpr Binding accessor(const char *control, double (*get)(TStreamDati &), void (*set)(TStreamDati &, double))
{
    Binding b;
    b.control = control;
    b.source = Binding::Source::Accessor;
    b.get = get;
    b.set = set;
    return b;
}

// Each modifier takes the row by value and returns the changed copy, so they nest in any order;
// pausingTimer(restarting(flag(...))) ends with both fields set.
constexpr Binding withAfter(Binding b, void (*after)(TFormConfig &, QWidget *))
{
    b.after = after;
    return b;
}

constexpr Binding restarting(Binding b)
{
    b.restart = true;
    return b;
}

constexpr Binding pausingTimer(Binding b)
{
    b.pausesTimer = true;
    return b;
}

constexpr Binding inverted(Binding b)
{
    b.inverted = true;
    return b;
}

// The rows, one section per piece of work; add a row to your section.
const Binding kBindings[] = {
    // ---- shell: check boxes whose click only writes their option bit
    option("CheckPartenzaGasCaldo", OPTION_HOT_START_ON_GAS),

    // ---- map pages

    // ---- changes with default reloads: option handlers
    withAfter(option("CheckValvetronik", 2), options::infoWhenTickedKeyOn),
    withAfter(option("CheckStartAndStop", 12), options::infoWhenTickedKeyOn),
    withAfter(accessor("CheckTempGasBassa", options::lowGasTemp, options::setLowGasTemp), options::lowGasTempShown),
    restarting(withAfter(accessor("CheckSegnaleGiri", options::rpmSignalType, options::setRpmSignalType),
                         options::rpmSignalShown)),
    withAfter(flag("CheckElettrovalvole", CONFIG_FLAG_EARLY_GAS_VALVES), options::earlyValvesInfo),
    withAfter(option("CheckRiscaldamentoIniettori", 6), options::heatingShown),
    accessor("CheckSvuotamentoSerbatoio", options::tankEmptying, options::setTankEmptying),
    withAfter(inverted(flag("CheckExtraInj", CONFIG_FLAG_EXTRA_INJECTION_SENSITIVITY_OFF)), options::extraInjPanel),
    withAfter(option("CheckTagliaExtraIniettate", 0), options::extraInjCutShown),
    withAfter(flag("CheckAdattativita", CONFIG_FLAG_ADAPTIVITY), options::adaptivityShown),
    option("CheckAzzeraErroriObd", 4),
    option("CheckAzzeraBlackListObd", 7),
    option("CheckBloccoAdattativitaAlMinimo", 21),
    pausingTimer(restarting(flag("ComboCommutatore", CONFIG_FLAG_SWITCH_BUTTON_ONLY))),
    restarting(withAfter(accessor("ComboSonda1", options::probe1Mode, options::setProbe1Mode), options::lambdaLayout)),
    restarting(withAfter(accessor("ComboSonda2", options::probe2Mode, options::setProbe2Mode), options::lambdaLayout)),
    restarting(accessor("ComboTipoObd", options::obdType, options::setObdType)),
    accessor("RadioAdattaDiritti", options::adaptStraight, options::setAdaptStraight),
    accessor("RadioAdattaInvertiti", options::adaptStraight, options::setAdaptInverted),
};

} // namespace

// The span's size comes from the array itself, so an appended row is served without any other
// change.
std::span<const Binding> bindingTable() { return kBindings; }

const Binding *findBinding(const char *controlName)
{
    // strcmp reads both strings, so controlName and every row's control must be non-null and
    // NUL-terminated.
    for (const Binding &b : kBindings)
        if (std::strcmp(b.control, controlName) == 0)
            return &b;
    return nullptr;
}

// writeBinding consults this only for Parameter rows, so a flag or option numbered 56 or 118 never
// triggers a restart.
bool restartsEcu(int parameter) { return parameter == 56 || parameter == 118; }

double readBinding(const Binding &b, TStreamDati &data)
{
    switch (b.source) {
    case Binding::Source::Parameter:
        // A negative element selects the scalar value; number 10 with element 2 reads
        // GetArrayValue(10, 2).
        return b.element < 0 ? data.GetValue(b.number) : data.GetArrayValue(b.number, b.element);
    case Binding::Source::Accessor: return b.get ? b.get(data) : 0.0;
    case Binding::Source::ConfigFlag: {
        const bool on = data.GetConfigFlag(b.number) != 0;
        // Inversion is an XOR: a set flag on an inverted row reads 0.0 and a clear one reads 1.0,
        // so an inverted box is ticked while its flag is clear.
        return (on != b.inverted) ? 1.0 : 0.0;
    }
    case Binding::Source::Option: {
        const bool on = data.GetFeatureFlag(b.number) != 0;
        return (on != b.inverted) ? 1.0 : 0.0;
    }
    }
    // Reached only for a Source value outside the four enumerators.
    return 0.0;
}

void writeBinding(const Binding &b, TStreamDati &data, double value)
{
    switch (b.source) {
    case Binding::Source::Parameter:
        if (b.element < 0)
            data.SetValue(b.number, value);
        else
            data.SetArrayValue(b.number, b.element, value);
        break;
    case Binding::Source::Accessor:
        if (b.set)
            b.set(data, value);
        break;
    // Any non-zero value counts as on, and the same XOR as readBinding applies: writing 1.0 to an
    // inverted row gives (true != true) = false and clears the flag.
    case Binding::Source::ConfigFlag: data.SetConfigFlag(b.number, (value != 0.0) != b.inverted); break;
    case Binding::Source::Option: data.SetFeatureFlag(b.number, (value != 0.0) != b.inverted); break;
    }
    // The restart follows the write whatever the write did, including an Accessor row with no
    // setter.
    if (b.restart || (b.source == Binding::Source::Parameter && restartsEcu(b.number)))
        data.RestartEcu();
}

} // namespace config
