// WindowTarget: where a window's render context brings its finished pixels.
//
// At the end of a painting pass the renderer hands the window the update
// rectangles of the pass, one Present per rectangle (last to first), between
// BeginPresent and EndPresent.  The window shows the rectangle of the canvas
// at the same place on screen.  Rectangles are already cut to the canvas.
// The window may keep showing the canvas itself rather than a copy of the
// rectangle (the GTK window does, holding its surface): a canvas presented
// again holds, outside the rectangles presented then, what it held when it
// was presented before, as the renderer's front canvas does (a pass draws
// only inside the rectangles it presents).
// The GTK window implements it; tests use a fake that keeps a copy.
#pragma once

#include <cstdint>

struct _cairo_surface;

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

    // A new transparent (all zero) ARGB image surface of the size for a
    // canvas that will be presented here, made to suit the window (one the
    // window can hand to the screen without a copy); null for a plain image,
    // as by default.  The caller owns it.
    virtual _cairo_surface* MakeSurface(int32_t /*width*/, int32_t /*height*/) { return nullptr; }
};

} // namespace SV::Platform
