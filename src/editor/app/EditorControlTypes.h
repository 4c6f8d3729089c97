// The editor's control types: every skin class name the editor's skins use
// ("PresetEditor." ...) with the create function of the class it builds.
//
// The start-up registers the table on the control factory, in table order;
// 213 rows under 212 distinct names ("PresetEditor.Control.LabeledArpSplitSelector"
// is listed twice, and the factory keeps the first entry of a name).  A row
// builds the editor's own class of that name or, for the skin's plain
// panels, tab controls, scroll views and the arpeggiator's multi-state
// button, the framework's class itself.
#pragma once

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controls/FrameworkControlTypes.h"
#include "framework/objectbase/Exception.h"
#include "framework/skin/ControlDescriptor.h"

#include <cstddef>
#include <span>

namespace SV
{

class LControlFactory;

using EditorControlType = ControlTypeName;

inline constexpr std::size_t kEditorControlTypeCount = 213;

// The whole table, in registration order.
std::span<const EditorControlType> GetEditorControlTypes() noexcept;

// Registers every row on the factory, in order; a name registered before
// (by the framework, or an earlier row) keeps its function.  0, or the
// first failed registration's result.
SVRESULT RegisterEditorControlTypes(LControlFactory& factory);

} // namespace SV
