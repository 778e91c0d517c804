#pragma once
// The side effects of the option rows of the binding table (ConfigBindings.cpp) and the
// accessor pairs those rows use; defined in ConfigSOptions.cpp.
class QWidget;
class TStreamDati;

namespace config {
class TFormConfig;

namespace options {
// Shows or hides the editor's control of that name, if it has one.
void showNamed(TFormConfig &e, const char *name, bool on);

// Side effects (run after the write, and while Loading for the display part).
void infoWhenTickedKeyOn(TFormConfig &e, QWidget *box);
void lowGasTempShown(TFormConfig &e, QWidget *box);
void rpmSignalShown(TFormConfig &e, QWidget *box);
void earlyValvesInfo(TFormConfig &e, QWidget *box);
void heatingShown(TFormConfig &e, QWidget *box);
void extraInjPanel(TFormConfig &e, QWidget *box);
void extraInjCutShown(TFormConfig &e, QWidget *box);
void adaptivityShown(TFormConfig &e, QWidget *box);
void lambdaLayout(TFormConfig &e, QWidget *box);

// Accessor pairs.
double lowGasTemp(TStreamDati &d);
void setLowGasTemp(TStreamDati &d, double ticked);
double rpmSignalType(TStreamDati &d);
void setRpmSignalType(TStreamDati &d, double ticked);
double tankEmptying(TStreamDati &d);
void setTankEmptying(TStreamDati &d, double ticked);
double probe1Mode(TStreamDati &d);
void setProbe1Mode(TStreamDati &d, double mode);
double probe2Mode(TStreamDati &d);
void setProbe2Mode(TStreamDati &d, double mode);
double obdType(TStreamDati &d);
void setObdType(TStreamDati &d, double index);
double adaptStraight(TStreamDati &d);
void setAdaptStraight(TStreamDati &d, double);
void setAdaptInverted(TStreamDati &d, double);
} // namespace options
} // namespace config
