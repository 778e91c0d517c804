/*
 * Runs the roads for connecting to the ECU and disconnecting from it, through a RoadContext of
 * data object, owner window and optional callbacks. connectEcu stops polling, reopens the link,
 * identifies the ECU and checks its application, edition and version. Each failure goes through
 * failureRoad, which loads an offline type-55 image, shows a coded message and restarts polling.
 * On success it loads the edition's defaults for the ECU type, then either writes a preset to an
 * ECU that waits for one or reads the whole configuration back, and it ends by showing menus and
 * restarting polling.
 */
#include "app/ConnectRoad.h"

#include "app/ConnectRoadParts.h"
#include "app/Edition.h"
#include "app/FormAttesa.h"
#include "app/PersCodes.h"
#include "app/ReprogramFile.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/Settings.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "transfer/TransferTypes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace app::roads {

// ------------------------------------------------------------------------------------------
// Shared pieces

void RoadCursor::set(Qt::CursorShape shape)
{
    // When the cursor is already set, changing it instead of pushing a new one keeps a single
    // entry on Qt's override-cursor stack, so one reset restores the pointer.
    if (m_set)
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    m_set = true;
}

void RoadCursor::reset()
{
    // Pops only what set pushed, so calling reset twice, or without set, leaves the stack
    // untouched.
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
    m_set = false;
}

void bringToFront(const RoadContext &c)
{
    if (!c.owner)
        return;
    c.owner->raise();
    c.owner->activateWindow();
}

QString text(const RoadContext &c, int n)
{
    // A missing data object or translator gives an empty text instead of a lookup.
    return c.data && c.data->Translator ? c.data->Translator->GetText(n) : QString();
}

int box(const RoadContext &c, const QString &text, unsigned flags, const QString &caption)
{
    QString cap = caption;
    // With no caption given, the owner's title is used, or the edition's application name when
    // there is no owner.
    if (cap.isEmpty())
        cap = c.owner ? c.owner->windowTitle() : edition::appName();
    return platform::messageBoxes().show(c.owner, text, cap, flags);
}

bool transferRun(const RoadContext &c, const transfer::TransferRequest &request)
{
    // A transfer callback in the context takes the place of the data object's own transfer.
    return c.transfer ? c.transfer(request) : c.data->TransferConfiguration(request);
}

int programVersionNumber() { return progfile::versionNumber(exeFileVersionText()); }

// ------------------------------------------------------------------------------------------
// Edition checks

std::uint8_t IsEcuSupported(const EcuInfoRecord &info)
{
    if (!edition::acceptsEcu(info.customerCode))
        return 0;
    const unsigned sub = edition::subCliCode();
    const std::uint32_t s = info.subCustomerCode;
    // A nonzero sub-customer code below 0x10000 must equal the edition's sub code, except that sub
    // code 11 also accepts 4; a zero code, or one of 0x10000 and above, passes. For example, s=4
    // passes with sub=11 but gives 0 with sub=7.
    if (s != 0 && s < 0x10000 && (s & 0xFFFF) != sub && !(sub == 11 && s == 4))
        return 0;
    // Type 3 defers to the extended type. The supported types return themselves, so a result of 0
    // always means the ECU is not supported.
    const int t = info.ecuType == 3 ? info.typeExt : info.ecuType;
    if (edition::has(edition::Feature::Type50Only))
        return t == 50 ? 50 : 0;
    switch (t) {
    case 30:
    case 31:
    case 50:
    case 53:
    case 54:
    case 55:
    case 56:
    case 79:
    case 80:
    case 88:
    case 93: return std::uint8_t(t);
    case 37:
    // Types 37 and 38 pass only while the third ECU family is enabled.
    case 38: return IsThirdEcuFamilyEnabled() ? std::uint8_t(t) : 0;
    default: return 0;
    }
}

bool IsPcProgramRecentEnough(const RoadContext &c)
{
    auto p = [&c]() -> ProtocolObject & { return c.data->Proto(); };
    std::int32_t a = 0;
    std::int32_t b = 0;
    p().ReadParameter(TStreamDati::Desc(76, descr::Wide), &a);
    p().ReadParameter(TStreamDati::Desc(91, descr::Wide), &b);
    const int v = programVersionNumber();
    // There are three outcomes: at or above both values, the check passes silently; below a, it
    // fails; otherwise it passes after a warning; for example, v=12, a=10, b=15 warns and returns
    // true.
    if (v >= a && v >= b)
        return true;
    if (v < a)
        return false;
    box(c, text(c, 50) + QLatin1Char('\n') + text(c, 49), platform::mb::Ok | platform::mb::IconWarning);
    return true;
}

// ------------------------------------------------------------------------------------------
// Connect

namespace {

bool runTransfer(const RoadContext &c, const transfer::TransferRequest &request) { return transferRun(c, request); }

// The offline image of the failure roads: ECU type 55 with the edition's defaults.
void prepareOfflineImage(const RoadContext &c)
{
    c.data->InitOfflineImage(55);
    const int n = edition::resourceId(55, edition::defFuelType(), 0, edition::defInjType());
    runTransfer(c, {.flags = transfer::XFER_FROM_FILE, .resourceId = n, .notify = false});
    if (c.showConfigStatus)
        c.showConfigStatus();
}

enum class Failure { C01, C03, C04, C05 };

void failureRoad(const RoadContext &c, RoadCursor &cursor, Failure f)
{
    TStreamDati &d = *c.data;
    // C01 comes from a failed open, so only the other failures drop a link that is open.
    if (f != Failure::C01)
        d.Proto().Disconnect();
    prepareOfflineImage(c);
    QString message;
    switch (f) {
    case Failure::C01:
        if (c.updateServiceIcon)
            c.updateServiceIcon();
        message = text(c, 31) + QLatin1Char('\n') + text(c, 33) + progfile::codeSuffix(QStringLiteral("C01"));
        break;
    case Failure::C05:
        message = text(c, 31) + QLatin1Char('\n') + text(c, 568) + progfile::codeSuffix(QStringLiteral("C05"));
        break;
    case Failure::C03:
        message = text(c, 48) + QLatin1Char('\n') + text(c, 31) + progfile::codeSuffix(QStringLiteral("C03"));
        break;
    case Failure::C04:
        message = text(c, 31) + QLatin1Char('\n') + text(c, 49) + progfile::codeSuffix(QStringLiteral("C04"));
        break;
    }
    // The busy cursor is cleared before the modal box, so the box is not shown under it.
    cursor.reset();
    box(c, message, platform::mb::Ok | platform::mb::IconError);
    // Polling restarts once the box is closed; after C05 the reprogram callback, if there is one,
    // runs next.
    d.StartPolling();
    if (f == Failure::C05 && c.reprogram)
        c.reprogram();
}

QString linkFailedText(const RoadContext &c)
{
    return text(c, 31) + QLatin1Char('\n') + text(c, 33) + progfile::codeSuffix(QStringLiteral("C01"));
}

// Differential-pressure preset of an ECU that waits for its configuration (points in bar,
// corrections in percent).
constexpr double kPresetPoints[15] = {0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1};
constexpr double kPresetCorrections[15] = {44.5, 40.2, 35.8, 31.5, 27.2,  23.0,  19.0, 14.7,
                                           11.0, 7.4,  3.7,  0.0,  -3.43, -6.75, -10.0};

// Injector count, pressure preset and sensor preset of an ECU that waits for a configuration.
void presetWaitingEcu(TStreamDati &d, int ecuType, std::int32_t flagWord0)
{
    if (ecuType == 53) {
        d.SetValue(52, 10);
    } else if (ecuType == 31 || ecuType == 38 || ecuType == 56) {
        d.SetValue(52, 6);
        // Each point is paired with the correction at the same index; for example, 1.8 bar goes
        // with 0 %.
        if (edition::has(edition::Feature::PressurePresets))
            for (int i = 0; i < 15; ++i) {
                d.SetPressurePoint(i, kPresetPoints[i]);
                d.SetPressureCorrection(i, kPresetCorrections[i]);
            }
    } else {
        d.SetValue(52, 4);
    }
    // Bit 0x10 of the first flag word adds calibration entries 2 to 5 and sets config flag 14
    // while clearing flag 13.
    if (flagWord0 & 0x10) {
        d.SetPressureSensorCalibration(2, 100);
        d.SetPressureSensorCalibration(3, 500);
        d.SetPressureSensorCalibration(4, -108);
        d.SetPressureSensorCalibration(5, 542);
        d.SetConfigFlag(14, true);
        d.SetConfigFlag(13, false);
    }
}

} // namespace

void connectEcu(const RoadContext &c)
{
    // Cancelling the save question ends the road before anything changes; with no callback, no
    // question is asked.
    if (c.askSaveConfiguration && c.askSaveConfiguration() == platform::IdCancel)
        return;
    TStreamDati &d = *c.data;
    // The protocol object is taken afresh at every call.
    auto p = [&d]() -> ProtocolObject & { return d.Proto(); };
    RoadCursor cursor;
    cursor.set(Qt::BusyCursor);
    // Polling stops before the link is reopened; every road below restarts polling on its way out.
    d.StopPolling();
    p().Disconnect();
    EcuIdRecord id{};
    if (!p().OpenAndIdentify(&id))
        return failureRoad(c, cursor, Failure::C01);
    if (!p().CheckApplication())
        return failureRoad(c, cursor, Failure::C05);
    d.ReadEcuInfo();

    // Customer code of an ECU that has none.
    if (d.EcuInfo.customerCode == 253)
        d.WriteCustomerCode(std::uint8_t(edition::cliCode()));
    // In a Type50Only edition, customer code 5 on a type-50 ECU is rewritten as 2.
    if (d.EcuInfo.ecuType == 50 && edition::has(edition::Feature::Type50Only) && d.EcuInfo.customerCode == 5)
        d.WriteCustomerCode(2);

    if (IsEcuSupported(d.EcuInfo) == 0)
        return failureRoad(c, cursor, Failure::C03);
    if (!IsPcProgramRecentEnough(c))
        return failureRoad(c, cursor, Failure::C04);
    // The sub code is written only when the ECU has none and the edition has one; IsEcuSupported
    // has already let a zero code through.
    if (d.EcuInfo.subCustomerCode == 0 && edition::subCliCode() != 0)
        d.WriteSubCustomerCode(edition::subCliCode());

    WaitWindow wait(c.owner, c.makeWaitWindow);
    wait.open(TAnimate::kClipConnect, text(c, 67), QLatin1Char(' ') + text(c, 52) + QLatin1Char(' '));

    std::int32_t mark = 0;
    p().ReadParameter(TStreamDati::Desc(1), &mark);
    d.ReadEcuIdentity();
    std::int32_t flagWords[2] = {0, 0};
    // Both wide flag words are read in one call; only the first is used, by presetWaitingEcu.
    p().ReadParameter(TStreamDati::Desc(3, descr::Wide | descr::arrayOf(2)), flagWords);
    std::int32_t marker = 0;
    p().ReadParameter(TStreamDati::Desc(21), &marker);

    int injector = edition::defInjType();
    // The ECU's own injector type replaces the edition default only when the marker is nonzero, a
    // reset from the PC is pending and the row read succeeds.
    if (marker != 0 && c.resetFromPcPending && c.resetFromPcPending()) {
        std::int32_t ecuInjector = injector;
        if (p().ReadParameterRow(TStreamDati::Desc(148, descr::arrayOf(2)), &ecuInjector, 1))
            injector = ecuInjector;
    }

    const int ecuType = d.EcuInfo.ecuType; // byte 1, as the edition's defaults are numbered
    // The defaults resource is chosen from the ECU type, the edition's fuel type, config flag 18
    // taken as 0 or 1, and the injector type.
    const int n = edition::resourceId(ecuType, edition::defFuelType(), d.GetConfigFlag(18) ? 1 : 0, injector);
    runTransfer(c, {.flags = transfer::XFER_FROM_FILE, .resourceId = n, .notify = false});

    // Bit 0 of mark picks the waiting-ECU road: preset, then write to the ECU with the mark
    // cleared. A failed write only warns, and the road still ends as a connected one.
    if (mark & 1) {
        wait.setLabel(QLatin1Char('!') + text(c, 45));
        presetWaitingEcu(d, ecuType, flagWords[0]);
        if (!runTransfer(c, {.flags = transfer::XFER_TO_ECU | transfer::XFER_CLEAR_MARK}))
            box(c, linkFailedText(c), platform::mb::Ok | platform::mb::IconError);
    } else {
        wait.setLabel(text(c, 45));
        if (!runTransfer(c, {.flags = transfer::XFER_FROM_ECU})) {
            // The user gave the read up: the image is a mixture of the defaults and what was
            // read, so it must not stand as the ECU's. End as the link failure does.
            wait.close();
            p().Disconnect();
            bringToFront(c);
            cursor.reset();
            box(c, linkFailedText(c), platform::mb::Ok | platform::mb::IconError);
            prepareOfflineImage(c);
            if (c.updateServiceIcon)
                c.updateServiceIcon();
            d.StartPolling();
            return;
        }
    }

    // The COM port that worked is stored in the registry data for later runs.
    if (d.VydRegistryData)
        d.VydRegistryData->SetInteger(settings::ComPort, p().GetComPort());
    if (c.showConfigStatus)
        c.showConfigStatus();
    if (c.showEcuMenus)
        c.showEcuMenus();
    if (c.updateServiceIcon)
        c.updateServiceIcon();
    wait.close();
    bringToFront(c);
    cursor.reset();
    if (edition::has(edition::Feature::TwoLambdaProbesOnType56) && ecuType == 56)
        d.SetLambdaProbeCount(2);
    // Map comparison is cleared on every successful connect, just as it is on disconnect.
    d.ClearMapComparison();
    d.StartPolling();
}

void disconnectEcu(const RoadContext &c)
{
    TStreamDati &d = *c.data;
    d.Proto().Disconnect();
    // Besides dropping the link, values 59 and 60 are zeroed; polling is left as it is.
    d.SetValue(59, 0);
    d.SetValue(60, 0);
    d.ClearMapComparison();
    if (c.updateServiceIcon)
        c.updateServiceIcon();
}

} // namespace app::roads
