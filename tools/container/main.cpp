// gw-container: packs a plain file into an "ENCRYPTED_FILE_V_01.01" container, or unpacks one.
#include "ContainerWriter.h"
#include "platform/FileIo.h"
#include "transfer/EncryptedContainer.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {
const char kHelp[] = "Usage:\n"
                     "  gw-container pack <plain-file> <container-file>\n"
                     "  gw-container unpack <container-file> <plain-file>\n"
                     "  gw-container --help\n"
                     "\n"
                     "pack    encrypts <plain-file> into an ENCRYPTED_FILE_V_01.01 container with fresh random\n"
                     "        key material (each run gives different bytes that unpack to the same file).\n"
                     "unpack  decrypts a container with the program's own reader.\n"
                     "The output is written completely or not at all. Exit status: 0 done, 1 failed,\n"
                     "2 wrong arguments.\n";

int fail(const char *what, const char *path)
{
    std::fprintf(stderr, "gw-container: %s: %s\n", what, path);
    return 1;
}

bool readFile(const char *path, QByteArray *data)
{
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *data = f.readAll();
    // Success is judged by the device's error state after readAll, so a read that stops partway
    // fails even if some bytes came back.
    return f.error() == QFileDevice::NoError;
}

bool writeFile(const char *path, const QByteArray &data)
{
    // Both commands write only through platform::fileio::replaceFile.
    return platform::fileio::replaceFile(QFile::decodeName(path), data);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Anything other than a command and two paths prints the help to stderr with status 2. Only a
    // lone help request goes to stdout with status 0.
    if (argc != 4 || (std::strcmp(argv[1], "pack") != 0 && std::strcmp(argv[1], "unpack") != 0)) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const bool pack = std::strcmp(argv[1], "pack") == 0;
    QByteArray in;
    if (!readFile(argv[2], &in))
        return fail("cannot read", argv[2]);
    QByteArray out;
    if (pack) {
        // Fresh random selectors and groups make each run's bytes differ. An empty result means
        // the input was too large or the crypto service failed.
        out = containertool::buildContainer(in);
        if (out.isEmpty())
            return fail("cannot encrypt", argv[2]);
    } else {
        QByteArray block;
        // Unpacking uses the program's own reader, transfer::DecryptBufferToBuffer, rather than
        // anything in ContainerWriter.
        if (!transfer::DecryptBufferToBuffer(in.constData(), in.size(), &block))
            return fail("not a readable container", argv[2]);
        // The first four bytes of the decrypted block are dropped, and only the rest is written. A
        // block shorter than that gives an empty output file.
        out = block.mid(4);
    }
    // Nothing is written before this point, so any earlier failure leaves the output path
    // untouched.
    if (!writeFile(argv[3], out))
        return fail("cannot write", argv[3]);
    return 0;
}
