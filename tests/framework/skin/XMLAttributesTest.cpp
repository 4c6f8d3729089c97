// The skin reader's view of one element's attributes: lookups by name at
// every attribute count, the conversion of values to wide text, the short
// ways for plain numbers and the cache of recurring values.
#include "framework/skin/XMLAttributes.h"

#include "framework/objectbase/StringOperations.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string_view>
#include <cstdint>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::U;

// Names as a SubControl carries them, with look-alikes that differ in one
// character in the middle; then made-up ones.
const char* const kNames[] = {
    "Class", "Name", "ClipToParent", "Z_Order", "TabStop", "LayoutOrder", "IsVisible",
    "XPlacementAnchor", "YPlacementAnchor", "XIsDocked", "YIsDocked", "XPositionToControl",
    "YPositionToControl", "XPositionRel", "YPositionRel", "XPositionAbs", "YPositionAbs",
    "XSizeToControl", "YSizeToControl", "XSizeRel", "YSizeRel", "XSizeAbs", "YSizeAbs",
    "XMinSizeToControl", "XMaxSizeToControl", "XMinSizeRel", "XMaxSizeRel", "XMinSizeAbs",
    "XMaxSizeAbs", "TextOverflowXType", "TextOverflowYType", "FontName", "FontSize", "A", "BC",
    "DEF", "GHIJ"};

// An element's pairs: the names above and then "Extra<n>", values "v<n>",
// followed by later pairs of names already used.
struct Pairs
{
    std::vector<std::string> texts;
    std::vector<const char*> pointers;

    Pairs(int count, const std::vector<int>& repeated)
    {
        for (int i = 0; i < count; ++i)
        {
            texts.push_back(NameOf(i));
            texts.push_back("v" + std::to_string(i));
        }
        for (int i : repeated)
        {
            texts.push_back(NameOf(i));
            texts.push_back("later" + std::to_string(i));
        }
        for (const std::string& text : texts)
            pointers.push_back(text.c_str());
        pointers.push_back(nullptr);
    }

    static std::string NameOf(int i)
    {
        constexpr int kKnown = int(sizeof(kNames) / sizeof(kNames[0]));
        return i < kKnown ? kNames[i] : "Extra" + std::to_string(i);
    }
};

std::string Value(const char* value)
{
    return value != nullptr ? value : "(absent)";
}

TEST(XMLAttributesTest, EveryNameIsFoundWithItsFirstValueAtEveryCount)
{
    // Around the plain search's and the index's limits.
    for (int count : {0, 1, 6, 7, 16, 37, 64, 65, 100})
    {
        std::vector<int> repeated;
        if (count > 0)
            repeated = {0, count / 2, count - 1};
        const Pairs pairs(count, repeated);
        const XMLAttributes attributes(pairs.pointers.data());
        ASSERT_EQ(count + int(repeated.size()), attributes.GetCount());

        for (int i = 0; i < count; ++i)
        {
            const std::string name = Pairs::NameOf(i);
            EXPECT_EQ("v" + std::to_string(i), Value(attributes.Find(name))) << count << " " << name;
            // A name whose hash was worked out beforehand finds the same.
            EXPECT_EQ(attributes.Find(name), attributes.Find(XMLAttributes::Name(name))) << count << " " << name;
            // Neither a prefix, a longer name, another case nor a name with a
            // zero byte finds it.
            EXPECT_EQ(nullptr, attributes.Find(name.substr(0, name.size() - 1))) << count << " " << name;
            EXPECT_EQ(nullptr, attributes.Find(name + "s")) << count << " " << name;
            EXPECT_EQ(nullptr, attributes.Find(name + std::string(1, '\0'))) << count << " " << name;
            std::string otherCase = name;
            otherCase[0] = char(otherCase[0] ^ 0x20);
            EXPECT_EQ(nullptr, attributes.Find(otherCase)) << count << " " << name;
        }
        EXPECT_EQ(nullptr, attributes.Find(""));
        EXPECT_EQ(nullptr, attributes.Find("Missing"));
        EXPECT_EQ(nullptr, attributes.Find(XMLAttributes::Name("Missing")));
        // Names hashed while compiling find what the index hashed at run
        // time: every length class of the hash.
        static constexpr XMLAttributes::Name kCompiled[] = {
            XMLAttributes::Name("A"), XMLAttributes::Name("BC"), XMLAttributes::Name("GHIJ"),
            XMLAttributes::Name("Class"), XMLAttributes::Name("TabStop"), XMLAttributes::Name("FontName"),
            XMLAttributes::Name("XMinSizeToControl")};
        for (const XMLAttributes::Name& name : kCompiled)
            EXPECT_EQ(attributes.Find(name.text), attributes.Find(name)) << count << " " << name.text;
    }
    const XMLAttributes none(nullptr);
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(nullptr, none.Find("Name"));
}

// A name set takes from each element what a lookup by each of its names
// finds: the first pair of the name, none for a look-alike; an empty name
// only holds its place.
TEST(XMLAttributesTest, ANameSetCollectsWhatEachLookupFinds)
{
    static constexpr std::array<std::string_view, 10> kSetNames = {
        "Class", "", "TabStop", "XPositionToControl", "YPositionToControl", "FontName", "A", "BC", "Missing",
        "XMinSizeToControl"};
    static constexpr XMLNameSet<kSetNames.size()> kSet(kSetNames);
    for (int count : {0, 1, 6, 7, 37, 100})
    {
        std::vector<int> repeated;
        if (count > 0)
            repeated = {0, count / 2, count - 1};
        const Pairs pairs(count, repeated);
        const XMLAttributes attributes(pairs.pointers.data());
        const char* values[kSetNames.size()];
        std::fill(std::begin(values), std::end(values), "stale");
        kSet.Collect(attributes, values);
        for (size_t i = 0; i < kSetNames.size(); ++i)
        {
            const char* expected = kSetNames[i].empty() ? nullptr : attributes.Find(kSetNames[i]);
            EXPECT_EQ(Value(expected), Value(values[i])) << count << " " << kSetNames[i];
        }
    }
}

TEST(XMLAttributesTest, WidenConvertsAsWideStringsDo)
{
    const std::string ascii127(127, 'a');
    const std::string cases[] = {
        "",
        "Self",
        "K\xC3\xA4" "fer",                  // two-byte sequence
        "\xE6\x97\xA5\xE6\x9C\xAC",         // three-byte sequences
        "x\xF0\x9F\x98\x80y",               // a surrogate pair
        "bad \xFF byte",                    // ill-formed: U+FFFD
        "cut \xE6\x97",                     // a sequence cut short
        ascii127,                           // the longest kept on the stack
        ascii127 + "b",                     // one more
        std::string(300, 'c'),              // far beyond it
        ascii127 + "\xC3\xA9",              // non-ASCII after the stack's worth
    };
    for (const std::string& text : cases)
        EXPECT_EQ(U(WideString(text.c_str())), U(XMLAttributes::Widen(text.c_str()))) << text;

    EXPECT_EQ(u"K\u00E4fer", U(XMLAttributes::Widen("K\xC3\xA4" "fer")));
    EXPECT_EQ(u"x\U0001F600y", U(XMLAttributes::Widen("x\xF0\x9F\x98\x80y")));
    EXPECT_EQ(u"bad \uFFFD byte", U(XMLAttributes::Widen("bad \xFF byte")));
    EXPECT_EQ(129u, XMLAttributes::Widen((ascii127 + "\xC3\xA9" "z").c_str()).GetLength());
    EXPECT_EQ(u"", U(XMLAttributes::Widen(nullptr)));
}

TEST(XMLAttributesTest, NumbersReadExactlyAsTheFullReaderReadsThem)
{
    std::vector<std::string> cases = {
        "", "0", "-0", "+0", "7", "+7", "-7", " 12", "\t4", "12 ", "12abc", "-", "+", ".", "-.", ".5", "5.",
        "-.5", "0.5", "-0.25", "0.1", "0.7", "8.25", "15.75", "0.30000000000000004", "0.000", "-0.0",
        "999999999", "-999999999", "1000000000", "-1000000000", "2147483647", "2147483648", "-2147483648",
        "-2147483649", "99999999999", "123456789012345", "1234567890123456", "12345678901234.5",
        "1234567890123.45", "0.123456789012345", "0.1234567890123456", "00000000000000001",
        "000000000000000.1", "1e5", "1E-3", "1.5e2", "2.e1", "1e400", "1e-400", "0x10", "0x7c04", "1,5",
        "--1", "1-", "\xC3\xA9", "9.",
    };
    // Decimal texts of up to seventeen digits, with the point anywhere.
    uint64_t state = 0x2545F4914F6CDD1DULL;
    for (int i = 0; i < 4000; ++i)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + int(state >> 60);
        std::string text = i % 3 == 0 ? "-" : "";
        uint64_t bits = state;
        for (int d = 0; d < digits; ++d, bits /= 10)
            text += char('0' + bits % 10);
        const int point = int((state >> 8) % uint64_t(digits + 1));
        if (point < digits)
            text.insert(text.size() - size_t(point), 1, '.');
        cases.push_back(text);
    }
    for (const std::string& text : cases)
    {
        EXPECT_EQ(ParseLeadingInt32(text.c_str()), XMLAttributes::ParseInt32(text.c_str())) << text;
        EXPECT_EQ(std::bit_cast<uint64_t>(ParseLeadingDouble(text.c_str())),
                  std::bit_cast<uint64_t>(XMLAttributes::ParseDouble(text.c_str())))
            << text;
    }
    EXPECT_EQ(0, XMLAttributes::ParseInt32(nullptr));
    EXPECT_EQ(0.0, XMLAttributes::ParseDouble(nullptr));
}

TEST(XMLAttributesTest, TheValueCacheHandsOutTheValueAskedFor)
{
    XMLValueCache cache;
    EXPECT_EQ(u"Self", U(cache.Get("Self")));
    EXPECT_EQ(u"Parent", U(cache.Get("Parent")));
    EXPECT_EQ(u"Self", U(cache.Get("Self")));
    EXPECT_EQ(u"Gr\u00F6\u00DFe", U(cache.Get("Gr\xC3\xB6\xC3\x9F" "e")));
    EXPECT_EQ(u"", U(cache.Get("")));
    EXPECT_EQ(u"", U(cache.Get(nullptr)));
    const std::string longName(XMLValueCache::kMaxLength + 1, 'n');
    EXPECT_EQ(std::u16string(longName.begin(), longName.end()), U(cache.Get(longName.c_str())));

    // A copy handed out and then changed leaves the cached value alone.
    WideString changed = cache.Get("Shared");
    changed += u"!";
    EXPECT_EQ(u"Shared!", U(changed));
    EXPECT_EQ(u"Shared", U(cache.Get("Shared")));

    // A full cache still converts every value.
    for (size_t i = 0; i < XMLValueCache::kMaxEntries + 10; ++i)
    {
        const std::string name = "name" + std::to_string(i);
        ASSERT_EQ(std::u16string(name.begin(), name.end()), U(cache.Get(name.c_str())));
    }
    EXPECT_EQ(u"name3", U(cache.Get("name3")));
    EXPECT_EQ(u"Self", U(cache.Get("Self")));
    cache.Clear();
    EXPECT_EQ(u"Self", U(cache.Get("Self")));
}

} // namespace
