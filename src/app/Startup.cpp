#include "app/Startup.h"

#include "app/Edition.h"
#include "app/FormMain.h"
#include "app/PersCodes.h"
#include "app/StreamDatiShell.h"
#include "data/AppServices.h"
#include "data/iodata.h"
#include "kit/Translator.h"
#include "kit/VydRegistryData.h"
#include "platform/Forms.h"
#include "platform/Leftovers.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "transfer/TransferDataHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <exception>

namespace app {

Startup::Startup() = default;

Startup::~Startup() { teardown(); }

void Startup::stepDone(int) {}

TFormMain *Startup::mainForm() const { return m_main; }
ConfigEditor *Startup::configForm() const { return m_config.get(); }
Oscilloscope *Startup::scopeForm() const { return m_scope.get(); }

void Startup::teardown()
{
    delete m_scope.widget();
    delete m_config.widget();
    m_scope = {};
    m_config = {};
    delete m_main.data();
    m_shell.reset();
    if (m_data)
        m_data->TransferHandler = nullptr;
    m_transfer.reset();
    m_data.reset();
    // The getters point into the library: forget them before it goes.
    PersLib() = PersonalisationLib();
    m_pers.unload();
}

void Startup::showError(const QString &text)
{
    platform::messageBoxes().show(nullptr, text, QGuiApplication::applicationDisplayName(),
                                  platform::mb::Ok | platform::mb::IconError);
}

bool Startup::start()
{
    // Steps 2-4: the personalisation library and its getters.
    if (!m_pers.bind(QStringLiteral("Resources.dll"))) {
        showError(missingFilesMessage());
        teardown();
        return false;
    }
    PersLib() = m_pers.getters();
    try {
        // 5, 6: the library's own start, then the codes and the parameter-number table.
        PersLib().InitPers();
        stepDone(5);
        initShellPersCodes();
        stepDone(6);
        // 7, 8: icon and title.
        const QImage icon = edition::appIcon();
        if (!icon.isNull())
            QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        stepDone(7);
        QGuiApplication::setApplicationDisplayName(edition::appName());
        stepDone(8);
        // 9: the data module, then the windows.
        m_data = std::make_unique<TStreamDati>();
        if (m_data->VydRegistryData->Tag == 0) {
            // The data module has shown why; without a protocol object or language file the
            // windows cannot work, so none is created.
            teardown();
            return false;
        }
        m_transfer = std::make_unique<transfer::TransferService>(*m_data);
        m_data->TransferHandler = [svc = m_transfer.get()](const transfer::TransferRequest &request) {
            return svc->TransferConfiguration(request);
        };
        m_shell = std::make_unique<StreamDatiShell>(*m_data);
        m_main = new TFormMain(*m_shell);
        platform::forms::setMainForm(m_main);
        // What a killed instance left behind, unless another instance may still use it.
        if (!m_instance)
            m_instance = std::make_unique<platform::InstanceLock>();
        if (m_instance->alone()) {
            const QDir data(m_main->DataFolder);
            QStringList saveFolders{data.filePath(QStringLiteral("ConfigLPG")),
                                    data.filePath(QStringLiteral("ConfigCNG"))};
            const QString settingsFile = platform::registry().location();
            if (!settingsFile.isEmpty())
                saveFolders << QFileInfo(settingsFile).absolutePath();
            platform::leftovers::removeStale(platform::paths::tempFolder(), saveFolders,
                                             data.filePath(QStringLiteral("Acquisition")),
                                             m_data->Translator->GetText(1146));
        }
        // The editor third, then the oscilloscope; the live view and the diagnosis window are
        // made by the main window at each opening.
        const UpperContext context{*m_main, *m_data};
        if (m_factories.configEditor)
            m_config = m_factories.configEditor(context);
        if (m_factories.oscilloscope)
            m_scope = m_factories.oscilloscope(context);
        m_main->setConfigForm(m_config.get());
        m_main->setScopeForm(m_scope.get());
        if (m_factories.liveView)
            m_main->setLiveViewFactory([f = m_factories.liveView, d = m_data.get()](TFormMain &owner, int mode) {
                return f(UpperContext{owner, *d}, mode);
            });
        if (m_factories.diagnosis)
            m_main->setDiagnosisFactory([f = m_factories.diagnosis, d = m_data.get()](TFormMain &owner, int mode) {
                return f(UpperContext{owner, *d}, mode);
            });
        stepDone(9);
        // 10: the loop runs only with the start-up flag set.
        return m_data->VydRegistryData->Tag != 0;
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unexpected error during start-up."));
    }
    teardown();
    return false;
}

int Startup::run(const std::function<int()> &loop)
{
    if (start()) {
        m_main->show();
        // The first showing lets the user act while the splash fades: a main window closed
        // then has ended the program, and a loop would wait with no window left.
        if (!m_main || !m_main->isVisible()) {
            teardown();
            return 0;
        }
        if (loop)
            loop();
        else
            QApplication::exec();
    }
    teardown();
    return 0;
}

} // namespace app
