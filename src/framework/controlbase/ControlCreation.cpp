// Control creation: the creation sequence shared by every create function,
// and the control factory's operations that build controls from descriptors
// (CreateControl, CreateNamedControl, ApplySkinToControl and a control's own
// string table).
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/skin/ControlFactory.h"

namespace SV
{

// Turns descriptors into live controls: the factory methods get a create function from the
// descriptor, or look it up by type name and store it there for later calls. RunCreationSequence
// then takes a control through its steps in a fixed order and sets the created flag only after the
// last one returns. An exception takes the control out of its parent and travels on to the caller.
void RunCreationSequence(const RCPtr<LControl>& control, const RCPtr<LControlDescriptor>& descriptor)
{
    if (!control)
        return;
    try
    {
        control->ApplyDescriptor(descriptor);
        control->CreateChildren(descriptor);
        control->Initialize();
        control->PostInitialize();
        control->SetCreated(true);
    }
    catch (...)
    {
        // A half-built control must not stay in a parent that lives on.
        if (const RCPtr<LControl> parent = control->GetParent())
        {
            // The removal has its own try so that a second exception cannot replace the first,
            // which the throw below passes on.
            try
            {
                parent->GetChildren().Remove(control.Get());
            }
            catch (...)
            {
            }
        }
        throw;
    }
}

// ---------------------------------------------------------------------------
// LControlFactory: the operations that need the control classes.

RCPtr<LControl> LControlFactory::CreateControl(const RCPtr<LControlDescriptor>& descriptor,
                                               const RCPtr<LControl>& parent)
{
    if (!descriptor)
        return GetNullControl();
    ControlCreateFunction function = descriptor->GetCreateFunction();
    if (function == nullptr)
    {
        GetControlCreateFunction(descriptor->GetTypeName(), function);
        descriptor->SetCreateFunction(function);
    }
    if (function == nullptr)
        return GetNullControl();
    RCPtr<LControl> control;
    // The function delivers the control through its first argument; a pointer it leaves empty is
    // returned as is, not replaced by GetNullControl().
    function(control, parent, descriptor);
    return control;
}

RCPtr<LControl> LControlFactory::CreateNamedControl(const WideString& name, const RCPtr<LRootWindow>& rootWindow)
{
    const RCPtr<LControlDescriptor>& descriptor = FindSkinDescriptor(name);
    if (!descriptor)
        return GetNullControl();
    // This changes the descriptor's layout, not the control, so it must come before the create
    // function reads it.
    if (const RCPtr<LLayoutDescriptor>& layout = descriptor->GetLayoutDescriptor())
        layout->SetVisible(true);
    ControlCreateFunction function = descriptor->GetCreateFunction();
    if (function == nullptr)
    {
        GetControlCreateFunction(descriptor->GetTypeName(), function);
        descriptor->SetCreateFunction(function);
    }
    if (function == nullptr)
        return GetNullControl();
    RCPtr<LControl> control;
    // With no parent to lead to a window, the root window is set explicitly, after the create
    // function has returned.
    function(control, RCPtr<LControl>(), descriptor);
    if (control)
        control->SetRootWindow(rootWindow);
    return control;
}

// Applies only the descriptor found under the control's name; children are not created and the
// initialize steps do not run again.
SVRESULT LControlFactory::ApplySkinToControl(const RCPtr<LControl>& control)
{
    if (!control)
        return E_FAIL;
    const RCPtr<LControlDescriptor>& descriptor = FindSkinDescriptor(control->GetName());
    if (!descriptor)
        return E_FAIL;
    return control->ApplyDescriptor(descriptor);
}

RCPtr<LStringTable> LControlFactory::GetControlStringTable(const RCPtr<LControl>& parent,
                                                           const WideString& controlName) const
{
    // No parent and a parent without descriptor both give null here, but only the latter uses the
    // bare key, such as "|Title" for "Title".
    const LControlDescriptor* parentDescriptor = parent ? parent->GetDescriptor().Get() : nullptr;
    if (parent && parentDescriptor == nullptr)
    {
        // A parent without descriptor has no skin class to name the table.
        return GetStringTable(WideString(u"|") + controlName);
    }
    return GetControlStringTable(parentDescriptor, controlName);
}

} // namespace SV
