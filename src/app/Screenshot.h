#pragma once
// "--screenshot FILE": the program takes a picture of the whole screen once the main window is
// at rest after its automatic connect, saves it as FILE (PNG) and ends.
//
// GUI thread only.
#include <QString>
#include <QStringList>

#include <functional>

namespace app {

class TFormMain;

namespace screenshot {
// The FILE after "--screenshot" in the program's arguments; empty when there is none.
QString fileFromArguments(const QStringList &arguments);
// After main's firstIdleDone() and the paints it leaves pending: saves the screen into file,
// then calls done (with false when the picture could not be saved). By default done ends the
// event loop (exit code 0, or 1 when the picture could not be saved).
void takeWhenIdle(TFormMain &main, const QString &file, std::function<void(bool saved)> done = {});
} // namespace screenshot

} // namespace app
