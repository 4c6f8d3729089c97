// Helpers of the combo box tests: one scene of the standard controls' test
// skin (data/Controls.xml, section "Combo boxes") in a fake window of
// 400 x 300, with the combo box's items from a string table
// "Framework.Panel|combo" (by default the seventeen "RAM", "Preset 1" ..
// "Preset 16"), pointer and key input, and a recorder of what the combo box
// sends.
#pragma once

#include "CheckedListBoxTestSupport.h"

#include "framework/controlbase/MenuTestSupport.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/TextBox.h"

#include <functional>
#include <string>
#include <vector>

namespace ComboBoxTest
{

using namespace SV;
using ListBoxTest::W;

// "RAM", "Preset 1" .. "Preset 16".
inline std::vector<std::u16string> PresetItems()
{
    // Index 0 is "RAM" and index n is "Preset n", so the default list has 17 items and its last
    // index is 16.
    std::vector<std::u16string> items{u"RAM"};
    for (int i = 1; i <= 16; ++i)
    {
        std::u16string text = u"Preset ";
        for (const char c : std::to_string(i))
            text += char16_t(c);
        items.push_back(text);
    }
    return items;
}

// The table of the combo box with one "ITEM.nn" entry per text.
inline std::u16string ItemTable(const std::vector<std::u16string>& items)
{
    MenuTest::Entries entries;
    for (size_t i = 0; i < items.size(); ++i)
    {
        std::u16string key = u"ITEM.";
        // The key always has two digits: item 3 becomes "ITEM.03" and item 16 becomes "ITEM.16".
        // This holds for indexes 0 to 99; from 100 on, i / 10 is no longer a single digit.
        key += char16_t(u'0' + i / 10);
        key += char16_t(u'0' + i % 10);
        entries.push_back({key, items[i]});
    }
    return MenuTest::StringTable(u"Framework.Panel|combo", entries);
}

// Writes what the combo box sends: the notification id without "NID_", and
// for the text box notifications the text to accept.
class Recorder : public LNotificationClient
{
public:
    static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

    void Listen(const RCPtr<LControl>& control)
    {
        // Each id is registered separately with the control as its distributor, so an id missing
        // from this list never reaches the recorder.
        for (const char16_t* id : {NID_SELECTION_CHANGE, NID_DROPDOWN_OPENING, NID_TEXTBOX_TEXT_CHANGE,
                                   NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED, NID_ITEM_CHECK_CHANGE})
            RegisterNotification(RCPtr<LNotificationDistributor>(control.Get()), id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        // Cutting four characters turns "NID_SELECTION_CHANGE" into "SELECTION_CHANGE". An id text
        // shorter than four characters would make substr throw.
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId())).substr(4);
        if (const RCPtr<LTextValidationParams> params = notification->GetParameterAs<LTextValidationParams>())
            line += " " + ScrollViewTest::Narrow(std::u16string_view(params->textToAccept.GetData()));
        // The callback runs before the line is stored, so whatever gets recorded while it runs
        // stands ahead of this SELECTION_CHANGE in the list.
        if (line == "SELECTION_CHANGE" && onSelection)
            onSelection(sender);
        lines.push_back(line);
        return 0;
    }

    std::vector<std::string> lines;
    std::function<void(const RCPtr<LNotificationDistributor>&)> onSelection;

protected:
    ~Recorder() override = default;
};

// Builds a scene in the constructor, takes input through Move, Press, Release, Key and Type, and
// reports through Text, IsOpen and Take. The controls are looked up by name on every call instead
// of being kept, so a test sees the current tree. Input goes through the window, as a real event
// would, and not straight to the combo box.
class ComboScene
{
public:
    explicit ComboScene(const char16_t* sceneName, const std::vector<std::u16string>& items = PresetItems())
    {
        CheckedListBoxTest::UseIconImage();
        factory = LControlFactory::Create(WideString(u"TestApp"));
        {
            // The in-memory string resource exists only inside this block, so the tables have to
            // be loaded before it closes.
            SkinTest::MemoryResources resources(
                {{"SVXML", "CB_STRINGS", SkinTest::StringTableDocument(ItemTable(items))}});
            factory->LoadStringTables(WideString(u"::CB_STRINGS"), WideString(u"::CB_NONE"), 9);
        }
        factory->LoadSkins(WideString(u"::CONTROLS_SKINS"));
        const std::pair<const char16_t*, ControlCreateFunction> standard[] = {
            {u"Framework.Panel", &CreatePanel},
            {u"Framework.Button", &CreateButton},
            {u"Framework.ScrollChannel", &CreatePanel},
            {u"Framework.ScrollBar", &CreateScrollbar},
            {u"Framework.ListBox", &CreateListBox},
            {u"Framework.ListBoxItem", &CreateListBoxItem},
            {u"Framework.CheckedListBox", &CreateCheckedListBox},
            {u"Framework.CheckedListBoxItem", &CreateCheckedListBoxItem},
            {u"Framework.ListBoxWithIcons", &CreateCheckedListBox},
            {u"Framework.TextBox", &CreateTextBox},
            {u"Framework.Label", &CreateLabel},
            {u"Framework.ToolTip", &CreateToolTip},
            {u"Framework.ComboBox", &CreateComboBox},
            {u"Framework.ComboTextBox", &CreateComboBox},
            {u"Framework.CheckedComboBox", &CreateCheckedComboBox},
            {u"Framework.ComboBoxWithIcons", &CreateCheckedComboBox},
        };
        // The names must be registered before SetRootControlByName below, which builds the scene
        // by name. Several names share one creator: a "Framework.ComboTextBox" is made by
        // CreateComboBox just as a "Framework.ComboBox" is.
        for (const auto& s : standard)
            factory->RegisterControl(WideString(s.first), s.second);
        app = RCPtr<ListBoxTest::ListTestApp>(new ListBoxTest::ListTestApp(factory));
        app->ticks = 10000;
        // The window gets a plain pointer to the member fake, so fake has to outlive it.
        window = LRootWindow::Create(RCPtr<LRenderer>(LGDIRenderer::Create()), &fake);
        app->AddRootWindow(window);
        recorder = Recorder::Create();
        window->SetRootControlByName(WideString(sceneName));
        // Listening starts once the scene is built, so nothing sent during the build is recorded.
        // In a scene without a "combo" the recorder hears nothing and Take returns an empty
        // string.
        if (const RCPtr<LControl> c = Find(u"combo"))
            recorder->Listen(c);
    }

    ~ComboScene()
    {
        // The recorder is detached first, so the teardown below cannot call it. The controls then
        // go while the window still belongs to the app, and the window is let go before the app.
        recorder->UnregisterAllNotifications();
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    ComboScene(const ComboScene&) = delete;
    ComboScene& operator=(const ComboScene&) = delete;

    RCPtr<LControl> Find(const char16_t* name) const
    {
        const RCPtr<LControl>& root = window->GetRootControl();
        if (!root)
            return RCPtr<LControl>();
        RCPtrArray<LControl> all;
        root->FindDescendantsByName(WideString(name), all);
        // With several controls of the same name the first one found counts; with none the result
        // is null.
        return all.GetCount() > 0 ? all.GetItem(0) : RCPtr<LControl>();
    }
    RCPtr<LComboBox> Combo() const { return DynamicCastRCPtr<LComboBox>(Find(u"combo")); }
    RCPtr<LListBox> List() const
    {
        const RCPtr<LComboBox> combo = Combo();
        return combo ? combo->GetListBox() : RCPtr<LListBox>();
    }
    // The combo box's label.
    std::string Text() const
    {
        const RCPtr<LComboBox> combo = Combo();
        // The "?" tells a missing combo box from one whose label is empty.
        return combo ? ScrollViewTest::Narrow(std::u16string_view(combo->GetLabelText().GetData())) : "?";
    }
    bool IsOpen() const { return Combo() && Combo()->IsOpen(); }

    // The lines recorded so far, joined by ", ", and forgotten.
    std::string Take()
    {
        std::string out;
        for (const std::string& line : recorder->lines)
            out += (out.empty() ? "" : ", ") + line;
        // Clearing here means each call reports only what came since the previous one, so a test
        // can drop the lines of its setup with a bare Take.
        recorder->lines.clear();
        return out;
    }

    // The middle of a control in window coordinates.
    static PointT<int32_t> Middle(const RCPtr<LControl>& control)
    {
        const PointT<double> origin = control->GetOriginInRoot();
        const RectD& frame = control->GetFrameRect();
        // The cast drops the fraction: an origin of 10 and a width of 25 give 22.5, which becomes
        // 22.
        return PointT<int32_t>(int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
    }
    // The middle of the list's row showing an item.
    PointT<int32_t> ItemPoint(int32_t item) const
    {
        const RCPtr<LListBox> list = List();
        const RectD rect = list->GetItemRect(item);
        const PointT<double> origin = list->GetOriginInRoot();
        const RectD client = list->GetClientArea(-1);
        // The row's rectangle is relative to the client area, so both offsets are added. With an
        // origin y of 30, a client y of 1 and a row at 20 that is 20 high, the point is at y = 61.
        // The list must exist, as it is not checked for null.
        return PointT<int32_t>(int32_t(origin.x + client.x + rect.x + rect.width / 2),
                               int32_t(origin.y + client.y + rect.y + rect.height / 2));
    }

    void Move(int32_t x, int32_t y)
    {
        // The fake's pointer is set before the event, so code that asks the window for the
        // position gets the same point as the event carries.
        fake.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(fake.pointer, 0);
    }
    void Move(const PointT<int32_t>& p) { Move(p.x, p.y); }
    void Press(int32_t x, int32_t y)
    {
        // Moving first gives the control its hover before the press, as with a real mouse.
        Move(x, y);
        fake.buttons |= uint32_t(kMouseButtonLeft);
        window->OnMouseButton(0, kMouseButtonLeft, 0, fake.pointer);
    }
    void Press(const PointT<int32_t>& p) { Press(p.x, p.y); }
    void Release()
    {
        fake.buttons &= ~uint32_t(kMouseButtonLeft);
        // The release goes to the last pointer position, so a Move between Press and Release makes
        // a drag.
        window->OnMouseButton(1, kMouseButtonLeft, 0, fake.pointer);
    }
    void Click(const PointT<int32_t>& p)
    {
        Press(p);
        Release();
    }
    // A click on the combo box itself (its right end, clear of a text box).
    void ClickCombo() { Click(ComboPoint()); }
    PointT<int32_t> ComboPoint() const
    {
        const PointT<double> origin = Combo()->GetOriginInRoot();
        // The offset is fixed, not taken from the width: a combo box at (10, 10) is clicked at
        // (120, 20). It must therefore be wider than 110 and higher than 10.
        return PointT<int32_t>(int32_t(origin.x) + 110, int32_t(origin.y) + 10);
    }

    // A key press with the virtual key, to the focus control.
    void Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        // Only the key press is sent; no release follows.
        window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), 1));
    }
    // A typed character.
    void Type(char16_t c) { window->DispatchKey(LKeyParam::Create(KeyCode(c, 0), 1)); }
    void Type(const std::u16string& text)
    {
        for (const char16_t c : text)
            Type(c);
    }

    RCPtr<LControlFactory> factory;
    RCPtr<ListBoxTest::ListTestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<Recorder> recorder;
};

} // namespace ComboBoxTest
