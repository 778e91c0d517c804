#pragma once
// The shell's name for the edition wrapper (data/Edition.h): app::edition is ::edition.
#include "data/Edition.h"

namespace app {
namespace edition = ::edition;
} // namespace app
