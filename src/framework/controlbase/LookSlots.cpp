/*
 * Creates looks on demand from a source list. Reset makes one empty slot for each source entry,
 * and GetItem fills a slot when it is first asked for. Size, label text and font are remembered as
 * well as passed to the looks already made, so a look made later starts out like its siblings.
 * Made, Has and GetClientRect answer without filling a slot.
 */
#include "framework/controlbase/LookSlots.h"

#include "framework/render/Font.h"

namespace SV
{

void LLookSlots::Reset(const RCPtr<LLookList>& list, bool wordWrap)
{
    // Must come first, since it clears the source and the values remembered for the old looks.
    RemoveAll();
    mSource = list;
    mWordWrap = wordWrap;
    const int count = list ? list->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        mLooks.AddItem(RCPtr<LLook>());
}

SVRESULT LLookSlots::RemoveAll()
{
    mSource = nullptr;
    mWidth = 0;
    mHeight = 0;
    mSized = false;
    mHasLabelText = false;
    mLabelText = WideString();
    mLabelFont = nullptr;
    return mLooks.RemoveAll();
}

int LLookSlots::AddItem(const RCPtr<LLook>& look)
{
    // The look is stored as given; the remembered size, text and font are not applied to it.
    return mLooks.AddItem(look);
}

bool LLookSlots::IsPending(unsigned index) const noexcept
{
    // The source and its range are tested before the slot is read. A null source entry is never
    // pending, so its slot stays empty.
    return mSource && index < unsigned(mSource->GetCount()) && !mLooks.GetItem(index) &&
           mSource->GetItem(index);
}

bool LLookSlots::Has(int32_t index) const noexcept
{
    if (index < 0 || index >= mLooks.GetCount())
        return false;
    return mLooks.GetItem(unsigned(index)) || IsPending(unsigned(index));
}

const RCPtr<LLook>& LLookSlots::GetItem(unsigned index)
{
    RCPtr<LLook>& slot = mLooks.GetItem(index);
    if (!slot && IsPending(index))
    {
        // Made with what its siblings were given, in the order a control
        // gives it: font and text, then the size.
        RCPtr<LLook> look = LLook::Create(mSource->GetItem(index), mWordWrap);
        if (mLabelFont)
            look->SetLabelFont(mLabelFont);
        if (mHasLabelText)
            look->SetLabelText(mLabelText);
        // The flag tells a size of 0 by 0 from no size set.
        if (mSized)
            look->SetSize(mWidth, mHeight);
        slot = look;
    }
    return slot;
}

LLook* LLookSlots::Made(int32_t index) const noexcept
{
    if (index < 0 || index >= mLooks.GetCount())
        return nullptr;
    return mLooks.GetItem(unsigned(index)).Get();
}

const RCPtrArray<LLook>& LLookSlots::All()
{
    for (int i = 0; i < mLooks.GetCount(); ++i)
        GetItem(unsigned(i));
    return mLooks;
}

bool LLookSlots::GetClientRect(int32_t index, RectL& out) const
{
    if (const LLook* look = Made(index))
    {
        out = look->GetClientRect();
        return true;
    }
    if (!Has(index))
        return false;
    // Has succeeded without a made look, so the slot is pending and the source entry exists.
    out = LLook::ClientRectFor(*mSource->GetItem(unsigned(index)), mWidth, mHeight);
    return true;
}

void LLookSlots::SetSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
    mSized = true;
    for (int i = 0; i < mLooks.GetCount(); ++i)
    {
        // Reads the slot directly, as GetItem would create the look.
        if (LLook* look = mLooks.GetItem(unsigned(i)).Get())
            look->SetSize(width, height);
    }
}

void LLookSlots::SetLabelText(const WideString& text)
{
    mLabelText = text;
    mHasLabelText = true;
    for (int i = mLooks.GetCount() - 1; i >= 0; --i)
    {
        if (LLook* look = mLooks.GetItem(unsigned(i)).Get())
            look->SetLabelText(text);
    }
}

void LLookSlots::SetLabelFont(const RCPtr<LFont>& font)
{
    mLabelFont = font;
    for (int i = mLooks.GetCount() - 1; i >= 0; --i)
    {
        if (LLook* look = mLooks.GetItem(unsigned(i)).Get())
            look->SetLabelFont(font);
    }
}

} // namespace SV
