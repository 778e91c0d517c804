#pragma once
// The editor's test fixture: the data module's fixture (platform doubles, a data module wired to
// a FakeEcu) with a test edition of its own, and one editor built on it, without a main window.
//
// The test edition is the one of tests/common/TestEdition.h, installed by build() as it stands.
#include "DataFixture.h"
#include "config/editor/ConfigS.h"
#include "platform/TestDoubles.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <memory>

// The editor tests' edition: the data tests' one with stored codes S1CODE-S4CODE (unless the test
// set its own), profile 0 and the injector types of TestEdition::injectors (255 ends the list,
// {255} unless the test set them), type n named "INJn".
inline void installEditorEdition()
{
    if (TestEdition::stored.isEmpty())
        TestEdition::stored = {"S1CODE", "S2CODE", "S3CODE", "S4CODE"};
    if (!TestEdition::injectors)
        TestEdition::injectors = QList<int>{255};
    TestEdition::profile = 0;
    installDataEdition();
    PersLib().GetInjName = [](int type) {
        static QByteArray name;
        name = "INJ" + QByteArray::number(type);
        return name.constData();
    };
}

struct EditorFixture : DataFixture {
    std::unique_ptr<config::TFormConfig> editor;

    explicit EditorFixture(bool extended = false)
    {
        make(extended);
        dm->EcuInfo.ecuType = std::uint8_t(ecu.info.ecuType);
    }
    ~EditorFixture() { editor.reset(); }
    // Builds the editor with the test edition as it stands.
    config::TFormConfig &build()
    {
        installEditorEdition();
        editor = std::make_unique<config::TFormConfig>(*dm, nullptr);
        editor->ensurePages(); // the tests look at the whole editor as built
        return *editor;
    }
    template <class T>
    T *ctl(const char *name) const
    {
        return editor->ctl<T>(name);
    }
    QWidget *control(const char *name) const { return editor->control(name); }
    // Visible as far as the editor decides (the page holding it may be hidden).
    bool shown(const char *name) const { return !control(name)->isHidden(); }
    // The ECU type of the editor's rules.
    void setType(int type)
    {
        dm->EcuInfo.ecuType = std::uint8_t(type);
        ecu.info.ecuType = std::uint8_t(type);
    }
};
