/*
 * Encodes a tree of version nodes into bytes and reads texts back out of such a block. NodeLength
 * measures the tree and WriteNode fills a zeroed buffer of that size, the same code serving the
 * compile-time block and EncodeVersionBlock. The constructor copies a block, checks its whole tree
 * with ReadNode and CheckChildren, and settles the translation. The text getters then build a path
 * from that translation and let FindNode walk the copy.
 */
#include "editor/services/Version.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/skin/StringTable.h"

#include <array>
#include <charconv>
#include <new>
#include <optional>
#include <string>

namespace SV
{

namespace
{

constexpr const char* kConstructorName = "SV::Version::Version";

// Nodes deeper than this make a block unreadable (the program's own is three
// levels deep).
constexpr int kMaxDepth = 16;

constexpr std::size_t kHeaderBytes = 6;

// Rounds up to a multiple of 4: 6 gives 8, and 8 stays 8.
constexpr std::size_t Align4(std::size_t n)
{
    return (n + 3) & ~std::size_t(3);
}

// ---------------------------------------------------------------------------
// Writing a block (at compile time for the program's own, at run time for
// tests)

constexpr std::size_t ValueBytes(const VersionNode& node)
{
    // A text counts its terminating zero, so an empty text still takes 2 bytes, while an empty
    // binary value takes none and is not written.
    return node.type == VersionNode::kText ? (node.text.size() + 1) * 2 : node.binary.size();
}

// The node's value length field: units of a text, bytes of a binary value.
constexpr std::size_t ValueLengthField(const VersionNode& node)
{
    return node.type == VersionNode::kText ? node.text.size() + 1 : node.binary.size();
}

// Bytes from the node's start to its end (without the padding after it).
constexpr std::size_t NodeLength(const VersionNode& node)
{
    // Header, key and the key's zero: the 15 units of "VS_VERSION_INFO" give 6 + 32 = 38.
    std::size_t length = kHeaderBytes + (node.key.size() + 1) * 2;
    const std::size_t value = ValueBytes(node);
    if (value > 0)
        length = Align4(length) + value;
    // Padding is added before a part, not after it, so the padding behind the last child is not
    // counted. WriteNode has to align at the same points, or its offsets would drift from these
    // lengths.
    for (const VersionNode& child : node.children)
        length = Align4(length) + NodeLength(child);
    return length;
}

// Not constexpr, so reaching it while the program's own block is being built stops the compilation
// instead of throwing.
[[noreturn]] void ThrowNodeTooLong()
{
    SV_THROW_INVALID_ARGUMENT("A version node is longer than 65535 bytes", "SV::EncodeVersionBlock");
}

// Bytes is a std::array at compile time and a std::vector at run time; only indexing is asked of
// it.
template <class Bytes>
constexpr void Put16(Bytes& out, std::size_t at, std::size_t value)
{
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Writes the node at offset at (a multiple of 4) of out, which is long
// enough and zero-filled.
template <class Bytes>
constexpr void WriteNode(const VersionNode& node, std::size_t at, Bytes& out)
{
    const std::size_t length = NodeLength(node);
    const std::size_t valueLength = ValueLengthField(node);
    // Both fields are 16 bits wide; Put16 would cut a larger number, and the block would no longer
    // match its own lengths.
    if (length > 0xFFFF || valueLength > 0xFFFF)
        ThrowNodeTooLong();
    Put16(out, at, length);
    Put16(out, at + 2, valueLength);
    Put16(out, at + 4, node.type);
    std::size_t p = at + kHeaderBytes;
    for (const char16_t unit : node.key)
    {
        Put16(out, p, unit);
        p += 2;
    }
    p += 2; // the key's zero
    if (ValueBytes(node) > 0)
    {
        p = Align4(p);
        if (node.type == VersionNode::kText)
        {
            for (const char16_t unit : node.text)
            {
                Put16(out, p, unit);
                p += 2;
            }
            // The text's zero is only stepped over: the buffer is zero-filled, which also supplies
            // the padding.
            p += 2;
        }
        else
        {
            for (const uint8_t byte : node.binary)
                out[p++] = byte;
        }
    }
    for (const VersionNode& child : node.children)
    {
        p = Align4(p);
        WriteNode(child, p, out);
        // The child's length leaves out its padding, which Align4 adds at the start of the next
        // turn.
        p += NodeLength(child);
    }
}

// ---------------------------------------------------------------------------
// The program's own block

constexpr VersionNode kProgramStrings[] = {
    {.key = u"CompanyName", .type = VersionNode::kText, .text = u"Sorvane"},
    {.key = u"ProductName", .type = VersionNode::kText, .text = u"Velunar Pro 49 Preset Editor"},
    {.key = u"ProductVersion", .type = VersionNode::kText, .text = u"1.0.4"},
    {.key = u"LegalCopyright",
     .type = VersionNode::kText,
     .text = u"Copyright (C) 2026 Sorvane. All rights reserved."},
};
// Language 0x0000 (neutral), code page 0x04B0 (UTF-16).
constexpr uint8_t kProgramTranslation[] = {0x00, 0x00, 0xB0, 0x04};
// The key has to be the translation above as GetStringFileInfo spells it, language first and then
// code page; if the two differ, the texts are not found.
constexpr VersionNode kProgramTables[] = {
    {.key = u"000004b0", .children = kProgramStrings},
};
constexpr VersionNode kProgramTranslations[] = {
    {.key = u"Translation", .binary = kProgramTranslation},
};
constexpr VersionNode kProgramSections[] = {
    {.key = u"StringFileInfo", .children = kProgramTables},
    {.key = u"VarFileInfo", .children = kProgramTranslations},
};
constexpr VersionNode kProgramRoot = {.key = u"VS_VERSION_INFO", .children = kProgramSections};

// An array's size must be a constant, so the tree is measured here before it is written.
constexpr std::size_t kProgramBlockSize = NodeLength(kProgramRoot);

constexpr std::array<uint8_t, kProgramBlockSize> kProgramBlock = [] {
    std::array<uint8_t, kProgramBlockSize> out{};
    WriteNode(kProgramRoot, 0, out);
    return out;
}();

// ---------------------------------------------------------------------------
// Reading a block

// Where a node's parts lie in its block (offsets from the block's start).
struct NodeView
{
    std::size_t begin = 0;
    // One past the node's last byte, without the padding that follows.
    std::size_t end = 0;
    std::size_t keyBegin = 0;
    // Units before the key's zero.
    std::size_t keyUnits = 0;
    std::size_t valueBegin = 0;
    std::size_t valueBytes = 0;
    // May lie up to 3 bytes past end when nothing follows the key or value; the loops over
    // children test against end first and then do not run.
    std::size_t childrenBegin = 0;
};

// Does no range check of its own: the caller must know that at + 1 lies inside the block.
uint16_t Read16(std::span<const uint8_t> block, std::size_t at)
{
    return static_cast<uint16_t>(block[at] | (block[at + 1] << 8));
}

// The node at offset at, which must end by limit; nothing when it does not
// fit or is malformed.
std::optional<NodeView> ReadNode(std::span<const uint8_t> block, std::size_t at, std::size_t limit)
{
    // at > limit is tested before the subtraction, which is unsigned and would wrap round.
    if (at % 4 != 0 || at > limit || limit - at < kHeaderBytes)
        return std::nullopt;
    NodeView node;
    node.begin = at;
    const std::size_t length = Read16(block, at);
    // The smallest node is 8 bytes, the header and the zero of an empty key.
    if (length < kHeaderBytes + 2 || length > limit - at)
        return std::nullopt;
    node.end = at + length;
    const uint16_t valueLength = Read16(block, at + 2);
    const uint16_t type = Read16(block, at + 4);
    if (type != VersionNode::kBinary && type != VersionNode::kText)
        return std::nullopt;

    node.keyBegin = at + kHeaderBytes;
    std::size_t p = node.keyBegin;
    for (;;)
    {
        // p moves by 2 only after this test, so it never passes the end and the subtraction cannot
        // wrap.
        if (node.end - p < 2)
            return std::nullopt; // the key has no zero within the node
        const uint16_t unit = Read16(block, p);
        p += 2;
        if (unit == 0)
            break;
    }
    node.keyUnits = (p - 2 - node.keyBegin) / 2;

    // A text's length field counts units: "1.0.4" with its zero is 6 units, so 12 bytes.
    node.valueBytes = type == VersionNode::kText ? std::size_t(valueLength) * 2 : std::size_t(valueLength);
    node.valueBegin = Align4(p);
    if (node.valueBytes > 0)
    {
        // Aligning may have carried valueBegin past the end, so that is tested before the
        // subtraction.
        if (node.valueBegin > node.end || node.end - node.valueBegin < node.valueBytes)
            return std::nullopt;
        node.childrenBegin = Align4(node.valueBegin + node.valueBytes);
    }
    else
    {
        node.childrenBegin = node.valueBegin;
    }
    return node;
}

// Whether every node below node is well formed and lies inside its parent.
bool CheckChildren(std::span<const uint8_t> block, const NodeView& node, int depth)
{
    // Bounds the recursion, so that a deeply nested block is refused instead of using up the
    // stack. The root counts as depth 1, so nodes down to level 16 pass.
    if (depth > kMaxDepth)
        return false;
    for (std::size_t p = node.childrenBegin; p < node.end;)
    {
        const std::optional<NodeView> child = ReadNode(block, p, node.end);
        if (!child || !CheckChildren(block, *child, depth + 1))
            return false;
        // ReadNode accepts no node under 8 bytes, so p moves forward and the loop ends.
        p = Align4(child->end);
    }
    return true;
}

bool KeyEquals(std::span<const uint8_t> block, const NodeView& node, std::u16string_view key)
{
    if (node.keyUnits != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (ToLowerAscii(char16_t(Read16(block, node.keyBegin + 2 * i))) != ToLowerAscii(key[i]))
            return false;
    return true;
}

// The node a path names ("\A\B"; empty parts are skipped), in a block whose
// tree has been checked.
std::optional<NodeView> FindNode(std::span<const uint8_t> block, std::u16string_view path)
{
    // An empty path, or one of backslashes only, names the root itself.
    std::optional<NodeView> node = ReadNode(block, 0, block.size());
    while (node && !path.empty())
    {
        const std::size_t cut = path.find(u'\\');
        const std::u16string_view part = path.substr(0, cut);
        // For "\VarFileInfo\Translation" the first turn cuts off the empty part before the leading
        // backslash, the second "VarFileInfo" and the third "Translation".
        path = cut == std::u16string_view::npos ? std::u16string_view() : path.substr(cut + 1);
        if (part.empty())
            continue;
        std::optional<NodeView> found;
        // Where several children share a key, the first one is taken.
        for (std::size_t p = node->childrenBegin; p < node->end && !found;)
        {
            const std::optional<NodeView> child = ReadNode(block, p, node->end);
            if (!child)
                break;
            if (KeyEquals(block, *child, part))
                found = child;
            p = Align4(child->end);
        }
        // Without a match node becomes empty, which ends the outer loop and is the answer.
        node = found;
    }
    return node;
}

// The reason of a failure with an error id, as UTF-8.
std::string ErrorReason(int32_t errorId)
{
    const NarrowString text = NarrowFromWide(FormatErrorIdText(errorId));
    return std::string(text.GetData(), text.GetLength());
}

void AppendHex4(std::u16string& out, uint16_t value)
{
    // Leading zeros are kept, so 0x04B0 gives "04b0". Lower case is no restriction, since
    // KeyEquals folds ASCII letters.
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

std::vector<uint8_t> EncodeVersionBlock(const VersionNode& root)
{
    std::vector<uint8_t> out(NodeLength(root), 0);
    WriteNode(root, 0, out);
    return out;
}

std::span<const uint8_t> GetProgramVersionBlock() noexcept
{
    return kProgramBlock;
}

WideString FormatErrorIdText(int32_t errorId)
{
    WideString format(
        u"The application encountered problems during startup and will now close.  (Error code = %d)");
    if (LFrameworkApp* app = GetFrameworkApp(); app != nullptr && app->GetFrameworkStrings())
        app->GetFrameworkStrings()->GetString(u"EXCEPTION_ID", format);

    // The id takes the place of the first "%d"; "%%" is one "%"; any other
    // "%" stays as it is.
    char digits[16] = {};
    // 16 characters are enough for any int32_t: the longest, -2147483648, has 11. to_chars writes
    // no terminating zero, so the digits end at converted.ptr.
    const auto converted = std::to_chars(digits, digits + sizeof digits, errorId);
    const std::u16string_view text(format.GetData(), format.GetLength());
    std::u16string out;
    bool placed = false;
    // With the id 901, "50%% (%d, %d)" becomes "50% (901, %d)".
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'%' && i + 1 < text.size())
        {
            if (text[i + 1] == u'%')
            {
                out += u'%';
                ++i;
                continue;
            }
            if (text[i + 1] == u'd' && !placed)
            {
                for (const char* d = digits; d != converted.ptr; ++d)
                    out += char16_t(*d);
                placed = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return WideString(out.c_str(), uint32_t(out.size()));
}

Version::Version(const VersionLanguages& languages) : Version(GetProgramVersionBlock(), languages)
{
}

Version::Version(std::span<const uint8_t> source, const VersionLanguages& languages)
{
    if (source.data() == nullptr)
        SV_THROW_RUNTIME_ERROR(ErrorReason(kVersionErrorMissing), kConstructorName);
    // A length field of 0 counts as empty; this comes before the tree check, which would report
    // the same block as unreadable.
    if (source.empty() || (source.size() >= 2 && Read16(source, 0) == 0))
        SV_THROW_RUNTIME_ERROR(ErrorReason(kVersionErrorEmpty), kConstructorName);
    try
    {
        // With a copy of its own the object does not depend on the caller's bytes, and the check
        // below holds for later reads.
        block.assign(source.begin(), source.end());
    }
    catch (const std::bad_alloc&)
    {
        SV_THROW_BAD_ALLOC();
    }

    // The whole tree is checked once, so that no later read can leave it.
    const std::optional<NodeView> root = ReadNode(block, 0, block.size());
    if (!root || !KeyEquals(block, *root, u"VS_VERSION_INFO") || !CheckChildren(block, *root, 1))
        SV_THROW_RUNTIME_ERROR(ErrorReason(kVersionErrorUnreadable), kConstructorName);

    const std::optional<NodeView> table = FindNode(block, u"\\VarFileInfo\\Translation");
    if (!table)
        SV_THROW_RUNTIME_ERROR(ErrorReason(kVersionErrorNoTranslation), kConstructorName);

    // Whole pairs only: a value of 6 bytes holds one entry, and its last 2 bytes are ignored.
    const std::size_t entries = table->valueBytes / 4;
    const auto entryLanguage = [&](std::size_t i) { return Read16(block, table->valueBegin + 4 * i); };
    const auto firstWithPrimary = [&](uint16_t primary) -> std::optional<std::size_t> {
        // The sublanguage is masked away: 0x0409 and 0x0809 both give 9, so a user with one is
        // served by an entry for the other.
        for (std::size_t i = 0; i < entries; ++i)
            if ((entryLanguage(i) & 0x3FF) == primary)
                return i;
        return std::nullopt;
    };
    std::optional<std::size_t> chosen = firstWithPrimary(languages.user & 0x3FF);
    if (!chosen)
        chosen = firstWithPrimary(languages.system & 0x3FF);
    if (!chosen)
        chosen = firstWithPrimary(9);
    // The program's own block ends up here with the default languages: its single entry has
    // primary language 0, and the three searches look for 9.
    if (!chosen && entries > 0)
        chosen = 0;
    if (chosen)
    {
        hasTranslation = true;
        language = entryLanguage(*chosen);
        codePage = Read16(block, table->valueBegin + 4 * *chosen + 2);
    }
}

WideString Version::GetStringFileInfo(const char* key) const
{
    if (!hasTranslation || key == nullptr)
        return WideString();
    const WideString wideKey(key);
    // Language 0, code page 0x04B0 and the key "ProductName" give
    // "\StringFileInfo\000004b0\ProductName". A backslash inside the key would be taken as one
    // more step of the path.
    std::u16string path = u"\\StringFileInfo\\";
    AppendHex4(path, language);
    AppendHex4(path, codePage);
    path += u'\\';
    path.append(wideKey.GetData(), wideKey.GetLength());

    const std::optional<NodeView> node = FindNode(block, path);
    if (!node)
        return WideString();
    std::u16string value;
    // Testing i + 1 keeps a value with an odd number of bytes from being read past its end. The
    // text stops at the first zero, so the counted terminator is not part of it.
    for (std::size_t i = 0; i + 1 < node->valueBytes; i += 2)
    {
        const char16_t unit = char16_t(Read16(block, node->valueBegin + i));
        if (unit == 0)
            break;
        value += unit;
    }
    return WideString(value.c_str(), uint32_t(value.size()));
}

WideString Version::GetCompanyName() const
{
    return GetStringFileInfo("CompanyName");
}

WideString Version::GetProductName() const
{
    return GetStringFileInfo("ProductName");
}

WideString Version::GetProductVersion() const
{
    return GetStringFileInfo("ProductVersion");
}

} // namespace SV
