/*
 * Keeps the check state of list items in step with the buttons in the list's rows, in both
 * directions. RefreshItemRow carries a record's flag, bitmap and visibility to the button. The
 * other way, a button's notification reaches the list's ReceiveNotification, goes through the
 * handler table to HandleCheckBox, and ends as a stored flag, a selection and a notification to
 * the list's own listeners. StoreChecked changes a flag and checkedCount together, so code that
 * writes a record's flag directly must call CountCheckedItems afterwards. Rows may be created
 * before the list's Initialize has finished, which is why the table can be made in two places.
 */
#include "framework/controls/CheckedListBox.h"

#include "framework/controlbase/Button.h"
#include "framework/render/Bitmap.h"
#include "framework/render/Look.h"
#include "framework/render/VisualPart.h"
#include "framework/skin/SkinDescriptors.h"

#include <exception>
#include <optional>
#include <typeinfo>
#include <utility>

namespace SV
{

namespace
{

// The row's child must carry exactly this name; otherwise GetCheckBox answers empty and the row
// works without a check box.
constexpr const char16_t* kCheckBoxName = u"checkBox";
// The look of a plain checked list box whose parts are its item bitmaps.
constexpr int32_t kItemBitmapLook = 3;

// Sets a control's use-parent-tool-tip flag.  The flag is a protected member
// of LControl: a pointer to it, formed through a class derived from LControl,
// applies to any control.
struct TooltipFlagAccess : LControl
{
    static void Set(LControl& control, bool flag)
    {
        // The pointer's type belongs to LControl rather than to this struct, so it applies to the
        // control without a cast, and no TooltipFlagAccess object is needed.
        control.*(&TooltipFlagAccess::useParentTooltip) = flag ? 1 : 0;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Notification parameters

RCPtr<LIndexedDataParam> LIndexedDataParam::Create(const RCPtr<LRefCountedObject>& data, int32_t index)
{
    // The destructor is protected, so callers cannot keep such an object on the stack; it lives on
    // the heap and is released through its reference count.
    return RCPtr<LIndexedDataParam>(new LIndexedDataParam(data, index));
}

WideString LIndexedDataParam::ToString() const
{
    // Without data the text simply ends after the equals sign: index 3 gives "Index = 3, Data = ".
    WideString text = WideString::Format(u"LIndexedDataParam: Index = %d, Data = ", index);
    if (data)
        text += data->ToString();
    return text;
}

RCPtr<LIndexedDataWithValueParam> LIndexedDataWithValueParam::Create(const RCPtr<LRefCountedObject>& data,
                                                                     int32_t index, double value)
{
    return RCPtr<LIndexedDataWithValueParam>(new LIndexedDataWithValueParam(data, index, value));
}

WideString LIndexedDataWithValueParam::ToString() const
{
    // The base text comes first, so index 3 with no data and value 1 ends in "Data =  Value =
    // 1.000000", with two spaces where the data would stand.
    return LIndexedDataParam::ToString() + WideString::Format(u" Value = %lf", value);
}

// ---------------------------------------------------------------------------
// The row

LCheckedListBoxItem::LCheckedListBoxItem(const RCPtr<LControl>& parent, const WideString& name)
    : LListBoxItem(parent, name)
{
}

LCheckedListBoxItem::~LCheckedListBoxItem()
{
    // The table was created for this row, so the row lets go of it before its other parts are
    // destroyed.
    rowHandler = nullptr;
}

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const
{
    // Asked for on every row refresh: the name is made once.
    static const WideString checkBoxName(kCheckBoxName);
    // The cast answers empty both when the child is missing and when it is not a button, so
    // callers need just one test.
    return DynamicCastRCPtr<LButton>(FindChildByName(checkBoxName));
}

bool LCheckedListBoxItem::SetCheckLook(int32_t lookIndex, bool redraw)
{
    // The extra reference keeps the row alive until the return, whatever the calls below release.
    const RCPtr<LControl> keep(this);
    const SVRESULT weighted = SetLookWeight(lookIndex, 1.0f, true);
    if (IsFailedResult(weighted))
        return false;
    // A row that is not created yet, or does not pass its look on, has done its whole task with
    // its own look, so this counts as success.
    if (!IsCreated() || !checkBoxFollowsLook)
        return true;
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return true;
    return !IsFailedResult(checkBox->SetLookIndex(lookIndex, redraw));
}

SVRESULT LCheckedListBoxItem::SetCheckBoxLook(int32_t lookIndex, bool redraw)
{
    if (!IsCreated())
        return 1;
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return 1;
    return checkBox->SetLookIndex(lookIndex, redraw);
}

void LCheckedListBoxItem::SetCheckBoxValue(bool checked)
{
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        checkBox->SetValue(checked ? 1.0 : 0.0);
}

void LCheckedListBoxItem::SetCheckBoxVisible(bool visible)
{
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        checkBox->SetVisible(visible);
}

void LCheckedListBoxItem::SetCheckBoxBitmap(const RCPtr<LBitmap>& bitmap)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return;
    // Only the looks the box has: an empty slot would make SetLookPart fall
    // back on another look.
    const RCPtrArray<LLook>& looks = checkBox->GetLooks();
    // The index is signed so that the countdown can pass zero and stop at -1; with no looks it
    // starts at -1 and the body does not run.
    for (int32_t i = looks.GetCount() - 1; i >= 0; --i)
    {
        if (looks.GetItem(unsigned(i)))
            checkBox->SetLookPart(bitmap, kResizeCenter, i, false);
    }
}

SVRESULT LCheckedListBoxItem::Initialize()
{
    const RCPtr<LControl> keep(this);
    // The base runs first and its result is what the caller gets; the table and the check box are
    // set up whatever that result is.
    const SVRESULT result = LListBoxItem::Initialize();
    rowHandler = LNotificationHandler<LCheckedListBoxItem>::Create(this);
    if (const RCPtr<LButton> checkBox = GetCheckBox())
    {
        // The check box is the sender, so its hover changes arrive at this row's
        // ReceiveNotification, which finds the handler in rowHandler.
        rowHandler->RegisterHandler(&LCheckedListBoxItem::OnCheckBoxHoverChanged,
                                    RCPtr<LNotificationDistributor>(checkBox.Get()),
                                    NID_HOVER_CONDITION_CHANGE);
        checkBox->SetNotFocusable(true);
        TooltipFlagAccess::Set(*checkBox, true);
    }
    return result;
}

int LCheckedListBoxItem::OnCheckBoxHoverChanged(const RCPtr<LNotificationDistributor>&,
                                                const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    // Answering 0 leaves a notification without usable conditions unhandled; the 1 below marks it
    // as handled.
    if (!param)
        return 0;
    const RCPtr<LControl> keep(this);
    // Compares the two masks: the hover bit absent before and present now forces the hover on, and
    // the bit going away takes it off again.
    const bool gained = (param->newMask & kConditionHover) != 0 && (param->oldMask & kConditionHover) == 0;
    SetForcedHover(gained);
    return 1;
}

int LCheckedListBoxItem::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                             const RCPtr<LNotification>& notification)
{
    // The table does not exist before Initialize, and until the row is created everything goes
    // straight to the list row. A nonzero answer from the table ends the search, so the base class
    // does not see what the row has handled.
    if (rowHandler && IsCreated())
    {
        const int handled = rowHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LListBoxItem::ReceiveNotification(sender, notification);
}

int LCheckedListBoxItem::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                const char16_t* idText)
{
    // Both tables are asked, since a registration for this sender may be in either of them.
    if (rowHandler)
        rowHandler->RemoveHandler(distributor, idText);
    return LListBoxItem::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------
// The list: construction and the item store

LCheckedListBox::LCheckedListBox(const RCPtr<LControl>& parent, const WideString& name)
    : LListBox(parent, name)
{
}

LCheckedListBox::~LCheckedListBox()
{
    // Clearing drops only the list's own references; a bitmap that something else still holds
    // lives on.
    itemBitmaps.clear();
    checkRows.clear();
    checkedHandler = nullptr;
}

int32_t LCheckedListBox::GetItemCount()
{
    return int32_t(checkRows.size());
}

ListItemRecord& LCheckedListBox::GetItemRecord(int32_t index)
{
    // No range check is made here, so the caller must keep the index between 0 and the count less
    // one. The reference points into the vector and may no longer be valid once a record is
    // inserted or erased.
    return checkRows[size_t(index)];
}

CheckedListRow& LCheckedListBox::GetCheckRecord(int32_t index)
{
    return checkRows[size_t(index)];
}

SVRESULT LCheckedListBox::InsertItemRecord(int32_t index)
{
    // An index equal to the count appends. The new record starts unchecked, so checkedCount stays
    // right without a change.
    checkRows.insert(checkRows.begin() + index, CheckedListRow());
    return S_OK;
}

SVRESULT LCheckedListBox::EraseItemRecord(int32_t index)
{
    // The flag has to be read before the erase, because afterwards the same index names the next
    // record or none.
    if (checkRows[size_t(index)].checked)
        --checkedCount;
    checkRows.erase(checkRows.begin() + index);
    return S_OK;
}

void LCheckedListBox::SwapItems(int32_t a, int32_t b)
{
    // Both flags stay in the list, so checkedCount does not change. Only the records move; no row
    // is refreshed here.
    std::swap(GetCheckRecord(a), GetCheckRecord(b));
}

SVRESULT LCheckedListBox::SetItemCount(int32_t count)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LListBox::SetItemCount(count);
    // Recounts even after a failure, as records may have come or gone by then.
    CountCheckedItems();
    return result;
}

int32_t LCheckedListBox::CountCheckedItems()
{
    int32_t count = 0;
    for (const CheckedListRow& record : checkRows)
        count += record.checked ? 1 : 0;
    checkedCount = count;
    return count;
}

// ---------------------------------------------------------------------------
// Checks and bitmaps

bool LCheckedListBox::IsItemChecked(int32_t index)
{
    // The range tests must stand first, since GetCheckRecord does not check its index.
    return index >= 0 && index < GetItemCount() && GetCheckRecord(index).checked;
}

bool LCheckedListBox::StoreChecked(int32_t index, bool checked)
{
    CheckedListRow& record = GetCheckRecord(index);
    // Storing an equal flag must not touch the count. With two checked items, checking a third
    // gives 3, and checking it again leaves 3 and answers false.
    if (record.checked == checked)
        return false;
    record.checked = checked;
    checkedCount += checked ? 1 : -1;
    return true;
}

void LCheckedListBox::SetItemChecked(int32_t index, bool checked)
{
    if (index < 0 || index >= GetItemCount())
        return;
    const RCPtr<LControl> keep(this);
    if (!StoreChecked(index, checked))
        return;
    // RefreshItemRow reports the row through this variable; -1 is a value it takes as no row, and
    // the result is not needed here.
    int32_t row = -1;
    RefreshItemRow(index, row);
}

const RCPtr<LBitmap>& LCheckedListBox::GetItemBitmap(int32_t index)
{
    // The function answers by reference, so the empty case needs an object that outlives the call.
    static const RCPtr<LBitmap> empty;
    if (index < 0 || index >= GetItemCount())
        return empty;
    // Bitmaps repeat in a cycle: with three of them, item 7 shows bitmap 7 % 3 = 1. The list's
    // bitmaps take precedence over the record's own.
    if (!itemBitmaps.empty())
        return itemBitmaps[size_t(index) % itemBitmaps.size()];
    return GetCheckRecord(index).bitmap;
}

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetCheckedRow(int32_t row)
{
    return DynamicCastRCPtr<LCheckedListBoxItem>(GetRowControl(row));
}

// ---------------------------------------------------------------------------
// Check boxes

void LCheckedListBox::SetCheckBoxesPassive(bool flag)
{
    // The flag is stored as well as applied, because CreateRowControl gives it to rows made later.
    checkBoxesPassive = flag;
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(r);
        if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>())
            checkBox->passive = flag ? 1 : 0;
    }
}

void LCheckedListBox::WireCheckBox(const RCPtr<LButton>& checkBox)
{
    // Rows made while the list box initialises come before Initialize has
    // reached the table.
    if (!checkedHandler)
        checkedHandler = LNotificationHandler<LCheckedListBox>::Create(this);
    const RCPtr<LNotificationDistributor> sender(checkBox.Get());
    // The choice depends on autoCheck, so that member must hold the new mode before this is
    // called.
    if (autoCheck)
        checkedHandler->RegisterHandler(&LCheckedListBox::OnCheckBoxValueChange, sender, NID_VALUE_CHANGE);
    else
        checkedHandler->RegisterHandler(&LCheckedListBox::OnCheckBoxClick, sender, NID_LEFT_CLICK);
}

void LCheckedListBox::SetAutoCheck(bool flag)
{
    if (autoCheck == flag)
        return;
    const RCPtr<LControl> keep(this);
    // Set before the loop because WireCheckBox reads it to choose the handler.
    autoCheck = flag;
    for (int32_t r = 0; r < GetRowCount(); ++r)
    {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(r);
        const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>();
        if (!checkBox)
            continue;
        checkBox->SetAutoValueSet(flag);
        // Takes away the old mode's handler, whose id is the opposite of the one WireCheckBox
        // registers next. If it stayed, one click could reach the list through both handlers.
        UnregisterNotification(RCPtr<LNotificationDistributor>(checkBox.Get()),
                               flag ? NID_LEFT_CLICK : NID_VALUE_CHANGE);
        WireCheckBox(checkBox);
    }
}

SVRESULT LCheckedListBox::CreateRowControl()
{
    const RCPtr<LControl> keep(this);
    // The count before the call shows whether the base really added a row. Going from 4 to 5 rows,
    // the new one is row 4, the last; with no growth there is nothing to wire.
    const int32_t before = GetRowCount();
    const SVRESULT result = LListBox::CreateRowControl();
    if (IsFailedResult(result) || GetRowCount() <= before)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedRow(GetRowCount() - 1);
    if (!row)
        return result;
    row->SetCheckBoxFollowsLook(checkBoxFollowsLook);
    if (const RCPtr<LButton> checkBox = row->GetCheckBox())
    {
        checkBox->passive = checkBoxesPassive ? 1 : 0;
        checkBox->SetAutoValueSet(autoCheck);
        WireCheckBox(checkBox);
    }
    return result;
}

SVRESULT LCheckedListBox::RefreshItemRow(int32_t index, int32_t& row)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LListBox::RefreshItemRow(index, row);
    // A negative row means that no row control has to be brought up to date.
    if (IsFailedResult(result) || row < 0)
        return result;
    const RCPtr<LCheckedListBoxItem> control = GetCheckedRow(row);
    const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>();
    if (!checkBox)
        return result;
    // A row can be refreshed for an index beyond the items. Its box is then unchecked, loses its
    // bitmap and is hidden, so nothing of an earlier item remains.
    const bool shown = index >= 0 && index < GetItemCount();
    const bool checked = shown && GetCheckRecord(index).checked;
    {
        // A refresh is no click: the list does not hear its own change.
        const RCPtr<LNotificationDistributor> sender(checkBox.Get());
        // The optional lets the guard be made only under a condition and still last to the end of
        // this block, past the value change. If its constructor throws, the optional stays empty
        // and the value is set all the same.
        std::optional<CAutoNotificationDisabler<LCheckedListBox>> silence;
        if (autoCheck && checkedHandler && checkedHandler->HasHandler(sender, NID_VALUE_CHANGE))
        {
            // Without a registration to silence, the change reaches no
            // handler anyway.
            try
            {
                silence.emplace(checkedHandler, sender, NID_VALUE_CHANGE);
            }
            catch (const std::exception&)
            {
            }
        }
        control->SetCheckBoxValue(checked);
    }
    control->SetCheckBoxBitmap(shown ? GetItemBitmap(index) : RCPtr<LBitmap>());
    control->SetCheckBoxVisible(shown);
    return result;
}

// ---------------------------------------------------------------------------
// The check box handlers

void LCheckedListBox::HandleCheckBox(const RCPtr<LNotificationDistributor>& sender,
                                     const char16_t* notificationId)
{
    // The sender is known only as a distributor, so the cast finds the control behind it; anything
    // else is ignored.
    const auto* checkBox = dynamic_cast<const LControl*>(sender.Get());
    if (checkBox == nullptr)
        return;
    const RCPtr<LControl> keep(this);
    // The box's parent is the row control, and the list translates that into the item it currently
    // shows. A row without an item gives an index outside the range and ends here.
    const int32_t index = GetItemIndexOfRow(checkBox->GetParent());
    if (index < 0 || index >= GetItemCount())
        return;
    // The value is read and packed before the selection changes, so the notification carries the
    // value the box had on arrival, even if selecting the item causes further changes.
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
    // The button's value is a double, and 0.5 is the dividing line: 1.0 stores checked, 0.0
    // unchecked. The row is not refreshed, since the value came from its box.
    StoreChecked(index, value >= 0.5);
    SelectItems(index, index, !multipleSelection);
    // Sent last, so listeners find the flag, the count and the selection already up to date.
    Send(LNotification::Create(notificationId, RCPtr<LRefCountedObject>(param)));
}

int LCheckedListBox::OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>&)
{
    HandleCheckBox(sender, NID_ITEM_CHECK_CHANGE);
    return 1;
}

int LCheckedListBox::OnCheckBoxClick(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>&)
{
    HandleCheckBox(sender, NID_ITEM_CHECKBOX_CLICKED);
    return 1;
}

// ---------------------------------------------------------------------------
// Creation and notifications

SVRESULT LCheckedListBox::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LListBox::Initialize();
    // Rows made during the list box's initialisation may have made the table
    // already; it keeps their handlers.
    if (!checkedHandler)
        checkedHandler = LNotificationHandler<LCheckedListBox>::Create(this);
    // The item icons are the parts of look 3, of a plain checked list box
    // only: popup menus and tree views use their looks otherwise.
    const RCPtrArray<LLook>& allLooks = GetLooks();
    // The exact type is compared, so a derived class fails the test even though it is also a
    // checked list box. The count and the slot are tested before the look is used.
    if (typeid(*this) == typeid(LCheckedListBox) && allLooks.GetCount() > kItemBitmapLook &&
        allLooks.GetItem(unsigned(kItemBitmapLook)))
    {
        const RCPtr<LLookDescriptor>& look = allLooks.GetItem(unsigned(kItemBitmapLook))->GetDescriptor();
        if (look)
        {
            const DockedPartArray& parts = look->GetDockedParts();
            for (int32_t i = 0; i < parts.GetCount(); ++i)
            {
                const RCPtr<LDockedPart>& docked = parts.GetItem(unsigned(i));
                const RCPtr<LVisualPartDescriptor> part =
                    docked ? docked->GetPart() : RCPtr<LVisualPartDescriptor>();
                const RCPtr<LVisualPart> visual = part ? part->GetVisualPart() : RCPtr<LVisualPart>();
                // Parts without a bitmap are skipped and leave no gap. If the second of three
                // parts has none, two bitmaps remain: item 1 shows the third part's, and item 2
                // starts again with the first.
                if (visual && visual->GetBitmap())
                    itemBitmaps.push_back(visual->GetBitmap());
            }
        }
        SetCheckBoxesPassive(true);
        // Rows made already show the icons from now on.
        RefreshRowsFrom(GetTopIndex());
    }
    return result;
}

int LCheckedListBox::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>& notification)
{
    // The list's table gets the check box notifications first; a zero answer passes the
    // notification on to the list box.
    if (checkedHandler && IsCreated())
    {
        const int handled = checkedHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LListBox::ReceiveNotification(sender, notification);
}

int LCheckedListBox::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                            const char16_t* idText)
{
    // SetAutoCheck relies on this step to take a check box's old handler out of the list's table.
    if (checkedHandler)
        checkedHandler->RemoveHandler(distributor, idText);
    return LListBox::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------

void CreateCheckedListBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor)
{
    // The new control is handed back through out; the template is given the class, so this
    // function and the next differ only in what they build.
    CreateControlOfClass<LCheckedListBox>(out, parent, descriptor);
}

void CreateCheckedListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LCheckedListBoxItem>(out, parent, descriptor);
}

} // namespace SV
