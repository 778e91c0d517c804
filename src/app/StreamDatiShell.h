/*
 * Declares StreamDatiShell, the ShellData implementation that keeps only a reference to the data
 * module and forwards every call to it. It owns nothing, so the TStreamDati it was built on must
 * outlive it and every window that reaches data through it.
 */
#pragma once
// The shell's view of the program's one data module (see app/ShellData.h).
#include "app/ShellData.h"

class TStreamDati;

namespace app {

class StreamDatiShell : public ShellData {
public:
    // Only the reference is stored. No call is made to the module until a member is used.
    explicit StreamDatiShell(TStreamDati &data) : m_data(data) {}

    QString text(int number) override;
    int languageCount() override;
    int currentLanguage() override;
    void setLanguage(int n) override;
    QString languageName(int n) override;
    int setting(QLatin1StringView name) override;
    void setSetting(QLatin1StringView name, int value) override;
    QString textSetting(QLatin1StringView name) override;
    int startupFlag() override;
    bool hasProtocol() override;
    bool isConnected() override;
    void setNotifyWindow(QObject *window) override;
    bool isDevicePresent() override;
    void deviceAction() override;
    void setMessageText(const QString &text, int id) override;
    QString configName() override;
    int firmwareMajor() override;
    int firmwareMinor() override;
    int ecuType() override;
    bool configFlag(int n) override;
    void loadMessages() override;
    QString firmwareVersionText() override;
    QString softwareVersionText() override;
    QString pcVersionText() override;
    int lastDownloadDate() override;
    double timeParam(int k) override;
    double arrayValue(int n, int i) override;
    double value(int n) override;
    bool isOscilloscopeEnabled() override;
    void setQntxPass(const QByteArray &pass) override;
    bool isModified() override;
    void clearModified() override;
    void setConfigName(const QByteArray &name) override;
    void setFileInfoText(int k, const QByteArray &text) override;
    void initOfflineImage(int ecuType) override;
    bool transferConfiguration(const transfer::TransferRequest &request) override;
    bool markEcuForReset() override;
    bool serviceBlockAvailable() override;
    bool serviceFlag(int n) override;
    int serviceInterval() override;
    int serviceValue() override;
    // Gives callers the module itself for anything the interface does not cover. It is never null,
    // since it is the address of the held reference.
    TStreamDati *dataModule() override { return &m_data; }
    void connectEcu(const RoadContext &c) override;
    void disconnectEcu(const RoadContext &c) override;
    void reprogramEcu(const RoadContext &c) override;

private:
    // A reference member makes the shell neither assignable nor re-seatable: one shell serves one
    // module for its whole life.
    TStreamDati &m_data;
};

} // namespace app
