// LBitmap and LBitmapData: the name cache and its keys, sub-bitmaps and
// copies, pixel reads, the tint, fills, locked pixel access and every error
// text.
#include "framework/render/Bitmap.h"

#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace SV_TEST_LOCAL
{

using SV::LBitmap;
using SV::LBitmapData;
using SV::LColorizer;
using SV::RCPtr;
using SV::RGBAColor;
using SV::WideString;
using SV::Platform::PixelImage;

// An image whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8 | (x + y).
PixelImage CoordinateImage(int32_t width, int32_t height)
{
    // Pixels are appended row by row, so pixel (x, y) ends up at index y * width + x. The masks
    // keep a coordinate above 255 from spilling into the next channel. Pixel (3, 4) becomes
    // 0xFF030407.
    PixelImage image;
    image.width = width;
    image.height = height;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.pixels.push_back(0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                   uint32_t((x + y) & 0xFF));
    return image;
}

// The formula of CoordinateImage again, so that a test can name the pixel it expects without
// holding the image. The two must change together. (15, 15) gives 0xFF0F0F1E.
uint32_t CoordinatePixel(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
}

PixelImage SolidImage(int32_t width, int32_t height, uint32_t argb)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    // Widening the width first makes the product a size_t; in int32_t it could overflow for large
    // sizes.
    image.pixels.assign(size_t(width) * height, argb);
    return image;
}

// EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a value.
// After a failed encode the caller still gets whatever is in the vector.
std::vector<uint8_t> Encode(const PixelImage& image)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(SV::Platform::EncodePngToMemory(image, bytes));
    return bytes;
}

// The program resources the tests load, registered for the whole run.
struct TestResources
{
    // The entries built in the constructor point straight into these vectors, so the vectors must
    // live as long as the registration and must not be changed after it. As members with
    // initialisers they are filled before the constructor body runs.
    std::vector<uint8_t> coordinates = Encode(CoordinateImage(100, 50));
    std::vector<uint8_t> small = Encode(SolidImage(4, 3, 0xFF112233));
    std::vector<uint8_t> garbage = {1, 2, 3, 4, 5};
    std::vector<SV::ProgramResource> entries;
    SV::ProgramResourceTable table{};

    TestResources()
    {
        // Stores only the begin and end pointers of the bytes, not a copy of them.
        auto add = [this](const char* type, const char* name, const std::vector<uint8_t>& bytes) {
            entries.push_back({type, name, bytes.data(), bytes.data() + bytes.size()});
        };
        add(SV::kProgramResourceTypeImage, "BITMAPTEST_COORDINATES_PNG", coordinates);
        add(SV::kProgramResourceTypeImage, "BITMAPTEST_SMALL_PNG", small);
        // Begin and end are equal here, which makes an entry that exists by name but holds no
        // bytes.
        add(SV::kProgramResourceTypeImage, "BITMAPTEST_EMPTY_PNG", std::vector<uint8_t>());
        add(SV::kProgramResourceTypeImage, "BITMAPTEST_GARBAGE_PNG", garbage);
        // The right name under another type is no image.
        add(SV::kProgramResourceTypeXML, "BITMAPTEST_WRONG_TYPE_PNG", small);
        // Set only after the last add: a push_back may move the entries, and a pointer taken
        // earlier would then be stale.
        table = {entries.data(), entries.size()};
        SV::RegisterProgramResources(table);
    }
    // The same table that was registered is handed back, before the members it points into are
    // destroyed.
    ~TestResources() { SV::UnregisterProgramResources(table); }
};

// The function-local static registers the resources on the first call and unregisters them when
// the process ends, so the tests share one registration.
TestResources& Resources()
{
    static TestResources resources;
    return resources;
}

// Fixture that compares the size of the bitmap cache before and after each test, so a reference
// that leaks in one test is reported there and not in a later one.
class BitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its side effect: the first test to get here registers the resources.
        Resources();
        mCacheCountBefore = LBitmap::GetCacheCount();
    }
    // Runs after the locals of the test body are gone, so the bitmaps they held have already been
    // released when the count is compared.
    void TearDown() override
    {
        // Every test lets go of what it loaded.
        EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore);
    }

    // The cache is shared by the whole process, so tests compare with this starting count and not
    // with zero.
    size_t mCacheCountBefore = 0;
};

// A fresh folder, removed with the object.
class TempFolder
{
public:
    // mkdtemp replaces the X characters in the buffer it is given, so the pattern must be a
    // writable array. It returns null on failure. The result is copied because the array ends with
    // the constructor.
    TempFolder()
    {
        char pattern[] = "/tmp/bitmap-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~TempFolder()
    {
        // The overload taking an error_code reports failure through it instead of throwing, which
        // matters in a destructor.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    // A copy would remove the same folder a second time, and do so while the other object might
    // still be using it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return mPath + "/" + name; }
    // ASSERT_TRUE leaves only this method when the encode fails; the calling test carries on, with
    // the failure recorded.
    void WritePng(const std::string& name, const PixelImage& image) const
    {
        ASSERT_TRUE(SV::Platform::EncodePng(image, File(name)));
    }

private:
    std::string mPath;
};

WideString Wide(const std::string& text)
{
    return WideString(text.c_str());
}

// Reads through GetPixel, so (x, y) is relative to the bitmap's own rectangle. The result is a
// 0xAARRGGBB word.
uint32_t PixelWord(const LBitmap& bitmap, int32_t x, int32_t y)
{
    return bitmap.GetPixel(x, y).ToARGB();
}

// The message of what the call throws, with the exception's type checked.
template <class E>
std::string ThrownMessage(const std::function<void()>& call)
{
    // E is caught first because it is itself derived from std::exception. A wrong type or no
    // exception gives a text that cannot start with the expected prefix, so the caller's
    // comparison fails and shows what happened. runtime_error and domain_error do not derive from
    // each other, so mixing them up is noticed.
    try
    {
        call();
    }
    catch (const E& error)
    {
        return error.what();
    }
    catch (const std::exception& other)
    {
        return std::string("wrong exception type: ") + other.what();
    }
    return "nothing thrown";
}

// "Kind : Function : <our source> : Line N" (no reason part).
void ExpectFrameworkError(const std::string& message, const std::string& kind, const std::string& function)
{
    // The line number is left open, so that edits to the source file do not break the tests. The
    // kind and the function must match exactly at the start of the message.
    const std::string prefix = kind + " : " + function + " : ";
    EXPECT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
    EXPECT_NE(message.find("src/framework/render/Bitmap.cpp : Line "), std::string::npos) << message;
}

RCPtr<LColorizer> Solid(const RGBAColor& color)
{
    return LColorizer::Create(u"tint", SV::kColorTypeSolid, color);
}

// ---------------------------------------------------------------------------
// The cache

TEST_F(BitmapTest, ResourceNamesShareOneBitmapWhateverTheirCase)
{
    RCPtr<LBitmap> lower = LBitmap::GetBitmap(u"::bitmaptest_small.png");
    ASSERT_TRUE(lower);
    EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore + 1);
    // Resource keys are the upper-cased name, so this second spelling finds the first bitmap.
    // GetName still gives the spelling of the load that created it.
    RCPtr<LBitmap> upper = LBitmap::GetBitmap(u"::BITMAPTEST_SMALL.PNG");
    EXPECT_EQ(lower.Get(), upper.Get());
    EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore + 1);
    EXPECT_TRUE(lower->GetName() == WideString(u"::bitmaptest_small.png"));
    EXPECT_TRUE(lower->GetCacheKey() == WideString(u"::BITMAPTEST_SMALL.PNG"));
    EXPECT_EQ(lower->GetX(), 0);
    EXPECT_EQ(lower->GetY(), 0);
    EXPECT_EQ(lower->GetWidth(), 4);
    EXPECT_EQ(lower->GetHeight(), 3);
    EXPECT_EQ(PixelWord(*lower, 3, 2), 0xFF112233u);
    EXPECT_FALSE(lower->GetSource());
}

TEST_F(BitmapTest, NamesThatLoadNoImageReturnNullAndCacheNothing)
{
    TempFolder folder;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything tries to load it.
    std::ofstream(folder.File("not-a-png.png")) << "text";
    // Each name fails for its own reason: no such resource, a resource without bytes, bytes that
    // do not decode, a resource of another type, the prefix alone, an empty name, a missing file,
    // a file that is no PNG, and the folder itself.
    const std::vector<WideString> names = {
        u"::bitmaptest_missing.png", u"::bitmaptest_empty.png", u"::bitmaptest_garbage.png",
        u"::bitmaptest_wrong_type.png", u"::", u"", Wide(folder.File("missing.png")),
        Wide(folder.File("not-a-png.png")), Wide(folder.File("")),
    };
    for (const WideString& name : names)
    {
        SCOPED_TRACE(NarrowFromWide(name).GetData());
        EXPECT_FALSE(LBitmap::GetBitmap(name));
        EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore);
    }
    EXPECT_FALSE(LBitmap::GetNullBitmap());
}

TEST_F(BitmapTest, AFailedNameIsTriedAgainLater)
{
    TempFolder folder;
    const WideString name = Wide(folder.File("later.png"));
    // If this failure were remembered under the key, the second call below would still return null
    // although the file exists by then.
    EXPECT_FALSE(LBitmap::GetBitmap(name));
    folder.WritePng("later.png", SolidImage(2, 2, 0xFF00FF00));
    RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(name);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(PixelWord(*bitmap, 1, 1), 0xFF00FF00u);
}

TEST_F(BitmapTest, ReleasingTheLastReferenceLeavesTheCacheAndTheNextLoadDecodesAgain)
{
    TempFolder folder;
    folder.WritePng("image.png", SolidImage(3, 3, 0xFF0000FF));
    const WideString name = Wide(folder.File("image.png"));

    RCPtr<LBitmap> first = LBitmap::GetBitmap(name);
    ASSERT_TRUE(first);
    // From here on the sub-bitmap also keeps the loaded bitmap alive, which the next steps depend
    // on.
    RCPtr<LBitmap> sub = first->CreateSubBitmap(1, 1, 1, 1);
    EXPECT_EQ(first->GetSelfRefCount(), 1);
    // The serial is kept instead of the address, because a bitmap allocated after the release
    // could land at the same address and look like the old one.
    const uint64_t firstSerial = first->GetCacheSerial();
    first = nullptr;
    // The sub-bitmap keeps its owner, and with it the cache entry.
    EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore + 1);
    // The serial shows that the lookup finds the old bitmap, kept alive by the sub-bitmap alone.
    // The reference returned here is a temporary and is gone after this statement, so it does not
    // disturb the next step.
    EXPECT_EQ(LBitmap::GetBitmap(name)->GetCacheSerial(), firstSerial);
    // Drops the last reference. The entry must go with it, so the cache itself must not keep a
    // bitmap alive.
    sub = nullptr;
    EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore);

    // The file changed meanwhile: the new load sees the new pixels.
    folder.WritePng("image.png", SolidImage(3, 3, 0xFFFF0000));
    RCPtr<LBitmap> second = LBitmap::GetBitmap(name);
    ASSERT_TRUE(second);
    EXPECT_NE(second->GetCacheSerial(), firstSerial);
    EXPECT_EQ(PixelWord(*second, 0, 0), 0xFFFF0000u);
}

TEST_F(BitmapTest, FileKeysKeepTheCaseOfTheName)
{
    // The two names differ only in case, so this test needs a file system that tells them apart;
    // elsewhere the second write would replace the first file.
    TempFolder folder;
    folder.WritePng("button.png", SolidImage(1, 1, 0xFF000001));
    folder.WritePng("BUTTON.png", SolidImage(1, 1, 0xFF000002));
    RCPtr<LBitmap> lower = LBitmap::GetBitmap(Wide(folder.File("button.png")));
    RCPtr<LBitmap> upper = LBitmap::GetBitmap(Wide(folder.File("BUTTON.png")));
    ASSERT_TRUE(lower);
    ASSERT_TRUE(upper);
    EXPECT_NE(lower.Get(), upper.Get());
    EXPECT_EQ(PixelWord(*lower, 0, 0), 0xFF000001u);
    EXPECT_EQ(PixelWord(*upper, 0, 0), 0xFF000002u);
    EXPECT_TRUE(lower->GetCacheKey() == Wide(folder.File("button.png")));
}

TEST_F(BitmapTest, FileKeysAreAbsoluteAndNormalised)
{
    TempFolder folder;
    folder.WritePng("a.png", SolidImage(1, 1, 0xFF123456));
    const std::string file = folder.File("a.png");
    RCPtr<LBitmap> plain = LBitmap::GetBitmap(Wide(file));
    ASSERT_TRUE(plain);

    // Cuts off the six characters of "/a.png", leaving the folder.
    const std::string folderPath = file.substr(0, file.size() - 6);
    // Three detours to the same file: a dot segment, going up to the parent and back down, and a
    // doubled slash.
    const std::string spellings[] = {
        folderPath + "/./a.png",
        folderPath + "/../" + std::filesystem::path(folderPath).filename().string() + "/a.png",
        folderPath + "//a.png",
    };
    // The entry stays in the cache because plain is still held, so equal addresses mean that the
    // spelling led to the same key.
    for (const std::string& spelling : spellings)
        EXPECT_EQ(LBitmap::GetBitmap(Wide(spelling)).Get(), plain.Get()) << spelling;

    // A relative name keys by the absolute path it names.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before any expectation
    // runs and before the folder is removed.
    std::filesystem::current_path(folderPath);
    RCPtr<LBitmap> relative = LBitmap::GetBitmap(u"a.png");
    std::filesystem::current_path(before);
    EXPECT_EQ(relative.Get(), plain.Get());
}

TEST_F(BitmapTest, ABitmapMadeUnderACachedKeyDoesNotTakeTheEntryAway)
{
    RCPtr<LBitmap> cached = LBitmap::GetBitmap(u"::bitmaptest_small.png");
    ASSERT_TRUE(cached);
    {
        // Calling the constructor directly goes around the lookup, so two bitmaps exist with the
        // same key. The inner block destroys the second one while the first is still in use.
        RCPtr<LBitmap> other(new LBitmap(u"::bitmaptest_small.png", cached->GetCacheKey()));
        ASSERT_NE(other->GetImage(), nullptr);
        (void)other->CanDestroy();
        EXPECT_FALSE(other->GetName().IsEmpty());
    }
    // Removing the entry by key alone would drop the count here, and the lookup below would then
    // load a new bitmap.
    EXPECT_EQ(LBitmap::GetCacheCount(), mCacheCountBefore + 1);
    EXPECT_EQ(LBitmap::GetBitmap(u"::BITMAPTEST_SMALL.PNG").Get(), cached.Get());
}

TEST_F(BitmapTest, ConstructorsAndNoImage)
{
    RCPtr<LBitmap> empty(new LBitmap());
    EXPECT_EQ(empty->GetImage(), nullptr);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_TRUE(empty->GetName().IsEmpty());
    EXPECT_EQ(PixelWord(*empty, 0, 0), 0u);

    // Unlike GetBitmap, which returns null for this name, the constructor leaves an object without
    // an image. It has size 0 and keeps the key it was given.
    RCPtr<LBitmap> failed(new LBitmap(u"::bitmaptest_garbage.png", u"KEY"));
    EXPECT_EQ(failed->GetImage(), nullptr);
    EXPECT_EQ(failed->GetWidth(), 0);
    EXPECT_TRUE(failed->GetCacheKey() == WideString(u"KEY"));
    // Without an image, a sub-bitmap and a lock can still be made; they simply have no image and
    // no pixel address to offer.
    EXPECT_EQ(failed->CreateSubBitmap(0, 0, 5, 5)->GetImage(), nullptr);
    EXPECT_EQ(failed->LockPixels()->GetPixelAddress(0, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Sub-bitmaps, copies and pixel reads

TEST_F(BitmapTest, SubBitmapsPointAtTheOwnerAndAddTheirOrigins)
{
    RCPtr<LBitmap> owner = LBitmap::GetBitmap(u"::bitmaptest_coordinates.png");
    ASSERT_TRUE(owner);
    ASSERT_EQ(owner->GetWidth(), 100);
    ASSERT_EQ(owner->GetHeight(), 50);

    // A width of 0 asks for the whole source: the offset (10, 5) and the height 20 are ignored.
    RCPtr<LBitmap> whole = owner->CreateSubBitmap(10, 5, 0, 20);
    EXPECT_EQ(whole->GetX(), 0);
    EXPECT_EQ(whole->GetY(), 0);
    EXPECT_EQ(whole->GetWidth(), 100);
    EXPECT_EQ(whole->GetHeight(), 50);

    // The origins add up: 5 + 10 = 15 in both directions. The inner bitmap refers straight to the
    // owner and not to the outer one, so nesting does not build a chain.
    RCPtr<LBitmap> outer = owner->CreateSubBitmap(5, 5, 40, 30);
    RCPtr<LBitmap> inner = outer->CreateSubBitmap(10, 10, 8, 4);
    EXPECT_EQ(inner->GetX(), 15);
    EXPECT_EQ(inner->GetY(), 15);
    EXPECT_EQ(inner->GetWidth(), 8);
    EXPECT_EQ(inner->GetHeight(), 4);
    EXPECT_EQ(inner->GetSource().Get(), owner.Get());
    EXPECT_EQ(outer->GetSource().Get(), owner.Get());
    EXPECT_EQ(inner->GetImage(), owner->GetImage());
    EXPECT_TRUE(inner->GetName().IsEmpty());
    EXPECT_TRUE(inner->GetCacheKey().IsEmpty());
    EXPECT_NE(inner->GetCacheSerial(), owner->GetCacheSerial());

    // Pixel reads are relative to the rectangle, checked against the image.
    EXPECT_EQ(PixelWord(*inner, 0, 0), CoordinatePixel(15, 15));
    // 15 + 3 and 15 + 2 lead to image pixel (18, 17), the word 0xFF121123.
    EXPECT_EQ(PixelWord(*inner, 3, 2), CoordinatePixel(18, 17));
    // Outside the rectangle but inside the image: the image's pixel.
    EXPECT_EQ(PixelWord(*inner, 20, 0), CoordinatePixel(35, 15));
    const RGBAColor zero;
    // With the origin at (15, 15), these three reads fall one pixel outside the 100 x 50 image:
    // -16 gives x = -1, 85 gives x = 100 and 35 gives y = 50.
    EXPECT_TRUE(inner->GetPixel(-16, 0) == zero);
    EXPECT_TRUE(inner->GetPixel(85, 0) == zero);
    EXPECT_TRUE(inner->GetPixel(0, 35) == zero);
    EXPECT_TRUE(owner->GetPixel(100, 49) == zero);
    EXPECT_TRUE(owner->GetPixel(INT32_MAX, INT32_MAX) == zero);

    // The word at (3, 4) is 0xFF030407, and each channel is its byte divided by 255.
    const RGBAColor color = owner->GetPixel(3, 4);
    EXPECT_FLOAT_EQ(color.red, 3 / 255.0f);
    EXPECT_FLOAT_EQ(color.green, 4 / 255.0f);
    EXPECT_FLOAT_EQ(color.blue, 7 / 255.0f);
    EXPECT_FLOAT_EQ(color.alpha, 1.0f);

    // Not clipped to the image; origins saturate instead of wrapping.
    RCPtr<LBitmap> beyond = owner->CreateSubBitmap(90, 40, 50, 50);
    EXPECT_EQ(beyond->GetWidth(), 50);
    // 90 + INT32_MAX does not fit and stays at INT32_MAX. 40 + INT32_MIN does fit, so that origin
    // is exact.
    RCPtr<LBitmap> far = beyond->CreateSubBitmap(INT32_MAX, INT32_MIN, 1, 1);
    EXPECT_EQ(far->GetX(), INT32_MAX);
    EXPECT_EQ(far->GetY(), INT32_MIN + 40);
    EXPECT_TRUE(far->GetPixel(0, 0) == zero);
}

TEST_F(BitmapTest, CopiesOwnTheirRectangle)
{
    RCPtr<LBitmap> owner = LBitmap::GetBitmap(u"::bitmaptest_coordinates.png");
    RCPtr<LBitmap> sub = owner->CreateSubBitmap(20, 10, 6, 5);
    RCPtr<LBitmap> copy = sub->CreateBitmapCopy();
    // ASSERT, because the image pointer is dereferenced further down.
    ASSERT_NE(copy->GetImage(), nullptr);
    EXPECT_NE(copy->GetImage(), owner->GetImage());
    EXPECT_FALSE(copy->GetSource());
    EXPECT_TRUE(copy->GetName().IsEmpty());
    EXPECT_EQ(copy->GetX(), 0);
    EXPECT_EQ(copy->GetY(), 0);
    EXPECT_EQ(copy->GetImage()->width, 6);
    EXPECT_EQ(copy->GetImage()->height, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x)
            ASSERT_EQ(copy->GetImage()->At(x, y), CoordinatePixel(20 + x, 10 + y)) << x << "," << y;

    // The generic copy is the same kind of copy.
    auto generic = SV::DynamicCastRCPtr<LBitmap>(sub->CreateCopy());
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->GetImage()->pixels, copy->GetImage()->pixels);

    // Tinting the copy leaves the original alone.
    LBitmap::ApplyColorizer(copy, Solid(RGBAColor(1, 1, 1, 1)), 1.0f);
    // White at full strength replaces the colour bytes, and the alpha byte was already FF. The
    // sub-bitmap still showing its old pixel proves that the copy has its own storage.
    EXPECT_EQ(PixelWord(*copy, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelWord(*sub, 0, 0), CoordinatePixel(20, 10));

    // A rectangle reaching outside the image copies nothing.
    RCPtr<LBitmap> outside = owner->CreateSubBitmap(95, 0, 10, 10)->CreateBitmapCopy();
    EXPECT_EQ(outside->GetImage(), nullptr);
    // The rectangle would end at column 105 of 100. The copy still reports the size that was asked
    // for, so a size alone does not mean that there is an image.
    EXPECT_EQ(outside->GetWidth(), 10);
    EXPECT_EQ(outside->GetHeight(), 10);
}

// ---------------------------------------------------------------------------
// Tint and fills

struct TintCase
{
    // Printed by SCOPED_TRACE when the case fails.
    const char* what;
    uint32_t pixel;
    RGBAColor color;
    // Multiplied by the alpha of the colour to give the strength c of the tint, where 0 leaves the
    // pixel alone and 1 replaces its colour.
    float alphaFactor;
    // Its alpha byte equals that of the input pixel, because the tint does not touch alpha.
    uint32_t expected;
};

TEST_F(BitmapTest, TintBlendsEachColourByteAndKeepsAlpha)
{
    // Each colour byte b becomes b * (1 - c) + channel * 255 * c, plus 0.5, cut to a whole number.
    // For "colour alpha times factor", c = 0.5 * 0.5 = 0.25: green is 63.75 + 0.5, cut to 64
    // (0x40), and blue is 191.25 + 0.5, cut to 191 (0xBF). In "over-range blend", c = 3 gives red
    // 16 * -2 + 765 = 733, held at 255, and green 240 * -2 = -480, held at 0.
    const TintCase cases[] = {
        {"white half red", 0xFFFFFFFF, RGBAColor(1, 0, 0, 1), 0.5f, 0xFFFF8080},
        {"black half red", 0xFF000000, RGBAColor(1, 0, 0, 1), 0.5f, 0xFF800000},
        {"alpha kept", 0x40FFFFFF, RGBAColor(1, 0, 0, 1), 0.5f, 0x40FF8080},
        {"nothing at c = 0", 0x7F123456, RGBAColor(0.3f, 0.6f, 0.9f, 0), 1.0f, 0x7F123456},
        {"factor 0", 0x7F123456, RGBAColor(0.3f, 0.6f, 0.9f, 1), 0.0f, 0x7F123456},
        {"full colour, image as mask", 0x11ABCDEF, RGBAColor(0.2f, 0.4f, 0.6f, 1), 1.0f, 0x11336699},
        {"colour alpha times factor", 0xFF0000FF, RGBAColor(0, 1, 0, 0.5f), 0.5f, 0xFF0040BF},
        {"channels in place", 0xFF808080, RGBAColor(1, 0.5f, 0, 1), 0.5f, 0xFFC08040},
        // Exactly 5.00000003: worked in float the sum falls just under 5.
        {"no float rounding loss", 0xFF030303, RGBAColor(195 / 255.0f, 195 / 255.0f, 195 / 255.0f, 2 / 256.0f), 1.0f,
         0xFF050505},
        // Factors above 1 push bytes past 255 or below 0: they stay in range.
        {"over-range blend", 0xFF10F010, RGBAColor(1, 0, 1, 1), 3.0f, 0xFFFF00FF},
    };
    for (const TintCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new bitmap for each case, since the tint changes the pixels in place.
        RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(2, 2, RGBAColor::FromARGB(c.pixel));
        LBitmap::ApplyColorizer(bitmap, Solid(c.color), c.alphaFactor);
        for (uint32_t pixel : bitmap->GetImage()->pixels)
            EXPECT_EQ(pixel, c.expected) << std::hex << pixel;
    }
}

// Every byte value in every channel against the formula worked through per
// pixel in long double precision.  Only where that value lies within a
// rounding error of a whole number may the result be either neighbour.
TEST_F(BitmapTest, TintMatchesTheFormulaForEveryByte)
{
    // The last colour has an alpha that brings c to about 0.5. Many sums then fall on or very near
    // a whole number, where rounding mistakes show: byte 0 with channel 1 gives 127.5 + 0.5 = 128.
    const RGBAColor colors[] = {RGBAColor(0.25f, 0.5f, 0.75f, 0.3f), RGBAColor(1, 0, 0.1f, 0.77f),
                                RGBAColor(0.9f, 0.01f, 0.33f, 1), RGBAColor(1, 0.5f, 0, 0.5f / 0.9f)};
    for (const RGBAColor& color : colors)
    {
        RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(256, 1, RGBAColor());
        // Writes straight into the image's storage. The same pointer is read again after the tint,
        // so this relies on the tint working in place and not replacing the vector.
        auto* pixels = const_cast<uint32_t*>(bitmap->GetImage()->pixels.data());
        // Red, green and blue each run through 0..255 in a different order.
        for (uint32_t i = 0; i < 256; ++i)
            pixels[i] = (255 - i) << 24 | i << 16 | ((i * 7) & 0xFF) << 8 | (255 - i);
        const float alphaFactor = 0.9f;
        LBitmap::ApplyColorizer(bitmap, Solid(color), alphaFactor);
        const long double c = color.alpha * alphaFactor;
        // Adding 0.5 and then truncating rounds to the nearest byte. When the exact sum lies
        // within 1e-9 of a whole number, a tiny error could fall on either side of it, so that
        // number and the one below are both accepted. The test adds 1 to got, since subtracting 1
        // from an unsigned zero would wrap.
        auto check = [c](uint32_t got, uint32_t byte, float channel) {
            const long double exact = (byte / 255.0L * (1 - c) + channel * c) * 255 + 0.5L;
            const long double whole = std::round(exact);
            if (std::fabs(exact - whole) < 1e-9L)
                EXPECT_TRUE(got == uint32_t(whole) || got + 1 == uint32_t(whole)) << byte << " " << got;
            else
                EXPECT_EQ(got, uint32_t(std::trunc(exact))) << byte;
        };
        // The inputs have been overwritten by now, so each original byte is worked out again from
        // i. Since 7 is odd, i * 7 modulo 256 reaches each byte value once, and green is covered
        // as fully as red and blue.
        for (uint32_t i = 0; i < 256; ++i)
        {
            const uint32_t word = pixels[i];
            EXPECT_EQ(word >> 24, 255 - i);
            check((word >> 16) & 0xFF, i, color.red);
            check((word >> 8) & 0xFF, (i * 7) & 0xFF, color.green);
            check(word & 0xFF, 255 - i, color.blue);
        }
    }
}

// Large rectangles are tinted eight bytes at a time (or, for tints outside
// the usual range, through joined tables), narrow ones byte by byte: each
// way gives the same bytes.
TEST_F(BitmapTest, EveryWayOfTintingGivesTheSameBytes)
{
    struct Tint
    {
        RGBAColor color;
        float alphaFactor;
    };
    // The alpha of 1e-7 is a strength above zero that moves a byte by less than 0.0001, so after
    // rounding the byte must stay as it was.
    const Tint tints[] = {
        {RGBAColor(1, 0, 0, 1), 0.5f},
        {RGBAColor(0.2f, 0.4f, 0.6f, 0.8f), 0.7f},
        {RGBAColor(195 / 255.0f, 1 / 255.0f, 254 / 255.0f, 2 / 256.0f), 1.0f},
        {RGBAColor(0.5f, 0.5f, 0.5f, 1), 1.0f},
        {RGBAColor(0.3f, 0.6f, 0.9f, 1e-7f), 1.0f},
        {RGBAColor(0.3f, 0.6f, 0.9f, 0), 1.0f},
        // Outside the usual range: c above 1, a negative channel, negative c.
        {RGBAColor(1, 0, 1, 1), 3.0f},
        {RGBAColor(-0.5f, 1.5f, 0.5f, 0.5f), 1.0f},
        {RGBAColor(0.5f, 0.5f, 0.5f, -0.25f), 1.0f},
    };
    for (const Tint& tint : tints)
    {
        SCOPED_TRACE(tint.alphaFactor);
        // Byte by byte: one pixel per row, pixel i = (i, i, i, i).
        RCPtr<LBitmap> column = LBitmap::CreateFilledBitmap(1, 256, RGBAColor());
        // A reference to the image's own vector. After the tint, row i holds what byte i becomes
        // in each channel, and the large image is checked against it as a lookup table.
        auto& columnPixels = const_cast<std::vector<uint32_t>&>(column->GetImage()->pixels);
        for (uint32_t i = 0; i < 256; ++i)
            columnPixels[i] = i * 0x01010101u;
        LBitmap::ApplyColorizer(column, Solid(tint.color), tint.alphaFactor);

        // 256 x 257 pixels (a rectangle of 255 x 257 inside a larger
        // image, so rows do not end on a group of four) with every byte
        // value in every channel.
        RCPtr<LBitmap> owner = LBitmap::CreateFilledBitmap(257, 257, RGBAColor());
        auto& pixels = const_cast<std::vector<uint32_t>&>(owner->GetImage()->pixels);
        for (uint32_t y = 0; y < 257; ++y)
            for (uint32_t x = 0; x < 257; ++x)
                pixels[y * 257 + x] =
                    (y & 0xFF) << 24 | (x & 0xFF) << 16 | ((x * 7 + y) & 0xFF) << 8 | ((255 - x + y) & 0xFF);
        // A real copy, because pixels refers to the vector that the tint is about to change.
        const std::vector<uint32_t> before = pixels;
        // The tint goes through a temporary sub-bitmap but writes into the owner's image. Its rows
        // are 255 pixels wide while the image steps 257, so a mix-up of width and row length would
        // touch the wrong pixels.
        LBitmap::ApplyColorizer(owner->CreateSubBitmap(1, 0, 255, 257), Solid(tint.color), tint.alphaFactor);

        // Mismatches are all counted but only the first five are printed; a broken tint could
        // otherwise report up to 66049 pixels.
        int mismatches = 0;
        for (uint32_t y = 0; y < 257; ++y)
            for (uint32_t x = 0; x < 257; ++x)
            {
                const uint32_t old = before[y * 257 + x];
                uint32_t expected = old;
                // The rectangle covers columns 1 to 255. Columns 0 and 256 must keep their old
                // word, which catches a group of pixels written past either edge.
                if (x >= 1 && x < 256)
                {
                    // Looks up the row of the old byte and takes the result from the same channel.
                    // The shift has to be the same in both places because each channel has its own
                    // tint colour: an old red of 0x10 reads bits 16 to 23 of row 16.
                    const auto byteOf = [&](int shift) { return (columnPixels[(old >> shift) & 0xFF] >> shift) & 0xFF; };
                    expected = (old & 0xFF000000u) | byteOf(16) << 16 | byteOf(8) << 8 | byteOf(0);
                }
                if (pixels[y * 257 + x] != expected && ++mismatches <= 5)
                    ADD_FAILURE() << std::hex << "pixel " << x << "," << y << ": " << old << " became "
                                  << pixels[y * 257 + x] << ", expected " << expected;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(BitmapTest, TintOfASubBitmapChangesOnlyItsRectangle)
{
    RCPtr<LBitmap> owner = LBitmap::CreateFilledBitmap(6, 4, RGBAColor::FromARGB(0xFF000000));
    RCPtr<LBitmap> sub = owner->CreateSubBitmap(2, 1, 3, 2);
    // Both serials are taken before the tint, since it must renew the owner's as well as the
    // sub-bitmap's.
    const uint64_t ownerSerial = owner->GetCacheSerial();
    const uint64_t subSerial = sub->GetCacheSerial();
    LBitmap::ApplyColorizer(sub, Solid(RGBAColor(0, 0, 1, 1)), 1.0f);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
        {
            // The rectangle is half open: starting at (2, 1) with size 3 x 2, it covers columns 2
            // to 4 and rows 1 and 2.
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(PixelWord(*owner, x, y), inside ? 0xFF0000FFu : 0xFF000000u) << x << "," << y;
        }
    // What was drawn from the old pixels is no longer found.
    EXPECT_NE(owner->GetCacheSerial(), ownerSerial);
    EXPECT_NE(sub->GetCacheSerial(), subSerial);
}

TEST_F(BitmapTest, FilledBitmaps)
{
    RCPtr<LBitmap> filled = LBitmap::CreateFilledBitmap(3, 2, RGBAColor(0, 0, 1, 0.5f));
    ASSERT_NE(filled->GetImage(), nullptr);
    EXPECT_EQ(filled->GetWidth(), 3);
    EXPECT_EQ(filled->GetHeight(), 2);
    // An alpha of 0.5 is 127.5 as a byte and rounds up to 128, which is 0x80.
    EXPECT_EQ(filled->GetImage()->pixels, std::vector<uint32_t>(6, 0x800000FFu));

    RCPtr<LBitmap> colorized =
        LBitmap::CreateColorizedBitmap(Solid(RGBAColor(1, 0, 0, 1)), 0.25f, 2, 1);
    // With no image to tint, the factor scales the alpha of the fill: 0.25 * 255 = 63.75, rounded
    // to 64 (0x40).
    EXPECT_EQ(colorized->GetImage()->pixels, std::vector<uint32_t>(2, 0x40FF0000u));

    // A gradient whose two colours are equal fills like a solid colour.
    RCPtr<LColorizer> flatGradient = LColorizer::Create(u"g", SV::kColorTypeLinearGradient,
                                                        RGBAColor(0, 1, 0, 1), RGBAColor(0, 1, 0, 1));
    EXPECT_EQ(LBitmap::CreateColorizedBitmap(flatGradient, 1.0f, 1, 1)->GetImage()->pixels,
              std::vector<uint32_t>(1, 0xFF00FF00u));

    // Beyond the image size limit no image is made; the size stays.
    RCPtr<LBitmap> huge = LBitmap::CreateFilledBitmap(20000, 20000, RGBAColor(1, 1, 1, 1));
    // 20000 x 20000 is 400 million pixels, or 1.6 GB at four bytes each. The call does not throw,
    // so a caller has to look at the image and not only at the size.
    EXPECT_EQ(huge->GetImage(), nullptr);
    EXPECT_EQ(huge->GetWidth(), 20000);
    // Its pixels cannot be locked for a tint.
    EXPECT_THROW(LBitmap::ApplyColorizer(Solid(RGBAColor(1, 1, 1, 1)), 1.0f, 0, 0, huge, nullptr),
                 std::runtime_error);
}

TEST_F(BitmapTest, PartBitmapsTintACopyOfTheImageOrOfTheMask)
{
    RCPtr<LBitmap> image = LBitmap::CreateFilledBitmap(2, 2, RGBAColor::FromARGB(0x80FFFFFF));
    const RCPtr<LColorizer> red = Solid(RGBAColor(1, 0, 0, 1));

    // The requested size of 7 x 7 is ignored when an image is given; the result takes the image's
    // size. At full strength the white turns red and the alpha of 0x80 stays.
    RCPtr<LBitmap> fromImage = LBitmap::ApplyColorizer(red, 1.0f, 7, 7, image, nullptr);
    EXPECT_NE(fromImage.Get(), image.Get());
    EXPECT_EQ(fromImage->GetWidth(), 2);
    EXPECT_EQ(fromImage->GetImage()->pixels, std::vector<uint32_t>(4, 0x80FF0000u));
    EXPECT_EQ(image->GetImage()->pixels, std::vector<uint32_t>(4, 0x80FFFFFFu));

    // The mask serves as the pixels to tint in the same way. At half strength green and blue go
    // from 255 to 128 (0x80).
    RCPtr<LBitmap> fromMask = LBitmap::ApplyColorizer(red, 0.5f, 7, 7, nullptr, image);
    EXPECT_EQ(fromMask->GetImage()->pixels, std::vector<uint32_t>(4, 0x80FF8080u));

    // With neither image nor mask the requested size finally counts, and 3 x 1 gives three plain
    // red pixels.
    RCPtr<LBitmap> fill = LBitmap::ApplyColorizer(red, 1.0f, 3, 1, nullptr, nullptr);
    EXPECT_EQ(fill->GetImage()->pixels, std::vector<uint32_t>(3, 0xFFFF0000u));
}

// ---------------------------------------------------------------------------
// Errors

TEST_F(BitmapTest, EveryErrorText)
{
    RCPtr<LBitmap> image = LBitmap::CreateFilledBitmap(4, 4, RGBAColor(1, 1, 1, 1));
    const RCPtr<LColorizer> red = Solid(RGBAColor(1, 0, 0, 1));
    const RCPtr<LColorizer> gradient =
        LColorizer::Create(u"g", SV::kColorTypeRadialGradient, RGBAColor(1, 0, 0, 1), RGBAColor(0, 0, 1, 1));
    const RCPtr<LColorizer> none;

    ExpectFrameworkError(
        ThrownMessage<std::runtime_error>([&] { LBitmap::ApplyColorizer(RCPtr<LBitmap>(), red, 1.0f); }),
        "Runtime Error", "SV::LBitmap::ApplyColorizer");
    ExpectFrameworkError(ThrownMessage<std::runtime_error>([&] { LBitmap::ApplyColorizer(image, none, 1.0f); }),
                         "Runtime Error", "SV::LBitmap::ApplyColorizer");
    // The pixels cannot be locked: the rectangle reaches outside the image,
    // or there is no image.
    for (const RCPtr<LBitmap>& unlockable :
         {image->CreateSubBitmap(2, 2, 3, 1), image->CreateSubBitmap(-1, 0, 2, 2), RCPtr<LBitmap>(new LBitmap())})
    {
        // In the 4 x 4 image, the first rectangle ends at column 5, the second starts at column
        // -1, and the third bitmap has no image at all.
        ExpectFrameworkError(
            ThrownMessage<std::runtime_error>([&] { LBitmap::ApplyColorizer(unlockable, red, 1.0f); }),
            "Runtime Error", "SV::LBitmap::ApplyColorizer");
    }
    // An image and a mask together are refused, even when they are the same bitmap.
    ExpectFrameworkError(
        ThrownMessage<std::domain_error>([&] { LBitmap::ApplyColorizer(red, 1.0f, 4, 4, image, image); }),
        "Domain Error", "SV::LBitmap::ApplyColorizer");
    // Zero width, zero height and a negative width are tried separately, so that each check is
    // needed. A width of 0 is an error here, while CreateSubBitmap takes it to mean the whole
    // source.
    for (const auto& size : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 5}})
    {
        const int32_t w = size.first;
        const int32_t h = size.second;
        ExpectFrameworkError(
            ThrownMessage<std::runtime_error>([&] { LBitmap::ApplyColorizer(red, 1.0f, w, h, nullptr, nullptr); }),
            "Runtime Error", "SV::LBitmap::CreateColorizedBitmap");
        ExpectFrameworkError(
            ThrownMessage<std::runtime_error>([&] { LBitmap::CreateFilledBitmap(w, h, RGBAColor()); }),
            "Runtime Error", "SV::LBitmap::CreateFilledBitmap");
    }
    // Gradients, whichever way they are asked for.
    ExpectFrameworkError(
        ThrownMessage<std::domain_error>([&] { LBitmap::CreateColorizedBitmap(gradient, 1.0f, 4, 4); }),
        "Domain Error", "SV::LBitmap::CreateGradientFilledBitmap");
    // The error names the gradient function although ApplyColorizer was called, because the tint
    // and the fill both end there when the colours differ.
    ExpectFrameworkError(ThrownMessage<std::domain_error>([&] { LBitmap::ApplyColorizer(image, gradient, 1.0f); }),
                         "Domain Error", "SV::LBitmap::CreateGradientFilledBitmap");
    ExpectFrameworkError(
        ThrownMessage<std::domain_error>([&] { LBitmap::ApplyColorizer(gradient, 1.0f, 4, 4, nullptr, nullptr); }),
        "Domain Error", "SV::LBitmap::CreateGradientFilledBitmap");
    ExpectFrameworkError(
        ThrownMessage<std::domain_error>([&] { LBitmap::CreateGradientFilledBitmap(4, 4, false); }),
        "Domain Error", "SV::LBitmap::CreateGradientFilledBitmap");
    // The first lock succeeds and only serves as the parent. The second constructor throws because
    // a parent is passed, and the first lock is released as the stack unwinds.
    ExpectFrameworkError(ThrownMessage<std::domain_error>([&] {
                             RCPtr<LBitmapData> parent(new LBitmapData(image, SV::kImageLockModeRead));
                             RCPtr<LBitmapData> data(new LBitmapData(image, SV::kImageLockModeRead, parent));
                         }),
                         "Domain Error", "SV::LBitmapData::LBitmapData");
    // A tint that fails leaves the pixels untouched.
    EXPECT_EQ(image->GetImage()->pixels, std::vector<uint32_t>(16, 0xFFFFFFFFu));
}

// ---------------------------------------------------------------------------
// Locked pixels

TEST_F(BitmapTest, LockedPixels)
{
    RCPtr<LBitmap> owner = LBitmap::GetBitmap(u"::bitmaptest_coordinates.png");
    ASSERT_TRUE(owner);
    {
        RCPtr<LBitmapData> data = owner->LockPixels();
        EXPECT_EQ(data->GetWidth(), 100);
        EXPECT_EQ(data->GetHeight(), 50);
        EXPECT_EQ(data->GetRowLength(), 100);
        EXPECT_EQ(data->GetLockMode(), uint32_t(SV::kImageLockModeRead));
        EXPECT_EQ(uint32_t(*data->GetPixelAddress(7, 9)), CoordinatePixel(7, 9));
        // The addresses are pixel pointers, so their differences count pixels: 1 along a row, and
        // the row length of 100 from one row to the next.
        EXPECT_EQ(data->GetPixelAddress(1, 0) - data->GetPixelAddress(0, 0), 1);
        EXPECT_EQ(data->GetPixelAddress(0, 1) - data->GetPixelAddress(0, 0), 100);
        // One step past each edge must give null. Without a check on x, (100, 0) would quietly
        // become the first pixel of row 1.
        for (const auto& [x, y] : {std::pair{100, 0}, std::pair{0, 50}, std::pair{-1, 0}, std::pair{0, -1}})
            EXPECT_EQ(data->GetPixelAddress(x, y), nullptr) << x << "," << y;
    }

    // A sub-bitmap's lock covers its owner's whole rectangle.
    RCPtr<LBitmap> sub = owner->CreateSubBitmap(10, 20, 5, 5);
    // Coordinates in this lock are therefore those of the owner, not of the sub-bitmap that was
    // asked.
    RCPtr<LBitmapData> ownerLock = sub->LockPixels();
    EXPECT_EQ(ownerLock->GetBitmap().Get(), owner.Get());
    EXPECT_EQ(ownerLock->GetWidth(), 100);

    // Locking a sub-bitmap directly: its rectangle, rows of the image's length.
    RCPtr<LBitmapData> subLock(new LBitmapData(sub, SV::kImageLockModeRead));
    EXPECT_EQ(subLock->GetWidth(), 5);
    EXPECT_EQ(subLock->GetHeight(), 5);
    // Only 5 pixels of each row belong to the rectangle, but the next row still starts 100 pixels
    // further on.
    EXPECT_EQ(subLock->GetRowLength(), 100);
    EXPECT_EQ(uint32_t(*subLock->GetPixelAddress(0, 0)), CoordinatePixel(10, 20));
    EXPECT_EQ(uint32_t(*subLock->GetPixelAddress(4, 4)), CoordinatePixel(14, 24));
    // Column 15 of the image exists, yet the lock refuses it because it lies outside the
    // rectangle. GetPixel is looser and returns the image's pixel there.
    EXPECT_EQ(subLock->GetPixelAddress(5, 0), nullptr);

    // A rectangle outside the image gives an empty lock.
    RCPtr<LBitmapData> failed(new LBitmapData(owner->CreateSubBitmap(98, 0, 5, 5), SV::kImageLockModeRead));
    // 98 + 5 passes column 100. The constructor does not throw; the sizes of 0 and the null
    // address are how a caller sees that the lock failed.
    EXPECT_EQ(failed->GetWidth(), 0);
    EXPECT_EQ(failed->GetHeight(), 0);
    EXPECT_EQ(failed->GetRowLength(), 0);
    EXPECT_EQ(failed->GetPixelAddress(0, 0), nullptr);
    // A null bitmap is accepted too and gives the same kind of empty lock.
    RCPtr<LBitmapData> null(new LBitmapData(RCPtr<LBitmap>(), SV::kImageLockModeRead));
    EXPECT_EQ(null->GetPixelAddress(0, 0), nullptr);
}

TEST_F(BitmapTest, ARowLengthIsTheStrideInPixels)
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(10, 3, RGBAColor());
    // A stride counted in bytes would be 40 here, at four bytes per pixel.
    EXPECT_EQ(bitmap->LockPixels()->GetRowLength(), 10);
}

TEST_F(BitmapTest, AWriteLockRenewsTheCacheIdentity)
{
    RCPtr<LBitmap> owner = LBitmap::CreateFilledBitmap(4, 4, RGBAColor());
    RCPtr<LBitmap> sub = owner->CreateSubBitmap(1, 1, 2, 2);
    const uint64_t ownerSerial = owner->GetCacheSerial();
    {
        // The inner block ends the lock before the serial is compared, so neither taking nor
        // releasing a read lock may renew it.
        RCPtr<LBitmapData> read(new LBitmapData(sub, SV::kImageLockModeRead));
    }
    EXPECT_EQ(owner->GetCacheSerial(), ownerSerial);
    {
        RCPtr<LBitmapData> write(new LBitmapData(sub, SV::kImageLockModeRead | SV::kImageLockModeWrite));
        *write->GetPixelAddress(1, 1) = int32_t(0xFF010203);
    }
    // The lock was taken on the sub-bitmap, but the pixels belong to the owner, so the owner's
    // serial has to change.
    EXPECT_NE(owner->GetCacheSerial(), ownerSerial);
    // (1, 1) in the sub-bitmap, whose origin is (1, 1), is pixel (2, 2) of the owner.
    EXPECT_EQ(PixelWord(*owner, 2, 2), 0xFF010203u);
}

} // namespace
