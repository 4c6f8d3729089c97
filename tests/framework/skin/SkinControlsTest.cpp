// Skins, sub-controls, layout descriptors, create parameters and fonts as
// the skin reader builds them.
#include "framework/skin/ControlFactory.h"

#include "DescriptorDifference.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::MemoryResources;
using SkinTest::SkinDocument;
using SkinTest::U;

// Joins the names of the direct children with commas, in array order, so one comparison checks
// both which children exist and how they are sorted. No children give an empty string.
std::u16string Names(const ControlDescriptorArray& children)
{
    std::u16string names;
    for (int i = 0; i < children.GetCount(); ++i)
        names += (i != 0 ? u"," : u"") + U(children.GetItem(unsigned(i))->GetName());
    return names;
}

// Loads the embedded test skin afresh for each test and keeps shortcuts to its first top-level
// skin and that skin's first control. Some tests look only at a factory of their own, but the load
// in SetUp must still succeed for them, since gtest skips the test body after a fatal failure
// there.
class SkinControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        factory = LControlFactory::Create(WideString(u"App"));
        // US English: the string tables end in 0x0009, so the skin's 0x0009
        // font translations apply.
        ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));
        ASSERT_EQ(2, factory->GetSkinSet().GetCount());
        highDpi = factory->GetSkinSet().GetItem(0);
        main = highDpi->GetChildren().GetItem(0);
    }

    // Looks only at the direct children of main and returns the first whose name matches. Without
    // a match the pointer is empty, so a test that dereferences the result at once relies on the
    // name being in the embedded skin.
    RCPtr<LControlDescriptor> Child(const char16_t* name) const
    {
        const ControlDescriptorArray& children = main->GetChildren();
        for (int i = 0; i < children.GetCount(); ++i)
            if (children.GetItem(unsigned(i))->GetName() == name)
                return children.GetItem(unsigned(i));
        return RCPtr<LControlDescriptor>();
    }

    RCPtr<LControlFactory> factory;
    RCPtr<LControlDescriptor> highDpi;
    RCPtr<LControlDescriptor> main;
};

// Loads a skin document held in memory into a new factory.
RCPtr<LControlFactory> LoadSkin(const std::string& body, SVRESULT expected = S_OK)
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    // The document exists as a resource only until this function returns, so whatever a test reads
    // from the factory afterwards must have been kept by the factory itself.
    MemoryResources resources({{"SVXML", "T", SkinDocument(body)}});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. After an expected failure the caller still gets the factory with
    // what was read before the error.
    EXPECT_EQ(expected, factory->LoadSkins(WideString(u"::T")));
    return factory;
}

// The first top-level skin becomes a descriptor of type Application with no parent, layout,
// parameters or create function; it holds the root skin and, as its children, the top controls.
TEST_F(SkinControlsTest, TopLevelSkinsHaveARootForTheApplication)
{
    EXPECT_EQ(u"Application", U(highDpi->GetTypeName()));
    EXPECT_EQ(u"TestApp", U(highDpi->GetName())); // the name set by the Application element
    EXPECT_EQ(nullptr, highDpi->GetParent());
    EXPECT_FALSE(highDpi->GetLayoutDescriptor());
    EXPECT_FALSE(highDpi->GetCreateParams());
    EXPECT_EQ(nullptr, highDpi->GetCreateFunction());

    const LSkinDescriptor& skin = *highDpi->GetSkin();
    EXPECT_EQ(u"HighDPI", U(skin.GetName()));
    // 0x0011's translation of Arial does not apply in English.
    EXPECT_EQ(u"Arial", U(skin.GetFontName()));
    EXPECT_FLOAT_EQ(15.75f, skin.GetFontSize());
    EXPECT_EQ(0, skin.GetFontStyle());
    EXPECT_FALSE(skin.GetLookList());
    EXPECT_EQ(u"mainControl,dialog,dialog", Names(highDpi->GetChildren()));

    // The second skin's own translation table applies to its own root font;
    // the first skin's translations were dropped when it began.
    const RCPtr<LControlDescriptor>& skin1 = factory->GetSkinSet().GetItem(1);
    EXPECT_EQ(u"Skin1", U(skin1->GetSkin()->GetName()));
    EXPECT_EQ(u"DejaVu Sans", U(skin1->GetSkin()->GetFontName()));
    // The same face becomes Arial Condensed in the first skin. Here it stays Arial Narrow, which
    // shows that the first skin's translation is no longer in the table.
    EXPECT_EQ(u"Arial Narrow", U(skin1->GetChildren().GetItem(0)->GetSkin()->GetFontName()));
    EXPECT_EQ(1u, factory->GetFontTranslations().size());
    EXPECT_EQ(9, factory->GetFontLocale());
}

// Reads the layout of main back axis by axis: 0 is x and 1 is y. The two axes expect different
// values, so a mix-up of the axes would show.
TEST_F(SkinControlsTest, EveryLayoutAttributeIsStored)
{
    EXPECT_EQ(u"TestApp.MainControl", U(main->GetTypeName()));
    EXPECT_EQ(highDpi.Get(), main->GetParent());
    const LLayoutDescriptor& layout = *main->GetLayoutDescriptor();
    EXPECT_FALSE(layout.GetClipToParent());
    EXPECT_EQ(5, layout.GetZOrder());
    // Tab stop and visibility are ignored at the top level.
    EXPECT_EQ(0, layout.GetTabStop());
    EXPECT_TRUE(layout.IsVisible());
    EXPECT_TRUE(layout.IsEnabled());
    EXPECT_EQ(0, layout.GetLayoutOrder());
    EXPECT_TRUE(layout.IsXDocked());
    EXPECT_FALSE(layout.IsYDocked());

    PositionSpec position;
    SizeSpec size;
    ASSERT_EQ(S_OK, layout.GetAxisSpecs(0, position, size));
    EXPECT_FLOAT_EQ(0.5f, position.anchor);
    EXPECT_EQ(kPlaceToParent, position.target); // "Screen"
    EXPECT_FLOAT_EQ(0.25f, position.rel);
    EXPECT_EQ(10.0, position.abs);
    EXPECT_TRUE(position.docked);
    EXPECT_EQ(kPlaceToParent, size.target); // "Parent"
    EXPECT_FLOAT_EQ(1.0f, size.rel);
    EXPECT_EQ(-64.0, size.abs);
    ASSERT_EQ(S_OK, layout.GetAxisSpecs(1, position, size));
    EXPECT_FLOAT_EQ(1.0f, position.anchor);
    EXPECT_EQ(kPlaceToClient, position.target); // "Active Window"
    EXPECT_FLOAT_EQ(0.75f, position.rel);
    EXPECT_EQ(-20.0, position.abs);
    EXPECT_FALSE(position.docked);
    EXPECT_EQ(kPlaceToClient, size.target); // "Client"
    EXPECT_FLOAT_EQ(0.5f, size.rel);
    EXPECT_EQ(12.0, size.abs); // "12.7" read as an integer

    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    ASSERT_EQ(S_OK, layout.GetAxisSizeLimits(0, minimum, maximum));
    EXPECT_TRUE(minimum.relative);
    EXPECT_EQ(u"Children", U(minimum.controlName));
    EXPECT_FLOAT_EQ(0.1f, minimum.rel);
    EXPECT_EQ(1.0, minimum.abs);
    EXPECT_TRUE(maximum.relative);
    EXPECT_EQ(u"content", U(maximum.controlName));
    EXPECT_FLOAT_EQ(0.3f, maximum.rel);
    EXPECT_EQ(3.0, maximum.abs);
    ASSERT_EQ(S_OK, layout.GetAxisSizeLimits(1, minimum, maximum));
    EXPECT_FALSE(minimum.relative); // "Self"
    EXPECT_FALSE(maximum.relative);
    // The fraction is stored even though the limit is not relative to a control.
    EXPECT_FLOAT_EQ(0.2f, minimum.rel);
    EXPECT_EQ(4.0, maximum.abs);

    EXPECT_EQ(u"", U(layout.GetTextDecoration()));
    EXPECT_EQ(kTextOverflowWrap, layout.GetTextOverflowX());
    EXPECT_EQ(kTextOverflowClip, layout.GetTextOverflowY()); // "Wrap" is no Y word

    // Another axis: E_INVALIDARG, outputs untouched.
    position.abs = 123;
    // The last value read was -20, so 123 can only survive if the failing call writes nothing.
    EXPECT_EQ(E_INVALIDARG, layout.GetAxisSpecs(2, position, size));
    EXPECT_EQ(E_INVALIDARG, layout.GetAxisSizeLimits(-1, minimum, maximum));
    EXPECT_EQ(123.0, position.abs);
}

// The attributes read differently below the top level: tab stop and visibility now count, and a
// reference by control name becomes a sibling target with the name kept beside it.
TEST_F(SkinControlsTest, NestedControlsKeepTabStopVisibilityAndSiblingReferences)
{
    RCPtr<LControlDescriptor> second = Child(u"second");
    ASSERT_TRUE(second);
    EXPECT_EQ(main.Get(), second->GetParent());
    const LLayoutDescriptor& layout = *second->GetLayoutDescriptor();
    EXPECT_EQ(-1, layout.GetTabStop());
    EXPECT_FALSE(layout.IsVisible());
    EXPECT_TRUE(layout.GetClipToParent());
    const PositionSpec& position = layout.GetPosition(0);
    EXPECT_EQ(kPositionToSibling, position.target);
    EXPECT_EQ(u"dec", U(position.controlName));
    EXPECT_EQ(kSizeToSelf, layout.GetSize(0).target);
    EXPECT_EQ(kSizeToSibling, layout.GetSize(1).target);
    EXPECT_EQ(u"corner", U(layout.GetSize(1).controlName));
    EXPECT_EQ(kTextOverflowExpand, layout.GetTextOverflowX());
    EXPECT_EQ(kTextOverflowExpand, layout.GetTextOverflowY());

    // Defaults of a SubControl with almost nothing set.
    const LLayoutDescriptor& defaults = *Child(u"zeroA")->GetLayoutDescriptor();
    PositionSpec x;
    SizeSpec width;
    ASSERT_EQ(S_OK, defaults.GetAxisSpecs(0, x, width));
    // Equality with a fresh PositionSpec covers the anchor, the offsets and the docking at once.
    EXPECT_EQ(PositionSpec(), x);
    EXPECT_EQ(kPlaceToClient, x.target);
    EXPECT_EQ(kSizeToSelf, width.target);
    EXPECT_EQ(16.0, width.abs);
    EXPECT_EQ(40.0, defaults.GetSize(1).abs);
    EXPECT_EQ(7, Child(u"third")->GetLayoutDescriptor()->GetTabStop());
}

// Children are sorted by layout order, lowest first, and the sort must be stable: zeroA and zeroB
// both have 0 and keep their document order.
TEST_F(SkinControlsTest, ChildrenAreSortedByLayoutOrderKeepingTies)
{
    // Document order: second (2), third (3), first (1), zeroA (0), zeroB (0).
    EXPECT_EQ(u"zeroA,zeroB,first,second,third", Names(main->GetChildren()));

    // The order of the result shows how -0x1 is read. As -1 it would put minus before zero, and as
    // 1 it would put minus after one. It stands between them, so it counts as 0 and ties with
    // zero, which comes first in the document.
    RCPtr<LControlFactory> own =
        LoadSkin("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\">"
                 "<SubControl Class=\"C\" Name=\"one\" LayoutOrder=\"1\"/>"
                 "<SubControl Class=\"C\" Name=\"two\" LayoutOrder=\"2\"/>"
                 "<SubControl Class=\"C\" Name=\"zero\" LayoutOrder=\"0\"/>"
                 "<SubControl Class=\"C\" Name=\"minus\" LayoutOrder=\"-0x1\"/>"
                 "</Skin></SubControl></Skin></Skins>");
    EXPECT_EQ(u"zero,minus,one,two",
              Names(own->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetChildren()));
}

// Two siblings are read from one document per case, then compared both by fields and by address.
// Attribute order does not matter, as the case with offset and size swapped shows, while a
// difference in a single attribute keeps the layouts apart.
TEST(SkinLayoutSharingTest, SubcontrolsWithAlikeLayoutsShareOneAndOthersKeepTheirOwn)
{
    // Each case: a first subcontrol's layout attributes and a second's, and
    // whether the two read alike (and so may share one layout).
    struct Case
    {
        const char* first;
        const char* second;
        bool alike;
    } cases[] = {
        {"", "", true},
        {"XPositionAbs=\"4\" YSizeAbs=\"20\"", "YSizeAbs=\"20\" XPositionAbs=\"4\"", true},
        {"XPositionAbs=\"4\"", "XPositionAbs=\"5\"", false},
        {"XPositionToControl=\"a\"", "XPositionToControl=\"b\"", false},
        {"YSizeToControl=\"a\"", "YSizeToControl=\"a\"", true},
        {"XMaxSizeToControl=\"a\" XMaxSizeAbs=\"9\"", "XMaxSizeToControl=\"b\" XMaxSizeAbs=\"9\"", false},
        {"TextDecoration=\"Underline\"", "", false},
        {"IsVisible=\"False\"", "", false},
        {"TabStop=\"3\"", "TabStop=\"4\"", false},
        {"LayoutOrder=\"1\"", "", false},
        {"YIsDocked=\"True\"", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        RCPtr<LControlFactory> factory =
            LoadSkin(std::string("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\">"
                                 "<SubControl Class=\"C\" Name=\"one\" ") +
                     c.first + "/><SubControl Class=\"C\" Name=\"two\" " + c.second +
                     "/></Skin></SubControl></Skin></Skins>");
        const ControlDescriptorArray& children = factory->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetChildren();
        ASSERT_EQ(2, children.GetCount());
        const LLayoutDescriptor* one = children.GetItem(0)->GetLayoutDescriptor().Get();
        const LLayoutDescriptor* two = children.GetItem(1)->GetLayoutDescriptor().Get();
        ASSERT_TRUE(one != nullptr && two != nullptr);
        EXPECT_EQ(c.alike, one->HasSameFields(*two));
        // Sharing is expected exactly when the fields are equal: one object for alike layouts, two
        // objects otherwise. A shared layout must therefore not be changed for the sake of one of
        // its controls.
        EXPECT_EQ(c.alike, one == two);
    }
}

TEST(SkinLayoutSharingTest, ALayoutReadsOnlyItsOwnAttributes)
{
    // After a subcontrol that sets every layout attribute, siblings that set
    // none, or one, read as if nothing had been read before them.
    const std::string every =
        "ClipToParent=\"False\" Z_Order=\"7\" TabStop=\"2\" LayoutOrder=\"0\" IsVisible=\"False\" "
        "TextDecoration=\"Underline\" TextOverflowXType=\"Wrap\" TextOverflowYType=\"Expand\"";
    // Prefixes each of the 14 attribute names with X and then with Y, giving 28 attributes such as
    // XPlacementAnchor and YMaxSizeAbs.
    std::string axes;
    for (const char* axis : {"X", "Y"})
        for (const char* attribute :
             {"PlacementAnchor=\"0.5\"", "IsDocked=\"True\"", "PositionToControl=\"a\"", "PositionRel=\"0.25\"",
              "PositionAbs=\"3\"", "SizeToControl=\"b\"", "SizeRel=\"0.5\"", "SizeAbs=\"7\"",
              "MinSizeToControl=\"c\"", "MinSizeRel=\"0.1\"", "MinSizeAbs=\"1\"", "MaxSizeToControl=\"d\"",
              "MaxSizeRel=\"0.9\"", "MaxSizeAbs=\"99\""})
            axes += std::string(" ") + axis + attribute;
    RCPtr<LControlFactory> factory = LoadSkin(
        "<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\">"
        "<SubControl Class=\"C\" Name=\"every\" " + every + axes +
        "/><SubControl Class=\"C\" Name=\"bare\"/>"
        "<SubControl Class=\"C\" Name=\"one\" " + every + axes +
        "/><SubControl Class=\"C\" Name=\"zOrder\" Z_Order=\"7\"/></Skin></SubControl></Skin></Skins>");
    const ControlDescriptorArray& children =
        factory->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetChildren();
    // None of the four sets a layout order other than 0, so they stay in document order: every,
    // bare, one, zOrder.
    ASSERT_EQ(4, children.GetCount());
    // A new layout carries the initial value of each field, which is what a control without layout
    // attributes must read as.
    RCPtr<LLayoutDescriptor> fresh = LLayoutDescriptor::Create();
    EXPECT_TRUE(children.GetItem(1)->GetLayoutDescriptor()->HasSameFields(*fresh));
    // Changed only after the comparison above: from here on fresh stands for a layout with nothing
    // but its z-order set.
    fresh->SetZOrder(7);
    EXPECT_TRUE(children.GetItem(3)->GetLayoutDescriptor()->HasSameFields(*fresh));
    // The two that set every attribute share one layout.
    EXPECT_EQ(children.GetItem(0)->GetLayoutDescriptor().Get(), children.GetItem(2)->GetLayoutDescriptor().Get());
}

TEST(SkinLayoutSharingTest, TheSameAttributesReadAsTheirLevelReadsThem)
{
    // Tab stop and visibility count below the top level only, also when a
    // nested control's attributes repeat a top-level control's text.
    const std::string attributes = " TabStop=\"3\" IsVisible=\"False\" XPositionAbs=\"4\"";
    // The nested control is read between the two top-level ones and all three carry the same
    // attribute text, so a layout remembered by its text alone would be handed to the wrong level.
    RCPtr<LControlFactory> factory =
        LoadSkin("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"top\"" + attributes +
                 "><SubControl Class=\"C\" Name=\"nested\"" + attributes +
                 "/></SubControl><SubControl Class=\"C\" Name=\"top2\"" + attributes +
                 "/></Skin></Skins>");
    const ControlDescriptorArray& tops = factory->GetSkinSet().GetItem(0)->GetChildren();
    ASSERT_EQ(2, tops.GetCount());
    ASSERT_EQ(1, tops.GetItem(0)->GetChildren().GetCount());
    const LLayoutDescriptor& top = *tops.GetItem(0)->GetLayoutDescriptor();
    const LLayoutDescriptor& nested = *tops.GetItem(0)->GetChildren().GetItem(0)->GetLayoutDescriptor();
    const LLayoutDescriptor& top2 = *tops.GetItem(1)->GetLayoutDescriptor();
    EXPECT_EQ(0, top.GetTabStop());
    EXPECT_TRUE(top.IsVisible());
    EXPECT_EQ(3, nested.GetTabStop());
    EXPECT_FALSE(nested.IsVisible());
    EXPECT_EQ(0, top2.GetTabStop());
    EXPECT_TRUE(top2.IsVisible());
    // The top-level controls share one layout although the nested one was read between them.
    EXPECT_EQ(&top, &top2);
}

TEST(SkinLayoutSharingTest, ADocumentOfUniqueLayoutsReadsEachRight)
{
    // A thousand layouts met once each (the reader stops looking them up by
    // their text), then layouts alike to earlier ones.
    std::string body = "<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\">";
    const int unique = 1000;
    for (int i = 0; i < unique; ++i)
        body += "<SubControl Class=\"C\" Name=\"c\" XPositionAbs=\"" + std::to_string(i) + "\"/>";
    // These three land at the indexes 1000, 1001 and 1002 and repeat the layouts at 7, 999 and 7.
    for (int i : {7, 999, 7})
        body += "<SubControl Class=\"C\" Name=\"c\" XPositionAbs=\"" + std::to_string(i) + "\"/>";
    body += "</Skin></SubControl></Skin></Skins>";
    RCPtr<LControlFactory> factory = LoadSkin(body);
    const ControlDescriptorArray& children =
        factory->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetChildren();
    ASSERT_EQ(unique + 3, children.GetCount());
    for (int i = 0; i < children.GetCount(); ++i)
    {
        // Below 1000 the offset equals the index. After that, 1001 gives 999, while 1000 and 1002
        // give 7.
        const int expected = i < unique ? i : (i == unique + 1 ? 999 : 7);
        const LLayoutDescriptor& layout = *children.GetItem(unsigned(i))->GetLayoutDescriptor();
        ASSERT_EQ(double(expected), layout.GetPosition(0).abs) << i;
        RCPtr<LLayoutDescriptor> fresh = LLayoutDescriptor::Create();
        PositionSpec position;
        // The expected layout has only its x offset set; comparing with it shows that nothing
        // leaked in from the layouts read before.
        position.abs = expected;
        fresh->SetPosition(0, position);
        ASSERT_TRUE(layout.HasSameFields(*fresh)) << i;
    }
    // Sharing must still work after a long run of layouts met once: an early layout, the last
    // unique one and a second repeat of the early one each come back as the object of their first
    // occurrence.
    EXPECT_EQ(children.GetItem(7)->GetLayoutDescriptor().Get(),
              children.GetItem(unsigned(unique))->GetLayoutDescriptor().Get());
    EXPECT_EQ(children.GetItem(999)->GetLayoutDescriptor().Get(),
              children.GetItem(unsigned(unique + 1))->GetLayoutDescriptor().Get());
    EXPECT_EQ(children.GetItem(7)->GetLayoutDescriptor().Get(),
              children.GetItem(unsigned(unique + 2))->GetLayoutDescriptor().Get());
}

// Works like the layout sharing test, but for skins. The font attributes sit on the SubControl,
// the name and look list on the Skin element inside it, so each side of a case needs two strings.
TEST(SkinSharingTest, ControlsWithAlikeSkinsShareOneAndOthersKeepTheirOwn)
{
    // Each case: two sibling subcontrols' font attributes and skin
    // attributes, and whether their skins read alike (and so may share one).
    struct Case
    {
        const char* firstControl;
        const char* firstSkin;
        const char* secondControl;
        const char* secondSkin;
        bool alike;
    } cases[] = {
        {"", "Name=\"k\"", "", "Name=\"k\"", true},
        {"", "Name=\"k\"", "", "Name=\"j\"", false},
        {"", "Name=\"k\"", "", "", false},
        {"", "Name=\"k\" LookList=\"a\"", "", "Name=\"k\" LookList=\"a\"", true},
        {"", "Name=\"k\" LookList=\"a\"", "", "Name=\"k\" LookList=\"b\"", false},
        {"", "Name=\"k\" LookList=\"a\"", "", "Name=\"k\" LookList=\"undefined\"", false},
        {"FontName=\"F\" FontSize=\"9\" FontStyle=\"1\"", "Name=\"k\"",
         "FontStyle=\"1\" FontSize=\"9\" FontName=\"F\"", "Name=\"k\"", true},
        {"FontName=\"F\"", "Name=\"k\"", "FontName=\"G\"", "Name=\"k\"", false},
        {"FontSize=\"9\"", "Name=\"k\"", "FontSize=\"9.5\"", "Name=\"k\"", false},
        {"FontSize=\"0\"", "Name=\"k\"", "FontSize=\"-0\"", "Name=\"k\"", false},
        {"FontStyle=\"1\"", "Name=\"k\"", "", "Name=\"k\"", false},
        {"FontInheritsFromParent=\"True\"", "Name=\"k\"", "", "Name=\"k\"", false},
        {"FontSize=\"9\" FontSizeIsRelative=\"True\"", "Name=\"k\"", "FontSize=\"9\"", "Name=\"k\"",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.firstControl) + " " + c.firstSkin + " | " + c.secondControl + " " + c.secondSkin);
        // Only the look lists a and b are defined, so the case that asks for "undefined" must read
        // as a skin without a look list.
        RCPtr<LControlFactory> factory = LoadSkin(
            std::string("<LookLists><LookList Name=\"a\" NumLooks=\"1\"/><LookList Name=\"b\" NumLooks=\"1\"/>"
                        "</LookLists><Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\">"
                        "<SubControl Class=\"C\" Name=\"one\" ") +
            c.firstControl + "><Skin " + c.firstSkin + "/></SubControl><SubControl Class=\"C\" Name=\"two\" " +
            c.secondControl + "><Skin " + c.secondSkin + "/></SubControl></Skin></SubControl></Skin></Skins>");
        const ControlDescriptorArray& children =
            factory->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetChildren();
        ASSERT_EQ(2, children.GetCount());
        const LSkinDescriptor* one = children.GetItem(0)->GetSkin().Get();
        const LSkinDescriptor* two = children.GetItem(1)->GetSkin().Get();
        ASSERT_TRUE(one != nullptr && two != nullptr);
        // The descriptions are compared first, as a check on the case table itself. For the font
        // sizes 0 and -0 they hold 0.000000 and -0.000000, so even that pair counts as different.
        EXPECT_EQ(c.alike, SkinTest::DescribeSkin(one) == SkinTest::DescribeSkin(two));
        EXPECT_EQ(c.alike, one == two);
    }
}

// A factory for "App" whose string tables were taken in locale 9, so that
// the font translations of that locale apply to its skins.
RCPtr<LControlFactory> FactoryWithTextsOfLocale9()
{
    // The string table is a resource only inside this function; the factory keeps the locale taken
    // from it, which is what the callers need.
    MemoryResources strings(
        {{"SVXML", "T_STRINGS",
          SkinTest::StringTableDocument(u"<StringTable ID=\"|App\"><String ID=\"A\"><Locale LCID=\"9\">a</Locale>"
                                        u"</String></StringTable>")}});
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    // The last argument asks for locale 9. Nothing in this function's memory table is called NONE,
    // and the load is still expected to succeed.
    EXPECT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_STRINGS"), WideString(u"::NONE"), 9));
    return factory;
}

// Sharing must not let a late change spread. When their Skin elements end, controls one and two
// could hold the same object; the look list "own" then belongs to two alone. A change made inside
// a shared object would give control one that look list as well.
TEST(SkinSharingTest, ASkinChangedAfterItsElementChangesOnlyItsControl)
{
    // Both controls' skins read alike when their Skin elements end; then a
    // look list defined inside the second control, and a font translation
    // inside the third, change that control's skin alone.
    RCPtr<LControlFactory> factory = FactoryWithTextsOfLocale9();
    // Without this locale the FontLocale element of the skin would not match, and the font
    // translation checked below would not take place.
    ASSERT_EQ(9, factory->GetStringLocale());
    MemoryResources skin(
        {{"SVXML", "T_SKIN",
          SkinDocument("<LookLists><LookList Name=\"a\" NumLooks=\"1\"/></LookLists>"
                       "<Skins><Skin Name=\"s\"><FontLocale LCID=\"9\"/>"
                       "<SubControl Class=\"C\" Name=\"one\" FontName=\"F\"><Skin Name=\"k\" LookList=\"a\"/></SubControl>"
                       "<SubControl Class=\"C\" Name=\"two\" FontName=\"F\"><Skin Name=\"k\" LookList=\"a\"/>"
                       "<LookList Name=\"own\" NumLooks=\"2\"/></SubControl>"
                       "<SubControl Class=\"C\" Name=\"three\" FontName=\"F\"><Skin Name=\"k\" LookList=\"a\"/>"
                       "<FontXLat Name=\"F\" XLat=\"G\"/></SubControl>"
                       "<SubControl Class=\"C\" Name=\"four\" FontName=\"F\"><Skin Name=\"k\" LookList=\"a\"/>"
                       "</SubControl></Skin></Skins>")}});
    ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::T_SKIN")));
    const ControlDescriptorArray& children = factory->GetSkinSet().GetItem(0)->GetChildren();
    ASSERT_EQ(4, children.GetCount());
    // No font size or style is given, which reads as 0 and -1.
    EXPECT_EQ("skin k font F 0.000000 -1 looks a", SkinTest::DescribeSkin(children.GetItem(0)->GetSkin().Get()));
    EXPECT_EQ("skin k font F 0.000000 -1 looks own", SkinTest::DescribeSkin(children.GetItem(1)->GetSkin().Get()));
    // The translation of F to G comes after the Skin element of three has ended, and still reaches
    // that skin because its control is open.
    EXPECT_EQ("skin k font G 0.000000 -1 looks a", SkinTest::DescribeSkin(children.GetItem(2)->GetSkin().Get()));
    // The translation applies to the skins read after it.
    EXPECT_EQ("skin k font G 0.000000 -1 looks a", SkinTest::DescribeSkin(children.GetItem(3)->GetSkin().Get()));
}

TEST_F(SkinControlsTest, NestedSkinsTakeLookListAndTheirControlsFont)
{
    const LSkinDescriptor& mainSkin = *main->GetSkin();
    EXPECT_EQ(u"mainSkin", U(mainSkin.GetName()));
    // The skin refers to the factory's own look list, not to a copy, so the addresses are equal.
    EXPECT_EQ(factory->FindLookList(WideString(u"buttonLooks")).Get(), mainSkin.GetLookList().Get());
    // "Arial Narrow" translated for 0x0009.
    EXPECT_EQ(u"Arial Condensed", U(mainSkin.GetFontName()));
    EXPECT_FLOAT_EQ(9.75f, mainSkin.GetFontSize());
    EXPECT_EQ(1, mainSkin.GetFontStyle());
    EXPECT_FALSE(mainSkin.GetFontInherits());
    EXPECT_TRUE(mainSkin.GetFontSizeIsRelative());

    // Relative size without FontSize is no relative size; an undefined look
    // list is no look list.
    const LSkinDescriptor& button = *Child(u"second")->GetSkin();
    EXPECT_EQ(u"buttonSkin", U(button.GetName()));
    EXPECT_FALSE(button.GetLookList());
    EXPECT_TRUE(button.GetFontInherits());
    EXPECT_FALSE(button.GetFontSizeIsRelative());
    EXPECT_EQ(u"", U(button.GetFontName()));
    EXPECT_EQ(0.0f, button.GetFontSize());
    // A style of -1 stands for none given, so it cannot be mixed up with style 0, which the first
    // top-level skin has.
    EXPECT_EQ(-1, button.GetFontStyle());

    // The pointer returned by Child is gone after this statement, but the reference stays good:
    // the control tree held by the fixture still owns the descriptor and its skin.
    const LSkinDescriptor& third = *Child(u"third")->GetSkin();
    EXPECT_EQ(factory->FindLookList(WideString(u"single")).Get(), third.GetLookList().Get());
    EXPECT_EQ(u"Tahoma", U(third.GetFontName()));
    EXPECT_EQ(2, third.GetFontStyle());
    EXPECT_FLOAT_EQ(8.25f, Child(u"first")->GetSkin()->GetFontSize());
    EXPECT_EQ(-1, Child(u"first")->GetSkin()->GetFontStyle());
    EXPECT_EQ(u"", U(Child(u"first")->GetSkin()->GetFontName()));
}

TEST_F(SkinControlsTest, CreateParametersKeepTheirWholeText)
{
    RCPtr<LStringTable> params = Child(u"second")->GetCreateParams();
    ASSERT_TRUE(params);
    // The three are IS_RADIO, TOOLTIP and NUMBER_OF_STATES; the repeated ID counts once.
    EXPECT_EQ(3, params->GetCount()); // the empty ID stored nothing
    WideString text;
    EXPECT_TRUE(params->GetString(u"IS_RADIO", text));
    EXPECT_EQ(u"True", U(text));
    // Entities and line ends arrive as separate pieces of text; all are kept.
    EXPECT_TRUE(params->GetString(u"TOOLTIP", text));
    EXPECT_EQ(u"Save & close\nnext line", U(text));
    // A later CreateParam of the same ID replaces the value.
    EXPECT_TRUE(params->GetString(u"NUMBER_OF_STATES", text));
    EXPECT_EQ(u"3", U(text));
    // A control without create parameters has no table at all, not an empty one.
    EXPECT_FALSE(Child(u"first")->GetCreateParams());
}

TEST_F(SkinControlsTest, CreateParameterTextAcrossChildElements)
{
    // The value of A is gathered from the text of its element and of the element inside it: one,
    // two, three, and then the letter A from the character reference 0x41.
    RCPtr<LControlFactory> own =
        LoadSkin("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"n\"><CreateParamList>"
                 "<CreateParam ID=\"A\">one<b>two</b>three&#x41;</CreateParam>"
                 "<CreateParam ID=\"EMPTY\"></CreateParam><CreateParam>no id</CreateParam>"
                 "</CreateParamList></SubControl></Skin></Skins>");
    RCPtr<LStringTable> params = own->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetCreateParams();
    ASSERT_TRUE(params);
    WideString text;
    EXPECT_TRUE(params->GetString(u"A", text));
    EXPECT_EQ(u"onetwothreeA", U(text));
    EXPECT_FALSE(params->GetString(u"EMPTY", text));
    // Of the three CreateParam elements only A is stored: EMPTY has no text and the last one has
    // no ID.
    EXPECT_EQ(1, params->GetCount());
}

TEST_F(SkinControlsTest, NamesKeepEveryCharacterAndAttributesAreReadAtAnyPosition)
{
    // Unknown attributes first, so the ones read lie beyond the first 64.
    std::string unknown;
    // With Class and Name in front, these 70 make LayoutOrder the 73rd attribute of its element.
    for (int i = 0; i < 70; ++i)
        unknown += " Unknown" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    const std::string longName(200, 'L');
    // Non-ASCII text is given as UTF-8 bytes and expected back as UTF-16 below: C3 A4, for
    // instance, is U+00E4. One literal is broken after 9F because a hex escape takes in every hex
    // digit that follows, and the letter e would become part of it.
    RCPtr<LControlFactory> own = LoadSkin(
        "<LookLists><LookList Name=\"Liste \xC3\xA4\" NumLooks=\"1\"/></LookLists>"
        "<Skins><Skin Name=\"s\">"
        "<SubControl Class=\"Kn\xC3\xB6pfe.Drehknopf\" Name=\"gr\xC3\xB6\xC3\x9F" "e\"" + unknown +
        " LayoutOrder=\"2\" XPositionAbs=\"-12\" YPositionRel=\"0.25\" XPositionToControl=\"\xE6\x97\xA5\""
        " YSizeToControl=\"" + longName + "\" XMinSizeToControl=\"Kinder \xF0\x9F\x98\x80\""
        " FontName=\"Schrift \xC3\x9C\" FontSize=\"9.5\" TextDecoration=\"&#x2192;\">"
        "<Skin Name=\"H\xC3\xBClle\" LookList=\"Liste \xC3\xA4\"/></SubControl>"
        "<SubControl Class=\"Kn\xC3\xB6pfe.Drehknopf\" Name=\"zweite\""
        " XPositionToControl=\"\xE6\x97\xA5\"/>"
        "</Skin></Skins>");
    ASSERT_EQ(1, own->GetSkinSet().GetCount());
    const ControlDescriptorArray& controls = own->GetSkinSet().GetItem(0)->GetChildren();
    // The first control has layout order 2 and the second sets none, yet the expected order is
    // that of the document. These are direct children of a top-level skin, unlike the nested ones
    // in ChildrenAreSortedByLayoutOrderKeepingTies.
    ASSERT_EQ(u"gr\u00F6\u00DFe,zweite", Names(controls));
    const LControlDescriptor& first = *controls.GetItem(0);
    EXPECT_EQ(u"Kn\u00F6pfe.Drehknopf", U(first.GetTypeName()));
    const LLayoutDescriptor& layout = *first.GetLayoutDescriptor();
    EXPECT_EQ(2, layout.GetLayoutOrder());
    EXPECT_EQ(-12.0, layout.GetPosition(0).abs);
    // The value 0.25 is exact in binary, as is the font size 9.5 below, so no tolerance is needed.
    EXPECT_EQ(0.25f, layout.GetPosition(1).rel);
    EXPECT_EQ(kPositionToSibling, layout.GetPosition(0).target);
    EXPECT_EQ(u"\u65E5", U(layout.GetPosition(0).controlName));
    EXPECT_EQ(kSizeToSibling, layout.GetSize(1).target);
    EXPECT_EQ(std::u16string(200, u'L'), U(layout.GetSize(1).controlName));
    EXPECT_TRUE(layout.GetMinSize(0).relative);
    // This character lies outside the 16-bit range: four bytes in the document, a surrogate pair
    // in the stored name.
    EXPECT_EQ(u"Kinder \U0001F600", U(layout.GetMinSize(0).controlName));
    EXPECT_EQ(u"\u2192", U(layout.GetTextDecoration()));
    ASSERT_TRUE(first.GetSkin());
    EXPECT_EQ(u"H\u00FClle", U(first.GetSkin()->GetName()));
    EXPECT_EQ(u"Schrift \u00DC", U(first.GetSkin()->GetFontName()));
    EXPECT_EQ(9.5f, first.GetSkin()->GetFontSize());
    // The look list is found by its name, so the definition and the reference must have been
    // converted alike.
    ASSERT_TRUE(first.GetSkin()->GetLookList());
    EXPECT_EQ(u"Liste \u00E4", U(first.GetSkin()->GetLookList()->GetName()));

    // The second control names the same class and sibling.
    const LControlDescriptor& second = *controls.GetItem(1);
    EXPECT_EQ(u"Kn\u00F6pfe.Drehknopf", U(second.GetTypeName()));
    EXPECT_EQ(u"\u65E5", U(second.GetLayoutDescriptor()->GetPosition(0).controlName));
}

// Class and Name are both required. The incomplete element stands between two complete ones, so
// the result shows where reading stopped: "ok" is kept and "after" is not reached.
TEST_F(SkinControlsTest, ASubControlWithoutClassOrNameEndsTheLoad)
{
    for (const char* bad : {"<SubControl Name=\"n\"/>", "<SubControl Class=\"C\"/>"})
    {
        SCOPED_TRACE(bad);
        RCPtr<LControlFactory> own =
            LoadSkin(std::string("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"ok\"/>") + bad +
                         "<SubControl Class=\"C\" Name=\"after\"/></Skin></Skins>",
                     E_FAIL);
        // What came before stays; no syntax error text.
        ASSERT_EQ(1, own->GetSkinSet().GetCount());
        EXPECT_EQ(u"ok", Names(own->GetSkinSet().GetItem(0)->GetChildren()));
        EXPECT_TRUE(own->GetLastErrorText().IsEmpty());
        EXPECT_EQ(0, own->GetLastErrorLine());
    }
}

TEST_F(SkinControlsTest, ASubControlOutsideAnyOpenControlIsAnError)
{
    // Each document reaches a SubControl at a moment when no control is open, and each way of
    // getting there must end the load with E_FAIL.
    const char* documents[] = {
        // before any skin
        "<Skins><SubControl Class=\"C\" Name=\"n\"/></Skins>",
        // after the skin closed
        "<Skins><Skin Name=\"s\"/><SubControl Class=\"C\" Name=\"n\"/></Skins>",
        // after LookLists reset the open control
        ("<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"p\"><LookLists/>"
         "<SubControl Class=\"C\" Name=\"n\"/></SubControl></Skin></Skins>"),
    };
    for (const char* document : documents)
    {
        SCOPED_TRACE(document);
        RCPtr<LControlFactory> own = LoadSkin(document, E_FAIL);
        EXPECT_TRUE(own->GetLastErrorText().IsEmpty());
    }

    // LookLists inside an open control: the ends that follow find no open
    // control and change nothing; the next top-level Skin starts fresh.
    RCPtr<LControlFactory> own = LoadSkin(
        "<Skins><Skin Name=\"a\"><SubControl Class=\"C\" Name=\"p\"><Skin Name=\"ps\"><LookLists/>"
        "<CreateParamList><CreateParam ID=\"X\">1</CreateParam></CreateParamList></Skin></SubControl>"
        "</Skin><Skin Name=\"b\"><SubControl Class=\"C\" Name=\"q\"/></Skin></Skins>");
    ASSERT_EQ(2, own->GetSkinSet().GetCount());
    EXPECT_EQ(u"p", Names(own->GetSkinSet().GetItem(0)->GetChildren()));
    // The parameter list follows LookLists, when no control is open, so p does not receive it
    // although its element has not ended.
    EXPECT_FALSE(own->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetCreateParams());
    EXPECT_EQ(u"q", Names(own->GetSkinSet().GetItem(1)->GetChildren()));
}

TEST_F(SkinControlsTest, SubControlsNestOnlySoDeep)
{
    // Builds a chain of controls, each inside the one before; a depth of 2 gives two opening tags
    // followed by two closing ones. The two halves are gathered apart so that the tags balance.
    auto nested = [](int depth)
    {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i)
        {
            open += "<SubControl Class=\"C\" Name=\"n\">";
            close += "</SubControl>";
        }
        return "<Skins><Skin Name=\"s\">" + open + close + "</Skin></Skins>";
    };
    // Tests both sides of the limit: exactly kMaxControlDepth levels load, and one more fails with
    // E_FAIL.
    RCPtr<LControlFactory> deepest = LoadSkin(nested(LControlFactory::kMaxControlDepth));
    EXPECT_EQ(1, deepest->GetSkinSet().GetCount());
    RCPtr<LControlFactory> tooDeep = LoadSkin(nested(LControlFactory::kMaxControlDepth + 1), E_FAIL);
    // The skin that was open at the failure is still in the set.
    EXPECT_EQ(1, tooDeep->GetSkinSet().GetCount());
}

// Translations count only while the skin's font locale equals the locale of the string tables, so
// the test runs once without string tables and once with locale 9.
TEST_F(SkinControlsTest, FontTranslationsNeedTheStringLocale)
{
    // No string tables loaded: no FontLocale matches, not even one never set.
    RCPtr<LControlFactory> own =
        LoadSkin("<Skins><Skin Name=\"s\" FontName=\"Arial\"><FontXLat Name=\"Arial\" "
                 "XLat=\"X\"/><FontLocale LCID=\"-1\"><FontXLat Name=\"Arial\" XLat=\"Y\"/>"
                 "</FontLocale></Skin></Skins>");
    EXPECT_EQ(u"Arial", U(own->GetSkinSet().GetItem(0)->GetSkin()->GetFontName()));
    EXPECT_TRUE(own->GetFontTranslations().empty());
    // A face without a translation comes back unchanged.
    EXPECT_EQ(u"Arial", U(own->TranslateFontName(WideString(u"Arial"))));

    // The first translation of a face is kept; a FontXLat without an open
    // control only fills the table.
    RCPtr<LControlFactory> english = FactoryWithTextsOfLocale9();
    ASSERT_EQ(9, english->GetStringLocale());
    // The FontLocale element is empty, yet the locale it sets stays in force for the translations
    // after it, including the one for Other outside the skin.
    MemoryResources skin(
        {{"SVXML", "T_SKIN",
          SkinDocument("<Skins><Skin Name=\"s\"><FontLocale LCID=\"9\"/>"
                       "<SubControl Class=\"C\" Name=\"n\" FontName=\"Verdana\"><Skin Name=\"k\"/>"
                       "<FontXLat Name=\"Verdana\" XLat=\"One\"/><FontXLat Name=\"Verdana\" "
                       "XLat=\"Two\"/></SubControl></Skin><FontXLat Name=\"Other\" XLat=\"Three\"/>"
                       "</Skins>")}});
    ASSERT_EQ(S_OK, english->LoadSkins(WideString(u"::T_SKIN")));
    // The open control's skin took each matching translation in turn.
    EXPECT_EQ(u"One",
              U(english->GetSkinSet().GetItem(0)->GetChildren().GetItem(0)->GetSkin()->GetFontName()));
    // The table keeps One because it was entered first; Two for the same face does not replace it.
    EXPECT_EQ(u"One", U(english->TranslateFontName(WideString(u"Verdana"))));
    EXPECT_EQ(u"Three", U(english->TranslateFontName(WideString(u"Other"))));
}

// Fills the fields, clones the layout and reads the values back from the copy. A field added to
// the layout needs a value here that differs from its initial one; otherwise a Clone that forgets
// it would still pass.
TEST(LayoutDescriptorTest, CloneCopiesEveryFieldIntoANewObject)
{
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
    layout->SetClipToParent(false);
    layout->SetZOrder(3);
    layout->SetTabStop(4);
    layout->SetVisible(false);
    layout->SetEnabled(false);
    PositionSpec position;
    position.anchor = 0.5f;
    position.target = kPositionToSibling;
    position.controlName = WideString(u"sibling");
    position.rel = 0.25f;
    position.abs = 7;
    position.docked = true;
    SizeSpec size;
    size.target = kSizeToSibling;
    size.controlName = WideString(u"other");
    size.rel = 2;
    size.abs = -1;
    // Only the y axis gets these specs, so the docking checks below also show that the axes are
    // not swapped.
    ASSERT_EQ(S_OK, layout->SetAxisSpecs(1, position, size));
    EXPECT_EQ(E_INVALIDARG, layout->SetAxisSpecs(2, PositionSpec(), SizeSpec()));
    SizeLimitSpec limit;
    limit.relative = true;
    limit.controlName = WideString(u"Children");
    limit.abs = 5;
    ASSERT_EQ(S_OK, layout->SetAxisSizeLimits(0, limit, limit));
    layout->SetTextDecoration(WideString(u"underline"));
    layout->SetTextOverflowX(kTextOverflowWrap);
    layout->SetTextOverflowY(kTextOverflowExpand);
    layout->SetLayoutOrder(9);

    RCPtr<LLayoutDescriptor> copy = layout->Clone();
    ASSERT_NE(layout.Get(), copy.Get());
    // The copy has its own reference count, held by this one pointer; the count of the original is
    // not taken over.
    EXPECT_EQ(1, copy->GetRefCount());
    EXPECT_FALSE(copy->GetClipToParent());
    EXPECT_EQ(3, copy->GetZOrder());
    EXPECT_EQ(4, copy->GetTabStop());
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_FALSE(copy->IsEnabled());
    EXPECT_TRUE(copy->IsYDocked());
    EXPECT_FALSE(copy->IsXDocked());
    // The target is a sibling, so this comparison takes in the control name as well.
    EXPECT_EQ(position, copy->GetPosition(1));
    EXPECT_EQ(size, copy->GetSize(1));
    EXPECT_EQ(limit, copy->GetMinSize(0));
    EXPECT_EQ(limit, copy->GetMaxSize(0));
    EXPECT_EQ(u"underline", U(copy->GetTextDecoration()));
    EXPECT_EQ(kTextOverflowWrap, copy->GetTextOverflowX());
    EXPECT_EQ(kTextOverflowExpand, copy->GetTextOverflowY());
    EXPECT_EQ(9, copy->GetLayoutOrder());

    // Changing the copy must leave the original as it was.
    copy->SetVisible(true);
    EXPECT_FALSE(layout->IsVisible());
}

// Records are equal when they mean the same: a leftover control name has no effect while the
// target or flag beside it makes no use of a name.
TEST(LayoutDescriptorTest, RecordsCompareNamesOnlyForNamedReferences)
{
    PositionSpec a;
    PositionSpec b;
    b.controlName = WideString(u"ignored");
    EXPECT_EQ(a, b); // target Client: the name does not count
    // Both targets change together, so the names are the only difference left: an empty one
    // against "ignored".
    a.target = b.target = kPositionToSibling;
    EXPECT_NE(a, b);
    // With both names empty the records are equal again, which leaves the docked flag below as the
    // one difference.
    b.controlName.Clear();
    EXPECT_EQ(a, b);
    b.docked = true;
    EXPECT_NE(a, b);

    SizeSpec s;
    SizeSpec t;
    t.controlName = WideString(u"x");
    EXPECT_EQ(s, t);
    // The same rule holds for sizes: the name counts once the target is a sibling.
    s.target = t.target = kSizeToSibling;
    EXPECT_NE(s, t);

    SizeLimitSpec m;
    SizeLimitSpec n;
    n.controlName = WideString(u"x");
    EXPECT_EQ(m, n);
    // In a limit it is the relative flag that decides whether the name counts.
    m.relative = n.relative = true;
    EXPECT_NE(m, n);
}

} // namespace
