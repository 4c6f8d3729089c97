// The framework's control types: the skin class name of every standard
// control ("Framework.Button", "Framework.ListBox" ...) with the create
// function of the class it builds.
//
// The table lives here, beside the classes, and is handed down to the
// application object (LFrameworkApp::SetStartupControlTypes), whose start-up
// registers it before anything else: the control base below knows none of
// these classes.
#pragma once

#include "framework/controlbase/FrameworkApp.h"
#include "framework/objectbase/Exception.h"

#include <span>

namespace SV
{

class LControlFactory;

// The whole table, in the start-up's registration order.
std::span<const ControlTypeName> GetFrameworkControlTypes() noexcept;

// Registers the framework's own control type names with their classes on
// the factory, in the start-up's order; a name registered before keeps its
// function.  Tools and tests that build skins without starting an
// application call it themselves.  0, or the first failed registration's
// result.
SVRESULT RegisterFrameworkControlTypes(LControlFactory& factory);

} // namespace SV
