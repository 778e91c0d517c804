#pragma once
// Script steps that answer the cell-change dialog in tests (with ScriptedMapDialogs).
#include "config/dialogs/MapDialogs.h"
#include "config/dialogs/ModMappa.h"

#include <QGroupBox>
#include <QLineEdit>

namespace config {

// Types `text`, chooses `mode` and closes with OK (or Cancel). `seen`, when given, receives the
// text the dialog showed and whether its mode group was enabled.
struct CellDialogSeen {
    QString text;
    int mode = -1;
    bool modeEnabled = false;
    bool realMode = false;
};
inline ScriptedMapDialogs::Step cellAnswer(const QString &text, int mode, bool ok = true,
                                           CellDialogSeen *seen = nullptr)
{
    return [=](QDialog &d) {
        auto *m = qobject_cast<TFormModificaMappa *>(&d);
        if (!m)
            return int(QDialog::Rejected);
        if (seen)
            *seen = {m->EditData->text(), m->modeIndex(), m->GroupModalita->isEnabled(), m->RealMode};
        m->EditData->setText(text);
        m->setModeIndex(mode);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
}

} // namespace config
