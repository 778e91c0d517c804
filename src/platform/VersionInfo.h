#pragma once
#include <QString>

namespace platform {

// The program's own version text ("1.0.0.0" form) and the operating-system version text.
class VersionInfo {
public:
    virtual ~VersionInfo() = default;
    virtual QString programVersion() = 0;  // the program file's FileVersion
    virtual QString systemVersion() = 0;   // the platform's version text
};

} // namespace platform
