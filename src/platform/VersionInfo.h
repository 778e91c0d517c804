#pragma once
#include <QString>

namespace platform {

// The program's own version text ("1.0.0.0" form) and the operating-system version text.
class VersionInfo {
public:
    virtual ~VersionInfo() = default;
    virtual QString programVersion() = 0; // the program file's FileVersion
    // The Windows version text ("Windows XP Professional ..."); empty on any platform other
    // than Windows 9x and NT, so empty in production here.
    virtual QString systemVersion() = 0;
};

} // namespace platform
