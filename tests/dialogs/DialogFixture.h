#pragma once
// The dialogs' set-up: the whole-configuration fixture (platform doubles in virtual time, data
// module on the simulated ECU, transfer service) plus the edition's configuration extensions
// and proposed service PIN, the mail double and a capture of every log line.
#include "XferFixture.h"
#include "app/FormFile.h"
#include "transfer/TransferTypes.h"

#include <QApplication>
#include <QMutex>
#include <QStringList>

namespace dialogpers {
// 31, 53, 56: "gcb"; 37: "gct"; 38: "gcu"; any other type: "gca".
inline const char *confExt(int type)
{
    switch (type) {
    case 31:
    case 53:
    case 56: return "gcb";
    case 37: return "gct";
    case 38: return "gcu";
    default: return "gca";
    }
}
// The edition's proposed service PIN; a test may change the text or unbind the getter.
inline QByteArray g_servicePin;
inline const char *servicePin() { return g_servicePin.constData(); }
} // namespace dialogpers

// Every log line written while an instance exists.
class LogCapture {
public:
    LogCapture() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines.append(msg); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

struct DialogFixture : XferFixture {
    platform::RecordingMailer mailer;
    platform::ScopedService<platform::Mailer> useMailer{&mailer};

    explicit DialogFixture(const char *profile = "type55") : XferFixture(profile)
    {
        PersLib().GetConfExt = dialogpers::confExt;
        dialogpers::g_servicePin = "1234";
        PersLib().GetDefServicePin = dialogpers::servicePin;
    }
    // Link open and the whole image read from the ECU.
    bool connectAndRead()
    {
        return connect() && run(transfer::XFER_FROM_ECU);
    }
    app::TFormFile::TransferFn transferFn()
    {
        return [this](unsigned flags, const QByteArray &file, int res, unsigned mask, bool progress) {
            return service->TransferConfiguration(flags, file, res, mask, progress);
        };
    }
    // Writes made to the ECU since the journal was last cleared, by parameter number.
    QList<int> writtenNumbers() const
    {
        QList<int> n;
        for (const sim::Call &c : writes())
            n.append(c.number);
        return n;
    }
};
