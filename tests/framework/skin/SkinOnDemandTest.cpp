// Skins built on demand: after the document is read only the chosen skin
// holds its controls, and a skin built later holds exactly what reading the
// whole document at once gives, however the document is laid out.
#include "framework/skin/ControlFactory.h"

#include "DescriptorDifference.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::Difference;
using SkinTest::MemoryResources;
using SkinTest::SkinDocument;
using SkinTest::TempFolder;
using SkinTest::U;

// Counts the controls below the descriptor at every depth, not the descriptor itself: a skin with
// main holding inner gives 1 + (1 + 0) = 2, and a skin that still waits gives 0.
int CountControls(const LControlDescriptor& descriptor)
{
    int count = 0;
    for (int i = 0; i < descriptor.GetChildren().GetCount(); ++i)
        count += 1 + CountControls(*descriptor.GetChildren().GetItem(unsigned(i)));
    return count;
}

// A control with a nested skin and optional children and parameters.
std::string Control(const std::string& name, const std::string& attributes, const std::string& lookList,
                    const std::string& inside = "", const std::string& params = "")
{
    // The children go inside the nested skin and the parameters after it, so a control's own
    // parameter list is read after those of its children. An empty lookList leaves the attribute
    // out instead of writing an empty name. The texts are pasted in without escaping, so they must
    // already be valid XML.
    return "<SubControl Class=\"Test.Type\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s\"" +
           (lookList.empty() ? "" : " LookList=\"" + lookList + "\"") + ">" + inside + "</Skin>" + params +
           "</SubControl>";
}

std::string Params(const std::string& id, const std::string& value)
{
    return "<CreateParamList><CreateParam ID=\"" + id + "\">" + value + "</CreateParam></CreateParamList>";
}

// The order matters: part, look and list each name the one before, and a name is found only if its
// definition has already been read. The tests put this text ahead of the skins so that the
// controls can name the list early.
const std::string kMaterial =
    "<Colorizers><Colorizer Name=\"c\" ColorType=\"SolidFill\" Color=\"0xFF102030\"/></Colorizers>"
    "<Parts><Part Name=\"p\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"c\"/></Parts>"
    "<Looks><Look Name=\"look\"><ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
    "OffsetBottom=\"0\"/></Look></Looks>"
    "<LookLists><LookList Name=\"early\" NumLooks=\"1\"><Look Name=\"look\" Index=\"0\"/></LookList></LookLists>";

std::string TopSkin(const std::string& name, const std::string& body)
{
    return "<Skin Name=\"" + name + "\" FontName=\"Arial\" FontSize=\"8.25\" FontStyle=\"0\">" + body + "</Skin>";
}

// One document with the result its load must give. A row with E_FAIL still leaves its skins in the
// set, and the tests compare what was read up to the mistake.
struct Layout
{
    const char* what;
    std::string document;
    SVRESULT result;
};

// The row with the syntax error must stay last, because the test for trusted documents removes it
// with pop_back. Each row has to give exactly two skins in the set, which the first test asserts.
std::vector<Layout> Layouts()
{
    // Document order and LayoutOrder differ here: main comes before other with 2 against 1, and b
    // comes before a although it names a in XPositionToControl. A skin built later has to keep the
    // order and the references just as a full read does.
    const std::string tree =
        Control("main", "LayoutOrder=\"2\" XSizeAbs=\"120\" YSizeAbs=\"80\" FontName=\"Arial\" FontSize=\"9\"",
                "early",
                Control("b", "LayoutOrder=\"1\" XPositionToControl=\"a\" TabStop=\"3\"", "early", "",
                        Params("LABEL", "two")) +
                    Control("a", "LayoutOrder=\"0\" IsVisible=\"False\" FontName=\"Arial\"", "")) +
        Control("other", "LayoutOrder=\"1\" XSizeAbs=\"120\" FontName=\"Narrow\" FontSize=\"7\" FontStyle=\"1\"",
                "");
    // In several rows a skin depends on something read outside it: a list defined inside a control
    // of the first skin and named by the second, or a parameter that lands in the last list read
    // before it. Building the second skin has to find that state again, even if the first is still
    // waiting.
    return {
        {"two skins alike", SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) +
                                         TopSkin("Skin1", tree) + "</Skins>"),
         S_OK},
        {"font translations of each skin",
         SkinDocument(kMaterial + "<Skins>" +
                      TopSkin("HighDPI", "<FontLocale LCID=\"0x0009\"><FontXLat Name=\"Arial\" XLat=\"Sans\"/>"
                                         "</FontLocale>" +
                                             tree) +
                      TopSkin("Skin1", "<FontLocale LCID=\"0x0011\"/>" + tree) + "</Skins>"),
         S_OK},
        {"a look list defined after the skins that name it",
         SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", Control("x", "", "late")) +
                      TopSkin("Skin1", Control("y", "", "late")) +
                      "</Skins><LookLists><LookList Name=\"late\" NumLooks=\"1\"/></LookLists>"),
         S_OK},
        {"a look list defined inside a control",
         SkinDocument(kMaterial + "<Skins>" +
                      TopSkin("HighDPI", Control("x", "", "", "<LookList Name=\"inner\" NumLooks=\"2\">"
                                                              "<Look Name=\"look\" Index=\"1\"/></LookList>") +
                                             Control("y", "", "inner")) +
                      TopSkin("Skin1", Control("z", "", "inner")) + "</Skins>"),
         S_OK},
        {"create parameters outside a list reach the last list read",
         SkinDocument(kMaterial + "<Skins>" +
                      TopSkin("HighDPI", Control("x", "", "", "", Params("A", "1")) +
                                             "<CreateParam ID=\"B\">in the root</CreateParam>") +
                      TopSkin("Skin1", "<CreateParam ID=\"C\">next skin</CreateParam>" +
                                           Control("y", "", "", "", Params("A", "2")) +
                                           "<CreateParam ID=\"D\">after</CreateParam>") +
                      "</Skins>"),
         S_OK},
        {"the root level's own skin and parameters",
         SkinDocument(kMaterial + "<Skins>" +
                      TopSkin("HighDPI", Params("ROOT", "r") + "<LookList Name=\"early\" NumLooks=\"1\"/>" + tree) +
                      TopSkin("Skin1", "<LookList Name=\"early\" NumLooks=\"1\"/>" + tree + "<Skin Name=\"replaced\"/>") +
                      "</Skins>"),
         S_OK},
        {"a SubControl without a class in the second skin",
         SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) +
                      TopSkin("Skin1", Control("kept", "", "early") + "<SubControl Name=\"bad\"/>" +
                                           Control("lost", "", "")) +
                      "</Skins>"),
         E_FAIL},
        {"a syntax error inside the second skin",
         SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) +
                      TopSkin("Skin1", Control("kept", "", "early") + "<SubControl Class=\"T\" Name=\"n\"></Oops>") +
                      "</Skins>"),
         E_FAIL},
    };
}

RCPtr<LControlFactory> NewFactory()
{
    return LControlFactory::Create(WideString(u"ProductName"));
}

// Every skin read at once, and on demand with each choice, then built in
// both orders: the same skins, only the chosen one built after the load.
TEST(SkinOnDemandTest, SkinsBuiltLaterHoldWhatReadingAtOnceGives)
{
    for (const Layout& layout : Layouts())
    {
        SCOPED_TRACE(layout.what);
        // Declared outside the inner loops so that it outlives each BuildSkin call, which comes
        // well after the load.
        MemoryResources resources({{"SVXML", "TEST_SKIN", layout.document}});
        RCPtr<LControlFactory> eager = NewFactory();
        ASSERT_EQ(layout.result, eager->LoadSkins(WideString(u"::TEST_SKIN")));
        ASSERT_EQ(2, eager->GetSkinSet().GetCount());

        for (const int32_t chosen : {-1, 0, 1})
        {
            for (const bool backwards : {false, true})
            {
                SCOPED_TRACE("chosen " + std::to_string(chosen) + (backwards ? ", built backwards" : ""));
                RCPtr<LControlFactory> lazy = NewFactory();
                int asked = 0;
                // The choice has to be set before LoadSkins, which asks for it once; -1 is no
                // valid index and leaves both skins waiting. The function captures asked and
                // chosen by reference, so both must live as long as the factory may call it.
                lazy->SetSkinsOnDemand(true, [&] {
                    ++asked;
                    return chosen;
                });
                // The result does not depend on the choice: a mistake in the second skin fails
                // this load even when that skin waits.
                ASSERT_EQ(layout.result, lazy->LoadSkins(WideString(u"::TEST_SKIN")));
                EXPECT_EQ(1, asked);
                ASSERT_EQ(2, lazy->GetSkinSet().GetCount());
                for (int32_t i = 0; i < 2; ++i)
                {
                    EXPECT_EQ(i == chosen, lazy->IsSkinBuilt(i)) << i;
                    if (i != chosen)
                    {
                        // A waiting skin already has its place in the set, so indexes do not shift
                        // when it is built; only its children are missing.
                        EXPECT_EQ(0, lazy->GetSkinSet().GetItem(unsigned(i))->GetChildren().GetCount()) << i;
                    }
                }
                for (int32_t k = 0; k < 2; ++k)
                {
                    // Backwards maps k = 0 to skin 1 and k = 1 to skin 0, so a skin is also built
                    // before the one that precedes it in the document.
                    const int32_t i = backwards ? 1 - k : k;
                    // The chosen skin is already built and still gives S_OK. So do the rows whose
                    // load failed: that mistake was reported by the load and does not fail the
                    // build a second time.
                    EXPECT_EQ(S_OK, lazy->BuildSkin(i));
                    EXPECT_TRUE(lazy->IsSkinBuilt(i));
                }
                // Compared only after both are built, so a build that disturbs a skin built
                // earlier shows as well. Difference gives an empty text for equal descriptors.
                for (int32_t i = 0; i < 2; ++i)
                    EXPECT_EQ("", Difference(*eager->GetSkinSet().GetItem(unsigned(i)),
                                             *lazy->GetSkinSet().GetItem(unsigned(i)), "skin" + std::to_string(i)));
                EXPECT_EQ(eager->GetLookLists().size(), lazy->GetLookLists().size());
                EXPECT_EQ(eager->GetFontTranslations(), lazy->GetFontTranslations());
                EXPECT_EQ(U(eager->GetLastErrorText()), U(lazy->GetLastErrorText()));
                EXPECT_EQ(eager->GetLastErrorLine(), lazy->GetLastErrorLine());
                // Neither the choice for the load nor a later build moves the current index away
                // from 0.
                EXPECT_EQ(0, lazy->GetCurrentSkinIndex());
            }
        }
    }
}

// A trusted document built into the program: the body of a skin that waits
// is not read at the load, and every skin still ends up as reading the whole
// document gives, also where a later reading depends on what the passed-over
// body left behind (element counts, line numbers, the last control's font and
// parameter list).  Only a mistake inside the body shows later, when the skin
// is built.
TEST(SkinOnDemandTest, ATrustedDocumentPassesOverWaitingSkinsAndEndsUpTheSame)
{
    // The blank lines inside the tree matter: a body passed over still has to count its line
    // breaks. The control last ends with its own parameter list, so that is the last list read
    // when the next skin begins.
    const std::string tree =
        Control("main", "XSizeAbs=\"120\" FontName=\"Arial\" FontSize=\"9\"", "early",
                Control("b", "XPositionToControl=\"a\"", "early", "", Params("LABEL", "two")) +
                    Control("a", "IsVisible=\"False\"", "")) +
        "\n\n" + Control("last", "FontName=\"Narrow\" FontSize=\"7\" FontStyle=\"1\"", "", "", Params("P", "x"));
    // Standing outside a list, this parameter goes to the last list read. In the layout below that
    // is the list of the control last in the skin before, whose body may have been passed over.
    const std::string rootParameter = "<CreateParam ID=\"Q\">after</CreateParam>";
    std::vector<Layout> layouts = Layouts();
    layouts.pop_back(); // a syntax error in a body passed over shows only when that skin is built
    layouts.push_back({"three skins, a later one after one passed over",
                       SkinDocument(kMaterial + "<Skins>\n" + TopSkin("HighDPI", tree) + "\n" +
                                    TopSkin("Skin1", tree) + "\n" + TopSkin("Third", tree) + "\n</Skins>"),
                       S_OK});
    layouts.push_back({"the next skin's root level writes into the list the body left",
                       SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) + TopSkin("Skin1", tree) +
                                    TopSkin("Third", rootParameter + tree) + "</Skins>"),
                       S_OK});
    // The stray element stands after two bodies with two line breaks each; a body whose breaks
    // were not counted would put the error two lines too early.
    layouts.push_back({"a mistake after a body passed over gives its own line",
                       SkinDocument(kMaterial + "<Skins>\n" + TopSkin("HighDPI", tree) + "\n" +
                                    TopSkin("Skin1", tree) + "\n</Skins>\n<Oops>\n"),
                       E_FAIL});
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        MemoryResources resources({{"SVXML", "TEST_SKIN", layout.document}});
        RCPtr<LControlFactory> eager = NewFactory();
        const SVRESULT loaded = eager->LoadSkins(WideString(u"::TEST_SKIN"));
        const std::u16string error = U(eager->GetLastErrorText());
        ASSERT_EQ(layout.result, loaded) << std::string(error.begin(), error.end()) << " line "
                                         << eager->GetLastErrorLine();
        const int32_t skins = eager->GetSkinSet().GetCount();
        for (int32_t chosen = -1; chosen < skins; ++chosen)
        {
            SCOPED_TRACE("chosen " + std::to_string(chosen));
            RCPtr<LControlFactory> lazy = NewFactory();
            // Trust and the choice both have to be set before the load. Without trust the waiting
            // bodies are still read, which is how the first test gets its syntax error from the
            // load; with trust they are passed over.
            lazy->SetTrustBuiltInDocuments(true);
            lazy->SetSkinsOnDemand(true, [chosen] { return chosen; });
            ASSERT_EQ(layout.result, lazy->LoadSkins(WideString(u"::TEST_SKIN")));
            ASSERT_EQ(skins, lazy->GetSkinSet().GetCount());
            EXPECT_EQ(U(eager->GetLastErrorText()), U(lazy->GetLastErrorText()));
            EXPECT_EQ(eager->GetLastErrorLine(), lazy->GetLastErrorLine());
            // Built from last to first, the reverse of reading order, so a skin cannot rely on the
            // one before it having been built just now.
            for (int32_t i = skins - 1; i >= 0; --i)
                EXPECT_EQ(S_OK, lazy->BuildSkin(i)) << i;
            for (int32_t i = 0; i < skins; ++i)
                EXPECT_EQ("", Difference(*eager->GetSkinSet().GetItem(unsigned(i)),
                                         *lazy->GetSkinSet().GetItem(unsigned(i)), "skin" + std::to_string(i)));
            EXPECT_EQ(eager->GetLookLists().size(), lazy->GetLookLists().size());
            EXPECT_EQ(eager->GetFontTranslations(), lazy->GetFontTranslations());
        }
    }

    // The mistake inside a body passed over: the load reads well; building
    // that skin reads it, up to the mistake, as a load would.
    MemoryResources resources({{"SVXML", "TEST_SKIN",
                                SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) +
                                             TopSkin("Skin1", Control("kept", "", "early") +
                                                                  "<SubControl Class=\"T\" Name=\"n\"></Oops>") +
                                             "</Skins>")}});
    RCPtr<LControlFactory> lazy = NewFactory();
    lazy->SetTrustBuiltInDocuments(true);
    lazy->SetSkinsOnDemand(true, [] { return 0; });
    ASSERT_EQ(S_OK, lazy->LoadSkins(WideString(u"::TEST_SKIN")));
    // The result is left unchecked; what counts is that kept, complete before the mistake, is
    // there afterwards. The control cut off by the mistake may or may not follow it, hence the
    // check for at least one.
    lazy->BuildSkin(1);
    const ControlDescriptorArray& built = lazy->GetSkinSet().GetItem(1)->GetChildren();
    ASSERT_GE(built.GetCount(), 1);
    EXPECT_EQ(u"kept", U(built.GetItem(0)->GetName()));
}

// The image watcher hears of every image that the looks of the skin being
// built can show (docked and client parts, text colours, masks), each file
// once, and nothing of a skin that waits.
TEST(SkinOnDemandTest, TheImageWatcherHearsEachImageOfTheBuiltSkinOnce)
{
    // The parts a and a2 take different areas of the same a.png, masked has no image but a mask
    // file, and plain has neither. So framed can show a.png, b.png and m.png, labelled a.png and
    // t.png, large only big.png, and flat nothing.
    const std::string material =
        "<Colorizers><Colorizer Name=\"c\" ColorType=\"SolidFill\" Color=\"0xFF102030\"/></Colorizers>"
        "<Parts>"
        "<Part Name=\"a\" Width=\"4\" Height=\"4\" ResizeType=\"Stretch\" ImageFile=\"a.png\" ImageLocX=\"0\" "
        "ImageLocY=\"0\"/>"
        "<Part Name=\"b\" Width=\"4\" Height=\"4\" ResizeType=\"Stretch\" ImageFile=\"b.png\" ImageLocX=\"4\" "
        "ImageLocY=\"0\"/>"
        "<Part Name=\"a2\" Width=\"4\" Height=\"4\" ResizeType=\"Stretch\" ImageFile=\"a.png\" ImageLocX=\"4\" "
        "ImageLocY=\"4\"/>"
        "<Part Name=\"masked\" Width=\"4\" Height=\"4\" ResizeType=\"Stretch\" ColorizerName=\"c\" "
        "ColorizerMaskFile=\"m.png\" MaskLocX=\"0\" MaskLocY=\"0\"/>"
        "<Part Name=\"text\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ImageFile=\"t.png\" ImageLocX=\"0\" "
        "ImageLocY=\"0\"/>"
        "<Part Name=\"big\" Width=\"8\" Height=\"8\" ResizeType=\"Stretch\" ImageFile=\"big.png\" "
        "ImageLocX=\"0\" ImageLocY=\"0\"/>"
        "<Part Name=\"plain\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"c\"/>"
        "</Parts><Looks>"
        "<Look Name=\"framed\"><ClientPart Name=\"a\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/><NonClientParts Name=\"frame\"><NonClientPart Name=\"b\" OffsetLeft=\"0\" "
        "Width=\"2\"/><NonClientPart Name=\"masked\" OffsetRight=\"0\" Width=\"2\"/></NonClientParts></Look>"
        "<Look Name=\"labelled\"><ClientPart Name=\"a2\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"0\" TextRightRel=\"1\" "
        "TextRightAbs=\"0\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
        "TextBottomAbs=\"0\" TextVAlign=\"0\" TextForegroundPart=\"text\"/></Look>"
        "<Look Name=\"large\"><ClientPart Name=\"big\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/></Look>"
        "<Look Name=\"flat\"><ClientPart Name=\"plain\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/></Look>"
        "</Looks><LookLists>"
        "<LookList Name=\"L1\" NumLooks=\"2\"><Look Name=\"framed\" Index=\"0\"/><Look Name=\"flat\" "
        "Index=\"1\"/></LookList>"
        "<LookList Name=\"L2\" NumLooks=\"3\"><Look Name=\"labelled\" Index=\"0\"/><Look Name=\"framed\" "
        "Index=\"2\"/></LookList>"
        "<LookList Name=\"Lbig\" NumLooks=\"1\"><Look Name=\"large\" Index=\"0\"/></LookList>"
        "<LookList Name=\"Lflat\" NumLooks=\"1\"><Look Name=\"flat\" Index=\"0\"/></LookList>"
        "</LookLists>";
    // Skin 1 traced: p shows no image; q goes through L1 to framed and gives a.png, b.png and
    // m.png; r goes through L2 to labelled, where a.png is already known and only t.png is new,
    // and then to framed, which adds nothing. The controls s and t repeat both lists, so four
    // files remain in the order a, b, m, t.
    const std::string document = SkinDocument(
        material + "<Skins>" + TopSkin("HighDPI", Control("x", "", "Lbig", "", "") + Control("y", "", "Lflat")) +
        TopSkin("Skin1", Control("p", "", "Lflat", Control("q", "", "L1") + Control("r", "", "L2")) +
                             Control("s", "", "L1") + Control("t", "", "L2")) +
        "</Skins>");
    MemoryResources resources({{"SVXML", "TEST_SKIN", document}});
    using Files = std::vector<std::u16string>;
    struct Case
    {
        const char* what;
        bool onDemand;
        bool trusted;
        int32_t chosen;
        Files heard;
    };
    const Files both = {u"big.png", u"a.png", u"b.png", u"m.png", u"t.png"};
    const Case cases[] = {
        {"the first skin chosen", true, false, 0, {u"big.png"}},
        {"the second skin chosen", true, false, 1, {u"a.png", u"b.png", u"m.png", u"t.png"}},
        {"the second skin chosen in a trusted document", true, true, 1, {u"a.png", u"b.png", u"m.png", u"t.png"}},
        {"no skin chosen", true, true, -1, {}},
        {"every skin built at once", false, false, 0, both},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RCPtr<LControlFactory> factory = NewFactory();
        factory->SetTrustBuiltInDocuments(c.trusted);
        if (c.onDemand)
            factory->SetSkinsOnDemand(true, [&c] { return c.chosen; });
        Files heard;
        // Taken at the first call only, to show how far the reading had come: the skin being read
        // is already in the set, with the controls made so far.
        size_t controlsWhenFirstHeard = 0;
        // The watcher holds references to locals of this round, the factory pointer among them. It
        // therefore owns nothing and must not be called after the round ends.
        factory->SetImageWatcher([&](const WideString& file) {
            // A choice of -1 must not reach GetItem as an unsigned index. When every skin is built
            // at once, skin 0 is the one read first.
            if (heard.empty())
                controlsWhenFirstHeard = c.chosen >= 0 ? size_t(CountControls(*factory->GetSkinSet().GetItem(
                                                             unsigned(c.onDemand ? c.chosen : 0))))
                                                       : 0;
            heard.push_back(U(file));
        });
        ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::TEST_SKIN")));
        EXPECT_EQ(c.heard, heard);
        // Heard while the skin is read, not after.
        if (!heard.empty())
        {
            // Skin 1 has five controls and its first image comes from q, the second of them, so a
            // watcher called only after the read would count 5. Skin 0 has just two controls, so
            // its count stays within the limit either way.
            EXPECT_LE(controlsWhenFirstHeard, 2u);
        }
        // Building the other skin later tells a watcher still there.
        if (c.onDemand && c.chosen == 0)
        {
            // Skin 0 gave only big.png, so all four files of skin 1 are new to this factory.
            heard.clear();
            ASSERT_EQ(S_OK, factory->BuildSkin(1));
            EXPECT_EQ((Files{u"a.png", u"b.png", u"m.png", u"t.png"}), heard);
        }
    }

    // A watcher that throws leaves the read as it would have been.
    RCPtr<LControlFactory> factory = NewFactory();
    // The exception stops inside the factory: the load still returns S_OK, and skin 1 has its five
    // controls p, q, r, s and t.
    factory->SetImageWatcher([](const WideString&) { throw std::runtime_error("no room"); });
    ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::TEST_SKIN")));
    ASSERT_EQ(2, factory->GetSkinSet().GetCount());
    EXPECT_EQ(5, CountControls(*factory->GetSkinSet().GetItem(1)));
}

// The current skin is built when its controls are first asked for.
TEST(SkinOnDemandTest, FindingAControlOfTheCurrentSkinBuildsIt)
{
    const std::string tree = Control("main", "XSizeAbs=\"10\"", "early", Control("inner", "", ""));
    MemoryResources resources(
        {{"SVXML", "TEST_SKIN",
          SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) + TopSkin("Skin1", tree) + "</Skins>")}});
    RCPtr<LControlFactory> factory = NewFactory();
    factory->SetSkinsOnDemand(true, [] { return 0; });
    ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::TEST_SKIN")));
    EXPECT_EQ(u"Skin1", U(factory->GetSkinSet().GetItem(1)->GetSkin()->GetName()));

    // Changing the index does not build the skin; the lookup by name below does.
    factory->SetCurrentSkinIndex(1);
    EXPECT_FALSE(factory->IsSkinBuilt(1));
    const RCPtr<LControlDescriptor>& main = factory->FindSkinDescriptor(WideString(u"main"));
    ASSERT_TRUE(main);
    EXPECT_TRUE(factory->IsSkinBuilt(1));
    EXPECT_EQ(main.Get(), factory->GetSkinSet().GetItem(1)->GetChildren().GetItem(0).Get());
    EXPECT_EQ(2, CountControls(*factory->GetSkinSet().GetItem(1)));
    // Building again changes nothing.
    EXPECT_EQ(S_OK, factory->BuildSkin(1));
    EXPECT_EQ(2, CountControls(*factory->GetSkinSet().GetItem(1)));
    // With two skins only 0 and 1 are valid. The index just past the end and the negative one are
    // refused with an error, not adjusted.
    EXPECT_EQ(E_INVALIDARG, factory->BuildSkin(2));
    EXPECT_EQ(E_INVALIDARG, factory->BuildSkin(-1));
}

// A skin file that changed or went away before its skin is built: the skin
// stays without controls, the rest stays as read.
TEST(SkinOnDemandTest, ASkinFileChangedSinceTheLoadIsNotReadAgain)
{
    const std::string tree = Control("main", "", "early");
    const std::string document =
        SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", tree) + TopSkin("Skin1", tree) + "</Skins>");
    struct Case
    {
        const char* what;
        std::string replacement; // empty: the file is removed
        SVRESULT result;
    };
    std::string sameLength = document;
    // Searching for main from Skin1 onwards hits the control of the second skin, which becomes
    // nain. The document stays well formed and equally long, so only a check of the bytes can
    // notice the change.
    sameLength[sameLength.find("main", sameLength.find("Skin1"))] = 'n';
    // Even a line break added at the end, which leaves the skins as they were, counts as a change.
    const Case cases[] = {
        {"unchanged", document, S_OK},
        {"same length, other bytes", sameLength, E_FAIL},
        {"longer", document + "\n", E_FAIL},
        {"removed", "", E_FAIL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made before the factory and so destroyed after it. A new folder for each row keeps one
        // row's replaced or removed file away from the next.
        TempFolder folder;
        folder.Write("Skins.xml", document);
        RCPtr<LControlFactory> factory = NewFactory();
        factory->SetSkinsOnDemand(true, [] { return 0; });
        ASSERT_EQ(S_OK, factory->LoadSkins(WideString(folder.File("Skins.xml").c_str())));
        if (c.replacement.empty())
            std::remove(folder.File("Skins.xml").c_str());
        else
            folder.Write("Skins.xml", c.replacement);
        EXPECT_EQ(c.result, factory->BuildSkin(1));
        // A true IsSkinBuilt means that the build has been tried, not that there are controls:
        // after a failure it is true while the count is 0.
        EXPECT_TRUE(factory->IsSkinBuilt(1)); // not tried again
        EXPECT_EQ(c.result == S_OK ? 1 : 0, CountControls(*factory->GetSkinSet().GetItem(1)));
        factory->SetCurrentSkinIndex(1);
        // The lookup builds the current skin only if that has not been tried yet, so after a
        // failed build it just finds nothing.
        EXPECT_EQ(c.result == S_OK, bool(factory->FindSkinDescriptor(WideString(u"main"))));
        EXPECT_EQ(1, CountControls(*factory->GetSkinSet().GetItem(0)));
    }
}

// Without on demand, and for documents handed to ParseXML, every skin is
// built while reading.
TEST(SkinOnDemandTest, SkinsAreBuiltAtOnceUnlessAskedOtherwise)
{
    const std::string document = SkinDocument(kMaterial + "<Skins>" + TopSkin("HighDPI", Control("a", "", "")) +
                                              TopSkin("Skin1", Control("b", "", "")) + "</Skins>");
    RCPtr<LControlFactory> plain = NewFactory();
    ASSERT_EQ(S_OK, plain->ParseXML(document.data(), uint32_t(document.size())));
    RCPtr<LControlFactory> parsed = NewFactory();
    // If ParseXML followed this choice, -1 would leave both skins waiting and the checks below
    // would fail for parsed.
    parsed->SetSkinsOnDemand(true, [] { return -1; });
    ASSERT_EQ(S_OK, parsed->ParseXML(document.data(), uint32_t(document.size())));
    for (LControlFactory* factory : {plain.Get(), parsed.Get()})
    {
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(factory->IsSkinBuilt(i));
            EXPECT_EQ(1, CountControls(*factory->GetSkinSet().GetItem(unsigned(i))));
        }
    }
    // An index past the last skin simply gives false here, where BuildSkin answers E_INVALIDARG.
    EXPECT_FALSE(plain->IsSkinBuilt(2));
}

} // namespace SV_TEST_LOCAL
