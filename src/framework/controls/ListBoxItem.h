// LListBoxItem: the row control of a list box.
//
// A row shows whichever item its list box hands it: the item's text as its
// label, the item's value as its value (0.5 or more: selected) and the item's
// marked and separator flags.  It draws nothing of its own; it picks one of
// fourteen looks from its state:
//
//   state     plain  marked  selected  selected+marked
//   normal      0      3        7          10
//   hover       1      4        8          11
//   pressed     2      5        9          12
//
// a disabled row 6 (13 when selected), a separator 13.  Rows never take the
// keyboard focus (the list box does).  In a popup list a press on a row
// hands the capture to the list box, which follows the drag itself.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"

#include <cstdint>

namespace SV
{

class LListBoxItem : public LControl
{
public:
    LListBoxItem(const RCPtr<LControl>& parent, const WideString& name);

    // The look for a state, from the row's flags and conditions:
    // separator, enabled (counting the parents), selected (value >= 0.5),
    // marked, hovered (hover or forced hover), captured, left-dragging.
    static int32_t ChooseStateLook(bool separator, bool enabled, bool selected, bool marked, bool hovered,
                                   bool captured, bool leftDragging) noexcept;

    // The row's own virtual operation: the look for its present state.
    virtual int32_t GetStateLookIndex();

    // Sets the state look (with redraw) and invalidates the whole row.
    void UpdateLook();
    // When the flag changes: stores it and updates the look.
    void SetMarked(bool flag);
    // When the flag changes: stores it, empties the text when it becomes
    // true, and updates the look.
    void SetSeparator(bool flag);
    // Set by the list box: in popup mode presses capture on the list.
    void SetPopup(bool flag) noexcept { popup = flag; }
    // The row shows its list's tool tip.
    void SetUseParentTooltip(bool flag) noexcept { useParentTooltip = flag ? 1 : 0; }

    bool IsMarked() const noexcept { return marked; }
    bool IsPopup() const noexcept { return popup; }
    bool IsSeparator() const noexcept { return separator; }

    // LControl operations.
    SVRESULT OnValueChanged() override;
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Makes the row not focusable; 0.
    SVRESULT PostInitialize() override;
    // The label text when it does not fit the row, else the tool-tip text.
    WideString GetTooltipText() override;
    // In popup mode with a parent: the capture starts on the parent, the
    // point moved by the row's position in it.
    SVRESULT BeginMouseCapture(int32_t button, int32_t x, int32_t y) override;

protected:
    ~LListBoxItem() override;

    bool marked = false;
    bool popup = false;
    bool separator = false;
};

// The create function of "Framework.ListBoxItem" and "Framework.OverlayButton".
void CreateListBoxItem(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
