// The drop-down controls: LDropDownControl, the base of every control that
// opens a part of its own when pressed, and the combo boxes built on it.
//
// LDropDownControl decides when a press opens and when it closes:
//   - a press on a closed control opens it (the left-button-down condition);
//   - a press on an open control closes it: giving the focus to the control
//     closes the drop-down and marks the press as a closing one, the press's
//     "NID_MOUSE_DOWN" turns that mark into "press consumed", and the
//     left-button-down condition then opens nothing;
//   - the focus leaving the control and its children closes it.
//
// LComboBox ("Framework.ComboBox", "Framework.ComboTextBox") shows the text of
// its selected item; its drop-down is its child "listBox", a list box in
// popup mode, which it places below or above itself by the room in the
// window.  An optional child "textBox" lets the user type an item's text.
// It sends "NID_SELECTION_CHANGE" (no parameter) when the selected index
// changes, "NID_DROPDOWN_OPENING" before the list opens, and passes on the
// text box's "NID_TEXTBOX_TEXT_CHANGE", "NID_TEXTBOX_VALIDATING" and
// "NID_TEXTBOX_VALIDATED" with the same parameter object.
//
// Items with the same text: the item that is selected and whose text is the
// one shown stays the chosen one - opening highlights it, and SetText and a
// validated text keep it - so that opening and pressing Enter never switch to
// another item of the same text.
//
// LCheckedComboBox ("Framework.CheckedComboBox", "Framework.ComboBoxWithIcons")
// is a combo box whose list is a checked list box; its child "checkBox" shows
// the check state and the bitmap of the selected item, it passes on the
// list's "NID_ITEM_CHECK_CHANGE", and it shows looks 7 to 13 while any item
// is checked.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlRoles.h"
#include "framework/controls/ListBox.h"

#include <cstdint>

namespace SV
{

class LButton;
class LCheckedListBox;
class LTextBox;

class LDropDownControl : public LControl, public IPopupControl
{
public:
    LDropDownControl(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The drop-down's own virtual operations, in table order.

    // The drop-down part exists, its layout says visible and it has a size.
    virtual bool IsOpen() = 0;
    // Shows or hides the drop-down part.
    virtual SVRESULT SetOpen(bool open) = 0;

    // IPopupControl: IsOpen (the drop-down part is the open popup).
    bool IsPopupOpen() override { return IsOpen(); }

    // =========================================================================
    // LControl operations.

    // LControl::SetFocus; then an open drop-down is closed and the press
    // that follows marked as a closing one, else that mark is cleared.
    SVRESULT SetFocus(bool forward) override;
    // At a left press: opens, unless the press closed the drop-down.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // LControl::Initialize, then the table with the own "NID_MOUSE_DOWN".
    SVRESULT Initialize() override;
    // The focus leaves the control and its children: the drop-down closes.
    SVRESULT KillFocus() override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    bool IsClosingPress() const noexcept { return closingPress; }
    bool IsPressConsumed() const noexcept { return pressConsumed; }

protected:
    ~LDropDownControl() override;

    // The own "NID_MOUSE_DOWN": a closing press is consumed.  0.
    int OnOwnMouseDown(const RCPtr<LNotificationDistributor>& sender,
                       const RCPtr<LNotification>& notification);

    // The look of a closed box (0 to 3: hover 2, focus 1), an open one
    // (openLook, openLook + 1 with hover) or a disabled one; look 0 when the
    // skin has no such look.
    SVRESULT ShowStateLook(int32_t openLook, int32_t disabledLook);
    // Esc closes the drop-down: true when the key was Esc.
    bool CloseOnEscape(const RCPtr<LKeyParam>& key);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LDropDownControl>> dropDownHandler;
    bool closingPress = false;
    bool pressConsumed = false;
};

class LComboBox : public LDropDownControl, public IDropDownListOwner
{
public:
    // The looks: closed (0 to 3: hover 2, focus 1), open (4, 5 with hover),
    // disabled 6.
    static constexpr int32_t kLookOpen = 4;
    static constexpr int32_t kLookDisabled = 6;
    // The room kept free between the list and the window's edges.
    static constexpr double kScreenMargin = 5.0;

    LComboBox(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The combo box's own virtual operations, in table order.

    // E_FAIL without a list; otherwise the list's SetItemCount and its
    // result; a selection at or beyond the new count is cleared, an open
    // list is placed again.
    virtual SVRESULT SetItemCount(int32_t count);
    // The one path by which the selection changes.  Without a list, or for
    // an index below 0 or out of range: no selection, -1 (a negative index
    // also clears the list's selection; the text stays).  Otherwise the
    // item's text becomes the label and the text box's text, and a changed
    // index sends "NID_SELECTION_CHANGE"; the index.
    virtual int32_t SetSelectedIndex(int32_t index);
    // The look for the state (see the look constants).
    virtual SVRESULT UpdateLook();

    // Shows a value: SetSelectedIndex, and when the index names no item,
    // no text either (the label and the text box emptied), so that a value
    // without an item never shows the item selected before.  The index.
    int32_t ShowItem(int32_t index);

    // =========================================================================
    // Items.

    // E_INVALIDARG for an empty item, E_FAIL without a list, the list's
    // negative result; otherwise the new item's index.  The selected item
    // stays selected (its index moves up when the item goes before it);
    // with nothing selected, an item whose text is the label is selected.
    SVRESULT InsertItem(int32_t index, const RCPtr<LRefCountedObject>& item);
    // The same with a text item.
    SVRESULT InsertItem(int32_t index, const WideString& text);
    // A text item at the end.
    SVRESULT AddItem(const WideString& text);
    // 0 without a list.
    int32_t GetItemCount() const;
    // Empty without a list or out of range.
    WideString GetItemText(int32_t index) const;

    // =========================================================================
    // LControl and LDropDownControl operations.

    // The label; when it changed, the item of that text (letter case
    // ignored: the selected one when it matches, else the last) is selected,
    // or none.  0 changed, 1 the same text.
    SVRESULT SetText(const WideString& text) override;
    // Stores the press point, then the drop-down's handling and the look.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Closed: Down and Enter open (0).  Open: Escape closes (0).  Else 1.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Escape closes the list; no key goes further up.
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override;
    SVRESULT Initialize() override;
    // "INITIAL_SELECTED_INDEX", 0 when absent.
    SVRESULT ReadCreateParams() override;
    // Hides the list and gives it its size limits.
    SVRESULT PostInitialize() override;
    // The whole label when it does not fit, else the control's tool tip.
    WideString GetTooltipText() override;
    bool IsOpen() override;
    // E_FAIL without a list, else 0.
    SVRESULT SetOpen(bool open) override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // =========================================================================
    // Readers.

    // The child "listBox" found at initialisation (only a list box).
    const RCPtr<LListBox>& GetListBox() const noexcept { return listBox; }
    // The child "textBox" as a text box, or null.
    RCPtr<LTextBox> GetTextBox() const;
    int32_t GetSelectedIndex() const noexcept { return selectedIndex; }
    int32_t GetInitialSelectedIndex() const noexcept { return initialSelectedIndex; }
    const PointT<double>& GetPressPoint() const noexcept { return pressPoint; }

protected:
    ~LComboBox() override;

    // The child "listBox" when it is a list box.
    RCPtr<LListBox> FindListBox() const;
    // For each axis whose skin minimum or maximum is 0: the list's limits
    // applied again, a minimum of 0 becoming the combo box's width (X) or a
    // row (Y); a list with a maximum height snaps to whole rows.
    SVRESULT SetListSizeLimits();
    // Places the list below or above the combo box for its items.
    void PlaceList(LListBox& list);
    // The item the opening list highlights.
    int32_t ItemToHighlight(LListBox& list);
    // The selected item's text matches (letter case ignored or not).
    bool SelectedItemMatches(const WideString& text, bool caseSensitive) const;
    // Sends a notification of the text box again from the combo box.
    int Relay(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // Handlers.
    int OnListVisibilityChanged(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification);
    int OnItemActivated(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);
    int OnTextBoxFocusChanged(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    int OnTextBoxValidated(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LComboBox>> comboHandler;
    RCPtr<LListBox> listBox;
    int32_t selectedIndex = -1;
    int32_t initialSelectedIndex = 0;
    // The pointer at the last left press, in the combo box's coordinates;
    // the list takes its capture there once it is placed.
    PointT<double> pressPoint;
};

class LCheckedComboBox : public LComboBox
{
public:
    // Added to the look while any item is checked.
    static constexpr int32_t kCheckedLookOffset = 7;

    LCheckedComboBox(const RCPtr<LControl>& parent, const WideString& name);

    // The list must be a checked list box; the check box takes its tool tip
    // from the combo box; icon mode when the list has item bitmaps.
    SVRESULT Initialize() override;
    // The selected item's bitmap on the check box, then the combo box's.
    SVRESULT PostInitialize() override;
    // The combo box's, then the look.
    SVRESULT SetItemCount(int32_t count) override;
    // The check box shows the item's check and bitmap, then the combo
    // box's selection.
    int32_t SetSelectedIndex(int32_t index) override;
    // The combo box's look, plus 7 while an item is checked.
    SVRESULT UpdateLook() override;

    // Stores the flag; the check box becomes passive with it.
    void SetIconMode(bool flag);
    bool IsIconMode() const noexcept { return iconMode; }
    const RCPtr<LCheckedListBox>& GetCheckedList() const noexcept { return checkedList; }
    // The child "checkBox" as a button, or null.
    RCPtr<LButton> GetCheckBox() const;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

protected:
    ~LCheckedComboBox() override;

    // Every look of the check box shows the bitmap (none for null).
    void ShowBitmap(const RCPtr<LBitmap>& bitmap);
    // The list's "NID_ITEM_CHECK_CHANGE": the look, then sent again.  1.
    int OnItemCheckChange(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LCheckedComboBox>> checkedHandler;
    RCPtr<LCheckedListBox> checkedList;
    bool iconMode = false;
};

// The create functions.
void CreateComboBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor);
void CreateCheckedComboBox(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                           const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
