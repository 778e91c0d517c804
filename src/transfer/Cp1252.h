#pragma once
// The transfer's name for the program's Windows-1252 codec (kit/Cp1252.h).
#include "kit/Cp1252.h"

namespace transfer {
namespace cp1252 = ::cp1252;
} // namespace transfer
