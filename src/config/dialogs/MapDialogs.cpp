/*
 * Keeps the runner in force in one global, which defaults to a runner that calls QDialog::exec.
 */
#include "config/dialogs/MapDialogs.h"

namespace config {

namespace {
class ModalRunner : public MapDialogRunner {
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};
ModalRunner g_modal;
MapDialogRunner *g_runner = &g_modal;
} // namespace

MapDialogRunner &mapDialogRunner() { return *g_runner; }

MapDialogRunner *install(MapDialogRunner *runner)
{
    // The default runner is handed back as nullptr, which install turns back into the default, so
    // ScopedMapDialogRunner restores it.
    MapDialogRunner *previous = g_runner == &g_modal ? nullptr : g_runner;
    g_runner = runner ? runner : &g_modal;
    return previous;
}

int ScriptedMapDialogs::exec(QDialog &dialog)
{
    ++m_shown;
    if (m_steps.empty()) {
        ++m_unexpected;
        return QDialog::Rejected;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    return step(dialog);
}

} // namespace config
