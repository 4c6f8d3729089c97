// Version: the reader of a version block, the program's company name,
// product name, product version and legal notice.
//
// The block is a tree of nodes, each laid out as (all numbers little-endian,
// every node starting on a 4-byte boundary of the block):
//
//     uint16 length        bytes of the whole node: header, key, value and
//                          children (not the padding after the node)
//     uint16 valueLength   bytes of a binary value, UTF-16 units of a text
//                          value (its terminating zero included)
//     uint16 type          0 binary, 1 text
//     key                  UTF-16 units up to and including a zero unit
//     padding              to the next 4-byte boundary
//     value
//     padding              to the next 4-byte boundary
//     children             nodes, each padded to a 4-byte boundary
//
// The root node is "VS_VERSION_INFO".  Below it, "VarFileInfo" holds
// "Translation", a binary value of (language id, code page) pairs of 16-bit
// numbers, and "StringFileInfo" holds one table per pair, named by the pair
// as 8 hexadecimal digits ("000004b0"), whose children are the texts by key.
// Paths name nodes by key, one backslash before each
// ("\StringFileInfo\000004b0\CompanyName"); keys compare with ASCII letters
// folded.
//
// The program's own block is built at compile time (Version.cpp) and
// embedded: translation 0x0000 / 0x04B0 (neutral language, UTF-16), company
// "Sorvane", product "Velunar Pro 49 Preset Editor", version "1.0.4".
//
// A Version is made for one read and dropped; it never changes once made.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/String.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace SV
{

// Error ids of the constructor's failures.
inline constexpr int32_t kVersionErrorNoTranslation = 900; // no "\VarFileInfo\Translation"
inline constexpr int32_t kVersionErrorUnreadable = 901;    // the block is not a well-formed tree
inline constexpr int32_t kVersionErrorEmpty = 902;         // the block has no bytes, or says it has none
inline constexpr int32_t kVersionErrorMissing = 903;       // there is no block

// The language ids (Windows LANGIDs) the translation is chosen for.
struct VersionLanguages
{
    uint16_t user = 0x0409;
    uint16_t system = 0x0409;
};

// One node of a version block, for building one.
struct VersionNode
{
    enum Type : uint16_t
    {
        kBinary = 0,
        kText = 1,
    };

    std::u16string_view key;
    Type type = kBinary;
    // The value of a binary node.
    std::span<const uint8_t> binary = {};
    // The value of a text node; its terminating zero is written too.
    std::u16string_view text = {};
    std::span<const VersionNode> children = {};
};

// The block of a tree.  Throws "Invalid Argument" when a node would be longer
// than 65,535 bytes.
std::vector<uint8_t> EncodeVersionBlock(const VersionNode& root);

// The program's own block.
std::span<const uint8_t> GetProgramVersionBlock() noexcept;

// The text of a failure with an error id: the framework string
// "EXCEPTION_ID" with the id for its "%d" when the framework application
// exists and its framework string table holds that string; otherwise "The
// application encountered problems during startup and will now close.
// (Error code = <id>)".
WideString FormatErrorIdText(int32_t errorId);

class Version
{
public:
    // The program's own block.
    explicit Version(const VersionLanguages& languages = {});
    // A copy of block.  A block without data (a null span) is missing.
    // Throws "Runtime Error" with the error-id text as its reason from
    // "SV::Version::Version": 903 missing, 902 empty, 901 not a well-formed
    // tree (nothing is ever read past the block's end), 900 without the
    // translation table.  The translation is the table's first entry whose
    // primary language (low 10 bits) is the user's, else the system's, else
    // English (9), else the first entry; a table without entries leaves
    // none, and every text is then empty.
    explicit Version(std::span<const uint8_t> block, const VersionLanguages& languages = {});

    // The text of key in the chosen translation's table; empty when absent.
    WideString GetStringFileInfo(const char* key) const;
    WideString GetCompanyName() const;
    WideString GetProductName() const;
    WideString GetProductVersion() const;

    // Whether a translation was chosen, and its language id and code page.
    bool HasTranslation() const noexcept { return hasTranslation; }
    uint16_t GetTranslationLanguage() const noexcept { return language; }
    uint16_t GetTranslationCodePage() const noexcept { return codePage; }

private:
    std::vector<uint8_t> block;
    bool hasTranslation = false;
    uint16_t language = 0;
    uint16_t codePage = 0;
};

} // namespace SV
