// The control factory's loading frame: documents from resources and files,
// the XML reader, the attribute getters, failures, and the queries on the
// loaded skins.
#include "framework/skin/ControlFactory.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::MemoryResources;
using SkinTest::SkinDocument;
using SkinTest::StringTableDocument;
using SkinTest::TableText;
using SkinTest::TempFolder;
using SkinTest::U;

// Gives each test a factory of its own, so skins, parts and string tables loaded by one test do
// not show up in another.
RCPtr<LControlFactory> NewFactory()
{
    return LControlFactory::Create(WideString(u"ProductName"));
}

// Loads a skin document held in memory.
SVRESULT LoadSkinText(LControlFactory& factory, const std::string& document)
{
    // The resources are not handed to the factory. LoadSkins finds TEST_SKIN by the name after the
    // two colons, so this object has to stay alive until the call returns.
    MemoryResources resources({{"SVXML", "TEST_SKIN", document}});
    return factory.LoadSkins(WideString(u"::TEST_SKIN"));
}

// The path of two colons stands for the program's own resources. One Load call brings in the
// application strings, the framework strings and the skins, and the test checks a trace of each.
TEST(ControlFactoryTest, LoadFromResourcesReadsAllThreeDocuments)
{
    RCPtr<LControlFactory> factory = NewFactory();
    EXPECT_EQ(0, factory->GetCurrentSkinIndex());
    ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));

    // Application strings: their Application element names the application.
    EXPECT_EQ(u"TestApp", U(factory->GetApplicationName()));
    EXPECT_EQ(u"Test start-up failed.", TableText(*factory, u"|TestApp", u"STARTUP_ERROR"));
    // The framework strings of the program, in the locale the application
    // strings were taken in.
    EXPECT_EQ(0x0009, factory->GetStringLocale());
    RCPtr<LStringTable> framework = factory->GetFrameworkStringTable();
    ASSERT_TRUE(framework);
    EXPECT_EQ(35, framework->GetCount());
    WideString text;
    EXPECT_TRUE(framework->GetString(u"STARTUP_ERROR", text));
    EXPECT_EQ(u"The application encountered problems during startup and will now close.", U(text));
    // The skins, with part images named as program resources.
    EXPECT_EQ(u"::", U(factory->GetFolder()));
    EXPECT_EQ(2, factory->GetSkinSet().GetCount());
    EXPECT_EQ(0, factory->GetCurrentSkinIndex());
    // Checked first because the next line uses the found part directly, and an unknown name would
    // give an empty pointer.
    ASSERT_TRUE(factory->FindPart(WideString(u"button_normal")));
    EXPECT_EQ(u"::button_normal.png", U(factory->FindPart(WideString(u"button_normal"))->GetImage().file));
}

TEST(ControlFactoryTest, LoadFromAFolderReadsTheThreeFilesAndPrefixesImages)
{
    TempFolder folder;
    // In a folder the documents are found by fixed file names. The test fills them with the bytes
    // of the program's resources, so both ways of loading see the same content.
    folder.Write("StringTables.xml", SkinTest::ResourceBytes("SVXML", "APP_STRINGS"));
    folder.Write("FrameworkStrings.xml", SkinTest::ResourceBytes("SVXML", "FRAMEWORK_STRINGS"));
    folder.Write("Skins.xml", SkinTest::ResourceBytes("SVXML", "APP_SKINS"));

    RCPtr<LControlFactory> factory = NewFactory();
    ASSERT_EQ(S_OK, factory->Load(folder.WidePath(), 0x0407));
    // The factory adds the separator to the folder itself, and image names are appended to that,
    // as the paths below show.
    EXPECT_EQ(U(folder.WidePath()) + u"/", U(factory->GetFolder()));
    // German application texts (second pass, 0x0007); the framework document
    // has German texts too.
    EXPECT_EQ(0x0007, factory->GetStringLocale());
    EXPECT_EQ(u"Teststart fehlgeschlagen.", TableText(*factory, u"|TestApp", u"STARTUP_ERROR"));
    EXPECT_EQ(u"Ausschneiden", TableText(*factory, u"Framework", u"EDIT_CUT"));
    EXPECT_EQ(2, factory->GetSkinSet().GetCount());
    EXPECT_EQ(U(folder.WidePath()) + u"/strip.png",
              U(factory->FindPart(WideString(u"strip"))->GetImage().file));
    EXPECT_EQ(U(folder.WidePath()) + u"/strip_mask.png",
              U(factory->FindPart(WideString(u"strip"))->GetMask().file));

    // A trailing separator is not doubled.
    RCPtr<LControlFactory> second = NewFactory();
    ASSERT_EQ(S_OK, second->Load(WideString(folder.Path().c_str()) + WideString(u"/"), 0x0409));
    EXPECT_EQ(U(factory->GetFolder()), U(second->GetFolder()));
}

// Both spellings must lead to the resource APP_SKINS: the name is put in upper case, and a dot or
// a space becomes an underscore. Two skins arrive with each load, so 4 after the second call shows
// that both were found.
TEST(ControlFactoryTest, ResourcePathsFollowTheNameRule)
{
    RCPtr<LControlFactory> factory = NewFactory();
    EXPECT_EQ(S_OK, factory->LoadSkins(WideString(u"::app.skins")));
    EXPECT_EQ(2, factory->GetSkinSet().GetCount());
    EXPECT_EQ(S_OK, factory->LoadSkins(WideString(u"::App Skins")));
    EXPECT_EQ(4, factory->GetSkinSet().GetCount());
}

// Skins are added to the list by each load, while colorizers, look lists and parts with a known
// name keep their first object. Pointers handed out earlier therefore stay the ones in use.
TEST(ControlFactoryTest, LoadingTwiceAppendsSkinsAndKeepsTheFirstMaterial)
{
    RCPtr<LControlFactory> factory = NewFactory();
    ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::APP_SKINS")));
    RCPtr<LColorizer> black = factory->FindColorizer(WideString(u"black"));
    RCPtr<LLookList> looks = factory->FindLookList(WideString(u"buttonLooks"));
    const size_t parts = factory->GetParts().size();
    // Moves away from the default so that the return to 0 after the second load can be seen.
    factory->SetCurrentSkinIndex(1);

    ASSERT_EQ(S_OK, factory->LoadSkins(WideString(u"::APP_SKINS")));
    EXPECT_EQ(4, factory->GetSkinSet().GetCount());
    EXPECT_EQ(0, factory->GetCurrentSkinIndex());
    EXPECT_EQ(black.Get(), factory->FindColorizer(WideString(u"black")).Get());
    EXPECT_EQ(parts, factory->GetParts().size());
    // The second copy of the skins shares the first load's look lists.
    const RCPtr<LControlDescriptor>& secondMain = factory->GetSkinSet().GetItem(2)->GetChildren().GetItem(0);
    // Items 0 and 1 came from the first load, so item 2 is the first skin of the second. Its main
    // control must refer to the look list found before, not to a copy.
    EXPECT_EQ(looks.Get(), secondMain->GetSkin()->GetLookList().Get());
}

// The reader treats the outermost element as a mere container and starts with its children. A Skin
// inside a root named SubControl is therefore taken, while a Skin that is itself the root adds
// nothing.
TEST(ControlFactoryTest, TheRootElementIsNeverDispatched)
{
    RCPtr<LControlFactory> factory = NewFactory();
    // A root named like an element of the reader is skipped, whatever it is.
    ASSERT_EQ(S_OK, factory->ParseXML("<SubControl><Skin Name=\"s\"><Colorizer Name=\"c\" ColorType=\"x\" "
                                      "Color=\"0xFF000000\"/></Skin></SubControl>",
                                      0));
    EXPECT_EQ(1, factory->GetSkinSet().GetCount());
    EXPECT_EQ(1u, factory->GetColorizers().size());

    RCPtr<LControlFactory> other = NewFactory();
    ASSERT_EQ(S_OK, other->ParseXML("<Skin Name=\"root\"/>", 0));
    EXPECT_EQ(0, other->GetSkinSet().GetCount());
}

TEST(ControlFactoryTest, IntegerAttributesReadHexOnlyAfterLowerCaseX)
{
    // Hex is read after a lower-case 0x and takes at most four digits, so "0x12345" gives 0x1234.
    // With an upper-case X the text is read as decimal, stops at the X and gives 0. Decimal values
    // that are too large are held at INT32_MAX.
    struct Case
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0x00FF", 255},
        {"0xfFfF", 65535},
        {"0X10", 0},
        {"12abc", 12},
        {"-3", -3},
        {"0x", 0},
        {"0x12345", 0x1234},
        {"0xg1", 0},
        {"0x7c04", 0x7C04},
        {"  42", 42},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"99999999999", INT32_MAX},
        {"0x0009", 9},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value, LControlFactory::ParseIntAttribute(c.text)) << c.text;
        // Attributes arrive as a flat list of names and values in turn, ended by a null pointer.
        const char* pairs[] = {"N", c.text, nullptr};
        XMLAttributes attributes(pairs);
        // No row expects -99, so a getter that returned true without storing a value would be
        // caught.
        int32_t value = -99;
        // The result tells whether the attribute is present, not whether its text is a number, so
        // "abc" and the empty text also give true, with the value 0.
        EXPECT_TRUE(LControlFactory::GetIntAttribute(attributes, "N", value));
        EXPECT_EQ(c.value, value) << c.text;
    }
}

// Callers set a default first and then call the getter, so an absent attribute must leave that
// default untouched.
TEST(ControlFactoryTest, AttributeGettersLeaveTheOutValueAloneWhenAbsent)
{
    const char* pairs[] = {"Flag", "True",  "Lower", "true", "Upper", "TRUE",  "Real", "12.5e1",
                           "Text", "a & b", "Junk",  "x1",   "Big",   "1e300", nullptr};
    XMLAttributes attributes(pairs);

    bool flag = false;
    // The word has to be exactly "True". Other spellings count as present and give false, which is
    // why flag is true before each of the two checks that follow.
    EXPECT_TRUE(LControlFactory::GetBoolAttribute(attributes, "Flag", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(LControlFactory::GetBoolAttribute(attributes, "Lower", flag));
    EXPECT_FALSE(flag); // present but not "True"
    flag = true;
    EXPECT_TRUE(LControlFactory::GetBoolAttribute(attributes, "Upper", flag));
    EXPECT_FALSE(flag);

    float real = 0;
    EXPECT_TRUE(LControlFactory::GetFloatAttribute(attributes, "Real", real));
    EXPECT_FLOAT_EQ(125.0f, real);
    EXPECT_TRUE(LControlFactory::GetFloatAttribute(attributes, "Junk", real));
    // Text that is no number still counts as present and stores 0, replacing the 125 from the line
    // before.
    EXPECT_EQ(0.0f, real);
    EXPECT_TRUE(LControlFactory::GetFloatAttribute(attributes, "Big", real));
    // A value beyond the float range becomes infinity here. XNode's reader holds such a value at
    // the largest float instead, so the two must not be exchanged for each other.
    EXPECT_TRUE(std::isinf(real));

    WideString text;
    EXPECT_TRUE(LControlFactory::GetAttribute(attributes, "Text", text));
    EXPECT_EQ(u"a & b", U(text));

    flag = true;
    real = 3.5f;
    text = WideString(u"kept");
    int32_t number = 17;
    // Names are compared exactly: "flag" does not match "Flag", and "Tex" further down does not
    // match "Text" although it is the start of it.
    EXPECT_FALSE(LControlFactory::GetBoolAttribute(attributes, "flag", flag));
    EXPECT_FALSE(LControlFactory::GetFloatAttribute(attributes, "Missing", real));
    EXPECT_FALSE(LControlFactory::GetAttribute(attributes, "text", text));
    EXPECT_FALSE(LControlFactory::GetIntAttribute(attributes, "Tex", number));
    EXPECT_TRUE(flag);
    EXPECT_EQ(3.5f, real);
    EXPECT_EQ(u"kept", U(text));
    EXPECT_EQ(17, number);
}

// What was read before the error stays in the factory; a failed load does not undo it. A caller
// that gets E_FAIL may therefore find part of the document in place.
TEST(ControlFactoryTest, ASyntaxErrorKeepsExpatsTextAndLineAndWhatCameBefore)
{
    std::string document =
        "<?xml version=\"1.0\"?>\n<Sorvane_Skin_Definitions>\n<Application>\n<Colorizers>\n"
        "<Colorizer Name=\"early\" ColorType=\"SolidFill\" Color=\"0xFF000000\"/>\n";
    for (int line = 6; line < 17; ++line)
        document += "<!-- filler -->\n";
    document += "<Colorizer Name=\"broken\" Color=\"0xFF000000\"></Colorizers>\n</Application>\n";

    RCPtr<LControlFactory> factory = NewFactory();
    // Before any failure the line is 0, which no real error can have, since lines are counted from
    // 1.
    EXPECT_EQ(0, factory->GetLastErrorLine());
    EXPECT_EQ(E_FAIL, LoadSkinText(*factory, document));
    EXPECT_EQ(17, factory->GetLastErrorLine());
    EXPECT_EQ(u"mismatched tag", U(factory->GetLastErrorText()));
    EXPECT_TRUE(factory->FindColorizer(WideString(u"early")));
    // The application name came before the error too: an Application element
    // without Name empties it.
    EXPECT_EQ(u"", U(factory->GetApplicationName()));
}

// The line number must stay right when the error comes after a great deal of input. Three kinds of
// error are tried, because each is noticed at a different point of an element.
TEST(ControlFactoryTest, SyntaxErrorsFarIntoALargeDocumentKeepTheirLine)
{
    // About 1.5 MB of colorizers, one per line, before the error.
    constexpr int kColorizers = 20000;
    std::string head = "<?xml version=\"1.0\"?>\n<Sorvane_Skin_Definitions>\n<Application>\n<Colorizers>\n";
    for (int i = 0; i < kColorizers; ++i)
        head += "<Colorizer Name=\"c" + std::to_string(i) +
                "\" ColorType=\"SolidFill\" Color=\"0xFF000000\" Padding=\"....................\"/>\n";
    // Four lines of head, 20000 colorizers and one more line give 20005.
    const int errorLine = 4 + kColorizers + 1;
    struct Case
    {
        const char* element;
        const char16_t* text;
    };
    const Case cases[] = {
        {"<Colorizer Name=\"late\" Color=\"0xFF000000\" Name=\"again\"/>", u"duplicate attribute"},
        {"<Colorizer Name=\"late\"></Colorizers>", u"mismatched tag"},
        {"<Colorizer Name=\"late\" \x01/>", u"not well-formed (invalid token)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element);
        RCPtr<LControlFactory> factory = NewFactory();
        EXPECT_EQ(E_FAIL, LoadSkinText(*factory, head + c.element + "\n</Colorizers>\n</Application>\n"));
        EXPECT_EQ(c.text, U(factory->GetLastErrorText()));
        EXPECT_EQ(errorLine, factory->GetLastErrorLine());
        // The colorizers read before the error are kept, and the faulty element adds none of its
        // own in any of the three cases.
        EXPECT_EQ(size_t(kColorizers), factory->GetColorizers().size());
        EXPECT_FALSE(factory->FindColorizer(WideString(u"late")));
    }
}

// The length 0 means that the text ends at its first zero byte. Any other length is taken
// literally, zeros included.
TEST(ControlFactoryTest, ParseXmlTakesZeroTerminatedTextForLengthZero)
{
    RCPtr<LControlFactory> factory = NewFactory();
    const char text[] = "<r><Application Name=\"Zero\"/></r>\0<garbage";
    EXPECT_EQ(S_OK, factory->ParseXML(text, 0));
    EXPECT_EQ(u"Zero", U(factory->GetApplicationName()));
    // sizeof also counts the zero that ends the literal, so one is taken off. What remains
    // includes the inner zero and the text behind it, which is not XML.
    EXPECT_EQ(E_FAIL, factory->ParseXML(text, sizeof(text) - 1)); // the bytes after the zero count now
    // A null text fails whatever length is given, and an empty one fails because a document needs
    // a root element.
    EXPECT_EQ(E_FAIL, factory->ParseXML(nullptr, 10));
    EXPECT_EQ(E_FAIL, factory->ParseXML("", 0));
}

// A program cannot run without skins but can do without translated texts, so the same gap is an
// error for LoadSkins and is passed over by LoadStringTables.
TEST(ControlFactoryTest, MissingOrEmptyDocumentsFailSkinsAndSkipStringTables)
{
    MemoryResources resources({{"SVXML", "EMPTY_SKINS", ""}, {"SVXML", "EMPTY_STRINGS", ""}});
    TempFolder folder;
    folder.Write("empty.xml", "");

    RCPtr<LControlFactory> factory = NewFactory();
    EXPECT_EQ(E_FAIL, factory->LoadSkins(WideString(u"::NO_SUCH_RESOURCE")));
    EXPECT_EQ(E_FAIL, factory->LoadSkins(WideString(u"::EMPTY_SKINS")));
    EXPECT_EQ(E_FAIL, factory->LoadSkins(WideString(folder.File("empty.xml").c_str())));
    // A skin file that does not exist gives an error code here. For string tables a missing file
    // throws instead, so callers of Load have to be ready for both.
    EXPECT_EQ(E_FAIL, factory->LoadSkins(WideString(folder.File("missing.xml").c_str())));
    EXPECT_EQ(0, factory->GetSkinSet().GetCount());

    // String-table documents that are not there are skipped; the locale is
    // left as the passes that ran set it.
    EXPECT_EQ(S_OK, factory->LoadStringTables(WideString(u"::NO_SUCH_RESOURCE"),
                                              WideString(u"::EMPTY_STRINGS"), 0x0409));
    // With both documents missing or empty no pass ran, so the locale still has its starting
    // value.
    EXPECT_EQ(LControlFactory::kNoStringLocale, factory->GetStringLocale());
    EXPECT_TRUE(factory->GetStringTables().empty());
    EXPECT_EQ(S_OK, factory->LoadStringTables(WideString(folder.File("empty.xml").c_str()),
                                              WideString(u"::FRAMEWORK_STRINGS"), 0x0409));
    // The application document is empty and skipped, and the framework document alone sets the
    // locale: 0x0409 was asked for and its language part 0x0009 was used.
    EXPECT_EQ(0x0009, factory->GetStringLocale());
    EXPECT_EQ(35u, factory->GetStringTables().at(WideString(u"Framework")).size());

    // A file that cannot be opened is the file layer's error.
    EXPECT_THROW(factory->LoadStringTables(WideString(folder.File("missing.xml").c_str()),
                                           WideString(u"::FRAMEWORK_STRINGS"), 0x0409),
                 std::runtime_error);
    // Load stops at the string tables' failure before the skins.
    EXPECT_THROW(factory->Load(WideString(folder.File("no-folder").c_str()), 0x0409), std::runtime_error);
    // The exception left Load before it came to the skins, so none were added.
    EXPECT_EQ(0, factory->GetSkinSet().GetCount());
}

TEST(ControlFactoryTest, MalformedDocumentsLoadOrFailCleanly)
{
    // One megabyte of the letter A, used both as a name and as a color.
    const std::string hugeValue(1 << 20, 'A');
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<x>";
    std::string manyLists;
    // Each of the 200 lists asks for 2147483647 looks. Reserving what they ask for would exhaust
    // memory, so the number in the document cannot be taken at its word.
    for (int i = 0; i < 200; ++i)
        manyLists += "<LookList Name=\"l" + std::to_string(i) + "\" NumLooks=\"2147483647\"/>";

    // Rows with broken XML must fail, while well-formed documents with senseless content must
    // load. In the row "entity expansion" six levels of ten references each stand for a million
    // copies of one short text, and the load must fail instead of building it. In the row
    // "external entity" the reference to a file is passed over and the rest of the document is
    // still read.
    struct Case
    {
        const char* what;
        std::string document;
        SVRESULT result;
    } cases[] = {
        {"unclosed element", SkinDocument("<Skins><Skin Name=\"a\">"), E_FAIL},
        {"unclosed attribute", SkinDocument("<Colorizer Name=\"a"), E_FAIL},
        {"text only", "just text", E_FAIL},
        {"no root", "<?xml version=\"1.0\"?>", E_FAIL},
        {"two roots", "<a/><b/>", E_FAIL},
        {"binary", std::string("\x00\x01\x02\xFF\xFE\x00<", 7), E_FAIL},
        {"bad encoding", "<?xml version=\"1.0\" encoding=\"KOI-99\"?><r/>", E_FAIL},
        {"invalid UTF-8", "<r><Application Name=\"\xC3\x28\"/></r>", E_FAIL},
        {"undefined entity", SkinDocument("<Skin Name=\"&nope;\"/>"), E_FAIL},
        {"unknown elements", SkinDocument("<Frob a=\"1\"><Skinz/><skin Name=\"lower\"/></Frob>"), S_OK},
        {"bad numbers",
         SkinDocument(
             "<Parts><Part Name=\"p\" Width=\"wide\" Height=\"-0x5\" ResizeType=\"Stretch\" "
             "ImageFile=\"a.png\" "
             "ImageLocX=\"1e99\" ImageLocY=\"--3\"/></Parts><LookLists><LookList Name=\"l\" NumLooks=\"-7\">"
             "<Look Name=\"x\" Index=\"99999999999999\"/></LookList></LookLists><Skins><Skin Name=\"s\" "
             "FontSize=\"1e4000\" FontStyle=\"0xZZ\"><SubControl Class=\"C\" Name=\"n\" Z_Order=\"-1e9\" "
             "XPositionAbs=\"99999999999\" XSizeRel=\"nan\" YSizeRel=\"-1e-400\"/></Skin></Skins>"),
         S_OK},
        {"huge attribute",
         SkinDocument("<Colorizers><Colorizer Name=\"" + hugeValue + "\" ColorType=\"SolidFill\" Color=\"" +
                      hugeValue + "\"/></Colorizers>"),
         S_OK},
        {"huge look lists", SkinDocument("<LookLists>" + manyLists + "</LookLists>"), S_OK},
        {"deep unknown nesting", SkinDocument(deep), E_FAIL},
        {"entity expansion",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
         "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
         "<r><Skins><Skin Name=\"s\"><SubControl Class=\"c\" Name=\"n\"><CreateParamList>"
         "<CreateParam ID=\"X\">&g;</CreateParam></CreateParamList></SubControl></Skin></Skins></r>",
         E_FAIL},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"/etc/passwd\">]><r>&x;<Application "
         "Name=\"ok\"/></r>",
         S_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RCPtr<LControlFactory> factory = NewFactory();
        // The row's name is in the trace, so a failure here can be told apart from the others.
        EXPECT_EQ(c.result, LoadSkinText(*factory, c.document));
        // The same bytes as a string-table document end cleanly too.
        MemoryResources resources({{"SVXML", "TEST_STRINGS", c.document}});
        // String tables report success for all of these documents, even the broken ones, so S_OK
        // from this call does not show that any text was loaded.
        EXPECT_EQ(S_OK,
                  factory->LoadStringTables(WideString(u"::TEST_STRINGS"), WideString(u"::TEST_STRINGS"), 9));
    }

    // What those documents made is bounded: a look list holds at most the
    // limit, a negative count gives an empty list.
    RCPtr<LControlFactory> factory = NewFactory();
    // Rows are picked by position: 10 is "bad numbers", 12 is "huge look lists" and 15 is
    // "external entity". A row added before them shifts these numbers.
    ASSERT_EQ(S_OK, LoadSkinText(*factory, cases[10].document));
    ASSERT_TRUE(factory->FindLookList(WideString(u"l")));
    // NumLooks is -7 in that document. The count becomes 0, and the Look element with its far too
    // large index does not add one.
    EXPECT_EQ(0, factory->FindLookList(WideString(u"l"))->GetCount());
    ASSERT_EQ(S_OK, LoadSkinText(*factory, cases[12].document));
    // The list asked for 2147483647 looks and got the factory's limit.
    EXPECT_EQ(LControlFactory::kMaxLooksPerList, factory->FindLookList(WideString(u"l0"))->GetCount());
    // An external entity is never read.
    RCPtr<LControlFactory> external = NewFactory();
    ASSERT_EQ(S_OK, LoadSkinText(*external, cases[15].document));
    EXPECT_EQ(u"ok", U(external->GetApplicationName()));
}

// Registering a name a second time reports success but keeps the first function, so a caller
// cannot replace a control type this way.
TEST(ControlFactoryTest, TypeRegistryKeepsTheFirstFunctionAndThrowsForUnknownNames)
{
    struct Functions
    {
        // Two functions that do nothing are enough, because the test compares addresses and the
        // language gives each function its own.
        static void First(RCPtr<LControl>&, const RCPtr<LControl>&, const RCPtr<LControlDescriptor>&) {}
        static void Second(RCPtr<LControl>&, const RCPtr<LControl>&, const RCPtr<LControlDescriptor>&) {}
    };
    RCPtr<LControlFactory> factory = NewFactory();
    EXPECT_EQ(S_OK, factory->RegisterControl(WideString(u"Framework.Panel"), &Functions::First));
    EXPECT_EQ(S_OK, factory->RegisterControl(WideString(u"Framework.Panel"), &Functions::Second));
    ControlCreateFunction function = nullptr;
    EXPECT_EQ(S_OK, factory->GetControlCreateFunction(WideString(u"Framework.Panel"), function));
    EXPECT_EQ(&Functions::First, function);

    // The message has to be looked at as well, so the exception is caught by hand. The name
    // differs from the registered one in letter case alone, which shows that type names are
    // compared exactly.
    try
    {
        factory->GetControlCreateFunction(WideString(u"framework.panel"), function);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        const std::string message = error.what();
        // A position of 0 means that the message starts with this text; what follows it is left
        // open.
        EXPECT_EQ(0u, message.find("Runtime Error : SV::LControlFactory::GetControlCreateFunction : "))
            << message;
    }
}

// The queries answer from the skin at the current index. With no skin there they give an empty
// pointer or S_FALSE instead of failing.
TEST(ControlFactoryTest, SkinQueriesReadTheCurrentSkin)
{
    RCPtr<LControlFactory> factory = NewFactory();
    // Nothing loaded: safe answers.
    EXPECT_FALSE(factory->FindSkinDescriptor(WideString(u"mainControl")));
    WideString face(u"Default");
    float size = 10;
    int32_t style = 7;
    // S_FALSE also means that the three values were left alone, so the caller's own defaults stay
    // in force.
    EXPECT_EQ(S_FALSE, factory->GetSkinFont(face, size, style));

    ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));
    // Two top-level controls named "dialog": the later one is found.
    const RCPtr<LControlDescriptor>& dialog = factory->FindSkinDescriptor(WideString(u"dialog"));
    ASSERT_TRUE(dialog);
    // The type name tells the two controls of the same name apart and shows that the later one was
    // returned.
    EXPECT_EQ(u"TestApp.Dialog2", U(dialog->GetTypeName()));
    EXPECT_FALSE(factory->FindSkinDescriptor(WideString(u"second"))); // not top-level
    EXPECT_EQ(S_OK, factory->GetSkinFont(face, size, style));
    EXPECT_EQ(u"Arial", U(face));
    EXPECT_FLOAT_EQ(15.75f, size);
    EXPECT_EQ(0, style);

    factory->SetCurrentSkinIndex(1);
    EXPECT_FALSE(factory->FindSkinDescriptor(WideString(u"dialog")));
    EXPECT_TRUE(factory->FindSkinDescriptor(WideString(u"mainControl")));
    // Two skins are loaded, so 5 is out of range. Setting it is accepted, and the queries then
    // behave as if there were no skin.
    factory->SetCurrentSkinIndex(5);
    EXPECT_FALSE(factory->FindSkinDescriptor(WideString(u"mainControl")));
    EXPECT_EQ(S_FALSE, factory->GetSkinFont(face, size, style));
}

// The font starts as Default, 10 and 7, and each row changes just what its skin states. The result
// is S_OK as soon as one setting was copied and S_FALSE when none was.
TEST(ControlFactoryTest, SkinFontCopiesOnlyTheSettingsTheSkinHas)
{
    struct Case
    {
        const char* attributes;
        SVRESULT result;
        const char16_t* face;
        float size;
        int32_t style;
    } cases[] = {
        {"FontName=\"Arial\" FontSize=\"0.5\"", S_OK, u"Arial", 10.0f, 7},
        {"FontSize=\"8.25\"", S_OK, u"Default", 8.25f, 7},
        {"FontStyle=\"1\"", S_OK, u"Default", 10.0f, 1},
        {"", S_FALSE, u"Default", 10.0f, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        RCPtr<LControlFactory> factory = NewFactory();
        ASSERT_EQ(S_OK, LoadSkinText(*factory, SkinDocument(std::string("<Skins><Skin Name=\"s\" ") +
                                                            c.attributes + "/></Skins>")));
        // None of these starting values appears in the skins of the table, so a value that was
        // copied can be told from one that was left.
        WideString face(u"Default");
        float size = 10;
        int32_t style = 7;
        EXPECT_EQ(c.result, factory->GetSkinFont(face, size, style));
        EXPECT_EQ(std::u16string(c.face), U(face));
        EXPECT_FLOAT_EQ(c.size, size);
        EXPECT_EQ(c.style, style);
    }
}

// A template control can be used for several items, each with its own name and layout, without
// copying what lies below it.
TEST(ControlFactoryTest, CloneDescriptorSharesChildrenAndTakesTheNewLayout)
{
    RCPtr<LControlFactory> factory = NewFactory();
    ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));
    const RCPtr<LControlDescriptor>& main = factory->FindSkinDescriptor(WideString(u"mainControl"));
    ASSERT_TRUE(main);
    // Kept so that the check further down can show that cloning did not give the template the new
    // layout.
    RCPtr<LLayoutDescriptor> templateLayout = main->GetLayoutDescriptor();
    RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();

    RCPtr<LControlDescriptor> copy = factory->CloneDescriptor(main, layout, WideString(u"item1"));
    ASSERT_TRUE(copy);
    EXPECT_NE(main.Get(), copy.Get());
    EXPECT_EQ(u"item1", U(copy->GetName()));
    EXPECT_EQ(u"TestApp.MainControl", U(copy->GetTypeName()));
    EXPECT_EQ(main->GetParent(), copy->GetParent());
    EXPECT_EQ(layout.Get(), copy->GetLayoutDescriptor().Get());
    EXPECT_EQ(templateLayout.Get(), main->GetLayoutDescriptor().Get());
    EXPECT_EQ(main->GetSkin().Get(), copy->GetSkin().Get());
    // The children are compared by pointer: both descriptors refer to the same objects, so a
    // change made to a child through the copy also appears in the template.
    ASSERT_EQ(main->GetChildren().GetCount(), copy->GetChildren().GetCount());
    for (int i = 0; i < main->GetChildren().GetCount(); ++i)
        EXPECT_EQ(main->GetChildren().GetItem(unsigned(i)).Get(),
                  copy->GetChildren().GetItem(unsigned(i)).Get());

    // Clone with an empty name keeps the name.
    EXPECT_EQ(u"mainControl", U(main->Clone(WideString())->GetName()));
}

// Each getter builds a new table from the factory's texts. A caller may change its copy freely,
// but must not expect the change to reach anyone else.
TEST(ControlFactoryTest, StringTableGettersHandOutCopiesByTableId)
{
    RCPtr<LControlFactory> factory = NewFactory();
    // Before anything is loaded the getters give an empty pointer, so callers have to check before
    // using the table.
    EXPECT_FALSE(factory->GetFrameworkStringTable());
    EXPECT_FALSE(factory->GetApplicationStringTable());
    ASSERT_EQ(S_OK, factory->Load(WideString(u"::"), 0x0409));

    RCPtr<LStringTable> application = factory->GetApplicationStringTable(); // "|TestApp"
    ASSERT_TRUE(application);
    WideString text;
    EXPECT_TRUE(application->GetString(u"CONTINUED", text));
    // Changes the copy, after which the factory's own text and a newly fetched table must both
    // still have the old value.
    application->SetString(WideString(u"CONTINUED"), WideString(u"changed"));
    EXPECT_EQ(u"second part of the table", TableText(*factory, u"|TestApp", u"CONTINUED"));
    RCPtr<LStringTable> again = factory->GetApplicationStringTable();
    EXPECT_NE(application.Get(), again.Get());
    EXPECT_TRUE(again->GetString(u"CONTINUED", text));
    EXPECT_EQ(u"second part of the table", U(text));

    // A control without parent: the application name stands for the parent.
    RCPtr<LStringTable> dialog = factory->GetControlStringTable(nullptr, WideString(u"dialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->GetString(u"LABEL", text));
    EXPECT_EQ(u"Dialog", U(text));
    // A control with a parent: the parent's type name.
    const RCPtr<LControlDescriptor>& main = factory->FindSkinDescriptor(WideString(u"mainControl"));
    // The parent's type name, TestApp.MainControl here, takes the place the application name had
    // for the dialog. Equal control names under different parents can therefore have separate
    // texts.
    RCPtr<LStringTable> menu = factory->GetControlStringTable(main.Get(), WideString(u"mainMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->GetString(u"MENU_LABEL.1", text));
    EXPECT_EQ(u"Help", U(text));
    // No table belongs to this name, and the answer is an empty pointer, not an empty table.
    EXPECT_FALSE(factory->GetControlStringTable(main.Get(), WideString(u"other")));
    // An empty table id is still answered with a table, unlike the unknown control name above.
    EXPECT_TRUE(factory->GetStringTable(WideString()));
}

} // namespace
