/*
 * Keeps the program's one services pointer in an atomic; the release store pairs with the acquire
 * load, so a reader on another thread sees the object as it was when set.
 */
#include "editor/services/EditorServices.h"

#include <atomic>

namespace SV
{

namespace
{
std::atomic<IEditorServices*> gServices{nullptr};
} // namespace

IEditorServices* GetEditorServices() noexcept
{
    return gServices.load(std::memory_order_acquire);
}

void SetEditorServices(IEditorServices* services) noexcept
{
    gServices.store(services, std::memory_order_release);
}

RCPtr<LPresetEditorAppEngine> GetAppEngine()
{
    // Loaded once, so the null test and the call use the same pointer.
    IEditorServices* const services = GetEditorServices();
    return services != nullptr ? services->GetEngine() : RCPtr<LPresetEditorAppEngine>();
}

RCPtr<LMidiManager> GetAppMidiManager()
{
    IEditorServices* const services = GetEditorServices();
    return services != nullptr ? services->GetMidiManager() : RCPtr<LMidiManager>();
}

} // namespace SV
