#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <cstdint>

namespace platform {

// The application's forms in creation order (hidden ones too). Forms register themselves
// when built and are dropped automatically when destroyed.
namespace forms {
void add(QObject *form);
void remove(QObject *form);
QList<QObject *> all();
// The main form (messages "to the main window" go to it, taken afresh each time).
void setMainForm(QObject *form);
QObject *mainForm();
// Sends a message synchronously to every registered form.
void sendToAll(unsigned msg, std::uintptr_t w, std::intptr_t l);
// Disables / enables every registered form (through its "enabled" property).
void disableAll();
void enableAll();
} // namespace forms

} // namespace platform
