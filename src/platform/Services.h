#pragma once
// Installable platform services.
//
// Every wait for a person or for the outside world goes through one of the services below.
// Each has a production implementation and a test double; callers reach the one in force
// through the accessors of this header and never construct a service themselves.
//
// Pattern (the same for every service):
//   platform::clock()               -> the service in force (never null: a production
//                                      default is created on first use where one exists
//                                      in the core layer)
//   platform::install(ptr)          -> replaces the service in force, returns the previous
//                                      one; the caller keeps ownership of what it installs
//   platform::ScopedService<T> s{p} -> installs p for the scope of s (tests)
//
// All services are used on the GUI thread only.

#include <utility>

namespace platform {

class Clock;
class MessageBoxes;
class Registry;
class Crypto;
class Mailer;
class Shell;
class FileDialogs;
class Printer;
class VersionInfo;

Clock &clock();
MessageBoxes &messageBoxes();
Registry &registry();
Crypto &crypto();
Mailer &mailer();
Shell &shell();
FileDialogs &fileDialogs();
Printer &printer();
VersionInfo &versionInfo();

Clock *install(Clock *);
MessageBoxes *install(MessageBoxes *);
Registry *install(Registry *);
Crypto *install(Crypto *);
Mailer *install(Mailer *);
Shell *install(Shell *);
FileDialogs *install(FileDialogs *);
Printer *install(Printer *);
VersionInfo *install(VersionInfo *);

template <class T>
class ScopedService {
public:
    explicit ScopedService(T *service) : m_previous(install(service)) {}
    ~ScopedService() { install(m_previous); }
    ScopedService(const ScopedService &) = delete;
    ScopedService &operator=(const ScopedService &) = delete;

private:
    T *m_previous;
};

} // namespace platform
