/*
 * Checks how program resources are named, recognised by path and looked up. A lookup goes by type
 * and name through the embedded tables and the tables a test holds in memory, where a later table
 * wins over an earlier one for as long as it exists. A successful lookup hands back a pointer and
 * a size; a failed one leaves both outputs alone.
 */
#include "framework/skin/ProgramResources.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace SV;
using SkinTest::MemoryResources;
using SkinTest::U;

TEST(ProgramResourcesTest, NameRuleUpperCasesAndReplacesDotsAndBlanks)
{
    struct Case
    {
        const char16_t* file;
        const char16_t* name;
    } cases[] = {
        {u"combobox_normal.png", u"COMBOBOX_NORMAL_PNG"},
        {u"combobox_normal_2x.png", u"COMBOBOX_NORMAL_2X_PNG"},
        {u"app.skins", u"APP_SKINS"},
        {u"Splash.png", u"SPLASH_PNG"},
        {u"my file.v2.PNG", u"MY_FILE_V2_PNG"},
        {u"APP_STRINGS", u"APP_STRINGS"},
        {u"\u00e4b.x", u"\u00e4B_X"}, // only ASCII letters change case
        {u"", u""},
    };
    // The length of the input is printed on failure to help tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(c.name), U(MakeProgramResourceName(WideString(c.file))))
            << U(WideString(c.file)).size();
}

TEST(ProgramResourcesTest, ResourcePathsBeginWithTwoColons)
{
    EXPECT_TRUE(IsProgramResourcePath(WideString(u"::APP_SKINS")));
    // The prefix alone is enough; nothing need follow it.
    EXPECT_TRUE(IsProgramResourcePath(WideString(u"::")));
    EXPECT_FALSE(IsProgramResourcePath(WideString(u":APP_SKINS")));
    EXPECT_FALSE(IsProgramResourcePath(WideString(u"/tmp/::x")));
    EXPECT_FALSE(IsProgramResourcePath(WideString()));
}

TEST(ProgramResourcesTest, EmbeddedTablesHoldTheDocumentsAndImages)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // The program's own framework strings: UTF-16 with a byte-order mark.
    ASSERT_TRUE(
        FindProgramResource(kProgramResourceTypeXML, std::string_view("FRAMEWORK_STRINGS"), data, size));
    // The size is checked first, and with ASSERT, since the two bytes read next must exist.
    ASSERT_GT(size, 2u);
    // The bytes 0xFF 0xFE are the mark of little-endian UTF-16.
    EXPECT_EQ(0xFF, data[0]);
    EXPECT_EQ(0xFE, data[1]);
    // The tests' documents and images, the images named by the file-name rule.
    EXPECT_TRUE(FindProgramResource(kProgramResourceTypeXML, std::string_view("APP_SKINS"), data, size));
    EXPECT_TRUE(FindProgramResource(kProgramResourceTypeXML, std::string_view("APP_STRINGS"), data, size));
    ASSERT_TRUE(
        FindProgramResource(kProgramResourceTypeImage, std::string_view("BUTTON_NORMAL_PNG"), data, size));
    EXPECT_EQ(74u, size);
    // These are the first four bytes of the PNG signature; the hex escape ends before P, which is
    // no hex digit.
    EXPECT_EQ(0, std::memcmp(data, "\x89PNG", 4));
    EXPECT_TRUE(
        FindProgramResource(kProgramResourceTypeImage, std::string_view("STRIP_MASK_PNG"), data, size));
    // Types and names are compared exactly.
    EXPECT_FALSE(FindProgramResource(kProgramResourceTypeImage, std::string_view("APP_SKINS"), data, size));
    EXPECT_FALSE(FindProgramResource(kProgramResourceTypeXML, std::string_view("app_skins"), data, size));
    // The type must match in case too: svxml is not SVXML.
    EXPECT_FALSE(FindProgramResource("svxml", std::string_view("APP_SKINS"), data, size));
}

TEST(ProgramResourcesTest, LaterTablesStandInForEarlierOnesUntilRemoved)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(FindProgramResource(kProgramResourceTypeXML, std::string_view("APP_SKINS"), data, size));
    // Kept to show after the block that the embedded document is found again.
    const uint32_t embeddedSize = size;
    {
        // The tables last as long as this object, so the end of the block takes them away.
        MemoryResources memory({{"SVXML", "APP_SKINS", "<a/>"}, {"SVXML", "EMPTY", ""}});
        ASSERT_TRUE(FindProgramResource(kProgramResourceTypeXML, WideString(u"APP_SKINS"), data, size));
        EXPECT_EQ(4u, size);
        EXPECT_EQ(0, std::memcmp(data, "<a/>", 4));
        // An empty resource is found, with no bytes.
        EXPECT_TRUE(FindProgramResource(kProgramResourceTypeXML, WideString(u"EMPTY"), data, size));
        EXPECT_EQ(0u, size);
    }
    ASSERT_TRUE(FindProgramResource(kProgramResourceTypeXML, std::string_view("APP_SKINS"), data, size));
    EXPECT_EQ(embeddedSize, size);
    data = nullptr;
    // An arbitrary value, set so that a write by the failing lookup would show.
    size = 77;
    EXPECT_FALSE(FindProgramResource(kProgramResourceTypeXML, WideString(u"EMPTY"), data, size));
    EXPECT_EQ(nullptr, data); // untouched
    EXPECT_EQ(77u, size);
    // Names outside ASCII name no resource.
    EXPECT_FALSE(FindProgramResource(kProgramResourceTypeXML, WideString(u"APP_SKIN\u00d5"), data, size));
}
