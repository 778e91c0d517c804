// TFormVisualizza: the "Acquisizioni" menu: recording what the window shows into an
// acquisition file, keeping it, viewing it and sending it.
#include "live/visualizza.h"

#include "data/iodata.h"
#include "kit/Translator.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace live {

// Adds the Acquisizioni menu to MainMenu. Termina starts disabled, and all texts come from the
// translator.
void TFormVisualizza::buildMenu()
{
    MenuAcquisizioni = MainMenu->addMenu(text(101));
    MenuAcquisizioni->setObjectName(QStringLiteral("MenuAcquisizioni"));
    MenuCominciaDrt = MenuAcquisizioni->addAction(text(103));
    MenuCominciaDrt->setObjectName(QStringLiteral("MenuCominciaDrt"));
    MenuTerminaDrt = MenuAcquisizioni->addAction(text(104));
    MenuTerminaDrt->setObjectName(QStringLiteral("MenuTerminaDrt"));
    MenuTerminaDrt->setEnabled(false);
    MenuAcquisizioni->addSeparator();
    MenuGrafico = MenuAcquisizioni->addAction(text(105));
    MenuGrafico->setObjectName(QStringLiteral("MenuGrafico"));
    MenuSend = MenuAcquisizioni->addAction(text(567));
    MenuSend->setObjectName(QStringLiteral("MenuSend"));
    // The handler runs each time the menu is about to open, not when an item is chosen.
    connect(MenuAcquisizioni, &QMenu::aboutToShow, this, &TFormVisualizza::MenuAcquisizioniClick);
    connect(MenuCominciaDrt, &QAction::triggered, this, &TFormVisualizza::MenuCominciaDrtClick);
    connect(MenuTerminaDrt, &QAction::triggered, this, &TFormVisualizza::MenuTerminaDrtClick);
    connect(MenuGrafico, &QAction::triggered, this, &TFormVisualizza::MenuGraficoClick);
    connect(MenuSend, &QAction::triggered, this, &TFormVisualizza::MenuSendClick);
}

void TFormVisualizza::MenuAcquisizioniClick() {}
void TFormVisualizza::MenuCominciaDrtClick() {}
// Only clears m_recording. The enabled state of the Comincia and Termina items is left as it was.
void TFormVisualizza::MenuTerminaDrtClick() { m_recording = false; }
void TFormVisualizza::MenuGraficoClick() {}
void TFormVisualizza::MenuSendClick() {}
void TFormVisualizza::writeRecordingRow() {}

} // namespace live
