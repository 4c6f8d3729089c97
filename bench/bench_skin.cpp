// Loading the program's resources: a generated skin document the size of
// the editor's (2 skins, 9,220 sub-controls with every attribute, 49
// colorizers, 478 parts, 467 looks, 118 look lists; 11 MB, a little more
// than the editor's 10 MB) and string tables the size of the editor's (219
// tables, 932 strings, UTF-16), with the framework strings (35 strings in
// nine locales).  Counting and releasing what was loaded are not timed.
//
// Beside each load, its Expat floor: Expat over the same documents with
// empty handlers, each document in one call, a parser made per document and
// iteration.  The load's time over its floor is what the reader itself adds.
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <initializer_list>
#include <string>

using namespace SV;

namespace
{

// Generates a skin document and two string-table documents, registers them as program resources,
// and times the factory's loading of them beside bare Expat parses of the same bytes. The
// documents are built once, on the first GetDocuments call, and stay alive in a static object
// whose resource entries point into them; the benchmarks therefore call GetDocuments before their
// timed loops. Values are derived from running counters, so the documents are the same on every
// run. The order of the skins matters, because the on-demand benchmarks choose a skin by its
// index.
constexpr int kSubControlsPerSkin = 4610;

std::string Number(long value)
{
    return std::to_string(value);
}

// Every attribute a SubControl can carry, with varying values, one per line.
std::string SubControlAttributes(int n)
{
    // Each piece added below starts with a space. The layout step at the end relies on this: it
    // drops the first space and turns the one after each closing quote into a line break.
    std::string a;
    a.reserve(1100);
    a += " ClipToParent=\"" + std::string(n % 7 == 0 ? "False" : "True") + "\"";
    a += " Z_Order=\"" + Number(n % 10000) + "\" TabStop=\"" + Number(n % 5 - 1) + "\"";
    a += " LayoutOrder=\"" + Number(n) + "\" IsVisible=\"" + std::string(n % 11 == 0 ? "False" : "True") +
         "\"";
    a += " XPlacementAnchor=\"0.5\" YPlacementAnchor=\"0\" XIsDocked=\"False\" YIsDocked=\"False\"";
    // Multiples of 3 are placed against the client area, the rest against one of 17 names: n = 20
    // gives siblingControl3.
    a += " XPositionToControl=\"" + std::string(n % 3 == 0 ? "Client" : "siblingControl" + Number(n % 17)) +
         "\"";
    a += " YPositionToControl=\"Parent\" XPositionRel=\"0.25\" YPositionRel=\"0\"";
    a += " XPositionAbs=\"" + Number(n % 900) + "\" YPositionAbs=\"" + Number(n % 700) + "\"";
    a += " XSizeToControl=\"Self\" YSizeToControl=\"" + std::string(n % 4 == 0 ? "Client" : "Self") + "\"";
    a += " XSizeRel=\"0\" YSizeRel=\"1\" XSizeAbs=\"" + Number(16 + n % 300) + "\" YSizeAbs=\"" +
         Number(20 + n % 40) + "\"";
    a += " XMinSizeToControl=\"Self\" YMinSizeToControl=\"Children\" XMaxSizeToControl=\"Self\"";
    a +=
        " YMaxSizeToControl=\"Self\" XMinSizeRel=\"0\" YMinSizeRel=\"0\" XMaxSizeRel=\"0\" YMaxSizeRel=\"0\"";
    a += " XMinSizeAbs=\"0\" YMinSizeAbs=\"0\" XMaxSizeAbs=\"0\" YMaxSizeAbs=\"0\" TextDecoration=\"\"";
    a += " TextOverflowXType=\"Clip\" TextOverflowYType=\"Clip\"";
    // One control in ten carries a font of its own, in one of the two sizes the skins use: 15.75
    // for n = 10, 8.25 for n = 20.
    if (n % 10 == 0)
        a += " FontInheritsFromParent=\"False\" FontSizeIsRelative=\"False\" FontName=\"Arial Narrow\""
             " FontSize=\"" +
             std::string(n % 20 == 0 ? "8.25" : "15.75") + "\" FontStyle=\"" + Number(n % 2) + "\"";
    // One attribute per line, indented, as the program's document is written.
    std::string laidOut = "\n        " + a.substr(1);
    // A quote followed by a space marks the end of an attribute, so the space inside "Arial
    // Narrow" is left alone. The search can resume at the same position because the quote there is
    // now followed by a line break and no longer matches.
    for (size_t at = laidOut.find("\" "); at != std::string::npos; at = laidOut.find("\" ", at))
        laidOut.replace(at, 2, "\"\n        ");
    return laidOut;
}

// Writes the nested SubControl elements of one skin into out. A fresh writer is used for each
// skin, so both skins hold the same controls with the same numbers.
struct SkinWriter
{
    std::string out;
    // Controls begun so far. It numbers the next control and also enforces the limit per skin.
    int made = 0;

    // Writes one control and, inside its Skin element, its children by recursion. Numbers are
    // taken on entry, so a parent's number is lower than those of its children.
    void Control(int depth, int childCount, int lookList)
    {
        const int n = made++;
        out += "<SubControl Class=\"PresetEditor.UserPresetEditPanel.Control.Type" + Number(n % 216) +
               "\" Name=\"controlNumber" + Number(n) + "\"" + SubControlAttributes(n) + ">\n";
        out += "<Skin Name=\"PresetEditorSkin" + Number(n % 50) + "\" LookList=\"lookListNumber" +
               Number(lookList % 118) + "\">\n";
        // The limit is tested before each child, and every open element is still closed on the way
        // out, so the document stays well formed when the limit is reached. Controls at depths 0
        // to 3 may have 12 children and those at depth 4 have none.
        for (int i = 0; i < childCount && made < kSubControlsPerSkin; ++i)
            Control(depth + 1, depth < 3 ? 12 : 0, lookList + i + 1);
        out += "</Skin>\n";
        // Every eighth control, starting with number 0, also gets creation parameters, written
        // after its Skin element.
        if (n % 8 == 0)
            out += "<CreateParamList><CreateParam ID=\"NOT_FOCUSABLE\" Type=\"bool\">True</CreateParam>"
                   "<CreateParam ID=\"NUMBER_OF_STATES\" Type=\"int\">3</CreateParam></CreateParamList>\n";
        out += "</SubControl>\n";
    }
};

std::string GenerateSkins()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions>\n"
                      "<Application Name=\"PresetEditor\">\n<Colorizers>\n";
    for (int i = 0; i < 49; ++i)
        out += "<Colorizer Name=\"color" + Number(i) + "\" ColorType=\"SolidFill\" Color=\"0xFF" +
               std::string("1A2B3C") + "\"/>\n";
    out += "</Colorizers>\n<Parts>\n";
    for (int i = 0; i < 478; ++i)
    {
        // The first 424 parts are drawn from images, the last 54 from colorizers. Since 343 is
        // odd, part 0 uses image0.png and part 343 uses image0_2x.png, so no two image parts share
        // a file name.
        if (i < 424)
            out += "<Part Name=\"part" + Number(i) + "\" Width=\"" + Number(8 + i % 60) + "\" Height=\"" +
                   Number(8 + i % 30) + "\" ResizeType=\"" + (i % 3 == 0 ? "Tile" : "Stretch") +
                   "\" ImageFile=\"image" + Number(i % 343) + (i % 2 ? "_2x" : "") +
                   ".png\" ImageLocX=\"0\" ImageLocY=\"" + Number(i % 4 * 20) + "\"/>\n";
        else
            out += "<Part Name=\"part" + Number(i) +
                   "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"color" +
                   Number(i % 49) + "\" ColorizerAlphaMod=\"" + (i % 2 ? "0.2" : "1") + "\"/>\n";
    }
    out += "</Parts>\n<Looks>\n";
    for (int i = 0; i < 467; ++i)
    {
        // There are fewer looks than parts, so look i simply uses part i; from look 424 on, that
        // is a colorizer part.
        out += "<Look Name=\"look" + Number(i) + "\">\n<ClientPart Name=\"part" + Number(i % 478) +
               "\" OffsetLeft=\"2\" OffsetTop=\"2\" OffsetRight=\"2\" OffsetBottom=\"2\"/>\n";
        // Every third look describes text. Its foreground comes from parts 424 to 477, the ones
        // made from colorizers.
        if (i % 3 == 0)
            out +=
                "<TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" TextRightAbs=\"-4\" "
                "TextHAlign=\"0.5\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
                "TextBottomAbs=\"0\" "
                "TextVAlign=\"0.5\" TextForegroundPart=\"part" +
                Number(424 + i % 54) + "\"/>\n";
        // Every eleventh look gets a left and a right border strip. The remainder by 424 keeps
        // both on image parts: look 429 uses parts 5 and 6.
        if (i % 11 == 0)
            out += "<NonClientParts Name=\"nc\"><NonClientPart Name=\"part" + Number(i % 424) +
                   "\" OffsetLeft=\"0\" Width=\"6\"/><NonClientPart Name=\"part" + Number((i + 1) % 424) +
                   "\" OffsetRight=\"0\" Width=\"6\"/></NonClientParts>\n";
        out += "</Look>\n";
    }
    out += "</Looks>\n<LookLists>\n";
    for (int i = 0; i < 118; ++i)
    {
        // List lengths cycle from 1 to 21: list 20 has 21 looks and list 21 has one. NumLooks must
        // agree with the number of entries written below.
        const int count = 1 + i % 21;
        out += "<LookList Name=\"lookListNumber" + Number(i) + "\" NumLooks=\"" + Number(count) + "\">\n";
        // Each list starts seven looks after the one before, so longer lists overlap. The
        // remainder keeps the names within the 467 looks defined above: list 67 starts at 469 %
        // 467, which is look 2.
        for (int k = 0; k < count; ++k)
            out += "<Look Name=\"look" + Number((i * 7 + k) % 467) + "\" Index=\"" + Number(k) + "\"/>\n";
        out += "</LookList>\n";
    }
    out += "</LookLists>\n<Skins>\n";
    // Each string continues an open Name attribute: it closes that quote, adds the font attributes
    // and leaves the last quote open for the text that follows. HighDPI must stay first and Skin1
    // second, as the on-demand benchmarks use indices 0 and 1.
    for (const char* skin : {"HighDPI\" FontName=\"Arial\" FontSize=\"15.75\" FontStyle=\"0",
                             "Skin1\" FontName=\"Arial\" FontSize=\"8.25\" FontStyle=\"0"})
    {
        out += std::string("<Skin Name=\"") + skin +
               "\">\n<FontLocale LCID=\"0x0011\"><FontXLat Name=\"Arial\" "
               "XLat=\"MS UI Gothic\"/></FontLocale>\n";
        SkinWriter writer;
        // One top-level control with twelve children per level down to depth 4 could hold 22,621
        // controls, so at the present limit the first call makes all 4,610. The loop matters if
        // the limit is raised beyond that.
        while (writer.made < kSubControlsPerSkin)
            writer.Control(0, 12, writer.made);
        out += writer.out + "</Skin>\n";
    }
    out += "</Skins>\n</Application>\n</Sorvane_Skin_Definitions>\n";
    return out;
}

// Turns the text into little-endian bytes whatever the byte order of the machine: the letter A
// becomes 41 00.
std::string Utf16(const std::u16string& text)
{
    // The byte order mark tells the XML parser which byte of each unit comes first.
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : text)
    {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

// Widens each char by itself, which is right only for ASCII; a byte above 0x7F would not be
// decoded as UTF-8.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string GenerateApplicationStrings()
{
    std::u16string out = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Sorvane_StringTable_Definitions>\n"
                         u"<Application Name=\"PresetEditor\">\n";
    // Runs on across the tables, so every text has its own number: table 0 takes 0 to 4 and the
    // label of table 1 is number 5.
    int strings = 0;
    for (int table = 0; table < 219; ++table)
    {
        out += u"<StringTable ID=\"" +
               Wide(table == 0 ? "|PresetEditor" : "PresetEditor.Panel" + Number(table) + "|control") +
               u"\">\n";
        const int count = table < 58 ? 5 : 4; // 58 * 5 + 161 * 4 = 934, two left without text
        for (int i = 0; i < count; ++i, ++strings)
        {
            out += u"<String ID=\"" + Wide(i == 0 ? "LABEL" : "ITEM.0" + Number(i)) + u"\">";
            // Strings 932 and 933, the last two of table 218, are written as elements without a
            // Locale.
            if (strings < 932)
                out += u"<Locale LCID=\"0x0009\">Text number " + Wide(Number(strings)) +
                       u" of the editor</Locale>";
            out += u"</String>\n";
        }
        out += u"</StringTable>\n";
    }
    out += u"</Application>\n</Sorvane_StringTable_Definitions>\n";
    return Utf16(out);
}

// Writes 35 strings with nine locales each, 315 texts in all. Unlike the application's document,
// the table stands directly under the root with no Application element around it.
std::string GenerateFrameworkStrings()
{
    const char* locales[] = {"0x0009", "0x000A", "0x0007", "0x0011", "0x000C",
                             "0x0010", "0x0012", "0x7C04", "0x0004"};
    std::u16string out = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Sorvane_StringTable_Definitions>\n"
                         u"<StringTable ID=\"Framework\">\n";
    for (int i = 0; i < 35; ++i)
    {
        out += u"<String ID=\"FRAMEWORK_" + Wide(Number(i)) + u"\">";
        for (const char* locale : locales)
            out += u"<Locale LCID=\"" + Wide(locale) + u"\">Framework text " + Wide(Number(i)) + u"</Locale>";
        out += u"</String>\n";
    }
    out += u"</StringTable>\n</Sorvane_StringTable_Definitions>\n";
    return Utf16(out);
}

// Owns the three documents and the resource table that refers to them. The entries point into this
// object's own strings and the table into its own array, so a copy would still refer to the
// original.
struct Documents
{
    std::string skins = GenerateSkins();
    std::string applicationStrings = GenerateApplicationStrings();
    std::string frameworkStrings = GenerateFrameworkStrings();
    ProgramResource resources[3];
    ProgramResourceTable table{resources, 3};

    Documents()
    {
        // The strings are member initialisers, so they are complete before their addresses are
        // taken here. Changing one later could move its buffer and leave the entry dangling.
        resources[0] = Entry("APP_SKINS", skins);
        resources[1] = Entry("APP_STRINGS", applicationStrings);
        resources[2] = Entry("FRAMEWORK_STRINGS", frameworkStrings);
        // Registration comes last, when all three entries are filled in.
        RegisterProgramResources(table);
    }

    // Describes the bytes without copying them; the end pointer is one past the last byte. The
    // string passed in must outlive the entry, so it must not be a temporary.
    static ProgramResource Entry(const char* name, const std::string& bytes)
    {
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
        return ProgramResource{"SVXML", name, begin, begin + bytes.size()};
    }
};

// The static is built on the first call, which generates and registers everything; later calls
// return the same object. The first call is therefore slow and belongs before a timed loop.
const Documents& GetDocuments()
{
    static Documents documents;
    return documents;
}

// Counts all descendants but not the descriptor itself, so passing a skin gives its controls
// without adding one for the skin.
int CountControls(const LControlDescriptor& descriptor)
{
    int count = 0;
    for (int i = 0; i < descriptor.GetChildren().GetCount(); ++i)
        count += 1 + CountControls(*descriptor.GetChildren().GetItem(unsigned(i)));
    return count;
}

// The whole start-up load: both string-table documents, then the skins.
void BM_LoadProgramResources(benchmark::State& state)
{
    const Documents& documents = GetDocuments();
    int controls = 0;
    size_t strings = 0;
    for (auto _ : state)
    {
        // A new factory for each iteration, so that every load starts from nothing. Its creation
        // is part of the measured time.
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Editor"));
        if (factory->Load(WideString(u"::"), 0x0409) != S_OK)
            state.SkipWithError("load failed");
        // Counting and releasing are not part of the load.
        state.PauseTiming();
        // Both counts start again in each iteration, so the counters report one load and not the
        // sum over all iterations.
        controls = 0;
        for (int i = 0; i < factory->GetSkinSet().GetCount(); ++i)
            controls += CountControls(*factory->GetSkinSet().GetItem(unsigned(i)));
        strings = 0;
        for (const auto& table : factory->GetStringTables())
            strings += table.second.size();
        // Dropping the reference here, while the clock is stopped, keeps the release out of the
        // result; at the end of the loop body the pointer is already empty.
        factory = nullptr;
        state.ResumeTiming();
    }
    state.counters["subcontrols"] = controls;
    state.counters["strings"] = double(strings);
    // Megabytes here are millions of bytes, not units of 1,048,576.
    state.counters["skin_MB"] = double(documents.skins.size()) / 1e6;
}
BENCHMARK(BM_LoadProgramResources)->Unit(benchmark::kMillisecond);

void BM_LoadSkins(benchmark::State& state)
{
    // Called for its effect: the load below finds APP_SKINS only once the resources have been
    // registered.
    GetDocuments();
    for (auto _ : state)
    {
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Editor"));
        if (factory->LoadSkins(WideString(u"::APP_SKINS")) != S_OK)
            state.SkipWithError("load failed");
        // The clock is stopped before the factory is let go, so freeing thousands of descriptors
        // does not count as loading.
        state.PauseTiming();
        factory = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSkins)->Unit(benchmark::kMillisecond);

// The skins read as the editor reads them at start-up: only the skin in use
// ("Skin1", the second) is built, the other waits.
void BM_LoadSkinsOnDemand(benchmark::State& state)
{
    GetDocuments();
    for (auto _ : state)
    {
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Editor"));
        // Must be set before LoadSkins, which is the call it affects. The function returns the
        // index of the skin in use.
        factory->SetSkinsOnDemand(true, [] { return int32_t(1); });
        if (factory->LoadSkins(WideString(u"::APP_SKINS")) != S_OK)
            state.SkipWithError("load failed");
        state.PauseTiming();
        factory = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSkinsOnDemand)->Unit(benchmark::kMillisecond);

// Switching to the waiting skin: the document read again up to the end of
// that skin, its controls built.
void BM_BuildWaitingSkin(benchmark::State& state)
{
    GetDocuments();
    for (auto _ : state)
    {
        // Creating the factory and the first load only prepare the state to be measured, so they
        // run with the clock stopped.
        state.PauseTiming();
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Editor"));
        factory->SetSkinsOnDemand(true, [] { return int32_t(1); });
        if (factory->LoadSkins(WideString(u"::APP_SKINS")) != S_OK)
            state.SkipWithError("load failed");
        state.ResumeTiming();
        // Index 0 is HighDPI, the skin left waiting because the function above chose index 1. This
        // call is the only work timed.
        if (factory->BuildSkin(0) != S_OK)
            state.SkipWithError("build failed");
        state.PauseTiming();
        factory = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildWaitingSkin)->Unit(benchmark::kMillisecond);

void BM_LoadStringTables(benchmark::State& state)
{
    // Registers both string-table documents before the clock starts.
    GetDocuments();
    for (auto _ : state)
    {
        RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Editor"));
        if (factory->LoadStringTables(WideString(u"::APP_STRINGS"), WideString(u"::FRAMEWORK_STRINGS"),
                                      0x0409) != S_OK)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadStringTables)->Unit(benchmark::kMillisecond);

// --- Expat floors --------------------------------------------------------------

void XMLCALL IgnoreStart(void*, const XML_Char*, const XML_Char**) {}
// The handlers are empty but still installed, so the floor includes the cost of Expat's callbacks
// and of preparing their arguments.
void XMLCALL IgnoreEnd(void*, const XML_Char*) {}
void XMLCALL IgnoreText(void*, const XML_Char*, int) {}

// Expat over each document once with handlers that do nothing.
void ParseWithEmptyHandlers(benchmark::State& state, std::initializer_list<const std::string*> documents)
{
    for (const std::string* document : documents)
    {
        // A parser that has been given its final buffer cannot take another document without a
        // reset, hence one for each. The null encoding leaves Expat to find it from the document,
        // so UTF-8 and UTF-16 go through the same code.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, &IgnoreStart, &IgnoreEnd);
        XML_SetCharacterDataHandler(parser, &IgnoreText);
        // XML_TRUE marks the buffer as the last one, so an unfinished document is reported as an
        // error. The length is an int, which the 11 MB of the skins fits easily.
        if (XML_Parse(parser, document->data(), int(document->size()), XML_TRUE) != XML_STATUS_OK)
            state.SkipWithError("parse failed");
        // Reached after a failed parse too, since SkipWithError does not leave the function.
        XML_ParserFree(parser);
    }
}

// The floor of BM_LoadProgramResources: the skins and both string-table
// documents.
void BM_ExpatFloorProgramResources(benchmark::State& state)
{
    // Fetched before the loop so that generating the documents is not counted in the floor.
    const Documents& documents = GetDocuments();
    for (auto _ : state)
        ParseWithEmptyHandlers(state, {&documents.applicationStrings, &documents.frameworkStrings,
                                       &documents.skins});
}
BENCHMARK(BM_ExpatFloorProgramResources)->Unit(benchmark::kMillisecond);

void BM_ExpatFloorSkins(benchmark::State& state)
{
    const Documents& documents = GetDocuments();
    for (auto _ : state)
        ParseWithEmptyHandlers(state, {&documents.skins});
}
BENCHMARK(BM_ExpatFloorSkins)->Unit(benchmark::kMillisecond);

void BM_ExpatFloorStringTables(benchmark::State& state)
{
    // The same two documents that BM_LoadStringTables loads, so the two times can be compared
    // directly.
    const Documents& documents = GetDocuments();
    for (auto _ : state)
        ParseWithEmptyHandlers(state, {&documents.applicationStrings, &documents.frameworkStrings});
}
BENCHMARK(BM_ExpatFloorStringTables)->Unit(benchmark::kMillisecond);

} // namespace
