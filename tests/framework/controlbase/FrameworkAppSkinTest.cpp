// Skin switching and the framework's start-up: the focus dropped and given
// back around the switch, the busy indicator, the saved index (kept in the
// user settings file) and the checks that keep an index inside the loaded
// skins.
#include "DispatchTestSupport.h"

#include "framework/controlbase/BusyCursor.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/StatusBar.h"
#include "framework/render/Font.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace DispatchTest;

using Lines = std::vector<std::string>;

// A user settings file held in memory: integers only.
class MemorySettings : public IIniFileManager
{
public:
    // Keyed by the key text alone: the file handle is ignored, so the values written through
    // different handles share one map. The tests read it with operator[], which adds a missing key
    // as 0, so a comparison with 0 cannot tell an absent index from a stored 0.
    std::map<std::u16string, int> ints;
    // Counts the calls to SetInt, including those that store the value already there, so a test
    // can tell an index that was saved again from one that was left alone.
    int writes = 0;

    int Reserved(uint32_t) override { return 0; }
    int SaveAll() override { return 0; }
    int OpenFile(const WideString&, const WideString&, const WideString&, IniFileHandle&) override { return -1; }
    int SaveFile(IniFileHandle) override { return 0; }
    bool KeyExists(IniFileHandle, const WideString& key) override { return ints.count(U(key)) != 0; }
    int CloseFile(IniFileHandle, bool) override { return 0; }
    // A missing key still fills the out value with the default but answers -1, so a caller can
    // tell a stored default from an absent one.
    int GetInt(IniFileHandle, const WideString& key, int defaultValue, int& out) override
    {
        const auto found = ints.find(U(key));
        out = found != ints.end() ? found->second : defaultValue;
        return found != ints.end() ? 0 : -1;
    }
    int SetInt(IniFileHandle, const WideString& key, int value) override
    {
        ints[U(key)] = value;
        ++writes;
        return 0;
    }
    int GetString(IniFileHandle, const WideString&, WideString, WideString&) override { return -1; }
    int SetString(IniFileHandle, const WideString&, WideString) override { return -1; }
    int GetChildCount(IniFileHandle, const WideString&, int&) override { return -1; }
    int GetChildName(IniFileHandle, const WideString&, int, WideString&) override { return -1; }
    int GetArrayCount(IniFileHandle, const WideString&, int&) override { return -1; }
    int SetArrayCount(IniFileHandle, const WideString&, int) override { return -1; }
    int GetArrayString(IniFileHandle, const WideString&, int, WideString&) override { return -1; }
    int SetArrayString(IniFileHandle, const WideString&, int, WideString) override { return -1; }
    int RemoveArrayItem(IniFileHandle, const WideString&, int) override { return -1; }
};

// Three different values, so a cursor read back identifies its source. kOther is neither the busy
// cursor nor the arrow: finding it after a switch proves that the earlier cursor came back and
// that the arrow was not simply set.
constexpr CursorHandle kWait = 7;
constexpr CursorHandle kArrow = 1;
constexpr CursorHandle kOther = 3;

// Two top-level controls per skin: "root" (a, b, box with c) and "second";
// the skins differ in a's size and the skin's font.
std::string SkinControls(int variant)
{
    // The variant goes into the width of "a": variant 0 gives 100 and variant 1 gives 101, so the
    // width alone tells which skin has been applied.
    return PaintTest::Ctl("root", 0, 0, 10, 10, "L_white",
                          PaintTest::Ctl("a", 10, 10, 100 + variant, 80, "L_red") +
                              PaintTest::Ctl("b", 200, 10, 100, 80, "L_blue")) +
           PaintTest::Ctl("second", 0, 0, 10, 10, "L_white", PaintTest::Ctl("d", 5, 5, 20, 20, "L_red"));
}

struct SkinScene
{
    // The outer braces initialise the fixture and the inner ones its list of skins, so index 0 is
    // variant 0 and index 1 is variant 1.
    DispatchFixture f{{SkinControls(0), SkinControls(1)}};
    MemorySettings settings;

    SkinScene()
    {
        // The busy cursor is looked up by name, and this table turns that name into kWait, which
        // is the 7 that the journal shows during a switch.
        f.app->cursors = {{u"UI_CURSOR_WAIT", kWait}, {u"UI_CURSOR_ARROW", kArrow}};
        f.app->settingsManager = &settings;
        f.app->userSettings = &settings;
    }
};

TEST(FrameworkAppSkinTest, TheSwitchDropsAndRestoresTheFocusOfActiveWindowsUnderTheBusyCursor)
{
    SkinScene scene;
    DispatchFixture& f = scene.f;
    f.Open(0, u"root");
    f.Open(1, u"second");
    // With window 0 active and window 1 not, the journal must hold focus lines for "root" and "a"
    // and none for "second".
    f.fakes[0].active = true;
    f.fakes[1].active = false;
    f.fakes[0].cursor = kOther;
    f.windows[0]->SetFocusControl(f.Ref(u"a"));
    f.fakes[0].calls.clear();
    f.fakes[1].calls.clear();
    // Each top control notes the cursor of the active window when the skin
    // is applied to it.
    InputControl::ApplyHook() = [&f](InputControl& control) {
        // Child controls have a parent and write nothing here, so the journal gets one "apply"
        // line for each window's top control, not one for each control.
        if (!control.GetParent())
            control.Note("apply cursor " + std::to_string(f.fakes[0].cursor));
    };
    Journal().clear();

    EXPECT_EQ(S_OK, f.app->SetSkin(1));
    // The order is the point: the focus leaves before "root" is applied and returns to "a" before
    // the second window's turn. Cursor 7 in both apply lines shows that the busy cursor stays on
    // across the windows.
    EXPECT_EQ((Lines{"root focus+", "root kill", "root apply cursor 7", "a focus+", "second apply cursor 7"}),
              Journal());
    EXPECT_EQ(1, f.factory->GetCurrentSkinIndex());
    EXPECT_EQ(101.0, f.Find(u"a")->GetFrameRect().width);
    // Each window was invalidated whole; the cursor is back.
    EXPECT_LE(1, f.fakes[0].Count("InvalidateRect 0 0 400 300"));
    // A lower bound, as in the line before: further invalidations of the whole window during the
    // switch do not fail the test.
    EXPECT_LE(1, f.fakes[1].Count("InvalidateRect 0 0 400 300"));
    EXPECT_EQ(kOther, f.fakes[0].cursor);
    EXPECT_EQ(1, scene.settings.ints[u"CurrentSkinIndex"]);

    // The skin already current is applied again, and stored again.
    Journal().clear();
    EXPECT_EQ(S_OK, f.app->SetSkin(1));
    EXPECT_EQ(2, scene.settings.writes);
    // Two apply lines again, one for each window's top control, although the index did not change.
    EXPECT_EQ(2, int(Only({"apply"}).size()));
}

TEST(FrameworkAppSkinTest, AnIndexOutsideTheSkinsChangesAndSavesNothing)
{
    // Two skins are loaded, so 0 and 1 are valid. The list takes the nearest value on either side,
    // -1 and 2, and goes on to the limits of int, where arithmetic on the index could overflow.
    for (const int32_t index : {-1, 2, 3, 1000, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(index);
        SkinScene scene;
        DispatchFixture& f = scene.f;
        f.Open(0, u"root");
        // Starts from skin 1 and not 0, so that a bad index silently turned into 0 would show in
        // the current index and in the stored value.
        ASSERT_EQ(S_OK, f.app->SetSkin(1));
        const RCPtr<LFont> font = f.app->GetDefaultFont();
        // The valid switch above has made its own save. The counter goes back to 0 while the
        // stored 1 stays, so a later write is noticed even if it stores the same number.
        scene.settings.writes = 0;
        f.fakes[0].calls.clear();
        f.fakes[0].cursor = kOther;
        // Installed after the valid switch, so an "apply" line in the journal can come only from
        // the rejected call.
        InputControl::ApplyHook() = [](InputControl& control) { control.Note("apply"); };
        Journal().clear();

        EXPECT_EQ(E_INVALIDARG, f.app->SetSkin(index));
        EXPECT_EQ(1, f.factory->GetCurrentSkinIndex());
        EXPECT_EQ(font.Get(), f.app->GetDefaultFont().Get());
        EXPECT_EQ(0, scene.settings.writes);
        EXPECT_EQ(1, scene.settings.ints[u"CurrentSkinIndex"]);
        EXPECT_EQ(Lines{}, Journal());
        // The check on the index has to come before the visible work: the active window must not
        // be invalidated, given a new cursor or called in some other way.
        EXPECT_TRUE(f.fakes[0].calls.empty());
        EXPECT_EQ(kOther, f.fakes[0].cursor);
    }
}

TEST(FrameworkAppSkinTest, StartupBringsTheSavedIndexIntoTheLoadedSkins)
{
    struct Case
    {
        int skins;
        std::optional<int> saved; // none: no user settings file
        int applied;
    };
    // Below the range the index becomes 0, above it the last skin: saved 7 with three skins gives
    // 2, and INT_MAX with two gives 1. Saved 1 with three skins is kept. With no settings the
    // start is at 0.
    const Case cases[] = {
        {1, 5, 0}, {3, 1, 1}, {1, -1, 0}, {3, 7, 2}, {2, INT_MIN, 0}, {2, INT_MAX, 1}, {3, 0, 0}, {2, std::nullopt, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.skins) + " skins, saved " + (c.saved ? std::to_string(*c.saved) : "none"));
        // The parentheses choose the vector constructor that takes a count and a value. The skins
        // are identical copies, since this test looks at the index and not at the controls.
        DispatchFixture f(std::vector<std::string>(std::size_t(c.skins), SkinControls(0)));
        MemorySettings settings;
        if (c.saved)
        {
            settings.ints[u"CurrentSkinIndex"] = *c.saved;
            f.app->settingsManager = &settings;
            f.app->userSettings = &settings;
        }
        // Puts the factory on no skin first. Otherwise an index of 0 afterwards could be a
        // leftover and would not prove that start-up applied skin 0.
        f.factory->SetCurrentSkinIndex(-1);
        EXPECT_EQ(S_OK, f.app->RunApplicationStartup());
        EXPECT_EQ(c.applied, f.factory->GetCurrentSkinIndex());
        ASSERT_TRUE(f.app->GetDefaultFont());
        if (c.saved)
        {
            // The corrected index is written back: with three skins a saved 7 becomes 2 in the
            // settings, so the next start reads a valid value.
            EXPECT_EQ(c.applied, settings.ints[u"CurrentSkinIndex"]);
            EXPECT_EQ(c.applied, f.app->GetCurrentSkinIndex());
        }
        else
        {
            EXPECT_EQ(0, f.app->GetCurrentSkinIndex());
        }
    }

    // Without any skin there is nothing to apply, and start-up still works.
    DispatchFixture none(std::vector<std::string>{});
    EXPECT_EQ(S_OK, none.app->RunApplicationStartup());
    EXPECT_FALSE(none.app->GetDefaultFont());
}

TEST(FrameworkAppSkinTest, StartupRegistersTheFrameworkTypesAndInitialisesTheClipboard)
{
    DispatchFixture f;
    ASSERT_TRUE(f.app->GetClipboard());
    EXPECT_FALSE(f.app->GetClipboard()->IsInitialized());
    // Checked before start-up, so that the entry found below must have been added by it.
    EXPECT_EQ(0u, f.factory->GetTypeRegistry().count(WideString(kStatusBarTypeName)));

    EXPECT_EQ(S_OK, f.app->RunApplicationStartup());
    const auto found = f.factory->GetTypeRegistry().find(WideString(kStatusBarTypeName));
    ASSERT_NE(f.factory->GetTypeRegistry().end(), found);
    // Compares the function pointers, so a different creator registered under the same name would
    // fail here.
    EXPECT_EQ(&CreateStatusBar, found->second);
    EXPECT_TRUE(f.app->GetClipboard()->IsInitialized());

    EXPECT_EQ(S_OK, f.app->RunApplicationShutdown());
    EXPECT_FALSE(f.app->GetClipboard());
}

TEST(FrameworkAppSkinTest, TheSwitchShowsItsStatusTextWhileItWorks)
{
    // A status bar in the window: its label shows "Loading Skin..." while
    // the skin is applied, and its default text afterwards.
    const std::string bar = "<SubControl Class=\"Framework.StatusBar\" Name=\"status\" XPositionAbs=\"0\" "
                            "YPositionAbs=\"280\" XSizeAbs=\"400\" YSizeAbs=\"20\"><Skin Name=\"s_status\"/>" +
                            PaintTest::Ctl("label1", 0, 0, 400, 20, "L_white") + "</SubControl>";
    // The bar is a child of "root" and both skins use this same text, so the control has a
    // definition to be applied from in skin 1 as well.
    const std::string top = PaintTest::Ctl("root", 0, 0, 10, 10, "L_white", PaintTest::Ctl("a", 10, 10, 50, 50, "L_red") + bar);
    DispatchFixture f({top, top}, u"<StringTable ID=\"Framework.StatusBar|label1\"><String ID=\"LABEL\">"
                               u"<Locale LCID=\"9\">Ready</Locale></String></StringTable>");
    // Must run before Open: start-up registers the status bar's type, which is needed when the
    // window's controls are created from the skin.
    ASSERT_EQ(S_OK, f.app->RunApplicationStartup());
    f.Open(0, u"root");
    ASSERT_TRUE(GetFrameworkStatusBar());
    std::vector<std::string> seen;
    InputControl::ApplyHook() = [&seen](InputControl& control) {
        if (!control.GetParent())
        {
            // Looks the bar up at the moment the skin is applied, because the text is replaced
            // later. A missing bar or label is recorded as "-", so the comparison below fails
            // instead of a null pointer being followed.
            const RCPtr<LStatusBar> status = GetFrameworkStatusBar();
            seen.push_back(status && status->GetLabel() ? Narrow(status->GetLabel()->GetLabelText()) : "-");
        }
    };
    EXPECT_EQ(S_OK, f.app->SetSkin(1));
    EXPECT_EQ(std::vector<std::string>{"Loading Skin..."}, seen);
    // The default text comes back with the next pass.
    f.app->ProcessNotifications(true);
    // An ASSERT leaves the test here if the bar is gone, before the next line dereferences it.
    ASSERT_TRUE(GetFrameworkStatusBar());
    EXPECT_EQ("Ready", Narrow(GetFrameworkStatusBar()->GetLabel()->GetLabelText()));
}

} // namespace
