// LVisualPart: the drawing object of one skin part.
//
// A visual part is either an image (tinted when the part has a colorizer) or
// a flat colour, with the part's natural size and its resize rule (Stretch,
// Tile, Center).  Looks draw their client, docked and overlay parts through
// it, and ask it for the colour at a point when they decide whether a point
// of a control is transparent.
//
// Parts are built from part descriptors on first use and cached in the
// descriptor (LVisualPartDescriptor::GetVisualPart), so every look that uses
// one part shares one LVisualPart.  The descriptor's cache and the part's
// back reference to its descriptor form a cycle; the cache's reference is
// counted as a self-reference of the part, so a part that nobody but its
// descriptor holds is destroyed (CanDestroy empties the cache) and rebuilt
// the next time it is asked for.
//
// Colours are packed 0xAARRGGBB words; a point outside the part answers
// 0x00FFFFFF (white, alpha 0).
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>

namespace SV
{

namespace Platform
{
struct PixelImage;
}

class LBitmap;
class LColorizer;
class LRenderer;
class LVisualPartDescriptor;

class LVisualPart : public virtual LRefCountedObject
{
public:
    // The colour a point outside the part answers.
    static constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

    // bitmap may be null (a colour part); size is used only without a
    // bitmap (with one, the natural size is the bitmap's).  With a colorizer
    // and an image, a mask, or a gradient colorizer, the part draws a tinted
    // copy (or a filled bitmap); the given images are never changed.  A solid
    // colorizer alone makes a flat colour part.  Tinting errors (an image and
    // a mask together, an unsupported gradient, a zero size) are thrown.
    LVisualPart(const WideString& name, const RCPtr<LBitmap>& bitmap, int32_t width, int32_t height,
                int32_t resizeType, const RCPtr<LColorizer>& colorizer, float colorizerAlpha,
                const RCPtr<LBitmap>& mask);

    // A part drawing an image; null when image is null.
    static RCPtr<LVisualPart> CreateWithImage(const WideString& name, const RCPtr<LBitmap>& image,
                                              int32_t resizeType, const RCPtr<LColorizer>& colorizer,
                                              float colorizerAlpha, const RCPtr<LBitmap>& mask);
    // A part filled by its colorizer; null when colorizer is null.
    static RCPtr<LVisualPart> CreateWithoutImage(const WideString& name, const RCPtr<LColorizer>& colorizer,
                                                 int32_t width, int32_t height, int32_t resizeType,
                                                 float colorizerAlpha, const RCPtr<LBitmap>& mask);

    // Draws the part into (0, 0, width, height) of the renderer's current
    // coordinates, the size rounded half away from zero; the caller has moved
    // the origin to the part's corner and clipped.  A colour part with
    // Center fills its natural size centred (integer halves); a colour whose
    // alpha is not above 0 draws nothing.  Throws "Runtime Error" for a part
    // with neither bitmap nor colorizer.  Answers 0.
    virtual SVRESULT Draw(LRenderer& renderer, const PointT<float>& size);

    // The colour of the part at its natural size at (x, y).
    uint32_t GetColorAtPoint(const PointT<int32_t>& point) const;
    // The colour at point of the part drawn at size with its resize type.
    uint32_t GetColorAtPoint(const PointT<float>& point, const PointT<float>& size) const;

    // Stores the descriptor whose cache holds this part, and counts the
    // cache's reference as a self-reference.
    void SetDescriptor(const RCPtr<LVisualPartDescriptor>& descriptor);

    // When only the descriptor's cache holds the part: empties the cache so
    // that the part is destroyed.
    SVRESULT CanDestroy() override;

    // The name.
    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    // What is drawn; null for a flat colour part.
    const RCPtr<LBitmap>& GetBitmap() const noexcept { return mBitmap; }
    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetHeight() const noexcept { return mHeight; }
    int32_t GetResizeType() const noexcept { return mResizeType; }
    const RCPtr<LColorizer>& GetColorizer() const noexcept { return mColorizer; }
    float GetColorizerAlpha() const noexcept { return mColorizerAlpha; }
    const RCPtr<LBitmap>& GetMask() const noexcept { return mMask; }
    const RCPtr<LVisualPartDescriptor>& GetDescriptor() const noexcept { return mDescriptor; }

    // The number of visual parts alive in the process (for tests and
    // diagnostics).
    static int32_t GetLiveCount() noexcept;

protected:
    ~LVisualPart() override;

private:
    // The colour at (x, y) of the part at its natural size.
    uint32_t ColorAt(int64_t x, int64_t y) const;

    WideString mName;
    RCPtr<LBitmap> mBitmap;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mResizeType = 0;
    RCPtr<LColorizer> mColorizer;
    float mColorizerAlpha = 1.0f;
    RCPtr<LBitmap> mMask;
    RCPtr<LVisualPartDescriptor> mDescriptor;

    // What the colour queries read, worked out once: the bitmap's image and
    // where its rectangle starts in it, or the flat colour packed.
    const Platform::PixelImage* mImage = nullptr;
    int64_t mImageX = 0;
    int64_t mImageY = 0;
    bool mHasColor = false;
    uint32_t mColor = 0;
};

} // namespace SV
