#pragma once
// The one binding of the editor's controls to the data module. A numeric input is bound by its
// DataCode and DataIndex (set from the page tables); every check box, radio button, track bar
// and list that writes into the ECU has one row here saying what it shows and writes, whether
// the Loading guard holds it, whether the ECU restarts after the write, and a hook for the
// side effect that follows. The editor's Enter and click paths (ConfigSInputs.cpp) run the
// rows: write, then show what the image holds afterwards (the setter's result is not looked
// at: a refused write shows the old value).
#include <span>

class QWidget;
class TStreamDati;

namespace config {

class TFormConfig;

struct Binding {
    enum class Source {
        Parameter,  // GetValue / SetValue (element < 0) or GetArrayValue / SetArrayValue
        Accessor,   // a named accessor pair (get, set)
        ConfigFlag, // GetConfigFlag / SetConfigFlag
        Option,     // GetFeatureFlag / SetFeatureFlag
    };
    const char *control = nullptr;
    Source source = Source::Parameter;
    int number = -1;          // parameter, flag or option number
    int element = -1;         // array element of a parameter (-1: scalar)
    bool inverted = false;    // a box ticked while the flag or option is clear
    bool guarded = true;      // the Loading guard holds the write
    bool restart = false;     // TStreamDati::RestartEcu after the write
    bool pausesTimer = false; // TimerDati stops before the write and starts after its restart
    double (*get)(TStreamDati &) = nullptr;
    void (*set)(TStreamDati &, double) = nullptr;
    // The side effect, run after the write and also while Loading holds it (display work).
    void (*after)(TFormConfig &, QWidget *control) = nullptr;
};

// Every row of the editor.
std::span<const Binding> bindingTable();
// The row of a control (by object name), or null.
const Binding *findBinding(const char *controlName);

// What a row shows (a box: 1 ticked, 0 not; a list: the item; a bar: the position).
double readBinding(const Binding &b, TStreamDati &data);
// Writes value (as readBinding gives it) into the data module, then restarts when asked.
void writeBinding(const Binding &b, TStreamDati &data, double value);

// The parameters whose write restarts the ECU (holding current and its frequency).
bool restartsEcu(int parameter);

} // namespace config
