// What the plain-control panels of the user page share (the tempo and the
// note-repeat panels, each the module twin of its two parameters).
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>
#include <optional>
#include <span>

namespace SV
{

// Finds the panel's child of that name as class C into control and
// registers handler for its idText notification.  A missing child (or one
// of another class) throws "Failed Result" with E_INVALIDARG, a refused
// registration "Failed Result" with its result, both naming function.
template <class C, class Panel>
void RequireHandledChild(Panel& panel, RCPtr<C>& control, const char16_t* name,
                         typename Panel::HandlerFunction handler, const char16_t* idText,
                         const char* function,
                         const SV::SourceLocation& where = SV::SourceLocation::current())
{
    control = FindChildAs<C>(panel, name);
    if (!control)
        ThrowIfFailedAt(E_INVALIDARG, function, where);
    ThrowIfFailedAt(
        panel.GetHandlerTable()->RegisterHandler(handler, RCPtr<LNotificationDistributor>(control), idText),
        function, where);
}

// The bytes of a value whose every byte is 0..127; none for a value
// without data or with a byte of 128 or more.
std::optional<std::span<const uint8_t>> DeviceBytes(const Variant& value);

} // namespace SV
