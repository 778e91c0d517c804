// The editor's texts in the language in force and its lists.
#include "config/ConfigS.h"

namespace config {

void TFormConfig::TranslateTexts() {}
void TFormConfig::BuildCylinderList() {}
void TFormConfig::BuildLambdaTypeList() {}
void TFormConfig::BuildLevelSensorList() {}

} // namespace config
