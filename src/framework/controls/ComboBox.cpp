/*
 * Implements the input and focus handling that opens and closes a drop-down, and the combo boxes
 * that keep a selected index, a label, an optional text box and a popup list in step. Presses,
 * keys and focus changes end in the virtual SetOpen, which places the list, highlights an item,
 * shows the list and gives it the focus. A chosen row, a validated text or a new text goes through
 * SetSelectedIndex, which writes the label and the text box and then announces a changed index.
 * Notifications enter at ReceiveNotification, where each class tries its own handler table and
 * then its base class. Initialize has to find the child list first: until then the item operations
 * fail or report no selection.
 */
#include "framework/controls/ComboBox.h"

#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/TextBox.h"
#include "framework/render/Bitmap.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

constexpr const char16_t* kListBoxName = u"listBox";
constexpr const char16_t* kTextBoxName = u"textBox";
constexpr const char16_t* kComboCheckBoxName = u"checkBox";

// True on the edge only: the button is down in the new mask and was up in the old one. A change of
// another condition while the button is held has the bit in both masks and is no press.
bool IsPress(const RCPtr<LConditionsParam>& param)
{
    return param && (param->newMask & kConditionLeftDown) != 0 && (param->oldMask & kConditionLeftDown) == 0;
}

// An absolute limit of a skin's size record, 0 for a relative one.
double AbsoluteLimit(const SizeLimitSpec& limit)
{
    // A relative limit cannot be compared with a height, so it reads as 0, which the callers here
    // take as no limit.
    return limit.relative ? 0.0 : limit.abs;
}

// ASCII letters folded, as the list's text searches do.
bool EqualIgnoringCase(const WideString& a, const WideString& b)
{
    const int32_t length = int32_t(a.GetLength());
    // Equal lengths let one index run over both texts below.
    if (length != int32_t(b.GetLength()))
        return false;
    const char16_t* x = a.GetData();
    const char16_t* y = b.GetData();
    for (int32_t i = 0; i < length; ++i)
    {
        char16_t p = x[i];
        char16_t q = y[i];
        // Only A to Z fold: 'Q' is 81, and 81 - 65 + 97 gives 113, 'q'. "Élan" and "élan"
        // therefore stay different.
        if (p >= u'A' && p <= u'Z')
            p = char16_t(p - u'A' + u'a');
        if (q >= u'A' && q <= u'Z')
            q = char16_t(q - u'A' + u'a');
        if (p != q)
            return false;
    }
    return true;
}

} // namespace

// ===========================================================================
// LDropDownControl

LDropDownControl::LDropDownControl(const RCPtr<LControl>& parent, const WideString& name)
    : LControl(parent, name)
{
}

LDropDownControl::~LDropDownControl()
{
    dropDownHandler = nullptr;
}

SVRESULT LDropDownControl::Initialize()
{
    // The local reference keeps this object alive until the method returns, even if a call below
    // drops the last one held elsewhere. The methods below that use members after calling out hold
    // one for the same reason.
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::Initialize();
    // The table exists only from here on, so ReceiveNotification and UnregisterNotification test
    // it for null. The control registers with itself as the sender, to hear its own mouse-down.
    dropDownHandler = LNotificationHandler<LDropDownControl>::Create(this);
    dropDownHandler->RegisterHandler(&LDropDownControl::OnOwnMouseDown, RCPtr<LNotificationDistributor>(this),
                                     NID_MOUSE_DOWN);
    return result;
}

SVRESULT LDropDownControl::SetFocus(bool forward)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::SetFocus(forward);
    if (IsOpen())
    {
        // Closing hands the list's focus back to this control, which comes
        // through here again: the mark is set after it.
        SetOpen(false);
        closingPress = true;
    }
    else
        closingPress = false;
    return result;
}

int LDropDownControl::OnOwnMouseDown(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // Second step of a closing press: SetFocus has set closingPress, this turns it into
    // pressConsumed, and OnConditionsChanged then skips the opening. Returning 0 lets LControl see
    // the notification too.
    if (closingPress)
        pressConsumed = true;
    return 0;
}

SVRESULT LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::OnConditionsChanged(param);
    if (IsPress(param))
    {
        // The mark is spent on this one press. If it stayed set, a later press on the closed
        // control would open nothing.
        if (pressConsumed)
            pressConsumed = false;
        else
            SetOpen(true);
    }
    return result;
}

SVRESULT LDropDownControl::KillFocus()
{
    const RCPtr<LControl> keep(this);
    // The focus first, then the drop-down: hiding a drop-down that still
    // held the focus would hand it back to this control.
    const SVRESULT result = LControl::KillFocus();
    SetOpen(false);
    return result;
}

int LDropDownControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>& notification)
{
    // A handler's non-zero result ends the dispatch, 0 passes the notification on to the base
    // class. Before the control is created the table is bypassed altogether.
    if (dropDownHandler && IsCreated())
    {
        const int handled = dropDownHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LControl::ReceiveNotification(sender, notification);
}

int LDropDownControl::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                             const char16_t* idText)
{
    // Each class clears its own table and then calls its base, so a distributor is dropped at
    // every level. An override that left out the base call would leave handlers behind in the
    // tables below it.
    if (dropDownHandler)
        dropDownHandler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// LComboBox: creation

SVRESULT LDropDownControl::ShowStateLook(int32_t openLook, int32_t disabledLook)
{
    // Worked with the combo box's values 4 and 6: disabled gives 6, open with hover 5, closed with
    // hover and focus 2 + 1 = 3. Focus in a child, such as the text box, counts as focus of the
    // box.
    int32_t look = disabledLook;
    if (IsEnabled(true))
    {
        const bool hover = (GetConditions() & kConditionHover) != 0;
        if (IsOpen())
            look = hover ? openLook + 1 : openLook;
        else
            look = (hover ? 2 : 0) + (HasFocus() || ContainsFocus() ? 1 : 0);
    }
    // The size is tested before GetLook is asked. A negative look becomes a huge size_t and so
    // also falls back to 0.
    if (size_t(look) >= GetLookWeights().size() || !GetLook(look))
        look = 0;
    return SetLookIndex(look, true);
}

bool LDropDownControl::CloseOnEscape(const RCPtr<LKeyParam>& key)
{
    // Only the key decides the result: Escape returns true even when the drop-down was closed
    // already.
    if (!key || key->key.GetCode() != KeyCode::PressCode(VirtualKey::kEscape))
        return false;
    const RCPtr<LControl> keep(this);
    SetOpen(false);
    return true;
}

LComboBox::LComboBox(const RCPtr<LControl>& parent, const WideString& name) : LDropDownControl(parent, name)
{
}

LComboBox::~LComboBox()
{
    listBox = nullptr;
    comboHandler = nullptr;
}

RCPtr<LListBox> LComboBox::FindListBox() const
{
    // The cast gives null for a child of this name that is no list box, so a wrong kind of child
    // counts as a missing one and Initialize fails.
    return DynamicCastRCPtr<LListBox>(FindChildByName(WideString(kListBoxName)));
}

RCPtr<LTextBox> LComboBox::GetTextBox() const
{
    return DynamicCastRCPtr<LTextBox>(FindChildByName(WideString(kTextBoxName)));
}

SVRESULT LComboBox::ReadCreateParams()
{
    const SVRESULT result = LControl::ReadCreateParams();
    // Set before the lookup so that an absent parameter means the first item. The number is only
    // stored here; Initialize checks it against the list once the items are loaded.
    initialSelectedIndex = 0;
    WideString text;
    if (ReadCreateParam(GetDescriptor(), u"INITIAL_SELECTED_INDEX", text))
        initialSelectedIndex = ParseLeadingInt32(text.GetData());
    return result;
}

SVRESULT LComboBox::Initialize()
{
    const RCPtr<LControl> keep(this);
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    listBox = FindListBox();
    if (!listBox)
        return E_FAIL;
    // From here on the work goes through a local reference, so the list stays alive even if the
    // member changes during a call.
    const RCPtr<LListBox> list = listBox;
    comboHandler = LNotificationHandler<LComboBox>::Create(this);
    const RCPtr<LNotificationDistributor> listSender(list.Get());
    comboHandler->RegisterHandler(&LComboBox::OnListVisibilityChanged, listSender,
                                  NID_VISIBLITY_CONDITION_CHANGE);
    comboHandler->RegisterHandler(&LComboBox::OnItemActivated, listSender, NID_ITEM_ACTIVATED);
    if (const RCPtr<LTextBox> textBox = GetTextBox())
    {
        const RCPtr<LNotificationDistributor> boxSender(textBox.Get());
        // Validating and text changes are only passed on. The validated text has its own handler,
        // because it must change the selection before it is passed on.
        comboHandler->RegisterHandler(&LComboBox::Relay, boxSender, NID_TEXTBOX_VALIDATING);
        comboHandler->RegisterHandler(&LComboBox::OnTextBoxValidated, boxSender, NID_TEXTBOX_VALIDATED);
        comboHandler->RegisterHandler(&LComboBox::Relay, boxSender, NID_TEXTBOX_TEXT_CHANGE);
        comboHandler->RegisterHandler(&LComboBox::OnTextBoxFocusChanged, boxSender,
                                      NID_HAS_FOCUS_CONDITION_CHANGE);
    }
    list->SetPopupMode(true);
    // Most lists are never opened: their rows are made on the first opening.
    list->SetRowsWaitForShow(true);
    list->SetVisible(false);
    // The items have to be loaded before the initial index is tested: with an empty list the test
    // 0 < 0 fails and selectedIndex stays -1.
    if (const RCPtr<LStringTable> table = GetStringTable())
        list->LoadItemsFromStringTable(table);
    const int32_t initial = initialSelectedIndex;
    // This goes round SetSelectedIndex on purpose of effect: no NID_SELECTION_CHANGE is sent and
    // the text box is not written. A derived class that shows more of the selected item has to do
    // so in its own PostInitialize.
    if (initial >= 0 && initial < list->GetItemCount() && list->SelectItems(initial, -1, true) >= 0)
    {
        // The label only: a text box keeps its own text.
        SetLabelText(list->GetItemText(initial), true);
        selectedIndex = initial;
    }
    return S_OK;
}

SVRESULT LComboBox::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    LDropDownControl::PostInitialize();
    if (listBox)
        listBox->SetVisible(false);
    return SetListSizeLimits();
}

SVRESULT LComboBox::SetListSizeLimits()
{
    const RCPtr<LListBox> list = listBox;
    if (!list || !list->GetLayout())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // The skin's own limits decide, not the list's current ones, because this method and PlaceList
    // overwrite the current ones.
    const RCPtr<LLayoutDescriptor> skinLayout =
        list->GetDescriptor() ? list->GetDescriptor()->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        SizeLimitSpec skinMinimum;
        SizeLimitSpec skinMaximum;
        if (skinLayout)
            skinLayout->GetAxisSizeLimits(axis, skinMinimum, skinMaximum);
        // An axis for which the skin gives both limits is left alone.
        if (skinMinimum.abs != 0 && skinMaximum.abs != 0)
            continue;
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        list->GetLayout()->GetAxisSizeLimits(axis, minimum, maximum);
        if (skinMinimum.abs == 0)
        {
            // A fresh record keeps nothing of the old minimum. A combo box 120.6 wide gives the
            // list a minimum width of 120; rows 18 high give a minimum height of 18.
            minimum = SizeLimitSpec();
            minimum.abs = axis == 0 ? std::trunc(GetFrameRect().width) : double(list->GetRowHeight());
        }
        list->SetAxisSizeLimits(axis, minimum, maximum);
    }
    // Snapping comes after both axes have their limits, since it works on the height they allow.
    if (AbsoluteLimit(list->GetLayout()->GetMaxSize(1)) > 0)
        list->SnapHeightToRows();
    return S_OK;
}

// ===========================================================================
// LComboBox: items and selection

int32_t LComboBox::GetItemCount() const
{
    return listBox ? listBox->GetItemCount() : 0;
}

WideString LComboBox::GetItemText(int32_t index) const
{
    return listBox ? listBox->GetItemText(index) : WideString();
}

bool LComboBox::SelectedItemMatches(const WideString& text, bool caseSensitive) const
{
    // The index is checked against the list each time, because the list can be changed without
    // going through the combo box. A row without an item never matches, not even an empty text.
    if (!listBox || selectedIndex < 0 || selectedIndex >= listBox->GetItemCount() ||
        !listBox->GetItemRecord(selectedIndex).item)
        return false;
    const WideString itemText = listBox->GetItemText(selectedIndex);
    return caseSensitive ? itemText == text : EqualIgnoringCase(itemText, text);
}

int32_t LComboBox::SetSelectedIndex(int32_t index)
{
    const RCPtr<LListBox> list = listBox;
    if (!list)
    {
        selectedIndex = -1;
        return -1;
    }
    const RCPtr<LControl> keep(this);
    // Clearing leaves the label and the text box as they are, so a typed text that names no item
    // stays visible. ShowItem is the variant that empties them.
    if (index < 0)
    {
        selectedIndex = -1;
        list->ClearSelection();
        return -1;
    }
    // A closed list scrolls to its selection when it opens.
    const SVRESULT selected =
        IsOpen() ? list->SelectItems(index, index, true) : list->SelectItemsInPlace(index, index, true);
    // The list decides whether the index is valid; when it refuses, the old selection is not kept.
    if (selected < 0)
    {
        selectedIndex = -1;
        return -1;
    }
    // Compared before the member is overwritten. Selecting 2 again rewrites the label and the text
    // box, which restores the item's own spelling, but sends nothing.
    const bool changed = index != selectedIndex;
    selectedIndex = index;
    const WideString text = list->GetItemText(index);
    SetLabelText(text, true);
    if (const RCPtr<LTextBox> textBox = GetTextBox())
        textBox->SetText(text);
    // Sent last, so that a receiver reading the index, the label or the text box finds the new
    // values.
    if (changed)
        Send(LNotification::Create(NID_SELECTION_CHANGE));
    // Reads the member and not the argument, because a receiver of the notification may have
    // selected another item meanwhile.
    return selectedIndex;
}

int32_t LComboBox::ShowItem(int32_t index)
{
    const RCPtr<LControl> keep(this);
    // The call is virtual, so a derived class clears its own display of the item as well.
    const int32_t selected = SetSelectedIndex(index);
    if (selected >= 0)
        return selected;
    SetLabelText(WideString(), true);
    if (const RCPtr<LTextBox> textBox = GetTextBox())
        textBox->SetText(WideString());
    return selected;
}

SVRESULT LComboBox::InsertItem(int32_t index, const RCPtr<LRefCountedObject>& item)
{
    if (!item)
        return E_INVALIDARG;
    const RCPtr<LListBox> list = listBox;
    if (!list)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const SVRESULT inserted = list->InsertItem(index, item);
    if (inserted < 0)
        return inserted;
    // The list reports where the item really went. With item 3 selected, an insertion at 1 or 3
    // pushes it to 4, and one at 5 leaves it at 3. The same item stays selected, so the index is
    // moved directly and no notification goes out.
    if (selectedIndex >= inserted)
        ++selectedIndex;
    else if (selectedIndex < 0 && item->ToString() == GetLabelText())
        SetSelectedIndex(inserted);
    return inserted;
}

SVRESULT LComboBox::InsertItem(int32_t index, const WideString& text)
{
    return InsertItem(index, MakeTextItem(text));
}

SVRESULT LComboBox::AddItem(const WideString& text)
{
    return InsertItem(GetItemCount(), MakeTextItem(text));
}

SVRESULT LComboBox::SetItemCount(int32_t count)
{
    const RCPtr<LListBox> list = listBox;
    if (!list)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const SVRESULT result = list->SetItemCount(count);
    // Tests the list's actual count, not the requested one, so the index is right even if the list
    // refused the change. With item 4 selected, a count of 4 clears the selection and a count of 5
    // keeps it.
    if (selectedIndex >= list->GetItemCount())
        SetSelectedIndex(-1);
    // Opening an open list runs the whole opening again: the opening notification, the placement
    // for the new row count and the highlight.
    if (IsOpen())
        SetOpen(true);
    return result;
}

SVRESULT LComboBox::SetText(const WideString& text)
{
    const RCPtr<LControl> keep(this);
    // The same text ends here, before the selection is touched.
    if (!SetLabelText(text, true))
        return 1;
    // The selected item is tried first so that a search cannot move the selection to another item
    // of the same text. With an item "Red", the text "red" selects it and the label becomes "Red".
    if (SelectedItemMatches(text, false))
        SetSelectedIndex(selectedIndex);
    else
        SetSelectedIndex(listBox ? listBox->FindItemByText(text, false) : -1);
    return S_OK;
}

// ===========================================================================
// LComboBox: opening and closing

bool LComboBox::IsOpen()
{
    // The list's visibility is the only record of being open; there is no separate flag to keep in
    // step.
    return listBox && listBox->IsVisible(false);
}

// With the items "A", "B", "A", index 2 selected and "A" shown, this returns 2, while the scan
// alone would return 0. The scan serves a label that does not belong to the selected item. The
// fallback 0 needs a list with at least one item, which SetOpen checks.
int32_t LComboBox::ItemToHighlight(LListBox& list)
{
    const WideString& shown = GetLabelText();
    if (SelectedItemMatches(shown, true))
        return selectedIndex;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
    {
        if (list.GetItemRecord(i).item && list.GetItemText(i) == shown)
            return i;
    }
    return 0;
}

void LComboBox::PlaceList(LListBox& list)
{
    const RCPtr<LLayoutDescriptor>& layout = list.GetLayout();
    if (!layout)
        return;
    // Where the combo box lies in the window's client area.
    const double top = GetRootRect().y;
    const double height = GetFrameRect().height;
    double clientHeight = 0;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
    {
        int32_t w = 0;
        int32_t h = 0;
        window->GetClientSize(w, h);
        clientHeight = h;
    }
    else
        clientHeight = GetTopLevelControl()->GetFrameRect().height;
    // Example: a client height of 600 and a box 20 high at 500 leave 600 - 520 - 5 = 75 below and
    // 500 - 5 = 495 above.
    const double roomBelow = clientHeight - (top + height) - kScreenMargin;
    const double roomAbove = top - kScreenMargin;
    // The rows and the list's own frame around them (its look's non-client
    // edges), as SetHeightForClient counts it.
    const double itemsHeight = double(list.GetItemCount()) * double(list.GetRowHeight()) +
                               (list.GetFrameRect().height - list.GetClientArea(-1).height);

    // The side.
    const RCPtr<LLayoutDescriptor> skinLayout =
        list.GetDescriptor() ? list.GetDescriptor()->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
    // Read from the descriptor, because the layout's own maximum is overwritten below at each
    // opening.
    const double skinMaximum = skinLayout ? AbsoluteLimit(skinLayout->GetMaxSize(1)) : 0.0;
    const double currentMaximum = AbsoluteLimit(layout->GetMaxSize(1));
    bool down;
    // When the skin's maximum fits on at least one side, that alone decides, and below wins if
    // both fit. Otherwise the list goes below if all rows fit there or there is at least as much
    // room as above. With 75 below, 495 above and rows needing 182, it goes above.
    if (currentMaximum != 0 && skinMaximum > 0 && (roomBelow >= skinMaximum || roomAbove >= skinMaximum))
        down = roomBelow >= skinMaximum;
    else
        down = roomBelow >= itemsHeight || roomBelow >= roomAbove;
    const double room = down ? roomBelow : roomAbove;

    // The maximum height.
    double maximumHeight = 0;
    // Continuing the example: without a skin maximum 182 fits into 495 and the maximum stays 0, no
    // limit. With a skin maximum of 100 it becomes min(495, 100) = 100.
    if (skinMaximum > 0)
        maximumHeight = std::min(room, skinMaximum);
    else if (itemsHeight > room)
        maximumHeight = room;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    layout->GetAxisSizeLimits(1, minimum, maximum);
    maximum = SizeLimitSpec();
    // The room is negative when the box lies at or beyond the window's edge; the clamp keeps the
    // limit from going below 0.
    maximum.abs = std::max(0.0, maximumHeight);
    list.SetAxisSizeLimits(1, minimum, maximum);

    // The place and the height.
    PositionSpec position = layout->GetPosition(1);
    position.target = kPlaceToParent;
    position.controlName = WideString();
    // Below, the list's top edge (anchor 0) meets the box's bottom (1). Above, the list's bottom
    // edge (anchor 1) meets the box's top (0).
    position.anchor = down ? 0.0f : 1.0f;
    position.rel = down ? 1.0f : 0.0f;
    position.abs = 0;
    SizeSpec size = list.GetLayout()->GetSize(1);
    size.abs = std::max(0.0, std::min(itemsHeight, room));
    list.SetAxisPlacement(1, position, size);
    list.SnapHeightToRows();
}

SVRESULT LComboBox::SetOpen(bool open)
{
    const RCPtr<LListBox> list = listBox;
    if (!list)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    if (open && GetParent())
    {
        // Sent before anything is measured, so that a receiver can still fill the list and have
        // the new rows counted in the placement and the highlight.
        Send(LNotification::Create(NID_DROPDOWN_OPENING));
        // A receiver may have replaced or dropped the list; the local one is then no longer the
        // list to show.
        if (list.Get() != listBox.Get())
            return S_OK;
        PlaceList(*list);
        if (list->GetItemCount() > 0)
        {
            const int32_t item = ItemToHighlight(*list);
            // The highlight is set in the list alone. selectedIndex and the label stay as they
            // are, so closing without a choice changes nothing.
            list->SelectItems(item, -1, true);
            list->ScrollToItem(item);
        }
    }
    // Showing or hiding also brings the list's visibility notification, through which
    // OnListVisibilityChanged updates the look.
    list->SetVisible(open);
    if (open && list->IsVisible(false))
    {
        // Only an opening by mouse hands over the capture; one by key or by program finds the left
        // button up. The point is mapped now because the list has its place only after PlaceList.
        if (list->IsPopupMode() && (GetConditions() & kConditionLeftDown) != 0)
        {
            // The press goes on in the list: moves select, a release over an
            // item chooses it.
            const PointT<double> p = list->MapPointFromControl(RCPtr<LControl>(this), pressPoint);
            const PointT<int32_t> at = PointT<double>::Round(p);
            list->BeginMouseCapture(kMouseButtonLeft, at.x, at.y);
        }
        list->SetFocus(true);
    }
    return S_OK;
}

// ===========================================================================
// LComboBox: input, looks and handlers

SVRESULT LComboBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    // Stored before the base call, which may open the list and use the point in SetOpen. A press
    // at (130, 45) on a box at (100, 40) is stored as (30, 5).
    if (IsPress(param))
    {
        const RectD& frame = GetFrameRect();
        pressPoint = PointT<double>(param->point.x - frame.x, param->point.y - frame.y);
    }
    const SVRESULT result = LDropDownControl::OnConditionsChanged(param);
    // Last, since the base call may just have opened the list, and the look depends on that.
    UpdateLook();
    return result;
}

SVRESULT LComboBox::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LControl> keep(this);
    const uint32_t code = key->key.GetCode();
    // 1 means the key was not used. Down and Enter count only while the list is closed; once it is
    // open they are left unused here.
    if (!IsOpen())
    {
        if (code == KeyCode::PressCode(VirtualKey::kDown) || code == KeyCode::PressCode(VirtualKey::kReturn))
        {
            SetOpen(true);
            return S_OK;
        }
        return 1;
    }
    if (code == KeyCode::PressCode(VirtualKey::kEscape))
    {
        SetOpen(false);
        return S_OK;
    }
    return 1;
}

SVRESULT LComboBox::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    return CloseOnEscape(key) ? S_OK : 1;
}

SVRESULT LComboBox::UpdateLook()
{
    // With 4 and 6 the looks run from 0 to 6, seven in all, which is why the checked set starts 7
    // further on.
    return ShowStateLook(kLookOpen, kLookDisabled);
}

WideString LComboBox::GetTooltipText()
{
    if (IsLabelTruncated())
        return GetLabelText();
    return LControl::GetTooltipText();
}

int LComboBox::OnListVisibilityChanged(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    // Hangs on the list's own notification, so the look follows whichever path showed or hid the
    // list.
    UpdateLook();
    return 0;
}

int LComboBox::OnItemActivated(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    const RCPtr<LListBox> list = listBox;
    const int32_t current = list ? list->GetCurrentIndex() : -1;
    // The list's current index is checked again, and a missing list or a stale index clears the
    // selection. Returning 1 ends the dispatch here.
    SetSelectedIndex(list && current < list->GetItemCount() ? current : -1);
    return 1;
}

int LComboBox::OnTextBoxFocusChanged(const RCPtr<LNotificationDistributor>&,
                                     const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    // Reacts only to the text box gaining the focus, not to other changes while it has it.
    if (param && (param->newMask & kConditionHasFocus) != 0 && (param->oldMask & kConditionHasFocus) == 0)
    {
        const RCPtr<LControl> keep(this);
        SetOpen(false);
    }
    return 0;
}

int LComboBox::Relay(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification)
{
    if (!notification)
        return 0;
    const RCPtr<LControl> keep(this);
    // A new notification goes out from the combo box with the text box's parameter object itself,
    // so both sides work on the same data.
    Send(LNotification::Create(notification->GetId(), notification->GetParameter()));
    return 0;
}

int LComboBox::OnTextBoxValidated(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification)
{
    const RCPtr<LTextValidationParams> params =
        notification ? notification->GetParameterAs<LTextValidationParams>() : RCPtr<LTextValidationParams>();
    if (!params)
        return 0;
    const RCPtr<LControl> keep(this);
    // The selection is settled before the text is passed on, so a receiver finds the matching
    // index. With "Red" selected and "RED" also in the list, typing "red" keeps "Red".
    if (SelectedItemMatches(params->textToAccept, false))
        SetSelectedIndex(selectedIndex);
    else
        SetSelectedIndex(listBox ? listBox->SelectItemByText(params->textToAccept, -1, false) : -1);
    return Relay(sender, notification);
}

int LComboBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification)
{
    if (comboHandler && IsCreated())
    {
        const int handled = comboHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LDropDownControl::ReceiveNotification(sender, notification);
}

int LComboBox::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                      const char16_t* idText)
{
    if (comboHandler)
        comboHandler->RemoveHandler(distributor, idText);
    return LDropDownControl::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// LCheckedComboBox

LCheckedComboBox::LCheckedComboBox(const RCPtr<LControl>& parent, const WideString& name)
    : LComboBox(parent, name)
{
}

LCheckedComboBox::~LCheckedComboBox()
{
    checkedList = nullptr;
    checkedHandler = nullptr;
}

RCPtr<LButton> LCheckedComboBox::GetCheckBox() const
{
    return DynamicCastRCPtr<LButton>(FindChildByName(WideString(kComboCheckBoxName)));
}

SVRESULT LCheckedComboBox::Initialize()
{
    const RCPtr<LControl> keep(this);
    // The cast gives null for a plain list box. The base class is still initialised in that case,
    // and only then does this method fail.
    checkedList = DynamicCastRCPtr<LCheckedListBox>(FindChildByName(WideString(kListBoxName)));
    const SVRESULT result = LComboBox::Initialize();
    if (result < 0 || !checkedList)
        return E_FAIL;
    // The member is protected, so it cannot be named through an LButton here. A pointer to member
    // formed through this class has the type of the class that declares it, and so can be applied
    // to the button.
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        (*checkBox).*(&LCheckedComboBox::useParentTooltip) = 1;
    checkedList->SetPopupMode(true);
    if (!checkedList->GetItemBitmaps().empty())
        SetIconMode(true);
    checkedHandler = LNotificationHandler<LCheckedComboBox>::Create(this);
    checkedHandler->RegisterHandler(&LCheckedComboBox::OnItemCheckChange,
                                    RCPtr<LNotificationDistributor>(checkedList.Get()),
                                    NID_ITEM_CHECK_CHANGE);
    return S_OK;
}

void LCheckedComboBox::SetIconMode(bool flag)
{
    iconMode = flag;
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        checkBox->passive = flag ? 1 : 0;
}

void LCheckedComboBox::ShowBitmap(const RCPtr<LBitmap>& bitmap)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return;
    // Each existing look gets the bitmap, so the button keeps showing it when its state switches
    // looks. Gaps in the array are skipped.
    const RCPtrArray<LLook>& looks = checkBox->GetLooks();
    for (int32_t i = looks.GetCount() - 1; i >= 0; --i)
    {
        if (looks.GetItem(unsigned(i)))
            checkBox->SetLookPart(bitmap, kResizeCenter, i, false);
    }
}

SVRESULT LCheckedComboBox::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    // The initial selection is set without SetSelectedIndex, so its bitmap has not been shown yet.
    // With nothing selected the null bitmap empties the check box.
    RCPtr<LBitmap> bitmap;
    if (checkedList && selectedIndex >= 0 && selectedIndex < checkedList->GetItemCount())
        bitmap = checkedList->GetItemBitmap(selectedIndex);
    ShowBitmap(bitmap);
    return LComboBox::PostInitialize();
}

SVRESULT LCheckedComboBox::SetItemCount(int32_t count)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LComboBox::SetItemCount(count);
    // Removing rows can take away the last checked one, so the look is worked out again even when
    // the selection did not change.
    UpdateLook();
    return result;
}

int32_t LCheckedComboBox::SetSelectedIndex(int32_t index)
{
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LButton> checkBox = GetCheckBox())
    {
        // The check box is updated before the base call, because that one sends
        // NID_SELECTION_CHANGE and a receiver should find the check state and the bitmap already
        // matching.
        if (checkedList && index >= 0 && index < checkedList->GetItemCount())
        {
            checkBox->SetValue(checkedList->IsItemChecked(index) ? 1.0 : 0.0);
            ShowBitmap(checkedList->GetItemBitmap(index));
        }
        else
            ShowBitmap(RCPtr<LBitmap>());
    }
    return LComboBox::SetSelectedIndex(index);
}

SVRESULT LCheckedComboBox::UpdateLook()
{
    if (!checkedList || checkedList->GetCheckedCount() <= 0)
        return LComboBox::UpdateLook();
    // The combo box's rule picks the look; the checked set lies 7 further.
    LComboBox::UpdateLook();
    // The base call has just set the plain look, which is read back here: open with hover 5
    // becomes 12, disabled 6 becomes 13. A negative index counts as 0.
    const int32_t base = std::max(0, GetCurrentLookIndex());
    const int32_t look = base + kCheckedLookOffset;
    // A skin without the checked look keeps the plain one set above.
    if (size_t(look) >= GetLookWeights().size() || !GetLook(look))
        return S_OK;
    return SetLookIndex(look, true);
}

int LCheckedComboBox::OnItemCheckChange(const RCPtr<LNotificationDistributor>&,
                                        const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> keep(this);
    // The look depends only on whether any item is checked. Going from 0 to 1 or from 1 to 0
    // leaves a count of at most 1 and updates it; going from 1 to 2 changes nothing and is
    // skipped.
    if (checkedList && checkedList->GetCheckedCount() <= 1)
        UpdateLook();
    if (notification)
        Send(LNotification::Create(notification->GetId(), notification->GetParameter()));
    return 1;
}

int LCheckedComboBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>& notification)
{
    if (checkedHandler && IsCreated())
    {
        const int handled = checkedHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LComboBox::ReceiveNotification(sender, notification);
}

int LCheckedComboBox::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                             const char16_t* idText)
{
    if (checkedHandler)
        checkedHandler->RemoveHandler(distributor, idText);
    return LComboBox::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// Create functions

void CreateComboBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LComboBox>(out, parent, descriptor);
}

void CreateCheckedComboBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LCheckedComboBox>(out, parent, descriptor);
}

} // namespace SV
