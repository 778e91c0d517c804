#pragma once
// What the shell windows ask the personalisation library, in one place. The library is bound
// at start-up (app/PersLibrary.h); before that, or when a getter is absent, every question
// answers "no", 0 or empty.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace app::edition {

// _GetPersData: the edition has the feature named by the code(s), given as 8-bit text.
bool has(const QByteArray &codes);
// _GetDefInterColor: 0 plain look, else the interface colour (0x00BBGGRR) of the skinned look.
int interColor();
inline bool skinned() { return interColor() != 0; }
// _GetAppName, widened.
QString appName();
// _GetSubCliCode (0 when the library lacks it).
unsigned subCliCode();
// _GetConfExt(ecuType) and _GetPass().
QByteArray confExt(int ecuType);
QByteArray pass();
// _GetPersProg(-1): the profile of the default getters.
int persProg();
// Low byte of _GetDefInjType(persProg(), 0): the edition's default injector type.
int defInjType();
// _GetDefFuelType(persProg()): the default fuel of the offline image.
int defFuelType();
// _GetCliCode(""): the edition's customer code.
int cliCode();
// _GetResourceId: the number n of the default configuration "#n" (0 when the getter is absent).
int resourceId(int ecuType, int fuel, int flag, int injectorType, int customerCode, int subCustomerCode);
// _GetLoginData: the 80-byte block of the updater's argument (empty when absent).
QByteArray loginData();
// A picture resource by number ("PNG", "<id>"); a null image when missing or undecodable.
QImage picture(int id);
// A Windows bitmap resource by number ("BITMAP", "<id>"); a null image when missing or
// undecodable.
QImage bitmap(int id);
// The application icon (resource "ICON" 10); a null image when missing.
QImage appIcon();

} // namespace app::edition
