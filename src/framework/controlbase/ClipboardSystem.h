// IClipboardSystem: the system clipboard as the clipboard service sees it.
//
// The platform layer implements it on the window system's clipboard; tests use
// a fake.  Text travels as UTF-16 here and as the window system's text targets
// outside.  The private marker stands for an object of the program, which
// stays inside the program: the clipboard then holds the marker without data.
//
// The sequence number grows each time another program changes the clipboard;
// the program's own writes do not count.  User-interface thread only; no
// operation runs a nested main loop.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

class IClipboardSystem
{
public:
    virtual ~IClipboardSystem() = default;

    virtual uint32_t GetSequenceNumber() = 0;
    // The clipboard holds the program's private marker.
    virtual bool HasPrivateMarker() = 0;
    // The clipboard holds text (in any of its text forms).
    virtual bool HasText() = 0;
    // The text on the clipboard; false when it cannot be had.
    virtual bool GetText(WideString& text) = 0;
    // Puts text on the clipboard (the program becomes its owner); S_OK or
    // E_FAIL.
    virtual SVRESULT SetText(const WideString& text) = 0;
    // Puts the private marker on the clipboard; S_OK or E_FAIL.
    virtual SVRESULT SetPrivateMarker() = 0;
};

} // namespace SV
