#pragma once
// What the shell windows take from the data module, its settings store, its translator and
// its protocol object, in one place. The program's implementation (StreamDatiShell) forwards
// to the one data module; the protocol-object calls answer false / do nothing while the
// module has no protocol object.
//
// Thread: GUI thread only.
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

class QObject;

namespace app {

class ShellData {
public:
    virtual ~ShellData() = default;

    // Translator.
    virtual QString text(int number) = 0;
    virtual int languageCount() = 0;
    virtual int currentLanguage() = 0;
    virtual void setLanguage(int n) = 0;
    virtual QString languageName(int n) = 0;

    // Integer settings of the settings store (names from kit/Settings.h).
    virtual int setting(QLatin1StringView name) = 0;
    virtual void setSetting(QLatin1StringView name, int value) = 0;
    // The start-up flag (the settings store's Tag): 0 when the program cannot work.
    virtual int startupFlag() = 0;

    // Protocol object.
    virtual bool hasProtocol() = 0;
    virtual bool isConnected() = 0;
    virtual void setNotifyWindow(QObject *window) = 0;
    virtual bool isDevicePresent() = 0;
    virtual void deviceAction() = 0;
    virtual void setMessageText(const QString &text, int id) = 0;

    // Data module.
    virtual QString configName() = 0;
    virtual int firmwareMajor() = 0;
    virtual int firmwareMinor() = 0;
    virtual int ecuType() = 0;
    virtual bool configFlag(int n) = 0;
    virtual void loadMessages() = 0;
    virtual QString firmwareVersionText() = 0;
    virtual QString softwareVersionText() = 0;
    virtual QString pcVersionText() = 0;
    virtual int lastDownloadDate() = 0; // day number (days since 30 December 1899)
    virtual double timeParam(int k) = 0;
    virtual double arrayValue(int n, int i) = 0;
    virtual double value(int n) = 0;
    virtual bool isOscilloscopeEnabled() = 0;
    virtual void setQntxPass(const QByteArray &pass) = 0;
    virtual bool isModified() = 0;

    // Opens the link to the ECU and reads its information record (the first step of the
    // connect road). true when the link is open afterwards.
    virtual bool openLink() = 0;
    // Closes the link.
    virtual void closeLink() = 0;
};

} // namespace app
