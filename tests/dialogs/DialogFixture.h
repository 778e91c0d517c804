#pragma once
// The dialogs' set-up: the whole-configuration fixture (platform doubles in virtual time, data
// module on the simulated ECU, transfer service) plus the edition's configuration extensions
// and proposed service PIN, the mail double and a capture of every log line.
#include "XferFixture.h"
#include "app/FormFile.h"
#include "kit/controls/ButtonImage.h"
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

// What is wrong with the look of a dialog's view, empty when nothing: a visible named control
// that is not wholly inside its parent or that overlaps a visible named sibling, or a picture
// button whose caption is not centred in it.
inline QStringList layoutFaults(QWidget *dialog)
{
    QStringList faults;
    const auto named = [dialog](QWidget *w) { return !w->objectName().isEmpty() && w->isVisibleTo(dialog); };
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (!named(w) || w->isWindow())
            continue;
        QWidget *parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            faults << w->objectName() + QStringLiteral(" leaves ") + parent->objectName();
        for (QWidget *s : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (s != w && named(s) && w->objectName() < s->objectName() && w->geometry().intersects(s->geometry()))
                faults << w->objectName() + QStringLiteral(" overlaps ") + s->objectName();
        if (auto *b = qobject_cast<kit::TButtonImage *>(w)) {
            const int text = b->fontMetrics().height();
            if (!b->CaptionCenter() || b->CaptionTop() <= 0 || b->CaptionTop() + text > b->height()
                || qAbs(b->height() - text - 2 * b->CaptionTop()) > 1)
                faults << b->objectName() + QStringLiteral(" caption not centred");
        }
    }
    return faults;
}

// Every log line written while an instance exists.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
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
    bool connectAndRead() { return connect() && run(transfer::XFER_FROM_ECU); }
    app::TFormFile::TransferFn transferFn()
    {
        return [this](const transfer::TransferRequest &request) { return service->TransferConfiguration(request); };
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
