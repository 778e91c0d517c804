/*
 * Builds a container from the signature, 16 selector bytes and 128 group bytes, followed by the
 * plain bytes RC4-encrypted under a key that transfer::containerKey derives from that prefix. The
 * random overload takes both blocks from the crypto service and hands them to the checked
 * overload.
 */
#include "ContainerWriter.h"

#include "platform/Crypto.h"
#include "platform/Services.h"
#include "transfer/EncryptedContainer.h"

namespace containertool {

QByteArray buildContainer(QByteArrayView selectors, QByteArrayView groups, QByteArrayView plain)
{
    if (selectors.size() != 16 || groups.size() != 128 || plain.size() > transfer::kContainerMaxPlainSize)
        return {};
    QByteArray out = transfer::kContainerSignature.toByteArray();
    out.append(selectors.data(), selectors.size());
    out.append(groups.data(), groups.size());
    // The key is derived from the prefix, so the signature and both blocks must already be
    // appended.
    const QByteArray key = transfer::containerKey(out);
    if (key.size() != 16)
        return {};
    // Empty plain input gives just the prefix and never calls the cipher.
    if (!plain.isEmpty()) {
        const QByteArray cipher = platform::crypto().rc4(key, plain.toByteArray());
        if (cipher.size() != plain.size())
            return {};
        out.append(cipher);
    }
    return out;
}

QByteArray buildContainer(QByteArrayView plain)
{
    const QByteArray selectors = platform::crypto().randomBytes(16);
    const QByteArray groups = platform::crypto().randomBytes(128);
    return buildContainer(selectors, groups, plain);
}

} // namespace containertool
