// LEncoderViewPanel: the encoder on the keyboard picture of both preset
// pages (skin class "PresetEditor.UserEncoder", the encoder group's
// "encoder1").  It twins the encoder's ICommonEncoder block of 28 ids but
// edits nothing and shows no label: its one output is a description of the
// push and turn settings, kept as its tool tip, which its child "button"
// shows (USE_PARENT_TOOLTIP):
//
//   Encoder Push:
//   Channel: ...            (the push channel, +20)
//   <push mode line>        (+21: "CC: %d", "Program: %d MSB: %d LSB: %d",
//                            "Mackie" / "Same As Daw", "Mackie/HUI")
//   (an empty line)
//   Encoder Turn:
//   Channel: ...            (the turn channel, +0)
//   <turn mode line>        (+1: "CC Relative: %d", "CC Cycle: %d",
//                            "CC Inc/Dec: %d", "Program Cycle:  a b ...",
//                            "Program Inc/Dec Min: %d Max: %d", the Mackie
//                            and HUI modes / "Same As Daw")
//
// The DAW page is told by the first id (3880 or more).  A program cycle
// lists type + 1 programs, a type above 3 counting as 3, so the list never
// reaches past the turn block.  A mode without a line of its own on that
// page adds no line.
//
// It owns a turn module and a push module of the device model, placed at
// +0 and +20 by the generated SetFirstParamID; every value of the block
// reaches one of them and comes up to SetParamValue, which rebuilds the
// description from the engine's current values (the first byte of each,
// 0 to 255; a read that fails or brings no byte leaves its item out).
// Binding alone rebuilds nothing.
//
// The engine reads and the tool tip's refresh are those of every view
// (LEditorViewPanelBase).
//
// User-interface thread only.
#pragma once

#include "device/generated/CommonEncoder.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LEncoderViewPanel
    : public TEditorViewPanelWith<LEncoderViewPanel, ICommonEncoder, WithEncoderTurn, WithEncoderPush>
{
public:
    // The most programs a cycle lists.
    static constexpr int32_t kMaxCyclePrograms = 4;
    // Ids from this one on belong to the DAW preset.
    static constexpr int32_t kFirstDawParamID = 3880;

    LEncoderViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The description from the engine's current values.
    WideString BuildHintText() override;

protected:
    ~LEncoderViewPanel() override;
};

void CreateEncoderViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
