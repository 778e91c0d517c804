// The edition and ECU-model rules applied at every showing.
#include "config/ConfigS.h"

namespace config {

void TFormConfig::ApplyProfileVisibility() { FormResize(); }

} // namespace config
