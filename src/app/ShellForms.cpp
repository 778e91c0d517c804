/*
 * Builds the two placeholder windows as top-level widgets with a centred caption. Each registers
 * with platform::forms on construction and unregisters on destruction. The configuration window
 * also runs onClosed after an accepted close.
 */
#include "app/ShellForms.h"

#include "platform/Forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

TFormConfig::TFormConfig(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormConfig"));
    resize(1024, 745);
    auto *lay = new QVBoxLayout(this);
    auto *l = new QLabel(QStringLiteral("Configurazione veicolo"), this);
    l->setAlignment(Qt::AlignCenter);
    lay->addWidget(l);
    platform::forms::add(this);
}

TFormConfig::~TFormConfig() { platform::forms::remove(this); }

void TFormConfig::closeEvent(QCloseEvent *e)
{
    // The base handler runs first, so onClosed fires only when the close was accepted.
    QWidget::closeEvent(e);
    if (e->isAccepted() && onClosed)
        onClosed();
}

TFormGraficoScope::TFormGraficoScope(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormGraficoScope"));
    resize(1024, 745);
    auto *lay = new QVBoxLayout(this);
    auto *l = new QLabel(QStringLiteral("Oscilloscopio"), this);
    l->setAlignment(Qt::AlignCenter);
    lay->addWidget(l);
    platform::forms::add(this);
}

TFormGraficoScope::~TFormGraficoScope() { platform::forms::remove(this); }

} // namespace app
