#pragma once
// Pure rules of the firmware reprogramming (no widgets, no link): the programming-file dialog's
// filter, whether a file's extension fits the ECU, the header records of a programming file,
// the integrity check of the decrypted S-record text, and the texts of the error codes.
//
// Programming-file header: the plain text starts with "S0" header records. Scanning from the
// first byte, "S" followed by "0" starts the next record (the two characters are skipped), "S"
// followed by any other character ends the header, and every other byte is the next character
// of the current record while it holds fewer than 20 (line ends count). A valid header has
// exactly three records. The first 20 characters of the second record are ten hexadecimal
// pairs d0..d9; seven fields are each the XOR of two neighbouring bytes and one of the keys
// below (field i: d[i] ^ d[i + 1] ^ key, keys in the order of HeaderField).
//
// Thread: any; the functions that ask the edition use PersLib() (GUI thread).
#include "kit/ProtocolObject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace app::progfile {

// The header fields, in the order of their byte pairs (d0^d1 .. d6^d7).
enum HeaderField : int {
    MinHardwareHigh = 0, // minimum hardware level, high byte
    MinHardwareLow,      // minimum hardware level, low byte
    CustomerCode,        // must equal the edition's customer code
    EcuType,             // must equal the ECU's type
    HardwareMask,        // bit n set: hardware variant n accepted
    MinProgramMajor,     // minimum program version, major
    MinProgramMinor,     // minimum program version, minor
    FieldCount
};

// The program's own 8-bit keys of the seven fields (HeaderField order). Programming files that
// the program accepts are made with the same seven.
inline constexpr std::array<std::uint8_t, FieldCount> kHeaderKeys = {0x4D, 0xB2, 0x1E, 0x35, 0xC7, 0x63, 0x9A};

// The header records of a plain programming text (see above): up to the end of the header or
// of the text. Each record holds at most 20 characters.
QList<QByteArray> headerRecords(QByteArrayView plain);
// The seven fields of a record's first 20 characters (hexadecimal pairs; a missing or
// non-hexadecimal pair reads as 0).
std::array<std::uint8_t, FieldCount> headerFields(QByteArrayView record);

// What the header check needs besides the file.
struct HeaderContext {
    std::uint8_t id[6] = {}; // ECU identification record, bytes 0-5
    int variant = 0;         // hardware variant (parameter 21, preset to the firmware level)
    int editionCustomer = 0; // the edition's customer code
    int programVersion = 0;  // the program's version, major x 256 + minor
};
// 0: the file fits; 1 customer code, 2 ECU type, 3 hardware variant, 4 hardware level or (no
// valid header) a variant other than 0, 5 program too old, 6 no valid header for ECU type 3,
// 7 no valid header for ECU type 50. plain: the S-record text.
int checkHeader(QByteArrayView plain, const HeaderContext &ctx);

// True when the text is S-record text with every record's count and checksum right: lines
// "S" + type digit (not 4) + hexadecimal pairs (count, address, data, checksum), at least one
// record; blank lines, blanks at a line's end, Ctrl-Z and trailing NUL bytes are allowed.
bool isValidSRecordText(QByteArrayView plain);

// The type whose programming-file extension fits an ECU (t: byte 4 when byte 1 is 3, else
// byte 1): 30 for 30, 50 and 80; t for 31, 37, 38, 53, 54, 55, 56, 79, 88, 93; 0 for others.
int extensionTypeOf(int ecuType);
// The ECU type of identification bytes (byte 4 when byte 1 is 3, else byte 1).
int ecuTypeOf(const std::uint8_t *id);

// The file dialog's filter in Qt's form ("text (*.a *.b);;text (*.c)") and the entry to
// select (1-based).
struct DialogFilter {
    QString filter;
    int index = 1;
};
// connected: one entry for ecuType (the record's byte 1); otherwise the combined entries (the
// third family adds types 37 and 38 as entries 3 and 4). text: translator texts by number;
// ext: the edition's programming-file extension of a type.
DialogFilter dialogFilter(bool connected, int ecuType, bool thirdFamily, const std::function<QString(int)> &text,
                          const std::function<QString(int)> &ext);

// The error-code suffix: "\n(ERR.CODE: " + code + ")".
QString codeSuffix(const QString &code);
// The code of a programming result other than 0: "P05" for 1, "P06" for 2, "P07".."P11" for
// -1..-5, "P" + the digits of -result for -1000 or below, else "P12".
QString resultCode(int result);

// The program's version number from its version text: major x 256 + minor (the decimal
// numbers before the first "." and between the first and the second); 0 for an empty text.
int versionNumber(const QString &text);

} // namespace app::progfile
