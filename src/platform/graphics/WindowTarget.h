// WindowTarget: where a window's render context brings its finished pixels.
//
// At the end of a painting pass the renderer hands the window the update
// rectangles of the pass, one Present per rectangle (last to first), between
// BeginPresent and EndPresent.  The window copies the rectangle of the canvas
// to the same place on screen.  Rectangles are already cut to the canvas.
// The GTK window implements it; tests use a fake that keeps a copy.
#pragma once

#include <cstdint>

namespace SV::Platform
{

class Canvas;

class WindowTarget
{
public:
    virtual ~WindowTarget() = default;

    virtual void BeginPresent() {}
    virtual void Present(const Canvas& front, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void EndPresent() {}
};

} // namespace SV::Platform
