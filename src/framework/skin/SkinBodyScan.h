// Finding the bodies of a skin document's top-level skins without parsing
// them, so that the reader can pass over the body of a skin it does not
// build yet.
//
// The scan walks the document's tags (quoted attribute values, comments,
// CDATA sections and processing instructions kept apart) and notes every
// Skin element that is not empty and does not lie inside another one: where
// its start tag ends, where its end tag begins, how many elements its body
// holds and how many line breaks.  A body counts as plain when reading it for
// a waiting skin would do nothing but check its controls: its direct children
// are SubControl elements, everything inside is a SubControl, Skin,
// CreateParamList or CreateParam element, every SubControl names its Class
// and Name, and the controls nest no deeper than maxControlDepth (counting
// the skin's root as one level).  Only a plain body may be passed over.
//
// A document the scan cannot follow (a document type declaration, a tag that
// does not end) gives no bodies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SV
{

struct SkinBody
{
    size_t startTagEnd = 0; // just after the start tag's '>'
    size_t endTagBegin = 0; // at the end tag's '<'
    uint64_t elements = 0;  // start tags in the body
    size_t lineBreaks = 0;  // '\n' in the body
    bool plain = false;
    bool hasParameterList = false;
    // The last SubControl's start tag: [lastControlBegin, lastControlEnd)
    // from its name to its '>' (empty when the body has none).
    size_t lastControlBegin = 0;
    size_t lastControlEnd = 0;
};

// The value of the attribute in a start tag's text (as FindSkinBodies gives
// it), without entity references; false when the tag has none or its value
// holds a reference.
bool FindTagAttribute(const uint8_t* data, size_t begin, size_t end, std::string_view name, std::string& value);

std::vector<SkinBody> FindSkinBodies(const uint8_t* data, size_t size, int32_t maxControlDepth);

} // namespace SV
