// gw-samplefw: writes the sample programming files of the simulated ECUs. For each profile of
// the simulated ECU whose type has a programming-file extension (one file per ECU type), it
// asks the simulated ECU for its identification record, writes the S-record text of that
// ECU's own firmware image with a header for the edition's customer code, packs it into an
// "ENCRYPTED_FILE_V_01.01" container and stores it as <out-dir>/<profile>.<ext>, the
// extension being the personalisation library's _GetProgExt for the ECU type.
#include "SampleFirmware.h"
#include "SimHooks.h"
#include "kit/ProtocolObject.h"
#include "kit/ResourcesAbi.h"
#include "platform/FileIo.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

extern "C" {
ProtocolObject *sampleCreate() __asm__("_CreateClassInstance");
void sampleDestroy(ProtocolObject *) __asm__("_DestroyClassInstance");
}

namespace {

const char kHelp[] =
    "Usage: gw-samplefw --resources <libResources.so> --out-dir <folder> --program-version <major.minor>\n"
    "\n"
    "Writes one sample programming file per ECU type of the simulated ECU's profiles into\n"
    "<folder>, named <profile>.<extension>, for the edition the personalisation library is in\n"
    "(GW_EDITION; the standard one by default). Exit status: 0 done, 1 failed, 2 wrong arguments.\n";

int fail(const std::string &what)
{
    std::fprintf(stderr, "gw-samplefw: %s\n", what.c_str());
    return 1;
}

struct Personalisation {
    void *handle = nullptr;
    GetExtFn progExt = nullptr;
    GetCliCodeFn cliCode = nullptr;
};

bool loadPersonalisation(const char *path, Personalisation *p)
{
    p->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!p->handle)
        return false;
    auto init = reinterpret_cast<InitPersFn>(dlsym(p->handle, "_InitPers"));
    p->progExt = reinterpret_cast<GetExtFn>(dlsym(p->handle, "_GetProgExt"));
    p->cliCode = reinterpret_cast<GetCliCodeFn>(dlsym(p->handle, "_GetCliCode"));
    if (!init || !p->progExt || !p->cliCode)
        return false;
    init();
    return true;
}

bool parseVersion(const char *text, int *major, int *minor)
{
    char tail = 0;
    return std::sscanf(text, "%d.%d%c", major, minor, &tail) == 2 && *major >= 0 && *major < 256 && *minor >= 0
        && *minor < 256;
}

} // namespace

int main(int argc, char **argv)
{
    const char *resources = nullptr, *outDir = nullptr, *version = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--resources") == 0)
            resources = argv[i + 1];
        else if (std::strcmp(argv[i], "--out-dir") == 0)
            outDir = argv[i + 1];
        else if (std::strcmp(argv[i], "--program-version") == 0)
            version = argv[i + 1];
        else
            resources = nullptr, i = argc;
    }
    int major = 0, minor = 0;
    if (argc != 7 || !resources || !outDir || !version || !parseVersion(version, &major, &minor)) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    Personalisation pers;
    if (!loadPersonalisation(resources, &pers))
        return fail(std::string("cannot use the personalisation library ") + resources);
    const int customerCode = pers.cliCode("");
    const QString dir = QFile::decodeName(outDir);
    if (!QDir().mkpath(dir))
        return fail(std::string("cannot create ") + outDir);

    sim::SimControl *bench = sim::control();
    ProtocolObject *ecu = sampleCreate();
    std::set<int> done;
    int written = 0;
    // The default profile first, so that its ECU type is written under its name.
    for (const std::string &profile : bench->profileNames()) {
        bench->reset(profile.c_str());
        EcuIdRecord id{};
        if (!ecu->OpenAndIdentify(&id))
            return fail("the simulated ECU " + profile + " does not answer");
        ecu->Disconnect();
        samplefw::EcuIdentity identity;
        identity.ecuType = id.bytes[1];
        identity.firmwareMinor = id.bytes[2];
        identity.firmwareMajor = id.bytes[3];
        identity.typeExt = id.bytes[4];
        identity.level = id.bytes[5];
        const int extType = samplefw::extensionType(identity.fileType());
        if (extType < 0 || !done.insert(identity.fileType()).second)
            continue;
        const char *ext = pers.progExt(extType);
        if (!ext || !*ext)
            return fail("no programming-file extension for ECU type " + std::to_string(extType));
        const QByteArray text = samplefw::sampleProgramText(identity, customerCode, major, minor);
        const QByteArray file = samplefw::programmingFile(text);
        if (text.isEmpty() || file.isEmpty())
            return fail("cannot pack the programming file of " + profile);
        const QString name = dir + u'/' + QString::fromStdString(profile) + u'.' + QString::fromLatin1(ext);
        if (!platform::fileio::replaceFile(name, file))
            return fail("cannot write " + name.toStdString());
        ++written;
    }
    sampleDestroy(ecu);
    return written > 0 ? 0 : fail("no profile has a programming-file extension");
}
