/*
 * Ties named controls to where their value lives in the data module: a parameter or one of its
 * array elements, an accessor pair, a configuration flag or a feature flag. findBinding looks a
 * control up in the fixed table. readBinding returns the value as a double, with flags as 1.0 or
 * 0.0 after optional inversion. writeBinding stores a value back, then restarts the ECU when the
 * row asks for it or the parameter needs it.
 */
#include "config/ConfigBindings.h"

#include "data/iodata.h"

#include <QByteArray>
#include <cstring>

namespace config {
namespace {

// Builds an Option row. Every field not set here keeps Binding's default.
constexpr Binding option(const char *control, int number)
{
    Binding b;
    b.control = control;
    b.source = Binding::Source::Option;
    b.number = number;
    return b;
}

// The rows, one section per piece of work; add a row to your section.
const Binding kBindings[] = {
    // ---- shell: check boxes whose click only writes their option bit
    option("CheckPartenzaGasCaldo", OPTION_HOT_START_ON_GAS),

    // ---- map pages

    // ---- changes with default reloads
};

} // namespace

std::span<const Binding> bindingTable() { return kBindings; }

const Binding *findBinding(const char *controlName)
{
    // A linear search where the first match wins, so a later row with the same control name is
    // never found.
    for (const Binding &b : kBindings)
        if (std::strcmp(b.control, controlName) == 0)
            return &b;
    return nullptr;
}

// These two parameter numbers are the only ones that make writeBinding restart the ECU after any
// write to them.
bool restartsEcu(int parameter) { return parameter == 56 || parameter == 118; }

double readBinding(const Binding &b, TStreamDati &data)
{
    switch (b.source) {
    case Binding::Source::Parameter:
        // A negative element marks a scalar parameter. Otherwise it indexes the parameter's array.
        return b.element < 0 ? data.GetValue(b.number) : data.GetArrayValue(b.number, b.element);
    case Binding::Source::Accessor:
        return b.get ? b.get(data) : 0.0;
    case Binding::Source::ConfigFlag: {
        const bool on = data.GetConfigFlag(b.number) != 0;
        // The != acts as XOR: a set flag on an inverted row reads 0.0.
        return (on != b.inverted) ? 1.0 : 0.0;
    }
    case Binding::Source::Option: {
        const bool on = data.GetFeatureFlag(b.number) != 0;
        return (on != b.inverted) ? 1.0 : 0.0;
    }
    }
    // Reached only for a source value outside the enumerators.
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
    case Binding::Source::ConfigFlag:
        // Any nonzero value counts as on: 0.5 sets the flag on a row that is not inverted.
        data.SetConfigFlag(b.number, (value != 0.0) != b.inverted);
        break;
    case Binding::Source::Option:
        data.SetFeatureFlag(b.number, (value != 0.0) != b.inverted);
        break;
    }
    // The restart runs after the write, and runs even when an Accessor row has no setter.
    if (b.restart || (b.source == Binding::Source::Parameter && restartsEcu(b.number)))
        data.RestartEcu();
}

} // namespace config
