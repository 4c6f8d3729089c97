// The leaf modules a view owns instead of edit pages (the CC, program,
// note ... blocks inside the block it twins), each made with the view's
// parts and served by the getter its module's face names.
//
// A view names its leaves once, in its base:
//
//   class LDawButtonViewPanel
//       : public TEditorViewPanelWith<LDawButtonViewPanel, IDawButton, WithCCMode, WithProgramMode>
//
// Every leaf is a layer over the view's base (TViewLeafLayer below) that
// holds the leaf, makes it in CreateLeaves and answers its getter; the
// generated SetFirstParamID of the module places the leaves through those
// getters, and their values come up to the view's SetParamValue.  Before
// Initialize, and when Initialize makes no parts, a getter answers null.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCCycleMode.h"
#include "device/generated/CCIncDecMode.h"
#include "device/generated/CCMode.h"
#include "device/generated/EncoderPush.h"
#include "device/generated/EncoderTurn.h"
#include "device/generated/NoteMode.h"
#include "device/generated/ProgramCycleMode.h"
#include "device/generated/ProgramIncDecMode.h"
#include "device/generated/ProgramMode.h"
#include "device/generated/UserPresetPadNoteMode.h"
#include "device/generated/UserPresetPadZoneControl.h"
#include "editor/panels/shared/ViewPanelBase.h"

namespace SV
{

// Layer, over Base, holding one Leaf served as Interface by Getter.
#define SV_VIEW_LEAF_LAYER(Layer, Getter)                                                                    \
    template <class Base, class Interface, class Leaf> class Layer : public Base                             \
    {                                                                                                        \
    public:                                                                                                  \
        using Base::Base;                                                                                    \
        using Base::Getter;                                                                                  \
        RCPtr<Interface> Getter() override { return RCPtr<Interface>(leaf.Get()); }                          \
                                                                                                             \
    protected:                                                                                               \
        void CreateLeaves() override                                                                         \
        {                                                                                                    \
            Base::CreateLeaves();                                                                            \
            leaf = Leaf::Create();                                                                           \
        }                                                                                                    \
                                                                                                             \
    private:                                                                                                 \
        RCPtr<Leaf> leaf;                                                                                    \
    }

SV_VIEW_LEAF_LAYER(TViewCCModeLayer, GetCCMode);
SV_VIEW_LEAF_LAYER(TViewCCCycleModeLayer, GetCCCycleMode);
SV_VIEW_LEAF_LAYER(TViewCCIncDecModeLayer, GetCCIncDecMode);
SV_VIEW_LEAF_LAYER(TViewProgramModeLayer, GetProgramMode);
SV_VIEW_LEAF_LAYER(TViewProgramCycleModeLayer, GetProgramCycleMode);
SV_VIEW_LEAF_LAYER(TViewProgramIncDecModeLayer, GetProgramIncDecMode);
SV_VIEW_LEAF_LAYER(TViewNoteModeLayer, GetNoteMode);
SV_VIEW_LEAF_LAYER(TViewZoneControlLayer, GetZoneControl);
SV_VIEW_LEAF_LAYER(TViewTurnLayer, GetTurn);
SV_VIEW_LEAF_LAYER(TViewPushLayer, GetPush);

#undef SV_VIEW_LEAF_LAYER

// The leaves by the getter that serves them.
template <class Base> using WithCCMode = TViewCCModeLayer<Base, ICCMode, LCCMode>;
template <class Base> using WithCCCycleMode = TViewCCCycleModeLayer<Base, ICCCycleMode, LCCCycleMode>;
template <class Base> using WithCCIncDecMode = TViewCCIncDecModeLayer<Base, ICCIncDecMode, LCCIncDecMode>;
template <class Base> using WithProgramMode = TViewProgramModeLayer<Base, IProgramMode, LProgramMode>;
template <class Base>
using WithProgramCycleMode = TViewProgramCycleModeLayer<Base, IProgramCycleMode, LProgramCycleMode>;
template <class Base>
using WithProgramIncDecMode = TViewProgramIncDecModeLayer<Base, IProgramIncDecMode, LProgramIncDecMode>;
template <class Base> using WithNoteMode = TViewNoteModeLayer<Base, INoteMode, LNoteMode>;
// The user pad's note mode, with its own block.
template <class Base>
using WithPadNoteMode = TViewNoteModeLayer<Base, IUserPresetPadNoteMode, LUserPresetPadNoteMode>;
template <class Base>
using WithPadZoneControl = TViewZoneControlLayer<Base, IUserPresetPadZoneControl, LUserPresetPadZoneControl>;
template <class Base> using WithEncoderTurn = TViewTurnLayer<Base, IEncoderTurn, LEncoderTurn>;
template <class Base> using WithEncoderPush = TViewPushLayer<Base, IEncoderPush, LEncoderPush>;

// The layout of a block whose own values end with the mode byte and whose
// seven sending-mode leaves follow them in the model's order: CC, CC
// cycle, CC inc/dec, program, program cycle, program inc/dec, note.
template <class Module> constexpr ViewBlockLayout SendingModeBlockLayout()
{
    ViewBlockLayout block;
    block.mode = Module::OwnParamCount - 1;
    block.cc = Module::OwnParamCount;
    block.ccCycle = block.cc + ICCMode::BlockSize;
    block.ccIncDec = block.ccCycle + ICCCycleMode::BlockSize;
    block.program = block.ccIncDec + ICCIncDecMode::BlockSize;
    block.programCycle = block.program + IProgramMode::BlockSize;
    block.programIncDec = block.programCycle + IProgramCycleMode::BlockSize;
    block.note = block.programIncDec + IProgramIncDecMode::BlockSize;
    return block;
}

// Base with the layers of Leaves, the first one innermost.
template <class Base, template <class> class... Leaves> struct ViewLeafLayers
{
    using Type = Base;
};
template <class Base, template <class> class First, template <class> class... Rest>
struct ViewLeafLayers<Base, First, Rest...>
{
    using Type = typename ViewLeafLayers<First<Base>, Rest...>::Type;
};

// A view twinning Module with the leaves Leaves (see TEditorViewPanel).
template <class Derived, class Module, template <class> class... Leaves>
using TEditorViewPanelWith = typename ViewLeafLayers<TEditorViewPanel<Derived, Module>, Leaves...>::Type;

} // namespace SV
