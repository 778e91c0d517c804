#pragma once
// The map pages' set-up: the dialogs' fixture (platform doubles in virtual time, the data module
// on the simulated ECU, the transfer service), the test edition with the feature bits a test gives,
// the map dialogs answered from a script, and one editor built on it without a main window.
#include "DialogFixture.h"
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"
#include "config/dialogs/ModMappaScript.h"
#include "config/editor/ConfigS.h"
#include "data/AppServices.h"
#include "kit/controls/DrawGrid.h"

#include <cstdio>
#include <cstring>
#include <memory>

struct MapsFixture : DialogFixture {
    config::ScriptedMapDialogs dialogs;
    config::ScopedMapDialogRunner useDialogs{&dialogs};
    std::unique_ptr<config::TFormConfig> editor;

    // bits: the edition's feature bits (code n is bit n); stored: the stored codes, the first in force.
    // profile: the simulated ECU's profile.
    explicit MapsFixture(const char *scenario = nullptr, quint32 bits = 0, const QList<QByteArray> &stored = {},
                         const char *profile = "type55")
        : DialogFixture(profile)
    {
        TestEdition::bits = bits;
        TestEdition::sub = 0;
        TestEdition::stored = stored;
        TestEdition::selectSecond = false;
        TestEdition::takeStoredCodes();
        if (scenario)
            bench->applyScenario(scenario);
        connected = connectAndRead();
        bench->clearJournal();
        boxes.clear();
        editor = std::make_unique<config::TFormConfig>(*dm, nullptr);
        editor->ensurePages(); // the tests look at the whole editor as built
    }
    ~MapsFixture() { editor.reset(); }
    bool connected = false;
    template <class T>
    T *ctl(const char *name) const
    {
        return editor->ctl<T>(name);
    }
    kit::TDrawGrid *grid(const char *name) const { return ctl<kit::TDrawGrid>(name); }
    // The ECU's K-map cell (row-major rows of 12).
    int ecuK(int row, int col) const { return int(bench->peek(84, row * 12 + col)); }
    void answerCell(const QString &text, int mode, bool ok = true, config::CellDialogSeen *seen = nullptr)
    {
        dialogs.answer(config::cellAnswer(text, mode, ok, seen));
    }
};
