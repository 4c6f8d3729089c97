/*
 * Derives keyboard properties from a product name: FindKeyboardSizeMarker turns the name into a
 * marker, and KeyboardNoteBase and GlobalOctaveRange turn the marker into numbers. The caller
 * picks the marker list, which sets both the candidates and their priority. ChannelItemText stands
 * apart and names channel items by index.
 */
#include "editor/panels/user/KeyboardSizeMarker.h"

#include "framework/objectbase/String.h"

namespace SV
{

namespace
{

// Order is priority: a name holding both "Mini" and "25" yields Mini from this list and Keys25
// from the one below.
constexpr KeyboardSizeMarker kWithMini[] = {KeyboardSizeMarker::Mini, KeyboardSizeMarker::Keys25,
                                            KeyboardSizeMarker::Keys49, KeyboardSizeMarker::Keys61,
                                            KeyboardSizeMarker::Keys88};
constexpr KeyboardSizeMarker kWithoutMini[] = {KeyboardSizeMarker::Keys25, KeyboardSizeMarker::Keys49,
                                               KeyboardSizeMarker::Keys61, KeyboardSizeMarker::Keys88};

} // namespace

const char16_t* KeyboardSizeMarkerText(KeyboardSizeMarker marker) noexcept
{
    switch (marker)
    {
    case KeyboardSizeMarker::Mini:
        return u"Mini";
    case KeyboardSizeMarker::Keys25:
        return u"25";
    case KeyboardSizeMarker::Keys49:
        return u"49";
    case KeyboardSizeMarker::Keys61:
        return u"61";
    case KeyboardSizeMarker::Keys88:
        return u"88";
    }
    return u"";
}

std::span<const KeyboardSizeMarker> MarkersWithMini() noexcept
{
    // The span points at a constant array of static lifetime, so callers may keep it.
    return kWithMini;
}

std::span<const KeyboardSizeMarker> MarkersWithoutMini() noexcept
{
    return kWithoutMini;
}

std::optional<KeyboardSizeMarker> FindKeyboardSizeMarker(const WideString& name,
                                                         std::span<const KeyboardSizeMarker> order)
{
    const std::u16string_view text(name.GetData(), name.GetLength());
    // The loop runs over markers, not over positions in the name, so a name with "61" before "25"
    // still gives Keys25. The match is a plain, case-sensitive substring search.
    for (const KeyboardSizeMarker marker : order)
        if (text.find(KeyboardSizeMarkerText(marker)) != std::u16string_view::npos)
            return marker;
    return std::nullopt;
}

const WideString& KeyboardProductName()
{
    // The string is allocated once and never deleted, so the returned reference stays valid even
    // while other statics are destroyed at exit.
    static const WideString* const name = new WideString(WideFromNarrow(NarrowString(kKeyboardProductName)));
    return *name;
}

int32_t KeyboardNoteBase(KeyboardSizeMarker marker) noexcept
{
    // 49 keys from 36 end at note 84, and 88 keys from 21 end at 108.
    switch (marker)
    {
    case KeyboardSizeMarker::Mini:
    case KeyboardSizeMarker::Keys25:
        return 48;
    case KeyboardSizeMarker::Keys49:
    case KeyboardSizeMarker::Keys61:
        return 36;
    case KeyboardSizeMarker::Keys88:
        return 21;
    }
    return 0;
}

OctaveRange GlobalOctaveRange(KeyboardSizeMarker marker) noexcept
{
    // Each offset is the negated lowest value, so the bytes start at 0: 0..9 for Mini and 25, 0..7
    // for 49, 0..6 for 61 and 0..4 for 88. The fallback after the switch shows the byte as it is.
    switch (marker)
    {
    case KeyboardSizeMarker::Mini:
    case KeyboardSizeMarker::Keys25:
        return {-4.0, 5.0, 4.0};
    case KeyboardSizeMarker::Keys49:
        return {-3.0, 4.0, 3.0};
    case KeyboardSizeMarker::Keys61:
        return {-3.0, 3.0, 3.0};
    case KeyboardSizeMarker::Keys88:
        return {-2.0, 2.0, 2.0};
    }
    return {0.0, 127.0, 0.0};
}

WideString ChannelItemText(int32_t n)
{
    if (n == kGlobalChannel)
        return WideString(u"Global");
    if (n >= 1 && n <= 16)
        return WideString::Format(u"Channel %d", n);
    // Item 17 becomes "Zone 1" and item 20 "Zone 4"; the upper bound is exclusive because 21 is
    // "Omni".
    if (n >= kFirstZoneChannel && n < kOmniChannel)
        return WideString::Format(u"Zone %d", n - kFirstZoneChannel + 1);
    if (n == kOmniChannel)
        return WideString(u"Omni");
    return WideString();
}

} // namespace SV
