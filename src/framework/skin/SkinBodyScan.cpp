/*
 * Walks the raw bytes of a skin document tag by tag, so that a skin's extent is known without
 * building anything from it. FindSkinStartTag finds a Skin start tag that is not empty; the
 * position after it is where ScanSkinBody begins, which follows the nesting down to the matching
 * end tag. Both get past attributes through ReadStartTag, so a '>' in a quoted value ends nothing.
 * No state is kept between calls, and text that runs out too early is reported as a failure.
 */
#include "framework/skin/SkinBodyScan.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace SV
{

namespace
{

bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The '=' counts as an end so that an attribute's name stops before its value.
bool IsNameEnd(uint8_t c)
{
    return IsSpace(c) || c == '/' || c == '>' || c == '=';
}

constexpr size_t kNotFound = size_t(-1);

// The position just after the first occurrence of the text at or after from.
size_t After(const uint8_t* data, size_t size, size_t from, std::string_view text)
{
    // This also keeps the unsigned size - from below from wrapping around.
    if (from >= size)
        return kNotFound;
    const void* found = memmem(data + from, size - from, text.data(), text.size());
    return found == nullptr ? kNotFound : size_t(static_cast<const uint8_t*>(found) - data) + text.size();
}

// One start tag read from just after its '<'.
struct StartTag
{
    std::string_view name;
    size_t end = 0; // just after '>'; 0 when the tag does not end
    bool empty = false;
    bool hasClass = false;
    bool hasName = false;
};

// Starts at the first byte of the name and returns with end still 0 when the bytes run out before
// the tag closes. The name points into data, so it is valid only as long as those bytes are.
StartTag ReadStartTag(const uint8_t* data, size_t size, size_t at)
{
    StartTag tag;
    size_t p = at;
    while (p < size && !IsNameEnd(data[p]))
        ++p;
    tag.name = std::string_view(reinterpret_cast<const char*>(data + at), p - at);
    while (p < size)
    {
        const uint8_t c = data[p];
        if (c == '>')
        {
            tag.end = p + 1;
            return tag;
        }
        if (c == '/' && p + 1 < size && data[p + 1] == '>')
        {
            tag.empty = true;
            tag.end = p + 2;
            return tag;
        }
        if (c == '"' || c == '\'')
        {
            // Only the same kind of quote closes the value, so "it's > 1" is passed over as one
            // piece.
            const void* close = std::memchr(data + p + 1, c, size - p - 1);
            if (close == nullptr)
                return tag;
            p = size_t(static_cast<const uint8_t*>(close) - data) + 1;
            continue;
        }
        if (IsSpace(c))
        {
            ++p;
            continue;
        }
        // An attribute's name.
        const size_t begin = p;
        while (p < size && !IsNameEnd(data[p]))
            ++p;
        const std::string_view attribute(reinterpret_cast<const char*>(data + begin), p - begin);
        tag.hasClass = tag.hasClass || attribute == "Class";
        tag.hasName = tag.hasName || attribute == "Name";
        // The '=' before a value comes here too: in Class="A" the name stops at '=', the next turn
        // reads an empty name there, and this step moves on to the quote. Without it the loop
        // would never advance.
        if (p == begin)
            ++p; // a stray '=' or '/'
    }
    return tag;
}

} // namespace

size_t FindSkinStartTag(const uint8_t* data, size_t size, size_t from, size_t& startTagEnd)
{
    constexpr std::string_view kOpen = "<Skin";
    while (data != nullptr && from < size)
    {
        const void* found = memmem(data + from, size - from, kOpen.data(), kOpen.size());
        if (found == nullptr)
            return kNotFound;
        const size_t lt = size_t(static_cast<const uint8_t*>(found) - data);
        const size_t after = lt + kOpen.size();
        if (after >= size)
            return kNotFound;
        if (!IsNameEnd(data[after]) || data[after] == '=')
        {
            from = after; // a longer name ("Skins")
            continue;
        }
        const StartTag tag = ReadStartTag(data, size, lt + 1);
        if (tag.end == 0)
            return kNotFound;
        if (!tag.empty)
        {
            startTagEnd = tag.end;
            return lt;
        }
        // Going on after the whole empty tag keeps a "<Skin" inside one of its attribute values
        // from being found.
        from = tag.end;
    }
    return kNotFound;
}

// On false the body is only partly filled and plain may still be true, so the result has to be
// checked first. Clearing plain does not stop the scan: the end tag and the counts are still
// worked out.
bool ScanSkinBody(const uint8_t* data, size_t size, size_t startTagEnd, int32_t maxControlDepth, SkinBody& body)
{
    body = SkinBody();
    body.startTagEnd = startTagEnd;
    body.plain = true;
    if (data == nullptr || startTagEnd > size)
        return false;
    // The open elements below the skin (0 at its direct children), and
    // which of them are SubControls.
    int64_t depth = 0;
    // Holds one entry for each open element, so its size equals depth and back() is valid whenever
    // depth is above 0.
    std::vector<bool> openControls;
    int64_t openControlCount = 0;
    size_t p = startTagEnd;
    while (p < size)
    {
        const void* found = std::memchr(data + p, '<', size - p);
        if (found == nullptr)
            return false;
        const size_t lt = size_t(static_cast<const uint8_t*>(found) - data);
        if (lt + 1 >= size)
            return false;
        const uint8_t next = data[lt + 1];
        if (next == '?' || next == '!')
        {
            // Comments and the like are more than controls to check.
            body.plain = false;
            size_t end;
            if (next == '?')
                end = After(data, size, lt + 2, "?>");
            else if (size - lt >= 4 && std::memcmp(data + lt, "<!--", 4) == 0)
                end = After(data, size, lt + 4, "-->");
            else if (size - lt >= 9 && std::memcmp(data + lt, "<![CDATA[", 9) == 0)
                end = After(data, size, lt + 9, "]]>");
            else
                return false;
            if (end == kNotFound)
                return false;
            p = end;
            continue;
        }
        // End tags are matched by nesting alone; their names are not compared.
        if (next == '/')
        {
            const void* close = std::memchr(data + lt, '>', size - lt);
            if (close == nullptr)
                return false;
            p = size_t(static_cast<const uint8_t*>(close) - data) + 1;
            if (depth == 0)
            {
                // The skin's own end tag.
                body.endTagBegin = lt;
                for (const uint8_t* q = data + startTagEnd; q < data + lt;)
                {
                    const void* line = std::memchr(q, '\n', size_t(data + lt - q));
                    if (line == nullptr)
                        break;
                    ++body.lineBreaks;
                    q = static_cast<const uint8_t*>(line) + 1;
                }
                return true;
            }
            --depth;
            openControlCount -= openControls.back() ? 1 : 0;
            openControls.pop_back();
            continue;
        }
        const StartTag tag = ReadStartTag(data, size, lt + 1);
        if (tag.end == 0)
            return false;
        p = tag.end;
        ++body.elements;
        const bool control = tag.name == "SubControl";
        if (depth == 0 ? !control
                       : !(control || tag.name == "Skin" || tag.name == "CreateParamList" ||
                           tag.name == "CreateParam"))
            body.plain = false;
        if (tag.name == "CreateParamList")
            body.hasParameterList = true;
        // With a maxControlDepth of 2, a control inside another gives 1 + 1 = 2 and passes, while
        // one level more gives 3 and clears plain. Skin and parameter elements in between add no
        // level.
        if (control)
        {
            if (!tag.hasClass || !tag.hasName)
                body.plain = false;
            // The root's children are the first level; each control open
            // around this one adds one.
            if (1 + openControlCount > maxControlDepth)
                body.plain = false;
        }
        // An empty tag has no end tag to undo these steps, so it must leave the depth alone.
        if (!tag.empty)
        {
            ++depth;
            openControls.push_back(control);
            openControlCount += control ? 1 : 0;
        }
    }
    return false;
}

} // namespace SV
