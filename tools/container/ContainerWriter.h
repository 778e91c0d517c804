#pragma once
// Builds "ENCRYPTED_FILE_V_01.01" containers. The program itself only reads them; this is for
// the tools and the tests. The key derivation is the reader's own (transfer::containerKey).
#include <QByteArray>
#include <QByteArrayView>

namespace containertool {

// A container of plain with the given 16 selector bytes and 128 group bytes. Empty when a
// size is wrong, the plain part is too large, or the crypto service fails.
QByteArray buildContainer(QByteArrayView selectors, QByteArrayView groups, QByteArrayView plain);
// The same with selectors and groups from the crypto service's random bytes.
QByteArray buildContainer(QByteArrayView plain);

} // namespace containertool
