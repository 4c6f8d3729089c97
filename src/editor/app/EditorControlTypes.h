// The editor's control types: every skin class name the editor's skins use
// ("PresetEditor." ...) with the create function of the class it builds.
//
// The start-up registers the table on the control factory, in table order;
// 213 rows under 212 distinct names ("PresetEditor.Control.LabeledArpSplitSelector"
// is listed twice, and the factory keeps the first entry of a name).  A class
// of the editor that does not exist yet has a stand-in row that builds the
// framework class it derives from, so the whole skin builds at every stage;
// the class, when it lands, puts its own create function in its rows.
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
