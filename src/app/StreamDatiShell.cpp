#include "app/StreamDatiShell.h"

#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/VydConnection.h"
#include "kit/VydRegistryData.h"
#include "platform/WinMessage.h"

#include <QTimer>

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
int StreamDatiShell::startupFlag() { return m_data.VydRegistryData->Tag; }

bool StreamDatiShell::hasProtocol() { return m_data.HasProtocol(); }
bool StreamDatiShell::isConnected() { return m_data.HasProtocol() && m_data.Proto().IsConnected(); }
void StreamDatiShell::setNotifyWindow(QObject *window)
{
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

namespace {
// SEAM(data): accessors of the data module that may not be there yet; each falls back to the
// image field or a neutral answer until it is.
template <class D>
QString configNameOf(D &d)
{
    if constexpr (requires { d.GetConfigName(); })
        return QString::fromLatin1(d.GetConfigName());
    else
        return QString::fromLatin1(d.ConfigName.constData());
}
template <class D>
bool configFlagOf(D &d, int n)
{
    if constexpr (requires { d.GetConfigFlag(n); })
        return d.GetConfigFlag(n);
    else
        return false;
}
template <class D>
QString fileInfoText(D &d, int which)
{
    if constexpr (requires { d.GetFirmwareVersionText(); d.GetSoftwareVersionText(); d.GetPcVersionText(); }) {
        const char *t = which == 0 ? d.GetFirmwareVersionText()
            : which == 1           ? d.GetSoftwareVersionText()
                                   : d.GetPcVersionText();
        return t ? QString::fromLatin1(t) : QString();
    } else {
        return QString();
    }
}
template <class D>
int lastDownloadOf(D &d)
{
    if constexpr (requires { d.GetLastDownloadDate(); })
        return d.GetLastDownloadDate();
    else
        return 0;
}
template <class D>
bool oscilloscopeOf(D &d)
{
    if constexpr (requires { d.IsOscilloscopeEnabled(); })
        return d.IsOscilloscopeEnabled();
    else
        return d.OscilloscopeEnabled;
}
template <class D>
void readIdentityOf(D &d)
{
    if constexpr (requires { d.ReadEcuIdentity(); })
        d.ReadEcuIdentity();
}
} // namespace

QString StreamDatiShell::configName() { return configNameOf(m_data); }
int StreamDatiShell::firmwareMajor() { return m_data.EcuInfo.firmwareMajor; }
int StreamDatiShell::firmwareMinor() { return m_data.EcuInfo.firmwareMinor; }
int StreamDatiShell::ecuType() { return m_data.EcuInfo.ecuType; }
bool StreamDatiShell::configFlag(int n) { return configFlagOf(m_data, n); }
void StreamDatiShell::loadMessages() { m_data.LoadMessages(); }
QString StreamDatiShell::firmwareVersionText() { return fileInfoText(m_data, 0); }
QString StreamDatiShell::softwareVersionText() { return fileInfoText(m_data, 1); }
QString StreamDatiShell::pcVersionText() { return fileInfoText(m_data, 2); }
int StreamDatiShell::lastDownloadDate() { return lastDownloadOf(m_data); }
double StreamDatiShell::timeParam(int k) { return m_data.GetTimeParam(k); }
double StreamDatiShell::arrayValue(int n, int i) { return m_data.GetArrayValue(n, i); }
double StreamDatiShell::value(int n) { return m_data.GetValue(n); }
bool StreamDatiShell::isOscilloscopeEnabled() { return oscilloscopeOf(m_data); }
void StreamDatiShell::setQntxPass(const QByteArray &pass) { m_data.SetQntxPass(pass); }
bool StreamDatiShell::isModified() { return m_data.IsModified(); }

bool StreamDatiShell::openLink()
{
    if (!m_data.HasProtocol())
        return false;
    ProtocolObject &p = m_data.Proto();
    const bool timerWasOn = m_data.TimerIO->isActive();
    m_data.TimerIO->stop();
    p.Disconnect();
    EcuIdRecord id{};
    bool ok = p.OpenAndIdentify(&id) && p.CheckApplication() && p.IsConnected();
    if (ok)
        ok = m_data.ReadEcuInfo();
    if (ok)
        readIdentityOf(m_data);
    if (timerWasOn || ok)
        m_data.TimerIO->start();
    return m_data.Proto().IsConnected();
}

void StreamDatiShell::closeLink()
{
    if (m_data.HasProtocol())
        m_data.Proto().Disconnect();
}

} // namespace app
