// The button edit panel and a button view driven at random, with fixed
// seeds: rebound to random buttons of both presets, random engine values
// (0-127), random picks and entries.  After every step each shown child
// shows its id's engine value, the page follows the mode, the view's texts
// are the test formatter's, and every edit that reached the engine is one
// byte 0-127 for the edited child's id, never while an engine change was
// being applied.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/shared/ButtonViewPanel.h"
#include "editor/panels/daw/ButtonViewTexts.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LCommonButtonEditPanel;
using SV::LCommonButtonViewPanel;
using SV::LVariantBufferSetterParameterPanel;
using SV::RCPtr;

std::string Narrow(const SV::WideString& text)
{
    return PanelHarness::Narrow(text);
}

// A button of either preset: its first id and its index.
struct Button
{
    int32_t first;
    int32_t index;
};

Button RandomButton(std::mt19937& random)
{
    switch (random() % 4)
    {
    case 0: {  // user buttons
        const int32_t i = int32_t(random() % 32);
        return {157 + 30 * i, i};
    }
    case 1: {  // clip buttons of both presets
        const int32_t i = int32_t(random() % 2);
        return random() % 2 ? Button{1117 + 30 * i, i} : Button{7902 + 30 * i, i};
    }
    default: {  // DAW record, select, mute and solo buttons
        const int32_t i = int32_t(random() % 128);
        return {4062 + 30 * i, i % 32};
    }
    }
}

// Every one-parameter control under control, depth first.
void CollectSelectors(const RCPtr<SV::LControl>& control, std::vector<RCPtr<LVariantBufferSetterParameterPanel>>& out)
{
    if (!control)
        return;
    if (auto selector = SV::DynamicCastRCPtr<LVariantBufferSetterParameterPanel>(control))
    {
        out.push_back(selector);
        return;
    }
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        CollectSelectors(control->GetChild(i), out);
}

class ButtonPanelsReliabilityTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        edit = MakeAs<LCommonButtonEditPanel>("*/dawPresetEditor/editPanel/buttonEditPanel");
        ASSERT_TRUE(edit);
        edit->SetVisible(true);
        // The view beside it, under the same top control.
        RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement("previewButtonViews/button1", parent);
        ASSERT_TRUE(element);
        view = SV::DynamicCastRCPtr<LCommonButtonViewPanel>(
            bench.factory->CreateControl(element, RCPtr<SV::LControl>(top)));
        ASSERT_TRUE(view);
        CollectSelectors(RCPtr<SV::LControl>(edit), selectors);
        ASSERT_EQ(selectors.size(), 2u + 3 + 6 + 4 + 3 + 5 + 3 + 4);
    }

    void TearDown() override
    {
        selectors.clear();
        view = nullptr;
        edit = nullptr;
        PanelFixture::TearDown();
    }

    // Binds both (the view beside the edit panel) and publishes both blocks.
    void BindBoth()
    {
        top->Bind(edit.Get(), editButton.first, editButton.index, true);
        top->Bind(view.Get(), viewButton.first, viewButton.index, false);
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < 30; ++k)
            ids.push_back(editButton.first + k);
        bench.Publish(ids);
        ids.clear();
        for (int32_t k = 0; k < 30; ++k)
            ids.push_back(viewButton.first + k);
        bench.Publish(ids);
    }

    std::vector<RCPtr<LVariantBufferSetterParameterPanel>> VisibleSelectors() const
    {
        std::vector<RCPtr<LVariantBufferSetterParameterPanel>> shown;
        for (const auto& selector : selectors)
            if (ShownInPanel(*selector))
                shown.push_back(selector);
        return shown;
    }

    void CheckState(int step)
    {
        SCOPED_TRACE("step " + std::to_string(step));
        // Each shown child shows its id's engine value.
        for (const auto& selector : VisibleSelectors())
        {
            const int32_t id = selector->GetParamDescriptor().paramID;
            ASSERT_GE(id, editButton.first);
            ASSERT_LT(id, editButton.first + 30);
            const Bytes bytes = EngineBytes(id);
            ASSERT_EQ(bytes.size(), 1u) << id;
            const int32_t shown = bytes[0] - int32_t(selector->GetValueOffset());
            if (const auto& combo = selector->GetComboBox())
            {
                const int32_t expected = shown >= 0 && shown < combo->GetItemCount() ? shown : -1;
                ASSERT_EQ(selector->GetSelectedItem(), expected) << id;
            }
            else
            {
                ASSERT_EQ(int32_t(std::lround(selector->GetShownNumber())), shown) << id;
            }
        }
        // The page follows the mode; a mode above 8 leaves it as it was.
        const int mode = EngineBytes(editButton.first + 1).at(0);
        const auto& tabs = edit->GetTabControl();
        if (mode <= 6)
        {
            shownPage = Narrow(LCommonButtonEditPanel::kPageNames[mode]);
            tabsShown = true;
        }
        else if (mode <= 8)
        {
            tabsShown = false;
        }
        ASSERT_EQ(tabs->IsVisible(), tabsShown) << mode;
        if (!shownPage.empty())
        {
            ASSERT_EQ(Narrow(tabs->GetSelectedTabName()), shownPage) << mode;
        }
        // The view's texts.
        const auto read = ButtonViewTexts::EngineReader();
        ASSERT_EQ(Narrow(view->GetMessageLabel()->GetLabelText()), ButtonViewTexts::Summary(viewButton.first, read));
        ASSERT_EQ(Narrow(view->GetChannelLabel()->GetLabelText()),
                  ButtonViewTexts::ChannelLabel(EngineBytes(viewButton.first).at(0)));
        ASSERT_EQ(Narrow(view->GetTooltipText()),
                  ButtonViewTexts::Hint(viewButton.first, viewButton.index, read));
    }

    void Run(uint32_t seed, int steps)
    {
        std::mt19937 random(seed);
        editButton = RandomButton(random);
        viewButton = RandomButton(random);
        BindBoth();
        for (int step = 0; step < steps; ++step)
        {
            top->edits.clear();
            // The child a pick or entry edits, and the byte it must send.
            int32_t editedID = -1;
            int32_t expectedByte = -1;
            const uint32_t action = random() % 10;
            if (action == 0)
            {
                editButton = RandomButton(random);
                BindBoth();
            }
            else if (action == 1)
            {
                viewButton = RandomButton(random);
                BindBoth();
            }
            else if (action <= 5)
            {
                const int32_t first = random() % 2 ? editButton.first : viewButton.first;
                const int32_t id = first + int32_t(random() % 30);
                ASSERT_GE(SetEngineBytes(id, {uint8_t(random() % 128)}), 0);
                Pump();
            }
            else
            {
                const auto shown = VisibleSelectors();
                ASSERT_FALSE(shown.empty());
                const auto& selector = shown[random() % shown.size()];
                editedID = selector->GetParamDescriptor().paramID;
                const int32_t offset = int32_t(selector->GetValueOffset());
                if (const auto& combo = selector->GetComboBox())
                {
                    const int32_t item = int32_t(random() % uint32_t(combo->GetItemCount()));
                    expectedByte = item + offset;
                    combo->SetSelectedIndex(item);
                }
                else
                {
                    const int32_t number = int32_t(random() % 128);
                    expectedByte = number + offset;
                    ASSERT_TRUE(bench.Enter(PathOf(selector), number)) << bench.error;
                }
                Pump();
            }
            // What reached the engine.
            int sent = 0;
            for (const Edit& e : top->edits)
            {
                if (e.echo)
                    continue;
                ++sent;
                ASSERT_FALSE(e.duringApply) << "step " << step << " id " << e.id;
                ASSERT_EQ(e.bytes.size(), 1u) << "step " << step;
                ASSERT_LE(e.bytes[0], 127) << "step " << step;
                ASSERT_EQ(e.id, editedID) << "step " << step;
                ASSERT_EQ(int32_t(e.bytes[0]), expectedByte) << "step " << step;
            }
            ASSERT_LE(sent, 1) << "step " << step;
            if (editedID >= 0)
            {
                ASSERT_EQ(int32_t(EngineBytes(editedID).at(0)), expectedByte) << "step " << step;
            }
            CheckState(step);
            if (HasFatalFailure())
                return;
        }
    }

    // The control and every parent up to the edit panel are shown (the top
    // control above has no size of its own).
    bool ShownInPanel(const SV::LControl& control) const
    {
        for (const SV::LControl* node = &control; node != nullptr; node = node->GetParent().Get())
        {
            if (!node->IsVisible())
                return false;
            if (node == edit.Get())
                return true;
        }
        return false;
    }

    // The selector's path below the edit panel.
    std::string PathOf(const RCPtr<LVariantBufferSetterParameterPanel>& selector) const
    {
        std::string path;
        for (RCPtr<SV::LControl> node(selector.Get()); node && node.Get() != edit.Get(); node = node->GetParent())
            path = Narrow(node->GetName()) + (path.empty() ? "" : "/" + path);
        return path;
    }

    RCPtr<LCommonButtonEditPanel> edit;
    RCPtr<LCommonButtonViewPanel> view;
    std::vector<RCPtr<LVariantBufferSetterParameterPanel>> selectors;
    Button editButton{};
    Button viewButton{};
    std::string shownPage;
    bool tabsShown = false;
};

TEST_F(ButtonPanelsReliabilityTest, RandomStepsSeed1)
{
    Run(20261215u, 2500);
}

TEST_F(ButtonPanelsReliabilityTest, RandomStepsSeed2)
{
    Run(34u, 2500);
}

} // namespace
} // namespace PanelTest
