#pragma once
// The editor's test fixture: the data module's fixture (platform doubles, test edition, a
// data module wired to a FakeEcu) and one editor built on it, without a main window.
#include "DataFixture.h"
#include "config/ConfigS.h"
#include "platform/widgets/WidgetServices.h"

#include <memory>

struct EditorFixture : DataFixture {
    std::unique_ptr<config::TFormConfig> editor;

    explicit EditorFixture(bool extended = false)
    {
        make(extended);
        dm->EcuInfo.ecuType = std::uint8_t(ecu.info.ecuType);
    }
    ~EditorFixture() { editor.reset(); }
    config::TFormConfig &build()
    {
        editor = std::make_unique<config::TFormConfig>(*dm, nullptr);
        return *editor;
    }
    template <class T>
    T *ctl(const char *name) const
    {
        return editor->ctl<T>(name);
    }
};
