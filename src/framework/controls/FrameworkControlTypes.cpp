// The framework's control types.
#include "framework/controls/FrameworkControlTypes.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/StatusBar.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/ComboSlider.h"
#include "framework/controls/DragCarrier.h"
#include "framework/controls/Knob.h"
#include "framework/controls/Label.h"
#include "framework/controls/LevelMeter.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/MultiColumnListBox.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/PopupMenu.h"
#include "framework/controls/ProgressBar.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/Slider.h"
#include "framework/controls/Splitter.h"
#include "framework/controls/TextBox.h"
#include "framework/controls/ToolTip.h"
#include "framework/controls/TreeView.h"
#include "framework/skin/ControlFactory.h"

namespace SV
{

namespace
{

// The framework's control types, registered at start-up in this order.
const ControlTypeName kFrameworkControlTypes[] = {
    {kButtonTypeName, &CreateButton},
    {u"Framework.OverlayButton", &CreateListBoxItem},
    {u"Framework.ListBox", &CreateListBox},
    {u"Framework.listboxNoScroll", &CreateListBox},
    {u"Framework.ListBoxItem", &CreateListBoxItem},
    {u"Framework.CheckedListBox", &CreateCheckedListBox},
    {u"Framework.CheckedListBoxItem", &CreateCheckedListBoxItem},
    {u"Framework.ListBoxWithIcons", &CreateCheckedListBox},
    {u"Framework.listbox2ColumnSortable", &CreateMultiColumnListBox},
    {u"Framework.ScrollBar", &CreateScrollbar},
    {u"Framework.ScrollChannel", &CreatePanel},
    {u"Framework.ComboBox", &CreateComboBox},
    {u"Framework.ComboTextBox", &CreateComboBox},
    {u"Framework.CheckedComboBox", &CreateCheckedComboBox},
    {u"Framework.ComboBoxWithIcons", &CreateCheckedComboBox},
    {u"Framework.ComboSlider", &CreateComboSlider},
    {u"Framework.ComboSlider.DropDownPanel", &CreatePanel},
    {u"Framework.Slider", &CreateSlider},
    {u"Framework.Knob", &CreateKnob},
    {kTabControlTypeName, &CreateTabControl},
    {u"Framework.Label", &CreateLabel},
    {u"Framework.TextBox", &CreateTextBox},
    {kNumericUpDownTypeName, &CreateNumericUpDown},
    {kPanelTypeName, &CreatePanel},
    {u"Framework.ToolTip", &CreateToolTip},
    {u"Framework.PopupMenu", &CreatePopupMenu},
    {u"Framework.MenuItem", &CreateMenuListBoxItem},
    {u"Framework.ComboMenu", &CreateComboMenu},
    {u"Framework.MainMenu", &CreateMainMenu},
    {u"Framework.FileDropper", &CreateFileDropper},
    {kStatusBarTypeName, &CreateStatusBar},
    {u"Framework.SplitterH", &CreateSplitterH},
    {u"Framework.SplitterV", &CreateSplitterV},
    {u"Framework.LevelMeter", &CreateLevelMeter},
    {u"Framework.ProgressBar", &CreateProgressBar},
    {u"Framework.TreeView", &CreateTreeView},
    {u"Framework.TreeViewItem", &CreateTreeViewItem},
    {u"Framework.Dropper", &CreateDropper},
    {u"Framework.CenteredSlider", &CreateCenteredSlider},
    {u"Framework.CenteredSliderBounds", &CreatePanel},
};

} // namespace

// The span is a view of the constant table above, not a copy. The table has static storage, so the
// view stays valid after the call, and a caller neither frees it nor can change a row through it.
std::span<const ControlTypeName> GetFrameworkControlTypes() noexcept
{
    // The array converts to a span that takes its length from the array's type, so a row added to
    // or removed from the table needs no count changed here.
    return kFrameworkControlTypes;
}

// Works from the same table the getter hands out, so both ways of registering see the same rows.
// Names map to create functions many to one: CreatePanel alone serves four rows, among them
// "Framework.ScrollChannel" and "Framework.CenteredSliderBounds", so a function doesn't tell which
// name it was registered under.
SVRESULT RegisterFrameworkControlTypes(LControlFactory& factory)
{
    // Since an earlier registration of a name wins, a tool that wants its own class behind
    // "Framework.Label" has to register it before this call; the CreateLabel row then leaves it in
    // place. The result is passed on as it comes and nothing is undone here after a failure, so
    // the caller has to check it before building skins with the factory.
    return RegisterControlTypes(factory, kFrameworkControlTypes);
}

} // namespace SV
