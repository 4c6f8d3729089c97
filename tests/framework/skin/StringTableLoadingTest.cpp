// Reading the string-table documents: the locale passes and the document
// rules.
#include "framework/skin/ControlFactory.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::MemoryResources;
using SkinTest::StringTableDocument;
using SkinTest::TableText;
using SkinTest::U;

// An application document with one string in the given locales, each text
// naming its locale, and a framework document likewise.
std::u16string Strings(const std::u16string& table, std::initializer_list<const char16_t*> locales)
{
    // The text of each Locale is the LCID exactly as it was spelled, so a caller can tell which
    // spelling was matched: 0x7c04 and 0x7C04 are the same number but give different texts. The
    // ids and locales go in unescaped and must not contain XML special characters.
    std::u16string body = u"<StringTable ID=\"" + table + u"\"><String ID=\"S\">";
    for (const char16_t* locale : locales)
        body += u"<Locale LCID=\"" + std::u16string(locale) + u"\">" + locale + u"</Locale>";
    return body + u"</String></StringTable>";
}

// The factory is handed back together with the load result, so that a test can check the status
// and then look into the tables. It is read after the documents it was filled from have been
// unregistered.
struct Loaded
{
    RCPtr<LControlFactory> factory;
    SVRESULT result;
};

// Loads both bodies into a new factory. Each body is wrapped as a complete document, so an empty
// body is still well formed and simply holds no tables.
Loaded LoadTables(const std::u16string& applicationBody, const std::u16string& frameworkBody, int32_t lcid)
{
    // The registration ends when this object goes out of scope, so it has to stand before the load
    // and in the same scope. The two names must match those given to LoadStringTables after the
    // "::".
    MemoryResources resources({{"SVXML", "T_APP", StringTableDocument(applicationBody)},
                               {"SVXML", "T_FRAMEWORK", StringTableDocument(frameworkBody)}});
    // S_OK only fills the member until the load below overwrites it.
    Loaded loaded{LControlFactory::Create(WideString(u"App")), S_OK};
    loaded.result =
        loaded.factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::T_FRAMEWORK"), lcid);
    return loaded;
}

// The application document is tried with the exact locale, then with its primary language, then
// with English. The framework document starts from the locale the application ended on and falls
// back to English. That is why the German row ends in English for both, although its framework
// document has 0x0007.
TEST(StringTableLoadingTest, LocalePassesFallBackThroughThePrimaryLanguageToEnglish)
{
    // One load of both documents and what it should leave behind. The primary language comes from
    // masking with 0xFF: 0x0C0A gives 0x000A and 0x0409 gives 0x0009. The rows for 0x0C04 and
    // 0x1404 are the exception: the mask would give 0x0004, which their application documents do
    // offer, yet 0x7C04 is expected.
    struct Case
    {
        const char* what;
        int32_t lcid;
        // The arrays behind these lists live as long as the cases array, because the rows are
        // brace-initialized in place. A list copied out of a row would not keep its array alive.
        std::initializer_list<const char16_t*> applicationLocales;
        std::initializer_list<const char16_t*> frameworkLocales;
        int32_t locale;                  // the locale of the last pass (the framework's)
        const char16_t* applicationText; // of string S
        const char16_t* frameworkText;
    } cases[] = {
        {"US English takes the primary language",
         0x0409,
         {u"0x0009"},
         {u"0x0009", u"0x0007"},
         0x0009,
         u"0x0009",
         u"0x0009"},
        {"exact locale first", 0x0409, {u"0x0409", u"0x0009"}, {u"0x0009"}, 0x0009, u"0x0409", u"0x0009"},
        {"the framework follows the exact locale",
         0x0409,
         {u"0x0409"},
         {u"0x0409", u"0x0009"},
         0x0409,
         u"0x0409",
         u"0x0409"},
        {"German falls to English, so do its framework texts",
         0x0407,
         {u"0x0009"},
         {u"0x0009", u"0x0007"},
         0x0009,
         u"0x0009",
         u"0x0009"},
        {"German primary language",
         0x0407,
         {u"0x0009", u"0x0007"},
         {u"0x0009", u"0x0007"},
         0x0007,
         u"0x0007",
         u"0x0007"},
        {"Hong Kong takes traditional Chinese",
         0x0C04,
         {u"0x0009", u"0x7C04", u"0x0004"},
         {u"0x7c04"},
         0x7C04,
         u"0x7C04",
         u"0x7c04"},
        {"Taiwan and Macao too", 0x1404, {u"0x7c04", u"0x0004"}, {u"0x0009"}, 0x0009, u"0x7c04", u"0x0009"},
        {"mainland China takes the primary language",
         0x0804,
         {u"0x7C04", u"0x0004"},
         {u"0x0004"},
         0x0004,
         u"0x0004",
         u"0x0004"},
        {"primary language is the low eight bits",
         0x0C0A,
         {u"0x000A", u"0x0009"},
         {u"0x000A"},
         0x000A,
         u"0x000A",
         u"0x000A"},
        {"decimal locales", 0x0409, {u"9"}, {u"9"}, 0x0009, u"9", u"9"},
        {"no English either", 0x0407, {u"0x0011"}, {u"0x0011"}, 0x0009, u"<absent>", u"<absent>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every row needs a new factory, since texts loaded twice into the same one are appended
        // to each other.
        Loaded loaded = LoadTables(Strings(u"|App", c.applicationLocales),
                                   Strings(u"Framework", c.frameworkLocales), c.lcid);
        // A load that matches no locale at all still succeeds, as the last row shows.
        EXPECT_EQ(S_OK, loaded.result);
        // This is the locale of the last pass that ran, not proof of a match: the last row reports
        // 0x0009 although neither document has an English text.
        EXPECT_EQ(c.locale, loaded.factory->GetStringLocale());
        // TableText answers "<no table>" for a table that does not exist, so the "<absent>" of the
        // last row also shows that the table is created even when none of its strings has a
        // matching text.
        EXPECT_EQ(std::u16string(c.applicationText), TableText(*loaded.factory, u"|App", u"S"));
        EXPECT_EQ(std::u16string(c.frameworkText), TableText(*loaded.factory, u"Framework", u"S"));
    }
}

TEST(StringTableLoadingTest, AMissingApplicationDocumentLeavesTheLocaleToTheFrameworkPasses)
{
    // T_NONE is left unregistered, which is what makes the application document missing. The
    // framework document offers German as well, so that taking English is a real choice.
    MemoryResources resources(
        {{"SVXML", "T_FRAMEWORK", StringTableDocument(Strings(u"Framework", {u"0x0007", u"0x0009"}))}});
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    // A document that cannot be found is not an error. The 0x0407 asked for has no effect here,
    // because it would reach the framework through the application passes.
    EXPECT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_NONE"), WideString(u"::T_FRAMEWORK"), 0x0407));
    // No application pass ran: the framework's first pass used the initial
    // locale, which matches nothing, and the second took English.
    EXPECT_EQ(0x0009, factory->GetStringLocale());
    EXPECT_EQ(u"0x0009", TableText(*factory, u"Framework", u"S"));

    // Both missing: nothing at all, no failure.
    RCPtr<LControlFactory> empty = LControlFactory::Create(WideString(u"App"));
    // The framework document is still registered at this point, but it is not named in the call,
    // so nothing is read.
    EXPECT_EQ(S_OK, empty->LoadStringTables(WideString(u"::T_NONE"), WideString(u"::T_NONE"), 0x0409));
    EXPECT_TRUE(empty->GetStringTables().empty());
}

// Reads a document embedded in the program instead of one built in memory. No framework document
// is found under "::NONE", so the tables counted below come from the application document alone.
TEST(StringTableLoadingTest, TheTestDocumentReadsAsItsRulesSay)
{
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Product"));
    ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::APP_STRINGS"), WideString(u"::NONE"), 0x0409));
    // The factory was created as "Product", so this name was taken from the document during the
    // load.
    EXPECT_EQ(u"TestApp", U(factory->GetApplicationName()));
    const char16_t* app = u"|TestApp";

    // A text is the element's whole character data, entities and line ends
    // included; the end of a child element ends it early.
    EXPECT_EQ(u"First line\n  Second & last <line>", TableText(*factory, app, u"MULTI_LINE"));
    // The text before the child element and the text inside it are joined. What follows the
    // child's end tag is dropped.
    EXPECT_EQ(u"beforeinside", TableText(*factory, app, u"CUT_SHORT"));
    EXPECT_EQ(u"decimal nine", TableText(*factory, app, u"DECIMAL_LOCALE"));
    // Strings without a text in the locale are absent; there is no fallback
    // per string.
    EXPECT_EQ(u"<absent>", TableText(*factory, app, u"GERMAN_ONLY"));
    EXPECT_EQ(u"<absent>", TableText(*factory, app, u"NO_TEXT_AT_ALL"));
    // A Locale without LCID matches nothing; a String without ID keeps the
    // ID before it.
    EXPECT_EQ(u"(the String without ID keeps NO_LCID)", TableText(*factory, app, u"NO_LCID"));
    // A table met again is continued; a StringTable without ID is the empty id.
    EXPECT_EQ(u"second part of the table", TableText(*factory, app, u"CONTINUED"));
    EXPECT_EQ(u"Test start-up failed.", TableText(*factory, app, u"STARTUP_ERROR"));
    EXPECT_EQ(u"empty table id", TableText(*factory, u"", u"IN_TABLE_WITHOUT_ID"));
    // The table with the empty id counts as one of the four, while the table that is continued
    // counts once.
    EXPECT_EQ(4u, factory->GetStringTables().size());

    RCPtr<LStringTable> dialog = factory->GetStringTable(WideString(u"TestApp|dialog"));
    ASSERT_TRUE(dialog);
    Array<StringEntry> entries;
    dialog->GetSortedEntries(entries);
    // The order is by code unit and not by numeric value: "ITEM.02" comes before "ITEM.1" because
    // '0' is less than '1', and "ITEM.1" before "ITEM.10" because it is a prefix of it.
    ASSERT_EQ(4, entries.GetCount());
    EXPECT_EQ(u"ITEM.02", U(entries.GetItem(0).first));
    EXPECT_EQ(u"ITEM.1", U(entries.GetItem(1).first));
    EXPECT_EQ(u"ITEM.10", U(entries.GetItem(2).first));
    EXPECT_EQ(u"LABEL", U(entries.GetItem(3).first));

    // Traditional Chinese texts written as 0x7c04 and 0x7C04 both match.
    RCPtr<LControlFactory> chinese = LControlFactory::Create(WideString(u"Product"));
    // A second factory is used because loading Chinese into the first would append to its English
    // texts.
    ASSERT_EQ(S_OK, chinese->LoadStringTables(WideString(u"::APP_STRINGS"), WideString(u"::NONE"), 0x0C04));
    EXPECT_EQ(0x7C04, chinese->GetStringLocale());
    EXPECT_EQ(u"\u6a94\u6848", TableText(*chinese, u"TestApp.MainControl|mainMenu", u"MENU_LABEL.0"));
    EXPECT_EQ(u"\u8aaa\u660e", TableText(*chinese, u"TestApp.MainControl|mainMenu", u"MENU_LABEL.1"));
}

// Loading adds to the texts already there and does not replace them. Code that loads again into
// the same factory has to expect this.
TEST(StringTableLoadingTest, ADuplicateTextAndASecondLoadAppendToTheFirst)
{
    const std::u16string body = u"<StringTable ID=\"T\"><String ID=\"A\"><Locale LCID=\"9\">one</Locale>"
                                u"<Locale LCID=\"0x0009\">+two</Locale></String></StringTable>";
    MemoryResources resources({{"SVXML", "T_APP", StringTableDocument(body)}});
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::NONE"), 9));
    // "9" and "0x0009" are the same number, so both Locale elements match in one pass and are
    // joined in document order. A further pass after the match would have doubled the text, so the
    // passes stop at the first locale that finds something.
    EXPECT_EQ(u"one+two", TableText(*factory, u"T", u"A"));
    ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::NONE"), 9));
    EXPECT_EQ(u"one+twoone+two", TableText(*factory, u"T", u"A"));
}

// Every control of a kind asks for the same table: the tables share their
// texts and the sorted entries worked out for them, until one is changed or
// the texts are read again (another language).
TEST(StringTableLoadingTest, TablesOfOneIdShareTheirTextsAndSortedEntriesUntilChanged)
{
    // TEXT.1 stands before TEXT.0 here, so the sorted entries differ from the document order. The
    // German texts repeat the same ids for the second load further down.
    const std::u16string english = u"<StringTable ID=\"T\">"
                                   u"<String ID=\"TEXT.1\"><Locale LCID=\"9\">one</Locale></String>"
                                   u"<String ID=\"TEXT.0\"><Locale LCID=\"9\">zero</Locale></String>"
                                   u"<String ID=\"TEXT.0\"><Locale LCID=\"7\">null</Locale></String>"
                                   u"<String ID=\"TEXT.1\"><Locale LCID=\"7\">eins</Locale></String>"
                                   u"</StringTable>";
    MemoryResources resources({{"SVXML", "T_APP", StringTableDocument(english)}});
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::NONE"), 9));

    RCPtr<LStringTable> first = factory->GetStringTable(WideString(u"T"));
    RCPtr<LStringTable> second = factory->GetStringTable(WideString(u"T"));
    ASSERT_TRUE(first && second);
    // Each request gives a separate table object, and sharing applies to the texts beneath it.
    // This is what lets one table be changed without the others noticing.
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_TRUE(first->SharesTextsWith(*second));
    const auto sorted = first->GetSharedEntriesWithPrefix(WideString(u"TEXT."));
    ASSERT_EQ(2u, sorted->size());
    EXPECT_EQ(u"zero", U((*sorted)[0].second));
    EXPECT_EQ(u"one", U((*sorted)[1].second));
    // The pointers are compared, not the contents: the second table must hand out the very entries
    // worked out through the first.
    EXPECT_EQ(sorted.get(), second->GetSharedEntriesWithPrefix(WideString(u"TEXT.")).get());

    // A change stays with the table changed, and its entries follow it.
    EXPECT_EQ(S_FALSE, second->SetString(WideString(u"TEXT.0"), WideString(u"changed")));
    EXPECT_FALSE(first->SharesTextsWith(*second));
    EXPECT_EQ(u"changed", U((*second->GetSharedEntriesWithPrefix(WideString(u"TEXT.")))[0].second));
    EXPECT_EQ(u"zero", U((*first->GetSharedEntriesWithPrefix(WideString(u"TEXT.")))[0].second));
    EXPECT_EQ(u"zero", U((*factory->GetStringTable(WideString(u"T"))->GetSharedEntriesWithPrefix(
                           WideString(u"TEXT.")))[0].second));
    // A table changed while nobody shares it drops what it worked out.
    RCPtr<LStringTable> own = LStringTable::Create(first->GetStrings());
    // This call is needed for the check after it: it makes the table work out its two entries,
    // which would still be two after the insertion if they were kept.
    ASSERT_EQ(2u, own->GetSharedEntriesWithPrefix(WideString(u"TEXT."))->size());
    EXPECT_EQ(S_OK, own->SetString(WideString(u"TEXT.2"), WideString(u"two")));
    EXPECT_EQ(3u, own->GetSharedEntriesWithPrefix(WideString(u"TEXT."))->size());

    // The texts read again (in another language, which a second load
    // appends): later tables read the new texts, earlier ones keep theirs.
    ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::NONE"), 7));
    RCPtr<LStringTable> third = factory->GetStringTable(WideString(u"T"));
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->SharesTextsWith(*first));
    const auto reread = third->GetSharedEntriesWithPrefix(WideString(u"TEXT."));
    ASSERT_EQ(2u, reread->size());
    EXPECT_EQ(u"zeronull", U((*reread)[0].second));
    // The first table still holds the texts from before the load, so a reload does not reach
    // tables already handed out. They have to be requested again.
    EXPECT_EQ(u"zero", U((*first->GetSharedEntriesWithPrefix(WideString(u"TEXT.")))[0].second));
}

TEST(StringTableLoadingTest, TextOutsideATableOrAMatchingLocaleGoesNowhere)
{
    // Places text in every position where it should be ignored: before a table, directly in a
    // table, directly in a String, in another locale and after the matching Locale.
    const std::u16string body =
        u"<String ID=\"EARLY\"><Locale LCID=\"9\">before any table</Locale></String>"
        u"loose text<StringTable ID=\"T\">more loose text<String ID=\"A\">in string<Locale "
        u"LCID=\"7\">de</Locale>"
        u"<Locale LCID=\"9\">en</Locale>after</String></StringTable>"
        u"<Skins><Skin Name=\"ignored in string tables\"><SubControl/></Skin></Skins>";
    Loaded loaded = LoadTables(body, u"", 9);
    EXPECT_EQ(S_OK, loaded.result);
    // The String before the table must not create a table of its own, and the next lookup but one
    // shows that it does not slip into the table that follows either.
    ASSERT_EQ(1u, loaded.factory->GetStringTables().size());
    EXPECT_EQ(u"en", TableText(*loaded.factory, u"T", u"A"));
    EXPECT_EQ(u"<absent>", TableText(*loaded.factory, u"T", u"EARLY"));
    EXPECT_EQ(0, loaded.factory->GetSkinSet().GetCount());
}

TEST(StringTableLoadingTest, ASyntaxErrorKeepsTheTextsReadBeforeIt)
{
    // The body ends inside an open Locale. The wrapper then adds the end tag of the root element,
    // which does not match, and this mismatch is the syntax error.
    const std::u16string body =
        u"<StringTable ID=\"T\"><String ID=\"A\"><Locale LCID=\"9\">kept</Locale></String><String ID=\"B\">"
        u"<Locale LCID=\"9\">cut off";
    Loaded loaded = LoadTables(body, u"", 9);
    // The result does not reveal the broken document. A caller who wants to know has to look at
    // the last error text, as the end of this test does.
    EXPECT_EQ(S_OK, loaded.result);
    EXPECT_EQ(u"kept", TableText(*loaded.factory, u"T", u"A"));
    // The characters are stored although their Locale was never closed, so a text next to an error
    // may be incomplete.
    EXPECT_EQ(u"cut off", TableText(*loaded.factory, u"T", u"B"));
    EXPECT_FALSE(loaded.factory->GetLastErrorText().IsEmpty());
}

TEST(StringTableLoadingTest, TheFrameworkStringsHoldAllIdsInNineLocales)
{
    const char16_t* ids[] = {u"UNDO_IN_PROGRESS",
                             u"REDO_IN_PROGRESS",
                             u"EXCEPTION_ID",
                             u"EDIT_CUT",
                             u"EDIT_COPY",
                             u"EDIT_PASTE",
                             u"EDIT_DELETE",
                             u"STARTUP_ERROR",
                             u"STARTUP_ERROR_CAPTION",
                             u"ERRORPNG_OPEN",
                             u"ERRORPNG_NOT_PNG",
                             u"ERRORPNG_READ_STRUCT",
                             u"ERRORPNG_INFO_STRUCT_READ",
                             u"ERRORPNG_INIT_IO",
                             u"ERRORPNG_READ_IMAGE",
                             u"ERRORPNG_OPEN_FOR_WRITING",
                             u"ERRORPNG_WRITE_STRUCT",
                             u"ERRORPNG_INFO_STRUCT_WRITE",
                             u"ERRORPNG_WRITE_HEADER",
                             u"ERRORPNG_WRITE_BYTES",
                             u"ERRORPNG_END_OF_WRITE",
                             u"GL_ERROR_CAPTION",
                             u"GL_ERROR_MESSAGE_GET_PROC_ADDRESS",
                             u"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT",
                             u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT",
                             u"GL_ERROR_MESSAGE_CREATE_CONTEXT",
                             u"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT",
                             u"GL_ERROR_UPDATE_DRIVER",
                             u"HOURS_SINGULAR",
                             u"HOURS_PLURAL",
                             u"MINUTES_SINGULAR",
                             u"MINUTES_PLURAL",
                             u"SECONDS_SINGULAR",
                             u"SECONDS_PLURAL",
                             u"REMAINING"};
    const int32_t locales[] = {0x0009, 0x000A, 0x0007, 0x0011, 0x000C, 0x0010, 0x0012, 0x7C04, 0x0004};
    for (int32_t locale : locales)
    {
        SCOPED_TRACE(locale);
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
        // Without application strings the framework pass runs in English;
        // the locale is taken through a one-string application document.
        MemoryResources resources(
            {{"SVXML", "T_APP",
              StringTableDocument(u"<StringTable ID=\"|App\"><String ID=\"X\"><Locale LCID=\"" +
                                  U(WideString::FromInt(locale)) +
                                  u"\">x</Locale></String>"
                                  u"</StringTable>")}});
        // The application string matches in the exact pass, which makes this locale the starting
        // point of the framework passes.
        ASSERT_EQ(S_OK, factory->LoadStringTables(WideString(u"::T_APP"), WideString(u"::FRAMEWORK_STRINGS"),
                                                  locale));
        // If the framework document had no text in this locale, its passes would have gone on to
        // English and the locale would be 0x0009. The check therefore proves the match for every
        // locale but English itself.
        ASSERT_EQ(locale, factory->GetStringLocale());
        const StringMap& framework = factory->GetStringTables().at(WideString(u"Framework"));
        // The list above has 35 ids as well. As each of them is found below, the table holds no
        // others, so a new framework string needs an entry in the list and a new count here.
        EXPECT_EQ(35u, framework.size());
        for (const char16_t* id : ids)
        {
            auto text = framework.find(WideString(id));
            // A UTF-16 string cannot be written to the test output directly, so the failure
            // message gives the length of the id.
            ASSERT_NE(framework.end(), text) << U(WideString(id)).size();
            EXPECT_FALSE(text->second.IsEmpty());
        }
    }

    // The English texts that other parts of the program quote.
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"App"));
    // With no application document the 0x0409 is not used, and the framework falls back to English
    // by itself.
    ASSERT_EQ(S_OK,
              factory->LoadStringTables(WideString(u"::NONE"), WideString(u"::FRAMEWORK_STRINGS"), 0x0409));
    const std::pair<const char16_t*, const char16_t*> english[] = {
        {u"STARTUP_ERROR", u"The application encountered problems during startup and will now close."},
        {u"STARTUP_ERROR_CAPTION", u"Error"},
        {u"EXCEPTION_ID",
         u"The application has encountered Error ID %d.  Please contact Sorvane Technical Support."},
        {u"EDIT_CUT", u"Cut"},
        {u"EDIT_COPY", u"Copy"},
        {u"EDIT_PASTE", u"Paste"},
        {u"EDIT_DELETE", u"Delete"},
        {u"HOURS_SINGULAR", u"Hour"},
        {u"HOURS_PLURAL", u"Hours"},
        {u"MINUTES_SINGULAR", u"Minute"},
        {u"MINUTES_PLURAL", u"Minutes"},
        {u"SECONDS_SINGULAR", u"Second"},
        {u"SECONDS_PLURAL", u"Seconds"},
        {u"REMAINING", u"Remaining"},
    };
    // The texts are compared exactly, including the %d and the two spaces in the text of
    // EXCEPTION_ID.
    for (const auto& [id, text] : english)
        EXPECT_EQ(std::u16string(text), TableText(*factory, u"Framework", id));
}

} // namespace
