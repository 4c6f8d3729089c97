// The renderer interface and the drawing state it keeps per target.
//
// All drawing of the skinned user interface goes through LRenderer.  Each
// window owns one renderer and one render context per drawing target
// (LRenderContextInfo).  A painting pass opens a context with RenderStart,
// draws through the renderer, and closes it with RenderFinish.  Contexts
// nest (a pass may draw an off-screen context of its own); the innermost
// one is the current context, on which every state operation works.
//
// The drawing state (RenderState: translation, clip, alpha, stencil) is
// saved and restored on a per-context stack by PushState, PushTranslate and
// PushClip, and PopState.  CAutoClip pairs a push with its pop for a scope.
//
// Implementations: LGLRenderer (type 0, OpenGL), LGDIRenderer (type 1, the
// one the editor runs, drawing with Cairo), LD3D9Renderer (type 2, draws
// nothing).
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/GeometryLists.h"
#include "framework/runtime/RGBAColor.h"

#include <cstdint>
#include <vector>

namespace SV
{

namespace Platform
{
class WindowTarget;
}

class LBitmap;
class LFont;

// Which implementation a renderer is.
using RendererType = int32_t;
inline constexpr RendererType kRendererTypeOpenGL = 0;
inline constexpr RendererType kRendererTypeGDI = 1;
inline constexpr RendererType kRendererTypeD3D9 = 2;

// ---------------------------------------------------------------------------

// A mask that travels with the drawing state.  The renderers keep, save and
// restore it; nothing is drawn differently because of it.
class LStencil : public virtual LRefCountedObject
{
public:
    LStencil(int32_t width, int32_t height);
    // A stencil of other's width and height.
    explicit LStencil(const LStencil& other);

    static RCPtr<LStencil> Create(int32_t width, int32_t height);
    static RCPtr<LStencil> Create(const LStencil& other);

    int32_t width;
    int32_t height;
    RectL rect; // (0, 0, width, height)
};

// ---------------------------------------------------------------------------

class RenderState
{
public:
    // The clip that clips nothing: the single-precision -5e15 and 1e16
    // widened to double.
    static constexpr double kNoClipOrigin = static_cast<double>(-5e15f);
    static constexpr double kNoClipSize = static_cast<double>(1e16f);

    RenderState() = default;
    RenderState(const RenderState&) = default;
    RenderState& operator=(const RenderState&) = default;
    virtual ~RenderState() = default;

    double offsetX = 0.0; // translation from the local coordinates to the target's
    double offsetY = 0.0;
    RectD clip{kNoClipOrigin, kNoClipOrigin, kNoClipSize, kNoClipSize}; // in local coordinates
    float alpha = 1.0f;      // opacity the controls' painting multiplies in; no drawing reads it
    uint8_t stencilSet = 0;  // a stencil was installed by PushClip in this chain of states
    RCPtr<LStencil> stencil; // null
};

// ---------------------------------------------------------------------------

// One drawing target.  Made only by a renderer's InitRenderContextInfo; each
// implementation derives its own class.
class LRenderContextInfo : public virtual LRefCountedObject
{
public:
    // window may be null; an off-screen context never reaches a window.
    LRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen);
    ~LRenderContextInfo() override;

    // (width, height) of the largest target the implementation can draw.
    virtual void GetMaxSurfaceSize(int32_t& width, int32_t& height) const = 0;

    // The window the target's pixels go to (not owned); null for none.
    Platform::WindowTarget* window;
    // true: drawn elsewhere with DrawRenderContext and moved with
    // ScrollRenderContext, never brought to a window.
    bool offscreen;
    // The rectangles to bring to the window at the end of the pass; the
    // window's painting code fills it before RenderStart.
    RectRegion updateRegion;
    RectL targetRect;
    RenderState state;
    // Saved states, the last pushed at the back.
    std::vector<RenderState> savedStates;
};

// ---------------------------------------------------------------------------

// The text-measuring half of the renderer interface.
class LMeasurementRenderer : public virtual LRefCountedObject
{
public:
    // Line height, ascent (negative: from the baseline up to the top of the
    // cell) and descent (positive), in pixels.
    virtual SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                    int32_t& descent) = 0;
    // x = 0, y = the ascent, the width, height = the line height; all zero
    // for an empty text.
    virtual RectF MeasureText(const WideString& text, const RCPtr<LFont>& font) = 0;
    // Where each character starts when the whole text is drawn from x = 0:
    // widths[i] is the width of the first i UTF-16 units as they stand in
    // the text (i = 0 .. length; 0 for none), in pixels, not rounded and
    // without the padding MeasureText adds.  A unit inside a surrogate pair
    // gets the width before the pair.  Never decreasing.  The default
    // measures each leading part with MeasureText (padding included); a
    // renderer that lays text out overrides it with one layout of the whole
    // text.
    virtual void MeasurePrefixWidths(const WideString& text, const RCPtr<LFont>& font,
                                     std::vector<float>& widths);
};

class LRenderer : public LMeasurementRenderer
{
public:
    LRenderer();
    ~LRenderer() override;

    // The renderer of a type: 0 OpenGL (throws "Runtime Error" when no
    // OpenGL context can be made), 1 the Cairo renderer, 2 the renderer that
    // draws nothing; any other type throws "Domain Error".  The window is
    // where the OpenGL renderer's window contexts bring their pixels; the
    // rectangle is not used.
    static RCPtr<LRenderer> Create(RendererType type, const RectL& clientRect,
                                   Platform::WindowTarget* window);

    virtual RendererType GetRendererType() const = 0;

    // A new context of the implementation's class; 0 when one was made.
    virtual SVRESULT InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window,
                                           bool offscreen, RCPtr<LRenderContextInfo>& out) = 0;

    // Stores the current context's target rectangle; 0.
    virtual SVRESULT SetTargetRect(const RectL& rect);
    // Replaces the current state's stencil; 0.
    virtual SVRESULT SetStencil(const RCPtr<LStencil>& stencil);

    // Makes the context current.  Throws "Runtime Error" for a null context
    // ("Render context is NULL") and for one that is already active
    // ("Render context reentered.").
    virtual SVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context);
    // Ends the pass of the current context; throws "Runtime Error" ("RenderFinish
    // context does not match RenderStart context") when context is not the
    // innermost active one.
    virtual SVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context);

    // One line of text, its cell's top-left corner at position.
    virtual void DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                          const RGBAColor& color) = 0;
    virtual void FrameRect(const RectL& rect, const RGBAColor& color, float penWidth) = 0;
    // blend true: composited over the target; false: the target's pixels are
    // replaced.
    virtual void FillRect(const RectL& rect, const RGBAColor& color, bool blend) = 0;
    // FillRect (blended) when the fill colour's alpha is above 0, then
    // FrameRect when the frame colour's alpha is above 0.
    virtual void FillAndFrameRect(const RectL& rect, const RGBAColor& fillColor, const RGBAColor& frameColor,
                                  float frameWidth);
    // Every rectangle in its own colour, the list's scale applied, the offset
    // added.
    virtual void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) = 0;
    virtual void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                          float penWidth) = 0;
    // Segments 0-1, 2-3 ..., with the polyline's pen width.
    virtual void DrawLineList(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                              const PointT<float>& scale, bool cache) = 0;
    // One connected line through all points.
    virtual void DrawPolyline(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                              const PointT<float>& scale, bool cache) = 0;
    // The closed outline through all points.
    virtual void DrawPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                             const PointT<float>& scale, bool cache) = 0;
    virtual void FillPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                             const PointT<float>& scale, bool cache) = 0;
    // The bitmap's rectangle drawn into the destination; resizeType
    // "Stretch" 0, "Tile" 1, "Center" 2.
    virtual void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType) = 0;
    // Copies the rectangle of an off-screen context's content, unscaled, to
    // the point of the current context.
    virtual SVRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source,
                                       const PointT<int32_t>& destination, const RectL& sourceRect) = 0;
    // Moves an off-screen context's whole content by delta; the uncovered
    // parts become transparent.
    virtual SVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                         const PointT<int32_t>& delta) = 0;

    // State operations on the current context.  Without a current context
    // they do nothing.
    //
    // Saves the state and translates by p rounded to whole units; the clip
    // follows into the new coordinates.  Does nothing at all while the
    // context has no saved state.
    virtual void PushTranslate(const PointT<double>& p);
    // Saves the state, clips and translates to area, installs the stencil.
    virtual void PushClip(const RectD& area, const RectD& clip, const RCPtr<LStencil>& stencil,
                          bool relative);
    virtual void PushState();
    // Restores the last saved state; nothing when none is saved.
    virtual void PopState();
    // Stores the clip rectangle as given.
    virtual void SetClipRect(const RectD& clip);
    // Adds (dx, dy) to the translation.
    virtual void Translate(const PointT<double>& delta);

    // The innermost active context, or null outside a pass.
    LRenderContextInfo* GetCurrentContext() const noexcept
    {
        return activeContexts.empty() ? nullptr : activeContexts.back().Get();
    }
    const std::vector<RCPtr<LRenderContextInfo>>& GetActiveContexts() const noexcept
    {
        return activeContexts;
    }

protected:
    // Contexts between RenderStart and RenderFinish, innermost last.
    std::vector<RCPtr<LRenderContextInfo>> activeContexts;
};

// ---------------------------------------------------------------------------

// Pushes a state in its constructor and pops it in its destructor.
// Flavours: 0 PushState; 1 PushClip (area, clip, stencil, relative);
// 2 PushTranslate by (area.x, area.y).  Any other flavour throws "Runtime
// Error" ("Unknown PushClip flavor").  A null renderer does nothing.
class CAutoClip
{
public:
    enum Flavor : int32_t
    {
        kPushState = 0,
        kPushClip = 1,
        kPushTranslate = 2,
    };

    CAutoClip(LRenderer* renderer, int32_t flavor, const RectD& area = RectD(), const RectD& clip = RectD(),
              const RCPtr<LStencil>& stencil = nullptr, bool relative = true);
    ~CAutoClip();

    CAutoClip(const CAutoClip&) = delete;
    CAutoClip& operator=(const CAutoClip&) = delete;

private:
    LRenderer* mRenderer;
};

} // namespace SV
