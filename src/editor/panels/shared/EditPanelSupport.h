// What the edit panels of both preset pages share:
//   - the pages of a tab control whose tab buttons are hidden, reached as
//     the modules of a block (TabPageAs), and the rule by which a mode byte
//     chooses one of them (SwitchModePage);
//   - the channel selector, the mode selector and the tab control of the
//     mode pages that the panel of a control with several modes keeps
//     (LModePageChildren), how a value reaches the selector of its offset
//     (ShowSelectorValue), and the panels made of just these
//     (TModePagePanel; TCCProgramPagePanel with the pages "cc" and
//     "program");
//   - the start-up every edit panel of a block shares (TEditPanel), and the
//     skin names of the children they share (EditPanelSkinNames);
//   - the mode panels made of one-parameter controls only
//     (TSelectorRowPanel: found by name, bound and shown by offset), among
//     them those of a controller and its range (TCCRangePanel) and of a
//     program range (TProgramRangePanel);
//   - the bank header of a control's edit panel (RequireHeaderLabel,
//     BankHeaderText) and the skin's create parameters;
//   - the channel selector of a control's edit panel (LChannelChild), and
//     with it the CC panel of a knob's (LKnobEditChildren) and the knob
//     edit panel made of them (TKnobEditPanel);
//   - the edit-panel host under a page's keyboard picture, which shows at
//     most one of its children (LEditPanelHost).
//
// User-interface thread only.
#pragma once

#include "device/generated/CCMode.h"
#include "device/generated/ProgramMode.h"
#include "editor/panels/shared/ModePanelSupport.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

class LParameterizedModule;

namespace SV
{

class LCCEditPanel;
class LLabel;
class LTabControl;

// ---------------------------------------------------------------------------
// Mode pages.

// The tab control's page of that name; null without a tab control or such a
// page.
RCPtr<LControl> FindTabPage(LTabControl* tabs, const char16_t* pageName);

// The same page as the module of its block; null also when the page is of
// another class.
template <class Module> RCPtr<Module> TabPageAs(LTabControl* tabs, const char16_t* pageName)
{
    const RCPtr<LControl> page = FindTabPage(tabs, pageName);
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

// What a mode byte does to a panel whose modes are the pages of a tab
// control: a byte k below the number of pages shows the controls of shown
// and selects page k; each of the hidingModes bytes after the pages hides
// them; any other byte (also a negative one) changes nothing.  Null
// controls, and a null tab control, are skipped.
void SwitchModePage(LTabControl* tabs, std::span<const char16_t* const> pages, int32_t hidingModes,
                    std::initializer_list<LControl*> shown, int32_t modeByte);

// Hands the value to the selector of offset id - first in the list (given
// in offset order; a null one takes nothing).  That offset; -1, changing
// nothing, when the id is none of the list's.
int32_t ShowSelectorValue(std::initializer_list<LVariantBufferSetterParameterPanel*> selectors,
                          int32_t firstParamID, const ParamDescriptor& descriptor, const Variant& value);

// ---------------------------------------------------------------------------
// Headers.

// The panel's header "label"; a missing one throws "Couldn't find child
// label" naming function.
RCPtr<LLabel> RequireHeaderLabel(const LControl& panel, const char* function);

// The header's "LABEL" text ("Bank %d, Pad %d" and the like) for the
// control of that index, perBank controls a bank: index / perBank + 1 and
// index % perBank + 1.
WideString BankHeaderText(const LLabel& label, uint32_t index, uint32_t perBank);

// The text of the create parameter of that name of the panel's skin
// element; false (text untouched) when there is none.
bool ReadCreateParameter(const LControl& panel, const char16_t* name, WideString& text);

// ---------------------------------------------------------------------------
// Skin names.

// The names of the children the edit panels of the controls share, and the
// length of the DAW page's channel lists.
struct EditPanelSkinNames
{
    static constexpr int32_t kDawChannelCount = 17;
    static constexpr const char16_t* kLabelName = u"label";
    static constexpr const char16_t* kMidiChannelName = u"midiChannel";
    static constexpr const char16_t* kModeName = u"mode";
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kComboBoxName = u"comboBox";
};

// ---------------------------------------------------------------------------
// The channel selector.

// The channel selector ("midiChannel", a one-parameter control) every edit
// panel of a control keeps.
class LChannelChild : public EditPanelSkinNames
{
public:
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMidiChannel() const noexcept { return midiChannel; }

protected:
    LChannelChild();
    ~LChannelChild();
    LChannelChild(const LChannelChild&) = delete;
    LChannelChild& operator=(const LChannelChild&) = delete;

    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
};

// ---------------------------------------------------------------------------
// Knobs.

// The CC panel and the channel selector of a knob's (or fader's) edit
// panel, and the count of controls a bank its header numbers with.
class LKnobEditChildren : public LChannelChild
{
public:
    // Skin names (with EditPanelSkinNames).
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kControlsPerBankParam = u"CONTROLS_PER_BANK";

    const RCPtr<LCCEditPanel>& GetCCPanel() const noexcept { return cc; }

protected:
    LKnobEditChildren();
    ~LKnobEditChildren();

    // "cc" and "midiChannel", each required (missing: "Cannot find child
    // NAME" naming function).
    void RequireCCAndChannel(const LControl& panel, const char* function);
public:
    // The most knobs or faders a bank holds.
    static constexpr int32_t kMaxControlsPerBank = 64;
    // A CONTROLS_PER_BANK text as a count: decimal digits, blanks (spaces,
    // tabs) around them allowed, 1 to kMaxControlsPerBank; 0 otherwise.
    static int32_t ParseControlsPerBank(const WideString& text);

    // The first ids first..last (inclusive) of the controls whose bank holds
    // perBank of them.
    struct BankRange
    {
        uint32_t first;
        uint32_t last;
        uint32_t perBank;
    };
    // The perBank of the first range holding id; 0 when none does.
    static uint32_t BankSizeOfID(std::span<const BankRange> ranges, uint32_t id);

protected:
    // The panel's CONTROLS_PER_BANK when it is a count; 0 otherwise.
    static int32_t ControlsPerBankOf(const LControl& panel);
    // The CC panel as the CC mode's module.
    RCPtr<ICCMode> CCPanelMode() const;

    RCPtr<LCCEditPanel> cc;
};

// ---------------------------------------------------------------------------
// The channel, the mode and the mode pages.

// The start of every edit panel of a block: a module panel of class Derived
// that is also the block's module face.
template <class Derived, class Face> class TEditPanel : public TModulePanel<Derived>, public Face
{
public:
    TEditPanel(const RCPtr<LControl>& parent, const WideString& name) : TModulePanel<Derived>(parent, name) {}

    // Both faces have a GetParent: unqualified calls mean the control's.
    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then its
    // children (FindChildren).  The base result.
    SVRESULT Initialize() override
    {
        return this->InitializeModulePanelThen([this] { FindChildren(); });
    }

protected:
    ~TEditPanel() override = default;

    // Finds the class's children, each required: a missing one throws
    // "Cannot find child NAME".
    virtual void FindChildren() = 0;
};

// The edit panel of a knob (or fader) of class Derived over its block's
// face, counting the controls of a bank as Count.  Derived gives:
//   kInitializeFunction  the function its errors name;
//   kKnobsPerBank        the count until the skin or an id sets another;
//   kBankRanges          the first ids that set the count (BankRange);
//   kWriteHeader         its member function writing the header for an
//                        index.
// The CC panel answers for the face's CC mode.
template <class Derived, class Face, class Count>
class TKnobEditPanel : public TEditPanel<Derived, Face>, public LKnobEditChildren
{
public:
    using TEditPanel<Derived, Face>::TEditPanel;

    // The count from the id's range (other ids keep it), the placement, the
    // header, the channel bound to the first id, then the class's own
    // binding.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        if (const uint32_t perBank = BankSizeOfID(Derived::kBankRanges, uint32_t(firstParamID)))
            controlsPerBank = Count(perBank);
        Face::SetFirstParamID(parent, firstParamID, index);
        (static_cast<Derived*>(this)->*Derived::kWriteHeader)(uint32_t(index));
        if (midiChannel)
            midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
        Bound(firstParamID);
    }

    // The first id: the channel, 0; any other id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        return ShowSelectorValue({midiChannel.Get()}, this->GetFirstParamID(), descriptor, value) < 0 ? E_FAIL
                                                                                                      : S_OK;
    }

    using Face::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override { return CCPanelMode(); }

    Count GetControlsPerBank() const noexcept { return controlsPerBank; }

protected:
    ~TKnobEditPanel() override = default;

    // "cc" and "midiChannel", each required, then the class's own children;
    // the count from the skin when it gives one.
    void FindChildren() override
    {
        RequireCCAndChannel(*this, Derived::kInitializeFunction);
        FindOwnChildren();
        // A count of 0 (or one beyond a bank's reach) would number nothing:
        // only 1..kMaxControlsPerBank counts.
        const int32_t count = ControlsPerBankOf(*this);
        controlsPerBank = count != 0 ? Count(count) : Count(Derived::kKnobsPerBank);
    }

    // The class's own steps: after "cc" and "midiChannel" are found, after
    // the channel is bound.
    virtual void FindOwnChildren() {}
    virtual void Bound(int32_t /*firstParamID*/) {}

    Count controlsPerBank = Count(Derived::kKnobsPerBank);
};

// How a panel's mode byte treats its pages: the pages in mode order, how
// many modes after them hide the tab control, and whether the channel
// selector is shown and hidden with it.
struct ModePageRule
{
    std::span<const char16_t* const> pages;
    int32_t hidingModes;
    bool channelFollows;
};

class LModePageChildren : public LChannelChild
{
public:
    // Skin names: EditPanelSkinNames.

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LTabControl>& GetTabControl() const noexcept { return tabControl; }

protected:
    LModePageChildren();
    ~LModePageChildren();

    // The panel's child "midiChannel"; with withComboBox its "comboBox" too
    // (missing: "Cannot find child midiChannel->comboBox").  Each missing
    // child throws naming function.
    void RequireMidiChannel(const LControl& panel, bool withComboBox, const char* function);
    // The panel's child "mode", required.
    void RequireMode(const LControl& panel, const char* function);
    // The panel's child "tabControl", required.
    void RequireTabControl(const LControl& panel, const char* function);

    // first: the channel shows the value; first + 1: the mode shows it and
    // chooses the page by rule (SwitchPageByMode); S_OK.  Any other id:
    // E_FAIL, nothing changed.
    SVRESULT ShowChannelOrMode(int32_t firstParamID, const ParamDescriptor& descriptor, const Variant& value,
                               const ModePageRule& rule);

    // With a tab control, the mode byte of the value (a buffer of one byte)
    // does what SwitchModePage says for the rule's pages, the tab control
    // (and with channelFollows the channel selector) being the controls
    // shown; a value of another size changes nothing.
    void SwitchPageByMode(const Variant& value, const ModePageRule& rule);

    // Cuts the channel selector's list to count items (a selector without
    // its "comboBox" is left alone).
    void CutChannelList(int32_t count);

    // The page of that name of the tab control as Module.
    template <class Module> RCPtr<Module> PageAs(const char16_t* pageName) const
    {
        return TabPageAs<Module>(tabControl.Get(), pageName);
    }

    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LTabControl> tabControl;
};

// An edit panel with the channel selector at +0, the mode selector at +1
// and the mode blocks as pages of its tab control.  Derived gives:
//   kInitializeFunction  the function its errors name;
//   kTabControlFirst     whether "tabControl" is looked up before
//                        "midiChannel" and "mode" (else after them);
//   kDawChannelList      whether the channel selector's "comboBox" is
//                        required and, on the DAW page (a first id above
//                        kLastUserParamID), cut to kDawChannelCount items;
//   RuleAt(first id)     its ModePageRule for the block at that id.
// The mode byte (one byte at +1) then does what SwitchModePage says; the
// mode selector itself stays shown.
template <class Derived, class Face>
class TModePagePanel : public TEditPanel<Derived, Face>, public LModePageChildren
{
public:
    // Ids above this one belong to the DAW preset.
    static constexpr int32_t kLastUserParamID = 3879;

    using TEditPanel<Derived, Face>::TEditPanel;

    // Places the pages (through the getters), gives the two selectors
    // their descriptors and, on the DAW page, cuts the channel list.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        Face::SetFirstParamID(parent, firstParamID, index);
        BindParameterChildren({midiChannel.Get(), mode.Get()}, firstParamID);
        if (Derived::kDawChannelList && firstParamID > kLastUserParamID)
            CutChannelList(kDawChannelCount);
    }

    // first: the channel; first + 1: the mode and its page; 0.  Any other
    // id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        const int32_t first = this->GetFirstParamID();
        return ShowChannelOrMode(first, descriptor, value, Derived::RuleAt(first));
    }

protected:
    ~TModePagePanel() override = default;

    void FindChildren() override
    {
        if constexpr (Derived::kTabControlFirst)
            RequireTabControl(*this, Derived::kInitializeFunction);
        RequireMidiChannel(*this, Derived::kDawChannelList, Derived::kInitializeFunction);
        RequireMode(*this, Derived::kInitializeFunction);
        if constexpr (!Derived::kTabControlFirst)
            RequireTabControl(*this, Derived::kInitializeFunction);
    }
};

// A TModePagePanel whose modes with pages are CC (page "cc") and program
// (page "program").
template <class Derived, class Face> class TCCProgramPagePanel : public TModePagePanel<Derived, Face>
{
public:
    static constexpr const char16_t* kCCPageName = u"cc";
    static constexpr const char16_t* kProgramPageName = u"program";
    // The pages in mode order (mode byte 0 and 1).
    static constexpr const char16_t* kPageNames[] = {kCCPageName, kProgramPageName};

    using TModePagePanel<Derived, Face>::TModePagePanel;

    // The page "cc" / "program" as the mode's module; null when the page is
    // missing or of another class.
    using Face::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override { return this->template PageAs<ICCMode>(kCCPageName); }
    using Face::GetProgramMode;
    RCPtr<IProgramMode> GetProgramMode() override
    {
        return this->template PageAs<IProgramMode>(kProgramPageName);
    }

protected:
    ~TCCProgramPagePanel() override = default;
};

// ---------------------------------------------------------------------------
// Mode panels of one-parameter controls.

// One selector of such a panel: its skin name and its offset in the block.
struct SelectorSlot
{
    const char16_t* name;
    int32_t offset;
};

// Each slot's child, required, in the order of the list, into the place of
// its offset (a missing one, or one of another class, throws "Cannot find
// child NAME" naming function).
void RequireSelectors(const LControl& panel, std::span<const SelectorSlot> slots,
                      std::span<RCPtr<LVariantBufferSetterParameterPanel>> selectors, const char* function);

// A mode panel whose parameters are N one-parameter controls, selector k
// standing for first id + k.  Derived names them in kSelectorSlots (in the
// order they are looked up), its function name for errors in
// kInitializeFunction, and the selector whose number box is opened to
// 0..127 in kNumberBoxOffset (-1 for none).
template <class Derived, class Face, std::size_t N> class TSelectorRowPanel : public TEditPanel<Derived, Face>
{
public:
    using TEditPanel<Derived, Face>::TEditPanel;

    // Stores the placement; binds selector k to first + k.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override
    {
        Face::SetFirstParamID(parent, firstParamID, index);
        for (std::size_t k = 0; k < N; ++k)
            if (selectors[k])
                selectors[k]->SetParamDescriptor(ParamDescriptor(firstParamID + int32_t(k)));
        Bound(firstParamID);
    }

    // The value to the selector of its offset, then the class's own rule;
    // 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool) override
    {
        const int64_t offset = int64_t(descriptor.paramID) - int64_t(this->GetFirstParamID());
        if (offset >= 0 && offset < int64_t(N) && selectors[std::size_t(offset)])
            selectors[std::size_t(offset)]->SetBufferValue(value);
        ValueShown(offset, value);
        return 0;
    }

protected:
    ~TSelectorRowPanel() override = default;

    // The selectors and the number box, then the class's own set-up.
    void FindChildren() override
    {
        RequireSelectors(*this, Derived::kSelectorSlots, selectors, Derived::kInitializeFunction);
        if constexpr (Derived::kNumberBoxOffset >= 0)
        {
            constexpr int32_t offset = Derived::kNumberBoxOffset;
            numberBox =
                OpenSelectorNumberBox(*selectors[offset], SlotName(offset), Derived::kInitializeFunction);
        }
        InitializeOwn();
    }

    // The class's own steps: after the selectors are found, after they are
    // bound, after a value of that offset (any offset) is shown.
    virtual void InitializeOwn() {}
    virtual void Bound(int32_t /*firstParamID*/) {}
    virtual void ValueShown(int64_t /*offset*/, const Variant& /*value*/) {}

    const RCPtr<LVariantBufferSetterParameterPanel>& Selector(int32_t offset) const noexcept
    {
        return selectors[std::size_t(offset)];
    }
    const RCPtr<LControl>& NumberBox() const noexcept { return numberBox; }

private:
    static constexpr const char16_t* SlotName(int32_t offset)
    {
        for (const SelectorSlot& slot : Derived::kSelectorSlots)
            if (slot.offset == offset)
                return slot.name;
        return u"";
    }

    std::array<RCPtr<LVariantBufferSetterParameterPanel>, N> selectors;
    RCPtr<LControl> numberBox;
};

// The controller number and its range of a CC mode panel: "cc" +0 (its
// number box opened to 0..127), "min" +1 and "max" +2.
template <class Derived, class Face, std::size_t N>
class TCCRangePanel : public TSelectorRowPanel<Derived, Face, N>
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    static constexpr int32_t kNumberBoxOffset = 0;

    using TSelectorRowPanel<Derived, Face, N>::TSelectorRowPanel;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return this->Selector(0); }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return this->Selector(1); }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return this->Selector(2); }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return this->NumberBox(); }

protected:
    ~TCCRangePanel() override = default;
};

// The range of a program mode panel: "min" +0 and "max" +1.
template <class Derived, class Face, std::size_t N>
class TProgramRangePanel : public TSelectorRowPanel<Derived, Face, N>
{
public:
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    static constexpr int32_t kNumberBoxOffset = -1;

    using TSelectorRowPanel<Derived, Face, N>::TSelectorRowPanel;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return this->Selector(0); }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return this->Selector(1); }

protected:
    ~TProgramRangePanel() override = default;
};

// ---------------------------------------------------------------------------
// The edit-panel host.

// A scroll view whose direct children are the page's edit panels, each named
// by a kind number; it keeps no reference to them.
class LEditPanelHost : public LScrollView
{
public:
    LEditPanelHost(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

    // The direct child of the kind's name as a panel; null for a kind
    // without a name, a missing child or one that is no panel.
    virtual RCPtr<LPanel> GetEditPanel(int32_t kind) const;

    // Hides every direct child; the kind that shows none: 0.  Otherwise the
    // kind's panel is shown, made to keep Tab inside itself and focused: 0;
    // E_FAIL (all hidden) when there is none.
    virtual SVRESULT ShowEditPanel(int32_t kind);

protected:
    ~LEditPanelHost() override = default;

    // The child name of a kind; null for any kind without one.
    virtual const char16_t* NameOfKind(int32_t kind) const noexcept = 0;
    // The kind that shows no panel.
    virtual int32_t NoPanelKind() const noexcept = 0;
};

// A host of class Derived, which gives kInitializeFunction (the function
// its error names).
template <class Derived> class TEditPanelHost : public TModulePanel<Derived, LEditPanelHost>
{
public:
    TEditPanelHost(const RCPtr<LControl>& parent, const WideString& name)
        : TModulePanel<Derived, LEditPanelHost>(parent, name)
    {
    }

    // The scroll view's step (a negative result answered at once), then the
    // handler table; without one it throws "Runtime Error : Null Pointer :
    // Cannot create notification handler".  The base's result.
    SVRESULT Initialize() override
    {
        bool tableMade = false;
        const SVRESULT result = this->InitializeModulePanel(tableMade);
        if (!IsFailedResult(result) && !tableMade)
            ThrowNullPointerAt(kCannotCreateHandlerText, Derived::kInitializeFunction);
        return result;
    }

protected:
    ~TEditPanelHost() override = default;
};

} // namespace SV
