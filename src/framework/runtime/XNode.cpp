/*
 * Implements a tree of typed values that is read from and written to XML property lists.
 * Dictionaries and arrays hold counted references to their children, so one node may sit in
 * several containers and is deleted when the last one lets go. A change travels up the parent
 * lists as a dirty mark, and volatile nodes stop it. Loading runs expat, whose callbacks build
 * nodes level by level in a ParseState; saving walks the tree without recursion into a memory text
 * that then goes to the file. Text that XML cannot carry takes a private escape that the reader
 * undoes.
 */
#include "framework/runtime/XNode.h"

#include "framework/runtime/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace SV
{

namespace
{

// GetText returns a reference, so its empty answer has to be an object that outlives the call.
const std::string kEmptyText;

// A fixed set of six ASCII blanks, where isspace would answer according to the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Both strings must end in a null character. The loop stops at the first end it meets, so the
// final test holds only when both end together: "dict" and "dictionary" are told apart there.
bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        if (ToLowerAscii(*a) != ToLowerAscii(*b))
            return false;
    }
    return *a == *b;
}

// Letters count on from 10 up to 35, so a caller has to compare the result with its base; 99 for
// other characters is above both 10 and 16 and ends a number the same way.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Reads an integer the way a C long is read in base 0 (decimal, "0x"
// hexadecimal, leading-zero octal, leading blanks skipped, 0 when there are
// no digits), without the locale, and clamps the result to 32 bits.
int32_t ParseInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '0')
    {
        // The prefix counts only with a hexadecimal digit behind it: "0x1F" gives 31, while "0xg"
        // falls to base 8, reads the 0, stops at the x and gives 0.
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16)
        {
            base = 16;
            i += 2;
        }
        else
        {
            base = 8;
        }
    }
    uint64_t magnitude = 0;
    // The negative side reaches one further: "-2147483648" is kept as it is, "2147483648" becomes
    // 2147483647.
    const uint64_t limit = negative ? uint64_t(INT32_MAX) + 1 : uint64_t(INT32_MAX);
    for (; i < text.size(); ++i)
    {
        int digit = DigitValue(text[i]);
        if (digit >= base)
            break;
        // Before this step magnitude is at most limit + 1, so multiplying by 16 and adding 15
        // stays far inside 64 bits however many digits follow.
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            magnitude = limit + 1; // keep saturated, never overflow
    }
    if (magnitude > limit)
        magnitude = limit;
    // Negated in 64 bits because 2147483648 has no positive int32_t form.
    return negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
}

// The power of ten of the leading digit of a decimal number such as
// "123.4e5" (here 7), with the exponent saturated; used to tell an overflow
// from an underflow.
long DecimalExponent(const char* first, const char* last)
{
    // The first nonzero digit fixes position, and further digits in front of the point raise it by
    // one. In "123.4e5" it reaches 2 and the exponent adds 5. In "0.001" two zeros stand between
    // the point and the 1, which gives -(2 + 1) = -3.
    long position = 0;
    bool seenPoint = false, seenDigit = false;
    long leading = 0;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E'; ++p)
    {
        if (*p == '.')
        {
            seenPoint = true;
            continue;
        }
        if (!seenDigit && *p == '0')
        {
            if (seenPoint)
                ++leading;
            continue;
        }
        if (!seenDigit)
        {
            seenDigit = true;
            position = seenPoint ? -(leading + 1) : 0;
        }
        else if (!seenPoint)
        {
            ++position;
        }
    }
    long exponent = 0;
    if (p < last)
    {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        // The cap keeps a long run of exponent digits from overflowing; 100000 is still far
        // outside the range of a double.
        for (; p < last && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 100000L);
        if (negative)
            exponent = -exponent;
    }
    return position + exponent;
}

// Reads a decimal real into a float without the locale.  Out-of-range values
// clamp to the largest float; text without a number gives 0.
float ParseReal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // The sign is taken by hand because from_chars refuses a leading plus. A second sign, as in
    // "+-5", fails the digit test below and gives 0.
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // Decimal only: no "inf", "nan" or hexadecimal forms.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0f;
    double value = 0.0;
    // from_chars reports overflow and underflow with the same code and leaves value untouched, so
    // DecimalExponent has to decide: "1e400" yields 400 and becomes the largest double, "1e-400"
    // yields -400 and becomes 0.
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = DecimalExponent(first, result.ptr) >= 0 ? DBL_MAX : 0.0;
    else if (result.ec != std::errc())
        value = 0.0;
    // A number such as "1e39" fits a double but not a float; the conversion below has no defined
    // result for it unless it is cut here first.
    if (value > FLT_MAX)
        value = FLT_MAX;
    float f = float(value);
    return negative ? -f : f;
}

// Writes six decimals with a point whatever the locale, since ParseReal would stop at a comma. The
// largest float has 39 digits before the point, so the buffer has ample room.
std::string FormatReal(float value)
{
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), double(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

// Text in the document.
//
// Key names and string and data values go out with the five entities of XML
// ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;") and a carriage return as the
// character reference "&#13;" (a raw one would read back as a line feed).
//
// Some text XML 1.0 cannot carry at all, not even as a character reference:
// a control character other than tab, line feed and carriage return, bytes
// that are no UTF-8 (an encoded surrogate included), U+FFFE and U+FFFF.  A
// reader refuses the whole document for one of them, so such text is written
// in an escape of our own instead: its element gets the attribute
// escaped="true", each byte of such a character is written as "\xHH" (two
// upper-case hexadecimal digits) and each backslash as "\\"; everything
// else is written as usual.  The reader undoes the escape only in elements
// that carry the attribute, so ordinary text is written exactly as it always
// was (a backslash in it stays a single backslash) and the two forms cannot
// be mistaken for each other.

// The length of the character at text[at] when it is one XML 1.0 may carry,
// else 0: strict UTF-8 (no overlong form, no surrogate, nothing above
// U+10FFFF).
size_t XmlCharLength(std::string_view text, size_t at)
{
    // at must lie inside text. The lead byte gives the length and the first bits, and each
    // following byte adds six more. For E2 82 AC the code goes 0x2, 0x82, 0x20AC; that is at least
    // 0x800 and not excluded below, so the answer is 3.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return (lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r') ? 1 : 0;
    size_t length;
    uint32_t code;
    uint32_t lowest;
    // C0 and C1 could only begin overlong forms and F5 upwards would pass U+10FFFF, so these
    // bytes, like a continuation byte without a lead, end in the 0 branch.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        code = lead & 0x1Fu;
        lowest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        code = lead & 0x0Fu;
        lowest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        code = lead & 0x07u;
        lowest = 0x10000;
    }
    else
    {
        return 0;
    }
    // A character cut off by the end of the text counts as one that cannot be carried. The
    // subtraction cannot wrap because at is below the size.
    if (text.size() - at < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // lowest is what catches overlong forms of three and four bytes: E0 80 80 decodes to 0, which
    // is below 0x800.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF)
        return 0;
    return length;
}

// Whether text needs the escape of our own.
bool NeedsByteEscape(std::string_view text)
{
    // Advances by whole characters, so a continuation byte is judged only as part of its
    // character, and the first unfit one settles the answer.
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = XmlCharLength(text, i);
        if (length == 0)
            return true;
        i += length;
    }
    return false;
}

// Begins with a blank so that it can follow the element name or another attribute directly.
// OnStart looks for this attribute name, so the two must change together.
const char kEscapedAttribute[] = " escaped=\"true\"";

// The text as it goes into the document; byteEscape is NeedsByteEscape(text).
std::string Escape(std::string_view text, bool byteEscape)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        // Without the escape the text is taken byte by byte; the bytes of a longer character match
        // no case below and pass through unchanged.
        const size_t length = byteEscape ? XmlCharLength(text, i) : 1;
        if (length == 0)
        {
            // Only one byte is used up, and the next one is judged afresh as a possible start. An
            // encoded surrogate ED A0 80 therefore comes out as three escapes, \xED\xA0\x80.
            const unsigned char byte = static_cast<unsigned char>(text[i++]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
            continue;
        }
        if (length > 1)
        {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        const char c = text[i++];
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\\':
            out += byteEscape ? "\\\\" : "\\";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Undoes the escape of our own: "\\" is a backslash, "\xHH" the byte HH; a
// backslash followed by anything else stays as it is.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Reads strictly from left to right, so a doubled backslash is used up before what follows it
    // is looked at: two backslashes and then x41 give one backslash and the text x41, not the
    // letter A.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size())
        {
            if (text[i + 1] == '\\')
            {
                out += '\\';
                ++i;
                continue;
            }
            if (text[i + 1] == 'x' && i + 3 < text.size() && HexDigitValue(text[i + 2]) >= 0 &&
                HexDigitValue(text[i + 3]) >= 0)
            {
                out += static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
                // With the loop's own step this passes the four characters of the escape.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// An element holding text: the opening tag with its attributes, the text and
// the closing tag.
std::string TextElement(const char* element, const std::string& attributes, std::string_view text)
{
    // One scan decides both the attribute and the form of the text. If they disagreed, the reader
    // would undo an escape that was never made, or leave one standing.
    const bool byteEscape = NeedsByteEscape(text);
    std::string out = std::string("<") + element + attributes;
    if (byteEscape)
        out += kEscapedAttribute;
    out += '>';
    out += Escape(text, byteEscape);
    out += "</";
    out += element;
    out += '>';
    return out;
}

// The line ends are plain LF because the sinks add the CR. WriteTree writes the matching closing
// tag of plist at the end.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";

} // namespace

// ---------------------------------------------------------------------------
// Sinks

namespace
{
// Writes text with every LF turned into CR LF.
template <typename Put> void WriteWithCrLf(const char* bytes, size_t length, Put put)
{
    // Passes on the run before each LF in one piece: "a\nb" arrives as "a", CR LF, "b". Runs may
    // be empty, so put must accept a length of 0. Line feeds inside strings are widened too, and
    // an XML reader turns CR LF back into LF.
    size_t start = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (bytes[i] == '\n')
        {
            put(bytes + start, i - start);
            put("\r\n", 2);
            start = i + 1;
        }
    }
    put(bytes + start, length - start);
}
} // namespace

// The first failure sticks: later pieces are skipped and the same error is returned until
// XNode::Write resets it for a new document. EIO stands in when the stream failed without setting
// errno, so a failure is never reported as 0.
int XNode::OutputFile::Write(const char* bytes, size_t length)
{
    WriteWithCrLf(bytes, length, [this](const char* p, size_t n) {
        if (n != 0 && failure == 0 && std::fwrite(p, 1, n, m_stream) != n)
            failure = errno != 0 ? errno : EIO;
    });
    return failure;
}

// Running out of memory shows up as an exception from append, which XNode::Write turns into
// ENOMEM.
int XNode::OutputString::Write(const char* bytes, size_t length)
{
    WriteWithCrLf(bytes, length, [this](const char* p, size_t n) { text.append(p, n); });
    return failure;
}

// ---------------------------------------------------------------------------
// Construction and ownership

XNode::XNode(XNode* parent, Type type)
{
    SetType(type);
    if (parent != nullptr && parent->IsContainer())
        parent->AddChild(this);
}

// Lets go of the children. The node does not take itself out of any container, so it may be
// deleted only when nothing holds it, as Destroy and Unhold see to.
XNode::~XNode()
{
    ClearValue();
}

// A node that a container still holds is left alone; it is deleted when the last container lets go
// of it.
void XNode::Destroy(XNode* node)
{
    if (node != nullptr && node->m_holders <= 0)
        delete node;
}

// The count decides how long the node lives, and the parent list tells MarkDirty where to climb. A
// container that holds the node twice is listed twice, so each Hold needs exactly one Unhold.
void XNode::Hold(XNode* container)
{
    ++m_holders;
    m_parents.push_back(container);
}

// Removes one entry for the container, not all of them. The node may be deleted here, so callers
// read what they need from it beforehand and do not touch it afterwards.
void XNode::Unhold(XNode* container)
{
    auto it = std::find(m_parents.begin(), m_parents.end(), container);
    if (it != m_parents.end())
        m_parents.erase(it);
    if (--m_holders <= 0)
        delete this;
}

// Changes the flag alone and marks nothing dirty. Set it before AddChild, as FindPath does, if the
// new child is not to make its container dirty.
void XNode::SetVolatile(bool on)
{
    SetBit(FlagVolatile, on);
}

// ---------------------------------------------------------------------------
// Values

void XNode::ClearValue()
{
    Type type = GetType();
    if (type == TypeDictionary || type == TypeArray)
    {
        // RemoveChild takes the first occurrence, which is the front entry here, so each round
        // shortens the list. Empty slots are erased directly because RemoveChild ignores null and
        // the loop would not end.
        while (!m_children.empty())
        {
            XNode* child = m_children.front();
            if (child == nullptr)
                m_children.erase(m_children.begin());
            else
                RemoveChild(child);
        }
        m_children.shrink_to_fit();
    }
    m_text.clear();
    m_text.shrink_to_fit();
    m_int = 0;
    m_real = 0.0f;
    m_bool = false;
    SetType(TypeNone);
}

// A node that already has the type keeps its value, children included, and the answer is false.
// The change of type sets no dirty mark of its own; the value setters do that after calling this.
bool XNode::ChangeType(Type type)
{
    if (GetType() == type)
        return false;
    ClearValue();
    SetType(type);
    return true;
}

// The old value is freed before the copy, so text must not point into this node's own text. Here
// the length is taken literally, and 0 gives an empty string.
void XNode::SetStringBytes(const char* text, size_t length)
{
    ClearValue();
    SetType(TypeString);
    m_text.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
    MarkDirty(true);
}

// A length of 0 asks for the text to be measured up to its null character. Text that may be empty
// and is not terminated has to go to SetStringBytes.
void XNode::SetString(const char* text, size_t length)
{
    if (text != nullptr && length == 0)
        length = std::strlen(text);
    SetStringBytes(text, length);
}

// Setting the value the node already has leaves it unmarked, unlike SetBoolean and SetReal, which
// mark it dirty on each call.
void XNode::SetInteger(int32_t value)
{
    if (GetType() != TypeInteger)
    {
        ClearValue();
        SetType(TypeInteger);
        m_int = value;
        MarkDirty(true);
    }
    else if (m_int != value)
    {
        m_int = value;
        MarkDirty(true);
    }
}

void XNode::SetBoolean(bool value)
{
    ChangeType(TypeBoolean);
    m_bool = value;
    MarkDirty(true);
}

void XNode::SetReal(float value)
{
    ChangeType(TypeReal);
    m_real = value;
    MarkDirty(true);
}

// Follows the rule of SetString for a length of 0, but keeps the node's type and lets SetTextBytes
// interpret the text.
void XNode::SetText(const char* text, size_t length)
{
    if (text == nullptr)
        text = "";
    if (length == 0)
        length = std::strlen(text);
    SetTextBytes(text, length);
}

// Reads the text according to the type the node has now, so the type must be set first. A string
// is extended while data is replaced; containers and untyped nodes ignore the text but are still
// marked dirty.
void XNode::SetTextBytes(const char* text, size_t length)
{
    std::string_view view(text, length);
    switch (GetType())
    {
    case TypeString:
        m_text.append(view);
        break;
    case TypeBoolean:
    {
        // Only the first four letters count, in either case: "TRUE" and "true " are true, "tru"
        // and "1" are false.
        bool isTrue = view.size() >= 4;
        for (size_t i = 0; isTrue && i < 4; ++i)
            isTrue = ToLowerAscii(view[i]) == "true"[i];
        m_bool = isTrue;
        break;
    }
    case TypeInteger:
        m_int = ParseInteger(view);
        break;
    case TypeReal:
        m_real = ParseReal(view);
        break;
    case TypeData:
        m_text.assign(view);
        break;
    default:
        break;
    }
    MarkDirty(true);
}

// The reference points into the node for strings and data, so it holds only until the node's value
// changes or the node is deleted.
const std::string& XNode::GetText() const
{
    Type type = GetType();
    if (type == TypeString || type == TypeData)
        return m_text;
    return kEmptyText;
}

// ---------------------------------------------------------------------------
// Names and children

uint32_t XNode::HashName(const char* name, size_t length)
{
    uint32_t hash = 0;
    uint32_t previous = 1; // stands for (c[-1] + 1)
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t c = uint32_t(int32_t(int8_t(name[i]))) | 0x20u;
        hash += (c + 1u) * previous;
        previous = c + 1u;
    }
    return hash;
}

// Ignores the same bit 0x20 as HashName. The two must stay in step, because FindChild drops a
// child whose hash differs before it compares names. The bit also makes pairs such as "[" and "{"
// equal.
bool XNode::NamesEqual(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i)
    {
        if ((uint8_t(a[i]) | 0x20u) != (uint8_t(b[i]) | 0x20u))
            return false;
    }
    return true;
}

// Null or empty text takes the name away, after which FindChild passes the node over. The hash is
// stored with the name and must be renewed whenever the name changes. Containers keep no index by
// name, so a child can be renamed in place.
void XNode::SetName(const char* text, size_t length)
{
    if (text != nullptr && length == 0)
        length = std::strlen(text);
    if (text == nullptr || length == 0)
    {
        m_hasName = false;
        m_name.clear();
        m_nameHash = 0;
        return;
    }
    m_hasName = true;
    m_name.assign(text, length);
    m_nameHash = HashName(text, length);
}

// Counts volatile children and empty array slots too, so it is the right bound for GetChild.
uint32_t XNode::GetChildCount() const
{
    return IsContainer() ? uint32_t(m_children.size()) : 0;
}

// Null means either an index past the end or an empty slot; FindPath compares the index with
// GetChildCount to tell them apart.
XNode* XNode::GetChild(uint32_t index) const
{
    if (!IsContainer() || index >= m_children.size())
        return nullptr;
    return m_children[index];
}

// Empty slots do not count, and volatile children count only with all set. Unlike CountWritten it
// includes children that have neither type nor name.
uint32_t XNode::CountChildren(bool all) const
{
    if (!IsContainer())
        return 0;
    uint32_t count = 0;
    for (XNode* child : m_children)
    {
        if (child != nullptr && (all || !child->IsVolatile()))
            ++count;
    }
    return count;
}

// Searches in order and compares the hash first, so most names need no character comparison.
// AddChild does not look for duplicates; of two children with the same name the earlier one is
// found.
XNode* XNode::FindChild(const char* name, size_t length) const
{
    if (!IsContainer() || name == nullptr)
        return nullptr;
    uint32_t hash = HashName(name, length);
    for (XNode* child : m_children)
    {
        if (child != nullptr && child->m_hasName && child->m_nameHash == hash &&
            NamesEqual(child->m_name.data(), child->m_name.size(), name, length))
            return child;
    }
    return nullptr;
}

// Adds a holding rather than taking the node over, so the same node may be put into several
// containers, or into one twice. A volatile child leaves the container's dirty mark alone.
void XNode::AddChild(XNode* child)
{
    if (!IsContainer() || child == nullptr)
        return;
    child->Hold(this);
    m_children.push_back(child);
    if (!child->IsVolatile())
        MarkDirty(true);
}

// Takes out the first occurrence only and does nothing for a node that is not a child.
void XNode::RemoveChild(XNode* child)
{
    if (child == nullptr)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    // Read now, because Unhold may delete the child.
    bool wasVolatile = child->IsVolatile();
    child->Unhold(this);
    if (!wasVolatile)
        MarkDirty(true);
}

// The limit applies to growth only: an array that was read from a document with more than
// MaxArraySize elements may still keep its size or shrink. Shrinking lets go of elements from the
// end, and growing adds empty slots.
bool XNode::SetArraySize(uint32_t count)
{
    if (GetType() != TypeArray || (count > MaxArraySize && count > m_children.size()))
        return false;
    while (m_children.size() > count)
    {
        XNode* last = m_children.back();
        if (last == nullptr)
            m_children.pop_back();
        else
        {
            // The last occurrence is the one to go.
            m_children.pop_back();
            bool wasVolatile = last->IsVolatile();
            last->Unhold(this);
            if (!wasVolatile)
                MarkDirty(true);
        }
    }
    if (m_children.size() < count)
        m_children.resize(count, nullptr);
    return true;
}

void XNode::SetArrayItem(uint32_t index, XNode* node)
{
    if (GetType() != TypeArray || node == nullptr)
        return;
    // Held before the old element is let go. When node already sits in this slot, its count goes
    // from 1 to 2 and back to 1; in the other order it would be deleted while still in use.
    node->Hold(this);
    // For UINT32_MAX, index + 1 would wrap to 0 and SetArraySize would empty the array, so that
    // index is refused first. On refusal the Unhold below deletes a node that nothing else holds,
    // and the caller must not use it again.
    if (index >= m_children.size() && (index == UINT32_MAX || !SetArraySize(index + 1)))
    {
        // Beyond the largest array: give the holding back.
        node->Unhold(this);
        return;
    }
    XNode* old = m_children[index];
    m_children[index] = node;
    if (old != nullptr)
        old->Unhold(this);
    if (!node->IsVolatile())
        MarkDirty(true);
}

// ---------------------------------------------------------------------------
// Paths

namespace
{
// The index of "[n]" with p just past the "[": decimal digits, wrapping
// modulo 2^32; p is left on the first character after them.
uint32_t ReadIndex(const char*& p)
{
    uint32_t index = 0;
    while (*p >= '0' && *p <= '9')
    {
        index = index * 10u + uint32_t(*p - '0');
        ++p;
    }
    return index;
}

// The scan cannot run past the end of the path: ReadIndex stops at the first character that is no
// digit, which includes the null character.
bool HasIndexBeyond(const char* path, uint32_t largest)
{
    for (const char* p = path; *p != '\0';)
    {
        if (*p++ == '[' && ReadIndex(p) >= largest)
            return true;
    }
    return false;
}
} // namespace

XNode* XNode::FindPath(const char* path, uint32_t flags)
{
    if (path == nullptr || *path == '\0')
        return this;
    const bool create = (flags & (FindCreate | FindCreateVolatile)) != 0;
    // An index beyond the largest array can only name an element that exists
    // already (in an array read that long): look for it first, so that a
    // creating lookup that has to fail changes nothing on its way.
    if (create && HasIndexBeyond(path, MaxArraySize) && FindPath(path, 0) == nullptr)
        return nullptr;
    // Each round handles one name and, behind it, one "[n]". With FindCreate on an empty
    // dictionary, "a.b[2]" adds an untyped a, makes it a dictionary to hold b, makes b an array,
    // appends three dictionaries and returns the third.
    XNode* current = this;
    XNode* reachedFrom = nullptr;
    const char* p = path;
    while (*p != '\0')
    {
        const char* nameStart = p;
        while (*p != '\0' && *p != '[' && *p != '.')
            ++p;
        size_t nameLength = size_t(p - nameStart);
        if (nameLength != 0)
        {
            XNode* child = current->FindChild(nameStart, nameLength);
            if (child == nullptr)
            {
                if (!create)
                    return nullptr;
                // Only a dictionary can take a named child, so a node of another type loses its
                // value or elements here. This happens only in a creating lookup.
                if (current->GetType() != TypeDictionary)
                {
                    current->ClearValue();
                    current->SetType(TypeDictionary);
                }
                child = new XNode(nullptr, TypeNone);
                child->SetName(nameStart, nameLength);
                // Only the last name of the path becomes volatile. Set before AddChild, so that a
                // volatile entry does not mark its container dirty.
                if ((flags & FindCreateVolatile) != 0 && *p == '\0')
                    child->SetVolatile(true);
                current->AddChild(child);
            }
            reachedFrom = current;
            current = child;
        }
        if (*p == '\0')
            break;
        if (*p == '.')
        {
            ++p;
            continue;
        }
        // "[n]"
        ++p;
        const uint32_t index = ReadIndex(p);
        if (*p == ']')
            ++p;
        XNode* element = current->GetChild(index);
        if (element == nullptr)
        {
            if (!create)
                return nullptr;
            // A node without children becomes an array, and a simple value in it is dropped. A
            // dictionary that has children stays one and gets the new elements without names.
            if (current->GetChildCount() == 0)
                current->ChangeType(TypeArray);
            if (index < current->GetChildCount())
                return nullptr; // an empty slot
            if (index >= MaxArraySize)
                return nullptr; // beyond the largest array
            XNode* added = nullptr;
            // Fills the gap up to the index with empty dictionaries, so index 5 in an empty array
            // adds six. With FindCreateVolatile each added element is volatile, not just the last.
            while (current->GetChildCount() <= index)
            {
                added = new XNode(nullptr, TypeDictionary);
                if ((flags & FindCreateVolatile) != 0)
                    added->SetVolatile(true);
                current->AddChild(added);
            }
            element = added;
        }
        reachedFrom = current;
        current = element;
        if (*p == '.')
            ++p;
    }
    // The node is taken out of the container it was reached through and stays alive if another one
    // holds it. A path that never left the starting node, such as ".", removes nothing, and a
    // removal returns null either way.
    if ((flags & FindRemove) != 0)
    {
        if (reachedFrom != nullptr)
            reachedFrom->RemoveChild(current);
        return nullptr;
    }
    return current;
}

// ---------------------------------------------------------------------------
// Dirty state

void XNode::MarkDirty(bool dirty)
{
    if (dirty)
    {
        // A node that is already dirty passed the mark up when it was set, so the climb can stop.
        // A volatile node is never marked and shields its containers from changes below it.
        if ((m_flags & (FlagDirty | FlagVolatile)) != 0)
            return;
        m_flags |= FlagDirty;
        // Copy: a parent's climb never changes this list, but stay safe.
        std::vector<XNode*> parents = m_parents;
        for (XNode* parent : parents)
            parent->MarkDirty(true);
        return;
    }
    // Clear the whole subtree without recursion.
    std::vector<XNode*> pending{this};
    // A node held by two containers is visited twice, which does no harm. The walk ends only
    // because containers form no cycle, so a container must not be placed below itself.
    while (!pending.empty())
    {
        XNode* node = pending.back();
        pending.pop_back();
        node->m_flags &= ~uint32_t(FlagDirty);
        if (node->IsContainer())
        {
            for (XNode* child : node->m_children)
            {
                if (child != nullptr)
                    pending.push_back(child);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Writer

bool XNode::IsWritten(const XNode* node, bool all)
{
    return node != nullptr && (all || !node->IsVolatile()) &&
           (node->GetType() != TypeNone || node->m_hasName);
}

// WriteOpen uses the count to choose between "<dict/>" and "<dict>", and WriteTree to decide
// whether to go down. Both must count with the same flag, or opening and closing tags would no
// longer match.
uint32_t XNode::CountWritten(bool all) const
{
    if (!IsContainer())
        return 0;
    uint32_t count = 0;
    for (XNode* child : m_children)
    {
        if (IsWritten(child, all))
            ++count;
    }
    return count;
}

// Writes the line that begins a node: a tab per level, the key if there is one, then the value on
// the same line. For a container with written children this is only the opening tag, and WriteTree
// writes the closing one later.
void XNode::WriteOpen(Output& out, int depth, const XNode* container, uint16_t flags) const
{
    std::string attributes;
    if ((m_flags & FlagVisible) != 0)
        attributes += " visible=\"true\"";
    if ((m_flags & FlagLocked) != 0)
        attributes += " locked=\"true\"";
    if ((flags & WriteAnnotate) != 0)
    {
        if (IsVolatile())
            attributes += " volatile=\"true\"";
        if (IsDirty())
            attributes += " dirty=\"true\"";
    }

    const Type type = GetType();
    const bool topWithHeader = depth == 0 && (flags & WriteHeader) != 0;
    if (type == TypeNone)
    {
        // A key without a value: written as the key alone (with the node's
        // attributes), which reads back as the same untyped entry.  The root
        // under a header and an entry without a name leave no trace.
        if (!m_hasName || topWithHeader)
            return;
        std::string line(size_t(depth), '\t');
        line += TextElement("key", attributes, m_name);
        line += '\n';
        out.Write(line.data(), line.size());
        return;
    }

    std::string line(size_t(depth), '\t');
    const bool containerIsArray = container != nullptr && container->GetType() == TypeArray;
    // Array elements have no key, and under the header the root is the direct content of plist,
    // where a key has no place.
    if (m_hasName && !containerIsArray && !topWithHeader)
        line += TextElement("key", std::string(), m_name);

    switch (type)
    {
    case TypeNone:
        break;
    case TypeString:
        line += TextElement("string", attributes, m_text) + "\n";
        break;
    case TypeBoolean:
        line += std::string("<") + (m_bool ? "true" : "false") + attributes + "/>\n";
        break;
    case TypeInteger:
        line += "<integer" + attributes + ">" + std::to_string(m_int) + "</integer>\n";
        break;
    case TypeReal:
        line += "<real" + attributes + ">" + FormatReal(m_real) + "</real>\n";
        break;
    case TypeData:
        // Data is escaped too, so that any text survives the round trip.
        line += TextElement("data", attributes, m_text) + "\n";
        break;
    case TypeDictionary:
    case TypeArray:
    {
        const char* element = type == TypeDictionary ? "dict" : "array";
        if (CountWritten((flags & WriteAll) != 0) == 0)
            line += std::string("<") + element + attributes + "/>\n";
        else
            line += std::string("<") + element + attributes + ">\n";
        break;
    }
    }
    out.Write(line.data(), line.size());
}

// Prepares out for a new document, so one output can be used again. No exception leaves: it
// becomes ENOMEM, unless the output had already noted an error of its own.
int XNode::Write(Output& out, uint16_t flags) const
{
    out.flags = flags;
    out.node = this;
    out.failure = 0;
    try
    {
        WriteTree(out, flags);
    }
    catch (...)
    {
        if (out.failure == 0)
            out.failure = ENOMEM;
    }
    return out.failure;
}

void XNode::WriteTree(Output& out, uint16_t flags) const
{
    if ((flags & WriteHeader) != 0)
        out.Write(kHeader, sizeof(kHeader) - 1);

    // One entry per open level. A counter of 0 means that the node has not been opened yet; after
    // that it is one more than the index of the child handled last.
    struct Level
    {
        const XNode* node;
        uint32_t counter;
    };
    Level levels[MaxDepth];
    levels[0] = {this, 0};
    int depth = 0;
    const bool all = (flags & WriteAll) != 0;

    while (out.failure == 0)
    {
        const XNode* node = levels[depth].node;
        bool descend = false;
        if (IsWritten(node, all))
        {
            // A container comes by twice, with counter 0 to open it and with a larger one to close
            // it. A dictionary with one string is opened, its counter goes to 1 for the string and
            // to 2 when no child is left, and then it is closed.
            if (levels[depth].counter == 0)
            {
                node->WriteOpen(out, depth, depth > 0 ? levels[depth - 1].node : nullptr, flags);
                descend = node->IsContainer() && node->CountWritten(all) != 0;
            }
            else
            {
                std::string line(size_t(depth), '\t');
                line += node->GetType() == TypeDictionary ? "</dict>\n" : "</array>\n";
                out.Write(line.data(), line.size());
            }
        }
        if (out.failure != 0)
            break;
        if (descend)
        {
            // The levels array has MaxDepth entries, so a container with written children at the
            // deepest level ends the writing with WriteTooDeep instead of going down.
            if (depth + 1 >= MaxDepth)
            {
                out.failure = WriteTooDeep;
                break;
            }
            ++depth;
        }
        else if (depth == 0)
        {
            break;
        }
        // Advance to the next child of the container above, or close it.
        Level& container = levels[depth - 1];
        uint32_t index = container.counter++;
        if (index < container.node->GetChildCount())
        {
            levels[depth] = {container.node->GetChild(index), 0};
        }
        else
        {
            --depth; // written a second time: closes itself
        }
    }

    if ((flags & WriteHeader) != 0 && out.failure == 0)
        out.Write("</plist>\n", 9);
}

// The document is finished in memory before the file is touched, so a tree that fails to write
// leaves the file as it was. The header is always added. Returns 0 or an error code, which can be
// WriteTooDeep.
int XNode::SaveFile(const char* path, uint16_t flags) const
{
    if (path == nullptr || *path == '\0')
        return ENOENT;
    int result;
    OutputString out;
    try
    {
        result = Write(out, uint16_t(flags | WriteHeader));
    }
    catch (...)
    {
        return ENOMEM;
    }
    if (result != 0)
        return result;
    return WriteFileAtomically(path, out.text.data(), out.text.size());
}

// ---------------------------------------------------------------------------
// Reader

namespace
{

// What the three expat callbacks share. depth is the number of open dict and array elements, and
// levels[depth] holds the node being read there. That node stays in place between a key and its
// value, so that both elements work on it.
struct ParseState
{
    XML_Parser parser = nullptr;
    bool failed = false;
    std::string failure; // our own message, when we stopped the parser
    XNode* root = nullptr;
    std::vector<XNode*> strays; // extra top-level nodes, freed at the end
    int depth = 0;
    struct Level
    {
        XNode* node = nullptr;
        bool open = false;
        bool escaped = false; // the text is in the writer's own escape
        std::string text;
    };
    // One spare slot: the level below a container at the deepest level.
    Level levels[XNode::MaxDepth + 1];

    void Stop(const char* message)
    {
        // The first message wins. The parser is stopped for good, yet expat may still deliver a
        // callback or two, which is why each handler tests failed before anything else.
        if (!failed)
        {
            failed = true;
            failure = message;
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

// Handles an opening tag: takes the waiting node of the level or makes one, then sets its type.
// Exceptions are caught here because they must not pass through expat's C code.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<ParseState*>(data);
    if (state->failed)
        return;
    try
    {
        int d = state->depth;
        if (d >= XNode::MaxDepth)
        {
            state->Stop("document nested deeper than 64 levels");
            return;
        }
        ParseState::Level& level = state->levels[d];
        // No node is waiting, so a new one is made and joins the container one level up. At the
        // top the first node becomes the root; further ones have no owner and are collected for
        // deletion.
        if (level.node == nullptr)
        {
            XNode* parent = d > 0 ? state->levels[d - 1].node : nullptr;
            XNode* node = new XNode(parent, XNode::TypeNone);
            if (parent == nullptr)
            {
                if (state->root == nullptr)
                    state->root = node;
                else
                    state->strays.push_back(node);
            }
            level.node = node;
            level.open = false;
            level.text.clear();
        }
        XNode* node = level.node;
        bool escaped = false;
        for (const XML_Char** a = attributes; a != nullptr && a[0] != nullptr; a += 2)
        {
            if (EqualsNoCase(a[0], "visible"))
                node->SetVisible(EqualsNoCase(a[1], "true"));
            else if (EqualsNoCase(a[0], "locked"))
                node->SetLocked(EqualsNoCase(a[1], "true"));
            else if (EqualsNoCase(a[0], "escaped"))
                escaped = EqualsNoCase(a[1], "true");
        }
        if (EqualsNoCase(name, "plist"))
        {
            // The node made for plist stays untyped and waiting, so the element inside takes it
            // over and the root is the value itself, not a wrapper around it.
            level.open = false;
        }
        else if (EqualsNoCase(name, "key"))
        {
            level.open = true;
            level.escaped = escaped;
            level.text.clear();
        }
        else if (EqualsNoCase(name, "dict") || EqualsNoCase(name, "array"))
        {
            node->ChangeType(EqualsNoCase(name, "dict") ? XNode::TypeDictionary : XNode::TypeArray);
            level.open = false;
            // Children are read one level down. The level is reset because it may still hold a
            // node and text from an earlier container at the same depth.
            state->depth = d + 1;
            state->levels[d + 1] = ParseState::Level();
        }
        else if (EqualsNoCase(name, "integer") || EqualsNoCase(name, "real") || EqualsNoCase(name, "string") ||
                 EqualsNoCase(name, "data"))
        {
            XNode::Type type = EqualsNoCase(name, "integer") ? XNode::TypeInteger
                               : EqualsNoCase(name, "real")  ? XNode::TypeReal
                               : EqualsNoCase(name, "string") ? XNode::TypeString
                                                              : XNode::TypeData;
            node->ChangeType(type);
            level.open = true;
            level.escaped = escaped;
            level.text.clear();
        }
        else if (EqualsNoCase(name, "true"))
        {
            // Booleans carry no text, so the value is set at once, and OnEnd finds a typed node
            // and finishes it.
            node->SetBoolean(true);
        }
        else if (EqualsNoCase(name, "false"))
        {
            node->SetBoolean(false);
        }
    }
    catch (...)
    {
        state->Stop("out of memory");
    }
}

void XMLCALL OnEnd(void* data, const XML_Char* name)
{
    auto* state = static_cast<ParseState*>(data);
    if (state->failed)
        return;
    try
    {
        // For dict and array this goes back to the level of the container itself, whose node is
        // then finished below. A plist on the outside leaves the depth at 0.
        if (EqualsNoCase(name, "plist") || EqualsNoCase(name, "dict") || EqualsNoCase(name, "array"))
        {
            if (state->depth > 0)
                --state->depth;
        }
        ParseState::Level& level = state->levels[state->depth];
        if (level.open && level.node != nullptr)
        {
            if (level.escaped)
                level.text = Unescape(level.text);
            // An untyped node means that the text belonged to a key, so it becomes the name. In
            // "<key>n</key><integer>5</integer>" the first end tag names the node n, and the
            // second, now that the type is integer, sets 5.
            if (level.node->GetType() == XNode::TypeNone)
                level.node->SetName(level.text.data(), level.text.size());
            else if (!level.text.empty())
                level.node->SetTextBytes(level.text.data(), level.text.size());
        }
        level.open = false;
        level.escaped = false;
        level.text.clear();
        // A typed node is complete, and clearing the slot makes the next element start a sibling.
        // An untyped one stays for the value that follows its key.
        if (level.node != nullptr && level.node->GetType() != XNode::TypeNone)
            level.node = nullptr;
    }
    catch (...)
    {
        state->Stop("out of memory");
    }
}

// Expat may deliver one text in several pieces, so they are only gathered here; a number or an
// escape could be split between two of them. Blanks between elements are dropped because no text
// element is open then.
void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<ParseState*>(data);
    if (state->failed)
        return;
    ParseState::Level& level = state->levels[state->depth];
    if (level.node == nullptr || !level.open || length <= 0)
        return;
    try
    {
        level.text.append(text, size_t(length));
    }
    catch (...)
    {
        state->Stop("out of memory");
    }
}

} // namespace

// A length of 0 asks for a null-terminated text to be measured; ParseBytes takes the length as it
// is.
XNode* XNode::Parse(const char* text, size_t length, const char* path, XNode* errorNode)
{
    if (text == nullptr)
        text = "";
    if (length == 0)
        length = std::strlen(text);
    return ParseBytes(std::string_view(text, length), path, errorNode);
}

XNode* XNode::ParseBytes(std::string_view bytes, const char* path, XNode* errorNode)
{
    const char* text = bytes.data() != nullptr ? bytes.data() : "";
    const size_t length = bytes.size();

    ParseState state;
    state.parser = XML_ParserCreate(nullptr);
    if (state.parser == nullptr)
        return nullptr;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(state.parser, OnText);

    // Expat takes an int length; feed very large documents in pieces.
    XML_Status status = XML_STATUS_OK;
    size_t offset = 0;
    // Runs at least once, so an empty document also gets its final call, in which expat reports
    // that no element was found.
    do
    {
        size_t piece = std::min<size_t>(length - offset, size_t(INT_MAX / 2));
        bool last = offset + piece >= length;
        status = XML_Parse(state.parser, text + offset, int(piece), last ? XML_TRUE : XML_FALSE);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < length);

    // Nodes beside the root belong to no container and would otherwise be lost, whether or not the
    // parse succeeded.
    for (XNode* stray : state.strays)
        XNode::Destroy(stray);

    if (status != XML_STATUS_OK || state.failed)
    {
        // The message and the line number are taken before the parser is freed. A message of our
        // own goes first, as expat would only say that parsing was aborted.
        const char* message =
            state.failed ? state.failure.c_str() : XML_ErrorString(XML_GetErrorCode(state.parser));
        if (message == nullptr)
            message = "unknown error";
        unsigned long line = XML_GetCurrentLineNumber(state.parser);
        if (errorNode != nullptr)
        {
            // An error node that already is a string keeps its text, and the report is added to
            // the end.
            errorNode->ChangeType(TypeString);
            std::string report = std::string("XML Load Error \"") + message + "\" line " + std::to_string(line);
            errorNode->SetTextBytes(report.data(), report.size());
        }
        std::fprintf(stderr, "%s:%lu: %s\n", path != nullptr ? path : "XML Load Error", line, message);
        XML_ParserFree(state.parser);
        XNode::Destroy(state.root);
        return nullptr;
    }
    XML_ParserFree(state.parser);
    // Building the tree marked its nodes dirty; a freshly read tree starts without marks, so later
    // ones mean real changes.
    if (state.root != nullptr)
        state.root->MarkDirty(false);
    return state.root;
}

// Returns null on failure. A file that cannot be opened or read in full, or that is empty, leaves
// errorNode untouched; only a file that is not regular or does not parse puts a report there.
XNode* XNode::LoadFile(const char* path, XNode* errorNode)
{
    if (path == nullptr)
        return nullptr;
    int fd = -1;
    const int opened = OpenRegularFile(path, O_RDONLY, fd);
    if (opened == EINVAL)
    {
        // A pipe, a device or a socket in the file's place is a damaged
        // file: reported as one, never waited on.
        if (errorNode != nullptr)
        {
            static constexpr std::string_view kReport = "XML Load Error \"not a regular file\" line 0";
            errorNode->ChangeType(TypeString);
            errorNode->SetTextBytes(kReport.data(), kReport.size());
        }
        std::fprintf(stderr, "%s:0: not a regular file\n", path);
        return nullptr;
    }
    if (opened != 0)
        return nullptr;
    std::string bytes;
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        close(fd);
        return nullptr;
    }
    try
    {
        bytes.resize(size_t(st.st_size));
    }
    catch (...)
    {
        close(fd);
        return nullptr;
    }
    size_t done = 0;
    // read may return less than was asked for, or be interrupted by a signal, so it is repeated
    // until the size found above is reached.
    while (done < bytes.size())
    {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    // A file that became shorter while it was read ends the loop early and is given up, so a
    // partial document is not parsed.
    if (done != bytes.size() || bytes.empty())
        return nullptr;
    return ParseBytes(bytes, path, errorNode);
}

} // namespace SV
