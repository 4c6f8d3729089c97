// The user page built under the panels' bench: the page element of the main
// window ("userPresetEditor": the edit-panel host and the screen), the
// screen bound at 0 as the device view binds it and attached as the window
// attaches it.  Clicks are left clicks on a view's picture; texts are read
// back from the skin's controls.
#pragma once

#include "device/DeviceModelTable.h"
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/UserPresetEditPanel.h"
#include "editor/panels/user/UserPresetPanel.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/InputParams.h"
#include "framework/containers/RCPtrArray.h"

#include <set>
#include <string>
#include <vector>

namespace PanelTest
{

inline const std::vector<SV::DeviceModelTableRow>& UserPageModel()
{
    static const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    return rows;
}

class UserPageFixture : public PanelFixture
{
protected:
    static constexpr const char* kPage = "mainControl/viewDevice/tabControl/pageHolder/userPresetEditor";

    void SetUp() override
    {
        PanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        BuildPage();
        ASSERT_TRUE(screen && host);
        top->Bind(screen.Get(), 0, 0);
        screen->OnAttachToRoot();
        // The engine publishes every value once it starts; the page shows them.
        std::vector<int32_t> all(3880);
        for (int32_t id = 0; id < 3880; ++id)
            all[size_t(id)] = id;
        bench.Publish(all);
        top->appliedValues.clear();
        top->edits.clear();
    }

    // A new page (the one built before goes), neither bound nor attached.
    void BuildPage()
    {
        screen = nullptr;
        host = nullptr;
        page = Make(kPage);
        ASSERT_TRUE(page);
        screen = Child<SV::LUserPresetPanel>("controlNavigation");
        host = Child<SV::LUserPresetEditPanel>("editPanel");
    }

    void TearDown() override
    {
        screen = nullptr;
        host = nullptr;
        page = nullptr;
        PanelFixture::TearDown();
    }

    // A control under the screen ("knobGroup/knob3/ccLabel").
    SV::RCPtr<SV::LControl> OnScreen(const std::string& path) const { return Child("controlNavigation/" + path); }

    // A left click on the view's picture.
    void Click(const std::string& viewPath)
    {
        const SV::RCPtr<SV::LControl> picture = OnScreen(viewPath + "/button");
        ASSERT_TRUE(picture) << viewPath;
        picture->LeftClick(SV::LMouseButtonParam::Create(1, SV::PointT<int32_t>(1, 1), 0, false, 1, 0));
        Pump();
    }

    void Bank(int32_t bank)
    {
        screen->GetBankButton(bank)->SetValue(1.0);
        Pump();
    }

    // The ids the engine published (and the pump applied) since the last call.
    std::vector<int32_t> TakePublished()
    {
        std::vector<int32_t> ids;
        for (const auto& [id, bytes] : top->appliedValues)
            ids.push_back(id);
        top->appliedValues.clear();
        return ids;
    }

    // The views whose picture is on ("knobGroup/knob3").
    std::vector<std::string> Marked() const
    {
        std::vector<std::string> marked;
        SV::RCPtrArray<SV::LControl> pictures;
        screen->FindDescendantsByName(SV::WideString(u"button"), pictures);
        for (int32_t i = 0; i < pictures.GetCount(); ++i)
        {
            const SV::RCPtr<SV::LControl>& picture = pictures.GetItem(unsigned(i));
            if (picture->GetValue() != 0.0)
            {
                const SV::RCPtr<SV::LControl> view = picture->GetParent();
                const SV::RCPtr<SV::LControl> group = view ? view->GetParent() : nullptr;
                marked.push_back(PanelHarness::Narrow(group ? group->GetName() : SV::WideString()) + "/" +
                                 PanelHarness::Narrow(view ? view->GetName() : SV::WideString()));
            }
        }
        return marked;
    }

    // The host's visible children.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < host->GetChildCount(); ++i)
            if (host->GetChild(i)->IsVisible(false))
                shown.push_back(PanelHarness::Narrow(host->GetChild(i)->GetName()));
        return shown;
    }

    std::string Text(const std::string& path) const
    {
        const SV::RCPtr<SV::LControl> control = Child(path);
        return control ? PanelHarness::Narrow(control->GetLabelText()) : std::string("<missing " + path + ">");
    }

    std::string Tip(const std::string& path) const
    {
        const SV::RCPtr<SV::LControl> control = Child(path);
        return control ? PanelHarness::Narrow(control->GetTooltipText()) : std::string("<missing " + path + ">");
    }

    SV::RCPtr<SV::LControl> page;
    SV::RCPtr<SV::LUserPresetPanel> screen;
    SV::RCPtr<SV::LUserPresetEditPanel> host;
};

} // namespace PanelTest
