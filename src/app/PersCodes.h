#pragma once
// The shell's side of the personalisation codes: the four stored codes the program carries,
// the edition code of this build, and the small routines other windows share. The code table
// itself and its accessors (PersCodeN, PersCodeMatches, ...) are in data/AppServices.h.
#include <QByteArray>
#include <QList>
#include <QString>

namespace app {

// The four stored codes, unscrambled (an empty text for a stored value starting with 0).
QList<QByteArray> storedPersCodes();
// Fills the code table from the stored codes and the bound library (see InitPersCodes).
void initShellPersCodes();
// The edition code of the installation that the main window hands to SelectPersCode: the
// environment variable GW_EDITION_CODE when it is set and not empty, else `setting` (the
// settings' EditionCode). Empty selects stored code 1.
QByteArray installedEditionCode(const QString &setting);
// "CAD" when the code in force is stored code 2, else "IC".
QString PersModeText();
// The ECU family of types 37 and 38: _GetPersData of the codes of bits 0x1, 0x4, 0x8, 0x10,
// 0x100 and 0x200 written one after the other.
bool IsThirdEcuFamilyEnabled();
// The program file's version text, whole; empty when it has none.
QString exeFileVersionText();
// The fixed byte string used only by the updater (16 bytes).
QByteArray PersRawCode();

} // namespace app
