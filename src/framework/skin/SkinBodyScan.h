// Finding the body of a skin document's top-level skin without parsing it,
// so that the reader can pass over the body of a skin it does not build yet.
//
// The scan walks the body's tags (quoted attribute values, comments, CDATA
// sections and processing instructions kept apart) to the skin's end tag:
// where that begins, how many elements the body holds and how many line
// breaks.  A body counts as plain when reading it for a waiting skin would do
// nothing but check its controls: its direct children are SubControl
// elements, everything inside is a SubControl, Skin, CreateParamList or
// CreateParam element, every SubControl names its Class and Name, and the
// controls nest no deeper than maxControlDepth.  Only a plain body may be
// passed over.
#pragma once

#include <cstddef>
#include <cstdint>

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
};

// The next Skin start tag at or after from that is not empty: the position
// of its '<' (size_t(-1) when there is none, or when the text that follows
// cannot be followed), with startTagEnd just after its '>'.  A text that only
// looks like a tag (inside a comment) may be found; it is for the caller to
// check that the reader met an element there.
size_t FindSkinStartTag(const uint8_t* data, size_t size, size_t from, size_t& startTagEnd);

// The body of the skin whose start tag ends at startTagEnd, up to its end
// tag; false when the body cannot be followed to its end.
bool ScanSkinBody(const uint8_t* data, size_t size, size_t startTagEnd, int32_t maxControlDepth, SkinBody& body);

} // namespace SV
