// The shortcut parser on arbitrary text: the bytes read once as UTF-16
// code units (little-endian pairs) and once as one character per byte, each
// held in a buffer of exactly its length.  Checks what every parse must give:
// no key part only as the one invalid code, storage texts that read back,
// and hot-key tables that skip what cannot be read.
#include "framework/controlbase/HotKeys.h"
#include "framework/skin/StringTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace SV;

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void ParseOne(const std::vector<char16_t>& text)
{
    const KeyCode code = KeyCode::FromString(text.empty() ? nullptr : text.data(), uint32_t(text.size()));
    Check(code.GetSide() == 0 && code.GetData() == 0);

    const WideString storage = code.ToString();
    const WideString display = code.ToDisplayString();
    (void)display;

    if (!code.HasKeyPart())
    {
        Check(code.GetCode() == KeyCode::kInvalidCode);
        Check(storage.IsEmpty());
    }
    else if (!code.IsWin() && (code.HasVirtualKey() || (code.GetCode() & KeyCode::kKeyMessage) == 0))
    {
        // "Cmd+" is not read back, and "[0]" of a name the table lacks reads
        // as a character; everything else survives its storage form.
        Check(KeyCode::FromString(storage).GetCode() == code.GetCode());
    }

    // A hot-key table binds the text exactly when it has a key part.
    StringMap strings;
    strings[WideString(u"GHK.NID_FUZZ_KEY")] = WideString(text.empty() ? u"" : text.data(), uint32_t(text.size()));
    RCPtr<LStringTable> table = LStringTable::Create(strings);
    HotKeyTable hotKeys;
    Check(hotKeys.Load(table.Get(), WideString(u"GHK")) == S_OK);
    // The table's copy stops at an embedded NUL; parse what it holds.
    WideString held;
    table->GetString(u"GHK.NID_FUZZ_KEY", held);
    const KeyCode heldCode = KeyCode::FromString(held);
    Check(hotKeys.HasHotKey(u"NID_FUZZ_KEY") == heldCode.HasKeyPart());
    if (heldCode.HasKeyPart())
        Check(hotKeys.FindNotification(heldCode) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;

    std::vector<char16_t> wide(size / 2);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    ParseOne(wide);

    std::vector<char16_t> bytes(data, data + size);
    ParseOne(bytes);
    return 0;
}
