#pragma once
// A data module, translator, settings store and protocol object in one, for the shell windows.
#include "app/ConnectRoad.h"
#include "app/FormMain.h"
#include "app/ShellData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

class FakeShellData : public app::ShellData {
public:
    int languages = 3;
    int language = 0;
    QHash<QString, int> settings{{"Language", 0}, {"Zoom", 100}, {"ComPort", 0}};
    int flag = 1;
    bool protocol = true;
    bool connected = false;
    bool connectSucceeds = false;
    bool devicePresent = false;
    int deviceActions = 0;
    QObject *notifyWindow = nullptr;
    QList<QPair<int, QString>> messageTexts;
    QString name = QStringLiteral("Standard");
    int major = 3, minor = 5, type = 79;
    bool cng = false;
    int loadMessagesCalls = 0;
    int openLinkCalls = 0;
    int closeLinkCalls = 0;
    bool oscilloscope = true;
    QByteArray qntxPass;
    bool modified = false;
    double opening = 1.25, peak = 0.5, holding = 1.2;

    // Text n of language L reads "L<L>:<n>"; language 0 has names "Lingua0"...
    QString text(int number) override { return QStringLiteral("L%1:%2").arg(language).arg(number); }
    int languageCount() override { return languages; }
    int currentLanguage() override { return language; }
    void setLanguage(int n) override
    {
        if (n >= 0 && n < languages)
            language = n;
    }
    // The names the language library gives; "Language<n>" beyond the list.
    QStringList languageNames;
    QString languageName(int n) override
    {
        return n >= 0 && n < languageNames.size() ? languageNames.at(n) : QStringLiteral("Language%1").arg(n);
    }
    int setting(QLatin1StringView n) override { return settings.value(QString(n)); }
    void setSetting(QLatin1StringView n, int v) override { settings[QString(n)] = v; }
    QHash<QString, QString> textSettings;
    QString textSetting(QLatin1StringView n) override { return textSettings.value(QString(n)); }
    int startupFlag() override { return flag; }
    bool hasProtocol() override { return protocol; }
    bool isConnected() override { return protocol && connected; }
    void setNotifyWindow(QObject *w) override { notifyWindow = w; }
    bool isDevicePresent() override { return devicePresent; }
    void deviceAction() override { ++deviceActions; }
    void setMessageText(const QString &t, int id) override { messageTexts.append({id, t}); }
    QString configName() override { return name; }
    int firmwareMajor() override { return major; }
    int firmwareMinor() override { return minor; }
    int ecuType() override { return type; }
    bool configFlag(int n) override { return n == 1 && cng; }
    void loadMessages() override { ++loadMessagesCalls; }
    QString firmwareVersionText() override { return QStringLiteral("FW 3.05"); }
    QString softwareVersionText() override { return QStringLiteral("SW 1.2"); }
    QString pcVersionText() override { return QStringLiteral("1.0.0.0"); }
    int lastDownloadDate() override { return 45000; }
    double timeParam(int) override { return opening; }
    double arrayValue(int, int) override { return peak; }
    double value(int) override { return holding; }
    bool isOscilloscopeEnabled() override { return oscilloscope; }
    void setQntxPass(const QByteArray &p) override { qntxPass = p; }
    bool isModified() override { return modified; }
    void clearModified() override { modified = false; }
    QByteArray fileInfo1;
    int offlineType = -1;
    struct Transfer {
        unsigned flags;
        QByteArray file;
        int resource;
        unsigned mask;
        bool progress;
    };
    QList<Transfer> transfers;
    bool transferResult = true;
    bool resetMarkWritten = false;
    bool resetMarkAccepted = true;
    bool serviceBlock = true;
    int serviceFlags = 0; // bit n = flag n
    int hours = 100, pin = 0;
    void setConfigName(const QByteArray &n) override { name = QString::fromLatin1(n); }
    void setFileInfoText(int k, const QByteArray &t) override
    {
        if (k == 1)
            fileInfo1 = t;
    }
    void initOfflineImage(int t) override { offlineType = t; }
    bool transferConfiguration(const transfer::TransferRequest &r) override
    {
        transfers.append({r.flags, r.fileName, r.resourceId, r.groupMask, r.notify});
        return transferResult;
    }
    bool markEcuForReset() override
    {
        if (!isConnected())
            return false;
        resetMarkWritten = resetMarkAccepted;
        return resetMarkAccepted;
    }
    bool serviceBlockAvailable() override { return serviceBlock; }
    bool serviceFlag(int n) override { return (serviceFlags >> n) & 1; }
    int serviceInterval() override { return hours; }
    int serviceValue() override { return pin; }
    std::function<void()> onOpenLink;
    int reprograms = 0;
    // The roads as far as the main window sees them: the save question first (Cancel stops),
    // the link opened or closed, the service indicator refreshed.
    void connectEcu(const app::RoadContext &c) override
    {
        if (c.askSaveConfiguration && c.askSaveConfiguration() == 2)
            return;
        ++openLinkCalls;
        if (onOpenLink)
            onOpenLink();
        connected = connectSucceeds;
        if (c.updateServiceIcon)
            c.updateServiceIcon();
    }
    void disconnectEcu(const app::RoadContext &c) override
    {
        ++closeLinkCalls;
        connected = false;
        if (c.updateServiceIcon)
            c.updateServiceIcon();
    }
    void reprogramEcu(const app::RoadContext &) override { ++reprograms; }
};

// A main window built on data and shown: first showing done, first idle run.
inline std::unique_ptr<app::TFormMain> shownMainWindow(FakeShellData &data)
{
    auto w = std::make_unique<app::TFormMain>(data);
    w->show();
    QTest::qWait(1);
    QCoreApplication::processEvents();
    return w;
}
