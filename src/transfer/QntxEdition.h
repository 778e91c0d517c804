#pragma once
// Fixed values of the configuration file format, shared by the program and its tools.
// They are part of every stored configuration file: changing one makes every existing file
// unreadable. Never log or show them.
#include <QtGlobal>

namespace transfer::edition {

// Start value of the scrambler's running counter at the start of a body.
inline constexpr quint8 kQntxCounterStart = 0xA5;

} // namespace transfer::edition
