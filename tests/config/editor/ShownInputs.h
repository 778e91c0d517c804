#pragma once
// The check that what the parameter pages show lies within each shown input's limits: the
// loaders of CAMBIO, LAMBDA, SENSORI, EMISSIONI and MODIFICA CARB. run, then every numeric input
// that its page shows is read. Used after the ECU's factory state and after each default reload.
#include "config/editor/ConfigS.h"
#include "kit/controls/NumericEdit.h"

#include <QStringList>

// "Name shows v outside min..max" for every shown input outside its limits; empty when none.
inline QStringList inputsOutsideTheirLimits(config::TFormConfig &editor)
{
    const struct {
        const char *page;
        void (config::TFormConfig::*load)();
    } pages[] = {{"TabCambio", &config::TFormConfig::TabCambioShow},
                 {"TabLambda", &config::TFormConfig::TabLambdaShow},
                 {"TabSensore", &config::TFormConfig::TabSensoreShow},
                 {"TabEmissioni", &config::TFormConfig::TabEmissioniShow},
                 {"TabAutoTar", &config::TFormConfig::TabAutoTarShow}};
    QStringList outside;
    for (const auto &p : pages) {
        (editor.*p.load)();
        QWidget *page = editor.control(p.page);
        for (auto *e : page->findChildren<kit::TNumericEdit *>()) {
            if (!e->isVisibleTo(page))
                continue;
            const double v = e->GetValue();
            if (v < e->MinValue() - 1e-9 || v > e->MaxValue() + 1e-9)
                outside << QStringLiteral("%1 shows %2 outside %3..%4")
                               .arg(e->objectName())
                               .arg(v)
                               .arg(e->MinValue())
                               .arg(e->MaxValue());
        }
    }
    return outside;
}
