#pragma once
// Stand-ins for the configuration editor and the oscilloscope, for the shell's tests: plain
// windows that count what the shell asks of them. The editor, like the real one, refreshes the
// main window's configuration status when it closes.
#include "app/FormMain.h"
#include "app/UpperWindows.h"
#include "platform/Forms.h"

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

namespace app {

class FakeConfigEditor : public QWidget, public ConfigEditor {
public:
    explicit FakeConfigEditor(TFormMain *main = nullptr) : QWidget(nullptr, Qt::Window), m_main(main)
    {
        setObjectName(QStringLiteral("FormConfig"));
        resize(400, 300);
        platform::forms::add(this);
    }
    ~FakeConfigEditor() override { platform::forms::remove(this); }
    QWidget *widget() override { return this; }
    void TranslateTexts() override { ++translateCount; }
    void setOpenOnAutocalPage(bool on) override { OpenOnAutocalPage = on; }
    bool OpenOnAutocalPage = false;
    int translateCount = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        QWidget::closeEvent(e);
        if (e->isAccepted() && m_main)
            m_main->RefreshConfigurationStatus();
    }

private:
    QPointer<TFormMain> m_main;
};

class FakeOscilloscope : public QWidget, public Oscilloscope {
public:
    FakeOscilloscope() : QWidget(nullptr, Qt::Window)
    {
        setObjectName(QStringLiteral("FormGraficoScope"));
        resize(400, 300);
        platform::forms::add(this);
    }
    ~FakeOscilloscope() override { platform::forms::remove(this); }
    QWidget *widget() override { return this; }
    void TranslateTexts() override { ++translateCount; }
    void AddManualMarker() override { ++manualMarkers; }
    void AddAutoMarker(QWidget *) override { ++autoMarkers; }
    void AddEcuMarker(QWidget *) override { ++ecuMarkers; }
    bool StopRecording() override { return false; }
    int translateCount = 0;
    int manualMarkers = 0, autoMarkers = 0, ecuMarkers = 0;
};

// Factories that make the two stand-ins, for start-up.
inline UpperWindowFactories fakeUpperWindows()
{
    UpperWindowFactories f;
    f.configEditor = [](const UpperContext &c) { return new FakeConfigEditor(&c.main); };
    f.oscilloscope = [](const UpperContext &) { return new FakeOscilloscope; };
    return f;
}

} // namespace app
