/*
 * Lays out and draws one skinned element made of docked parts, a client part, an optional overlay
 * and a text label. Initialize takes the pieces from a descriptor and SetSize turns their offsets
 * into rectangles, which the draw methods and GetColorAtPoint then share. Each draw method cuts
 * the update region into rectangles in the renderer's current coordinates, skips those that miss
 * its target and draws the piece under a clip. The docked rectangles and docked parts are parallel
 * arrays and must stay the same length.
 */
#include "framework/render/Look.h"

#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/Renderer.h"
#include "framework/render/VisualPart.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string_view>
#include <utility>

namespace SV
{

namespace
{

// Layout is computed in 64 bits and limited here, so extreme offsets end at the 32-bit range
// instead of wrapping round.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// value limited to lo..hi; lo when hi is below lo.
int64_t ClampTo(int64_t value, int64_t lo, int64_t hi)
{
    // std::clamp would be undefined for hi below lo, which a negative size produces. ClampTo(10,
    // 0, -5) gives max(0, -5) = 0.
    return std::max(lo, std::min(value, hi));
}

// The rectangles a drawing operation draws in, in the renderer's current
// coordinates, and the clip of the state they were taken in.  Kept inline
// for the usual handful of rectangles.
class DrawRects
{
public:
    DrawRects(LRenderer& renderer, const RectRegion& update, const RectRegion& lookClip)
    {
        double offsetX = 0.0;
        double offsetY = 0.0;
        if (const LRenderContextInfo* context = renderer.GetCurrentContext())
        {
            offsetX = context->state.offsetX;
            offsetY = context->state.offsetY;
            mClip = context->state.clip;
        }
        // An empty look clip means no limit, not that nothing is drawn.
        if (lookClip.IsEmpty())
        {
            Add(update, offsetX, offsetY);
            return;
        }
        // The look's own region in target coordinates, limited to the update.
        RectRegion limited(lookClip);
        // The look's region is in its own coordinates and the update is in target coordinates, so
        // it is shifted before the two are intersected. Add then takes the offset away again. At
        // offset 100, a look clip of 0..50 becomes 100..150; an update of 120..200 leaves
        // 120..150, which is stored as 20..50.
        limited.Offset(TruncToInt32(offsetX), TruncToInt32(offsetY));
        limited.IntersectWith(update);
        limited.Normalize();
        Add(limited, offsetX, offsetY);
    }

    size_t Count() const { return mCount; }
    const RectD& operator[](size_t i) const
    {
        // The first eight rectangles are inline and the rest follow in the vector, so index 8 is
        // mMore[0].
        return i < mInline.size() ? mInline[i] : mMore[i - mInline.size()];
    }

    // s = q ∩ target, when it has an area and meets the state's clip.
    bool Meets(RectD& s, const RectD& q, const RectD& target) const
    {
        if (!Intersect(s, q, target))
            return false;
        // The state's clip only decides whether the piece is drawn; s itself is not cut down to
        // it.
        RectD visible;
        return Intersect(visible, s, mClip);
    }

private:
    void Add(const RectRegion& region, double offsetX, double offsetY)
    {
        for (const RectRegion::Node* n = region.GetHead(); n != nullptr; n = n->next)
        {
            // Converted to double before subtracting, so neither the offsets nor the widths can
            // overflow 32 bits.
            const RectD q(double(n->left) - offsetX, double(n->top) - offsetY,
                          double(n->right) - double(n->left), double(n->bottom) - double(n->top));
            if (mCount < mInline.size())
                mInline[mCount] = q;
            else
                mMore.push_back(q);
            ++mCount;
        }
    }

    // Stays at this unlimited rectangle when the renderer has no current context, so Meets then
    // depends on the target alone.
    RectD mClip{RenderState::kNoClipOrigin, RenderState::kNoClipOrigin, RenderState::kNoClipSize,
                RenderState::kNoClipSize};
    std::array<RectD, 8> mInline;
    std::vector<RectD> mMore;
    size_t mCount = 0;
};

// Whether a text line at position, width wide and lineHeight high, lies
// near clip: its cell grown by 64 pixels and four line heights on every side
// meets the clip.  No glyph reaches that far beyond its cell, so a line that
// is not near draws nothing; lines that are near are drawn even when none of
// their ink shows.
bool NearClip(const RectD& clip, const PointT<int32_t>& position, float width, double lineHeight)
{
    const double margin = 64.0 + 4.0 * std::max(lineHeight, 0.0);
    const double w = width > 0.0f ? double(width) : 0.0;
    const double left = double(position.x) - margin;
    const double top = double(position.y) - margin;
    const double right = double(position.x) + w + margin;
    const double bottom = double(position.y) + std::max(lineHeight, 0.0) + margin;
    return left < clip.x + clip.width && right > clip.x && top < clip.y + clip.height && bottom > clip.y;
}

PointT<float> SizeOf(const RectL& rect)
{
    return PointT<float>(static_cast<float>(rect.width), static_cast<float>(rect.height));
}

std::string_view View(const NarrowString& text)
{
    // The view points into text, which must outlive it; DrawLabelText keeps its strings in locals
    // for this reason.
    return std::string_view(text.GetData(), text.GetLength());
}

} // namespace

// ---------------------------------------------------------------------------

RCPtr<LLook> LLook::Create(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap)
{
    RCPtr<LLook> look(new LLook());
    look->Initialize(descriptor, wordWrap);
    return look;
}

LLook::~LLook()
{
    mClipRegion.Clear();
}

void LLook::Initialize(const RCPtr<LLookDescriptor>& descriptor, bool wordWrap)
{
    // May run again on a look in use. Everything taken from the old descriptor is dropped first,
    // so a piece the new one lacks does not linger. The overlay and the clip region are not
    // touched.
    mDescriptor = descriptor;
    mTextForegroundPart = nullptr;
    mClientPart = nullptr;
    mDockedRects.clear();
    mDockedParts.clear();
    if (mDescriptor.IsNull())
    {
        mLabel = nullptr;
    }
    else
    {
        if (const RCPtr<LVisualPartDescriptor>& foreground = mDescriptor->GetTextForegroundPart())
            mTextForegroundPart = foreground->GetVisualPart();

        if (mDescriptor->HasTextProperties())
        {
            // An existing label object is kept and only its wrapping and alignment are updated; it
            // is dropped when the new descriptor has no text properties.
            if (mLabel.IsNull())
                mLabel = LFontText::Create();
            mLabel->SetWordWrap(wordWrap);
            mLabel->SetHAlign(mDescriptor->GetTextHAlign());
            mLabel->SetVAlign(mDescriptor->GetTextVAlign());
        }
        else
        {
            mLabel = nullptr;
        }

        if (const RCPtr<LDockedPart>& client = mDescriptor->GetClientPart())
            mClientPart = client->GetVisualPart();

        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge size. Both arrays get empty entries here, and SetSize fills them.
        const size_t count = static_cast<size_t>(std::max(0, mDescriptor->GetDockedParts().GetCount()));
        mDockedRects.assign(count, RectL());
        mDockedParts.assign(count, RCPtr<LVisualPart>());
    }

    // Lay out again at the current size.
    mLaidOut = false;
    SetSize(mWidth, mHeight);
}

RectL LLook::ClientRectFor(const LLookDescriptor& descriptor, int32_t width, int32_t height)
{
    const int64_t W = width;
    const int64_t H = height;
    // The look less the client part's offsets, kept inside the look.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    if (const RCPtr<LDockedPart>& client = descriptor.GetClientPart())
    {
        left = client->GetOffsetLeft();
        top = client->GetOffsetTop();
        right = client->GetOffsetRight();
        bottom = client->GetOffsetBottom();
    }
    // Right and bottom offsets count from the far edges, so an inset is negative. With a width of
    // 200, left 10 and right -10, cx is 10 and the width is 200 - 10 - 10 = 180. Offsets beyond
    // the look are cut to it, and a negative look size gives an empty rectangle. Without a client
    // part the whole look is the client area.
    const int64_t cx = ClampTo(left, 0, W);
    const int64_t cy = ClampTo(top, 0, H);
    return RectL(Saturate(cx), Saturate(cy), Saturate(ClampTo(W + right - cx, 0, W - cx)),
                 Saturate(ClampTo(H + bottom - cy, 0, H - cy)));
}

SVRESULT LLook::SetSize(int32_t width, int32_t height)
{
    // The flag tells a look that was never laid out from one already laid out at this very size,
    // such as 0 x 0.
    if (mLaidOut && width == mWidth && height == mHeight)
        return 1;
    mLaidOut = true;
    mWidth = width;
    mHeight = height;
    // The size is stored even without a descriptor, so a later Initialize can lay out at it.
    if (mDescriptor.IsNull())
        return 1;

    const int64_t W = width;
    const int64_t H = height;
    mClientRect = ClientRectFor(*mDescriptor, width, height);

    // The docked parts.
    const DockedPartArray& docked = mDescriptor->GetDockedParts();
    // Limited to both lengths, because the arrays were sized in Initialize while the descriptor's
    // list is read afresh here.
    const size_t count = std::min(mDockedRects.size(), static_cast<size_t>(std::max(0, docked.GetCount())));
    for (size_t i = 0; i < count; ++i)
    {
        const RCPtr<LDockedPart>& dockedPart = docked.GetItem(static_cast<unsigned>(i));
        // An empty slot still resets its entries, so nothing from an earlier layout remains at
        // this index.
        if (dockedPart.IsNull())
        {
            mDockedRects[i] = RectL();
            mDockedParts[i] = nullptr;
            continue;
        }
        RCPtr<LVisualPart> part = dockedPart->GetVisualPart();
        int64_t naturalWidth = 0, naturalHeight = 0;
        if (!part.IsNull())
        {
            // The natural size comes from the visual part or, when there is none yet, from its
            // descriptor. It only counts where the docked part sets no width or height of its own.
            naturalWidth = part->GetWidth();
            naturalHeight = part->GetHeight();
        }
        else if (const RCPtr<LVisualPartDescriptor>& descriptor = dockedPart->GetPart())
        {
            naturalWidth = descriptor->GetWidth();
            naturalHeight = descriptor->GetHeight();
        }
        const int64_t pw = dockedPart->HasWidth() ? dockedPart->GetWidth() : naturalWidth;
        const int64_t ph = dockedPart->HasHeight() ? dockedPart->GetHeight() : naturalHeight;

        const uint32_t mask = dockedPart->GetOffsetMask();
        const bool hasLeft = (mask & kDockedOffsetLeft) != 0;
        const bool hasTop = (mask & kDockedOffsetTop) != 0;
        const bool hasRight = (mask & kDockedOffsetRight) != 0;
        const bool hasBottom = (mask & kDockedOffsetBottom) != 0;

        // Each axis is fixed by the offsets that are present, and the size fills in a missing
        // edge. With W = 200 and a part 30 wide, left 10 alone gives 10..40 and right -5 alone
        // gives 165..195. Both together stretch it over 10..195, and its own width is ignored.
        int64_t L = hasLeft ? dockedPart->GetOffsetLeft() : 0;
        int64_t T = hasTop ? dockedPart->GetOffsetTop() : 0;
        int64_t R = hasRight ? W + dockedPart->GetOffsetRight() : W;
        int64_t B = hasBottom ? H + dockedPart->GetOffsetBottom() : H;
        if (!hasLeft)
            L = R - pw;
        if (!hasTop)
            T = B - ph;
        if (!hasRight)
            R = L + pw;
        if (!hasBottom)
            B = T + ph;
        // With neither edge given, the values worked out above are replaced by a centred position:
        // (200 - 30) / 2 = 85, so 85..115. A part wider than the look starts at a negative
        // position.
        if (!hasLeft && !hasRight)
        {
            L = (W - pw) / 2; // toward zero
            R = L + pw;
        }
        if (!hasTop && !hasBottom)
        {
            T = (H - ph) / 2;
            B = T + ph;
        }
        // The edges become position and size, limited only at this point so that the arithmetic
        // above stays exact.
        mDockedRects[i] = RectL(Saturate(L), Saturate(T), Saturate(R - L), Saturate(B - T));
        mDockedParts[i] = std::move(part);
    }

    // The label area.
    if (!mLabel.IsNull())
    {
        const float fw = static_cast<float>(width);
        const float fh = static_cast<float>(height);
        // Each edge is a fixed distance plus a fraction of the look's size. With a width of 100,
        // left 4 + 0.0 and right -4 + 1.0 give 4..96, an area 92 wide.
        const float labelLeft =
            static_cast<float>(mDescriptor->GetTextLeftAbs()) + mDescriptor->GetTextLeftRel() * fw;
        const float labelRight =
            static_cast<float>(mDescriptor->GetTextRightAbs()) + mDescriptor->GetTextRightRel() * fw;
        const float labelTop =
            static_cast<float>(mDescriptor->GetTextTopAbs()) + mDescriptor->GetTextTopRel() * fh;
        const float labelBottom =
            static_cast<float>(mDescriptor->GetTextBottomAbs()) + mDescriptor->GetTextBottomRel() * fh;
        // The size is rounded but the position below is truncated, so the two can differ by a
        // pixel from the exact edges.
        mLabel->SetAreaSize(RoundToInt32(static_cast<double>(labelRight - labelLeft)),
                            RoundToInt32(static_cast<double>(labelBottom - labelTop)));
        mLabelX = TruncToInt32(labelLeft);
        mLabelY = TruncToInt32(labelTop);
    }
    return 1;
}

RectL LLook::GetLabelRect() const
{
    if (mLabel.IsNull())
        return RectL();
    // The position comes from the last SetSize and the size from the label itself.
    return RectL(mLabelX, mLabelY, mLabel->GetAreaWidth(), mLabel->GetAreaHeight());
}

// ---------------------------------------------------------------------------
// Drawing

SVRESULT LLook::DrawNonClientParts(LRenderer& renderer, const RectRegion& region)
{
    if (mDockedParts.empty())
        return 0;
    // Built once for all parts, since the renderer's offset and clip are the same at the start of
    // each one.
    const DrawRects rects(renderer, region, mClipRegion);
    for (size_t i = 0; i < mDockedParts.size(); ++i)
    {
        LVisualPart* part = mDockedParts[i].Get();
        // A slot can have a rectangle but no visual part; there is nothing to draw for it.
        if (part == nullptr)
            continue;
        const RectD target = RectD::ToDouble(mDockedRects[i]);
        for (size_t r = 0; r < rects.Count(); ++r)
        {
            RectD s;
            if (!rects.Meets(s, rects[r], target))
                continue;
            // The guard lives until the end of this iteration. The part is given its full size
            // rather than that of s, so a partial repaint scales an image just as a full one does.
            CAutoClip guard(&renderer, CAutoClip::kPushClip, target, s, nullptr, true);
            part->Draw(renderer, SizeOf(mDockedRects[i]));
        }
    }
    return 0;
}

SVRESULT LLook::DrawClientPart(LRenderer& renderer, const RectRegion& region)
{
    // The client part is left out only while an overlay is present and was set to hide it. The
    // flag alone, left over from a removed overlay, has no effect.
    const bool drawClient = !mClientPart.IsNull() && !(!mOverlayPart.IsNull() && mHideClientUnderOverlay);
    if (!drawClient && mOverlayPart.IsNull())
        return 0;
    const DrawRects rects(renderer, region, mClipRegion);
    const RectD target = RectD::ToDouble(mClientRect);
    const PointT<float> size = SizeOf(mClientRect);
    for (size_t r = 0; r < rects.Count(); ++r)
    {
        RectD s;
        if (!rects.Meets(s, rects[r], target))
            continue;
        CAutoClip guard(&renderer, CAutoClip::kPushClip, target, s, nullptr, true);
        if (drawClient)
            mClientPart->Draw(renderer, size);
        // Drawn after the client part under the same clip and at the same size, so it covers the
        // client part.
        if (!mOverlayPart.IsNull())
            mOverlayPart->Draw(renderer, size);
    }
    return 0;
}

SVRESULT LLook::DrawLabelText(LRenderer& renderer, const RectRegion& region, const PointT<double>& textOffset)
{
    // Returns 1 when there is no label, and 0 in all other cases, even if nothing was drawn.
    if (mLabel.IsNull())
        return 1;

    const RectD labelRect = RectD::ToDouble(GetLabelRect());
    const RectD whole(0.0, 0.0, double(mWidth), double(mHeight));
    const DrawRects rects(renderer, region, mClipRegion);
    for (size_t r = 0; r < rects.Count(); ++r)
    {
        RectD s;
        if (!rects.Meets(s, rects[r], labelRect))
            continue;
        // Two clips are nested: this one limits drawing to the piece being updated, and the inner
        // one keeps the text inside the label area. Both end with the iteration, in reverse order.
        CAutoClip outer(&renderer, CAutoClip::kPushClip, whole, s, nullptr, true);

        LVisualPart* foreground = mTextForegroundPart.Get();
        if (foreground == nullptr)
            continue;
        const RCPtr<LColorizer>& colorizer = foreground->GetColorizer();
        if (!foreground->GetBitmap().IsNull() || (!colorizer.IsNull() && colorizer->GetColorType() != 0))
        {
            // An image or a gradient has no single colour to draw text in.
            if (!mLabelFillReported)
            {
                mLabelFillReported = true;
                const NarrowString look =
                    mDescriptor.IsNull() ? NarrowString() : NarrowFromWide(mDescriptor->GetName());
                const NarrowString part = NarrowFromWide(foreground->GetName());
                DebugOutput::Get().Narrow()
                    << "Look \"" << View(look) << "\": the text foreground part \"" << View(part) << "\" is "
                    << (!colorizer.IsNull() && colorizer->GetColorType() != 0 ? "a gradient" : "an image")
                    << ", which text cannot be drawn in; the label is not drawn." << std::endl;
            }
            continue;
        }
        if (colorizer.IsNull())
            continue;

        CAutoClip inner(&renderer, CAutoClip::kPushClip, labelRect, labelRect, nullptr, true);
        // With no image and colour type 0, a single sample at (0, 0) gives the colour for the
        // whole text.
        const RGBAColor color = RGBAColor::FromARGB(foreground->GetColorAtPoint(PointT<int32_t>(0, 0)));
        const int count = mLabel->GetLineCount();
        const StringArray& lines = mLabel->GetLines();
        const std::vector<RectF>& lineRects = mLabel->GetLineRects();
        const RCPtr<LFont>& font = mLabel->GetFont();
        const double lineHeight = font.IsNull() ? 0.0 : double(font->GetHeight());
        // Read after the inner clip is in place, so that NearClip tests against the clip the text
        // will really be drawn with.
        const LRenderContextInfo* context = renderer.GetCurrentContext();
        for (int i = 0; i < count && i < lines.GetCount(); ++i)
        {
            const RectF& line = lineRects[static_cast<size_t>(i)];
            // The text offset scrolls the lines: a line at y = 40 with an offset of 25 is drawn at
            // 15.
            const PointT<int32_t> position(RoundToInt32(double(line.x) - textOffset.x),
                                           RoundToInt32(double(line.y) - textOffset.y));
            // A line far outside the clip is not handed to the renderer: it
            // would draw nothing, and at coordinates beyond the drawing
            // library's range it could draw in the wrong place.
            if (context != nullptr && !NearClip(context->state.clip, position, line.width, lineHeight))
                continue;
            renderer.DrawText(lines.GetItem(static_cast<unsigned>(i)), font, position, color);
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------

uint32_t LLook::GetColorAtPoint(const PointT<int32_t>& point) const
{
    // A part answers transparent white for a point outside the rectangle it
    // is drawn in, so such parts are not asked.
    auto inside = [&point](const RectL& rect)
    {
        // Subtracting in 64 bits avoids overflow for far-apart coordinates. The right and bottom
        // edges are exclusive: x = 10 with width 5 covers 10 to 14.
        const int64_t dx = int64_t(point.x) - rect.x;
        const int64_t dy = int64_t(point.y) - rect.y;
        return dx >= 0 && dx < rect.width && dy >= 0 && dy < rect.height;
    };
    auto offset = [&point](const RectL& rect)
    {
        return PointT<float>(static_cast<float>(int64_t(point.x) - rect.x),
                             static_cast<float>(int64_t(point.y) - rect.y));
    };
    // Docked parts are asked first, then the overlay, then the client part. The top byte is alpha,
    // so a fully transparent answer passes the question on to the next piece.
    for (size_t i = 0; i < mDockedParts.size(); ++i)
    {
        const LVisualPart* part = mDockedParts[i].Get();
        const RectL& rect = mDockedRects[i];
        if (part == nullptr || !inside(rect))
            continue;
        const uint32_t color = part->GetColorAtPoint(offset(rect), SizeOf(rect));
        if ((color >> 24) != 0)
            return color;
    }
    if (!inside(mClientRect))
        return LVisualPart::kTransparentWhite;
    const PointT<float> inClient = offset(mClientRect);
    const PointT<float> clientSize = SizeOf(mClientRect);
    if (!mOverlayPart.IsNull())
    {
        const uint32_t color = mOverlayPart->GetColorAtPoint(inClient, clientSize);
        if ((color >> 24) != 0)
            return color;
    }
    if (mClientPart.IsNull())
        return LVisualPart::kTransparentWhite;
    // The last piece to be asked, so its answer is returned even when it is transparent.
    return mClientPart->GetColorAtPoint(inClient, clientSize);
}

bool LLook::SetLabelText(const WideString& text)
{
    // A look without a label accepts the text and drops it, so true does not prove that anything
    // was stored.
    return mLabel.IsNull() ? true : mLabel->SetText(text);
}

bool LLook::SetLabelFont(const RCPtr<LFont>& font)
{
    return mLabel.IsNull() ? true : mLabel->SetFont(font);
}

SVRESULT LLook::SetOverlayPart(const RCPtr<LBitmap>& bitmap, int32_t resizeType, bool hideClient)
{
    if (!bitmap.IsNull())
    {
        // The new part replaces any earlier overlay. It needs no new layout, because
        // DrawClientPart always draws it in the client rectangle.
        mOverlayPart = LVisualPart::CreateWithImage(WideString(), bitmap, resizeType, nullptr, 1.0f, nullptr);
        mHideClientUnderOverlay = hideClient;
        return 0;
    }
    // A null bitmap removes the overlay: 0 means one was removed and 1 means there was none.
    if (mOverlayPart.IsNull())
        return 1;
    mOverlayPart = nullptr;
    return 0;
}

SVRESULT LLook::SetTextForegroundPart(const RCPtr<LVisualPart>& part)
{
    // Null is refused and the current part stays. A part set here lasts until the next Initialize,
    // which takes the foreground from the descriptor again.
    if (part.IsNull())
        return E_INVALIDARG;
    mTextForegroundPart = part;
    return 0;
}

} // namespace SV
