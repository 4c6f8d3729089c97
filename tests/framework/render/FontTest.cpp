/*
 * Checks the font registry and the lazy measuring of fonts by comparing object addresses, registry
 * counts, serials and the number of measurer calls. LFont::GetFont hands out fonts from a registry
 * that the tests of one process share, so they use face names of their own and compare counts with
 * a value read beforehand. CountingMeasurer stands in for the measuring renderer; ScopedMeasurer
 * installs it and later puts the former one back. The serial numbers start with the process, so
 * the test of the very first one runs in a process of its own.
 */
#include "framework/render/Font.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace SV_TEST_LOCAL
{

using namespace SV;

// A measuring renderer that counts its calls and answers fixed metrics.
class CountingMeasurer : public LMeasurementRenderer
{
public:
    // Counts the call before it looks at result, so a failed attempt counts too; that is how a
    // test can see that a failure is not tried again.
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent, int32_t& descent) override
    {
        ++calls;
        lastFont = font.Get();
        if (result < 0)
            return result; // outputs left as they were
        // Three different values, one of them negative, so that a getter answering with the wrong
        // metric or without the sign shows up.
        height = 17;
        ascent = -13;
        descent = 4;
        return result;
    }
    RectF MeasureText(const WideString&, const RCPtr<LFont>&) override { return RectF(); }

    int calls = 0;
    SVRESULT result = S_OK;
    // For comparing addresses only; a plain pointer holds no reference to the font.
    const LFont* lastFont = nullptr;
};

// Puts a measuring renderer in for the scope of a test.
class ScopedMeasurer
{
public:
    // SetMeasuringRenderer returns the renderer it replaces, which mPrevious then holds until the
    // scope ends.
    explicit ScopedMeasurer(const RCPtr<LMeasurementRenderer>& renderer) : mPrevious(SetMeasuringRenderer(renderer))
    {
    }
    // Nested scopes must end in reverse order, since each restores what it found; locals of one
    // test do so by the language's order of destruction.
    ~ScopedMeasurer() { SetMeasuringRenderer(mPrevious); }

private:
    RCPtr<LMeasurementRenderer> mPrevious;
};

// An LFont made outside GetFont, to put a second entry for one key into the
// registry.
class DuplicateFont : public LFont
{
public:
    // Goes past the lookup in GetFont, so the test has to add the object to the list itself.
    DuplicateFont(const WideString& face, float size, int32_t style) : LFont(face, size, style) {}
};

TEST(FontTest, OneFontPerFaceSizeAndStyle)
{
    const WideString face(u"Registry Face One");
    RCPtr<LFont> font = LFont::GetFont(face, 8.25f, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFace().GetData(), face.GetData()); // kept as given
    EXPECT_EQ(font->GetSize(), 8.25f);
    EXPECT_EQ(font->GetStyle(), 0);

    struct Case
    {
        const char16_t* face;
        float size;
        int32_t style;
        bool same;
    } cases[] = {
        {u"Registry Face One", 8.25f, 0, true},
        {u"registry face one", 8.25f, 0, true},  // ASCII case does not matter
        {u"REGISTRY FACE ONE", 8.25f, 0, true},
        {u"Registry Face One", 8.25f, 1, false}, // style
        {u"Registry Face One", 8.3f, 0, false},  // size, compared exactly
        {u"Registry Face One ", 8.25f, 0, false},
        {u"Registry Face On", 8.25f, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(NarrowFromWide(WideString(c.face)).GetData());
        RCPtr<LFont> other = LFont::GetFont(WideString(c.face), c.size, c.style);
        // Comparing the two truth values catches both errors: a key that should match but does
        // not, and one that matches though it should not.
        EXPECT_EQ(other.Get() == font.Get(), c.same);
        // Asking again gives the same object either way.
        EXPECT_EQ(LFont::GetFont(WideString(c.face), c.size, c.style).Get(), other.Get());
    }
}

// U+00C4 and U+00E4 are the capital and small form of one letter. The registry must still take
// them for different characters, while A to Z match a to z.
TEST(FontTest, FaceCaseFoldsAsciiLettersOnly)
{
    RCPtr<LFont> upper = LFont::GetFont(WideString(u"\u00C4RIAL Fold Test"), 10.0f, 0);
    RCPtr<LFont> lowerAscii = LFont::GetFont(WideString(u"\u00C4rial fold test"), 10.0f, 0);
    RCPtr<LFont> lowerUmlaut = LFont::GetFont(WideString(u"\u00E4RIAL Fold Test"), 10.0f, 0);
    EXPECT_EQ(upper.Get(), lowerAscii.Get());
    EXPECT_NE(upper.Get(), lowerUmlaut.Get());
}

TEST(FontTest, RegistryHoldsOneReferenceAndGrowsByOne)
{
    RCPtrArray<LFont>& list = LFont::GetFontList();
    // Fonts of earlier tests may still be registered, so growth is counted from here. The value is
    // also the index at which the new font must be found.
    const int before = list.GetCount();
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Registry Face Two"), 9.0f, 2);
    EXPECT_EQ(list.GetCount(), before + 1);
    EXPECT_EQ(font->GetRefCount(), 2); // ours and the registry's
    EXPECT_EQ(LFont::Find(WideString(u"registry face two"), 9.0f, 2), before);
    EXPECT_EQ(LFont::Find(WideString(u"Registry Face Two"), 9.0f, 0), -1);
    LFont::GetFont(WideString(u"REGISTRY FACE TWO"), 9.0f, 2);
    EXPECT_EQ(list.GetCount(), before + 1);
}

TEST(FontTest, FindSearchesFromTheNewestEntry)
{
    const WideString face(u"Registry Face Three");
    RCPtr<LFont> first = LFont::GetFont(face, 7.0f, 0);
    // Differs from the first face in case only, so both entries answer to the same key.
    RCPtr<LFont> second(new DuplicateFont(WideString(u"REGISTRY face THREE"), 7.0f, 0));
    RCPtrArray<LFont>& list = LFont::GetFontList();
    list.AddItem(second);
    const int newest = list.GetCount() - 1;
    EXPECT_EQ(LFont::Find(face, 7.0f, 0), newest);
    EXPECT_EQ(LFont::GetFont(face, 7.0f, 0).Get(), second.Get());

    // Taking the newer entry out uncovers the older one, which never left the list.
    EXPECT_EQ(second->CanDestroy(), S_OK);
    EXPECT_EQ(LFont::GetFont(face, 7.0f, 0).Get(), first.Get());
}

TEST(FontTest, SerialsCountUpByOne)
{
    RCPtr<LFont> a = LFont::GetFont(WideString(u"Serial Face A"), 10.0f, 0);
    RCPtr<LFont> b = LFont::GetFont(WideString(u"Serial Face B"), 10.0f, 0);
    // The face of the first font with another style is a new key, so it takes a serial as well; a
    // repeated key, as at the end, takes none.
    RCPtr<LFont> c = LFont::GetFont(WideString(u"Serial Face A"), 10.0f, 1);
    EXPECT_EQ(b->GetUniqueID(), a->GetUniqueID() + 1);
    EXPECT_EQ(c->GetUniqueID(), b->GetUniqueID() + 1);
    EXPECT_EQ(LFont::GetFont(WideString(u"serial face a"), 10.0f, 0)->GetUniqueID(), a->GetUniqueID());
}

TEST(FontDeathTest, TheFirstFontOfTheProcessHasSerialOne)
{
    // In this style gtest runs the test program again for the child, so no earlier test has used
    // up serial 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process
    const auto makeTwoFonts = [] {
        RCPtr<LFont> first = LFont::GetFont(WideString(u"First Face"), 12.0f, 0);
        RCPtr<LFont> second = LFont::GetFont(WideString(u"Second Face"), 12.0f, 0);
        // The child can report only through its exit code: 0 for serials 1 and 2, otherwise 1.
        std::exit(first->GetUniqueID() == 1 && second->GetUniqueID() == 2 ? 0 : 1);
    };
    EXPECT_EXIT(makeTwoFonts(), testing::ExitedWithCode(0), "");
}

TEST(FontTest, CanDestroyUnregisters)
{
    const WideString face(u"Registry Face Four");
    RCPtr<LFont> font = LFont::GetFont(face, 11.0f, 4);
    const int count = LFont::GetFontList().GetCount();
    EXPECT_EQ(font->CanDestroy(), S_OK);
    EXPECT_EQ(LFont::GetFontList().GetCount(), count - 1);
    EXPECT_EQ(LFont::Find(face, 11.0f, 4), -1);
    EXPECT_EQ(font->GetRefCount(), 1); // the registry's reference is gone
    // Not registered any more: refused, nothing changes.
    EXPECT_EQ(font->CanDestroy(), E_FAIL);
    EXPECT_EQ(LFont::GetFontList().GetCount(), count - 1);

    // A new font for the key; the old one's CanDestroy must not take it out.
    RCPtr<LFont> successor = LFont::GetFont(face, 11.0f, 4);
    // The old font is still held, so its address cannot be reused and different addresses do mean
    // different objects.
    EXPECT_NE(successor.Get(), font.Get());
    EXPECT_GT(successor->GetUniqueID(), font->GetUniqueID());
    EXPECT_EQ(font->CanDestroy(), E_FAIL);
    EXPECT_EQ(LFont::GetFont(face, 11.0f, 4).Get(), successor.Get());
}

TEST(FontTest, ReleasingEveryOutsideReferenceKeepsTheFont)
{
    const WideString face(u"Registry Face Five");
    const LFont* address = nullptr;
    int32_t id = 0;
    {
        RCPtr<LFont> font = LFont::GetFont(face, 8.0f, 0);
        // A plain pointer, so that the end of the inner scope really drops the last outside
        // reference.
        address = font.Get();
        id = font->GetUniqueID();
    }
    RCPtr<LFont> again = LFont::GetFont(face, 8.0f, 0);
    EXPECT_EQ(again.Get(), address);
    // An equal address alone could belong to a new font made in the same memory; the serial rules
    // that out.
    EXPECT_EQ(again->GetUniqueID(), id);
}

TEST(FontTest, MeasuredOnceThroughTheMeasuringRendererOfTheMoment)
{
    RCPtr<CountingMeasurer> measurer(new CountingMeasurer());
    ScopedMeasurer scoped(measurer);
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Measured Face"), 10.0f, 0);
    EXPECT_FALSE(font->IsMeasured());
    EXPECT_EQ(measurer->calls, 0); // lazily

    EXPECT_EQ(font->GetHeight(), 17);
    EXPECT_EQ(measurer->calls, 1);
    EXPECT_EQ(measurer->lastFont, font.Get());
    EXPECT_EQ(font->GetHeight(), 17);
    EXPECT_EQ(font->GetAscent(), -13);
    EXPECT_EQ(font->GetDescent(), 4);
    EXPECT_EQ(measurer->calls, 1);
    EXPECT_TRUE(font->IsMeasured());

    // Whichever metric is asked first measures.
    struct Getter
    {
        int32_t (LFont::*get)();
        int32_t expected;
    } getters[] = {{&LFont::GetAscent, -13}, {&LFont::GetDescent, 4}};
    // The loop takes sizes 20 and 21, two new keys and so two fonts not yet measured.
    float size = 20.0f;
    for (const Getter& g : getters)
    {
        RCPtr<LFont> fresh = LFont::GetFont(WideString(u"Measured Face"), size++, 0);
        const int before = measurer->calls;
        EXPECT_EQ(((*fresh).*g.get)(), g.expected);
        EXPECT_EQ(fresh->GetHeight(), 17);
        EXPECT_EQ(measurer->calls, before + 1);
    }

    // Another measuring renderer does not measure a measured font again.
    RCPtr<CountingMeasurer> other(new CountingMeasurer());
    ScopedMeasurer scopedOther(other);
    EXPECT_EQ(font->GetHeight(), 17);
    EXPECT_EQ(other->calls, 0);
}

TEST(FontTest, AFontThatCannotBeMeasuredCountsAsZeroAndIsNotAskedAgain)
{
    RCPtr<CountingMeasurer> measurer(new CountingMeasurer());
    // E_FAIL is negative, so the measurer returns before it writes its outputs; the zeros below
    // therefore come from LFont.
    measurer->result = E_FAIL;
    ScopedMeasurer scoped(measurer);
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Unmeasurable Face"), 10.0f, 0);
    EXPECT_EQ(font->GetHeight(), 0);
    EXPECT_EQ(font->GetAscent(), 0);
    EXPECT_EQ(font->GetDescent(), 0);
    EXPECT_EQ(measurer->calls, 1);
}

TEST(FontTest, TheDefaultMeasuringRendererIsMadeOnFirstUseAndCanBeReleased)
{
    SetMeasuringRenderer(nullptr);
    RCPtr<LMeasurementRenderer> first = GetMeasuringRenderer();
    ASSERT_TRUE(first);
    EXPECT_EQ(GetMeasuringRenderer().Get(), first.Get());
    EXPECT_EQ(dynamic_cast<LRenderer*>(first.Get())->GetRendererType(), kRendererTypeGDI);

    RCPtr<CountingMeasurer> measurer(new CountingMeasurer());
    EXPECT_EQ(SetMeasuringRenderer(measurer).Get(), first.Get());
    EXPECT_EQ(GetMeasuringRenderer().Get(), measurer.Get());
    SetMeasuringRenderer(nullptr);
    ReleaseMeasuringRenderer();
    EXPECT_EQ(first->GetRefCount(), 1); // only ours is left
    RCPtr<LMeasurementRenderer> second = GetMeasuringRenderer();
    // The first renderer is still held here, so a new one cannot have its address.
    EXPECT_NE(second.Get(), first.Get());
    ReleaseMeasuringRenderer();
}

} // namespace
