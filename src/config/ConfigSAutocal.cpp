// The AUTOCALIBRAZIONE page's sub-commands of the advanced auto-calibration.
#include "config/ConfigS.h"

#include "data/Edition.h"
#include "data/iodata.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QAbstractButton>

namespace config {

// Sub-commands 1 to 3 map to start, restart and end. Any other value returns without a message.
// When the module accepts the command, the auto-calibration state is read back before the box
// shows text 960. A refusal shows text 959.
void TFormConfig::runAutocalCommand(int subCommand)
{
    bool accepted = false;
    switch (subCommand) {
    case 1:
        accepted = m_data.AutocalStart(); // "Reset": stop and discard the samples
        break;
    case 2:
        accepted = m_data.AutocalRestart();
        break;
    case 3:
        accepted = m_data.AutocalEnd();
        break;
    default:
        return;
    }
    if (accepted)
        m_data.ReadAutocalibration();
    platform::messageBoxes().show(this, text(accepted ? 960 : 959), edition::appName(),
                                  platform::mb::Ok | platform::mb::IconInformation);
}

void TFormConfig::connectAutocalHandlers()
{
    auto button = [this](const char *name, void (TFormConfig::*handler)()) {
        // A button missing from the form is skipped without error. The member-function pointer is
        // called through the captured this.
        if (auto *b = ctl<QAbstractButton>(name))
            connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    button("ButtonAdAutocalReset", &TFormConfig::ButtonAdAutocalResetClick);
    button("ButtonAdAutocalRestart", &TFormConfig::ButtonAdAutocalRestartClick);
    button("ButtonAdAutocalEnd", &TFormConfig::ButtonAdAutocalEndClick);
}

} // namespace config
