/*
 * Ties the encoder's two tab pages to the two halves of its parameter block. Initialize insists on
 * both pages, while the getters later look them up by name through PageAs and tolerate a missing
 * one. No page pointer is kept as a member.
 */
#include "editor/panels/daw/EncoderEditPanel.h"

#include "framework/controlbase/TabControl.h"

namespace SV
{

namespace
{

constexpr const char* kEncoderEditInitialize = "LEncoderEditPanel::Initialize";

} // namespace

LEncoderEditPanel::LEncoderEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LEncoderEditPanel>(parent, name)
{
}

LEncoderEditPanel::~LEncoderEditPanel() = default;

SVRESULT LEncoderEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        const RCPtr<LTabControl> tabs = RequireChild<LTabControl>(*this, kTabControlName, kEncoderEditInitialize);
        const struct
        {
            const char16_t* page;
            const char16_t* path;
        } pages[] = {{kTurnPageName, u"tabControl->turn"}, {kPushPageName, u"tabControl->push"}};
        for (const auto& entry : pages)
        {
            const RCPtr<LControl> page = tabs->GetPageByName(WideString(entry.page));
            // A missing page and a page that is no LPanel both give null here, so both end in the
            // same error; "turn" is checked first.
            LPanel* const panel = dynamic_cast<LPanel*>(page.Get());
            if (panel == nullptr)
                ThrowMissingChild(WideString(entry.path), kEncoderEditInitialize);
            panel->wrapsFocus = 1;
        }
    });
}

void LEncoderEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    // The qualified name matters: an unqualified call would re-enter this override without end.
    // With firstParamID 100, turn starts at 100 and push at 120.
    ICommonEncoder::SetFirstParamID(parent, firstParamID, index);
}

RCPtr<LTabControl> LEncoderEditPanel::FindTabControl() const
{
    return FindChildAs<LTabControl>(*this, kTabControlName);
}

template <class Module> RCPtr<Module> LEncoderEditPanel::PageAs(const char16_t* pageName) const
{
    const RCPtr<LTabControl> tabs = FindTabControl();
    if (!tabs)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabs->GetPageByName(WideString(pageName));
    // This casts sideways from the control to its module interface, so a page that passed
    // Initialize as an LPanel still yields null if it lacks that interface.
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<IEncoderTurn> LEncoderEditPanel::GetTurn()
{
    return PageAs<IEncoderTurn>(kTurnPageName);
}

RCPtr<IEncoderPush> LEncoderEditPanel::GetPush()
{
    return PageAs<IEncoderPush>(kPushPageName);
}

void CreateEncoderEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderEditPanel>(out, parent, descriptor);
}

} // namespace SV
