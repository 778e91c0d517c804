#pragma once
// The main window's reprogramming road: the installer picks a programming file (an
// "ENCRYPTED_FILE_V_01.01" container), the road checks it against the edition and the ECU,
// reflashes the ECU through the protocol object (up to five attempts), reconnects and writes
// the image that was in memory back into the ECU. Every failure shows its box with a P code
// (C01 / C02 for the reconnection afterwards).
//
// The decrypted text must be S-record text with valid checksums before it is handed to the
// protocol object; anything else is refused with P04.
//
// Thread: GUI thread only; runs synchronously behind the wait window.
#include "app/ConnectRoad.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace app::roads {

// The reprogram road (ActionProgrammaExecute).
void reprogramEcu(const RoadContext &c);

// Whether a programming file's extension (with its dot, case-sensitive) fits the ECU of
// identification bytes 0-5.
bool ProgramFileMatchesEcu(const QString &extension, const std::uint8_t *id);
// 0 when the programming block (4-byte little-endian length, then the text) fits the ECU of
// identification bytes 0-5, else the reason 1-7 (see progfile::checkHeader). Reads the ECU's
// variant (parameter 21, preset to the firmware level).
int CheckProgramFileHeader(const RoadContext &c, QByteArrayView block, const std::uint8_t *id);

} // namespace app::roads
