// The editor's own resources, as the program embeds them: both skins and the
// string tables load with the real loader, the frame every later panel hangs
// on is in place in both skins, the two skins are one tree at two sizes,
// every class is registered, the texts the program relies on are exact, and
// every image a part cuts from is embedded and large enough.
#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/skin/StringTable.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include "EditorResourcesTestSupport.h"
#include "framework/skin/DescriptorDifference.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ResourcesTest::Narrow;
using ResourcesTest::Wide;

// Positions in the factory's skin set. They must remain 0 and 1, because the on-demand test finds
// the other skin as 1 - chosen.
constexpr int kHighDpi = 0;
constexpr int kSkin1 = 1;

// The resources are loaded once for the whole suite and only read by the tests. The plain pointers
// that Skin, Find and LookOf hand out are borrowed from the shared factory and are valid until
// TearDownTestSuite lets it go.
class EditorResourcesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        factory = LControlFactory::Create(WideString(u"PresetEditor"));
        // The result is kept rather than asserted here, so that a test can report it together with
        // the loader's error text and line.
        loadResult = factory->Load(WideString(u"::"), 0x0409);
    }
    static void TearDownTestSuite() { factory = nullptr; }

    static const LControlDescriptor* Skin(int index)
    {
        // There is no check here: the factory must be loaded and the index must be one of the two
        // constants above.
        return factory->GetSkinSet().GetItem(unsigned(index)).Get();
    }

    // A descriptor by its path of names below a skin's root.
    static const LControlDescriptor* Find(int skin, const std::string& path)
    {
        const LControlDescriptor* node = Skin(skin);
        size_t start = 0;
        // For "a/b" the start goes 0, 2, 4, and 4 is past the size of 3, which ends the walk after
        // "b". A name that isn't found makes node null, which also ends it, so the caller gets
        // null for a path broken at any level.
        while (node && start <= path.size())
        {
            // At the last name find returns npos, which min cuts down to the end of the path.
            const size_t end = std::min(path.find('/', start), path.size());
            const WideString name = Wide(path.substr(start, end - start));
            // The loop below doesn't stop at a match, so among children of the same name the last
            // one is taken.
            const LControlDescriptor* next = nullptr;
            const ControlDescriptorArray& children = node->GetChildren();
            for (int32_t i = 0; i < children.GetCount(); ++i)
                if (children.GetItem(unsigned(i))->GetName() == name)
                    next = children.GetItem(unsigned(i)).Get();
            node = next;
            start = end + 1;
        }
        return node;
    }

    // Every descriptor of a skin with its path of names, depth first.
    template <class Visit>
    static void ForEachDescriptor(int skin, Visit visit)
    {
        // The root is visited too, with an empty path. Each child appends "/" and its name, so
        // unlike the paths given to Find these begin with a slash, as in "/mainControl/mainMenu".
        std::vector<std::pair<const LControlDescriptor*, std::string>> pending{{Skin(skin), ""}};
        while (!pending.empty())
        {
            // The pair is copied out, since pop_back destroys the element and the pushes below may
            // move the vector's storage. Taking from the back makes siblings come in reverse
            // order; a visitor must not count on the file's order.
            const auto [d, path] = pending.back();
            pending.pop_back();
            const ControlDescriptorArray& children = d->GetChildren();
            for (int32_t i = 0; i < children.GetCount(); ++i)
                pending.emplace_back(children.GetItem(unsigned(i)).Get(),
                                     path + "/" + Narrow(children.GetItem(unsigned(i))->GetName()));
            visit(*d, path);
        }
    }

    static const LLookDescriptor* LookOf(const LControlDescriptor& d, unsigned index)
    {
        // Null comes back for a descriptor without a skin, for a skin without a look list and for
        // an index past the list's end, so callers can ask for a look that may not exist.
        const LLookList* looks = d.GetSkin() ? d.GetSkin()->GetLookList().Get() : nullptr;
        return looks && index < unsigned(looks->GetCount()) ? looks->GetItem(index).Get() : nullptr;
    }

    static std::string Text(const std::string& table, const std::string& id)
    {
        const RCPtr<LStringTable> t = factory->GetStringTable(Wide(table));
        // A missing table or string gives a text that starts with "<". In a comparison it shows up
        // as the actual value and says what was missing, and the test of texts that must merely
        // exist looks for that first character.
        if (!t)
            return "<no table " + table + ">";
        WideString text;
        if (!t->GetString(Wide(id).GetData(), text))
            return "<no string " + id + ">";
        return Narrow(text);
    }

    static inline RCPtr<LControlFactory> factory;
    // It starts as a failure, so the tests that check it can't pass if the load was never reached.
    static inline SVRESULT loadResult = E_FAIL;
};

// Read as the editor reads them at start-up, only the skin in use is built;
// the other, built when switched to, reads exactly like the skin read at
// once.
TEST_F(EditorResourcesTest, ASkinBuiltWhenSwitchedToMatchesTheSkinReadAtOnce)
{
    ASSERT_EQ(S_OK, loadResult);
    // Each skin takes a turn as the one in use, so building on demand is checked in both
    // directions.
    for (const int chosen : {kHighDpi, kSkin1})
    {
        SCOPED_TRACE(chosen);
        const int other = 1 - chosen;
        RCPtr<LControlFactory> lazy = LControlFactory::Create(WideString(u"PresetEditor"));
        // On-demand building has to be switched on before Load, which asks the function for the
        // skin to build. The lambda holds its own copy of the index.
        lazy->SetSkinsOnDemand(true, [chosen] { return int32_t(chosen); });
        ASSERT_EQ(S_OK, lazy->Load(WideString(u"::"), 0x0409));
        ASSERT_EQ(2, lazy->GetSkinSet().GetCount());
        EXPECT_TRUE(lazy->IsSkinBuilt(chosen));
        EXPECT_FALSE(lazy->IsSkinBuilt(other));
        // The skin not in use already has its place in the set, which keeps the count at 2, but
        // has no children yet.
        EXPECT_EQ(0, lazy->GetSkinSet().GetItem(unsigned(other))->GetChildren().GetCount());
        // After the switch and the search for a control in it, the other skin must be complete.
        // Both are then compared with the suite's factory, so the first skin is also shown to have
        // survived the switch.
        lazy->SetCurrentSkinIndex(other);
        EXPECT_TRUE(lazy->FindSkinDescriptor(WideString(u"mainControl")));
        for (const int i : {kHighDpi, kSkin1})
            EXPECT_EQ("", SkinTest::Difference(*Skin(i), *lazy->GetSkinSet().GetItem(unsigned(i)), "skin"));
    }
}

TEST_F(EditorResourcesTest, BothSkinsLoadAsTheProgramsOwn)
{
    ASSERT_EQ(S_OK, loadResult) << Narrow(factory->GetLastErrorText()) << " line "
                                << factory->GetLastErrorLine();
    EXPECT_EQ("PresetEditor", Narrow(factory->GetApplicationName()));
    // An ASSERT, because the loop below reads both entries of the set.
    ASSERT_EQ(2, factory->GetSkinSet().GetCount());
    struct Case
    {
        // The skin's place in the set, which ties each name to its index.
        int index;
        const char* name;
        float fontSize;
    };
    // The large font is twice the normal one less 0.75: 2 * 8.25 - 0.75 = 15.75, the rule the size
    // comparison applies to the controls as well. Both numbers are exact in binary, so comparing
    // floats for equality works.
    for (const Case& c : {Case{kHighDpi, "HighDPI", 15.75f}, Case{kSkin1, "Skin1", 8.25f}})
    {
        const LSkinDescriptor* skin = Skin(c.index)->GetSkin().Get();
        ASSERT_TRUE(skin);
        EXPECT_EQ(c.name, Narrow(skin->GetName()));
        EXPECT_EQ("Arial", Narrow(skin->GetFontName()));
        EXPECT_EQ(c.fontSize, skin->GetFontSize());
        EXPECT_EQ(0, skin->GetFontStyle());
    }
    // The string tables are UTF-16 with a byte-order mark; the skins UTF-8.
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(FindProgramResource(std::string_view("SVXML"), std::string_view("APP_STRINGS"), data, size));
    // Checked before the two bytes are read. FF FE is the byte-order mark of little-endian UTF-16.
    ASSERT_GE(size, 2u);
    EXPECT_EQ(0xFF, data[0]);
    EXPECT_EQ(0xFE, data[1]);
    ASSERT_TRUE(FindProgramResource(std::string_view("SVXML"), std::string_view("APP_SKINS"), data, size));
    // The declaration must start at byte 0, so a skin file saved with a byte-order mark fails
    // here.
    EXPECT_EQ(0, std::string(reinterpret_cast<const char*>(data), 5).compare("<?xml"));
}

TEST_F(EditorResourcesTest, TheFrameIsInPlaceInBothSkins)
{
    struct Case
    {
        const char* path;
        const char* typeName;
    };
    // Paths start below the skin's root. The dialogs, the tool tip, the context menu and the file
    // dropper are therefore siblings of mainControl and not parts of it. One table serves both
    // skins, so a control renamed or moved in one alone fails.
    const Case cases[] = {
        {"mainControl", "PresetEditor.MainControl"},
        {"mainControl/mainMenu", "Framework.MainMenu"},
        {"mainControl/mainMenu/templateMenu", "Framework.ComboMenu"},
        {"mainControl/mainMenu/templateMenu/popupMenu", "Framework.PopupMenu"},
        {"mainControl/mainMenu/templateMenu/popupMenu/templateItem", "Framework.MenuItem"},
        {"mainControl/viewDevice", "PresetEditor.MainControl.DeviceView"},
        {"mainControl/viewDevice/tabControl", "PresetEditor.MainControl.DeviceView.TabControl"},
        {"mainControl/viewDevice/tabControl/buttonHolder",
         "PresetEditor.MainControl.DeviceView.TabControl.ButtonHolder"},
        {"mainControl/viewDevice/tabControl/pageHolder", "PresetEditor.MainControl.DeviceView.TabControl.PageHolder"},
        {"mainControl/viewDevice/tabControl/pageHolder/userPresetEditor", "PresetEditor.UserPresetEditorView"},
        {"mainControl/viewDevice/tabControl/pageHolder/userPresetEditor/controlNavigation",
         "PresetEditor.UserPresetEditor"},
        {"mainControl/viewDevice/tabControl/pageHolder/userPresetEditor/editPanel",
         "PresetEditor.UserPresetEditPanel"},
        {"mainControl/viewDevice/tabControl/pageHolder/dawPresetEditor", "PresetEditor.DawPresetEditorView"},
        {"mainControl/viewDevice/tabControl/pageHolder/dawPresetEditor/controlNavigation",
         "PresetEditor.DawPresetEditor"},
        {"mainControl/viewDevice/tabControl/pageHolder/dawPresetEditor/editPanel", "PresetEditor.DawPresetEditPanel"},
        {"mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor", "PresetEditor.GlobalPresetEditor"},
        {"dialogSendPreset", "PresetEditor.Dialog.SendPresetToHardware"},
        {"dialogSendPreset/header", "Framework.Label"},
        {"dialogSendPreset/presetSlot", "PresetEditor.Control.PresetSlotCombobox"},
        {"dialogSendPreset/presetSlot/comboBox", "Framework.ComboBox"},
        {"dialogSendPreset/send", "Framework.Button"},
        {"dialogRetrievePresetFromHardware", "PresetEditor.Dialog.RetrievePresetFromHardware"},
        {"dialogRetrievePresetFromHardware/header", "Framework.Label"},
        {"dialogRetrievePresetFromHardware/presetSlot/comboBox", "Framework.ComboBox"},
        {"dialogRetrievePresetFromHardware/getButton", "Framework.Button"},
        {"dialogAbout", "PresetEditor.DialogAbout"},
        {"dialogAbout/labelProduct", "Framework.Label"},
        {"dialogAbout/labelCopyright", "Framework.Label"},
        {"dialogAbout/buttonSupport", "Framework.Button"},
        {"dialogAbout/buttonOK", "Framework.Button"},
        {"toolTip", "Framework.ToolTip"},
        {"contextMenu", "Framework.PopupMenu"},
        {"fileDropper1", "Framework.FileDropper"},
    };
    for (int skin : {kHighDpi, kSkin1})
        for (const Case& c : cases)
        {
            const LControlDescriptor* d = Find(skin, c.path);
            // An ASSERT, since the next line follows the pointer. The path and the skin are
            // printed because the same table runs twice.
            ASSERT_TRUE(d) << c.path << " in skin " << skin;
            EXPECT_EQ(c.typeName, Narrow(d->GetTypeName())) << c.path;
        }

    // The tabs: each page's button has the page's name, in the same order,
    // with its tab order equal to its layout order.  The page holder's
    // scroll parts come after the pages: the tab control finds a page by
    // its tab's index.
    for (int skin : {kHighDpi, kSkin1})
    {
        const LControlDescriptor* buttons = Find(skin, "mainControl/viewDevice/tabControl/buttonHolder");
        const LControlDescriptor* pages = Find(skin, "mainControl/viewDevice/tabControl/pageHolder");
        ASSERT_EQ(3, buttons->GetChildren().GetCount());
        // Three pages and three scroll parts: the pages take positions 0 to 2, the parts 3 to 5. A
        // new page has to go in before the parts and needs a button at the same position.
        ASSERT_EQ(6, pages->GetChildren().GetCount());
        const char* parts[] = {"corner", "vBar", "hBar"};
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_EQ(parts[i], Narrow(pages->GetChildren().GetItem(3 + i)->GetName()));
        const char* names[] = {"userPresetEditor", "dawPresetEditor", "globalPresetEditor"};
        // Button and page are compared with the same name at the same index, so two lists that are
        // swapped in the same way fail too.
        for (unsigned i = 0; i < 3; ++i)
        {
            const LControlDescriptor* button = buttons->GetChildren().GetItem(i).Get();
            EXPECT_EQ(names[i], Narrow(button->GetName()));
            EXPECT_EQ(names[i], Narrow(pages->GetChildren().GetItem(i)->GetName()));
            EXPECT_EQ(button->GetLayoutDescriptor()->GetLayoutOrder(), button->GetLayoutDescriptor()->GetTabStop());
        }
        // The edit-panel host exists before the screen that looks for it.
        const LControlDescriptor* user = Find(skin, "mainControl/viewDevice/tabControl/pageHolder/userPresetEditor");
        EXPECT_EQ("editPanel", Narrow(user->GetChildren().GetItem(0)->GetName()));
    }
}

TEST_F(EditorResourcesTest, TheMainControlHasItsSizesAndLimits)
{
    // The fields after the skin are given in pairs of width and height: the size, the lower limit,
    // the upper limit.
    struct Case
    {
        int skin;
        double width, height, minWidth, minHeight, maxWidth, maxHeight;
    };
    // "Skin1" may take a scroll bar's room (12) beside or below the page.
    for (const Case& c : {Case{kHighDpi, 2400, 1700, 0, 0, 0, 0}, Case{kSkin1, 1200, 850, 260, 100, 1212, 862}})
    {
        // The figures are read by axis, 0 for the horizontal and 1 for the vertical. "Skin1" may
        // grow to 1200 + 12 = 1212 by 850 + 12 = 862, while "HighDPI" has zeros for its limits.
        const LLayoutDescriptor* layout = Find(c.skin, "mainControl")->GetLayoutDescriptor().Get();
        EXPECT_EQ(0.0, layout->GetPosition(0).abs);
        EXPECT_EQ(0.0, layout->GetPosition(1).abs);
        EXPECT_EQ(c.width, layout->GetSize(0).abs);
        EXPECT_EQ(c.height, layout->GetSize(1).abs);
        EXPECT_EQ(c.minWidth, layout->GetMinSize(0).abs);
        EXPECT_EQ(c.minHeight, layout->GetMinSize(1).abs);
        EXPECT_EQ(c.maxWidth, layout->GetMaxSize(0).abs);
        EXPECT_EQ(c.maxHeight, layout->GetMaxSize(1).abs);
        // The limits must be plain pixel figures. One marked as relative could hold the same
        // number in abs and still mean something else.
        for (int axis : {0, 1})
        {
            EXPECT_FALSE(layout->GetMinSize(axis).relative);
            EXPECT_FALSE(layout->GetMaxSize(axis).relative);
        }
    }
}

// "HighDPI" is "Skin1" at twice the size: the same controls, classes and
// order, every pixel figure doubled, its own look lists with the "_2x" name.
TEST_F(EditorResourcesTest, TheLargeSkinIsTheNormalOneAtTwiceTheSize)
{
    // A descriptor holds a pointer to its look list and not the list's name, so the factory's
    // table is turned round to find the name by pointer.
    std::map<const LLookList*, std::string> lookListNames;
    for (const auto& [name, list] : factory->GetLookLists())
        lookListNames[list.Get()] = Narrow(name);
    // A descriptor without a look list gives an empty name, which lets the comparison below treat
    // "none in both skins" as a match.
    auto NameOf = [&](const LLookList* list) { return list ? lookListNames[list] : std::string(); };
    // Both trees are walked in step, each entry holding the control of the large skin and its
    // counterpart in the normal one.
    std::vector<std::pair<const LControlDescriptor*, const LControlDescriptor*>> pending{{Skin(kHighDpi), Skin(kSkin1)}};
    int compared = 0;
    while (!pending.empty())
    {
        const auto [large, normal] = pending.back();
        pending.pop_back();
        const std::string where = ResourcesTest::PathOf(normal);
        // The count comes first, as an ASSERT, because the children are paired by index at the end
        // of the loop. A control missing from one skin would otherwise shift every later pair.
        ASSERT_EQ(normal->GetChildren().GetCount(), large->GetChildren().GetCount()) << where;
        ASSERT_EQ(Narrow(normal->GetName()), Narrow(large->GetName())) << where;
        ASSERT_EQ(Narrow(normal->GetTypeName()), Narrow(large->GetTypeName())) << where;
        ++compared;
        if (const LLayoutDescriptor* n = normal->GetLayoutDescriptor().Get())
        {
            const LLayoutDescriptor* l = large->GetLayoutDescriptor().Get();
            for (int axis : {0, 1})
            {
                // A position or size has an absolute and a relative portion. Only the absolute one
                // is in pixels and doubles, as 1200 becomes 2400 for the main control's width; the
                // relative one must be the same in both skins.
                EXPECT_EQ(2 * n->GetPosition(axis).abs, l->GetPosition(axis).abs) << where;
                EXPECT_EQ(n->GetPosition(axis).rel, l->GetPosition(axis).rel) << where;
                EXPECT_EQ(2 * n->GetSize(axis).abs, l->GetSize(axis).abs) << where;
                EXPECT_EQ(n->GetSize(axis).rel, l->GetSize(axis).rel) << where;
                // The main control's limits don't follow the rule: "Skin1" sets 260 by 100 and
                // 1212 by 862, "HighDPI" has zeros. They are checked in the test of its sizes and
                // limits.
                if (where != "mainControl")
                {
                    EXPECT_EQ(2 * n->GetMinSize(axis).abs, l->GetMinSize(axis).abs) << where;
                    EXPECT_EQ(2 * n->GetMaxSize(axis).abs, l->GetMaxSize(axis).abs) << where;
                }
            }
            // Tab order and visibility are no measures, so they must be equal and not doubled.
            EXPECT_EQ(n->GetTabStop(), l->GetTabStop()) << where;
            EXPECT_EQ(n->IsVisible(), l->IsVisible()) << where;
        }
        const LSkinDescriptor* ns = normal->GetSkin().Get();
        const LSkinDescriptor* ls = large->GetSkin().Get();
        // The two roots have no parent and are left out here; their names and fonts are checked
        // where the skins are loaded.
        if (ns && normal->GetParent())
        {
            ASSERT_TRUE(ls) << where;
            // The suffix is added only where the normal control has a look list. Without one the
            // expected name is empty, so the large control must have none either.
            EXPECT_EQ(NameOf(ns->GetLookList().Get()) + (ns->GetLookList() ? "_2x" : ""),
                      NameOf(ls->GetLookList().Get()))
                << where;
            if (ns->GetFontSize() >= 1.0f)
            {
                // Not quite doubled: 8.25 becomes 2 * 8.25 - 0.75 = 15.75. Sizes below 1 are not
                // compared.
                EXPECT_EQ(ns->GetFontSize() * 2 - 0.75f, ls->GetFontSize()) << where;
            }
        }
        // The pairs are formed by position, which the equal counts above make possible; the names
        // and types are then compared when each pair is taken out.
        for (int32_t i = 0; i < normal->GetChildren().GetCount(); ++i)
            pending.emplace_back(large->GetChildren().GetItem(unsigned(i)).Get(),
                                 normal->GetChildren().GetItem(unsigned(i)).Get());
    }
    // A lower bound well above zero, so that two nearly empty trees, which would agree in
    // everything, don't pass.
    EXPECT_GT(compared, 50);
}

TEST_F(EditorResourcesTest, EveryClassOfTheSkinsIsRegistered)
{
    // This factory loads no resources. It knows just what the two registration functions put in,
    // so a class can't count as known because a skin mentions it.
    RCPtr<LControlFactory> registry = LControlFactory::Create(WideString(u"PresetEditor"));
    RegisterFrameworkControlTypes(*registry);
    RegisterEditorControlTypes(*registry);
    // A set, so a class used by many controls is reported once, and all the missing ones appear in
    // a single failure.
    std::set<std::string> missing;
    std::vector<const LControlDescriptor*> pending{Skin(kHighDpi), Skin(kSkin1)};
    while (!pending.empty())
    {
        const LControlDescriptor* d = pending.back();
        pending.pop_back();
        ControlCreateFunction create = nullptr;
        // A skin's root has no parent and is passed over, as it is no control to be created. A
        // negative result means that no create function is registered under the type name.
        if (d->GetParent() && registry->GetControlCreateFunction(d->GetTypeName(), create) < 0)
            missing.insert(Narrow(d->GetTypeName()));
        for (int32_t i = 0; i < d->GetChildren().GetCount(); ++i)
            pending.push_back(d->GetChildren().GetItem(unsigned(i)).Get());
    }
    EXPECT_TRUE(missing.empty()) << ResourcesTest::Join(missing);
}

TEST_F(EditorResourcesTest, TheTextsTheProgramReliesOnStandAsWritten)
{
    // The table is named by a control's class and a child's name with a bar between, as in
    // "PresetEditor.Dialog.SendPresetToHardware|header". The application's own table has nothing
    // before the bar.
    struct Case
    {
        const char* table;
        const char* id;
        const char* text;
    };
    // The comparison is exact, down to spelling, spaces and the bars inside the menu texts.
    // Whoever edits one of these strings in the resources has to edit it here too, and an id must
    // match the spelling used in the table.
    const Case cases[] = {
        {"|PresetEditor", "GHK.NID_EDIT_DELETE_REQ", "VKEY_DELETE"},
        {"|PresetEditor", "GHK.NID_BUTTON_TOGGLE_DIALOG_BUTTON", "VKEY_D"},
        {"|PresetEditor", "GHK_WIN.NID_EDIT_COPY_REQ", "Ctrl+VKEY_C"},
        {"|PresetEditor", "GHK_WIN.NID_EDIT_CUT_REQ", "Ctrl+VKEY_X"},
        {"|PresetEditor", "GHK_WIN.NID_EDIT_PASTE_REQ", "Ctrl+VKEY_V"},
        {"|PresetEditor", "GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Ctrl+VKEY_O"},
        {"|PresetEditor", "GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Ctrl+VKEY_S"},
        {"|PresetEditor", "GHK_WIN.NID_MENU_FILE_SEND_PRESET_TO_DEVICE", "Ctrl+Shift+VKEY_S"},
        {"|PresetEditor", "GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", "Ctrl+Shift+VKEY_R"},
        {"|PresetEditor", "GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE", "COMMAND+SHIFT_VKEY_R"},
        {"|PresetEditor", "GHK_MAC.NID_MENU_FILE_SEND_PRESET_TO_DEVICE", "COMMAND+SHIFT+VKEY_S"},
        {"|PresetEditor", "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1", "Control Panel Settings (*."},
        {"|PresetEditor", "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"|PresetEditor", "LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", "Send Success"},
        {"|PresetEditor", "LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT", "The preset has been successfully sent to the device"},
        {"|PresetEditor", "LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", "Send Preset Error"},
        {"|PresetEditor", "LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
         "Error connecting to device. Verify your Dexlo Keyboard is plugged into the USB port and try again."},
        {"|PresetEditor", "LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", "Retrieve Successful"},
        {"|PresetEditor", "LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT", "The preset has been successfully retrieved"},
        {"|PresetEditor", "LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", "Retrieve Preset Error"},
        {"|PresetEditor", "LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT",
         "The Preset has failed to get from the device. Verify the device is connected to your computer via the USB "
         "cable."},
        {"|PresetEditor", "STARTUP_ERROR", "The application encountered problems during startup and will now close."},
        {"|PresetEditor", "STARTUP_ERROR_CAPTION", "Error"},
        {"PresetEditor.MainControl|mainMenu", "MENU_LABEL.00", "File"},
        {"PresetEditor.MainControl|mainMenu", "MENU_LABEL.01", "Help"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.00.NID_MENU_FILE_SEND_PRESET_TO_DEVICE",
         "Send Preset | Send this preset to the controller."},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE",
         "Retrieve Preset| Retreive a preset from the controller."},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.02.-", "-"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE",
         "Load Preset | Load Preset from disk."},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE",
         "Save Preset | Save Preset to disk"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.05.-", "-"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ",
         "Exit|Exit Velunar Pro 49 Preset Editor"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USER_GUIDE_REQ", "Open User Guide"},
        {"PresetEditor.MainControl|mainMenu", "CONTEXT_MENU1.01.NID_MENU_HELP_ABOUT_REQ", "About"},
        {"PresetEditor.Dialog.SendPresetToHardware|header", "LABEL", "SEND PRESET TO DEVICE"},
        {"PresetEditor.Dialog.SendPresetToHardware|send", "LABEL", "SEND"},
        {"PresetEditor.Dialog.RetrievePresetFromHardware|header", "LABEL", "GET PRESET FROM DEVICE"},
        {"PresetEditor.Dialog.RetrievePresetFromHardware|getButton", "LABEL", "GET"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Text(c.table, c.id)) << c.table << " " << c.id;

    // Texts that must merely be there.
    for (const char* id :
         {"LOAD_PRESET_DIALOG_TITLE", "SAVE_PRESET_DIALOG_TITLE", "SETTINGS_FILE_LOAD_CAPTION",
          "SETTINGS_FILE_LOAD_OLDER_MESSAGE", "SETTINGS_FILE_LOAD_NEWER_MESSAGE",
          "SETTINGS_FILE_LOAD_CORRUPT_MESSAGE", "SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE",
          "SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE", "SETTINGS_FILE_SAVE_CAPTION",
          "SETTINGS_FILE_SAVE_FAILED_MESSAGE", "SETTINGS_FILE_SAVE_NAME_TOO_LONG_MESSAGE",
          "USER_GUIDE_FILE_NAME", "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT",
          "LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", "URL_SUPPORT",
          "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_CAPTION", "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_TEXT",
          "LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT",
          "LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"})
    {
        // Text reports a missing entry as "<no string ...>", so a leading "<" counts as absent.
        // The test for emptiness comes first because the first character is read after it.
        const std::string text = Text("|PresetEditor", id);
        EXPECT_FALSE(text.empty() || text[0] == '<') << id << ": " << text;
    }
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the scheme and yields 0 when it does.
    EXPECT_EQ(0u, Text("|PresetEditor", "URL_SUPPORT").rfind("https://", 0));

    // The preset locations: "RAM" is location 0, then "Preset 1" to "Preset 16",
    // in the order the combo box lists its table.
    const RCPtr<LStringTable> slots = factory->GetStringTable(WideString(u"PresetEditor.Control.PresetSlotCombobox|comboBox"));
    ASSERT_TRUE(slots);
    Array<Pair<WideString, WideString>> entries;
    slots->GetSortedEntries(entries);
    // RAM and sixteen presets make 17, and an entry's index is its location. The ASSERT guards the
    // reads up to index 16.
    ASSERT_EQ(17, entries.GetCount());
    EXPECT_EQ("RAM", Narrow(entries.GetItem(0).second));
    EXPECT_EQ("Preset 1", Narrow(entries.GetItem(1).second));
    // The last entry pins the order. Sorted as plain text, "Preset 16" would come before "Preset
    // 2", and "RAM" would be at the end instead of at 0.
    EXPECT_EQ("Preset 16", Narrow(entries.GetItem(16).second));
}

// A button that keeps its state (a toggle or a check box) shows the state by
// a picture of its own in each, not by its fill alone: its "off" look (0)
// and its "on" look (7) draw different images.
TEST_F(EditorResourcesTest, EveryToggleShowsItsStateByAMarkBesidesItsFill)
{
    // Gives the pictures a look draws, each as its file and the corner it is cut from, so two
    // marks taken from the same image file at different places count as different. Parts without
    // an image, such as a plain fill, are left out, and a missing look gives an empty set. Two
    // looks that differ by fill alone thus come out equal and fail.
    const auto images = [](const LLookDescriptor* look) {
        std::set<std::string> out;
        if (look == nullptr)
            return out;
        for (int32_t i = 0; i < look->GetDockedParts().GetCount(); ++i)
        {
            const LDockedPart* docked = look->GetDockedParts().GetItem(unsigned(i)).Get();
            if (docked == nullptr || !docked->GetPart())
                continue;
            const ImageRect& image = docked->GetPart()->GetImage();
            if (!image.file.IsEmpty())
                out.insert(Narrow(image.file) + "@" + std::to_string(image.x) + "," + std::to_string(image.y));
        }
        return out;
    };
    // A parameter that isn't set gives an empty string, the same as a descriptor without any
    // parameters; the filter below uses this to ask whether NUMBER_OF_STATES is absent.
    const auto param = [](const LControlDescriptor* d, const char16_t* id) {
        WideString value;
        return d->GetCreateParams() && d->GetCreateParams()->GetString(id, value) ? Narrow(value) : std::string();
    };
    for (int skin : {kHighDpi, kSkin1})
    {
        // Collects what the filter accepted. The names looked up after the walk prove that it
        // still finds the known toggles, as a filter that matched nothing would pass every check
        // inside.
        std::set<std::string> toggles;
        ForEachDescriptor(skin, [&](const LControlDescriptor& d, const std::string& path) {
            // A toggle is a button that sets its value itself, is no radio button and has no
            // number of states of its own. Buttons with more states are left to the test of the
            // arpeggiator's steps.
            if (Narrow(d.GetTypeName()) != "Framework.Button" || param(&d, u"AUTO_VALUE_SET") != "true" ||
                param(&d, u"IS_RADIO") == "true" || !param(&d, u"NUMBER_OF_STATES").empty())
                return;
            // Keeps the last two names of the path: in "/x/latch/parameterControl" the slashes
            // found are at 8 and 2, which leaves "latch/parameterControl". The last name alone
            // would not do, since many controls are called parameterControl.
            toggles.insert(path.substr(path.rfind('/', path.rfind('/') - 1) + 1));
            // Inside the lambda an ASSERT leaves just this visit, and the walk goes on with the
            // next control.
            ASSERT_TRUE(LookOf(d, 7u)) << path;
            EXPECT_NE(images(LookOf(d, 0u)), images(LookOf(d, 7u))) << path << " in skin " << skin;
        });
        // The arpeggiator's and the pads' switches and the note-repeat latch among them.
        for (const char* name : {"arpOnOff/parameterControl", "latch/parameterControl",
                                 "zone1Enabled/parameterControl", "presetNoteRepeat/latchButton"})
            EXPECT_EQ(1u, toggles.count(name)) << name << " in skin " << skin;
    }
}

// The arpeggiator's steps: each note slider marks the middle of its track
// (offset 0), and the step's button draws a glyph of its own for each of
// its states (off, on, tied), not only a fill.
TEST_F(EditorResourcesTest, TheArpStepsMarkTheirMiddleAndEachStateByAGlyph)
{
    // The docked parts other than the look's frame lines and its fill.
    const auto glyph = [](const LLookDescriptor* look) {
        // A list in drawing order and not a set, so looks with the same parts in another order
        // also count as different. A missing look gives an empty list, which the checks for
        // emptiness below turn into a failure.
        std::vector<std::string> out;
        for (int32_t i = 0; look && i < look->GetDockedParts().GetCount(); ++i)
        {
            const DockedPlacement& p = look->GetDockedParts().GetItem(unsigned(i))->GetPlacement();
            // Held at both sides with offsets of 0, a part spans the full width, like a fill or a
            // line along the top. The next test does the same for the height. A part that spans
            // either way is not a glyph.
            const bool across = (p.offsetMask & kDockedOffsetLeft) && (p.offsetMask & kDockedOffsetRight) &&
                                p.offsetLeft == 0 && p.offsetRight == 0;
            const bool down = (p.offsetMask & kDockedOffsetTop) && (p.offsetMask & kDockedOffsetBottom) &&
                              p.offsetTop == 0 && p.offsetBottom == 0;
            // Name, anchoring, offsets and size all go into the text, so the same part placed
            // elsewhere or drawn larger makes a different glyph.
            if (!across && !down)
                out.push_back(Narrow(look->GetDockedParts().GetItem(unsigned(i))->GetPart()->GetName()) + "@" +
                              std::to_string(p.offsetMask) + ":" + std::to_string(p.offsetLeft) + "," +
                              std::to_string(p.offsetTop) + "," + std::to_string(p.width) + "x" +
                              std::to_string(p.height));
        }
        return out;
    };
    for (int skin : {kHighDpi, kSkin1})
    {
        // Counted for each skin, so that the totals after the walk show whether both kinds of step
        // control were found at all.
        int sliders = 0;
        int buttons = 0;
        ForEachDescriptor(skin, [&](const LControlDescriptor& d, const std::string& path) {
            const std::string type = Narrow(d.GetTypeName());
            if (type == "PresetEditor.Control.ArpStep.Note")
            {
                const ControlDescriptorArray& children = d.GetChildren();
                // The slider has to be the only child, because its look is the one examined below.
                ASSERT_EQ(1, children.GetCount()) << path;
                ++sliders;
                // A part centred on the track's height: at the middle value.
                bool centred = false;
                const LLookDescriptor* look = LookOf(*children.GetItem(0u), 0u);
                for (int32_t i = 0; look && i < look->GetDockedParts().GetCount(); ++i)
                {
                    const DockedPlacement& p = look->GetDockedParts().GetItem(unsigned(i))->GetPlacement();
                    // A part with a height of its own that is tied to neither the top nor the
                    // bottom sits in the middle. One such part is enough, whatever else the look
                    // draws.
                    centred |= !(p.offsetMask & (kDockedOffsetTop | kDockedOffsetBottom)) && p.hasHeight;
                }
                EXPECT_TRUE(centred) << path << " in skin " << skin;
            }
            else if (type == "PresetEditor.MultiStateButton.ArpButton")
            {
                ++buttons;
                // The looks are read at 0, 7 and 14: each state's looks begin seven after those of
                // the state before it.
                const std::vector<std::string> off = glyph(LookOf(d, 0u));
                const std::vector<std::string> on = glyph(LookOf(d, 7u));
                const std::vector<std::string> tie = glyph(LookOf(d, 14u));
                EXPECT_FALSE(off.empty()) << path << " in skin " << skin;
                EXPECT_FALSE(on.empty()) << path << " in skin " << skin;
                EXPECT_FALSE(tie.empty()) << path << " in skin " << skin;
                // All three pairs are compared, since off differing from on and on from tied would
                // still allow off and tied to look alike.
                EXPECT_NE(off, on) << path;
                EXPECT_NE(on, tie) << path;
                EXPECT_NE(off, tie) << path;
            }
        });
        // The keyboard page's sixteen steps and the preview's.
        EXPECT_EQ(32, sliders) << skin;
        // Two sets of sixteen steps make 32, for the sliders as for the buttons. If a class were
        // renamed in the skins, the branches above would match nothing, and only these counts
        // would fail.
        EXPECT_EQ(32, buttons) << skin;
    }
}

// Every page of the keys' settings holds its settings in a framed group,
// the aftertouch page too.
TEST_F(EditorResourcesTest, EveryKeyboardPageFramesItsSettingsInAGroup)
{
    for (int skin : {kHighDpi, kSkin1})
    {
        const LControlDescriptor* pages = Find(
            skin, "mainControl/viewDevice/tabControl/pageHolder/userPresetEditor/editPanel/keyboard/tabControl/pageHolder");
        ASSERT_TRUE(pages) << skin;
        // Ties the test to the number of pages, so one that is added or lost has to be accounted
        // for here.
        ASSERT_EQ(8, pages->GetChildren().GetCount());
        for (int32_t p = 0; p < pages->GetChildren().GetCount(); ++p)
        {
            const LControlDescriptor* page = pages->GetChildren().GetItem(unsigned(p)).Get();
            SCOPED_TRACE(Narrow(page->GetName()) + " in skin " + std::to_string(skin));
            // Uses the absolute figures alone. The rectangles can be compared with each other
            // because the controls and the groups are children of the same page and share its
            // origin.
            const auto rect = [](const LControlDescriptor& d) {
                const LLayoutDescriptor& l = *d.GetLayoutDescriptor();
                return RectD(l.GetPosition(0).abs, l.GetPosition(1).abs, l.GetSize(0).abs, l.GetSize(1).abs);
            };
            // A group is known by the name of its first look and not by its class. Only the start
            // of the name is compared, so any ending, such as one for the large skin, is accepted.
            const auto isGroup = [](const LControlDescriptor& d) {
                const LLookDescriptor* look = LookOf(d, 0u);
                return look != nullptr && Narrow(look->GetName()).rfind("lk_group", 0) == 0;
            };
            const ControlDescriptorArray& children = page->GetChildren();
            // All groups are collected before any control is tested, so it doesn't matter whether
            // a group stands before or after its contents in the skin.
            std::vector<RectD> groups;
            for (int32_t i = 0; i < children.GetCount(); ++i)
                if (isGroup(*children.GetItem(unsigned(i))))
                    groups.push_back(rect(*children.GetItem(unsigned(i))));
            EXPECT_FALSE(groups.empty());
            for (int32_t i = 0; i < children.GetCount(); ++i)
            {
                const LControlDescriptor& child = *children.GetItem(unsigned(i));
                // A group need not lie within another group.
                if (isGroup(child))
                    continue;
                const RectD r = rect(child);
                bool inside = false;
                // The whole control must lie within one group, and touching the edge is allowed.
                // In a group at y 10 with height 50, a control at y 20 may be 40 high, as both end
                // at 60, but not 41. Lying partly in two neighbouring groups doesn't count.
                for (const RectD& g : groups)
                    inside |= r.x >= g.x && r.y >= g.y && r.x + r.width <= g.x + g.width &&
                              r.y + r.height <= g.y + g.height;
                EXPECT_TRUE(inside) << Narrow(child.GetName());
            }
        }
    }
}

TEST_F(EditorResourcesTest, EveryImageIsEmbeddedAndLargeEnoughForItsParts)
{
    // Several parts may be cut from one image, so each file is looked up and decoded once and kept
    // under its name without the "::".
    std::map<std::string, Platform::PixelImage> decoded;
    int imageParts = 0;
    for (const auto& [name, part] : factory->GetParts())
    {
        const ImageRect& image = part->GetImage();
        const std::string file = Narrow(image.file);
        if (file.empty())
            continue;
        ++imageParts;
        // The name must begin with "::", which is taken off before the embedded resource is looked
        // up. Without the check, the two characters cut below could belong to the file's name.
        ASSERT_EQ(0u, file.rfind("::", 0)) << file;
        const std::string base = file.substr(2);
        // The large skin's material is the one named "_2x", and it cuts from the "_2x" images.
        const bool large = Narrow(name).size() > 3 && Narrow(name).substr(Narrow(name).size() - 3) == "_2x";
        // Comparing the two answers tests both directions: a "_2x" part must not cut from a normal
        // image, nor a normal part from a "_2x" one, which would draw at the wrong scale.
        EXPECT_EQ(large, base.size() > 7 && base.substr(base.size() - 7) == "_2x.png") << Narrow(name) << " " << base;
        if (!decoded.count(base))
        {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            ASSERT_TRUE(FindProgramResource("GDIPLUS", MakeProgramResourceName(Wide(base)), data, size)) << base;
            // Indexing the map creates the entry that the decoder fills. If decoding fails, the
            // ASSERT ends the test, so an image left empty is never measured.
            ASSERT_TRUE(Platform::DecodePng(data, size, decoded[base])) << base;
        }
        const Platform::PixelImage& png = decoded[base];
        // The right and lower edges are exclusive: a part at x 16 that is 16 wide fits an image of
        // width 32 exactly, while one at x 17 would reach a column too far.
        EXPECT_LE(image.x + image.width, png.width) << Narrow(name) << " cuts beyond " << base;
        EXPECT_LE(image.y + image.height, png.height) << Narrow(name) << " cuts beyond " << base;
        EXPECT_GE(image.x, 0);
        EXPECT_GE(image.y, 0);
    }
    // Fails if no part named an image, in which case the loop would have checked nothing.
    EXPECT_GT(imageParts, 0);
}

} // namespace
