#pragma once
// Numbered window messages carried as Qt events, and the registry of the application's forms.
// This header is also compiled into the stand-in protocol library, which posts link and
// programming notifications to the notification window it was given: keep it inline.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <cstdint>

namespace platform {

constexpr unsigned WM_APP = 0x8000;
constexpr unsigned WM_DATI_EVENT = 0x8190;    // WM_APP + 400: link and data-module events, kind in lParam
constexpr unsigned WM_DATI_PROGRESS = 0x8191; // WM_APP + 401: transfer progress in wParam
// Device arrival and removal (wParam: the event code; 7 = the device set changed).
constexpr unsigned WM_DEVICECHANGE = 0x219;
// The data-binding components' notifications to their listeners.
constexpr unsigned WM_SERIAL_DATA_CHANGED = 0x8173;
constexpr unsigned WM_SERIAL_DATA_RESIZED = 0x8175;
constexpr unsigned WM_SERIAL_DATA_PACKET = 0x8178;
constexpr unsigned WM_SERIAL_DATA_STATUS = 0x8179;

// The Qt event type that carries every numbered message.
inline QEvent::Type winMessageEventType() { return static_cast<QEvent::Type>(QEvent::User + 0x190); }

class WinMessageEvent : public QEvent {
public:
    WinMessageEvent(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(winMessageEventType()), message(msg), wParam(wParam), lParam(lParam)
    {}
    const unsigned message;
    const std::uintptr_t wParam;
    const std::intptr_t lParam;
};

// A window handle as it crosses the protocol library: the QObject of a form, or 0.
using WindowHandle = void *;
inline WindowHandle handleOf(QObject *o) { return static_cast<void *>(o); }
inline QObject *objectOf(WindowHandle h) { return static_cast<QObject *>(h); }

// Queued (PostMessage).
inline void postMessage(QObject *target, unsigned msg, std::uintptr_t w, std::intptr_t l)
{
    if (target)
        QCoreApplication::postEvent(target, new WinMessageEvent(msg, w, l));
}
// Synchronous (SendMessage); returns whether the target accepted the event.
inline bool sendMessage(QObject *target, unsigned msg, std::uintptr_t w, std::intptr_t l)
{
    if (!target)
        return false;
    WinMessageEvent ev(msg, w, l);
    return QCoreApplication::sendEvent(target, &ev) && ev.isAccepted();
}

} // namespace platform
