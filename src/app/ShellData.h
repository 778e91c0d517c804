#pragma once
// What the shell windows take from the data module, its settings store, its translator and
// its protocol object, in one place. The program's implementation (StreamDatiShell) forwards
// to the one data module; the protocol-object calls answer false / do nothing while the
// module has no protocol object.
//
// Thread: GUI thread only.
#include "data/TransferRequest.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

class QObject;
class TStreamDati;

namespace app {

struct RoadContext;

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
    // A text setting as the settings file holds it (names from kit/Settings.h; for the ones
    // not declared); empty when the file has none.
    virtual QString textSetting(QLatin1StringView name) = 0;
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

    virtual void clearModified() = 0;
    // The configuration name and file information text k, 8-bit as the image keeps them.
    virtual void setConfigName(const QByteArray &name) = 0;
    virtual void setFileInfoText(int k, const QByteArray &text) = 0;
    // The offline image of an ECU type (no link needed).
    virtual void initOfflineImage(int ecuType) = 0;
    // One whole-configuration run (TStreamDati::TransferConfiguration). true = completed.
    virtual bool transferConfiguration(const transfer::TransferRequest &request) = 0;
    // Marks the connected ECU as waiting for a configuration from the PC: reads its reset
    // mark (parameter 1; 0 when the read fails) and writes it back with bit 0 set. false when
    // the write is refused or no link is open.
    virtual bool markEcuForReset() = 0;

    // Service block: whether the ECU answered for it at the last whole read, flag bit n, the
    // hours to service and the PIN (0 = none; never logged or shown).
    virtual bool serviceBlockAvailable() = 0;
    virtual bool serviceFlag(int n) = 0;
    virtual int serviceInterval() = 0;
    virtual int serviceValue() = 0;

    // The data module itself, for the dialogs that work on it directly; null when the shell
    // has none (they then stay closed).
    virtual TStreamDati *dataModule() { return nullptr; }

    // The connect, disconnect and reprogram roads (app/ConnectRoad.h, app/ReprogramRoad.h),
    // run with the main window's pieces in c.
    virtual void connectEcu(const RoadContext &c) = 0;
    virtual void disconnectEcu(const RoadContext &c) = 0;
    virtual void reprogramEcu(const RoadContext &c) = 0;
};

} // namespace app
