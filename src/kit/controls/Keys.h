#pragma once
// The characters that the inputs hand to their windows' key-press handlers for keys that have
// no printable character of their own.

#include <QChar>

namespace kit {

inline constexpr QChar KeyBackspace{0x08};
inline constexpr QChar KeyEnter{0x0D};
inline constexpr QChar KeyEscape{0x1B};

} // namespace kit
