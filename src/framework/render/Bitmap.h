// The framework's image: a decoded PNG file or program resource, or a
// rectangle of another bitmap.
//
// LBitmap::GetBitmap loads images through one process-wide cache by name, so
// every part that names the same image shares one decoded image.  Keys:
//   - a name beginning with "::" names a program resource of type "GDIPLUS";
//     its key is the whole name with ASCII letters upper-cased, so
//     "::button.png" and "::BUTTON.PNG" are one image;
//   - any other name is a file; its key is the absolute, lexically normalised
//     path with its case kept (Linux file names differ by case).
// The cache's reference is counted as a self-reference of the bitmap, so the
// cache alone does not keep an image alive: when the last outside reference
// goes, the bitmap leaves the cache and a later GetBitmap decodes it again.
//
// Pixels are straight ARGB words (Platform::PixelImage).  A sub-bitmap has no
// image of its own: it names a rectangle (GetX, GetY, GetWidth, GetHeight) of
// its owner's image, which GetImage returns.  The rectangle is not clipped to
// the image; pixel reads outside the image give 0.
//
// Each bitmap has a cache identity (GetCacheObjectKey) for caches of things
// drawn from it; tinting a bitmap in place renews the identity of that bitmap
// and of its owner.
//
// Bitmaps and the cache belong to the user-interface thread; nothing here is
// locked.
#pragma once

#include "framework/containers/CacheIdentity.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/PixelBuffer.h"
#include "framework/runtime/RGBAColor.h"
#include "platform/graphics/PixelImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace SV
{

class LColorizer;
class LBitmapData;

// How LBitmapData locks an image (the values of the platform's lock modes).
enum ImageLockMode : uint32_t
{
    kImageLockModeRead = 1,
    kImageLockModeWrite = 2,
};

class LBitmap : public virtual LRefCountedObject, public CacheIdentity
{
public:
    // Empty: rectangle 0, 0, 0, 0, no source, no names, no image.
    LBitmap();
    // Loads the image of name (a file path, or "::" and a resource file name);
    // cacheKey is stored as the bitmap's key.  A failed load leaves no image
    // and raises no error.
    LBitmap(const WideString& name, const WideString& cacheKey);

    // The cached bitmap of that name, loading and caching it on first use;
    // null when the image cannot be loaded (nothing is cached then).
    static RCPtr<LBitmap> GetBitmap(const WideString& name);

    // The key under which GetBitmap caches the name.
    static WideString MakeCacheKey(const WideString& name);

    // The number of bitmaps in the cache.
    static size_t GetCacheCount();

    // The program-wide null bitmap pointer handed out when there is no bitmap.
    static const RCPtr<LBitmap>& GetNullBitmap();

    // The image this bitmap draws from: its own, else its owner's; null when
    // there is none.
    const Platform::PixelImage* GetImage() const noexcept;

    int32_t GetX() const noexcept { return mX; }
    int32_t GetY() const noexcept { return mY; }
    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetHeight() const noexcept { return mHeight; }
    // The owner of the image for a sub-bitmap; null for a bitmap that owns
    // its image.
    const RCPtr<LBitmap>& GetSource() const noexcept { return mSource; }
    const WideString& GetName() const noexcept { return mName; }
    const WideString& GetCacheKey() const noexcept { return mCacheKey; }

    // A new bitmap for the rectangle (x, y, width, height) of this one;
    // a width or height <= 0 means the whole bitmap.
    RCPtr<LBitmap> CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height);

    // A new bitmap (an LBitmap) owning a copy of this bitmap's rectangle of
    // its image; without an image, or when the rectangle is not inside it,
    // the copy has the size but no image.
    ConstRCPtr<LRefCountedObject> CreateCopy() const override;
    // The same, typed.
    RCPtr<LBitmap> CreateBitmapCopy() const;

    // The colour of pixel (x, y) of the rectangle, each channel byte / 255;
    // all zero outside the image.
    RGBAColor GetPixel(int32_t x, int32_t y) const;

    // Locked pixel access for reading.  A sub-bitmap locks its owner's whole
    // rectangle.
    RCPtr<LBitmapData> LockPixels();

    // Tints the bitmap's rectangle of its image in place: each colour byte
    // becomes trunc(((byte / 255) * (1 - c) + channel * c) * 255 + 0.5) with
    // c = colour alpha * alphaFactor; alpha bytes are kept.
    static void ApplyColorizer(const RCPtr<LBitmap>& bitmap, const RCPtr<LColorizer>& colorizer,
                               float alphaFactor);
    // A new tinted bitmap for a visual part: a tinted copy of image, or of
    // mask, or (with neither) a colour fill of width x height.
    static RCPtr<LBitmap> ApplyColorizer(const RCPtr<LColorizer>& colorizer, float alphaFactor, int32_t width,
                                         int32_t height, const RCPtr<LBitmap>& image,
                                         const RCPtr<LBitmap>& mask);
    // A new width x height bitmap filled with the colorizer's colour, its
    // alpha multiplied by alphaFactor.
    static RCPtr<LBitmap> CreateColorizedBitmap(const RCPtr<LColorizer>& colorizer, float alphaFactor,
                                                int32_t width, int32_t height);
    // A new width x height bitmap whose every pixel is color.ToARGB().
    static RCPtr<LBitmap> CreateFilledBitmap(int32_t width, int32_t height, const RGBAColor& color);
    // Gradient fills are not supported: always throws.
    static RCPtr<LBitmap> CreateGradientFilledBitmap(int32_t width, int32_t height, bool radial);

    // Leaves the cache when only the cache's reference is left.
    SVRESULT CanDestroy() override;

    WideString ToString() const override;

protected:
    ~LBitmap() override;

private:
    friend class LBitmapData;

    // The bitmap whose own image GetImage returns (this or the owner).
    LBitmap* ImageOwner() noexcept;
    // Tints this bitmap's rectangle of its image with three byte tables.
    void Tint(const RGBAColor& color, float c);

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RCPtr<LBitmap> mSource;
    WideString mName;
    WideString mCacheKey;
    std::unique_ptr<Platform::PixelImage> mImage;
};

// Locked pixels of a bitmap's rectangle.  The pixels stay valid while the
// object lives (it holds the bitmap).  GetPixelAddress answers null for a
// pixel outside the locked rectangle and when the lock failed (the
// rectangle is not inside the image, or there is no image); a failed lock
// has width, height and row length 0.
class LBitmapData : public IPixelBuffer<int32_t>, public virtual LRefCountedObject
{
public:
    // Locks bitmap's rectangle of its image.  parentBuffer must be null
    // (else "Domain Error").
    LBitmapData(const RCPtr<LBitmap>& bitmap, uint32_t lockMode,
                const RCPtr<IPixelBuffer<int32_t>>& parentBuffer = RCPtr<IPixelBuffer<int32_t>>());

    int32_t GetWidth() const override { return mLockWidth; }
    int32_t GetHeight() const override { return mLockHeight; }
    int32_t GetRowLength() const override { return mStride / 4; }
    const int32_t* GetPixelAddress(int32_t x, int32_t y) const override;
    int32_t* GetPixelAddress(int32_t x, int32_t y) override;

    uint32_t GetLockMode() const noexcept { return mLockMode; }
    const RCPtr<LBitmap>& GetBitmap() const noexcept { return mBitmap; }

protected:
    // A lock for writing renews the cache identity of the bitmap (and its
    // owner) when it ends.
    ~LBitmapData() override;

private:
    RCPtr<LBitmap> mBitmap;
    int32_t mLockWidth = 0;
    int32_t mLockHeight = 0;
    int32_t mStride = 0;
    uint32_t mPixelFormat = 0;
    int32_t* mScan0 = nullptr;
    uint32_t mLockMode = 0;
    RCPtr<IPixelBuffer<int32_t>> mParentBuffer;
};

} // namespace SV
