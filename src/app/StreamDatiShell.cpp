/*
 * Implements the shell's data interface over one TStreamDati held by reference, and each call
 * forwards to it. Language calls go to the module's Translator, integer settings to its
 * VydRegistryData, and device calls to its protocol object. Every call that reaches the protocol
 * first checks HasProtocol, so with no protocol loaded the queries return false and the actions do
 * nothing. Byte strings from the module are turned into QString by transfer::cp1252::toUnicode.
 * The ECU connect, disconnect and reprogram commands are passed to the roads functions, which take
 * the whole context rather than this module.
 */
#include "app/StreamDatiShell.h"

#include "app/ConnectRoad.h"
#include "app/ReprogramRoad.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/WinMessage.h"
#include "transfer/Cp1252.h"

namespace app {

QString StreamDatiShell::text(int number) { return m_data.Translator->GetText(number); }

int StreamDatiShell::languageCount() { return m_data.Translator->MaxLanguages(); }
int StreamDatiShell::currentLanguage() { return m_data.Translator->Language(); }
void StreamDatiShell::setLanguage(int n) { m_data.Translator->SetLanguage(n); }
QString StreamDatiShell::languageName(int n) { return m_data.Translator->GetLanguageName(n); }

int StreamDatiShell::setting(QLatin1StringView name) { return m_data.VydRegistryData->GetInteger(QString(name)); }
void StreamDatiShell::setSetting(QLatin1StringView name, int value)
{
    m_data.VydRegistryData->SetInteger(QString(name), value);
}
QString StreamDatiShell::textSetting(QLatin1StringView name)
{
    // Reads the raw registry value under the registry data's key name instead of going through
    // VydRegistryData. An absent value, or one that is not of text type, gives an empty string.
    const auto v = platform::registry().read(m_data.VydRegistryData->KeyName, QString(name));
    return v && v->type == platform::Registry::Type::Text ? v->text : QString();
}
int StreamDatiShell::startupFlag() { return m_data.VydRegistryData->Tag; }

bool StreamDatiShell::hasProtocol() { return m_data.HasProtocol(); }
// The && short-circuits, so Proto() is never called when no protocol is loaded.
bool StreamDatiShell::isConnected() { return m_data.HasProtocol() && m_data.Proto().IsConnected(); }
void StreamDatiShell::setNotifyWindow(QObject *window)
{
    // The protocol receives the native handle that platform::handleOf gives for the window, not
    // the QObject itself.
    if (m_data.HasProtocol())
        m_data.Proto().SetNotifyWindow(platform::handleOf(window));
}
bool StreamDatiShell::isDevicePresent() { return m_data.HasProtocol() && m_data.Proto().IsDevicePresent(); }
void StreamDatiShell::deviceAction()
{
    if (m_data.HasProtocol())
        m_data.Proto().DeviceAction();
}
void StreamDatiShell::setMessageText(const QString &text, int id)
{
    if (m_data.HasProtocol())
        m_data.Proto().SetMessageText(reinterpret_cast<const char16_t *>(text.utf16()), id);
}

// The name is held in the code page of the configuration files.
QString StreamDatiShell::configName() { return transfer::cp1252::toUnicode(m_data.GetConfigName()); }
int StreamDatiShell::firmwareMajor() { return m_data.EcuInfo.firmwareMajor; }
int StreamDatiShell::firmwareMinor() { return m_data.EcuInfo.firmwareMinor; }
int StreamDatiShell::ecuType() { return m_data.EcuInfo.ecuType; }
bool StreamDatiShell::configFlag(int n) { return m_data.GetConfigFlag(n) != 0; }
void StreamDatiShell::loadMessages() { m_data.LoadMessages(); }
QString StreamDatiShell::firmwareVersionText() { return transfer::cp1252::toUnicode(m_data.GetFirmwareVersionText()); }
QString StreamDatiShell::softwareVersionText() { return transfer::cp1252::toUnicode(m_data.GetSoftwareVersionText()); }
QString StreamDatiShell::pcVersionText() { return transfer::cp1252::toUnicode(m_data.GetPcVersionText()); }
int StreamDatiShell::lastDownloadDate() { return m_data.GetLastDownloadDate(); }
double StreamDatiShell::timeParam(int k) { return m_data.GetTimeParam(k); }
double StreamDatiShell::arrayValue(int n, int i) { return m_data.GetArrayValue(n, i); }
double StreamDatiShell::value(int n) { return m_data.GetValue(n); }
bool StreamDatiShell::isOscilloscopeEnabled() { return m_data.IsOscilloscopeEnabled(); }
void StreamDatiShell::setQntxPass(const QByteArray &pass) { m_data.SetQntxPass(pass); }
bool StreamDatiShell::isModified() { return m_data.IsModified(); }

void StreamDatiShell::clearModified() { m_data.ClearModified(); }
void StreamDatiShell::setConfigName(const QByteArray &name) { m_data.SetConfigName(name); }
void StreamDatiShell::setFileInfoText(int k, const QByteArray &text) { m_data.SetFileInfoText(k, text); }
// The narrowing to uint8_t wraps values above 255: 300 becomes 44.
void StreamDatiShell::initOfflineImage(int ecuType) { m_data.InitOfflineImage(std::uint8_t(ecuType)); }
bool StreamDatiShell::transferConfiguration(const transfer::TransferRequest &request)
{
    return m_data.TransferConfiguration(request);
}

bool StreamDatiShell::markEcuForReset()
{
    // Without a live connection nothing is read or written, and the result is false.
    if (!isConnected())
        return false;
    constexpr int kEcuResetMark = 1;
    ProtocolObject &p = m_data.Proto();
    const std::int32_t desc = TStreamDati::Desc(kEcuResetMark);
    std::int32_t mark = 0;
    // A failed read leaves mark undefined for this purpose, so it counts as 0 and the write still
    // sets bit 0.
    if (!p.ReadParameter(desc, &mark))
        mark = 0;
    // Only bit 0 is set and the other bits are kept: a read of 6 writes 7, and a failed read
    // writes 1. The result is whatever WriteValue reports.
    return p.WriteValue(desc, mark | 1);
}

// The service block counts as available exactly when the data module reports its "ServiceBlock"
// parameter as valid.
bool StreamDatiShell::serviceBlockAvailable() { return m_data.IsParamValid("ServiceBlock"); }
bool StreamDatiShell::serviceFlag(int n) { return m_data.GetServiceFlag(n); }
int StreamDatiShell::serviceInterval() { return m_data.GetServiceInterval(); }
int StreamDatiShell::serviceValue() { return m_data.GetServiceValue(); }

void StreamDatiShell::connectEcu(const RoadContext &c) { roads::connectEcu(c); }
void StreamDatiShell::disconnectEcu(const RoadContext &c) { roads::disconnectEcu(c); }
void StreamDatiShell::reprogramEcu(const RoadContext &c) { roads::reprogramEcu(c); }

} // namespace app
