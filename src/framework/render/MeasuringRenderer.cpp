/*
 * Keeps one process-wide renderer for measuring text in a single slot that the get, set and
 * release functions share. The first request with an empty slot fills it with a GDI renderer. Each
 * way of filling it makes sure one shut-down action is pending, which empties the slot again.
 */
#include "framework/render/MeasuringRenderer.h"

#include "framework/render/GDIRenderer.h"
#include "framework/render/GDIRendererText.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/ProgramStatics.h"

namespace SV
{

namespace
{
// Kept on the heap and never destroyed: no release depends on the order in
// which the C++ runtime destroys statics.  Shut-down releases the renderer
// explicitly.
struct MeasuringRendererSlot
{
    RCPtr<LMeasurementRenderer> renderer;
    bool shutdownActionAdded = false;
};

// The function-local static makes the slot on the first call, whatever order the files' statics
// are initialised in.
MeasuringRendererSlot& Slot()
{
    static MeasuringRendererSlot* slot = new MeasuringRendererSlot();
    return *slot;
}

void AddShutdownAction(MeasuringRendererSlot& slot)
{
    if (slot.shutdownActionAdded)
        return;
    slot.shutdownActionAdded = true;
    ProgramStatics::Process().AddShutdownAction(ShutdownPhase::ReleaseApplication, "measuring renderer", [] {
        // Cleared first, so that a renderer made after this action has run registers a new one.
        Slot().shutdownActionAdded = false;
        ReleaseMeasuringRenderer();
    });
}
} // namespace

RCPtr<LMeasurementRenderer> GetMeasuringRenderer()
{
    MeasuringRendererSlot& slot = Slot();
    if (!slot.renderer)
    {
        slot.renderer = LGDIRenderer::Create();
        AddShutdownAction(slot);
    }
    return slot.renderer;
}

RCPtr<LMeasurementRenderer> SetMeasuringRenderer(const RCPtr<LMeasurementRenderer>& renderer)
{
    MeasuringRendererSlot& slot = Slot();
    RCPtr<LMeasurementRenderer> previous = slot.renderer;
    slot.renderer = renderer;
    if (renderer)
        AddShutdownAction(slot);
    return previous;
}

void ReleaseMeasuringRenderer()
{
    RCPtr<LMeasurementRenderer> released;
    // The slot is emptied before the reference is dropped, so code that runs during the release
    // finds no half-released renderer there.
    released.Swap(Slot().renderer);
    released = nullptr;
    ReleaseGDITextFonts();
}

} // namespace SV
