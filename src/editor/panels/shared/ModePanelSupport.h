// What the message-mode edit panels share (CC, program and note modes, and
// the encoder-turn modes): the controller or note number box reached
// through its one-parameter control, the label of a one-parameter control,
// and the rule by which a cycle's length shows its value children.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>
#include <initializer_list>

namespace SV
{

class LLabel;
class LVariantBufferSetterParameterPanel;

// The skin names the mode panels look up inside their one-parameter
// controls.
inline constexpr const char16_t* kModeParameterControlName = u"parameterControl";
inline constexpr const char16_t* kModeNumberBoxName = u"numericUpDown";
inline constexpr const char16_t* kModeControlNameLabel = u"controlNameLabel";

// The number box inside the selector of a one-parameter control:
// owner -> "parameterControl" -> "numericUpDown".  A missing step throws
// "Cannot find child OWNER->parameterControl->numericUpDown" naming
// function.
RCPtr<LControl> RequireSelectorNumberBox(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                         const char* function);

// The number box as above with the range 0..127 (linear), so that a
// controller or note number can take every value.
RCPtr<LControl> OpenSelectorNumberBox(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                      const char* function);

// The label "controlNameLabel" of a one-parameter control; a missing one
// throws "Cannot find child OWNER->controlNameLabel" naming function.
RCPtr<LLabel> RequireControlNameLabel(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                      const char* function);

// The number of values a cycle shows for a received type value: its one
// byte, read unsigned, plus 1.  0 (nothing to change) for a value that is
// no one-byte buffer.
int32_t CycleLengthOf(const Variant& typeValue);

// Shows the first n of the value children and hides the rest, for n from 1
// to the number of children; any other n changes nothing.  Null children
// are skipped.
void ShowCycleChildren(std::initializer_list<LControl*> children, int32_t n);

} // namespace SV
