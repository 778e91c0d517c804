#pragma once
// How the editor shows its map dialogs (the cell-change dialog and the two breakpoint dialogs):
// through one runner, so that tests answer them from a script instead of waiting on a person.
// Production: the dialog's own modal loop. GUI thread only.
#include <QDialog>

#include <deque>
#include <functional>

namespace config {

class MapDialogRunner {
public:
    virtual ~MapDialogRunner() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog &dialog) = 0;
};

// The runner in force (never null) and its replacement; the caller keeps ownership.
MapDialogRunner &mapDialogRunner();
MapDialogRunner *install(MapDialogRunner *runner);

// Test double: each dialog is handed to the next script step, which fills it and answers; a
// dialog with no step left is counted as unexpected and answered Rejected.
class ScriptedMapDialogs : public MapDialogRunner {
public:
    using Step = std::function<int(QDialog &dialog)>;
    void answer(Step step) { m_steps.push_back(std::move(step)); }
    int exec(QDialog &dialog) override;
    int shown() const { return m_shown; }
    int unexpected() const { return m_unexpected; }
    int pending() const { return int(m_steps.size()); }

private:
    std::deque<Step> m_steps;
    int m_shown = 0;
    int m_unexpected = 0;
};

// Installs a runner for the scope of the object.
class ScopedMapDialogRunner {
public:
    explicit ScopedMapDialogRunner(MapDialogRunner *runner) : m_previous(install(runner)) {}
    ~ScopedMapDialogRunner() { install(m_previous); }
    ScopedMapDialogRunner(const ScopedMapDialogRunner &) = delete;
    ScopedMapDialogRunner &operator=(const ScopedMapDialogRunner &) = delete;

private:
    MapDialogRunner *m_previous;
};

} // namespace config
