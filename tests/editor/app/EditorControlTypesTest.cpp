// The editor's control type-name table: its names, and what each name
// builds once registered on a factory.
#include "editor/app/EditorControlTypes.h"

#include "framework/controlbase/ControlTestSupport.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/Dialog.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// Casts each UTF-16 unit to one char, so the result is right for ASCII text only. That is enough
// for the type names, which are used both in failure messages and as type names in the test skins.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

// The framework class a control is, most derived first.
std::string FrameworkClassOf(const RCPtr<LControl>& control)
{
    // A null control gives "-", which matches no expected class name, so a control that was not
    // built shows up as a plain mismatch.
    LControl* c = control.Get();
    if (c == nullptr)
        return "-";
    // A dynamic_cast also succeeds for a base class and the first match wins, so a class must be
    // tested before the classes it derives from. With LButton first, a class derived from it would
    // be reported as LButton.
    if (dynamic_cast<LMultiStateButton*>(c) != nullptr)
        return "LMultiStateButton";
    if (dynamic_cast<LButton*>(c) != nullptr)
        return "LButton";
    if (dynamic_cast<LTabControl*>(c) != nullptr)
        return "LTabControl";
    if (dynamic_cast<LDialog*>(c) != nullptr)
        return "LDialog";
    if (dynamic_cast<LPanel*>(c) != nullptr)
        return "LPanel";
    if (dynamic_cast<LScrollView*>(c) != nullptr)
        return "LScrollView";
    // This is reached by every control that is none of the classes above, so "LControl" says only
    // that no more specific class matched. PresetEditor.MainControl is expected to end here.
    return "LControl";
}

// Scans the table in order and returns the create function of the first row with that name, or
// null when there is none. The comparison is by characters, not by pointer.
ControlCreateFunction TableFunction(const std::u16string& name)
{
    for (const EditorControlType& type : GetEditorControlTypes())
        if (name == type.name)
            return type.create;
    return nullptr;
}

// Both counts are exact: 211 names with one row each plus one name with two rows make 213 rows
// under 212 names. A row added to the table changes these numbers and the 211 in
// RegisteringKeepsTheFirstEntryOfAName.
TEST(EditorControlTypesTest, TheTableHolds213RowsUnder212PresetEditorNames)
{
    const auto table = GetEditorControlTypes();
    ASSERT_EQ(213u, table.size());
    // Groups the create functions by name, so that a repeated name appears as a vector with more
    // than one entry.
    std::map<std::u16string, std::vector<ControlCreateFunction>> rows;
    for (const EditorControlType& type : table)
    {
        // An ASSERT, because building a string from a null pointer on the next line would be
        // undefined behaviour.
        ASSERT_NE(nullptr, type.name);
        const std::u16string name(type.name);
        // With a start position of 0, rfind can match only at the beginning, so it returns 0 for a
        // name with the prefix and npos for any other.
        EXPECT_EQ(0u, name.rfind(u"PresetEditor.", 0)) << Narrow(name);
        EXPECT_NE(nullptr, type.create) << Narrow(name);
        rows[name].push_back(type.create);
    }
    EXPECT_EQ(212u, rows.size());
    for (const auto& [name, functions] : rows)
    {
        if (name == u"PresetEditor.Control.LabeledArpSplitSelector")
        {
            // The size must be certain before both elements are read, hence ASSERT here and EXPECT
            // for the other names.
            ASSERT_EQ(2u, functions.size());
            EXPECT_EQ(functions[0], functions[1]) << "both rows build the same class";
        }
        else
            EXPECT_EQ(1u, functions.size()) << Narrow(name);
    }
}

// A name of each kind of row builds, as a child in a skin, a created control
// of the framework class its class is (or derives from).
TEST(EditorControlTypesTest, EachNameBuildsItsFrameworkClass)
{
    struct Case
    {
        const char16_t* name;
        const char* frameworkClass;
        // The skin children a class cannot be built without.
        std::string children = std::string();
    };
    const auto button = [](const char* name) { return Sub(name, "", "", "Framework.Button"); };
    // The position in this array matters: case i becomes the child named "c" plus i in the skin
    // below, and is later compared with the child at index i.
    const Case cases[] = {
        {u"PresetEditor.MainControl", "LControl"},
        {u"PresetEditor.MainControl.DeviceView", "LScrollView"},
        {u"PresetEditor.MainControl.DeviceView.TabControl.PageHolder", "LScrollView"},
        {u"PresetEditor.UserPresetEditPanel", "LScrollView"},
        {u"PresetEditor.Dialog.SendPresetToHardware", "LDialog", button("send")},
        {u"PresetEditor.Dialog.RetrievePresetFromHardware", "LDialog", button("getButton")},
        {u"PresetEditor.DialogAbout", "LDialog", button("buttonSupport")},
        {u"PresetEditor.EncoderEditPanel.TabControl", "LTabControl"},
        {u"PresetEditor.DawPresetEditorView", "LScrollView"},
        {u"PresetEditor.BankButtonsPanel", "LPanel"},
        {u"PresetEditor.MultiStateButton.ArpButton", "LMultiStateButton"},
        {u"PresetEditor.Control.LabeledArpSplitSelector", "LPanel"},
        {u"PresetEditor.Control.NoteSelector", "LPanel"},
        {u"PresetEditor.UserPad", "LPanel"},
    };

    // The cases reach every create function the table uses, so a new kind
    // of row cannot go untested.  The page panels are the exception: each
    // needs its skin children, and the panels' own tests build every one of
    // them from the program's skin.
    const char16_t* const builtFromTheirSkins[] = {
        u"PresetEditor.CCEditPanel",
        u"PresetEditor.CCCycleEditPanel",
        u"PresetEditor.CCIncDecEditPanel",
        u"PresetEditor.ProgramEditPanel",
        u"PresetEditor.ProgramCycleEditPanel",
        u"PresetEditor.ProgramIncDecEditPanel",
        u"PresetEditor.NoteEditPanel",
        u"PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel",
        u"PresetEditor.PushControlUserPresetEditPanel.EncoderTurnCCIncDecEditPanel",
        u"PresetEditor.PushControl.UserPresetEditPanel.EncoderProgramIncDecEditPanel",
        u"PresetEditor.CommonButtonEditPanel",
        u"PresetEditor.CommonButton",
        u"PresetEditor.DawButtonEditPanel",
        u"PresetEditor.DawButton",
        u"PresetEditor.DawChannelModeButtonEditPanel",
        u"PresetEditor.HotKeyEditPanel",
        u"PresetEditor.KnobDawPresetEditPanel",
        u"PresetEditor.DawKnob",
        u"PresetEditor.PadDawPresetEditPanel",
        u"PresetEditor.DawPad",
        u"PresetEditor.DawPresetEditor",
        u"PresetEditor.DawPresetEditPanel",
        u"PresetEditor.DawEncoderEditPanel",
        u"PresetEditor.DawEncoderPushEditPanel",
        u"PresetEditor.DawEncoderTurnEditPanel",
        u"PresetEditor.UserEncoder",
        u"PresetEditor.Control.LabeledMidiChannelSelector",
        u"PresetEditor.Control.NoteSelector",
        u"PresetEditor.Control.CCSelector",
        u"PresetEditor.PresetNamePanel",
        u"PresetEditor.GlobalPresetEditor",
        u"PresetEditor.PitchBendUserPresetEditPanel",
        u"PresetEditor.KeybedAftertouchEditPanel",
        u"PresetEditor.UserPresetTempoGroup",
        u"PresetEditor.UserPresetNoteRepeatPanel",
        u"PresetEditor.UserPresetEditor",
        u"PresetEditor.UserPresetEditPanel",
        u"PresetEditor.UserKnob",
        u"PresetEditor.KnobUserPresetEditPanel",
        u"PresetEditor.UserSustain",
        u"PresetEditor.SustainUserPresetEditPanel",
        u"PresetEditor.Control.LabeledChordNoteSelector",
        u"PresetEditor.ArpStepEditPanel",
        u"PresetEditor.ArpUserPresetEditPanel",
        u"PresetEditor.ChordModeUserPresetEditPanel",
        u"PresetEditor.ScaleModeUserPresetEditPanel",
        u"PresetEditor.KeyboardZoneUserPresetEditPanel",
        u"PresetEditor.PadUserPresetEditPanel",
        u"PresetEditor.PadNoteEditPanel",
        u"PresetEditor.PadUserPresetEditPanel.ZoneEditPanel",
        u"PresetEditor.UserPad",
        u"PresetEditor.BackButtonUserPresetEditPanel",
        u"PresetEditor.UserBackButton",
    };
    // Holds functions rather than names, so listing one name also exempts every other name that is
    // built by the same function.
    std::set<ControlCreateFunction> panels;
    for (const char16_t* name : builtFromTheirSkins)
    {
        // A misspelt name stops the test here. Otherwise a null would enter the set and hide
        // unknown names among the cases.
        ASSERT_NE(nullptr, TableFunction(name)) << Narrow(name);
        panels.insert(TableFunction(name));
    }
    std::set<ControlCreateFunction> inTable;
    for (const EditorControlType& type : GetEditorControlTypes())
        if (panels.count(type.create) == 0)
            inTable.insert(type.create);
    std::set<ControlCreateFunction> covered;
    // UserPresetEditPanel, NoteSelector and UserPad are in the list above too, so they are left
    // out of this set although they are still built below.
    for (const Case& c : cases)
        if (panels.count(TableFunction(c.name)) == 0)
            covered.insert(TableFunction(c.name));
    // Equality checks both directions. A table function with neither a case nor a place in the
    // list is missing from covered, and a case name the table does not know adds a null that
    // inTable lacks.
    EXPECT_EQ(inTable, covered);

    std::string children;
    // Writes one skin child per case. Case 4, for example, becomes "c4" of type
    // PresetEditor.Dialog.SendPresetToHardware with a "send" button inside.
    for (size_t i = 0; i < std::size(cases); ++i)
        children += Sub("c" + std::to_string(i), cases[i].children, "", Narrow(cases[i].name));
    Fixture fixture(Skin("main", Sub("top", children)));
    ASSERT_GE(fixture.loadResult, 0);
    // The skin is already loaded at this point. The type names have to be registered before Create
    // builds the tree from it.
    ASSERT_EQ(S_OK, RegisterEditorControlTypes(*fixture.factory));
    ASSERT_EQ(S_OK, RegisterFrameworkControlTypes(*fixture.factory));
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // Guards the index loop below: each case must have produced exactly one child, or the indexes
    // would no longer match.
    ASSERT_EQ(int32_t(std::size(cases)), top->GetChildCount());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const RCPtr<LControl>& child = top->GetChild(int32_t(i));
        EXPECT_EQ(cases[i].frameworkClass, FrameworkClassOf(child)) << Narrow(cases[i].name);
        EXPECT_TRUE(child->IsCreated()) << Narrow(cases[i].name);
    }
    top->Detach();
}

// The device view's tab control with the editor's own holder classes and
// the framework's buttons and panels, registered without an application's
// start-up: it works as a tab control.
TEST(EditorControlTypesTest, TheDeviceViewTabsWorkBesideTheFrameworkTypes)
{
    const std::string holder = "PresetEditor.MainControl.DeviceView.TabControl.";
    // The skin tree is a tab control with two holders: buttonHolder with userTab and dawTab, and
    // pageHolder with userPresetEditor and dawPresetEditor. Buttons and pages have different
    // names, and each holder lists the user entry first.
    const std::string tabs =
        Sub("tabControl",
            Sub("buttonHolder",
                Sub("userTab", "", "", "Framework.Button") + Sub("dawTab", "", "", "Framework.Button"), "",
                holder + "ButtonHolder") +
                Sub("pageHolder",
                    Sub("userPresetEditor", "", "", "PresetEditor.UserPresetEditorView") +
                        Sub("dawPresetEditor", "", "", "PresetEditor.DawPresetEditorView"),
                    "", holder + "PageHolder"),
            "", "PresetEditor.MainControl.DeviceView.TabControl");
    Fixture fixture(Skin("main", Sub("viewDevice", tabs, "", "PresetEditor.MainControl.DeviceView")));
    ASSERT_GE(fixture.loadResult, 0);
    // The framework's types go in first here, while the test above registers the editor's first,
    // so both orders are exercised.
    ASSERT_EQ(S_OK, RegisterFrameworkControlTypes(*fixture.factory));
    ASSERT_EQ(S_OK, RegisterEditorControlTypes(*fixture.factory));
    const RCPtr<LControl> view = fixture.Create(u"viewDevice");
    ASSERT_TRUE(view);
    const RCPtr<LTabControl> tabControl =
        DynamicCastRCPtr<LTabControl>(view->FindChildByName(WideString(u"tabControl")));
    // Null means that no child of that name was found or that it is not an LTabControl, so this
    // also checks the class built for the type name.
    ASSERT_TRUE(tabControl);
    EXPECT_EQ(2, tabControl->GetTabCount());
    // No tab has been selected by the test, so this is the state right after creation: the first
    // tab, reported under its button's name and not its page's.
    EXPECT_EQ(u"userTab", U(tabControl->GetSelectedTabName()));
    // Index 1 is the second entry of each holder, so these two lines look at dawTab and
    // dawPresetEditor.
    EXPECT_EQ("LButton", FrameworkClassOf(tabControl->GetTabButtonAt(1)));
    EXPECT_EQ("LScrollView", FrameworkClassOf(tabControl->GetPageAt(1)));
    view->Detach();
}

// A name registered before keeps its function, whether the earlier entry is
// another class's or the table's own.
TEST(EditorControlTypesTest, RegisteringKeepsTheFirstEntryOfAName)
{
    Fixture fixture(Skin("main", Sub("top")));
    // Takes one of the table's names with a different class before the editor's types are
    // registered.
    fixture.factory->RegisterControl(WideString(u"PresetEditor.MainControl"),
                                     &CreateControlOfClass<TestControl>);
    // Counted after the entry above, so that entry is included: of the 212 distinct names, 211 are
    // left to add.
    const size_t before = fixture.factory->GetTypeRegistry().size();
    ASSERT_EQ(S_OK, RegisterEditorControlTypes(*fixture.factory));
    // The second call finds every name taken. It must still succeed and leave the size unchanged.
    ASSERT_EQ(S_OK, RegisterEditorControlTypes(*fixture.factory));
    // One new entry per distinct name, less the one already there.
    EXPECT_EQ(before + 211u, fixture.factory->GetTypeRegistry().size());

    ControlCreateFunction function = nullptr;
    fixture.factory->GetControlCreateFunction(WideString(u"PresetEditor.MainControl"), function);
    EXPECT_EQ(&CreateControlOfClass<TestControl>, function);
    // The name with two rows is looked up twice. Both passes hold because its rows carry the same
    // function.
    for (const EditorControlType& type : GetEditorControlTypes())
    {
        if (std::u16string(type.name) == u"PresetEditor.MainControl")
            continue;
        // Cleared on each pass, so that a lookup which sets nothing cannot pass with the function
        // of the row before.
        function = nullptr;
        fixture.factory->GetControlCreateFunction(WideString(type.name), function);
        EXPECT_EQ(type.create, function) << Narrow(type.name);
    }
}

// Names none of the editor's skins use are registered all the same.
TEST(EditorControlTypesTest, NamesNoSkinUsesAreRegistered)
{
    Fixture fixture(Skin("main", Sub("top")));
    ASSERT_EQ(S_OK, RegisterEditorControlTypes(*fixture.factory));
    // These names are only looked up in the factory. No control is built from them, so the check
    // says nothing about the skin children they may need.
    for (const char16_t* name :
         {u"PresetEditor.UserPitchWheel", u"PresetEditor.UserModWheel",
          u"PresetEditor.MainControl.ButtonView.Button.ColorIndicator", u"PresetEditor.Panel.TabControl",
          u"PresetEditor.TabControl", u"PresetEditor.TabControl.ButtonHolder",
          u"PresetEditor.TabControl.PageHolder", u"PresetEditor.KeyboardZonesUserPresetEditPanel",
          u"PresetEditor.Control.LabeledKeyZoneNoteSelector",
          u"PresetEditor.Control.LabeledModifierKeySelector", u"PresetEditor.Control.ZoneNoteSelector",
          u"PresetEditor.Control.LabeledChannelModeSelector"})
    {
        ControlCreateFunction function = nullptr;
        // Catching the exception here ties a failed lookup to its name and lets the loop go on to
        // the remaining names.
        EXPECT_NO_THROW(fixture.factory->GetControlCreateFunction(WideString(name), function))
            << Narrow(name);
        EXPECT_NE(nullptr, function) << Narrow(name);
    }
}

} // namespace
