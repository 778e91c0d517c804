// The members that the map pages and the changes with default reloads fill. Each stays empty
// here until its work defines it in a file of its own; delete its body from this file then.
#include "config/ConfigS.h"

#include "config/ConfigSTables.h"

namespace config {

// ---- page loaders
void TFormConfig::TabCambioShow() {}
void TFormConfig::TabLambdaShow() {}
void TFormConfig::TabSensoreShow() {}
void TFormConfig::TabEmissioniShow() {}
void TFormConfig::TabAutoTarShow() {}
void TFormConfig::TabCorrezioniShow() {}
void TFormConfig::TabKCoefficientiShow() {}
void TFormConfig::TabAutocalibrazioneShow() {}

// ---- routines of the map and lambda work
void TFormConfig::UpdateLambdaLayout() {}
void TFormConfig::ComputeKMapRange() {}

// ---- grid painters and hand-written handlers
void TFormConfig::installGridPainters() {}
void TFormConfig::connectMapHandlers() {}

} // namespace config
