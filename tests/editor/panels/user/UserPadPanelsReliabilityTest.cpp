// The pad and back-button panels under random use (fixed seeds, 5,000 steps
// in all): pads clicked in every bank, banks switched, modes, colours and
// the pages' children edited, the back button's mode and pages edited, and
// random bytes stored in the engine for the pads' and the back button's ids.
// After each step the sixteen pad views and the back-button view show what
// the tests' own formatter makes of the engine's bytes, each edit panel
// shows the page its stored mode chooses, and every edit that reached the
// engine was taken, none of them sent while its own change was applied.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/user/UserPadTexts.h"
#include "editor/panels/user/UserPresetBackButtonEditPanel.h"
#include "editor/panels/user/UserPresetBackButtonViewPanel.h"
#include "editor/panels/user/UserPresetPadEditPanel.h"
#include "editor/panels/user/UserPresetPadViewPanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

#include <random>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::RCPtr;
using UserPadTexts::kBackButton;
using UserPadTexts::PadFirst;

// The children of each pad page the steps edit: (path under the page,
// true for a combo box).
struct PageChild
{
    const char* path;
    bool combo;
};
// The row number is the stored mode and must keep the order of the edit panel's kPageNames,
// because Step finds the row through the page's name. The last row, mode 7, holds switches, which
// EditChild handles apart from numbers.
const std::vector<std::vector<PageChild>> kPadPageChildren = {
    {{"cc", false}, {"min", false}, {"max", false}},
    {{"cc", false}, {"type", true}, {"ccValue1", false}, {"ccValue4", false}},
    {{"cc", false}, {"min", false}, {"max", false}, {"type", true}},
    {{"program", false}, {"msb", false}, {"lsb", false}},
    {{"type", true}, {"program1", false}, {"program3", false}},
    {{"min", false}, {"max", false}, {"type", true}},
    {{"note", false}, {"on", false}, {"off", false}, {"mode", true}},
    {{"zone1Enabled", false}, {"zone2Enabled", false}, {"zone3Enabled", false}, {"zone4Enabled", false}},
};
// Row 0 is the cc page and row 1 the program page. Mode 2 shows no page and so has no row.
const std::vector<PageChild> kBackPageChildren[] = {
    {{"cc", false}, {"min", false}, {"max", false}},
    {{"program", false}, {"msb", false}, {"lsb", false}},
};

class UserPadPanelsReliabilityTest : public PanelFixture
{
protected:
    // The edit panels come with the page made first; the views are built from a second skin
    // element and kept by the fixture itself, which is why TearDown must let them go.
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(Make("previewUserPadPanels"));
        padEdit = Child<SV::LUserPresetPadEditPanel>("previewPad");
        backEdit = Child<SV::LUserPresetBackButtonEditPanel>("previewBackButton");
        SV::RCPtr<SV::LControlDescriptor> parent;
        const auto element = bench.FindElement("previewUserPadViews", parent);
        ASSERT_TRUE(element);
        views = bench.factory->CreateControl(element, RCPtr<SV::LControl>(top));
        ASSERT_TRUE(views && padEdit && backEdit);
        for (int n = 1; n <= 16; ++n)
        {
            padViews.push_back(SV::DynamicCastRCPtr<SV::LUserPresetPadViewPanel>(
                views->FindChildByName(PanelHarness::Wide("pad" + std::to_string(n)))));
            ASSERT_TRUE(padViews.back());
        }
        backView = SV::DynamicCastRCPtr<SV::LUserPresetBackButtonViewPanel>(
            views->FindChildByName(SV::WideString(u"backButton1")));
        ASSERT_TRUE(backView);
        BindAll();
        // The ranges run to the last id: a pad has 38 ids, first..first+37, and the back button 8.
        // Binding comes first, so that the panels already have their ids when the values are
        // published.
        bench.Publish({PadFirst(0), PadFirst(15) + 37});
        bench.Publish({kBackButton, kBackButton + 7});
    }

    // Runs after a failed SetUp too, so views may be null. The views and the held panels are
    // released before the base fixture takes down the page they hang on.
    void TearDown() override
    {
        if (views)
            views->Detach();
        views = nullptr;
        padViews.clear();
        backView = nullptr;
        padEdit = nullptr;
        backEdit = nullptr;
        PanelFixture::TearDown();
    }

    // Binds everything anew from pad and bank, so a step changes those two and then calls this.
    // The edited pad need not be in the bank shown: with pad 5 and bank 2 the views show pads
    // 32..47 while the edit panel stays at 5.
    void BindAll()
    {
        top->Bind(padEdit.Get(), PadFirst(pad), pad, true);
        top->Bind(backEdit.Get(), kBackButton, 0, false);
        for (int n = 0; n < 16; ++n)
            top->Bind(padViews[size_t(n)].Get(), PadFirst(16 * bank + n), 16 * bank + n, false);
        top->Bind(backView.Get(), kBackButton, 0, false);
    }

    static std::string Text(const RCPtr<SV::LControl>& label)
    {
        // A missing label gives a text that no expected string should equal, so the comparison
        // fails with a readable message and there is no null access.
        return label ? PanelHarness::Narrow(label->GetLabelText()) : std::string("<none>");
    }

    // One random step.
    void Step(std::mt19937& random)
    {
        const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
        switch (pick(9))
        {
        case 0: // a pad of the bank shown clicked
            // The pad is taken from the bank shown, as a click could do; bank 3 gives 48..63.
            pad = 16 * bank + pick(16);
            BindAll();
            bench.Publish({PadFirst(pad), PadFirst(pad) + 37});
            break;
        case 1: // another bank
            // The same bank may be drawn again, which binds and publishes it once more.
            bank = pick(4);
            BindAll();
            bench.Publish({PadFirst(16 * bank), PadFirst(16 * bank + 15) + 37});
            break;
        case 2:
            bench.Pick("previewPad/mode", pick(8));
            break;
        case 3:
            bench.Pick(pick(2) == 0 ? "previewPad/color1" : "previewPad/color2", pick(14));
            break;
        case 4:
        {
            // The page is taken from the tab and not from the stored mode, because a mode byte of
            // 8 or more leaves the former page open.
            const std::string page = PanelHarness::Narrow(padEdit->GetTabControl()->GetSelectedTabName());
            int mode = 0;
            while (mode < 8 && page != PanelHarness::Narrow(SV::WideString(SV::LUserPresetPadEditPanel::kPageNames[mode])))
                ++mode;
            // Stops before the row is looked up when the tab's name is none of the eight, since
            // mode would then be 8, one past the last row.
            ASSERT_LT(mode, 8) << page;
            const auto& children = kPadPageChildren[size_t(mode)];
            EditChild("previewPad/tabControl/pageHolder/" + page + "/", children[size_t(pick(int(children.size())))],
                      random, mode == 7);
            break;
        }
        case 5:
        case 6:
        {
            // Random bytes into the engine: a pad's id or the back button's.
            const int32_t id = pick(4) == 0 ? kBackButton + pick(8) : PadFirst(0) + pick(64 * 38);
            // One id in four is the back button's; the rest fall on any of the 64 pads, so values
            // also change for pads that are not on show and must come out right when their bank is
            // opened.
            ASSERT_GE(SetEngineBytes(id, {uint8_t(pick(128))}), 0);
            Pump();
            break;
        }
        case 7:
            bench.Pick(pick(2) == 0 ? "previewBackButton/mode" : "previewBackButton/midiChannel", pick(3));
            break;
        default:
        {
            // In mode 2 the tabs are hidden but a tab is still selected, so this may try to edit a
            // page that cannot be seen. Check then holds the outcome against the engine.
            const auto& tabs = backEdit->GetTabControl();
            const bool program = PanelHarness::Narrow(tabs->GetSelectedTabName()) == "program";
            const auto& children = kBackPageChildren[program ? 1 : 0];
            EditChild(std::string("previewBackButton/tabControl/pageHolder/") + (program ? "program/" : "cc/"),
                      children[size_t(pick(int(children.size())))], random, false);
            break;
        }
        }
    }

    void EditChild(const std::string& page, const PageChild& child, std::mt19937& random, bool toggle)
    {
        const std::string path = page + child.path;
        // Asked first, because the switches carry combo = false in the table and would otherwise
        // be typed into like numbers.
        if (toggle)
        {
            bench.SetUserValue(path + "/parameterControl", double(random() % 2));
        }
        else if (child.combo)
        {
            const auto control = Child<SV::LVariantBufferSetterParameterPanel>(path);
            ASSERT_TRUE(control && control->GetComboBox()) << path;
            // The item count is read from the box at that moment, so the table need not know how
            // many items each list has.
            bench.Pick(path, int32_t(random() % uint32_t(control->GetComboBox()->GetItemCount())));
        }
        else
        {
            bench.Enter(path, double(random() % 128));
        }
    }

    // What every panel must show now.
    void Check()
    {
        // Everything expected is worked out from the engine's bytes at this moment and not from
        // what the step did, so the same check fits every kind of step.
        const auto read = UserPadTexts::EngineReader();
        for (int n = 0; n < 16; ++n)
        {
            // The pad's number over all banks: view 5 in bank 2 is pad 37. The hint needs it
            // besides the first id.
            const int32_t index = 16 * bank + n;
            const int32_t first = PadFirst(index);
            const auto& view = padViews[size_t(n)];
            ASSERT_EQ(Text(view->GetMessageLabel()), UserPadTexts::PadSummary(first, read)) << index;
            ASSERT_EQ(PanelHarness::Narrow(view->GetTooltipText()), UserPadTexts::PadHint(first, index, read)) << index;
            ASSERT_EQ(Text(view->GetChannelLabel()), UserPadTexts::ChannelLabel(read(first))) << index;
            ASSERT_EQ(view->GetColorLabel()->GetCurrentLookIndex(), UserPadTexts::ColorLook(read(first + 1))) << index;
        }
        ASSERT_EQ(Text(backView->GetMessageLabel()), UserPadTexts::BackSummary(read));
        ASSERT_EQ(PanelHarness::Narrow(backView->GetTooltipText()), UserPadTexts::BackHint(read));
        ASSERT_EQ(Text(backView->GetChannelLabel()), UserPadTexts::ChannelLabel(read(kBackButton)));

        // The pages follow the stored modes; an unknown mode leaves them.
        const int padMode = read(PadFirst(pad) + 3);
        if (padMode < 8)
            padPage = PanelHarness::Narrow(SV::WideString(SV::LUserPresetPadEditPanel::kPageNames[padMode]));
        // Empty until a known mode has been seen. After mode 2 and then byte 90 the third page
        // must still be open, while the mode box shows no item, -1.
        if (!padPage.empty())
        {
            ASSERT_EQ(PanelHarness::Narrow(padEdit->GetTabControl()->GetSelectedTabName()), padPage);
        }
        ASSERT_EQ(padEdit->GetMode()->GetSelectedItem(), padMode < 8 ? padMode : -1);
        const int backMode = read(kBackButton + 1);
        if (backMode < 3)
            backShown = backMode;
        const auto& tabs = backEdit->GetTabControl();
        // -1 means no known mode so far, and then nothing is asked of the tabs. For mode 2 only
        // their being hidden is checked, as the selected tab has no meaning then.
        if (backShown >= 0)
        {
            ASSERT_EQ(tabs->IsVisible(), backShown != 2);
            if (backShown != 2)
            {
                ASSERT_EQ(PanelHarness::Narrow(tabs->GetSelectedTabName()), backShown == 0 ? "cc" : "program");
            }
        }

        for (const Edit& edit : top->edits)
        {
            if (edit.echo)
                continue;
            ASSERT_FALSE(edit.duringApply) << edit.id;
            ASSERT_EQ(edit.bytes.size(), 1u) << edit.id;
            ASSERT_LE(edit.bytes[0], 127) << edit.id;
            ASSERT_TRUE((edit.id >= PadFirst(0) && edit.id <= PadFirst(63) + 37) ||
                        (edit.id >= kBackButton && edit.id <= kBackButton + 7))
                << edit.id;
        }
        ASSERT_EQ(top->refused, 0);
        // Emptied last, so that the next call sees only the edits of its own step. The refused
        // count is not reset and has to stay 0 for the whole test.
        top->edits.clear();
    }

    RCPtr<SV::LUserPresetPadEditPanel> padEdit;
    RCPtr<SV::LUserPresetBackButtonEditPanel> backEdit;
    RCPtr<SV::LControl> views;
    std::vector<RCPtr<SV::LUserPresetPadViewPanel>> padViews;
    RCPtr<SV::LUserPresetBackButtonViewPanel> backView;
    int32_t pad = 0;
    int32_t bank = 0;
    // What the two edit panels last had to show. Check keeps these from call to call, because an
    // unknown mode byte alone does not tell which page is open.
    std::string padPage;
    int backShown = -1;
};

TEST_F(UserPadPanelsReliabilityTest, RandomUseKeepsPicturesAndPagesTrue)
{
    ASSERT_NO_FATAL_FAILURE(Check());
    // Both seeds run on one page, so the second starts from the state the first left behind; run
    // alone it would not meet the same states.
    for (const uint32_t seed : {39u, 3765u})
    {
        std::mt19937 random(seed);
        for (int step = 0; step < 2500; ++step)
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // A fatal assert inside Step or Check would otherwise leave only that method, and the
            // loop would carry on with a state already known to be wrong.
            ASSERT_NO_FATAL_FAILURE(Step(random));
            ASSERT_NO_FATAL_FAILURE(Check());
        }
    }
}

} // namespace
} // namespace PanelTest
