// LLook: one appearance of a control, built from a look descriptor.
//
// A look places the parts of its descriptor in the control's rectangle:
//   - the client part fills the inner area (the rectangle less the client
//     part's offsets);
//   - each docked (non-client) part sits against the edges its offsets name:
//     with both edges of an axis given it stretches between them, with one it
//     sits against that edge with its width (or height), with none it is
//     centred;
//   - an optional overlay part, set by the control, is drawn over the client
//     area, and may hide the client part;
//   - the label text (an LFontText) is laid out in the label area that the
//     descriptor's text properties give relative to the look's size.
//
// SetSize computes the rectangles once per size.  The drawing operations take
// the renderer (its current context's state: offset and clip) and the update
// region in the context's target coordinates, and draw each part once for
// every update rectangle it meets, clipped to that rectangle.  When the look
// has a clip region of its own, drawing is limited to it.
//
// The label is drawn in the colour of the text foreground part at (0, 0).  A
// foreground part that is an image or a gradient has no single colour: the
// label is then not drawn, one line says so on the debug output (once per
// look), and painting goes on.
//
// GetColorAtPoint answers the colour under a point for hit testing: the first
// docked part that is not transparent there, else the overlay when it is not
// transparent there, else the client part.
//
// The visual parts come from the descriptors' caches, so looks built from one
// descriptor share them; a part lives while a look (or a control) holds it.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/render/FontText.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LBitmap;
class LFont;
class LLookDescriptor;
class LRenderer;
class LVisualPart;

class LLook : public virtual LRefCountedObject
{
public:
    // A new look for the descriptor (which must not be null), laid out at
    // 0 x 0; wordWrap is the label's wrap flag.
    static RCPtr<LLook> Create(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap);

    // The client rectangle a look of the descriptor has at W x H.
    static RectL ClientRectFor(const LLookDescriptor& descriptor, int32_t width, int32_t height);

    // Lays the look out for W x H; answers 1 (also when the size is the one
    // laid out already, which changes nothing).
    SVRESULT SetSize(int32_t width, int32_t height);

    // The docked parts, in the descriptor's order; 0.
    virtual SVRESULT DrawNonClientParts(LRenderer& renderer, const RectRegion& region);
    // The client part (unless an overlay hides it) and the overlay; 0.
    virtual SVRESULT DrawClientPart(LRenderer& renderer, const RectRegion& region);
    // The label's lines at their rectangles less textOffset, rounded half
    // away from zero, in the foreground part's colour; 1 when the look has no
    // label, else 0.
    virtual SVRESULT DrawLabelText(LRenderer& renderer, const RectRegion& region,
                                   const PointT<double>& textOffset);

    // The colour at a point in the look's coordinates; 0x00FFFFFF when
    // nothing is there.
    uint32_t GetColorAtPoint(const PointT<int32_t>& point) const;

    // LFontText::SetText / SetFont on the label and their answer; true when
    // the look has no label.
    bool SetLabelText(const WideString& text);
    bool SetLabelFont(const RCPtr<LFont>& font);

    // The overlay: with a bitmap, a new visual part of it (no name, the
    // bitmap's size, resizeType, no colorizer, alpha factor 1, no mask), and
    // hideClient says whether the client part is still drawn under it;
    // answers 0.  A null bitmap removes the overlay: 0, or 1 when there was
    // none.
    SVRESULT SetOverlayPart(const RCPtr<LBitmap>& bitmap, int32_t resizeType, bool hideClient);
    // Replaces the part whose colour the label is drawn in: E_INVALIDARG for
    // a null part, else 0.
    SVRESULT SetTextForegroundPart(const RCPtr<LVisualPart>& part);

    // The area the look's drawing is limited to (look coordinates); an empty
    // region limits nothing.
    void SetClipRegion(const RectRegion& region) { mClipRegion = region; }
    void ClearClipRegion() { mClipRegion.Clear(); }
    const RectRegion& GetClipRegion() const noexcept { return mClipRegion; }

    // ---- readers
    const RCPtr<LLookDescriptor>& GetDescriptor() const noexcept { return mDescriptor; }
    const RCPtr<LVisualPart>& GetTextForegroundPart() const noexcept { return mTextForegroundPart; }
    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetHeight() const noexcept { return mHeight; }
    const RectL& GetClientRect() const noexcept { return mClientRect; }
    const std::vector<RectL>& GetDockedRects() const noexcept { return mDockedRects; }
    // One entry per docked part; null where a part cannot be built.
    const std::vector<RCPtr<LVisualPart>>& GetDockedParts() const noexcept { return mDockedParts; }
    const RCPtr<LVisualPart>& GetClientPart() const noexcept { return mClientPart; }
    const RCPtr<LVisualPart>& GetOverlayPart() const noexcept { return mOverlayPart; }
    bool GetHideClientUnderOverlay() const noexcept { return mHideClientUnderOverlay; }
    // Null when the descriptor has no text properties.
    const RCPtr<LFontText>& GetLabel() const noexcept { return mLabel; }
    int32_t GetLabelX() const noexcept { return mLabelX; }
    int32_t GetLabelY() const noexcept { return mLabelY; }
    // (labelX, labelY, the label's area size); all 0 without a label.
    RectL GetLabelRect() const;

protected:
    LLook() = default;
    ~LLook() override;

    // Builds the look from the descriptor and lays it out again at the
    // current size.
    void Initialize(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap);

private:
    RCPtr<LLookDescriptor> mDescriptor;
    RCPtr<LVisualPart> mTextForegroundPart;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RectL mClientRect;
    std::vector<RectL> mDockedRects;
    std::vector<RCPtr<LVisualPart>> mDockedParts;
    RCPtr<LVisualPart> mClientPart;
    RCPtr<LVisualPart> mOverlayPart;
    bool mHideClientUnderOverlay = false;
    RCPtr<LFontText> mLabel;
    int32_t mLabelX = 0;
    int32_t mLabelY = 0;
    RectRegion mClipRegion;
    // SetSize has laid the look out at mWidth x mHeight.
    bool mLaidOut = false;
    // The label could not be drawn once and the debug output was told.
    bool mLabelFillReported = false;
};

} // namespace SV
