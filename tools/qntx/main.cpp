// gw-qntx: scrambles a plain configuration file or unscrambles a scrambled one.
#include "transfer/ConfigFileStore.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char kHelp[] = "Usage:\n"
                     "  gw-qntx encode [PASS] <plain-file> <scrambled-file>\n"
                     "  gw-qntx decode [PASS] <scrambled-file> <plain-file>\n"
                     "  gw-qntx --help\n"
                     "\n"
                     "PASS, the edition's pass text (1 to 49 bytes, taken byte for byte), is one of:\n"
                     "  --pass-file FILE   the first line of FILE (recommended)\n"
                     "  --pass-env NAME    the environment variable NAME\n"
                     "  --pass TEXT        the text itself (visible to other users of the machine)\n"
                     "Without PASS the environment variable GW_QNTX_PASS is used.\n"
                     "\n"
                     "encode  writes the marker line and the scrambled body; a leading DECRYPTED_QNTX_FILE\n"
                     "        line of the input is dropped.\n"
                     "decode  writes the DECRYPTED_QNTX_FILE line and the plain text; an input without the\n"
                     "        ENCRYPTED_QNTX_FILE line is unscrambled from its first byte.\n"
                     "The pass text is never printed. Exit status: 0 done, 1 failed, 2 wrong arguments.\n";

int usage()
{
    std::fputs(kHelp, stderr);
    return 2;
}

// The pass text by the chosen source; false (with a message) when it cannot be had.
bool passFrom(const char *option, const char *arg, QByteArray *pass)
{
    // --pass takes the argument as given, up to its terminating NUL.
    if (std::strcmp(option, "--pass") == 0) {
        *pass = QByteArray(arg);
        return true;
    }
    if (std::strcmp(option, "--pass-env") == 0) {
        const char *v = std::getenv(arg);
        if (!v) {
            std::fprintf(stderr, "gw-qntx: environment variable %s is not set\n", arg);
            return false;
        }
        *pass = QByteArray(v);
        return true;
    }
    // Only --pass-file reaches here, because main rejects any other option before calling.
    QFile f(QFile::decodeName(arg));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "gw-qntx: cannot read pass file %s\n", arg);
        return false;
    }
    // Only the first line counts. Everything from the first newline on is cut and a trailing
    // carriage return is removed, so "abc\r\nrest" gives "abc". An empty file or an empty first
    // line leaves an empty pass for main's SetQntxPass check.
    QByteArray all = f.readAll();
    const qsizetype eol = all.indexOf('\n');
    if (eol >= 0)
        all.truncate(eol);
    if (all.endsWith('\r'))
        all.chop(1);
    *pass = all;
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // argc counts the program name. Six means an explicit pass option and its value, four means
    // the pass comes from GW_QNTX_PASS, and five or more than six is a usage error.
    if (argc < 4)
        return usage();
    const bool encode = std::strcmp(argv[1], "encode") == 0;
    if (!encode && std::strcmp(argv[1], "decode") != 0)
        return usage();

    QByteArray pass;
    int next = 2;
    if (argc == 6) {
        const char *opt = argv[2];
        if (std::strcmp(opt, "--pass") != 0 && std::strcmp(opt, "--pass-env") != 0
            && std::strcmp(opt, "--pass-file") != 0)
            return usage();
        if (!passFrom(opt, argv[3], &pass))
            return 1;
        // With a pass option the two paths sit at argv[4] and argv[5]; otherwise they sit at
        // argv[2] and argv[3].
        next = 4;
    } else if (argc == 4) {
        const char *v = std::getenv("GW_QNTX_PASS");
        // A missing GW_QNTX_PASS exits with 2, while a missing variable named by --pass-env exits
        // with 1 through passFrom.
        if (!v) {
            std::fputs("gw-qntx: no pass text given (see --help)\n", stderr);
            return 2;
        }
        pass = QByteArray(v);
    } else {
        return usage();
    }

    transfer::ConfigFileStore store;
    // The pass is checked by the store before either data file is opened, so a pass of the wrong
    // length exits 2 without touching input or output.
    if (!store.SetQntxPass(pass)) {
        std::fputs("gw-qntx: the pass text must hold 1 to 49 bytes\n", stderr);
        return 2;
    }
    const QString in = QFile::decodeName(argv[next]);
    const QString out = QFile::decodeName(argv[next + 1]);
    // The marker-line handling described in the help happens inside ConfigFileStore; this tool
    // only reports whether it worked.
    const bool ok = encode ? store.EncodeQntxFile(in, out) : store.DecodeQntxFile(in, out);
    if (!ok) {
        // Failure messages name only the paths. No message in this tool prints the pass text, only
        // an environment variable's name or a pass file's path.
        std::fprintf(stderr, "gw-qntx: cannot %s %s into %s\n", encode ? "encode" : "decode", argv[next],
                     argv[next + 1]);
        return 1;
    }
    return 0;
}
