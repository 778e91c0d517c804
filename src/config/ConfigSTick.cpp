// The 50 ms tick of the live status bar.
#include "config/ConfigS.h"

#include <QTimer>

namespace config {

void TFormConfig::TimerDatiTimer()
{
    TimerDati->stop();
    TimerDati->start();
}

} // namespace config
