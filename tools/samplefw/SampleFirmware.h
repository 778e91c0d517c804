#pragma once
// Programming files for the tools and the tests: S-record text of a firmware image, headed by
// the three "S0" header records the program's reprogramming checks read, and packed into an
// "ENCRYPTED_FILE_V_01.01" container.
//
// Header records, as the program scans them: the 20 characters after the "S0" of the second
// record are read as ten hex byte pairs d0..d9 (here: the count byte, the two address bytes and
// the first seven data bytes of that record). Each field is the XOR of two neighbouring bytes
// and one of the seven header keys, key[i] for field i along the chain:
//   0 minimum hardware level, high  d0^d1      1 minimum hardware level, low  d1^d2
//   2 customer code                 d2^d3      3 ECU type                     d3^d4
//   4 hardware mask                 d4^d5      (bit n: hardware variant n accepted)
//   5 minimum program version major d5^d6      6 minimum program version minor d6^d7
// Every record (headers included) is a valid S-record with its count and checksum right, so the
// text passes the checks a flasher makes of S-record syntax. Lines end with CR LF.
//
// Pure functions, any thread. No Qt beyond QByteArray; the container needs platform::crypto().
#include "app/ReprogramFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace samplefw {

// The header keys in chain order: the program's own (a file made with other keys is refused).
using HeaderKeys = std::array<std::uint8_t, 7>;
inline constexpr HeaderKeys kHeaderKeys = app::progfile::kHeaderKeys;

// The header fields of a programming file.
struct ProgramHeader {
    std::uint16_t minHardwareLevel = 0x0403; // high:low
    std::uint8_t customerCode = 1;           // the edition's customer code (_GetCliCode)
    std::uint8_t ecuType = 55;               // byte 1 of the ECU's record, byte 4 when byte 1 is 3
    std::uint8_t hardwareMask = 0xFF;        // hardware variants 0 to 7 accepted
    std::uint8_t minProgramMajor = 1;        // the oldest program version that may load the file
    std::uint8_t minProgramMinor = 0;
};

// What the firmware image is made for (the fields of the ECU's identification record).
struct EcuIdentity {
    int ecuType = 55; // record byte 1
    int typeExt = 0;  // record byte 4 (the type when byte 1 is 3)
    int firmwareMajor = 2;
    int firmwareMinor = 10;
    int level = 2;
    // The type a programming file names: typeExt when ecuType is 3, else ecuType.
    int fileType() const { return ecuType == 3 ? typeExt : ecuType; }
};

struct TextOptions {
    // Number of "S0" records at the top: 3 is a valid header. Other counts (0 to 8) make the
    // malformed headers of the checks' failure roads; the second record carries the fields
    // whenever there are at least two.
    int headerRecords = 3;
    std::uint32_t baseAddress = 0x4000; // load address of the image's first byte
    int bytesPerRecord = 32;            // data bytes per S1/S2/S3 record, 1 to 64
};

// The bytes of one S-record (type 0-3, 5-9) with its count and checksum, without the line end.
// Empty for a type or address the record cannot carry, or more than 250 data bytes.
QByteArray sRecord(int type, std::uint32_t address, QByteArrayView data);

// The ten bytes d0..d9 of the second header record for these fields: d0 is the record's count
// byte for seven data bytes (0x0A), d8 and d9 are free (0).
std::array<std::uint8_t, 10> headerBytes(const ProgramHeader &header, const HeaderKeys &keys = kHeaderKeys);
// The fields back from d0..d7 (the inverse of headerBytes).
ProgramHeader decodeHeaderBytes(const std::array<std::uint8_t, 10> &d, const HeaderKeys &keys = kHeaderKeys);

// The S0 header records (each line ended by CR LF). `title` is the first record's text.
QByteArray headerRecords(const ProgramHeader &header, QByteArrayView title, const TextOptions &options = {},
                         const HeaderKeys &keys = kHeaderKeys);

// The data records of image at options.baseAddress (S1, S2 or S3, the narrowest that holds the
// highest address), a record count (S5, or S6 above 65535 records) and the end record (S9, S8 or
// S7, start address = base address). Empty when the image does not fit 32-bit addresses.
QByteArray dataRecords(QByteArrayView image, const TextOptions &options = {});

// The whole S-record text: header records, then the data records.
QByteArray programText(const ProgramHeader &header, QByteArrayView title, QByteArrayView image,
                       const TextOptions &options = {}, const HeaderKeys &keys = kHeaderKeys);

// The firmware image an ECU of this identity runs (8192 bytes): an identification block
// ("GWSIM-APP", types, version, level), deterministic code-like bytes and a 16-bit sum of all
// bytes before it in the last two (little-endian). The same identity always gives the same image.
QByteArray firmwareImage(const EcuIdentity &ecu);

// The default header for this ECU, edition customer code and program version (hardware level
// 0x0403, every variant 0 to 7 accepted).
ProgramHeader headerFor(const EcuIdentity &ecu, int customerCode, int programMajor, int programMinor);

// The title of the first header record for an ECU ("GW-SIM 55 2.10").
QByteArray titleFor(const EcuIdentity &ecu);

// The plain S-record text of the ECU's own firmware image with headerFor's header.
QByteArray sampleProgramText(const EcuIdentity &ecu, int customerCode, int programMajor, int programMinor);

// The text packed into an "ENCRYPTED_FILE_V_01.01" container with fresh random key material;
// empty when the crypto service fails.
QByteArray programmingFile(QByteArrayView plainText);

// The programming-file extension type of an ECU type, as the program's file-fit check maps it:
// 30 for 30, 50 and 80; the type itself for 31, 37, 38, 53, 54, 55, 56, 79, 88, 93; -1 for any
// other type (no programming file fits that ECU).
int extensionType(int fileType);

} // namespace samplefw
