// The framework's menu bar, combo box and text box in a real window, driven
// by XTest input: a command chosen by press, drag and release on a title, a
// combo box item chosen by keys, and text pasted from another program's
// clipboard with Ctrl+V.
#include "ChildProcess.h"
#include "WindowTestSupport.h"

#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/TextBox.h"
#include "framework/runtime/NotificationClient.h"
#include "platform/window/GtkClipboard.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

constexpr uint32_t kGray = 0xFF808080u;  // the background
constexpr uint32_t kWhite = 0xFFFFFFFFu; // a plain row of a drop-down or list
constexpr uint32_t kNavy = 0xFF000080u;  // a chosen row

std::string Narrow(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), size_t(narrow.GetLength()));
}

// The left button pressed for the scope's time: released at its end, however
// the test leaves it.
class HeldLeftButton
{
public:
    HeldLeftButton() { Button(1, true); }
    ~HeldLeftButton() { Release(); }
    HeldLeftButton(const HeldLeftButton&) = delete;
    HeldLeftButton& operator=(const HeldLeftButton&) = delete;

    void Release()
    {
        if (mHeld)
            Button(1, false);
        mHeld = false;
    }

private:
    bool mHeld = true;
};

// Writes down the commands that reach the window: the id and the item's
// index.
class CommandLog : public LNotificationClient
{
public:
    static RCPtr<CommandLog> Create() { return RCPtr<CommandLog>(new CommandLog()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const std::u16string_view id = GetNotificationIdText(notification->GetId());
        std::string line = Narrow(WideString(std::u16string(id).c_str()));
        if (const RCPtr<LMenuActivationParam> param = notification->GetParameterAs<LMenuActivationParam>())
            line += " " + std::to_string(param->itemIndex);
        lines.push_back(line);
        return 0;
    }

    std::vector<std::string> lines;

protected:
    ~CommandLog() override = default;
};

// Another program holding a text on the clipboard: this test program started
// again as the clipboard client of ClipboardGuiTest.cpp ("put" mode), which
// offers the text until its input closes.  Should that client be missing,
// the filter keeps the started program from running the tests again.
class ClipboardHolder
{
public:
    explicit ClipboardHolder(const std::string& text)
    {
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return;
        self[length] = '\0';
        std::string hex;
        for (unsigned char c : text)
        {
            static const char kDigits[] = "0123456789abcdef";
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        mProcess = ChildProcess({self, "--gtest_filter=-*"},
                                {"SV_CLIPBOARD_HELPER=put", "SV_CLIPBOARD_TEXT=" + hex},
                                ChildProcess::Output::kPipeOutputOnly, {}, true);
        if (!mProcess.Started())
            ADD_FAILURE() << "cannot start the clipboard client: " << mProcess.Error();
    }

    ~ClipboardHolder()
    {
        if (!mProcess.Started())
            return;
        mProcess.CloseInput();
        PumpUntil([&] { return mProcess.Ended(); });
    }

    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    // Waits, serving this program's loop, until the client holds the
    // clipboard.
    bool WaitUntilHeld()
    {
        return mProcess.Started() &&
               PumpUntil([&] { return mProcess.ReadOutput().find("ready\n") != std::string::npos; });
    }

private:
    ChildProcess mProcess;
};

class MenusGuiTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The skin's string tables: the bar's titles and menus, the combo
        // box's items; and the application's hot keys (Ctrl+V pastes), as its
        // start-up takes them when the tables are there from the start.
        ASSERT_GE(factory->LoadStringTables(
                      WideString((std::string(SV_GUI_TEST_DATA) + "/StringTables.xml").c_str()),
                      WideString((std::string(SV_GUI_TEST_DATA) + "/../../../../resources/strings/FrameworkStrings.xml").c_str()),
                      0x0409),
                  0);
        ASSERT_GE(app->GetHotKeyManager()->GetTable().Load(factory->GetApplicationStringTable().Get(),
                                                           WideString(u"GHK")),
                  0);
    }

    // menuControl (400 x 300) in a shown, focused window: the bar "mainMenu"
    // along its top, the text box "edit" at (220, 40), 170 x 24, the combo
    // box "combo" at (10, 120), 120 x 20.
    void OpenMenuControl()
    {
        window = Open(u"menuControl", 40, 30, 400, 300);
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(ShowAndFocus(*window));
        root = window->GetRootWindow()->GetRootControl();
        ASSERT_TRUE(root);
        bar = DynamicCastRCPtr<LMainMenu>(root->FindChildByName(WideString(u"mainMenu")));
        edit = DynamicCastRCPtr<LTextBox>(root->FindChildByName(WideString(u"edit")));
        combo = DynamicCastRCPtr<LComboBox>(root->FindChildByName(WideString(u"combo")));
        ASSERT_TRUE(bar && edit && combo) << "the skin's bar, text box and combo box are built as such";
    }

    // Moves the pointer onto the middle of a control.
    void PointAt(const RCPtr<LControl>& control)
    {
        const PointT<double> origin = control->GetOriginInRoot();
        const RectD frame = control->GetFrameRect();
        const PointT<int32_t> at =
            OnScreen(*window, int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
        MovePointer(at.x, at.y);
    }

    void ClickInto(const RCPtr<LControl>& control)
    {
        PointAt(control);
        Click(1);
        ASSERT_TRUE(PumpUntil([&] { return control->HasFocus(); })) << NameOf(control) << " took no focus";
    }

    // The window's buffer and the screen both show the colour at a client
    // point.
    bool Shows(const PointT<int32_t>& point, uint32_t colour)
    {
        if (window->GetBackBufferPixel(point.x, point.y) != colour)
            return false;
        const PointT<int32_t> screen = OnScreen(*window, point.x, point.y);
        return ScreenPixel(screen.x, screen.y) == (colour & 0xFFFFFFu);
    }

    static void Press(unsigned long keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }

    OSWindow* window = nullptr;
    RCPtr<LControl> root;
    RCPtr<LMainMenu> bar;
    RCPtr<LTextBox> edit;
    RCPtr<LComboBox> combo;
};

TEST_F(MenusGuiTest, ACommandChosenByDraggingFromATitleReachesTheWindowAndTheFocusGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenMenuControl());
    ASSERT_EQ(2, bar->CountTitles()) << "the bar makes its titles from its table";
    const RCPtr<LComboMenu> file = bar->GetMenuTitle(0);
    EXPECT_EQ("File", Narrow(file->GetLabelText()));
    EXPECT_EQ("Help", Narrow(bar->GetMenuTitle(1)->GetLabelText()));
    const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(file));
    ASSERT_TRUE(dropDown);

    const RCPtr<CommandLog> log = CommandLog::Create();
    log->RegisterNotification(RCPtr<LNotificationDistributor>(window->GetRootWindow()), u"NID_GUI_SAVE");
    ASSERT_NO_FATAL_FAILURE(ClickInto(RCPtr<LControl>(edit)));

    // Press on File: its drop-down opens under it, over the background.
    PointAt(RCPtr<LControl>(file));
    HeldLeftButton button;
    ASSERT_TRUE(PumpUntil([&] { return file->IsOpen(); })) << "a press on File opens it";
    ASSERT_EQ(2, dropDown->GetItemCount());
    const RCPtr<LControl> openRow(dropDown->GetRowControl(0));
    const RCPtr<LControl> saveRow(dropDown->GetRowControl(1));
    ASSERT_TRUE(openRow && saveRow);
    // A point at the right end of each row, clear of its text.
    const auto rightEnd = [](const RCPtr<LControl>& row)
    {
        const PointT<double> origin = row->GetOriginInRoot();
        const RectD frame = row->GetFrameRect();
        return PointT<int32_t>(int32_t(origin.x + frame.width) - 6, int32_t(origin.y + frame.height / 2));
    };
    const PointT<int32_t> openProbe = rightEnd(openRow);
    const PointT<int32_t> saveProbe = rightEnd(saveRow);
    EXPECT_GT(openProbe.y, 20) << "the drop-down lies under the bar";
    EXPECT_TRUE(PumpUntil([&] { return Shows(openProbe, kWhite); })) << "the open drop-down is drawn";

    // Drag onto Save: the row under the pointer is chosen; release there.
    PointAt(saveRow);
    EXPECT_TRUE(PumpUntil([&] { return dropDown->IsItemSelected(1) && Shows(saveProbe, kNavy); }))
        << "the row under the dragging pointer shows as chosen";
    button.Release();
    EXPECT_TRUE(PumpUntil([&] { return !log->lines.empty() && !file->IsOpen(); }))
        << "open " << file->IsOpen() << ", commands " << log->lines.size();
    EXPECT_EQ(std::vector<std::string>{"NID_GUI_SAVE 1"}, log->lines);
    EXPECT_TRUE(edit->HasFocus()) << "the focus is back on the text box, not on "
                                  << NameOf(bar->GetSavedFocus());
    EXPECT_TRUE(PumpUntil([&] { return Shows(openProbe, kGray); })) << "the closed drop-down is gone";
    log->UnregisterAllNotifications();
}

TEST_F(MenusGuiTest, AComboBoxItemIsChosenByKeys)
{
    ASSERT_NO_FATAL_FAILURE(OpenMenuControl());
    ASSERT_EQ(5, combo->GetItemCount());
    ASSERT_EQ(0, combo->GetSelectedIndex()) << "the first item is selected at the start";
    ASSERT_NO_FATAL_FAILURE(ClickInto(RCPtr<LControl>(edit)));

    // Tab from the text box to the combo box; Down opens its list on the
    // selected item, Down moves to the next, Return takes it.
    Press(XK_Tab);
    ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); })) << "Tab moves the focus to the combo box";
    EXPECT_FALSE(combo->IsOpen());
    Press(XK_Down);
    ASSERT_TRUE(PumpUntil([&] { return combo->IsOpen(); })) << "Down opens the list";
    EXPECT_EQ(0, combo->GetSelectedIndex());
    Press(XK_Down);
    EXPECT_TRUE(PumpUntil([&] { return combo->GetListBox()->IsItemSelected(1); }))
        << "Down moves the list to the next item";
    EXPECT_EQ(0, combo->GetSelectedIndex()) << "moving in the open list chooses nothing yet";
    // The list is drawn below the combo box, a frame of 1 around rows 18
    // high, tall enough for all five items: Preset 1 shows highlighted and
    // Preset 4 has its row.
    const PointT<double> listOrigin = combo->GetListBox()->GetOriginInRoot();
    EXPECT_EQ(140, listOrigin.y);
    const auto rowProbe = [&](int32_t row)
    { return PointT<int32_t>(int32_t(listOrigin.x) + 114, int32_t(listOrigin.y) + 1 + 18 * row + 9); };
    EXPECT_TRUE(PumpUntil([&] { return Shows(rowProbe(1), kNavy) && Shows(rowProbe(4), kWhite); }))
        << "list " << combo->GetListBox()->GetFrameRect().height << " high";
    Press(XK_Return);
    EXPECT_TRUE(PumpUntil([&] { return combo->GetSelectedIndex() == 1 && !combo->IsOpen(); }))
        << "selected " << combo->GetSelectedIndex() << ", open " << combo->IsOpen();
    EXPECT_EQ("Preset 1", Narrow(combo->GetLabelText()));
}

TEST_F(MenusGuiTest, CtrlVPastesAnotherProgramsClipboardText)
{
    ASSERT_NO_FATAL_FAILURE(OpenMenuControl());
    Platform::GtkClipboardSystem* clipboard = app->GetClipboardSystem();
    ASSERT_NE(nullptr, clipboard);

    ClipboardHolder other("pasted text");
    ASSERT_TRUE(other.WaitUntilHeld());
    // The window's copy of the clipboard's state is up to date before the
    // key comes.
    ASSERT_TRUE(PumpUntil([&] { return clipboard->HasText() && !clipboard->IsFetchPending(); }));

    ASSERT_NO_FATAL_FAILURE(ClickInto(RCPtr<LControl>(edit)));
    EXPECT_TRUE(edit->GetText().IsEmpty());
    Key(XK_Control_L, true);
    Press(XK_v);
    Key(XK_Control_L, false);
    EXPECT_TRUE(PumpUntil([&] { return Narrow(edit->GetText()) == "pasted text"; }))
        << "the text box holds \"" << Narrow(edit->GetText()) << "\"";
}

} // namespace
