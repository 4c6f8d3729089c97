/*
 * Carries parameter values between a panel's children and the root module, and builds the error
 * and label texts. Going down, the distance of an id from the first id picks the child; going up,
 * a byte is range-checked, wrapped in a buffer and handed to the root, which is looked up anew for
 * each edit. Table formats are split into pieces and matched against the arguments before anything
 * is formatted, so a mismatch gives the table text back unchanged. No state is held between calls.
 */
#include "editor/panels/shared/ModulePanel.h"

#include "device/RootModuleInterface.h"
#include "framework/objectbase/Array.h"
#include "framework/objectbase/TextConversion.h"

#include <string>

namespace SV
{

namespace
{

// Where the exceptions say they come from: the path from the repository's
// top ("src/..."), as the rest of the program names its sources.
const char* SourcePath(const SV::SourceLocation& where)
{
    const std::string_view file = where.file_name();
    // The last "/src/" counts, and the + 1 below skips its leading slash: "/a/src/b/src/x.cpp"
    // gives "src/x.cpp". A path without that part is returned whole. The result points into the
    // original file name, so nothing has to be freed.
    const size_t at = file.rfind("/src/");
    return at == std::string_view::npos ? where.file_name() : where.file_name() + at + 1;
}

} // namespace

void ThrowNullPointerAt(const std::string& description, const char* function, const SV::SourceLocation& where)
{
    throw Exception<std::runtime_error>(BuildExceptionMessage(ExceptionKind::RuntimeError, true,
                                                              NullPointerReason(description), function,
                                                              SourcePath(where), int(where.line())));
}

void ThrowMissingChild(const WideString& childName, const char* function, const SV::SourceLocation& where)
{
    const NarrowString name = NarrowFromWide(childName);
    // Passing where on keeps the line of the original caller; the default argument would report
    // this line instead.
    ThrowNullPointerAt(std::string(kCannotFindChildText) + std::string(name.GetData(), name.GetLength()), function,
                       where);
}

void ThrowIfFailedAt(SVRESULT result, const char* function, const SV::SourceLocation& where)
{
    // Only failures throw: S_FALSE, which SendEditUp answers for a dropped edit, passes silently.
    if (!IsFailedResult(result))
        return;
    throw Exception<FailedResultException>(BuildExceptionMessage(ExceptionKind::FailedResult, true,
                                                                 FormatResultCode(result), function,
                                                                 SourcePath(where), int(where.line())));
}

// ---------------------------------------------------------------------------

void BindParameterChildren(std::initializer_list<LParameterChildPanel*> children, int32_t firstParamID)
{
    int32_t offset = 0;
    for (LParameterChildPanel* child : children)
    {
        if (child != nullptr)
            child->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
        ++offset;
    }
}

bool ShowValueAtOffset(std::initializer_list<LParameterChildPanel*> children, int32_t firstParamID,
                       const ParamDescriptor& descriptor, const Variant& value)
{
    // Widening to 64 bits first keeps the subtraction from overflowing when the ids lie far apart.
    // With first id 100, id 102 picks the third child, and id 105 is refused by a list of five.
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(firstParamID);
    if (offset < 0 || offset >= int64_t(children.size()))
        return false;
    LParameterChildPanel* const child = children.begin()[offset];
    if (child == nullptr)
        return false;
    child->SetBufferValue(value);
    return true;
}

// ---------------------------------------------------------------------------

IRootModule* FindRootModule(const LControl& from)
{
    const RCPtr<LControl> topControl = from.GetTopLevelControl();
    if (!topControl || topControl.Get() == &from)
        return nullptr;
    // The returned pointer holds no reference. topControl lets go on return, so the pointer is
    // good only while something else keeps the top control alive.
    return dynamic_cast<IRootModule*>(topControl.Get());
}

SVRESULT SendEditUp(const LControl& from, const ParamDescriptor& descriptor, const Variant& value)
{
    if (descriptor.paramID == -1)
        return S_FALSE;
    IRootModule* const root = FindRootModule(from);
    if (root == nullptr)
        return S_FALSE;
    // The root may drop the panel's tree while it handles the edit.
    const RCPtr<LControl> keep(const_cast<LControl*>(&from));
    return root->NotifyChange(descriptor, value, 0);
}

SVRESULT SendByteEdit(const LControl& from, const ParamDescriptor& descriptor, int64_t byte)
{
    // The check runs on the 64-bit number, before narrowing: 300 cut to eight bits would be 44 and
    // would pass as a valid byte.
    if (byte < 0 || byte > 127)
        return E_INVALIDARG;
    const uint8_t data = uint8_t(byte);
    Variant value;
    value.SetBuffer(&data, 1);
    return SendEditUp(from, descriptor, value);
}

bool ReadSingleByte(const Variant& value, int32_t& byte)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr || size != 1)
        return false;
    // The sign is kept: 0x7F gives 127, 0x80 gives -128. A caller that wants 0 to 255 has to cast
    // back to uint8_t, as CycleLengthOf does.
    byte = int8_t(data[0]);
    return true;
}

// ---------------------------------------------------------------------------

LControl* FindChildNamed(const LControl& parent, std::u16string_view name)
{
    // The scan runs from the last child to the first, so if two siblings shared a name, the one
    // with the higher index would be found.
    for (int32_t i = parent.GetChildCount() - 1; i >= 0; --i)
    {
        LControl* child = parent.GetChild(i).Get();
        if (child == nullptr)
            continue;
        const WideString& childName = child->GetName();
        if (std::u16string_view(childName.GetData(), childName.GetLength()) == name)
            return child;
    }
    return nullptr;
}

WideString GetTableText(const LControl& control, const char16_t* id)
{
    return control.GetStringTableText(WideString(id));
}

bool GetSortedEntryText(const RCPtr<LStringTable>& table, int32_t n, WideString& text, const char16_t* prefix)
{
    if (!table || n < 0)
        return false;
    // Holding the shared pointer keeps the entry list alive while the text is read from it.
    const std::shared_ptr<const SortedStringEntries> entries = table->GetSharedEntriesWithPrefix(WideString(prefix));
    if (size_t(n) >= entries->size())
        return false;
    text = (*entries)[size_t(n)].second;
    return true;
}

namespace
{

// One piece of a format: literal text, or one conversion as written.
struct FormatPiece
{
    std::u16string text;
    // 0 literal, 'd' a number, 's' a text.
    char kind = 0;
};

// Splits the format; false when a conversion is not one we put arguments
// into.
bool ParseFormat(const WideString& format, std::vector<FormatPiece>& pieces)
{
    // "CH: %s" becomes the literal "CH: " and the text piece "%s"; "%03d%%" becomes the number
    // piece "%03d" and the literal "%". When the result is false, pieces may be partly filled, so
    // callers use it only after true.
    const char16_t* p = format.GetData();
    const char16_t* const end = p + format.GetLength();
    std::u16string literal;
    auto flushLiteral = [&]
    {
        if (!literal.empty())
            pieces.push_back({literal, 0});
        literal.clear();
    };
    while (p < end)
    {
        if (*p != u'%')
        {
            literal += *p++;
            continue;
        }
        // The pair is reduced to one percent sign here because FormatTableText appends literals
        // without passing them through the formatter.
        if (p + 1 < end && p[1] == u'%')
        {
            literal += u'%';
            p += 2;
            continue;
        }
        const char16_t* const start = p++;
        while (p < end && (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'))
            ++p;
        while (p < end && *p >= u'0' && *p <= u'9')
            ++p;
        if (p < end && *p == u'.')
        {
            ++p;
            while (p < end && *p >= u'0' && *p <= u'9')
                ++p;
        }
        // A format that ends inside a conversion, such as "50%", is rejected, and FormatTableText
        // then shows it as it stands.
        if (p >= end)
            return false;
        char kind = 0;
        switch (*p)
        {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'c':
            kind = 'd';
            break;
        case u's':
            kind = 's';
            break;
        // "%ld" and "%*d" end up here, since a piece is always formatted with exactly one int32_t
        // or one text.
        default:
            return false;
        }
        ++p;
        // The text collected so far must go in before the conversion, or the pieces would lose
        // their order.
        flushLiteral();
        pieces.push_back({std::u16string(start, size_t(p - start)), kind});
    }
    flushLiteral();
    return true;
}

bool Matches(const std::vector<FormatPiece>& pieces, std::initializer_list<FormatArgument> arguments)
{
    auto argument = arguments.begin();
    for (const FormatPiece& piece : pieces)
    {
        if (piece.kind == 0)
            continue;
        if (argument == arguments.end())
            return false;
        const bool isNumber = std::holds_alternative<int32_t>(*argument);
        if ((piece.kind == 'd') != isNumber)
            return false;
        ++argument;
    }
    // Arguments left over are a mismatch too, just like a conversion that finds none left.
    return argument == arguments.end();
}

} // namespace

bool FormatMatches(const WideString& format, std::initializer_list<FormatArgument> arguments)
{
    std::vector<FormatPiece> pieces;
    return ParseFormat(format, pieces) && Matches(pieces, arguments);
}

WideString FormatTableText(const WideString& format, std::initializer_list<FormatArgument> arguments)
{
    std::vector<FormatPiece> pieces;
    // The loop below relies on this check: without it, argument could run past the end of the
    // list, or std::get could throw on the wrong kind.
    if (!ParseFormat(format, pieces) || !Matches(pieces, arguments))
        return format;
    WideString result;
    auto argument = arguments.begin();
    for (const FormatPiece& piece : pieces)
    {
        if (piece.kind == 0)
        {
            result += WideString(piece.text.c_str());
            continue;
        }
        // Each conversion is formatted alone with its own argument, flags and width included, so
        // the formatter never sees more than one conversion.
        if (piece.kind == 'd')
            result += WideString::Format(piece.text.c_str(), std::get<int32_t>(*argument));
        else
            result += WideString::Format(piece.text.c_str(), std::get<WideString>(*argument).GetData());
        ++argument;
    }
    return result;
}

WideString ChannelShortForm(int32_t channelByte)
{
    if (channelByte == 0)
        return WideString(u"G");
    if (channelByte == 21)
        return WideString(u"O");
    // 0 and 21 must be handled before this point, or they would read "0" and "Z5". Negative values
    // also take this branch, so -1 reads "-1".
    if (channelByte <= 16)
        return WideString::Format(u"%d", channelByte);
    return WideString::Format(u"Z%d", channelByte - 16);
}

WideString FormatChannelLabel(const WideString& format, int32_t channelByte)
{
    // Byte 18 in "CH: %s" gives "CH: Z2"; a format without exactly one text conversion comes back
    // unchanged.
    return FormatTableText(format, {FormatArgument(ChannelShortForm(channelByte))});
}

} // namespace SV
