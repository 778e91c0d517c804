// Fuzz target: an encrypted container as it comes from a programming file or a resource.
#include "transfer/EncryptedContainer.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

using namespace transfer;

// Feeds raw bytes to the buffer decryptor and the key-material reader, and aborts when a rule
// breaks. Decryption must succeed exactly when data is non-null and holds a full header. Its
// output must be 162 bytes shorter than the input and start with a little-endian 32-bit count of
// the bytes after the header. Key material must stay within 128 bytes, and be empty when the input
// is short.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    QByteArray out;
    const bool ok = DecryptBufferToBuffer(bytes, qint64(size), &out);
    const bool wellFormed = data && size >= std::size_t(kContainerHeaderSize);
    if (ok != wellFormed)
        std::abort();
    if (ok
        && (out.size() != qsizetype(size) - 162
            || qFromLittleEndian<quint32>(out.constData()) != quint32(size - kContainerHeaderSize)))
        std::abort();
    const QByteArray material = containerKeyMaterial(QByteArrayView(bytes, qsizetype(size)));
    if (material.size() > 128 || (!wellFormed && !material.isEmpty()))
        std::abort();
    return 0;
}
