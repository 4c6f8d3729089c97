/*
 * Exercises XNode property list trees by reading XML text into a tree, looking nodes up by path,
 * changing them and writing them back. Many tests follow one loop: ParseText or FindPath makes the
 * tree, WriteText turns it into bytes, and a second ParseText shows that nothing was lost. NodePtr
 * owns a root, while pointers from FindPath and GetChild are borrowed from that tree and end with
 * it. A failed parse gives a null tree, so the pointer is checked before it is used. Tests that
 * load or save files do so inside a TempDir, which removes itself with its content.
 */
#include "framework/runtime/XNode.h"

#include "framework/runtime/PipeWithWriter.h"
#include "framework/runtime/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

using SV::XNode;

struct NodeDeleter
{
    // Nodes count their holders, so a tree is given back through Destroy and not with a plain
    // delete. unique_ptr skips the deleter for a null pointer, so the empty NodePtr of a failed
    // parse needs no special care.
    void operator()(XNode* node) const { XNode::Destroy(node); }
};
using NodePtr = std::unique_ptr<XNode, NodeDeleter>;

NodePtr ParseText(const std::string& text)
{
    // ParseBytes gets the whole string with its length, so a zero byte inside the text reaches the
    // reader. The null argument means that no node receives the error message; a failure shows as
    // an empty NodePtr.
    return NodePtr(XNode::ParseBytes(text, "test.plist", nullptr));
}

// The default flags write the XML declaration, the DOCTYPE and the plist wrapper around the tree;
// flags of 0 write the bare element. A failed Write is recorded with EXPECT, since ASSERT cannot
// be used in a function that returns a value, and the text collected so far is still returned.
std::string WriteText(const XNode& node, uint16_t flags = XNode::WriteHeader)
{
    XNode::OutputString out;
    EXPECT_EQ(0, node.Write(out, flags));
    return out.text;
}

// The opening part of a written document, with the CR LF line ends the writer uses. Expected texts
// built on it must add the closing plist line themselves.
const char kHeaderCrLf[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
                           "<plist version=\"1.0\">\r\n";

// The sample is in exactly the form the writer produces: CR LF line ends, one tab per level, and a
// key on the same line as its value. It therefore serves both as input and as expected output, and
// a change to the layout here must match the writer.
std::string SampleSettingsFile()
{
    return std::string(kHeaderCrLf) +
           "<dict>\r\n"
           "\t<key>Application</key><string>Velunar Pro 49 Editor</string>\r\n"
           "\t<key>1_0_0</key><dict>\r\n"
           "\t\t<key>CurrentSkinIndex</key><integer>1</integer>\r\n"
           "\t\t<key>PresetLastFolderPath</key><string>/home/user/Documents</string>\r\n"
           "\t</dict>\r\n"
           "</dict>\r\n"
           "</plist>\r\n";
}

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/xnode-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        // A test may have taken away write permission, and entries cannot be removed from a folder
        // without it, so the owner's rights come back before remove_all. The error_code overloads
        // keep a failure from throwing out of the destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons rely
    // on. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reading must lose nothing the writer needs: entry order, value types and text all have to come
// back for the output to equal the input. A freshly read tree also counts as unchanged.
TEST(XNodeDocument, SettingsFileRoundTripsByteForByte)
{
    const std::string sample = SampleSettingsFile();
    NodePtr root = ParseText(sample);
    ASSERT_TRUE(root);
    EXPECT_EQ(XNode::TypeDictionary, root->GetType());
    EXPECT_FALSE(root->IsDirty());

    // A dot separates the names of a path, so this takes the entry 1_0_0 and then CurrentSkinIndex
    // inside it. Flags of 0 only look, and a missing entry would give null.
    XNode* skin = root->FindPath("1_0_0.CurrentSkinIndex", 0);
    ASSERT_NE(nullptr, skin);
    EXPECT_EQ(XNode::TypeInteger, skin->GetType());
    EXPECT_EQ(1, skin->GetInteger());
    XNode* folder = root->FindPath("1_0_0.PresetLastFolderPath", 0);
    ASSERT_NE(nullptr, folder);
    EXPECT_EQ("/home/user/Documents", folder->GetText());
    EXPECT_EQ("Application", root->GetChild(0)->GetName());

    EXPECT_EQ(sample, WriteText(*root));
}

// The same file as the sample, made by calls instead of by reading. Entries are written in the
// order they were created, so swapping two of these calls would change the expected bytes.
TEST(XNodeDocument, BuiltTreeWritesTheSettingsLayout)
{
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("Application", XNode::FindCreate)->SetString("Velunar Pro 49 Editor");
    // Creates the dictionary 1_0_0 on the way to its entry. The next call finds that dictionary
    // and adds to it, which is why both values end up in one dict.
    root->FindPath("1_0_0.CurrentSkinIndex", XNode::FindCreate)->SetInteger(1);
    root->FindPath("1_0_0.PresetLastFolderPath", XNode::FindCreate)->SetString("/home/user/Documents");
    EXPECT_TRUE(root->IsDirty());
    EXPECT_EQ(SampleSettingsFile(), WriteText(*root));
}

// Shows the written form of each value type side by side: booleans as empty elements, reals with
// six decimals, an empty dictionary as a single closed element, and markers as attributes of the
// value.
TEST(XNodeDocument, ValueFormsAndAttributes)
{
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("t", 1)->SetBoolean(true);
    root->FindPath("f", 1)->SetBoolean(false);
    root->FindPath("r", 1)->SetReal(1.5f);
    root->FindPath("n", 1)->SetInteger(-7);
    root->FindPath("e", 1)->ChangeType(XNode::TypeDictionary);
    XNode* v = root->FindPath("v", 1);
    v->SetString("x");
    v->SetVisible(true);
    v->SetLocked(true);
    // The volatile flag applies to the last entry alone. Its container ov is created as an
    // ordinary dictionary, so a normal write still shows ov, but empty.
    XNode* onlyVolatile = root->FindPath("ov.hidden", XNode::FindCreateVolatile);
    onlyVolatile->SetInteger(3);

    const std::string expected = "<dict>\r\n"
                                 "\t<key>t</key><true/>\r\n"
                                 "\t<key>f</key><false/>\r\n"
                                 "\t<key>r</key><real>1.500000</real>\r\n"
                                 "\t<key>n</key><integer>-7</integer>\r\n"
                                 "\t<key>e</key><dict/>\r\n"
                                 "\t<key>v</key><string visible=\"true\" locked=\"true\">x</string>\r\n"
                                 "\t<key>ov</key><dict/>\r\n"
                                 "</dict>\r\n";
    EXPECT_EQ(std::string(kHeaderCrLf) + expected + "</plist>\r\n", WriteText(*root));

    // With "all", the volatile entry is written (and annotated).
    std::string all = WriteText(*root, XNode::WriteAll | XNode::WriteAnnotate);
    // These flags leave out the header, so the test searches for the one entry instead of
    // comparing the whole text.
    EXPECT_NE(std::string::npos, all.find("<key>hidden</key><integer volatile=\"true\">3</integer>"));

    // Attributes survive a round trip.
    NodePtr back = ParseText(WriteText(*root));
    ASSERT_TRUE(back);
    XNode* v2 = back->FindPath("v", 0);
    ASSERT_NE(nullptr, v2);
    // The mask picks out the two markers under test, so other flag bits the reader may set do not
    // matter.
    EXPECT_EQ(uint32_t(XNode::FlagVisible | XNode::FlagLocked),
              v2->GetFlags() & (XNode::FlagVisible | XNode::FlagLocked));
    // A normal write left the volatile entry out, so reading that text back cannot bring it up
    // again, although its container is there.
    EXPECT_EQ(nullptr, back->FindPath("ov.hidden", 0));
}

// The five characters XML gives a meaning to, plus a two-byte UTF-8 character, used as a key name
// and as a string value. Writing the tree read back must give the same text, so nothing is escaped
// twice.
TEST(XNodeDocument, EscapedTextRoundTrips)
{
    const std::string nasty = "a&b<c>d\"e'f & <<>> \xC3\xA9";
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    XNode* entry = root->FindPath(nasty.c_str(), XNode::FindCreate);
    // The path syntax stops at '.', '[': this name has neither.
    entry->SetString(nasty);
    XNode* data = root->FindPath("blob", XNode::FindCreate);
    // The type is set before the text because SetText reads its argument by the node's current
    // type.
    data->ChangeType(XNode::TypeData);
    data->SetText("<not markup> & \"quoted\"");

    std::string text = WriteText(*root);
    EXPECT_NE(std::string::npos, text.find("a&amp;b&lt;c&gt;d&quot;e&apos;f"));
    NodePtr back = ParseText(text);
    ASSERT_TRUE(back);
    XNode* entry2 = back->GetChild(0);
    EXPECT_EQ(nasty, entry2->GetName());
    EXPECT_EQ(nasty, entry2->GetText());
    EXPECT_EQ("<not markup> & \"quoted\"", back->FindPath("blob", 0)->GetText());
    EXPECT_EQ(XNode::TypeData, back->FindPath("blob", 0)->GetType());
    EXPECT_EQ(text, WriteText(*back));
}

// A lone line feed is written as CR LF to match the rest of the file. An XML reader turns CR LF
// into a single line feed, so the value comes back as it was set.
TEST(XNodeDocument, LineFeedsInsideStringsBecomeCrLfAndReadBack)
{
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("s", 1)->SetString("one\ntwo");
    std::string text = WriteText(*root);
    EXPECT_NE(std::string::npos, text.find("one\r\ntwo"));
    NodePtr back = ParseText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ("one\ntwo", back->FindPath("s", 0)->GetText());
}

// A raw carriage return would be lost, since XML readers turn CR LF and a lone CR into a line
// feed. The writer therefore uses a character reference, which is exempt from that rule. In the
// value here the first CR becomes a reference, the line feed after it becomes CR LF, and the
// second CR becomes another reference.
TEST(XNodeDocument, CarriageReturnsAreWrittenAsReferencesAndReadBackUnchanged)
{
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("s", 1)->SetString("a\r\nb\rc");
    const std::string text = WriteText(*root);
    EXPECT_NE(std::string::npos, text.find("<string>a&#13;\r\nb&#13;c</string>"));
    NodePtr back = ParseText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ("a\r\nb\rc", back->FindPath("s", 0)->GetText());
    EXPECT_EQ(text, WriteText(*back)); // saving again changes nothing
}

// Text that XML 1.0 cannot carry, in a key name, a string and a data value:
// the document stays readable and gives back exactly the same bytes.
struct AnyTextCase
{
    const char* name;
    std::string text;
    bool escaped;             // written in the writer's own escape
    const char* writtenValue; // how the string value appears in the file
};

// GoogleTest finds this overload by argument lookup and prints the row's name on failure, instead
// of a dump of the struct's bytes.
void PrintTo(const AnyTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class XNodeAnyText : public ::testing::TestWithParam<AnyTextCase>
{
};

// The same text goes into a key name, a string and a data value, so one expected form covers the
// three searches below.
TEST_P(XNodeAnyText, RoundTripsThroughTheDocument)
{
    const AnyTextCase& c = GetParam();
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    // Giving the root as the first argument attaches the node to it, so the root owns both nodes
    // and the test releases neither.
    XNode* entry = new XNode(root.get(), XNode::TypeString);
    // The length is passed along because the text may hold a zero byte, where a C string would end
    // too early.
    entry->SetName(c.text.data(), c.text.size());
    entry->SetString(c.text);
    XNode* data = new XNode(root.get(), XNode::TypeData);
    data->SetName("data");
    data->SetTextBytes(c.text.data(), c.text.size());

    const std::string text = WriteText(*root);
    // The marker is expected just on rows whose text XML cannot carry. Other rows must be written
    // without it, so ordinary files keep their usual form.
    const std::string attribute = c.escaped ? " escaped=\"true\"" : "";
    EXPECT_NE(std::string::npos, text.find("<string" + attribute + ">" + c.writtenValue + "</string>"))
        << text;
    EXPECT_NE(std::string::npos, text.find("<key" + attribute + ">" + c.writtenValue + "</key>")) << text;
    EXPECT_NE(std::string::npos, text.find("<data" + attribute + ">" + c.writtenValue + "</data>")) << text;

    NodePtr back = ParseText(text);
    ASSERT_TRUE(back) << text;
    // Stops the test here if the count is wrong, since the lines below use both children without a
    // null check.
    ASSERT_EQ(2u, back->GetChildCount());
    EXPECT_EQ(c.text, back->GetChild(0)->GetName());
    EXPECT_EQ(c.text, back->GetChild(0)->GetText());
    EXPECT_EQ(XNode::TypeData, back->GetChild(1)->GetType());
    EXPECT_EQ(c.text, back->GetChild(1)->GetText());
    EXPECT_EQ(text, WriteText(*back));
}

// One unfit byte switches the whole text to the escape, and then backslashes are doubled as well
// to keep the result unambiguous. The row BackslashBesideAControl shows it: backslash, x01, the
// byte 0x01 and a backslash become two backslashes with x01, then the escape for the byte, then
// two backslashes. Without an unfit byte, backslashes stay single. Some literals are split, as in
// "\x85" "b", because a hex escape would otherwise swallow the letter b.
INSTANTIATE_TEST_SUITE_P(
    Table, XNodeAnyText,
    ::testing::Values(
        // Text XML carries as it stands: written exactly as ever.
        AnyTextCase{"PlainText", "Presets", false, "Presets"},
        AnyTextCase{"BackslashesInPlainText", "C:\\x41\\\\", false, "C:\\x41\\\\"},
        AnyTextCase{"DeleteAndC1Controls", "a\x7F\xC2\x85" "b", false, "a\x7F\xC2\x85" "b"},
        AnyTextCase{"LastCharacters", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", false, "\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
        AnyTextCase{"TabAndCarriageReturn", "a\tb\rc", false, "a\tb&#13;c"},
        // Text XML cannot carry: the escape of our own.
        AnyTextCase{"ControlCharacter", "folder\x01name", true, "folder\\x01name"},
        AnyTextCase{"Escape", "\x1B[0m", true, "\\x1B[0m"},
        AnyTextCase{"Nul", std::string("a\0b", 3), true, "a\\x00b"},
        AnyTextCase{"BackslashBesideAControl", "\\x01\x01\\", true, "\\\\x01\\x01\\\\"},
        AnyTextCase{"EntitiesBesideAControl", "<&>\x02\r", true, "&lt;&amp;&gt;\\x02&#13;"},
        AnyTextCase{"InvalidByte", "caf\xE9", true, "caf\\xE9"},
        AnyTextCase{"OverlongForm", "\xC0\xAF", true, "\\xC0\\xAF"},
        AnyTextCase{"LoneSurrogate", "a\xED\xA0\x80z", true, "a\\xED\\xA0\\x80z"},
        AnyTextCase{"NonCharacterFFFE", "\xEF\xBF\xBE", true, "\\xEF\\xBF\\xBE"},
        AnyTextCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", true, "\\xF4\\x90\\x80\\x80"},
        AnyTextCase{"CutSequence", "\xE2\x82", true, "\\xE2\\x82"},
        AnyTextCase{"ValidCharacterBesideInvalid", "\xC3\xA9\xFF", true, "\xC3\xA9\\xFF"}),
    [](const auto& info) { return std::string(info.param.name); });

// In the marked string the doubled backslash gives one backslash followed by the plain letters
// x01, not the byte 0x01. A backslash before q, or before x with a single hex digit, starts no
// escape. The marker's value is accepted in upper case too.
TEST(XNodeReader, OwnEscapeIsUndoneOnlyWhereMarked)
{
    NodePtr root =
        ParseText("<dict><key escaped=\"true\">k\\x01</key><string escaped=\"TRUE\">\\\\x01 \\q \\x4</string>"
                  "<key>plain</key><string>\\x01\\\\</string></dict>");
    ASSERT_TRUE(root);
    ASSERT_EQ(2u, root->GetChildCount());
    EXPECT_EQ("k\x01", root->GetChild(0)->GetName());
    // A backslash that starts no escape stays as it is.
    EXPECT_EQ("\\x01 \\q \\x4", root->GetChild(0)->GetText());
    // This string has no marker, so its backslashes are ordinary text. Files that contained such
    // text before being saved again keep their meaning.
    EXPECT_EQ("\\x01\\\\", root->GetChild(1)->GetText());
}

// Documents whose tree, written, read and written again, gives the same bytes
// both times; a document already in the written form comes out unchanged.
struct RewriteCase
{
    const char* name;
    const char* document;
    bool writtenForm; // the document is exactly what the writer writes
};

void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class XNodeRewrite : public ::testing::TestWithParam<RewriteCase>
{
};

// Flags of 0 write the tree without header, which lets the table hold short documents. The first
// write may change the layout of a document, but the second must not change anything more.
TEST_P(XNodeRewrite, WritingAReadTreeGivesTheSameBytes)
{
    const RewriteCase& c = GetParam();
    NodePtr first = ParseText(c.document);
    ASSERT_TRUE(first);
    const std::string written = WriteText(*first, 0);
    // Rows not in the written form, such as those without line breaks, are put into the writer's
    // layout by the first write, so comparing them with their source would fail.
    if (c.writtenForm)
    {
        EXPECT_EQ(c.document, written);
    }
    NodePtr second = ParseText(written);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(written, WriteText(*second, 0));
}

// A key without a value is written as the key alone, so saving does not invent an empty value. In
// RawCarriageReturns the reader turns the line ends into three line feeds, which are written as CR
// LF and stay that way. ForeignEncoding is read by its declared encoding but written without a
// declaration, so the output must be readable as UTF-8, the XML default.
INSTANTIATE_TEST_SUITE_P(
    Table, XNodeRewrite,
    ::testing::Values(
        RewriteCase{"KeyWithoutValueAtTheEnd",
                    "<dict>\r\n\t<key>a</key><string>x</string>\r\n\t<key>b</key>\r\n</dict>\r\n", true},
        RewriteCase{"OnlyAKeyWithoutValue", "<dict>\r\n\t<key>a</key>\r\n</dict>\r\n", true},
        RewriteCase{"KeyWithoutValueInANestedDictionary",
                    "<dict>\r\n\t<key>a</key><dict>\r\n\t\t<key>b</key>\r\n\t</dict>\r\n</dict>\r\n", true},
        RewriteCase{"KeyWithoutValueInAnArray",
                    "<array>\r\n\t<integer>1</integer>\r\n\t<key>k</key>\r\n</array>\r\n", true},
        RewriteCase{"KeyWithoutValueKeepsItsMarkers",
                    "<dict>\r\n\t<key visible=\"true\" locked=\"true\">a</key>\r\n</dict>\r\n", true},
        RewriteCase{"EscapedKeyWithoutValue", "<dict>\r\n\t<key escaped=\"true\">\\x01</key>\r\n</dict>\r\n",
                    true},
        RewriteCase{"CarriageReturnReference", "<string>a&#13;\r\nb</string>\r\n", true},
        RewriteCase{"UnknownElementLeavesAnEntryWithoutName", "<dict><unknown/></dict>", false},
        RewriteCase{"NamedElementsOfAnArray", "<array><key>n</key><string>x</string></array>", false},
        RewriteCase{"RawCarriageReturns", "<string>a\r\r\nb\rc</string>", false},
        RewriteCase{"ForeignEncoding",
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><string>caf\xE9</string>", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both keys equal the searched name once letter case is ignored, so the document order decides and
// the first, with value 4, wins.
TEST(XNodeNames, LookupIgnoresLetterCaseAndTakesTheFirstMatch)
{
    NodePtr root = ParseText("<dict><key>currentskinindex</key><integer>4</integer>"
                             "<key>CURRENTSKININDEX</key><integer>5</integer></dict>");
    ASSERT_TRUE(root);
    XNode* found = root->FindPath("CurrentSkinIndex", 0);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(4, found->GetInteger());
    // Names that compare equal must also hash equal, or a lookup that relies on the hash would
    // miss an entry spelled in another case.
    EXPECT_EQ(XNode::HashName("abc", 3), XNode::HashName("ABC", 3));
    // The underscore is 0x5F, and setting bit 5 gives 0x7F, the DEL character, so the two count as
    // the same. The literal is split because "\x7FB" would be read as one hex escape.
    EXPECT_TRUE(XNode::NamesEqual("a_b", 3, "A\x7F" "B", 3)); // bit 5 folds '_' and DEL alike
    EXPECT_FALSE(XNode::NamesEqual("ab", 2, "abc", 3));
}

// With a = 97 and b = 98 the hash of "ab" is 98 + 99 * 98 = 9800. An empty name gives 0.
TEST(XNodeNames, HashFollowsThePairwiseRule)
{
    // "ab": c0 = 'a', c1 = 'b'; hash = (c0+1)*1 + (c1+1)*(c0+1).
    uint32_t a = 'a', b = 'b';
    EXPECT_EQ((a + 1) + (b + 1) * (a + 1), XNode::HashName("ab", 2));
    EXPECT_EQ(0u, XNode::HashName("", 0));
    // Bytes above 0x7F are widened as signed values.
    uint32_t c = uint32_t(int32_t(int8_t('\xC3'))) | 0x20u;
    // As a signed byte 0xC3 is -61, which widens to 0xFFFFFFC3; setting bit 5 gives 0xFFFFFFE3. A
    // single character contributes itself plus one, so the hash is 0xFFFFFFE4. Widening it as
    // unsigned would give a different hash for names outside ASCII.
    EXPECT_EQ(c + 1, XNode::HashName("\xC3", 1));
}

struct FindPathCase
{
    const char* name;
    const char* document; // the root's document
    const char* path;
    // In these rows 0 looks without changing anything, 1 creates what is missing, and 4 takes the
    // found node out of the tree.
    uint32_t flags;
    // False also stands for a successful removal, since the node is gone and null comes back. For
    // the removal of the root nothing happens and the root itself is returned.
    bool expectNode;
    const char* expectedAfter; // the root written without header afterwards
};

void PrintTo(const FindPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class XNodeFindPath : public ::testing::TestWithParam<FindPathCase>
{
};

// Checks the returned pointer and the whole tree afterwards, so a lookup that fails but still
// leaves half-made entries behind is noticed.
TEST_P(XNodeFindPath, CreatesFindsAndRemoves)
{
    const FindPathCase& c = GetParam();
    NodePtr root = ParseText(c.document);
    ASSERT_TRUE(root);
    XNode* node = root->FindPath(c.path, c.flags);
    EXPECT_EQ(c.expectNode, node != nullptr);
    std::string written = WriteText(*root, 0);
    std::string compact;
    for (char ch : written)
    {
        // Drops the writer's line breaks and tabs so that the table can state the expected tree on
        // one line. The documents in the table use none of these characters in their values.
        if (ch != '\r' && ch != '\n' && ch != '\t')
            compact += ch;
    }
    EXPECT_EQ(c.expectedAfter, compact);
}

// Creating below a value changes that value: x.y turns the integer x into a dictionary and drops
// its 3. An index on an empty entry makes an array filled up to that index, so list[2] gives three
// dictionaries. The index 4294967295 is the largest 32-bit number, where adding one for the array
// size would wrap to 0; it is refused and the array stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, XNodeFindPath,
    ::testing::Values(
        FindPathCase{"EmptyPathIsTheNode", "<dict/>", "", 0, true, "<dict/>"},
        FindPathCase{"MissingWithoutCreate", "<dict/>", "a.b", 0, false, "<dict/>"},
        // An entry created without a value yet is written as its key alone.
        FindPathCase{"CreatesNestedEntries", "<dict/>", "a.b", 1, true,
                     "<dict><key>a</key><dict><key>b</key></dict></dict>"},
        FindPathCase{"IntegerBecomesDictionary", "<dict><key>x</key><integer>3</integer></dict>", "x.y", 1, true,
                     "<dict><key>x</key><dict><key>y</key></dict></dict>"},
        FindPathCase{"IndexOnEmptyEntryMakesArray", "<dict><key>list</key><string/></dict>", "list[2]", 1, true,
                     "<dict><key>list</key><array><dict/><dict/><dict/></array></dict>"},
        FindPathCase{"ExistingElement", "<dict><key>l</key><array><integer>1</integer><integer>2</integer></array></dict>",
                     "l[1]", 0, true, "<dict><key>l</key><array><integer>1</integer><integer>2</integer></array></dict>"},
        FindPathCase{"ElementBeyondEndWithoutCreate", "<dict><key>l</key><array><integer>1</integer></array></dict>",
                     "l[5]", 0, false, "<dict><key>l</key><array><integer>1</integer></array></dict>"},
        FindPathCase{"EntryInsideElement", "<dict><key>l</key><array><dict/></array></dict>", "l[0].name", 1, true,
                     "<dict><key>l</key><array><dict><key>name</key></dict></array></dict>"},
        FindPathCase{"EmptyNamesAreSkipped", "<dict><key>a</key><dict><key>b</key><true/></dict></dict>", "a..b", 0,
                     true, "<dict><key>a</key><dict><key>b</key><true/></dict></dict>"},
        FindPathCase{"RemoveTakesTheNodeOut", "<dict><key>a</key><true/><key>b</key><false/></dict>", "a", 4, false,
                     "<dict><key>b</key><false/></dict>"},
        FindPathCase{"RemoveOfTheRootDoesNothing", "<dict><key>a</key><true/></dict>", "", 4, true,
                     "<dict><key>a</key><true/></dict>"},
        FindPathCase{"HugeIndexNeverGrowsWithoutBound", "<dict><key>l</key><array/></dict>", "l[4294967295]", 1,
                     false, "<dict><key>l</key><array/></dict>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The elements that were filled in on the way to list[2] must be real, separate nodes that a plain
// lookup can reach, and a repeated lookup must give the same node, not a new one.
TEST(XNodeFindPath, CreatedArrayIsReadableAfterwards)
{
    NodePtr root = ParseText("<dict><key>list</key><string/></dict>");
    ASSERT_TRUE(root);
    XNode* third = root->FindPath("list[2]", 1);
    ASSERT_NE(nullptr, third);
    XNode* second = root->FindPath("list[1]", 0);
    EXPECT_NE(nullptr, second);
    EXPECT_NE(third, second);
    EXPECT_EQ(third, root->FindPath("list[2]", 0));
    EXPECT_EQ(nullptr, root->FindPath("list[5]", 0));
}

// SetArraySize makes slots without nodes, so GetChild gives null for them although they count as
// children. This differs from growth through a path, which fills the gaps with dictionaries.
TEST(XNodeArrays, SetArraySizeAndItemsKeepHolderCounts)
{
    NodePtr root(new XNode(nullptr, XNode::TypeArray));
    root->SetArraySize(3);
    EXPECT_EQ(3u, root->GetChildCount());
    EXPECT_EQ(nullptr, root->GetChild(1));
    for (uint32_t i = 0; i < 3; ++i)
    {
        XNode* s = new XNode(nullptr, XNode::TypeString);
        s->SetString("v");
        root->SetArrayItem(i, s);
        // After SetArrayItem the array is the sole holder of the new node, so the test must not
        // destroy it.
        EXPECT_EQ(1, s->GetHolderCount());
    }
    XNode* replacement = new XNode(nullptr, XNode::TypeInteger);
    root->SetArrayItem(1, replacement); // the old element is freed (ASan checks)
    EXPECT_EQ(replacement, root->GetChild(1));
    // Setting past the end grows the array: index 5 needs 6 slots, and those between stay empty.
    root->SetArrayItem(5, new XNode(nullptr, XNode::TypeBoolean));
    EXPECT_EQ(6u, root->GetChildCount());
    root->SetArraySize(1);
    EXPECT_EQ(1u, root->GetChildCount());
    // Elements 1 to 5 were dropped by the shrink. Asking for an index beyond the end gives null.
    EXPECT_EQ(nullptr, root->GetChild(1));
}

// A size read from a path or a file could ask for a huge amount of memory, so growth has a fixed
// limit. A refused request returns false and leaves the array as it was.
TEST(XNodeArrays, GrowthStopsAtTheLargestArray)
{
    NodePtr array(new XNode(nullptr, XNode::TypeArray));
    EXPECT_FALSE(array->SetArraySize(XNode::MaxArraySize + 1));
    EXPECT_FALSE(array->SetArraySize(UINT32_MAX));
    EXPECT_EQ(0u, array->GetChildCount());
    EXPECT_TRUE(array->SetArraySize(XNode::MaxArraySize));
    EXPECT_EQ(XNode::MaxArraySize, array->GetChildCount());
    EXPECT_TRUE(array->SetArraySize(2)); // shrinking is always allowed
    EXPECT_EQ(2u, array->GetChildCount());

    XNode* refused = new XNode(nullptr, XNode::TypeString); // freed by the refusal
    // Index MaxArraySize would need one slot more than allowed. The array takes over the node even
    // when it refuses it, so the pointer must not be used after this call.
    array->SetArrayItem(XNode::MaxArraySize, refused);
    EXPECT_EQ(2u, array->GetChildCount());

    NodePtr root = ParseText("<dict><key>l</key><array/></dict>");
    ASSERT_TRUE(root);
    EXPECT_EQ(nullptr, root->FindPath("l[65536]", XNode::FindCreate));
    // The index is refused before the rest of the path is followed, so no entry x is created
    // anywhere.
    EXPECT_EQ(nullptr, root->FindPath("l[2000000000].x", XNode::FindCreate));
    EXPECT_EQ(0u, root->FindPath("l", 0)->GetChildCount());
    // A refused lookup must not mark the tree as changed, or a program would save a file that is
    // still the same.
    EXPECT_FALSE(root->IsDirty());
    EXPECT_NE(nullptr, root->FindPath("l[3]", XNode::FindCreate));
    EXPECT_EQ(4u, root->FindPath("l", 0)->GetChildCount());
}

// A node may sit in two containers at once, and each of them counts as a holder. Removing it from
// the array lowers the count from 2 to 1, and the dictionary can still find it; the node goes when
// that last holder is destroyed.
TEST(XNodeArrays, SharedNodeLivesUntilItsLastHolderLetsGo)
{
    NodePtr a(new XNode(nullptr, XNode::TypeArray));
    NodePtr b(new XNode(nullptr, XNode::TypeDictionary));
    XNode* shared = new XNode(nullptr, XNode::TypeString);
    shared->SetName("s");
    a->AddChild(shared);
    b->AddChild(shared);
    EXPECT_EQ(2, shared->GetHolderCount());
    a->RemoveChild(shared);
    EXPECT_EQ(1, shared->GetHolderCount());
    EXPECT_EQ(shared, b->FindChild("s", 1));
}

// A change marks the node and its containers up to the root, so asking the root is enough to know
// whether to save.
TEST(XNodeDirty, ChangesClimbAndParseClears)
{
    NodePtr root = ParseText("<dict><key>a</key><dict><key>b</key><integer>1</integer></dict></dict>");
    ASSERT_TRUE(root);
    XNode* b = root->FindPath("a.b", 0);
    b->SetInteger(1); // same value: nothing changes
    EXPECT_FALSE(root->IsDirty());
    b->SetInteger(2);
    EXPECT_TRUE(b->IsDirty());
    EXPECT_TRUE(root->FindPath("a", 0)->IsDirty());
    EXPECT_TRUE(root->IsDirty());
    // Clearing works downwards as well: the mark on b, two levels below, goes with the root's.
    root->MarkDirty(false);
    EXPECT_FALSE(b->IsDirty());
    // A volatile node's changes do not reach its container.
    XNode* v = root->FindPath("tmp", XNode::FindCreateVolatile);
    EXPECT_FALSE(root->IsDirty());
    v->SetInteger(3);
    EXPECT_FALSE(root->IsDirty());
}

// Holds the expected answer of each of the three getters. A node answers through the getter of its
// own type, and the other two must give zero or false instead of converting.
struct TextCase
{
    XNode::Type type;
    const char* text;
    int32_t integer;
    float real;
    bool boolean;
};

TEST(XNodeText, ReaderTextRulesByType)
{
    // Integers skip leading spaces, take 0x as hex and a leading zero as octal, so "010" is 8, and
    // stop at the first character that does not fit, so "1e30" is 1. Reals accept exponents, but
    // "nan" and hex floats give 0. A boolean is true when its first four letters spell true in any
    // case, which makes "truest" true and "tru" false.
    const TextCase cases[] = {
        {XNode::TypeInteger, "42", 42, 0, false},
        {XNode::TypeInteger, "  -13", -13, 0, false},
        {XNode::TypeInteger, "0x10", 16, 0, false},
        {XNode::TypeInteger, "010", 8, 0, false},
        {XNode::TypeInteger, "abc", 0, 0, false},
        {XNode::TypeInteger, "12abc", 12, 0, false},
        {XNode::TypeInteger, "9999999999", INT32_MAX, 0, false},  // clamped to 32 bits
        {XNode::TypeInteger, "-9999999999", INT32_MIN, 0, false}, // clamped to 32 bits
        {XNode::TypeInteger, "1e30", 1, 0, false},
        {XNode::TypeReal, "1.5", 0, 1.5f, false},
        {XNode::TypeReal, "-2.25e1", 0, -22.5f, false},
        {XNode::TypeReal, "1e300", 0, 3.40282347e38f, false}, // clamped to the largest float
        {XNode::TypeReal, "1e-300", 0, 0.0f, false},
        {XNode::TypeReal, "nan", 0, 0.0f, false},
        {XNode::TypeReal, "0x1p3", 0, 0.0f, false},
        {XNode::TypeBoolean, "TRUE", 0, 0, true},
        {XNode::TypeBoolean, "truest", 0, 0, true},
        {XNode::TypeBoolean, "tru", 0, 0, false},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh node for each row keeps an earlier value from showing through when a text cannot
        // be read.
        NodePtr node(new XNode(nullptr, c.type));
        node->SetText(c.text);
        EXPECT_EQ(c.integer, node->GetInteger());
        EXPECT_FLOAT_EQ(c.real, node->GetReal());
        EXPECT_EQ(c.boolean, node->GetBoolean());
    }
}

// The German locale writes a decimal comma. Reading "2.5" by it would stop at the dot and give 2,
// and writing would produce a comma that other programs cannot read.
TEST(XNodeText, NumbersIgnoreTheProcessLocale)
{
    const char* previous = setlocale(LC_ALL, nullptr);
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied before the locale changes.
    std::string saved = previous != nullptr ? previous : "C";
    if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    NodePtr real(new XNode(nullptr, XNode::TypeReal));
    real->SetText("2.5");
    EXPECT_FLOAT_EQ(2.5f, real->GetReal());
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("r", 1)->SetReal(2.5f);
    std::string text = WriteText(*root, 0);
    // The locale belongs to the whole process, so it is restored before the last check and does
    // not reach later tests.
    setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(std::string::npos, text.find("<real>2.500000</real>"));
}

// Text for a string node is added to what is there, so a value delivered in several pieces comes
// out whole. GetText does not turn numbers into text: the integer node gives an empty string, not
// "5".
TEST(XNodeText, StringTextAppendsAndGetTextIsEmptyForOtherTypes)
{
    NodePtr s(new XNode(nullptr, XNode::TypeString));
    s->SetText("ab");
    s->SetText("cd");
    EXPECT_EQ("abcd", s->GetText());
    NodePtr i(new XNode(nullptr, XNode::TypeInteger));
    i->SetText("5");
    EXPECT_EQ("", i->GetText());
}

TEST(XNodeReader, DocumentShapesAndIgnoredParts)
{
    // No plist element; a comment, a DOCTYPE-free document; element names in
    // any letter case; unknown elements skipped.
    NodePtr root = ParseText("<?xml version=\"1.0\"?><!-- note --><DICT><Key>a</Key><unknown/>"
                             "<INTEGER>3</INTEGER><key>b</key><array><string>x</string><TRUE/></array></DICT>");
    ASSERT_TRUE(root);
    EXPECT_EQ(3, root->FindPath("a", 0)->GetInteger());
    XNode* b = root->FindPath("b", 0);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(2u, b->GetChildCount());
    EXPECT_EQ("x", b->GetChild(0)->GetText());
    EXPECT_TRUE(b->GetChild(1)->GetBoolean());

    // The plist element is a wrapper without a node of its own, so the root is the value inside
    // it, whether an array or, as below, a single string.
    NodePtr array = ParseText("<plist><array><integer>1</integer></array></plist>");
    ASSERT_TRUE(array);
    EXPECT_EQ(XNode::TypeArray, array->GetType());

    NodePtr single = ParseText("<plist><string>alone</string></plist>");
    ASSERT_TRUE(single);
    EXPECT_EQ("alone", single->GetText());
}

// A document that breaks off gives no partial tree. The same message goes to the error stream,
// with file name and line in front, and into the error node, which turns from no type into a
// string.
TEST(XNodeReader, ParseErrorsGiveNoTreeAndAReport)
{
    NodePtr errorNode(new XNode(nullptr, XNode::TypeNone));
    testing::internal::CaptureStderr();
    XNode* root = XNode::Parse("<dict><key>a</key>\n<string>x", 0, "broken.plist", errorNode.get());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, root);
    EXPECT_EQ(0u, err.find("broken.plist:2: "));
    EXPECT_EQ(XNode::TypeString, errorNode->GetType());
    EXPECT_EQ(0u, errorNode->GetText().find("XML Load Error \""));
    EXPECT_NE(std::string::npos, errorNode->GetText().find("\" line 2"));
}

// Builds dictionaries inside each other with an integer at the centre. Nested(2) gives a
// dictionary whose entry k is a dictionary whose entry k is 1.
std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<dict><key>k</key>";
    text += "<integer>1</integer>";
    for (int i = 0; i < levels; ++i)
        text += "</dict>";
    return text;
}

TEST(XNodeReader, NestingIsLimitedTo64Levels)
{
    // 63 dictionaries hold a value at level 63: the deepest allowed tree.
    NodePtr ok = ParseText(Nested(63));
    ASSERT_TRUE(ok);
    // The path needs one k for each of the 63 dictionaries: the first here and 62 more from the
    // loop.
    std::string path = "k";
    for (int i = 1; i < 63; ++i)
        path += ".k";
    EXPECT_EQ(1, ok->FindPath(path, 0)->GetInteger());
    std::string written = WriteText(*ok);
    NodePtr again = ParseText(written);
    ASSERT_TRUE(again);

    testing::internal::CaptureStderr();
    NodePtr tooDeep = ParseText(Nested(65));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(tooDeep);
    EXPECT_NE(std::string::npos, err.find("64 levels"));

    // A tree built deeper than the format allows is refused by the writer.
    NodePtr deep(new XNode(nullptr, XNode::TypeDictionary));
    std::string deepPath = "k";
    for (int i = 1; i < 70; ++i)
        deepPath += ".k";
    // FindPath itself sets no such limit and creates the 70 levels. The refusal comes from Write,
    // which is called directly here because WriteText expects a result of 0.
    deep->FindPath(deepPath, 1)->SetInteger(1);
    XNode::OutputString out;
    EXPECT_EQ(XNode::WriteTooDeep, deep->Write(out, XNode::WriteHeader));
}

// A value of 20480 bytes must come back complete. The inputs after it are not documents at all,
// and each must give a null tree.
TEST(XNodeReader, LargeStringsAndBinaryInput)
{
    std::string big(20 * 1024, 'z');
    NodePtr root(new XNode(nullptr, XNode::TypeDictionary));
    root->FindPath("big", 1)->SetString(big);
    NodePtr back = ParseText(WriteText(*root));
    ASSERT_TRUE(back);
    EXPECT_EQ(big, back->FindPath("big", 0)->GetText());

    std::string binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseText(binary));
    EXPECT_FALSE(ParseText(std::string())); // an empty buffer, not read as C text
    // The length 27 is counted by hand: 12 bytes before the zero, the zero itself, and 14 after
    // it. Without it the string would end at the zero and the case would test a document that is
    // merely cut off.
    EXPECT_FALSE(ParseText(std::string("<dict><key>a\0b</key></dict>", 27)));
    testing::internal::GetCapturedStderr();
}

TEST(XNodeFiles, SaveAndLoad)
{
    TempDir dir;
    std::string path = dir.File("UserSettings.ini");
    NodePtr root = ParseText(SampleSettingsFile());
    ASSERT_TRUE(root);
    // The second argument is 0 and yet the file carries the header, so SaveFile adds that part
    // without being asked.
    EXPECT_EQ(0, root->SaveFile(path.c_str(), 0));
    EXPECT_EQ(SampleSettingsFile(), ReadFile(path));
    NodePtr loaded(XNode::LoadFile(path.c_str(), nullptr));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(1, loaded->FindPath("1_0_0.CurrentSkinIndex", 0)->GetInteger());
    // No temporary files are left behind.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path), {}));
}

// Missing, empty and cut-off files and a folder all end in a null tree, so callers have one result
// to check.
TEST(XNodeFiles, MissingEmptyAndUnreadableFilesGiveNoTree)
{
    TempDir dir;
    EXPECT_EQ(nullptr, XNode::LoadFile(dir.File("missing").c_str(), nullptr));
    std::ofstream(dir.File("empty")).close();
    EXPECT_EQ(nullptr, XNode::LoadFile(dir.File("empty").c_str(), nullptr));
    EXPECT_EQ(nullptr, XNode::LoadFile(dir.path.c_str(), nullptr)); // a folder
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile opens the file.
    std::ofstream(dir.File("truncated")) << "<dict><key>a</key><integer>1";
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, XNode::LoadFile(dir.File("truncated").c_str(), nullptr));
    testing::internal::GetCapturedStderr();
}

// A pipe in a settings file's place is a damaged file, reported as one,
// even when a program at its other end writes a good settings file into it.
TEST(XNodeFiles, APipeIsADamagedFileAndNeverWaitedOn)
{
    TempDir dir;
    const std::string path = dir.File("UserSettings.ini");
    // The writer would supply a perfectly good document, so a loader that simply read the path
    // would succeed. The null result shows that the file type is checked first.
    TestSupport::PipeWithWriter pipe(path, SampleSettingsFile());
    ASSERT_TRUE(pipe.made);
    NodePtr error(new XNode(nullptr, XNode::TypeDictionary));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, XNode::LoadFile(path.c_str(), error.get()));
    EXPECT_EQ(path + ":0: not a regular file\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("XML Load Error \"not a regular file\" line 0", error->GetText());
}

// Saving must replace the old file in one step or not at all. Each failure is checked three ways:
// an error result, unchanged bytes, and a folder that holds nothing but the old file.
TEST(XNodeFiles, FailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    std::string path = dir.File("UserSettings.ini");
    NodePtr root = ParseText(SampleSettingsFile());
    ASSERT_TRUE(root);
    ASSERT_EQ(0, root->SaveFile(path.c_str(), 0));
    const std::string before = ReadFile(path);

    // A write that fails halfway: the file size limit stops it.
    root->FindPath("1_0_0.big", 1)->SetString(std::string(64 * 1024, 'x'));
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which would end the test program by default. When
    // ignored, the write fails with an error instead, which is the path under test.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes are far less than the 64 KB value added above, so the save breaks off partway.
    // Just the soft limit is lowered, which lets the process raise it again afterwards.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    int result = root->SaveFile(path.c_str(), 0);
    // The limit covers the files this process writes, so it is lifted before any check runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(0, result);
    EXPECT_EQ(before, ReadFile(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path), {}));

    // An unwritable folder, tried as an ordinary user: root would ignore its
    // permissions.
    ASSERT_EQ(0, chmod(dir.path.c_str(), 0555));
    const int error = SV::Testing::RunUnprivileged([&] { return root->SaveFile(path.c_str(), 0); });
    ASSERT_EQ(0, chmod(dir.path.c_str(), 0700));
    // SaveFile reports the system's own error number, so a caller can tell a refused folder from
    // other failures.
    EXPECT_EQ(EACCES, error);
    EXPECT_EQ(before, ReadFile(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path), {}));
    EXPECT_NE(0, root->SaveFile(dir.File("no/such/folder/file.ini").c_str(), 0));
}

// Accepts a set number of bytes and then fails, like a disk that fills up. A piece larger than
// what is left is refused whole. The failure is kept, so later pieces fail too, even if they would
// still fit.
class FailingOutput : public XNode::Output
{
public:
    explicit FailingOutput(size_t budget) : m_budget(budget) {}
    int Write(const char*, size_t length) override
    {
        ++calls;
        if (length > m_budget)
            failure = 28; // ENOSPC
        else
            m_budget -= length;
        return failure;
    }
    int calls = 0;

private:
    size_t m_budget;
};

TEST(XNodeFiles, WriterStopsAtTheFirstFailure)
{
    NodePtr root = ParseText(SampleSettingsFile());
    ASSERT_TRUE(root);
    FailingOutput out(200);
    EXPECT_EQ(28, root->Write(out, XNode::WriteHeader));
    int callsAtFailure = out.calls;
    // The low count shows that the writer stops asking once a write has failed. Going on through
    // the remaining entries would add calls for output that is already lost.
    EXPECT_LT(callsAtFailure, 6);
}

} // namespace
