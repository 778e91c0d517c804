/*
 * Produces sample programming files for a simulated ECU as Motorola S-record text. A synthetic
 * firmware image is cut into data records, and these are preceded by header records whose second
 * one carries a key-chained program header. The text can then be wrapped in an encrypted
 * container. sampleProgramText feeds firmwareImage, headerFor and titleFor into programText, which
 * places headerRecords before dataRecords, and programmingFile hands the finished text to
 * containertool::buildContainer. headerBytes and decodeHeaderBytes invert each other for the same
 * keys.
 */
#include "SampleFirmware.h"

#include "ContainerWriter.h"

namespace samplefw {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kImageSize = 8192;

// Types 0, 1, 5 and 9 use 16-bit addresses, types 2, 6 and 8 use 24-bit, and types 3 and 7 use
// 32-bit. A result of 0 marks a type that sRecord refuses.
int addressBytes(int type)
{
    switch (type) {
    case 0:
    case 1:
    case 5:
    case 9: return 2;
    case 2:
    case 6:
    case 8: return 3;
    case 3:
    case 7: return 4;
    default: return 0;
    }
}

// The narrowest data record type (1, 2 or 3) that holds the address.
int dataType(std::uint64_t highest)
{
    if (highest <= 0xFFFF)
        return 1;
    if (highest <= 0xFFFFFF)
        return 2;
    return 3;
}

} // namespace

QByteArray sRecord(int type, std::uint32_t address, QByteArrayView data)
{
    const int width = addressBytes(type);
    // Rejects unknown types, more than 250 data bytes (which keeps the count byte at most 255),
    // and addresses too wide for the type. For example, type 1 with 0x12345 fails because 0x12345
    // >> 16 is 1. Width 4 skips the check, since shifting 32 bits is undefined.
    if (width == 0 || data.size() > 250 || (width < 4 && (address >> (8 * width)) != 0))
        return {};
    QByteArray bytes;
    // The count covers address, data and checksum but not itself. A type-1 record with 3 data
    // bytes counts 2+3+1 = 6.
    bytes.append(char(width + data.size() + 1));
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char((address >> (8 * i)) & 0xFF));
    bytes.append(data.data(), data.size());
    unsigned sum = 0;
    for (char c : bytes)
        sum += std::uint8_t(c);
    // The checksum is the ones' complement of the low byte of the sum. For the bytes 06 00 10 01
    // 02 03 the sum is 0x1C, which gives 0xE3.
    bytes.append(char(~sum & 0xFF));
    return "S" + QByteArray::number(type) + bytes.toHex().toUpper();
}

std::array<std::uint8_t, 10> headerBytes(const ProgramHeader &h, const HeaderKeys &k)
{
    // Field order along the chain d0..d7 and the constant of each link.
    const std::uint8_t fields[7] = {std::uint8_t(h.minHardwareLevel >> 8),
                                    std::uint8_t(h.minHardwareLevel & 0xFF),
                                    h.customerCode,
                                    h.ecuType,
                                    h.hardwareMask,
                                    h.minProgramMajor,
                                    h.minProgramMinor};
    std::array<std::uint8_t, 10> d{};
    // d[0] equals the count byte that sRecord computes for the second header record, so the chain
    // starts from a value the reader also sees.
    d[0] = 2 + 7 + 1; // the second record's count byte: address, seven data bytes, checksum
    for (int i = 0; i < 7; ++i)
        d[i + 1] = std::uint8_t(d[i] ^ fields[i] ^ k[i]);
    return d;
}

ProgramHeader decodeHeaderBytes(const std::array<std::uint8_t, 10> &d, const HeaderKeys &k)
{
    // d[i] ^ d[i+1] ^ key recovers field i only when the key matches k[i]. A wrong key yields
    // wrong fields, not an error.
    auto f = [&](int i, std::uint8_t key) { return std::uint8_t(d[i] ^ d[i + 1] ^ key); };
    ProgramHeader h;
    h.minHardwareLevel = std::uint16_t((f(0, k[0]) << 8) | f(1, k[1]));
    h.customerCode = f(2, k[2]);
    h.ecuType = f(3, k[3]);
    h.hardwareMask = f(4, k[4]);
    h.minProgramMajor = f(5, k[5]);
    h.minProgramMinor = f(6, k[6]);
    return h;
}

QByteArray headerRecords(const ProgramHeader &header, QByteArrayView title, const TextOptions &options,
                         const HeaderKeys &keys)
{
    // Up to 8 header records are written. Record 0 holds the title (at most 64 bytes), record 1
    // holds the chained header, and every other record holds version text such as "V3.7".
    const int count = qBound(0, options.headerRecords, 8);
    QByteArray out;
    for (int r = 0; r < count; ++r) {
        QByteArray line;
        if (r == 1) {
            const std::array<std::uint8_t, 10> d = headerBytes(header, keys);
            const QByteArray data(reinterpret_cast<const char *>(d.data()) + 3, 7);
            // d[1] and d[2] form the address and d[3]..d[9] the data, so the emitted count byte of
            // 10 matches d[0] and the record carries d0..d9 in order.
            line = sRecord(0, std::uint32_t(d[1]) << 8 | d[2], data);
        } else {
            const QByteArray text = r == 0
                ? title.first(qMin<qsizetype>(title.size(), 64)).toByteArray()
                : "V" + QByteArray::number(header.minProgramMajor) + "." + QByteArray::number(header.minProgramMinor);
            line = sRecord(0, 0, text);
        }
        out += line + kLineEnd;
    }
    return out;
}

QByteArray dataRecords(QByteArrayView image, const TextOptions &options)
{
    // Clamping to 1..64 keeps within sRecord's 250-byte limit and stops a zero step from looping
    // forever.
    const int per = qBound(1, options.bytesPerRecord, 64);
    const std::uint64_t base = options.baseAddress;
    // highest is the last byte's address. For example, base 0x8000 with 8192 bytes gives 0x9FFF
    // and so S1 records. Anything beyond 32 bits makes programText return empty.
    const std::uint64_t highest = image.isEmpty() ? base : base + std::uint64_t(image.size()) - 1;
    if (highest > 0xFFFFFFFFu)
        return {};
    const int type = dataType(highest);
    QByteArray out;
    qint64 records = 0;
    for (qsizetype at = 0; at < image.size(); at += per, ++records)
        out += sRecord(type, std::uint32_t(base + std::uint64_t(at)),
                       image.sliced(at, qMin<qsizetype>(per, image.size() - at)))
            + kLineEnd;
    // The count record is S5 up to 65535 records, S6 up to 16777215, and is left out beyond that.
    // The end record pairs with the data type: 9 for S1, 8 for S2, 7 for S3.
    if (records <= 0xFFFF)
        out += sRecord(5, std::uint32_t(records), {}) + kLineEnd;
    else if (records <= 0xFFFFFF)
        out += sRecord(6, std::uint32_t(records), {}) + kLineEnd;
    // The start address of the end record is the image's load address, in the data records' width.
    out += sRecord(10 - type, std::uint32_t(base), {}) + kLineEnd;
    return out;
}

QByteArray programText(const ProgramHeader &header, QByteArrayView title, QByteArrayView image,
                       const TextOptions &options, const HeaderKeys &keys)
{
    const QByteArray data = dataRecords(image, options);
    if (data.isEmpty())
        return {};
    return headerRecords(header, title, options, keys) + data;
}

QByteArray firmwareImage(const EcuIdentity &ecu)
{
    // The image layout is as follows. Bytes 0..8 hold the tag, 10..14 the identity, and 32..8189
    // the filler, with the checksum in the last two bytes. Bytes 9 and 15..31 stay zero.
    QByteArray image(kImageSize, '\0');
    auto *p = reinterpret_cast<std::uint8_t *>(image.data());
    // Identification block at the start of the application.
    const QByteArray tag = "GWSIM-APP";
    std::copy(tag.begin(), tag.end(), image.begin());
    p[10] = std::uint8_t(ecu.ecuType);
    p[11] = std::uint8_t(ecu.typeExt);
    p[12] = std::uint8_t(ecu.firmwareMajor);
    p[13] = std::uint8_t(ecu.firmwareMinor);
    p[14] = std::uint8_t(ecu.level);
    // Code-like filler: a 32-bit xorshift sequence seeded by the identity.
    std::uint32_t x = 0x9E3779B9u ^ (std::uint32_t(ecu.ecuType) << 24) ^ (std::uint32_t(ecu.typeExt) << 16)
        ^ (std::uint32_t(ecu.firmwareMajor) << 8) ^ std::uint32_t(ecu.firmwareMinor) ^ (std::uint32_t(ecu.level) << 4);
    // The top byte of each xorshift state fills one image byte, so the same identity always yields
    // the same image.
    for (int i = 32; i < kImageSize - 2; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p[i] = std::uint8_t(x >> 24);
    }
    // A 16-bit wrapping sum of bytes 0..8189, stored with the low byte first.
    std::uint16_t sum = 0;
    for (int i = 0; i < kImageSize - 2; ++i)
        sum = std::uint16_t(sum + p[i]);
    p[kImageSize - 2] = std::uint8_t(sum & 0xFF);
    p[kImageSize - 1] = std::uint8_t(sum >> 8);
    return image;
}

ProgramHeader headerFor(const EcuIdentity &ecu, int customerCode, int programMajor, int programMinor)
{
    ProgramHeader h;
    h.customerCode = std::uint8_t(customerCode);
    // Only the customer code, ECU type and minimum program version are set. The other fields keep
    // ProgramHeader's defaults.
    h.ecuType = std::uint8_t(ecu.fileType());
    h.minProgramMajor = std::uint8_t(programMajor);
    h.minProgramMinor = std::uint8_t(programMinor);
    return h;
}

QByteArray titleFor(const EcuIdentity &ecu)
{
    // The minor number is padded to two digits, so firmware 2.5 of file type 55 gives "GW-SIM 55
    // 2.05".
    return "GW-SIM " + QByteArray::number(ecu.fileType()) + " " + QByteArray::number(ecu.firmwareMajor) + "."
        + QByteArray::number(ecu.firmwareMinor).rightJustified(2, '0');
}

QByteArray sampleProgramText(const EcuIdentity &ecu, int customerCode, int programMajor, int programMinor)
{
    return programText(headerFor(ecu, customerCode, programMajor, programMinor), titleFor(ecu), firmwareImage(ecu));
}

QByteArray programmingFile(QByteArrayView plainText) { return containertool::buildContainer(plainText); }

// 30, 50 and 80 all map to 30, the other listed types map to themselves, and any other type gives
// -1.
int extensionType(int t)
{
    switch (t) {
    case 30:
    case 50:
    case 80: return 30;
    case 31:
    case 37:
    case 38:
    case 53:
    case 54:
    case 55:
    case 56:
    case 79:
    case 88:
    case 93: return t;
    default: return -1;
    }
}

} // namespace samplefw
