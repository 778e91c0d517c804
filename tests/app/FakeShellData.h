#pragma once
// A data module, translator, settings store and protocol object in one, for the shell windows.
#include "app/ShellData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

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
    QString languageName(int n) override { return QStringLiteral("Language%1").arg(n); }
    int setting(QLatin1StringView n) override { return settings.value(QString(n)); }
    void setSetting(QLatin1StringView n, int v) override { settings[QString(n)] = v; }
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
    bool openLink() override
    {
        ++openLinkCalls;
        connected = connectSucceeds;
        return connected;
    }
    void closeLink() override
    {
        ++closeLinkCalls;
        connected = false;
    }
};
