// Colorizers, parts, looks and look lists as the skin reader builds them
// from the test skin document.
#include "framework/skin/ControlFactory.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::MemoryResources;
using SkinTest::SkinDocument;
using SkinTest::U;

// googletest makes a new fixture object for each TEST_F, so a test starts from a freshly loaded
// factory and cannot see what another one left behind. Tests that need a document of their own
// build a local factory beside this one.
class SkinMaterialTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes googletest skip the test body, which is why the tests can use
    // factory without checking it or the result of the load.
    void SetUp() override
    {
        factory = LControlFactory::Create(WideString(u"App"));
        ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));
    }

    // An unknown name gives an empty pointer from these three lookups. Tests that dereference the
    // result at once depend on the test document defining that name.
    RCPtr<LColorizer> Colorizer(const char16_t* name) { return factory->FindColorizer(WideString(name)); }
    RCPtr<LVisualPartDescriptor> Part(const char16_t* name) { return factory->FindPart(WideString(name)); }
    RCPtr<LLookDescriptor> Look(const char16_t* name) { return factory->FindLook(WideString(name)); }

    RCPtr<LControlFactory> factory;
};

// Compares the packed value, alpha in the top byte and then red, green and blue, so one check
// covers all four channels. A failure is reported at the line in here, not at the caller's.
void ExpectColor(uint32_t argb, const RGBAColor& color)
{
    EXPECT_EQ(argb, color.ToARGB());
}

TEST_F(SkinMaterialTest, ColorizersReadTheirTypeColoursAndGradientPoints)
{
    // black, halfRed, linear, radial, halfGradient and sixDigits make the six. The second black
    // and the refused noColor add nothing, so the count would also catch a duplicate stored beside
    // the first.
    EXPECT_EQ(6u, factory->GetColorizers().size());

    RCPtr<LColorizer> black = Colorizer(u"black"); // defined twice: the first stays
    ASSERT_TRUE(black);
    EXPECT_EQ(u"black", U(black->ToString()));
    EXPECT_EQ(kColorTypeSolid, black->GetColorType());
    ExpectColor(0xFF000000u, black->GetColor());
    ExpectColor(0, black->GetEndColor());

    RCPtr<LColorizer> halfRed = Colorizer(u"halfRed");
    EXPECT_FLOAT_EQ(1.0f, halfRed->GetColor().red);
    // The alpha byte 0x80 is 128 of 255, about 0.502; dividing by 256 instead would give exactly
    // 0.5 and fail here.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, halfRed->GetColor().alpha);

    RCPtr<LColorizer> linear = Colorizer(u"linear");
    EXPECT_EQ(kColorTypeLinearGradient, linear->GetColorType());
    ExpectColor(0xFF102030u, linear->GetColor());
    ExpectColor(0xFF405060u, linear->GetEndColor());
    EXPECT_FLOAT_EQ(0.0f, linear->GetStartX());
    EXPECT_FLOAT_EQ(0.25f, linear->GetStartY());
    EXPECT_FLOAT_EQ(1.0f, linear->GetEndX());
    EXPECT_FLOAT_EQ(0.75f, linear->GetEndY());

    RCPtr<LColorizer> radial = Colorizer(u"radial");
    EXPECT_EQ(kColorTypeRadialGradient, radial->GetColorType());
    ExpectColor(0x55667788u, radial->GetEndColor());

    // Without GradientEndY: a solid fill of Color, with the points read up to
    // the missing one, and no end colour.
    RCPtr<LColorizer> half = Colorizer(u"halfGradient");
    EXPECT_EQ(kColorTypeSolid, half->GetColorType());
    ExpectColor(0xFF00FF00u, half->GetColor());
    ExpectColor(0, half->GetEndColor());
    EXPECT_FLOAT_EQ(0.1f, half->GetStartX());
    EXPECT_FLOAT_EQ(0.2f, half->GetStartY());
    EXPECT_FLOAT_EQ(0.3f, half->GetEndX());
    EXPECT_FLOAT_EQ(0.0f, half->GetEndY());

    // Six digits: red, green, blue, fully transparent.
    ExpectColor(0x00336699u, Colorizer(u"sixDigits")->GetColor());
    EXPECT_FALSE(Colorizer(u"noColor"));
}

TEST_F(SkinMaterialTest, ColourTextsByLength)
{
    // The number of digits after an optional 0x or 0X decides the layout. Eight fill the four
    // bytes from alpha down, six fill red, green and blue and leave alpha 0, and two fill alpha
    // alone, so 0x7F becomes 0x7F000000 and not 0x0000007F. The rows with five, nine or no digits
    // give 0.
    struct Case
    {
        const char* text;
        uint32_t argb;
    } cases[] = {{"0x80FF0000", 0x80FF0000u},
                 {"80FF0000", 0x80FF0000u},
                 {"0X112233", 0x00112233u},
                 {"0x7F", 0x7F000000u},
                 {"0x12345", 0},
                 {"", 0},
                 {"0x123456789", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The rows reuse the name c, so each gets its own factory and cannot find the colorizer of
        // the row before.
        RCPtr<LControlFactory> own = LControlFactory::Create(WideString(u"App"));
        // The factory is not handed this object: the path ::T leads it to the resource of type
        // SVXML and name T. So the object has to exist before LoadSkins runs and stay alive
        // through it.
        MemoryResources resources({{"SVXML", "T",
                                    SkinDocument(std::string("<Colorizer Name=\"c\" ColorType=\"SolidFill\" "
                                                             "Color=\"") +
                                                 c.text + "\"/>")}});
        // The load succeeds and the colorizer exists even for the texts that give 0, so a colour
        // of the wrong length is not an error of the document.
        ASSERT_EQ(S_OK, own->LoadSkins(WideString(u"::T")));
        ASSERT_TRUE(own->FindColorizer(WideString(u"c")));
        EXPECT_EQ(c.argb, own->FindColorizer(WideString(u"c"))->GetColor().ToARGB());
    }
}

TEST_F(SkinMaterialTest, PartsFromImagesAndFromColorizers)
{
    EXPECT_EQ(5u, factory->GetParts().size());

    RCPtr<LVisualPartDescriptor> normal = Part(u"button_normal");
    ASSERT_TRUE(normal);
    EXPECT_EQ(u"button_normal", U(normal->ToString()));
    EXPECT_EQ(u"::button_normal.png", U(normal->GetImage().file));
    EXPECT_EQ(0, normal->GetImage().x);
    EXPECT_EQ(40, normal->GetWidth());
    EXPECT_EQ(20, normal->GetHeight());
    EXPECT_EQ(kResizeStretch, normal->GetResizeType());
    EXPECT_FALSE(normal->GetColorizer());
    EXPECT_FLOAT_EQ(1.0f, normal->GetColorizerAlpha());
    EXPECT_TRUE(normal->GetMask().IsEmpty());
    EXPECT_FALSE(normal->GetCachedVisualPart());

    RCPtr<LVisualPartDescriptor> strip = Part(u"strip");
    const ImageRect& image = strip->GetImage();
    EXPECT_EQ(u"::strip.png", U(image.file));
    EXPECT_EQ(8, image.x);
    EXPECT_EQ(16, image.y);
    EXPECT_EQ(8, image.width);
    EXPECT_EQ(10, image.height); // "0x0A"
    EXPECT_EQ(kResizeTile, strip->GetResizeType());
    // Comparing the raw pointers checks that the part holds the very colorizer the factory finds
    // by name, not an equal copy.
    EXPECT_EQ(Colorizer(u"halfRed").Get(), strip->GetColorizer().Get());
    EXPECT_FLOAT_EQ(0.2f, strip->GetColorizerAlpha());
    const ImageRect& mask = strip->GetMask();
    EXPECT_EQ(u"::strip_mask.png", U(mask.file));
    EXPECT_EQ(2, mask.x);
    EXPECT_EQ(3, mask.y);
    EXPECT_EQ(8, mask.width);
    EXPECT_EQ(10, mask.height);

    RCPtr<LVisualPartDescriptor> fill = Part(u"fill"); // defined twice: the first stays
    EXPECT_TRUE(fill->GetImage().IsEmpty());
    EXPECT_EQ(10, fill->GetWidth());
    EXPECT_EQ(12, fill->GetHeight());
    EXPECT_EQ(kResizeCenter, fill->GetResizeType());
    EXPECT_EQ(Colorizer(u"black").Get(), fill->GetColorizer().Get());
    EXPECT_FLOAT_EQ(0.01f, fill->GetColorizerAlpha());

    // An image file without ImageLocY but with a known colorizer: a colour
    // part of Width x Height; "Tiled" is no resize word.
    RCPtr<LVisualPartDescriptor> colour = Part(u"imageWithoutLocY");
    ASSERT_TRUE(colour);
    EXPECT_TRUE(colour->GetImage().IsEmpty());
    EXPECT_EQ(5, colour->GetWidth());
    EXPECT_EQ(6, colour->GetHeight());
    EXPECT_EQ(kResizeStretch, colour->GetResizeType());
    // Neither image nor known colorizer, or a required attribute missing:
    // nothing.
    EXPECT_FALSE(Part(u"nothingToDraw"));
    EXPECT_FALSE(Part(u"noResizeType"));
}

TEST_F(SkinMaterialTest, ResizeWordsAreExact)
{
    // The word is also the part's name, so the name lookup has to tell Center from center: if it
    // did not, the first part would answer for both and the last row would see kResizeCenter.
    // Because kResizeStretch is also the fallback, the stretch row cannot show whether case
    // matters; the center row does, and Tiled shows that a matching beginning is not enough.
    struct Case
    {
        const char* word;
        int32_t type;
    } cases[] = {{"Stretch", kResizeStretch}, {"Tile", kResizeTile},     {"Center", kResizeCenter},
                 {"stretch", kResizeStretch}, {"Tiled", kResizeStretch}, {"center", kResizeStretch}};
    // The colorizer comes first and each part names it, because a part with neither an image nor a
    // known colorizer is not stored, and the lookup in the last loop would then dereference an
    // empty pointer.
    std::string parts =
        "<Colorizers><Colorizer Name=\"c\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>";
    for (const Case& c : cases)
        parts += std::string("<Part Name=\"") + c.word + "\" Width=\"1\" Height=\"1\" ResizeType=\"" +
                 c.word + "\" ColorizerName=\"c\"/>";
    RCPtr<LControlFactory> own = LControlFactory::Create(WideString(u"App"));
    MemoryResources resources({{"SVXML", "T", SkinDocument(parts)}});
    ASSERT_EQ(S_OK, own->LoadSkins(WideString(u"::T")));
    for (const Case& c : cases)
        EXPECT_EQ(c.type, own->FindPart(WideString(c.word))->GetResizeType()) << c.word;
}

TEST_F(SkinMaterialTest, LooksCollectTheirClientPartTextAndDockedParts)
{
    // The three are buttonNormal, buttonPressed and incompleteClient: a look whose client part or
    // text properties are incomplete is still stored, just without that piece.
    EXPECT_EQ(3u, factory->GetLooks().size());

    RCPtr<LLookDescriptor> normal = Look(u"buttonNormal");
    ASSERT_TRUE(normal);
    EXPECT_EQ(u"buttonNormal", U(normal->ToString()));
    // The client part has all four offsets, no size; the second look named
    // "buttonNormal" did not replace this one.
    const RCPtr<LDockedPart>& client = normal->GetClientPart();
    ASSERT_TRUE(client);
    EXPECT_EQ(Part(u"button_normal").Get(), client->GetPart().Get());
    EXPECT_EQ(uint32_t(kDockedOffsetAll), client->GetOffsetMask());
    EXPECT_EQ(1, client->GetOffsetLeft());
    EXPECT_EQ(2, client->GetOffsetTop());
    EXPECT_EQ(3, client->GetOffsetRight());
    EXPECT_EQ(4, client->GetOffsetBottom());
    EXPECT_FALSE(client->HasWidth());
    EXPECT_FALSE(client->HasHeight());

    ASSERT_TRUE(normal->HasTextProperties());
    EXPECT_FLOAT_EQ(0.0f, normal->GetTextLeftRel());
    EXPECT_EQ(4, normal->GetTextLeftAbs());
    EXPECT_FLOAT_EQ(1.0f, normal->GetTextRightRel());
    EXPECT_EQ(-4, normal->GetTextRightAbs());
    EXPECT_FLOAT_EQ(0.5f, normal->GetTextHAlign());
    EXPECT_FLOAT_EQ(0.1f, normal->GetTextTopRel());
    EXPECT_EQ(2, normal->GetTextTopAbs());
    EXPECT_FLOAT_EQ(0.9f, normal->GetTextBottomRel());
    EXPECT_EQ(-2, normal->GetTextBottomAbs());
    EXPECT_FLOAT_EQ(1.0f, normal->GetTextVAlign());
    EXPECT_EQ(Part(u"textColor").Get(), normal->GetTextForegroundPart().Get());

    // Docked parts in document order; one naming an undefined part is left out.
    const DockedPartArray& docked = normal->GetDockedParts();
    ASSERT_EQ(2, docked.GetCount());
    const LDockedPart& right = *docked.GetItem(0);
    EXPECT_EQ(Part(u"fill").Get(), right.GetPart().Get());
    // The mask tells an offset given as 0 from one that was not given: only the right offset is
    // set here, and its value is 0.
    EXPECT_EQ(uint32_t(kDockedOffsetRight), right.GetOffsetMask());
    EXPECT_EQ(0, right.GetOffsetRight());
    EXPECT_TRUE(right.HasWidth());
    EXPECT_EQ(8, right.GetWidth());
    EXPECT_FALSE(right.HasHeight());
    const LDockedPart& all = *docked.GetItem(1);
    EXPECT_EQ(uint32_t(kDockedOffsetAll), all.GetOffsetMask());
    EXPECT_EQ(4, all.GetOffsetBottom());
    // A size of 0 counts as not given, unlike an offset of 0, which still sets its bit in the
    // mask.
    EXPECT_FALSE(all.HasWidth()); // Width 0
    EXPECT_EQ(0, all.GetWidth());
    EXPECT_TRUE(all.HasHeight());
    EXPECT_EQ(6, all.GetHeight());

    // TextProperties without TextVAlign: no label.
    RCPtr<LLookDescriptor> pressed = Look(u"buttonPressed");
    ASSERT_TRUE(pressed->GetClientPart());
    EXPECT_FALSE(pressed->HasTextProperties());
    EXPECT_FALSE(pressed->GetTextForegroundPart());
    // ClientPart without OffsetBottom: no client part.
    EXPECT_FALSE(Look(u"incompleteClient")->GetClientPart());
}

TEST_F(SkinMaterialTest, LookListsHoldTheirLooksByIndex)
{
    EXPECT_EQ(2u, factory->GetLookLists().size());
    RCPtr<LLookList> buttons = factory->FindLookList(WideString(u"buttonLooks"));
    ASSERT_TRUE(buttons);
    EXPECT_EQ(u"buttonLooks", U(buttons->ToString()));
    // NumLooks 3, entries 0 and 2; an undefined look and indexes outside the
    // list leave entries null.  The second list of the same name changed
    // nothing.
    ASSERT_EQ(3, buttons->GetCount());
    // The list shares the look objects with the factory. Entry 1 stays an empty slot; entry 2 does
    // not move down to fill it.
    EXPECT_EQ(Look(u"buttonNormal").Get(), buttons->GetItem(0).Get());
    EXPECT_FALSE(buttons->GetItem(1));
    EXPECT_EQ(Look(u"buttonPressed").Get(), buttons->GetItem(2).Get());

    RCPtr<LLookList> single = factory->FindLookList(WideString(u"single")); // NumLooks "0x1"
    ASSERT_EQ(1, single->GetCount());
    EXPECT_EQ(Look(u"incompleteClient").Get(), single->GetItem(0).Get());
}

TEST_F(SkinMaterialTest, MaterialIsUsableOnlyAfterItsDefinition)
{
    // A name is resolved when it is read, against what stands before it. The part early names the
    // colorizer late, which follows it, so the part is not stored although the colorizer exists by
    // the end. The ClientPart outside a look, the Look without a name and the NonClientPart naming
    // an undefined part do not fail the load.
    const std::string document = SkinDocument(
        "<Parts><Part Name=\"early\" Width=\"1\" Height=\"1\" ResizeType=\"Tile\" "
        "ColorizerName=\"late\"/></Parts>"
        "<Colorizers><Colorizer Name=\"late\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/></Colorizers>"
        "<ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>"
        "<LookLists><LookList Name=\"list\" NumLooks=\"1\"><Look Name=\"later\" "
        "Index=\"0\"/></LookList></LookLists>"
        "<Looks><Look Name=\"later\"/><Look/><NonClientPart Name=\"p\"/></Looks>"
        "<Look Name=\"later\" Index=\"0\"/>");
    RCPtr<LControlFactory> own = LControlFactory::Create(WideString(u"App"));
    MemoryResources resources({{"SVXML", "T", document}});
    ASSERT_EQ(S_OK, own->LoadSkins(WideString(u"::T")));
    EXPECT_FALSE(own->FindPart(WideString(u"early")));
    ASSERT_TRUE(own->FindLookList(WideString(u"list")));
    // The entry inside the list came before the look; the one after it
    // still fills the list created last.
    EXPECT_EQ(own->FindLook(WideString(u"later")).Get(),
              own->FindLookList(WideString(u"list"))->GetItem(0).Get());
    EXPECT_EQ(0, own->FindLook(WideString(u"later"))->GetDockedParts().GetCount());
}

} // namespace
