/*
 * Runs the ECU reflash from the shell. reprogramEcu lets the user pick a programming file filtered
 * for the ECU, identifies the ECU, and checks the extension, sub-customer code and service state.
 * It then decrypts the file and checks its S-record text and header before programming.
 * Programming is tried up to five times, with a box between attempts. On success it waits for the
 * ECU to restart, reconnects, restores the customer codes and seconds read beforehand, writes the
 * image back with transferRun, and every exit after polling stops starts it again.
 */
#include "app/ReprogramRoad.h"

#include "app/ConnectRoadParts.h"
#include "app/Edition.h"
#include "app/FormAttesa.h"
#include "app/PersCodes.h"
#include "app/ReprogramFile.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"
#include "transfer/EncryptedContainer.h"
#include "transfer/TransferTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

namespace app::roads {

namespace {

constexpr int kMaxAttempts = 5;

// The plain text of a programming block (its length field limited to the bytes present).
QByteArrayView plainOf(QByteArrayView block)
{
    if (block.size() < 4)
        return {};
    // The first four bytes are a little-endian length. For example, 10 00 00 00 is 16, and the
    // text is cut to the bytes actually present after those four.
    const std::uint32_t len = std::uint32_t(std::uint8_t(block[0])) | std::uint32_t(std::uint8_t(block[1])) << 8
        | std::uint32_t(std::uint8_t(block[2])) << 16 | std::uint32_t(std::uint8_t(block[3])) << 24;
    return block.sliced(4, qMin<qsizetype>(qsizetype(len), block.size() - 4));
}

QString failedText(const RoadContext &c, const QString &code) { return text(c, 58) + progfile::codeSuffix(code); }

// The box between two attempts for the last result.
QString betweenAttemptsText(const RoadContext &c, int result)
{
    const QString code = progfile::resultCode(result);
    if (result == 1)
        return text(c, 68) + progfile::codeSuffix(code);
    return text(c, 61) + QLatin1Char('\n') + text(c, 62) + progfile::codeSuffix(code);
}

// A value read before programming, written back only when its read succeeded.
struct Saved {
    bool ok = false;
    std::int32_t v[3] = {0, 0, 0};
};

bool readOk(TStreamDati &d, ParameterDescriptor desc, std::int32_t *values)
{
    // A read counts only when it returns true and the link's last status is 0.
    return d.Proto().ReadParameter(desc, values) && d.Proto().GetLastStatus() == 0;
}

} // namespace

bool ProgramFileMatchesEcu(const QString &extension, const std::uint8_t *id)
{
    // The ECU's customer byte must suit the edition before the extension is compared; the
    // extension includes its dot.
    if (!edition::acceptsEcu(id[0]))
        return false;
    const int type = progfile::extensionTypeOf(progfile::ecuTypeOf(id));
    if (type == 0)
        return false;
    return extension == QLatin1Char('.') + QString::fromLatin1(edition::progExt(type));
}

int CheckProgramFileHeader(const RoadContext &c, QByteArrayView block, const std::uint8_t *id)
{
    progfile::HeaderContext h;
    for (int i = 0; i < 6; ++i)
        h.id[i] = id[i];
    // The variant is preset to the firmware level before parameter 21 is read into it; the read's
    // result is not tested.
    std::int32_t variant = std::int32_t(c.data->GetFirmwareLevel());
    c.data->Proto().ReadParameter(TStreamDati::Desc(21), &variant);
    h.variant = variant;
    h.editionCustomer = edition::cliCode();
    h.programVersion = programVersionNumber();
    return progfile::checkHeader(plainOf(block), h);
}

void reprogramEcu(const RoadContext &c)
{
    TStreamDati &d = *c.data;
    // The protocol object is taken afresh at every call.
    auto p = [&d]() -> ProtocolObject & { return d.Proto(); };

    // The file dialog.
    const progfile::DialogFilter filter = progfile::dialogFilter(
        p().IsConnected(), d.EcuInfo.ecuType, IsThirdEcuFamilyEnabled(), [&c](int n) { return text(c, n); },
        [](int type) { return QString::fromLatin1(edition::progExt(type)); });
    // A valid service block with its first flag set ends the road before the dialog opens.
    if (d.IsParamValid("ServiceBlock") && d.GetServiceFlag(0))
        return;
    int selected = filter.index - 1; // the dialog counts its entries from 0
    const QString file =
        platform::fileDialogs().openFile(c.owner, text(c, 405), c.firmwareFolder, filter.filter, &selected);
    if (file.isEmpty())
        return;

    // Checks before programming.
    if (c.owner)
        c.owner->repaint();
    EcuIdRecord id{};
    if (!p().OpenAndIdentify(&id)) {
        box(c, failedText(c, QStringLiteral("P01")), platform::mb::Ok | platform::mb::IconError);
        return;
    }
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot gives an empty extension, which never equals a dot plus an extension.
    if (!ProgramFileMatchesEcu(dot >= 0 ? name.mid(dot) : QString(), id.bytes)) {
        box(c, failedText(c, QStringLiteral("P02")), platform::mb::Ok | platform::mb::IconError);
        return;
    }
    // The customer byte is kept from the identification before programming. It is restored when
    // the new firmware reports customer code 253.
    const std::uint8_t customer = id.bytes[0];
    std::uint32_t savedSub = 0;
    Saved gas, petrol, seconds;
    if (p().Connect()) {
        std::int32_t sub = 0;
        p().ReadParameter(TStreamDati::Desc(51, descr::Wide), &sub);
        savedSub = std::uint32_t(sub);
        // 0x10000 marks an unsupported read. Like 0, it skips both the sub-customer check and the
        // restore after programming.
        if (status::notSupported(p().GetLastStatus()))
            savedSub = 0x10000;
        // Example: an ECU sub-code of 0x0012 against the edition's 0x0013 refuses the file with
        // P03.
        if (savedSub != 0 && savedSub < 0x10000 && (savedSub & 0xFFFF) != edition::subCliCode()) {
            p().Disconnect();
            box(c, failedText(c, QStringLiteral("P03")), platform::mb::Ok | platform::mb::IconError,
                edition::appName());
            return;
        }
        std::int32_t service[25] = {};
        p().ReadParameter(TStreamDati::Desc(227, descr::arrayOf(25)), service);
        const int st = p().GetLastStatus();
        // An unsupported service read passes. A failed read gives P16, and either of the two low
        // bits of the first word gives P17.
        if (!status::notSupported(st)) {
            if (status::failed(st)) {
                p().Disconnect();
                box(c, failedText(c, QStringLiteral("P16")), platform::mb::Ok | platform::mb::IconError);
                return;
            }
            if (service[0] & 0x03) {
                p().Disconnect();
                box(c, failedText(c, QStringLiteral("P17")), platform::mb::Ok | platform::mb::IconError);
                return;
            }
        }
        // Operating times carried over the reflash; only what was read is written back.
        gas.ok = readOk(d, TStreamDati::Desc(59, descr::Wide), gas.v);
        petrol.ok = readOk(d, TStreamDati::Desc(60, descr::Wide), petrol.v);
        seconds.ok = readOk(d, TStreamDati::Desc(86, descr::Wide | descr::arrayOf(3)), seconds.v);
        // Gas and petrol times are set as values 59 and 60 of the data, scaled by 20. The seconds
        // array is written back to the ECU directly.
        if (gas.ok)
            d.SetValue(59, double(gas.v[0]) * 20);
        if (petrol.ok)
            d.SetValue(60, double(petrol.v[0]) * 20);
    }
    // Pending events are handled first, so a service flag set meanwhile ends the road here.
    platform::clock().processEvents();
    if (d.GetServiceFlag(0) || d.GetServiceFlag(1))
        return;
    if (d.IsOscilloscopeEnabled() && c.stopScopeRecording && c.stopScopeRecording())
        box(c, text(c, 962), platform::mb::Ok | platform::mb::IconWarning);

    WaitWindow wait(c.owner, c.makeWaitWindow);
    RoadCursor cursor;
    TFormAttesa *w = wait.open(TAnimate::kClipTransfer, text(c, 59), text(c, 52));
    w->setFocus();
    cursor.set(Qt::WaitCursor);
    // Every failure from here closes the wait window and resets the cursor before its box.
    auto fail = [&](const QString &message) {
        // The wait window closes, the main window comes forward and the cursor resets, all before
        // the error box.
        wait.close();
        bringToFront(c);
        cursor.reset();
        box(c, message, platform::mb::Ok | platform::mb::IconError);
    };

    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(failedText(c, QStringLiteral("P03")));
    // Only the signature's length is read. The whole file is decrypted only when the signature
    // matches, since || stops at the first failure.
    const QByteArray head = f.read(transfer::kContainerSignature.size());
    f.close();
    QByteArray block;
    if (head != transfer::kContainerSignature || !transfer::DecryptFileToBuffer(file, &block)
        || !progfile::isValidSRecordText(plainOf(block)))
        return fail(failedText(c, QStringLiteral("P04")));
    // The header result follows P13; for example, a customer mismatch shows P13/1.
    if (const int n = CheckProgramFileHeader(c, block, id.bytes); n != 0)
        return fail(text(c, 539) + progfile::codeSuffix(QStringLiteral("P13/") + QString::number(n)));

    // Programming.
    d.StopPolling();
    p().InitLink();
    p().SetTimeout(3000);
    // During programming the protocol notifies the wait window and uses a timeout of 3000. Both
    // are set back to the owner and 1200 afterwards.
    p().SetNotifyWindow(platform::handleOf(w));
    int attempts = 0;
    int result = 0;
    // attempts runs from 1 to 5. The first pass sets 1, and every later pass first shows the
    // previous result and resets the progress. So at most five programming calls are made, with
    // four boxes between them.
    do {
        if (attempts > 0) {
            box(c, betweenAttemptsText(c, result), platform::mb::Ok | platform::mb::IconError);
            ++attempts;
            w->SetProgress(0, true);
        } else {
            attempts = 1;
        }
        w->repaint();
        result =
            p().ProgramFromMemory(reinterpret_cast<const std::uint8_t *>(block.constData()), ParameterIdTable[2], 0, 1);
    } while (result != 0 && attempts < kMaxAttempts);

    platform::clock().sleep(2000);
    // The seconds are written right after programming, whatever its result, and again after the
    // write-back below.
    if (seconds.ok)
        p().WriteParameter(TStreamDati::Desc(86, descr::Wide | descr::arrayOf(3)), seconds.v);
    p().SetNotifyWindow(platform::handleOf(c.owner));
    p().SetTimeout(1200);
    // The decrypted text is dropped before any box or wait that follows.
    block.clear();
    // The poll stays off until the new ECU's identity is read (the waits below handle events,
    // and a poll of an ECU still restarting would report a lost link); every way out starts it.
    if (result != 0) {
        // The poll starts only once the box is closed and the link given up.
        fail(failedText(c, progfile::resultCode(result)));
        p().Disconnect();
        p().InitLink();
        d.StartPolling();
        return;
    }

    // Reconnection and write-back of the image.
    w->Animate->setResourceId(TAnimate::kClipConnect);
    w->LabelCompleted->hide();
    w->ProgressBar->hide();
    w->Label->setText(text(c, 378));
    w->SetProgress(0, true);
    w->repaint();
    platform::clock().sleep(3000);
    d.WaitEcuRestart(20000);
    // Connect is retried for as long as the user answers Yes. Any other answer restarts polling,
    // closes the wait window and resets the link.
    while (!p().Connect()) {
        const int answer = box(c, text(c, 379) + progfile::codeSuffix(QStringLiteral("C01")),
                               platform::mb::YesNo | platform::mb::IconError);
        if (answer != platform::IdYes) {
            p().Disconnect();
            d.StartPolling();
            wait.close();
            bringToFront(c);
            cursor.reset();
            p().InitLink();
            return;
        }
    }
    if (!d.ReadEcuInfo()) {
        cursor.reset();
        box(c, text(c, 32) + progfile::codeSuffix(QStringLiteral("C02")), platform::mb::Ok | platform::mb::IconError);
        p().Disconnect();
        d.StartPolling();
        wait.close();
        bringToFront(c);
        p().InitLink();
        return;
    }
    w->LabelCompleted->show();
    w->ProgressBar->show();
    w->repaint();
    platform::clock().sleep(200);
    // The customer byte read before programming is written back only when the new firmware reports
    // 253.
    if (d.EcuInfo.customerCode == 253)
        d.WriteCustomerCode(customer);
    if (savedSub != 0 && savedSub < 0x10000 && d.EcuInfo.subCustomerCode < 0x10000)
        d.WriteSubCustomerCode(savedSub);
    // An ECU still without a sub-customer code gets the edition's, when the edition has one.
    if (d.EcuInfo.subCustomerCode == 0 && edition::subCliCode() != 0)
        d.WriteSubCustomerCode(edition::subCliCode());
    // The identity is read again after these writes and before polling resumes.
    d.ReadEcuIdentity();
    d.StartPolling();
    // The image is written to the ECU; when this fails, only the warning box below follows.
    const bool writtenBack = transferRun(c, {.flags = transfer::XFER_TO_ECU});
    if (c.updateServiceIcon)
        c.updateServiceIcon();
    if (seconds.ok)
        p().WriteParameter(TStreamDati::Desc(86, descr::Wide | descr::arrayOf(3)), seconds.v);
    wait.close();
    bringToFront(c);
    cursor.reset();
    // The new firmware runs on its factory configuration or on part of the car's, while the
    // image still holds the car's: said, so that it is written or saved.
    if (!writtenBack)
        box(c, text(c, 1222), platform::mb::Ok | platform::mb::IconWarning);
    p().InitLink();
}

} // namespace app::roads
