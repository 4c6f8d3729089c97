// IWindowOSServices: what a root window asks of its platform window.
//
// The platform window (src/platform/) implements it and hands it to the root
// window it creates; tests use a fake that records the calls.  The root
// window holds a plain pointer and forgets it when it is being destroyed.
// Coordinates are whole pixels; "client" coordinates have their origin at the
// top-left corner of the window's client area, "screen" coordinates at the
// desktop's.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"

#include <cstdint>

namespace SV
{

class LControl;

// A platform cursor; 0 for none.
using CursorHandle = uintptr_t;

class IWindowOSServices
{
public:
    virtual ~IWindowOSServices() = default;

    // Window title; E_FAIL without a window.
    virtual SVRESULT SetTitle(const WideString& title) = 0;
    // Invalidates the whole client area (with erasing); 0.
    virtual SVRESULT InvalidateAll() = 0;
    // Invalidates a rectangle of the client area (no erasing); 0.
    virtual SVRESULT InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The client rectangle x, y, width, height; 0.
    virtual SVRESULT GetClientRect(RectL& rect) = 0;
    virtual PointT<int32_t> ScreenToClient(const PointT<int32_t>& point) = 0;
    virtual PointT<int32_t> ClientToScreen(const PointT<int32_t>& point) = 0;
    // Moves and sizes the window so that its client area covers the rectangle
    // (screen coordinates); 0.
    virtual SVRESULT SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Shows or hides the window; whether it was visible before.
    virtual bool Show(int32_t showCommand) = 0;
    // Paints the invalid area at once.
    virtual SVRESULT UpdateNow() = 0;
    virtual SVRESULT BringToTop() = 0;
    virtual SVRESULT SetTopMost(bool topMost) = 0;
    // Ends the window's modal loop with result (a modeless window is
    // destroyed).
    virtual SVRESULT EndModal(int32_t result) = 0;
    // Runs the window modally; the result EndModal gave.
    virtual int32_t RunModalLoop() = 0;
    virtual bool IsModal() = 0;
    // The window is the active window.
    virtual bool IsActive() = 0;
    // The window has the keyboard focus.
    virtual bool HasFocus() = 0;
    // Gives the window the keyboard focus; E_FAIL without a window.
    virtual SVRESULT SetFocus() = 0;
    // Makes cursor the current cursor; answers the one it replaced.
    virtual CursorHandle SetCursor(CursorHandle cursor) = 0;
    // The pointer position in client coordinates.
    virtual PointT<int32_t> GetCursorPos() = 0;
    // Bit 0 left, bit 1 middle, bit 2 right.
    virtual uint32_t GetMouseButtons() = 0;
    // The native window, opaque to the framework.
    virtual void* GetHWND() = 0;
    // Text input starts (active) or ends for control.
    virtual SVRESULT SetTextInputActive(bool active, LControl* control) = 0;
};

} // namespace SV
