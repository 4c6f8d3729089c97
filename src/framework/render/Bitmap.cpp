#include "framework/render/Bitmap.h"

#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "framework/runtime/FileUtilities.h"
#include "platform/graphics/PngDecoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SV
{

namespace
{

// The pixel format of every image: 32 bits, straight ARGB.
constexpr uint32_t kPixelFormat32bppARGB = 0x26200A;

// The bitmap cache: key -> bitmap.  Made once and never destroyed, so that a
// bitmap released late in the life of the process still finds it.
std::map<WideString, LBitmap*>& BitmapCache()
{
    static auto* cache = new std::map<WideString, LBitmap*>();
    return *cache;
}

std::string ToNative(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

int32_t SaturateToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// True when the rectangle is not empty and lies inside the image.
bool IsInsideImage(const Platform::PixelImage* image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (image == nullptr || image->IsEmpty() || width <= 0 || height <= 0 || x < 0 || y < 0)
        return false;
    return int64_t(x) + width <= image->width && int64_t(y) + height <= image->height;
}

// From this many pixels on, the tint builds a joined green-blue table.
constexpr int64_t kJoinedTableMinPixels = 32768;

// One tinted byte: trunc(((byte / 255) * (1 - c) + channel * c) * 255 + 0.5),
// kept inside 0..255.  Worked out as byte * (1 - c) + 255 * channel * c + 0.5
// in double precision, which is exact for the float inputs but for the last
// bit of the product, so a value that is a whole number in exact arithmetic
// (a white byte at c = 0.5, say) never truncates to the number below.
uint32_t TintByte(uint32_t byte, float channel, float c)
{
    const double blend = 1.0 - double(c);
    const double value = double(byte) * blend + 255.0 * (double(channel) * double(c)) + 0.5;
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<uint32_t>(value);
}

// The tint of each colour byte value, already in the byte's place of a
// pixel word, and the slope of the tint (1 - c) for the fixed-point lines.
struct TintTables
{
    double slope;
    uint32_t red[256];
    uint32_t green[256];
    uint32_t blue[256];
};

// Tints a rectangle of pixels (rows rowLength apart) by table look-ups.
void TintWithTables(const TintTables& tables, uint32_t* first, size_t rowLength, int32_t width, int32_t height)
{
    if (int64_t(width) * height < kJoinedTableMinPixels)
    {
        for (int32_t row = 0; row < height; ++row)
        {
            uint32_t* pixel = first + static_cast<size_t>(row) * rowLength;
            uint32_t* const end = pixel + width;
            for (; pixel != end; ++pixel)
            {
                const uint32_t word = *pixel;
                *pixel = (word & 0xFF000000u) | tables.red[(word >> 16) & 0xFF] | tables.green[(word >> 8) & 0xFF] |
                         tables.blue[word & 0xFF];
            }
        }
        return;
    }
    // Large images: green and blue joined into one table indexed by the low
    // 16 bits of a pixel, so that each pixel takes two look-ups.
    static thread_local std::vector<uint16_t> greenBlue(65536);
    uint16_t* const joined = greenBlue.data();
    for (uint32_t high = 0; high < 256; ++high)
    {
        uint16_t* const part = joined + (high << 8);
        const uint32_t g = tables.green[high];
        for (uint32_t low = 0; low < 256; ++low)
            part[low] = static_cast<uint16_t>(g | tables.blue[low]);
    }
    const uint32_t* const red = tables.red;
    auto tint = [red, joined](uint32_t word) {
        return (word & 0xFF000000u) | red[(word >> 16) & 0xFF] | joined[word & 0xFFFF];
    };
    for (int32_t row = 0; row < height; ++row)
    {
        uint32_t* pixel = first + static_cast<size_t>(row) * rowLength;
        uint32_t* const end = pixel + width;
        for (; end - pixel >= 4; pixel += 4)
        {
            const uint32_t w0 = pixel[0];
            const uint32_t w1 = pixel[1];
            const uint32_t w2 = pixel[2];
            const uint32_t w3 = pixel[3];
            pixel[0] = tint(w0);
            pixel[1] = tint(w1);
            pixel[2] = tint(w2);
            pixel[3] = tint(w3);
        }
        for (; pixel != end; ++pixel)
            *pixel = tint(*pixel);
    }
}

// A channel's tint as a line in 16.16 fixed point: tint(byte) ==
// (byte * slope + offset) >> 16 for every byte value.  Found by trying the
// slopes next to the exact one and taking an offset inside every byte's
// bounds; false when none of them reproduces the table exactly.
struct TintLine
{
    uint32_t slope = 0;
    uint32_t offset = 0;
};

bool FitTintLine(const uint32_t* table, int shift, double exactSlope, TintLine& line)
{
    if (!(exactSlope >= 0.0) || exactSlope * 65536.0 > 65535.0)
        return false;
    const int64_t nearest = static_cast<int64_t>(exactSlope * 65536.0 + 0.5);
    for (const int64_t step : {0, -1, 1, -2, 2})
    {
        const int64_t slope = nearest + step;
        if (slope < 0 || slope > 65535)
            continue;
        int64_t low = 0;
        int64_t high = int64_t(1) << 32;
        for (int64_t byte = 0; byte < 256; ++byte)
        {
            const int64_t floorValue = int64_t((table[byte] >> shift) & 0xFF) * 65536 - byte * slope;
            low = std::max(low, floorValue);
            high = std::min(high, floorValue + 65535);
        }
        if (low <= high && low < (int64_t(1) << 24))
        {
            line.slope = static_cast<uint32_t>(slope);
            line.offset = static_cast<uint32_t>(low);
            return true;
        }
    }
    return false;
}

// Tints with the channels' lines, eight bytes at a time; false (nothing
// changed) when a channel has no exact line.
bool TintWithLines(const TintTables& tables, uint32_t* first, size_t rowLength, int32_t width, int32_t height)
{
#if defined(__SSE2__)
    // Each channel as a line of slope 1 - c, checked against its table.
    TintLine blue;
    TintLine green;
    TintLine red;
    const double slope = tables.slope;
    if (!FitTintLine(tables.blue, 0, slope, blue) || !FitTintLine(tables.green, 8, slope, green) ||
        !FitTintLine(tables.red, 16, slope, red))
        return false;
    // Lanes in memory order of a pixel: blue, green, red, alpha.  Alpha is
    // kept: (byte * 65535 + 65535) >> 16 == byte.
    const auto lanes = [](uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
        return _mm_setr_epi16(short(b), short(g), short(r), short(a), short(b), short(g), short(r), short(a));
    };
    const __m128i slopes = lanes(blue.slope, green.slope, red.slope, 65535);
    const __m128i offsetLow =
        lanes(blue.offset & 0xFFFF, green.offset & 0xFFFF, red.offset & 0xFFFF, 65535);
    const __m128i offsetHigh = lanes(blue.offset >> 16, green.offset >> 16, red.offset >> 16, 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i sign = _mm_set1_epi16(short(0x8000));
    const __m128i offsetLowSigned = _mm_xor_si128(offsetLow, sign);
    const auto tint = [&](__m128i bytes) {
        const __m128i productLow = _mm_mullo_epi16(bytes, slopes);
        const __m128i productHigh = _mm_mulhi_epu16(bytes, slopes);
        const __m128i sumLow = _mm_add_epi16(productLow, offsetLow);
        // The low halves carried when their sum is below the offset.
        const __m128i carry = _mm_cmplt_epi16(_mm_xor_si128(sumLow, sign), offsetLowSigned);
        return _mm_sub_epi16(_mm_add_epi16(productHigh, offsetHigh), carry);
    };
    for (int32_t row = 0; row < height; ++row)
    {
        uint32_t* pixel = first + static_cast<size_t>(row) * rowLength;
        uint32_t* const end = pixel + width;
        for (; end - pixel >= 4; pixel += 4)
        {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
            const __m128i low = tint(_mm_unpacklo_epi8(words, zero));
            const __m128i high = tint(_mm_unpackhi_epi8(words, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), _mm_packus_epi16(low, high));
        }
        for (; pixel != end; ++pixel)
        {
            const uint32_t word = *pixel;
            *pixel = (word & 0xFF000000u) | tables.red[(word >> 16) & 0xFF] | tables.green[(word >> 8) & 0xFF] |
                     tables.blue[word & 0xFF];
        }
    }
    return true;
#else
    (void)tables;
    (void)first;
    (void)rowLength;
    (void)width;
    (void)height;
    return false;
#endif
}

} // namespace

// ---------------------------------------------------------------------------
// LBitmap

LBitmap::LBitmap() = default;

LBitmap::LBitmap(const WideString& name, const WideString& cacheKey) : mName(name), mCacheKey(cacheKey)
{
    auto image = std::make_unique<Platform::PixelImage>();
    bool decoded = false;
    if (IsProgramResourcePath(name))
    {
        const WideString resourceName = MakeProgramResourceName(WideString(name.GetData() + 2));
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (FindProgramResource(kProgramResourceTypeImage, resourceName, data, size) && size > 0)
            decoded = Platform::DecodePng(data, size, *image);
    }
    else
    {
        decoded = Platform::DecodePngFile(std::filesystem::path(ToNative(name)), *image);
    }
    if (decoded)
    {
        mWidth = image->width;
        mHeight = image->height;
        mImage = std::move(image);
    }
}

LBitmap::~LBitmap() = default;

WideString LBitmap::MakeCacheKey(const WideString& name)
{
    if (IsProgramResourcePath(name))
        return name.ToUpper();
    // A file: the absolute path, normalised but with its case kept.
    const std::filesystem::path path(ToNative(GetLongPath(name)));
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return name;
    return WideString(absolute.lexically_normal().string().c_str());
}

RCPtr<LBitmap> LBitmap::GetBitmap(const WideString& name)
{
    const WideString key = MakeCacheKey(name);
    auto& cache = BitmapCache();
    const auto found = cache.find(key);
    if (found != cache.end())
        return RCPtr<LBitmap>(found->second);

    RCPtr<LBitmap> bitmap(new LBitmap(name, key));
    if (bitmap->mImage == nullptr)
    {
        bitmap->mCacheKey.Clear();
        return RCPtr<LBitmap>();
    }
    cache.emplace(key, bitmap.Get());
    // The cache's reference, counted as one of the bitmap's own.
    bitmap->AddRef();
    bitmap->AdjustSelfRefCount(+1);
    return bitmap;
}

size_t LBitmap::GetCacheCount()
{
    return BitmapCache().size();
}

const RCPtr<LBitmap>& LBitmap::GetNullBitmap()
{
    static const RCPtr<LBitmap> nullBitmap;
    return nullBitmap;
}

SVRESULT LBitmap::CanDestroy()
{
    if (!mName.IsEmpty() && !mCacheKey.IsEmpty())
    {
        auto& cache = BitmapCache();
        const auto found = cache.find(mCacheKey);
        if (found != cache.end() && found->second == this)
        {
            mName.Clear();
            cache.erase(found);
            AdjustSelfRefCount(-1);
            Release();
        }
    }
    return LRefCountedObject::CanDestroy();
}

WideString LBitmap::ToString() const
{
    return mName.IsEmpty() ? WideString(u"LBitmap") : mName;
}

const Platform::PixelImage* LBitmap::GetImage() const noexcept
{
    if (mImage != nullptr)
        return mImage.get();
    return mSource ? mSource->GetImage() : nullptr;
}

LBitmap* LBitmap::ImageOwner() noexcept
{
    if (mImage != nullptr)
        return this;
    return mSource ? mSource.Get()->ImageOwner() : nullptr;
}

RCPtr<LBitmap> LBitmap::CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
    {
        x = 0;
        y = 0;
        width = mWidth;
        height = mHeight;
    }
    RCPtr<LBitmap> sub(new LBitmap());
    sub->mX = SaturateToInt32(int64_t(mX) + x);
    sub->mY = SaturateToInt32(int64_t(mY) + y);
    sub->mWidth = width;
    sub->mHeight = height;
    sub->mSource = mSource ? mSource : RCPtr<LBitmap>(this);
    return sub;
}

RCPtr<LBitmap> LBitmap::CreateBitmapCopy() const
{
    RCPtr<LBitmap> copy(new LBitmap());
    copy->mWidth = mWidth;
    copy->mHeight = mHeight;
    const Platform::PixelImage* image = GetImage();
    if (IsInsideImage(image, mX, mY, mWidth, mHeight))
    {
        auto pixels = std::make_unique<Platform::PixelImage>();
        pixels->width = mWidth;
        pixels->height = mHeight;
        pixels->pixels.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
        for (int32_t row = 0; row < mHeight; ++row)
        {
            const uint32_t* from =
                image->pixels.data() + static_cast<size_t>(mY + row) * static_cast<size_t>(image->width) + mX;
            std::copy(from, from + mWidth, pixels->pixels.data() + static_cast<size_t>(row) * mWidth);
        }
        copy->mImage = std::move(pixels);
    }
    return copy;
}

ConstRCPtr<LRefCountedObject> LBitmap::CreateCopy() const
{
    return ConstRCPtr<LRefCountedObject>(CreateBitmapCopy());
}

RGBAColor LBitmap::GetPixel(int32_t x, int32_t y) const
{
    const Platform::PixelImage* image = GetImage();
    if (image == nullptr)
        return RGBAColor();
    const int64_t px = int64_t(x) + mX;
    const int64_t py = int64_t(y) + mY;
    if (px < 0 || py < 0 || px >= image->width || py >= image->height)
        return RGBAColor();
    return RGBAColor::FromARGB(image->At(static_cast<int32_t>(px), static_cast<int32_t>(py)));
}

RCPtr<LBitmapData> LBitmap::LockPixels()
{
    if (mSource)
        return mSource->LockPixels();
    return RCPtr<LBitmapData>(new LBitmapData(RCPtr<LBitmap>(this), kImageLockModeRead));
}

void LBitmap::Tint(const RGBAColor& color, float c)
{
    LBitmap* owner = ImageOwner();
    Platform::PixelImage* image = owner != nullptr ? owner->mImage.get() : nullptr;
    if (!IsInsideImage(image, mX, mY, mWidth, mHeight))
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LBitmap::ApplyColorizer");

    TintTables tables;
    tables.slope = 1.0 - double(c);
    for (uint32_t byte = 0; byte < 256; ++byte)
    {
        tables.red[byte] = TintByte(byte, color.red, c) << 16;
        tables.green[byte] = TintByte(byte, color.green, c) << 8;
        tables.blue[byte] = TintByte(byte, color.blue, c);
    }
    const size_t rowLength = static_cast<size_t>(image->width);
    uint32_t* const first = &image->At(mX, mY);
    if (!TintWithLines(tables, first, rowLength, mWidth, mHeight))
        TintWithTables(tables, first, rowLength, mWidth, mHeight);

    // What was drawn from the old pixels no longer matches them.
    RenewCacheSerial();
    if (owner != this)
        owner->RenewCacheSerial();
}

void LBitmap::ApplyColorizer(const RCPtr<LBitmap>& bitmap, const RCPtr<LColorizer>& colorizer, float alphaFactor)
{
    if (!bitmap || !colorizer)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LBitmap::ApplyColorizer");
    if (colorizer->GetColorType() != kColorTypeSolid && colorizer->GetColor() != colorizer->GetEndColor())
        (void)CreateColorizedBitmap(colorizer, alphaFactor, bitmap->mWidth, bitmap->mHeight);
    const RGBAColor& color = colorizer->GetColor();
    bitmap.Get()->Tint(color, color.alpha * alphaFactor);
}

RCPtr<LBitmap> LBitmap::ApplyColorizer(const RCPtr<LColorizer>& colorizer, float alphaFactor, int32_t width,
                                       int32_t height, const RCPtr<LBitmap>& image, const RCPtr<LBitmap>& mask)
{
    if (image && mask)
        SV_THROW_DOMAIN_ERROR_NO_REASON("SV::LBitmap::ApplyColorizer");
    if (image || mask)
    {
        RCPtr<LBitmap> copy = (image ? image : mask)->CreateBitmapCopy();
        ApplyColorizer(copy, colorizer, alphaFactor);
        return copy;
    }
    return CreateColorizedBitmap(colorizer, alphaFactor, width, height);
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const RCPtr<LColorizer>& colorizer, float alphaFactor, int32_t width,
                                              int32_t height)
{
    if (width <= 0 || height <= 0)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LBitmap::CreateColorizedBitmap");
    if (!colorizer)
        SV_THROW_NULL_POINTER("colorizer", "SV::LBitmap::CreateColorizedBitmap");
    if (colorizer->GetColorType() != kColorTypeSolid && colorizer->GetColor() != colorizer->GetEndColor())
        return CreateGradientFilledBitmap(width, height, colorizer->GetColorType() == kColorTypeRadialGradient);
    RGBAColor color = colorizer->GetColor();
    color.alpha *= alphaFactor;
    return CreateFilledBitmap(width, height, color);
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(int32_t width, int32_t height, const RGBAColor& color)
{
    if (width <= 0 || height <= 0)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LBitmap::CreateFilledBitmap");
    RCPtr<LBitmap> bitmap(new LBitmap());
    bitmap->mWidth = width;
    bitmap->mHeight = height;
    // An image beyond the decoder's limits is not made (as a failed image
    // allocation): the bitmap keeps its size but draws nothing.
    if (Platform::IsAcceptableImageSize(width, height))
    {
        auto image = std::make_unique<Platform::PixelImage>();
        image->width = width;
        image->height = height;
        image->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), color.ToARGB());
        bitmap->mImage = std::move(image);
    }
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(int32_t, int32_t, bool)
{
    SV_THROW_DOMAIN_ERROR_NO_REASON("SV::LBitmap::CreateGradientFilledBitmap");
}

// ---------------------------------------------------------------------------
// LBitmapData

LBitmapData::LBitmapData(const RCPtr<LBitmap>& bitmap, uint32_t lockMode,
                         const RCPtr<IPixelBuffer<int32_t>>& parentBuffer)
    : mBitmap(bitmap), mLockMode(lockMode)
{
    if (parentBuffer)
        SV_THROW_DOMAIN_ERROR_NO_REASON("SV::LBitmapData::LBitmapData");
    if (!mBitmap)
        return;
    LBitmap* owner = mBitmap.Get()->ImageOwner();
    Platform::PixelImage* image = owner != nullptr ? owner->mImage.get() : nullptr;
    const int32_t x = mBitmap->GetX();
    const int32_t y = mBitmap->GetY();
    const int32_t width = mBitmap->GetWidth();
    const int32_t height = mBitmap->GetHeight();
    if (!IsInsideImage(image, x, y, width, height))
        return;
    mLockWidth = width;
    mLockHeight = height;
    mStride = image->width * 4;
    mPixelFormat = kPixelFormat32bppARGB;
    mScan0 = reinterpret_cast<int32_t*>(&image->At(x, y));
}

LBitmapData::~LBitmapData()
{
    if ((mLockMode & kImageLockModeWrite) != 0 && mScan0 != nullptr)
    {
        // Written pixels: what was drawn from the old ones is out of date.
        LBitmap* bitmap = mBitmap.Get();
        bitmap->RenewCacheSerial();
        if (LBitmap* owner = bitmap->ImageOwner(); owner != nullptr && owner != bitmap)
            owner->RenewCacheSerial();
    }
}

const int32_t* LBitmapData::GetPixelAddress(int32_t x, int32_t y) const
{
    if (mScan0 == nullptr || x < 0 || y < 0 || x >= mLockWidth || y >= mLockHeight)
        return nullptr;
    return mScan0 + (static_cast<ptrdiff_t>(x) + static_cast<ptrdiff_t>(y) * (mStride / 4));
}

int32_t* LBitmapData::GetPixelAddress(int32_t x, int32_t y)
{
    return const_cast<int32_t*>(static_cast<const LBitmapData&>(*this).GetPixelAddress(x, y));
}

} // namespace SV
