// The editor's own pictures (the plain look) and the skinned look's pictures and colours.
#include "config/ConfigS.h"

namespace config {

void TFormConfig::applySkin() {}
void TFormConfig::applyPlainPictures() {}

} // namespace config
