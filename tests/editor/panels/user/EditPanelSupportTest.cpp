// The mode-to-page rule the edit panels of both pages share: which mode
// bytes show the controls that go with the pages, which hide them, and
// which leave everything as it is.

#include "editor/panels/shared/EditPanelSupport.h"

#include "framework/controlbase/Panel.h"

#include <gtest/gtest.h>

#include <string>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::WideString;

// A control that only records what it is told about its visibility.
class VisibilityProbe : public SV::LPanel
{
public:
    VisibilityProbe(bool visibleBefore) : SV::LPanel(nullptr, WideString(u"probe")), visible(visibleBefore) {}

    bool SetVisible(bool shown) override
    {
        visible = shown;
        return true;
    }

    bool visible;
};

enum class After
{
    Shown,
    Hidden,
    Unchanged,
};

TEST(EditPanelSupportTest, ModeBytesShowHideOrLeaveThePages)
{
    constexpr const char16_t* kTwoPages[] = {u"cc", u"program"};
    constexpr const char16_t* kFivePages[] = {u"a", u"b", u"c", u"d", u"e"};
    constexpr const char16_t* kEightPages[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
    const struct
    {
        std::span<const char16_t* const> pages;
        int32_t hidingModes;
        int32_t modeByte;
        After after;
    } cases[] = {
        // Two pages and one mode that hides them (the back button, a user
        // encoder push).
        {kTwoPages, 1, -1, After::Unchanged},
        {kTwoPages, 1, -128, After::Unchanged},
        {kTwoPages, 1, 0, After::Shown},
        {kTwoPages, 1, 1, After::Shown},
        {kTwoPages, 1, 2, After::Hidden},
        {kTwoPages, 1, 3, After::Unchanged},
        {kTwoPages, 1, 127, After::Unchanged},
        // Five pages and four hiding modes (a DAW encoder turn).
        {kFivePages, 4, 4, After::Shown},
        {kFivePages, 4, 5, After::Hidden},
        {kFivePages, 4, 8, After::Hidden},
        {kFivePages, 4, 9, After::Unchanged},
        // Eight pages and no hiding mode (a user pad): the byte after the
        // last page is no mode at all.
        {kEightPages, 0, 7, After::Shown},
        {kEightPages, 0, 8, After::Unchanged},
        {kEightPages, 0, 9, After::Unchanged},
    };
    for (const auto& c : cases)
    {
        for (const bool visibleBefore : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.pages.size()) + " pages, " + std::to_string(c.hidingModes) +
                         " hiding, byte " + std::to_string(c.modeByte) +
                         (visibleBefore ? ", shown" : ", hidden"));
            const SV::RCPtr<VisibilityProbe> first(new VisibilityProbe(visibleBefore));
            const SV::RCPtr<VisibilityProbe> second(new VisibilityProbe(visibleBefore));
            // Without a tab control only the controls change; a null one is
            // skipped.
            SV::SwitchModePage(nullptr, c.pages, c.hidingModes, {first.Get(), nullptr, second.Get()},
                               c.modeByte);
            const bool expected = c.after == After::Unchanged ? visibleBefore : c.after == After::Shown;
            EXPECT_EQ(first->visible, expected);
            EXPECT_EQ(second->visible, expected);
        }
    }
}

} // namespace SV_TEST_LOCAL
} // namespace PanelTest
