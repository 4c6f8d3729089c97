// Skins built on demand: after the document is read only the chosen skin
// holds its controls, and a skin built later holds exactly what reading the
// whole document at once gives, however the document is laid out.
#include "framework/skin/ControlFactory.h"

#include "DescriptorDifference.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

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
    return "<SubControl Class=\"Test.Type\" Name=\"" + name + "\" " + attributes + "><Skin Name=\"s\"" +
           (lookList.empty() ? "" : " LookList=\"" + lookList + "\"") + ">" + inside + "</Skin>" + params +
           "</SubControl>";
}

std::string Params(const std::string& id, const std::string& value)
{
    return "<CreateParamList><CreateParam ID=\"" + id + "\">" + value + "</CreateParam></CreateParamList>";
}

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

struct Layout
{
    const char* what;
    std::string document;
    SVRESULT result;
};

std::vector<Layout> Layouts()
{
    const std::string tree =
        Control("main", "LayoutOrder=\"2\" XSizeAbs=\"120\" YSizeAbs=\"80\" FontName=\"Arial\" FontSize=\"9\"",
                "early",
                Control("b", "LayoutOrder=\"1\" XPositionToControl=\"a\" TabStop=\"3\"", "early", "",
                        Params("LABEL", "two")) +
                    Control("a", "LayoutOrder=\"0\" IsVisible=\"False\" FontName=\"Arial\"", "")) +
        Control("other", "LayoutOrder=\"1\" XSizeAbs=\"120\" FontName=\"Narrow\" FontSize=\"7\" FontStyle=\"1\"",
                "");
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
                lazy->SetSkinsOnDemand(true, [&] {
                    ++asked;
                    return chosen;
                });
                ASSERT_EQ(layout.result, lazy->LoadSkins(WideString(u"::TEST_SKIN")));
                EXPECT_EQ(1, asked);
                ASSERT_EQ(2, lazy->GetSkinSet().GetCount());
                for (int32_t i = 0; i < 2; ++i)
                {
                    EXPECT_EQ(i == chosen, lazy->IsSkinBuilt(i)) << i;
                    if (i != chosen)
                    {
                        EXPECT_EQ(0, lazy->GetSkinSet().GetItem(unsigned(i))->GetChildren().GetCount()) << i;
                    }
                }
                for (int32_t k = 0; k < 2; ++k)
                {
                    const int32_t i = backwards ? 1 - k : k;
                    EXPECT_EQ(S_OK, lazy->BuildSkin(i));
                    EXPECT_TRUE(lazy->IsSkinBuilt(i));
                }
                for (int32_t i = 0; i < 2; ++i)
                    EXPECT_EQ("", Difference(*eager->GetSkinSet().GetItem(unsigned(i)),
                                             *lazy->GetSkinSet().GetItem(unsigned(i)), "skin" + std::to_string(i)));
                EXPECT_EQ(eager->GetLookLists().size(), lazy->GetLookLists().size());
                EXPECT_EQ(eager->GetFontTranslations(), lazy->GetFontTranslations());
                EXPECT_EQ(U(eager->GetLastErrorText()), U(lazy->GetLastErrorText()));
                EXPECT_EQ(eager->GetLastErrorLine(), lazy->GetLastErrorLine());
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
    const std::string tree =
        Control("main", "XSizeAbs=\"120\" FontName=\"Arial\" FontSize=\"9\"", "early",
                Control("b", "XPositionToControl=\"a\"", "early", "", Params("LABEL", "two")) +
                    Control("a", "IsVisible=\"False\"", "")) +
        "\n\n" + Control("last", "FontName=\"Narrow\" FontSize=\"7\" FontStyle=\"1\"", "", "", Params("P", "x"));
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
            lazy->SetTrustBuiltInDocuments(true);
            lazy->SetSkinsOnDemand(true, [chosen] { return chosen; });
            ASSERT_EQ(layout.result, lazy->LoadSkins(WideString(u"::TEST_SKIN")));
            ASSERT_EQ(skins, lazy->GetSkinSet().GetCount());
            EXPECT_EQ(U(eager->GetLastErrorText()), U(lazy->GetLastErrorText()));
            EXPECT_EQ(eager->GetLastErrorLine(), lazy->GetLastErrorLine());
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
    lazy->BuildSkin(1);
    const ControlDescriptorArray& built = lazy->GetSkinSet().GetItem(1)->GetChildren();
    ASSERT_GE(built.GetCount(), 1);
    EXPECT_EQ(u"kept", U(built.GetItem(0)->GetName()));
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
    sameLength[sameLength.find("main", sameLength.find("Skin1"))] = 'n';
    const Case cases[] = {
        {"unchanged", document, S_OK},
        {"same length, other bytes", sameLength, E_FAIL},
        {"longer", document + "\n", E_FAIL},
        {"removed", "", E_FAIL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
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
        EXPECT_TRUE(factory->IsSkinBuilt(1)); // not tried again
        EXPECT_EQ(c.result == S_OK ? 1 : 0, CountControls(*factory->GetSkinSet().GetItem(1)));
        factory->SetCurrentSkinIndex(1);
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
    EXPECT_FALSE(plain->IsSkinBuilt(2));
}

} // namespace SV_TEST_LOCAL
