// LLookSlots: a control's looks, each made when it is first needed.
//
// A control has one look per entry of its skin's look list, and most
// controls show one or two of them in their whole life (a button's hover,
// pressed and disabled looks, a knob's frames).  The slots take the list's
// entries as looks still to make and make each one when something reads it:
// GetItem, All, or a drawing or a hit test of a look with weight above 0.
//
// What a control gives all its looks at once (their size, the label text and
// the label font) goes through the slots: the looks made take it at once,
// the slots keep it for the looks still to make, and a look made later takes
// the same, so it holds exactly what it would have held had it been made
// with the others.  Anything set on one look (a clip region, an overlay, a
// text part) goes through GetItem, which makes it first.
//
// A slot is empty where the list's entry is null, and stays so.  AddItem
// appends a look made elsewhere.
//
// User-interface thread only.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/String.h"
#include "framework/render/Look.h"
#include "framework/runtime/Geometry.h"
#include "framework/skin/SkinDescriptors.h"

#include <cstdint>

namespace SV
{

class LFont;

class LLookSlots
{
public:
    // Drops every look and takes the list's entries (none for a null list)
    // as looks still to make, each with the label's wrap flag.
    void Reset(const RCPtr<LLookList>& list, bool wordWrap);
    // Drops every look; nothing is left to make.
    SVRESULT RemoveAll();
    // Appends a look made elsewhere; its index.
    int AddItem(const RCPtr<LLook>& look);

    int GetCount() const noexcept { return mLooks.GetCount(); }
    // True when slot i holds a look or makes one when asked.
    bool Has(int32_t index) const noexcept;
    // The look of slot i, made now when it was still to make; null for an
    // empty slot.  i must be below GetCount().
    const RCPtr<LLook>& GetItem(unsigned index);
    // The look of slot i only when it has been made.
    LLook* Made(int32_t index) const noexcept;
    // Every look, all made.
    const RCPtrArray<LLook>& All();

    // The client rectangle of slot i's look at the looks' size, without
    // making it; false for an empty slot.
    bool GetClientRect(int32_t index, RectL& out) const;

    // For every look, made or still to make.
    void SetSize(int32_t width, int32_t height);
    void SetLabelText(const WideString& text);
    void SetLabelFont(const RCPtr<LFont>& font);

private:
    bool IsPending(unsigned index) const noexcept;

    RCPtrArray<LLook> mLooks;
    // The entries of the looks still to make (the list the slots were reset
    // with), and the label's wrap flag for them.
    RCPtr<LLookList> mSource;
    bool mWordWrap = false;
    // What the looks were given since the reset.
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mSized = false;
    bool mHasLabelText = false;
    WideString mLabelText;
    RCPtr<LFont> mLabelFont;
};

} // namespace SV
