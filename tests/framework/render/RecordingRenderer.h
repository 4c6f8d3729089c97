// A renderer that draws nothing and records the calls that draw, with the
// translation and clip in force at each, for tests that check what is asked
// of a renderer rather than the pixels.
#pragma once

#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SV::RenderTest
{

// Stands in for a real renderer in tests of code that draws. Open makes a context current, which
// lets the base class's translate and clip operations work. The code under test then draws, and
// the filled rectangles, frames, texts and bitmaps are appended to calls in the order they come,
// each stamped by Make with the state of that moment. Lines, polygons and colour lists leave no
// entry, so a test can't conclude from an empty list that none were asked for.
class RecordingRenderer : public LRenderer
{
public:
    // One recorded call. Fields that a kind of call does not set keep the defaults below, so blend
    // means something for FillRect only.
    struct Call
    {
        std::string what;  // "FillRect", "DrawBitmap", "DrawText", "FrameRect"
        RectL rect;        // the rectangle, or (position, 0, 0) for text
        uint32_t argb = 0; // the colour packed, 0 for a bitmap
        bool blend = false;
        // Stays -1 for everything but DrawBitmap.
        int32_t resizeType = -1;
        // Not owning: compare it with a bitmap that the test itself keeps alive.
        const LBitmap* bitmap = nullptr;
        std::u16string text;
        double offsetX = 0; // the state at the call (without a context: 0 and no clip)
        double offsetY = 0;
        // In the coordinates of the translated state, so add offsetX and offsetY to get the area
        // on the target.
        RectD clip;
    };

    // Opens a context of the size so that the state operations work.
    void Open(int32_t width, int32_t height)
    {
        // Pair each Open with a Close, because context remembers only the latest one made.
        RCPtr<LRenderContextInfo> made;
        InitRenderContextInfo(RectL(0, 0, width, height), nullptr, true, made);
        context = made;
        RenderStart(context);
    }
    void Close()
    {
        // RenderFinish throws for a context that is not the current one, so Close does nothing
        // when Open was not called or the context is already finished.
        if (context && GetCurrentContext() == context.Get())
            RenderFinish(context);
    }

    SVRESULT GetFontMetrics(const RCPtr<LFont>&, int32_t& height, int32_t& ascent, int32_t& descent) override
    {
        // Fixed metrics for every font, null included. The ascent is negative, above the baseline,
        // and descent - ascent gives the height: 2 + 8 = 10.
        height = 10;
        ascent = -8;
        descent = 2;
        return 0;
    }
    RectF MeasureText(const WideString& text, const RCPtr<LFont>&) override
    {
        // One pixel for each UTF-16 unit, so "abc" gives (0, -8, 3, 10) and a surrogate pair
        // counts as 2. The top of -8 matches the ascent above.
        return text.IsEmpty() ? RectF() : RectF(0, -8, float(text.GetLength()), 10);
    }
    // Code that asks for the renderer's kind takes its Direct3D 9 path.
    RendererType GetRendererType() const override { return kRendererTypeD3D9; }
    SVRESULT InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override
    {
        out = RCPtr<LRenderContextInfo>(new Context(targetRect, window, offscreen));
        return 0;
    }
    void DrawText(const WideString& text, const RCPtr<LFont>&, const PointT<int32_t>& position,
                  const RGBAColor& color) override
    {
        Call call = Make("DrawText", RectL(position.x, position.y, 0, 0), color.ToARGB());
        // Copied by length, so the record outlives the caller's string.
        call.text.assign(text.GetData(), size_t(text.GetLength()));
        calls.push_back(call);
    }
    void FrameRect(const RectL& rect, const RGBAColor& color, float) override
    {
        // The line width is not recorded.
        calls.push_back(Make("FrameRect", rect, color.ToARGB()));
    }
    void FillRect(const RectL& rect, const RGBAColor& color, bool blend) override
    {
        Call call = Make("FillRect", rect, color.ToARGB());
        call.blend = blend;
        calls.push_back(call);
    }
    void FillColorRectList(ColorRectListT<float>&, const PointT<double>&, bool) override {}
    void DrawLine(const PointT<float>&, const PointT<float>&, const RGBAColor&, float) override {}
    void DrawLineList(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                      bool) override
    {
    }
    void DrawPolyline(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                      bool) override
    {
    }
    void DrawPolygon(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                     bool) override
    {
    }
    void FillPolygon(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                     bool) override
    {
    }
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType) override
    {
        Call call = Make("DrawBitmap", destination, 0);
        call.resizeType = resizeType;
        call.bitmap = bitmap.Get();
        calls.push_back(call);
    }
    SVRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>&, const PointT<int32_t>&,
                               const RectL&) override
    {
        // Reports success but leaves no entry in calls.
        return 0;
    }
    SVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>&, const PointT<int32_t>&) override
    {
        return 0;
    }

    std::vector<Call> calls;
    RCPtr<LRenderContextInfo> context;

private:
    class Context : public LRenderContextInfo
    {
    public:
        using LRenderContextInfo::LRenderContextInfo;
        // A fixed limit, independent of the target's size.
        void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override { width = height = 4096; }
    };

    Call Make(const char* what, const RectL& rect, uint32_t argb) const
    {
        Call call;
        call.what = what;
        call.rect = rect;
        call.argb = argb;
        // Values are copied out, because the state changes with later pushes and pops while the
        // record must not.
        if (const LRenderContextInfo* current = GetCurrentContext())
        {
            call.offsetX = current->state.offsetX;
            call.offsetY = current->state.offsetY;
            call.clip = current->state.clip;
        }
        return call;
    }
};

} // namespace SV::RenderTest
