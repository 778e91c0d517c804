/*
 * Moves individual configuration items between the configuration file (qntx keys read and written
 * through the host), the ECU (through the run's read, write and status calls) and the host's slot
 * arrays, and holds the small hooks and default fillers that adjust or fill an item's value array
 * v. A custom item handler follows one fixed order: when its group is not selected it marks the
 * item skipped; otherwise it loads from the file, reads from the ECU, writes to the file and
 * writes to the ECU, each step guarded by the run's predicates, and then reports progress. All of
 * these passes work on the same host slot, so a value loaded or read in an earlier pass is the one
 * a later pass writes out. The notes text is packed from 64 six-bit codes into 48 bytes for the
 * ECU and unpacked again.
 */
#include "transfer/TransferBehaviours.h"

#include "transfer/Cp1252.h"
#include "transfer/TransferEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace transfer {

namespace {

// A pressure correction of the 8-bit format in the 16-bit one (x 30); values from a file may
// be of any size, so the product is kept inside the 32-bit slot.
std::int32_t byteToWordFormat(std::int32_t v)
{
    // The product is formed in 64 bits before it is clamped: v = -5 gives -150, while v =
    // 100000000 gives 3000000000, which is clamped to INT32_MAX.
    return std::int32_t(std::clamp<std::int64_t>(std::int64_t(v) * 30, INT32_MIN, INT32_MAX));
}

// Shorthand for the type checks in the hooks below, which act only on types 53 and 93.
int ecuType(TransferRun &run) { return run.host().ecuType(); }

// The configuration name held in elements 2-29 of the name block.
QByteArray nameOf(const std::int32_t *block)
{
    QByteArray name;
    // Stops at the first zero element or after element 29, so a name has at most 28 characters;
    // each element keeps only its low byte. Example: elements 2..4 holding 'A', 'B', 0 give "AB".
    for (int i = 2; i < 30 && block[i] != 0; ++i)
        name.append(char(block[i] & 0xFF));
    return name;
}

void setName(std::int32_t *block, const QByteArray &name)
{
    for (int i = 2; i < 30; ++i) {
        const int k = i - 2;
        // Each character is sign-extended through int8, so byte 0xE9 is stored as -23, and
        // nameOf's & 0xFF turns it back into 0xE9. Names longer than 28 characters are cut, and
        // the rest of the block is zeroed so that nameOf stops right after the name.
        block[i] = k < name.size() ? std::int32_t(std::int8_t(name.at(k))) : 0;
    }
}

// Keeps a K-map dimension inside the image: an out-of-range value falls back to the
// edition's default when that is sound, else to the full size.
int saneDimension(int value, int editionDefault, int max)
{
    // Example: value 0, default 8, max 12 gives 8; value 20 with a default of -1 gives 12.
    if (value >= 1 && value <= max)
        return value;
    if (editionDefault >= 1 && editionDefault <= max)
        return editionDefault;
    return max;
}

// Potenza: the power in hundredths, rounded half away from zero so that a negative value
// read from a file is saved again as it was; kept inside the key's integer range.
int powerHundredths(double power)
{
    if (std::isnan(power))
        return 0;
    // Example: 0.125 gives trunc(12.5 + 0.5) = 13, and -0.125 gives -13, so the sign does not
    // change the rounding. NaN gives 0.
    const double h = std::trunc(std::fabs(power) * 100 + 0.5);
    // Clamping in double before the conversion keeps a huge power from overflowing the int.
    return int(std::clamp(power < 0 ? -h : h, double(INT_MIN), double(INT_MAX)));
}

} // namespace

// ---------------------------------------------------------------- notes packing

void packNotes(const QByteArray &text, std::uint8_t out[48])
{
    // Unused codes stay zero, and zero unpacks as a space.
    std::uint8_t codes[64] = {};
    for (int i = 0; i < 64 && i < text.size(); ++i) {
        const std::uint8_t c = std::uint8_t(text.at(i));
        if (c == 0)
            break;
        // A code keeps only six bits after packing, so only the characters 0x20..0x5F come back
        // unchanged: 'a' (0x61) gives code 0x41, which is stored as 0x01 and read back as '!'.
        codes[i] = std::uint8_t(c - 0x20);
    }
    // Each group of four codes becomes three bytes. The low six bits of each byte hold c1, c2 and
    // c3, and c0's six bits are split two per byte into the top bits. Example: "ABCD" (codes
    // 0x21..0x24) packs to 0x62, 0x23, 0xA4.
    for (int g = 0; g < 16; ++g) {
        const std::uint8_t c0 = codes[4 * g], c1 = codes[4 * g + 1], c2 = codes[4 * g + 2], c3 = codes[4 * g + 3];
        out[3 * g] = std::uint8_t(((c0 & 3) << 6) + (c1 & 0x3F));
        out[3 * g + 1] = std::uint8_t(((c0 & 0xC) << 4) + (c2 & 0x3F));
        out[3 * g + 2] = std::uint8_t(((c0 & 0x30) << 2) + (c3 & 0x3F));
    }
}

QByteArray unpackNotes(const std::uint8_t in[48])
{
    // The result is always 64 characters long; the unused tail comes back as spaces, not cut off.
    QByteArray text;
    for (int g = 0; g < 16; ++g) {
        const std::uint8_t b0 = in[3 * g], b1 = in[3 * g + 1], b2 = in[3 * g + 2];
        // Reassembles c0 from the top two bits of each byte, the inverse of packNotes: 0x62, 0x23,
        // 0xA4 give 1 + 0 + 0x20 = 0x21, which is 'A'.
        const int c0 = (b0 >> 6) + ((b1 >> 6) << 2) + ((b2 >> 6) << 4);
        text.append(char(c0 + 0x20));
        text.append(char((b0 & 0x3F) + 0x20));
        text.append(char((b1 & 0x3F) + 0x20));
        text.append(char((b2 & 0x3F) + 0x20));
    }
    return text;
}

// ---------------------------------------------------------------- hooks

void hookFlag1Type53(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // Clears bit 0x20 of the first element only for ECU type 53; every other type passes
    // unchanged.
    if (ecuType(run) == 53)
        v[0] &= ~0x20;
}

void hookSensorTypeEdition(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    TransferHost &h = run.host();
    // Forces sensor type 32 only when the host does not read temperature sensor types and the
    // edition has the gas sensor preset.
    if (!h.readTempSensorTypes() && h.editionFeature(::edition::Feature::GasSensorPreset))
        v[0] = 32;
}

void hookSensorTypeReadBack(TransferRun &run, const TransferItem &item, std::int32_t *v, int)
{
    // Reads the item's scalar from the ECU into v; the exchange is judged with checkWrite, not
    // checkRead.
    run.readParameter(run.scalarDescriptor(item), v);
    run.checkWrite();
}

void hookBuildGasCurve(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    run.host().buildGasTempCurve(v[0]);
}

void hookSensorCurveForLoad(TransferRun &run, const TransferItem &, std::int32_t *, int)
{
    run.host().buildReducerTempCurve(false);
}

void hookBuildReducerCurve(TransferRun &run, const TransferItem &, std::int32_t *, int)
{
    // Unlike the load hook, which always passes false, this one passes config flag 10.
    run.host().buildReducerTempCurve(run.host().configFlag(10));
}

void hookResampleHalfFirst(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // The two resample hooks pass the host's current column mode and column count; only the last
    // argument differs.
    TransferRun::resample(v, run.host().kMapColumnMode(), run.host().kMapCols(), true);
}

void hookResampleCopyFirst(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    TransferRun::resample(v, run.host().kMapColumnMode(), run.host().kMapCols(), false);
}

void hookCylindersType93(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // Sets bit 0x80 of the first element only for ECU type 93.
    if (ecuType(run) == 93)
        v[0] |= 0x80;
}

void hookDisplacementAfterRead(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // A save right after an ECU read must describe the displacement just read.
    FileInfoBlock fi = run.host().fileInfo();
    // Only the displacement changes; the other file info fields keep their current values.
    fi.displacement = v[0];
    run.host().setFileInfo(fi);
}

void hookSafeDelay(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // The period and value are read as unsigned, so a negative stored value counts as a large
    // delay and is kept.
    const quint32 p = quint32(run.host().slot(Slot::TickPeriod)[0]);
    // One tick lasts p * 0.000001 ms. With the default period of 2560, 30 ticks give 0.0768 ms,
    // which is below 0.1 and is replaced by run.ticks(2.0), while 40 ticks give 0.1024 ms and are
    // kept.
    const double ms = double(quint32(v[0])) * (double(p) * 0.00025 * 0.004);
    if (ms < 0.1)
        v[0] = run.ticks(2.0);
}

void hookTipiLambdaLevel(TransferRun &run, const TransferItem &, std::int32_t *, int)
{
    // A firmware level below 2 only clears TipiLambda's validity; v is untouched.
    if (run.host().ecuInfo().firmwareLevel < 2)
        run.host().setValidity(Validity::TipiLambda, false);
}

void hookKFactorLimit(TransferRun &run, const TransferItem &, std::int32_t *v, int)
{
    // The cap of 85 applies only when the edition has the feature.
    if (run.host().editionFeature(::edition::Feature::KFactorLimit85) && v[0] > 85)
        v[0] = 85;
}

void hookInstantChangeover(TransferRun &, const TransferItem &, std::int32_t *v, int)
{
    // Only elements 2 and 3 are checked; a value above 255 becomes 0, and negative values are
    // kept.
    for (int i = 2; i < 4; ++i)
        if (v[i] > 255)
            v[i] = 0;
}

void writeProbeExtTable172(TransferRun &run, const TransferItem &item, std::int32_t *v, int n)
{
    // Element 0 goes first, on its own; its status decides whether the array follows.
    run.writeElement(run.scalarDescriptor(item), 0, v[0]);
    if (!run.connected()) {
        // Without a link the array is not sent.
        run.checkWrite(); // fails only a run that had the link at its start
        return;
    }
    const int st = run.lastStatus();
    // Any status bit other than NotSupported flags an item error, but the array is still written
    // unless NotSupported is set too.
    if (st & ~status::NotSupported)
        run.itemError();
    // NotSupported alone ends the item after element 0, without an error.
    if (st & status::NotSupported)
        return;
    run.writeParameter(run.arrayDescriptor(item, n), v);
    run.checkWrite();
}

// ---------------------------------------------------------------- defaults

void defaultRifGiriK(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    const int cols = run.host().kMapCols();
    // Leaves v as it is rather than dividing by zero.
    if (cols <= 0)
        return;
    for (int i = 0; i < n; ++i)
        v[i] = 6000 * (i + 1) / cols;
}

void defaultLevelSensorType(TransferRun &run, const TransferItem &, std::int32_t *v, int, int)
{
    v[0] = run.host().editionFeature(::edition::Feature::LevelSensorAltDefaults) ? 131 : 129;
}

void defaultLevelSensorRefs(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    const bool alt = run.host().editionFeature(::edition::Feature::LevelSensorAltDefaults);
    // parseDefaults fills n elements from the chosen list.
    run.parseDefaults(alt ? "253,181,159,89" : "199,140,93,39", v, n);
}

void defaultTempDiagnosi(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    // The same two pairs, in swapped order, depending on extendedLayout.
    run.parseDefaults(run.host().extendedLayout() ? "a-40,a180,b-40,b180" : "b-40,b180,a-40,a180", v, n);
}

void defaultSez3Map(TransferRun &, const TransferItem &, std::int32_t *v, int n, int row)
{
    static const int table[12][5] = {
        {41, 45, 49, 51, 49}, {45, 50, 54, 56, 53},  {50, 54, 58, 60, 58},   {54, 59, 63, 66, 63},
        {58, 63, 68, 71, 68}, {61, 67, 72, 77, 74},  {65, 71, 77, 83, 79},   {70, 77, 82, 90, 86},
        {74, 82, 88, 97, 93}, {80, 87, 94, 103, 98}, {85, 92, 99, 107, 103}, {90, 97, 103, 110, 106},
    };
    // A row outside the table leaves v untouched.
    if (row < 0 || row >= 12)
        return;
    // Columns past the table's fifth repeat its last value.
    for (int c = 0; c < n; ++c)
        v[c] = table[row][std::min(c, 4)];
}

void defaultExtMap114(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int row)
{
    static const double ms[8] = {3, 4, 5, 6, 7, 8.5, 10, 12.5};
    // A row outside the table leaves v untouched.
    if (row < 0 || row >= 8)
        return;
    // One tick count per row; all n cells of the row get it. Row 5, for example, uses 8.5 ms.
    const int t = run.ticks(ms[row]);
    for (int c = 0; c < n; ++c)
        v[c] = t;
}

void defaultPressureCalibration(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    run.parseDefaults(run.host().extendedLayout() ? "100,500,100,500,-108,542" : "100,500,100,500,35,826", v, n);
}

void defaultChangeoverTable(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    run.parseDefaults(run.host().configFlag(1) ? "1800,1800,1900,2000,2000,2000,2100,2100,2100,2140,2140,2200"
                                               : "1000,1000,1040,1100,1140,1180,1240,1300,1300,1340,1400,1440",
                      v, n);
}

void defaultInjectorHeating(TransferRun &run, const TransferItem &, std::int32_t *v, int n, int)
{
    // itemInjectorType keeps element 0 equal to element 1, so element 1 alone picks the list.
    const bool typeZero = run.host().slot(Slot::TipoIniettoreSoftware)[1] == 0;
    run.parseDefaults(typeZero ? "1400,2,0" : "1400,22,0", v, n);
}

// ---------------------------------------------------------------- custom items

void itemTickPeriod(TransferRun &run, const TransferItem &item)
{
    const ParameterDescriptor d = run.scalarDescriptor(item);
    if (run.groupSelected(item)) {
        std::int32_t *v = run.host().slot(Slot::TickPeriod);
        // A load starts from 2560.
        if (run.loads(item))
            v[0] = 2560;
        // A failed ECU read falls back to 2560 too.
        if (run.fromEcu() && !run.readParameter(d, v))
            v[0] = 2560;
    } else {
        run.skipped[size_t(item.number)] = true;
    }
    // Progress is reported whether or not the group is selected.
    run.progress(d);
}

void itemKMapGeometry(TransferRun &run, const TransferItem &item)
{
    TransferHost &h = run.host();
    if (run.groupSelected(item)) {
        const QString sec = QStringLiteral("MappaCoefficientiK");
        if (run.loads(item)) {
            // The defaults are read as signed bytes, so a stored default above 127 turns negative,
            // and saneDimension then rejects it.
            const int defRows = std::int8_t(h.defRowKMap());
            const int defCols = std::int8_t(h.defColKMap());
            int rows = defRows, cols = defCols;
            // rows and cols start at the defaults, and saneDimension checks whatever the reads
            // leave in them.
            h.qntxReadInteger(&rows, QStringLiteral("NumeroRighe"), sec);
            h.qntxReadInteger(&cols, QStringLiteral("NumeroColonne"), sec);
            h.setKMapGeometry(saneDimension(rows, defRows, paramdict::MaxKMapRows),
                              saneDimension(cols, defCols, paramdict::MaxKMapCols));
            // A load resets the column mode; only a write to the ECU sets another mode below.
            h.setKMapColumnMode(0);
        }
        if (run.toFile()) {
            h.qntxWriteInteger(h.kMapRows(), QStringLiteral("NumeroRighe"), sec);
            h.qntxWriteInteger(h.kMapCols(), QStringLiteral("NumeroColonne"), sec);
        }
        if ((run.toEcu() || run.fromEcu()) && run.connected()) {
            // The request carries the K map's parameter number in its first byte and zero in the
            // second; the reply puts the columns in data[0] and the rows plus one in data[1].
            std::uint8_t data[8] = {std::uint8_t(run.slotDescriptor(Slot::MappaK) & descr::NumberMask), 0};
            int count = 1;
            ProtocolObject *p = run.protocol();
            if (p && p->Command(CMD_QUERY_MAP_SIZE, data, &count, 2)) {
                h.setKMapColumnMode(0);
                const int rows = int(data[1]) - 1;
                const int ecuCols = int(data[0]);
                // The image holds at most 13 x 12: an ECU that reports more cannot be served.
                if (rows < 1 || rows > paramdict::MaxKMapRows || ecuCols < 1 || ecuCols > paramdict::MaxKMapCols)
                    run.itemError();
                if (run.toEcu()) {
                    const int c = h.kMapCols();
                    int mode = 0;
                    // The mode records how the image's columns differ from the ECU's: 6 against
                    // more gives 1, 10 against more gives 3, more against 6 gives 2, more against
                    // 10 gives 4, and anything else gives 0. Example: a file with 6 columns sent
                    // to an ECU reporting 12 gives mode 1.
                    if (c < ecuCols && c == 6)
                        mode = 1;
                    else if (c < ecuCols && c == 10)
                        mode = 3;
                    else if (c > ecuCols && ecuCols == 6)
                        mode = 2;
                    else if (c > ecuCols && ecuCols == 10)
                        mode = 4;
                    h.setKMapColumnMode(mode);
                }
                // The geometry takes the ECU's size after the mode has been chosen from the old
                // column count.
                h.setKMapGeometry(rows, ecuCols);
            }
        }
    }
    // The time breakpoints: the second half of the item, under their own mask.
    static const TransferItem &timeBreakpoints = kMapTimeBreakpoints();
    // Runs even when this item's group is not selected; the static reference is fetched only once.
    TransferEngine::runItem(run, timeBreakpoints);
}

void itemNotes(TransferRun &run, const TransferItem &item)
{
    if (!run.groupSelected(item) || !run.layoutSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        return; // the notes add no progress when skipped
    }
    TransferHost &h = run.host();
    const int param = 27;
    // whole is a 48-byte array used only for progress steps, while one is the scalar moved byte by
    // byte through the read and write calls.
    const ParameterDescriptor whole = run.arrayDescriptor(param, 1, false, 48);
    const ParameterDescriptor one = run.scalarDescriptor(param, 1, false);
    const QString sec = QStringLiteral("Generale"), key = QStringLiteral("NoteConfig");
    if (run.loads(item)) {
        QByteArray text;
        h.qntxReadString(&text, key, sec, 0);
        // Kept to 64 characters, the most packNotes can hold.
        h.setNoteText(text.left(64));
        run.progress(whole);
    }
    if (run.fromEcu()) {
        std::uint8_t bytes[48] = {};
        for (int i = 0; i < 48; ++i) {
            std::int32_t b = 0;
            run.readRow(one, &b, i);
            const int st = run.lastStatus();
            // NotSupported ends the read with one whole-item step; the bytes not yet read stay
            // zero and unpack as spaces.
            if (st & status::NotSupported) {
                run.progress(whole);
                break;
            }
            // Other status bits flag an error, but the byte is still stored and the loop goes on.
            if (st & ~status::NotSupported)
                run.itemError();
            bytes[i] = std::uint8_t(b);
            run.progress(one);
        }
        // The unpacked text is always 64 characters, so a note read from the ECU comes back padded
        // with spaces.
        h.setNoteText(unpackNotes(bytes));
    }
    if (run.toFile()) {
        h.qntxWriteString(h.noteText().left(64), key, sec);
        run.progress(whole);
    }
    if (run.toEcu()) {
        std::uint8_t bytes[48];
        packNotes(h.noteText(), bytes);
        for (int i = 0; i < 48; ++i) {
            run.writeElement(one, i, bytes[i]);
            // An ECU without the notes parameter gets its note text cleared, and the item stops
            // after one whole-item step.
            if (run.connected() && (run.lastStatus() & status::NotSupported)) {
                h.setNoteText(QByteArray());
                run.progress(whole);
                break;
            }
            run.checkWrite();
            run.progress(one);
        }
    }
}

void itemConfigName(TransferRun &run, const TransferItem &item)
{
    const ParameterDescriptor d = run.arrayDescriptor(item, item.count);
    if (!run.groupSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        run.progress(d);
        return;
    }
    TransferHost &h = run.host();
    std::int32_t *v = h.slot(Slot::DescrizAuto);
    const QString sec = QStringLiteral("Generale");
    auto str = [&](QByteArray *to, const char *key, int limit) {
        h.qntxReadString(to, QString::fromLatin1(key), sec, limit);
    };
    auto num = [&](int *to, const char *key) { h.qntxReadInteger(to, QString::fromLatin1(key), sec); };

    if (run.loads(item)) {
        // Bit 0x80 set, element 1 zero and the name "Standard" are the block's state until the
        // file overrides them.
        v[0] = 0x80;
        v[1] = 0;
        setName(v, "Standard");
        QByteArray name;
        // A name of up to 30 characters is read but only 28 are kept, which is what the name block
        // holds.
        if (h.qntxReadString(&name, QStringLiteral("DescrizAuto"), sec, 30))
            setName(v, name.left(28));
        bool official = true;
        h.qntxReadBool(&official, QStringLiteral("Ufficiale"), sec);
        // A file without Ufficiale keeps bit 0x80 set, because official starts true.
        v[0] = official ? (v[0] | 0x80) : (v[0] & ~0x80);

        FileInfoBlock fi;
        // The description starts as the block's name; the longer DescrizAuto read (up to 51
        // characters) replaces it when the read changes it.
        fi.description = nameOf(v);
        str(&fi.description, "DescrizAuto", 51);
        str(&fi.euroClass, "Euro", 11);
        num(&fi.displacement, "CentCubici");
        num(&fi.valves, "Valvole");
        num(&fi.cylinders, "N cilindri");
        int power = 0;
        if (h.qntxReadInteger(&power, QStringLiteral("Potenza"), sec))
            fi.power = power * 0.01;
        str(&fi.engine, "Motore", 51);
        str(&fi.ecu, "Centralina", 51);
        str(&fi.gearbox, "Cambio", 51);
        num(&fi.modelYear, "AnnoVettura");
        h.setFileInfo(fi);
    }
    if (run.fromEcu()) {
        run.readParameter(d, v);
        run.checkRead();
        // A fresh FileInfoBlock holds only the name and the displacement from the Cilindrata slot;
        // every other field goes back to its default.
        FileInfoBlock fi;
        fi.description = nameOf(v);
        fi.displacement = h.slot(Slot::Cilindrata)[0];
        h.setFileInfo(fi);
    }
    if (run.toFile()) {
        const FileInfoBlock fi = h.fileInfo();
        QByteArray fileName = run.request().fileName;
        // Either separator cuts the path; with neither, lastIndexOf gives -1 and cut + 1 = 0 keeps
        // the whole name. Example: "dir/sub\\car.ini" gives "car.ini".
        const int cut = std::max(fileName.lastIndexOf('/'), fileName.lastIndexOf('\\'));
        // The request holds the path in the platform's 8-bit encoding, the file its own.
        fileName = cp1252::fromUnicode(QString::fromLocal8Bit(fileName.mid(cut + 1)));
        h.qntxWriteBool((v[0] & 0x80) != 0, QStringLiteral("Ufficiale"), sec);
        h.qntxWriteString(fileName, QStringLiteral("NomeConfigurazione"), sec);
        h.qntxWriteString(fi.description, QStringLiteral("DescrizAuto"), sec);
        h.qntxWriteString(fi.euroClass, QStringLiteral("Euro"), sec);
        h.qntxWriteInteger(fi.displacement, QStringLiteral("CentCubici"), sec);
        h.qntxWriteInteger(fi.valves, QStringLiteral("Valvole"), sec);
        h.qntxWriteInteger(fi.cylinders, QStringLiteral("N cilindri"), sec);
        // The inverse of the load's multiplication by 0.01.
        h.qntxWriteInteger(powerHundredths(fi.power), QStringLiteral("Potenza"), sec);
        h.qntxWriteString(fi.engine, QStringLiteral("Motore"), sec);
        h.qntxWriteString(fi.ecu, QStringLiteral("Centralina"), sec);
        h.qntxWriteString(fi.gearbox, QStringLiteral("Cambio"), sec);
        h.qntxWriteInteger(fi.modelYear, QStringLiteral("AnnoVettura"), sec);
        // VersioneFile is always written as 1.
        h.qntxWriteInteger(1, QStringLiteral("VersioneFile"), sec);
    }
    if (run.toEcu()) {
        run.writeParameter(d, v);
        run.checkWrite();
    }
    run.progress(d);
}

void itemPressureCorrections(TransferRun &run, const TransferItem &item)
{
    // The table's row is the word format; ECUs of the byte format hold 8-bit elements, which
    // the element size query tells apart. A step counts as the byte format.
    const ParameterDescriptor step = run.arrayDescriptor(item.param, 1, false, item.count);
    if (!run.groupSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        run.progress(step);
        return;
    }
    TransferHost &h = run.host();
    std::int32_t *v = h.slot(Slot::CoeffPressDiff);
    const int n = item.count;
    const QString sec = QStringLiteral("PressioneDifferenziale");
    // bytes uses the item's signedness at width 1; words uses the item's own descriptor; plain
    // serves only the element size query.
    const ParameterDescriptor bytes = run.arrayDescriptor(item.param, 1, item.isSigned, item.count);
    const ParameterDescriptor words = run.arrayDescriptor(item, item.count);
    const ParameterDescriptor plain = run.scalarDescriptor(item.param, 1, false);
    if (run.loads(item)) {
        bool byteFormat = true;
        // The defaults and any keys found are byte-format values, and a file without
        // CoeffPressDiffByte counts as byte format, so they are converted: 114 becomes 3420.
        run.parseDefaults("114,99,88,77,66,56,46,36,27,17,8,0,-10,-21,-31", v, n);
        for (int i = 0; i < n; ++i)
            run.readKey(sec, QStringLiteral("CoeffPressDiff%1").arg(i), &v[i]);
        h.qntxReadBool(&byteFormat, QStringLiteral("CoeffPressDiffByte"), sec);
        if (byteFormat) {
            byteFormat = false;
            for (int i = 0; i < n; ++i)
                v[i] = byteToWordFormat(v[i]);
        }
        // After a load the slot always holds the word format, and the host flag says so.
        h.setCoeffPressDiffByte(byteFormat);
    }
    if (run.fromEcu()) {
        const int s = run.elementSize(plain, 1);
        // A negative size skips the exchange, including its read check.
        if (s >= 0) {
            h.setCoeffPressDiffByte(s == 1);
            run.readParameter(s == 1 ? bytes : words, v);
            run.checkRead();
        }
    }
    if (run.toFile()) {
        for (int i = 0; i < n; ++i)
            run.writeKey(sec, QStringLiteral("CoeffPressDiff%1").arg(i), v[i]);
        h.qntxWriteBool(h.coeffPressDiffByte(), QStringLiteral("CoeffPressDiffByte"), sec);
    }
    if (run.toEcu()) {
        const int s = run.elementSize(plain, 1);
        if (s >= 0) {
            // The slot is converted in place and the flag follows it, so later passes see the new
            // format.
            if (s == 1) {
                if (!h.coeffPressDiffByte()) {
                    h.setCoeffPressDiffByte(true);
                    for (int i = 0; i < n; ++i)
                        v[i] = std::clamp(v[i] / 30, -128, 127);
                }
                run.writeParameter(bytes, v);
            } else {
                if (h.coeffPressDiffByte()) {
                    h.setCoeffPressDiffByte(false);
                    for (int i = 0; i < n; ++i)
                        v[i] = byteToWordFormat(v[i]);
                }
                run.writeParameter(words, v);
            }
            run.checkWrite();
        }
    }
    run.progress(step);
}

void itemInjectorType(TransferRun &run, const TransferItem &item)
{
    const ParameterDescriptor whole = run.arrayDescriptor(item, item.count);
    if (!run.groupSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        run.progress(whole);
        return;
    }
    TransferHost &h = run.host();
    std::int32_t *v = h.slot(Slot::TipoIniettoreSoftware);
    const QString sec = QStringLiteral("Iniezione");
    if (run.loads(item)) {
        // Element 0 mirrors element 1, the value from the file.
        v[0] = v[1] = 0;
        QByteArray name;
        run.readKey(sec, QStringLiteral("TipoIniettoreSoftware"), &v[1]);
        v[0] = v[1];
        h.qntxReadString(&name, QStringLiteral("NomeIniettore"), sec, 20);
        // Cut to 19 characters, although the read allows up to 20.
        h.setInjectorName(name.left(19));
    }
    if (run.fromEcu()) {
        run.readParameter(whole, v);
        run.checkRead();
    }
    if (run.toFile()) {
        run.writeKey(sec, QStringLiteral("TipoIniettoreSoftware"), v[1]);
        h.qntxWriteString(h.injectorName(), QStringLiteral("NomeIniettore"), sec);
    }
    if (run.toEcu()) {
        // The mask keeps only the number bits of the scalar descriptor.
        const ParameterDescriptor one = run.scalarDescriptor(item) & descr::NumberMask;
        // Element 1 is written before element 0, and both get the value of element 1.
        run.writeElement(one, 1, v[1]);
        run.checkWrite();
        run.writeElement(one, 0, v[1]);
        run.checkWrite();
    }
    run.progress(whole);
}

void itemInjectionSequenceExt(TransferRun &run, const TransferItem &item)
{
    const ParameterDescriptor row = run.arrayDescriptor(item, item.count);
    if (!run.groupSelected(item) || !run.layoutSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        run.progress(row);
        return;
    }
    TransferHost &h = run.host();
    // The slot holds two rows of n: petrol in v[0..n), gas in v[n..2n).
    std::int32_t *v = h.slot(Slot::InjectionSequence);
    const int n = item.count; // a row: petrol sequence, then gas
    const QString sec = QStringLiteral("Iniezione");
    if (run.loads(item)) {
        // Both rows start from the same defaults, and the keys found override them one by one.
        run.parseDefaults("0,1,2,3,182", v, n);
        run.parseDefaults("0,1,2,3,182", v + n, n);
        for (int i = 0; i < n; ++i) {
            run.readKey(sec, QStringLiteral("SequenzaInjBenz%1").arg(i), &v[i]);
            run.readKey(sec, QStringLiteral("SequenzaInjGas%1").arg(i), &v[n + i]);
        }
    }
    if (run.fromEcu()) {
        // Row 0 is the petrol sequence and row 1 the gas one, in the ECU exchange as in the slot.
        run.readRow(row, v, 0);
        run.checkRead();
        run.readRow(row, v + n, 1);
        run.checkRead();
    }
    if (run.toFile()) {
        for (int i = 0; i < n; ++i) {
            run.writeKey(sec, QStringLiteral("SequenzaInjBenz%1").arg(i), v[i]);
            run.writeKey(sec, QStringLiteral("SequenzaInjGas%1").arg(i), v[n + i]);
        }
    }
    if (run.toEcu()) {
        run.writeRow(row, v, 0);
        run.checkWrite();
        run.writeRow(row, v + n, 1);
        run.checkWrite();
    }
    run.progress(row);
}

void itemPetrolMapLoads(TransferRun &run, const TransferItem &item)
{
    const ParameterDescriptor d = run.arrayDescriptor(item, item.count);
    if (run.groupSelected(item)) {
        std::int32_t *v = run.host().slot(Slot::AutocalPetrolTimes);
        if (run.loads(item))
            for (int i = 0; i < item.count; ++i)
                v[i] = 150 + 50 * i;
        // Every exchange is tested at once: a failed point must not be hidden by a later one.
        if (run.fromEcu())
            for (int i = 0; i < item.count; ++i) {
                // Each cell is read on its own, and each read is checked before the next.
                run.readCell(d, &v[i], i, 0);
                run.checkRead();
            }
        if (run.toEcu())
            for (int i = 0; i < item.count; ++i) {
                run.writeElement(d, i, v[i]);
                run.checkWrite();
            }
    } else {
        run.skipped[size_t(item.number)] = true;
    }
    run.progress(d);
}

namespace {

// The petrol map (18 rows of 12 cells) or its sample counts, moved in separate passes.
void petrolMapPasses(TransferRun &run, const TransferItem &item, bool inFile)
{
    // The row exchanges name 18 elements, as the data module's own reads of these maps do,
    // while a row holds the table's 12: a row is read through room for 18, so that a reply
    // of the named length never runs past the row (or, on the last row, past the image).
    constexpr int kRowRoom = 18;
    // A row in the slot has cols cells; the descriptor names 18.
    const int rows = item.rows, cols = std::min(item.count, kRowRoom);
    const ParameterDescriptor d = run.arrayDescriptor(item.param, item.width, false, kRowRoom);
    if (!run.groupSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        // A skipped item still reports one step per row.
        for (int r = 0; r < rows; ++r)
            run.progress(d);
        return;
    }
    std::int32_t *v = run.host().slot(item.slot);
    const QString sec = QStringLiteral("AutoTaratura");
    // These keys begin with the four bytes that switch the scrambler to chained mode, so their
    // lines are stored chained.
    auto key = [](int r, int c) { return QStringLiteral("Prt0001%1_%2").arg(r).arg(c); };
    if (run.loads(item)) {
        for (int r = 0; r < rows; ++r) {
            // Each row is zeroed and counted even when there is no file pass, so a load from the
            // file reports twice rows steps.
            std::fill(v + cols * r, v + cols * r + cols, 0);
            run.progress(d);
        }
        if (inFile)
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c)
                    run.readKey(sec, key(r, c), &v[cols * r + c]);
                run.progress(d);
            }
    }
    if (run.fromEcu())
        for (int r = 0; r < rows; ++r) {
            std::int32_t room[kRowRoom];
            // The row is copied into the 18-wide buffer so that the reply has room; only the first
            // cols values are copied back.
            std::copy_n(v + cols * r, cols, room);
            run.readRow(d, room, r);
            std::copy_n(room, cols, v + cols * r);
            run.checkRead();
            run.progress(d);
        }
    if (run.toFile() && inFile)
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c)
                run.writeKey(sec, key(r, c), v[cols * r + c]);
            run.progress(d);
        }
    if (run.toEcu())
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // Cell by cell; status NotSupported alone on a link ends this row only, and the
                // next rows are still tried.
                run.writeCell(d, r, c, v[cols * r + c]);
                run.checkWrite();
                if (run.connected() && run.lastStatus() == status::NotSupported)
                    break; // the ECU lacks this row's remaining cells
            }
            run.progress(d);
        }
}

} // namespace

// The map itself also goes to and from the file.
void itemPetrolMap(TransferRun &run, const TransferItem &item) { petrolMapPasses(run, item, true); }

// The counts skip the file: a load only zeroes them before the ECU passes.
void itemPetrolMapCounts(TransferRun &run, const TransferItem &item) { petrolMapPasses(run, item, false); }

void itemKDiffMap(TransferRun &run, const TransferItem &item)
{
    const int rows = item.rows, cols = item.count;
    // A progress step counts as a row of the K map (12 bytes).
    const ParameterDescriptor kRow = run.arrayDescriptor(item.param, 1, false, item.count);
    if (!run.groupSelected(item)) {
        run.skipped[size_t(item.number)] = true;
        // A skipped item reports one step per row.
        for (int r = 0; r < rows; ++r)
            run.progress(kRow);
        return;
    }
    std::int32_t *v = run.host().slot(Slot::MappaDifferenzeK);
    const ParameterDescriptor d = run.arrayDescriptor(item, item.count);
    const QString sec = QStringLiteral("AutoCalibrazioneAvanzata");
    auto key = [](int r, int c) { return QStringLiteral("MappaDifferenzeK%1_%2").arg(r).arg(c); };
    if (run.loads(item)) {
        // Cells without a key in the file stay zero.
        std::fill(v, v + rows * cols, 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                run.readKey(sec, key(r, c), &v[cols * r + c]);
    }
    if (run.fromEcu())
        for (int r = 0; r < rows; ++r) {
            // Each row goes through its own exchange, checked before the next one.
            run.readRow(d, v + cols * r, r);
            run.checkRead();
        }
    if (run.toFile())
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                run.writeKey(sec, key(r, c), v[cols * r + c]);
    if (run.toEcu())
        for (int r = 0; r < rows; ++r) {
            run.writeRow(d, v + cols * r, r);
            run.checkWrite();
        }
    // A selected item reports a single step here.
    run.progress(kRow);
}

} // namespace transfer
