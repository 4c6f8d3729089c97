#include "framework/render/VisualPart.h"

#include "framework/render/Bitmap.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace SV
{

namespace
{

std::atomic<int32_t> gLiveParts{0};

// Natural size and drawn size count as equal below this difference.
constexpr float kSizeTolerance = 1.1920929e-6f;

// A float rounded half away from zero, saturated to the signed 32-bit range
// (PointT::Round's rule); NaN gives 0.  A float plus or minus one half is
// exact in double, so truncating it rounds exactly.
inline int32_t RoundFloat(float value)
{
    const double v = value;
    return TruncToInt32(v < 0 ? v - 0.5 : v + 0.5);
}

} // namespace

// ---------------------------------------------------------------------------

LVisualPart::LVisualPart(const WideString& name, const RCPtr<LBitmap>& bitmap, int32_t width, int32_t height,
                         int32_t resizeType, const RCPtr<LColorizer>& colorizer, float colorizerAlpha,
                         const RCPtr<LBitmap>& mask)
    : mName(name), mBitmap(bitmap), mWidth(width), mHeight(height), mResizeType(resizeType),
      mColorizer(colorizer), mColorizerAlpha(colorizerAlpha), mMask(mask)
{
    if (mBitmap)
    {
        mWidth = mBitmap->GetWidth();
        mHeight = mBitmap->GetHeight();
    }
    if (mColorizer && (mBitmap || mMask || mColorizer->GetColorType() != kColorTypeSolid))
    {
        // A tinted copy (or a fill); the caller's image stays as it is.
        mBitmap = LBitmap::ApplyColorizer(mColorizer, mColorizerAlpha, mWidth, mHeight, mBitmap, mMask);
    }
    if (mBitmap)
    {
        mImage = mBitmap->GetImage();
        mImageX = mBitmap->GetX();
        mImageY = mBitmap->GetY();
    }
    else if (mColorizer)
    {
        RGBAColor color = mColorizer->GetColor();
        color.alpha *= mColorizerAlpha;
        mColor = color.ToARGB();
        mHasColor = true;
    }
    gLiveParts.fetch_add(1, std::memory_order_relaxed);
}

LVisualPart::~LVisualPart()
{
    gLiveParts.fetch_sub(1, std::memory_order_relaxed);
    // Reverse declaration order.
    mDescriptor = nullptr;
    mMask = nullptr;
    mColorizer = nullptr;
    mBitmap = nullptr;
}

int32_t LVisualPart::GetLiveCount() noexcept
{
    return gLiveParts.load(std::memory_order_relaxed);
}

RCPtr<LVisualPart> LVisualPart::CreateWithImage(const WideString& name, const RCPtr<LBitmap>& image,
                                                int32_t resizeType, const RCPtr<LColorizer>& colorizer,
                                                float colorizerAlpha, const RCPtr<LBitmap>& mask)
{
    if (!image)
        return RCPtr<LVisualPart>();
    return RCPtr<LVisualPart>(new LVisualPart(name, image, image->GetWidth(), image->GetHeight(), resizeType,
                                              colorizer, colorizerAlpha, mask));
}

RCPtr<LVisualPart> LVisualPart::CreateWithoutImage(const WideString& name, const RCPtr<LColorizer>& colorizer,
                                                   int32_t width, int32_t height, int32_t resizeType,
                                                   float colorizerAlpha, const RCPtr<LBitmap>& mask)
{
    if (!colorizer)
        return RCPtr<LVisualPart>();
    return RCPtr<LVisualPart>(
        new LVisualPart(name, RCPtr<LBitmap>(), width, height, resizeType, colorizer, colorizerAlpha, mask));
}

// ---------------------------------------------------------------------------

SVRESULT LVisualPart::Draw(LRenderer& renderer, const PointT<float>& size)
{
    const PointT<int32_t> drawn = PointT<float>::Round(size);
    if (mBitmap)
    {
        renderer.DrawBitmap(mBitmap, RectL(0, 0, drawn.x, drawn.y), mResizeType);
        return 0;
    }
    if (!mColorizer)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LVisualPart::Draw");

    RGBAColor color = mColorizer->GetColor();
    color.alpha *= mColorizerAlpha;
    if (!(color.alpha > 0.0f))
        return 0;

    RectL rect(0, 0, drawn.x, drawn.y);
    if (mResizeType == kResizeCenter)
    {
        // 64-bit: sizes near the 32-bit limits do not wrap.
        rect = RectL(static_cast<int32_t>((int64_t(drawn.x) - mWidth) / 2),
                     static_cast<int32_t>((int64_t(drawn.y) - mHeight) / 2), mWidth, mHeight);
    }
    renderer.FillRect(rect, color, true);
    return 0;
}

// ---------------------------------------------------------------------------

uint32_t LVisualPart::ColorAt(int64_t x, int64_t y) const
{
    if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
        return kTransparentWhite;
    if (mBitmap)
    {
        // The bitmap's pixel, read straight from its image (what GetPixel
        // gives, packed again); a pixel outside the image is 0.
        if (mImage == nullptr)
            return 0;
        const int64_t px = x + mImageX;
        const int64_t py = y + mImageY;
        if (px < 0 || py < 0 || px >= mImage->width || py >= mImage->height)
            return 0;
        return mImage->At(static_cast<int32_t>(px), static_cast<int32_t>(py));
    }
    if (!mHasColor)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LVisualPart::GetColorAtPoint");
    return mColor;
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<int32_t>& point) const
{
    return ColorAt(point.x, point.y);
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<float>& point, const PointT<float>& size) const
{
    const float px = point.x;
    const float py = point.y;
    const float w = size.x;
    const float h = size.y;

    // Drawn at its natural size: the pixel under the point.
    if (std::fabs(w - float(mWidth)) < kSizeTolerance && std::fabs(h - float(mHeight)) < kSizeTolerance)
    {
        return ColorAt(RoundFloat(px), RoundFloat(py));
    }

    // Outside the drawn rectangle (a point or size that is not a number
    // included).
    if (!(px >= 0.0f && px < w && py >= 0.0f && py < h))
        return kTransparentWhite;

    switch (mResizeType)
    {
    case kResizeTile:
    {
        // A part of no width or height has no tile to repeat.
        const int32_t tileWidth = TruncToInt32(double(mWidth) + 0.5);
        const int32_t tileHeight = TruncToInt32(double(mHeight) + 0.5);
        if (tileWidth <= 0 || tileHeight <= 0)
            return kTransparentWhite;
        return ColorAt(TruncToInt32(double(px) + 0.5) % tileWidth,
                       TruncToInt32(double(py) + 0.5) % tileHeight);
    }
    case kResizeCenter:
    {
        return ColorAt(RoundFloat(px - (w - float(mWidth)) * 0.5f),
                       RoundFloat(py - (h - float(mHeight)) * 0.5f));
    }
    case kResizeStretch:
    {
        const float sx = float(mWidth) / w;
        const float sy = float(mHeight) / h;
        if (w >= float(mWidth) && h >= float(mHeight))
        {
            // Enlarged: one image pixel under the point.
            return ColorAt(TruncToInt32(double(sx * px)), TruncToInt32(double(sy * py)));
        }

        // Reduced: the point covers an area of the image; scan it column by
        // column for the first colour that is not transparent.
        // The area is (corner, max(sx, 1), max(sy, 1)) snapped by Normalize;
        // its corner is whole and its size positive already, so only the far
        // edges are snapped here.
        const PointT<float> corner = PointT<float>::Floor(PointT<float>(sx * px, sy * py));
        const int64_t left = TruncToInt32(double(corner.x));
        const int64_t top = TruncToInt32(double(corner.y));
        const int64_t right = TruncToInt32(double(FloorFloat(corner.x + std::max(sx, 1.0f))));
        const int64_t bottom = TruncToInt32(double(FloorFloat(corner.y + std::max(sy, 1.0f))));
        if (right <= left || bottom <= top)
            return kTransparentWhite;

        // Pixels outside the part are transparent and never the answer, so
        // only the part's own pixels are read; when none is opaque, the
        // answer is the last pixel of the area.
        const int64_t scanLeft = std::max<int64_t>(left, 0);
        const int64_t scanTop = std::max<int64_t>(top, 0);
        const int64_t scanRight = std::min<int64_t>(right, mWidth);
        const int64_t scanBottom = std::min<int64_t>(bottom, mHeight);
        for (int64_t x = scanLeft; x < scanRight; ++x)
        {
            for (int64_t y = scanTop; y < scanBottom; ++y)
            {
                const uint32_t color = ColorAt(x, y);
                if ((color >> 24) != 0)
                    return color;
            }
        }
        return ColorAt(right - 1, bottom - 1);
    }
    default:
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LVisualPart::GetColorAtPoint");
    }
}

// ---------------------------------------------------------------------------

void LVisualPart::SetDescriptor(const RCPtr<LVisualPartDescriptor>& descriptor)
{
    mDescriptor = descriptor;
    AdjustSelfRefCount(+1);
}

SVRESULT LVisualPart::CanDestroy()
{
    if (GetSelfRefCount() == 0)
        return 1;
    if (mDescriptor)
    {
        // Hold the descriptor: emptying its cache may drop the last other
        // reference to it only after this returns.
        RCPtr<LVisualPartDescriptor> descriptor = mDescriptor;
        if (descriptor->GetCachedVisualPart().Get() == static_cast<LRefCountedObject*>(this))
            descriptor->SetCachedVisualPart(RCPtr<LRefCountedObject>());
        AdjustSelfRefCount(-1);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The builders of the skin's descriptors.

RCPtr<LVisualPart> LVisualPartDescriptor::GetVisualPart()
{
    if (mVisualPart)
    {
        // Every look of the part asks: the cast is made once.
        if (mVisualPartAsPart == nullptr)
            mVisualPartAsPart = dynamic_cast<LVisualPart*>(mVisualPart.Get());
        return RCPtr<LVisualPart>(mVisualPartAsPart);
    }

    RCPtr<LVisualPart> part;
    try
    {
        RCPtr<LBitmap> mask;
        if (!mMask.IsEmpty())
        {
            if (RCPtr<LBitmap> file = LBitmap::GetBitmap(mMask.file))
                mask = file->CreateSubBitmap(mMask.x, mMask.y, mMask.width, mMask.height);
        }
        if (!mImage.IsEmpty())
        {
            RCPtr<LBitmap> image;
            if (RCPtr<LBitmap> file = LBitmap::GetBitmap(mImage.file))
                image = file->CreateSubBitmap(mImage.x, mImage.y, mImage.width, mImage.height);
            part = LVisualPart::CreateWithImage(mName, image, mResizeType, mColorizer, mColorizerAlpha, mask);
        }
        else
        {
            part = LVisualPart::CreateWithoutImage(mName, mColorizer, mWidth, mHeight, mResizeType,
                                                   mColorizerAlpha, mask);
        }
    }
    catch (const std::exception& error)
    {
        // A part the skin describes but that cannot be drawn (an image with
        // a mask, a gradient fill, a gradient or mask of no size) is no part,
        // as one whose image is missing: the looks skip it.
        const NarrowString name = NarrowFromWide(mName);
        DebugOutput::Get().Narrow() << "Visual part \"" << std::string_view(name.GetData(), name.GetLength())
                                    << "\" cannot be built: " << error.what() << std::endl;
        return RCPtr<LVisualPart>();
    }
    if (!part)
        return part;

    mVisualPart = RCPtr<LRefCountedObject>(part);
    mVisualPartAsPart = part.Get();
    part->SetDescriptor(RCPtr<LVisualPartDescriptor>(this));
    return part;
}

RCPtr<LVisualPart> LDockedPart::GetVisualPart() const
{
    if (!mPart)
        return RCPtr<LVisualPart>();
    return mPart->GetVisualPart();
}

} // namespace SV
