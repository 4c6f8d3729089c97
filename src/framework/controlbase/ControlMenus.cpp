// LControl: edit targets, the menu-item updater, context menus and tool tips.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/render/FontText.h"
#include "framework/render/Look.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <vector>

namespace SV
{

namespace
{

const char16_t kContextMenuName[] = u"contextMenu";
const char16_t kToolTipName[] = u"toolTip";
const char16_t kContextMenuPrefix[] = u"CONTEXT_MENU";

// A control made on demand from a top-level descriptor of the current skin
// as a child of parent (a context menu, a tool tip).  A child of that name
// that is still there is queued for removal first; the new child's joining
// flushes the queue, so the name is free again.  Null without the
// descriptor, or when the new control did not become parent's child.
RCPtr<LControl> CreateTransientChild(LControl& parent, const WideString& name)
{
    LControlFactory* factory = GetAppControlFactory();
    if (factory == nullptr)
        return RCPtr<LControl>();
    const RCPtr<LControlDescriptor> descriptor = factory->FindSkinDescriptor(name);
    if (!descriptor)
        return RCPtr<LControl>();
    if (const RCPtr<LControl> previous = parent.FindChildByName(name))
        parent.DeferRemoveChild(previous);
    RCPtr<LControl> control = factory->CreateControl(descriptor, RCPtr<LControl>(&parent));
    if (!control || control->GetParent().Get() != &parent)
        return RCPtr<LControl>();
    return control;
}

} // namespace

// ---------------------------------------------------------------------------
// The menu-item updater

LMenuItemUpdater::LMenuItemUpdater(LControl* controlToServe) : control(controlToServe) {}

RCPtr<LMenuItemUpdater> LMenuItemUpdater::Create(LControl* control)
{
    return RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(control));
}

void LMenuItemUpdater::ClearControl()
{
    control = nullptr;
}

LMenuItemUpdater::~LMenuItemUpdater() = default;

const RCPtr<LMenuItemUpdater>& LControl::GetMenuItemUpdater()
{
    if (!menuItemUpdater)
    {
        menuItemUpdater = LMenuItemUpdater::Create(this);
        // The updater's reference must not keep the control alive.
        AdjustSelfRefCount(1);
    }
    return menuItemUpdater;
}

SVRESULT LControl::GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>&,
                                    NotificationId, bool&)
{
    return 1;
}

// ---------------------------------------------------------------------------
// Edit targets

bool LControl::IsEditTarget()
{
    return false;
}

RCPtr<LControl> LControl::GetEditTarget()
{
    if (IsEditTarget())
        return RCPtr<LControl>(this);
    if (parent)
        return parent->GetEditTarget();
    return RCPtr<LControl>();
}

bool LControl::CanPerformEdit(EditCode)
{
    return false;
}

SVRESULT LControl::PerformEdit(EditCode)
{
    SV_THROW_LOGIC_ERROR("LControl::PerformEdit must be overridden", "SV::LControl::PerformEdit");
}

// ---------------------------------------------------------------------------
// Context menus

RCPtr<LMenuDescriptor> LControl::GetContextMenu()
{
    return contextMenu;
}

SVRESULT LControl::PrepareContextMenu(const RCPtr<LPopupMenu>&)
{
    return S_OK;
}

SVRESULT LControl::LoadContextMenu(RCPtrArray<LMenuDescriptor>& menus)
{
    // The table's menus are appended to what the list holds.
    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return 1;
    StringTableEntries entries;
    table->GetEntriesWithPrefix(WideString(kContextMenuPrefix), entries);
    // One menu per "CONTEXT_MENU" group, or the single "CONTEXT_MENU." menu.
    LMenuDescriptor::ParseMenuGroups(entries, menus);
    return 1;
}

SVRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>& menu)
{
    if (!menu)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const RCPtr<LControl> popup = CreateTransientChild(*this, WideString(kContextMenuName));
    if (!popup)
        return S_OK;
    popup->SetVisible(false);
    // The popup (a popup menu) takes the menu, this control adjusts it, and
    // it opens at the pointer.  PrepareContextMenu may do anything, closing
    // the popup too.
    IContextMenuPopup* menuPopup = dynamic_cast<IContextMenuPopup*>(popup.Get());
    if (menuPopup == nullptr)
        return S_OK;
    menuPopup->OpenContextMenu(*this, menu);
    return S_OK;
}

// ---------------------------------------------------------------------------
// Tool tips

WideString LControl::GetTooltipText()
{
    return tooltipText;
}

SVRESULT LControl::ShowTooltip(bool show)
{
    const RCPtr<LControl> keep(this);
    if (!show)
    {
        // A tool tip hides by leaving: hidden now, detached on the next idle
        // pass.
        if (const RCPtr<LControl> tip = FindChildByName(WideString(kToolTipName)))
        {
            if (IToolTipControl* toolTip = dynamic_cast<IToolTipControl*>(tip.Get()))
                toolTip->Hide();
            else
                DeferRemoveChild(tip);
        }
        return S_OK;
    }
    const WideString text = GetTooltipText();
    if (text.IsEmpty())
        return S_OK;
    // A tool tip still up hides properly before the new one replaces it: a
    // shown one records its hide time and lets go of its idle ticks.
    if (IToolTipControl* previous =
            dynamic_cast<IToolTipControl*>(FindChildByName(WideString(kToolTipName)).Get()))
        previous->Hide();
    const RCPtr<LControl> tip = CreateTransientChild(*this, WideString(kToolTipName));
    if (!tip)
        return S_OK;
    tip->SetText(text);
    // A tool tip of its own class waits, shows and hides on its own timers;
    // any other control named "toolTip" shows at once.
    if (IToolTipControl* toolTip = dynamic_cast<IToolTipControl*>(tip.Get()))
        toolTip->Start();
    else
        tip->SetVisible(true);
    return S_OK;
}

bool LControl::IsLabelTruncated()
{
    const int32_t current = GetCurrentLookIndex();
    if (current < 0)
        return false;
    LLook* look = looks.GetItem(unsigned(current)).Get();
    LFontText* label = look->GetLabel().Get();
    const LLookDescriptor* descriptor = look->GetDescriptor().Get();
    if (label == nullptr || descriptor == nullptr)
        return !labelText.IsEmpty();
    // The text area at the frame's width, as the look lays it out.
    const float width = static_cast<float>(frameRect.width);
    const float left = static_cast<float>(descriptor->GetTextLeftAbs()) + descriptor->GetTextLeftRel() * width;
    const float right = static_cast<float>(descriptor->GetTextRightAbs()) + descriptor->GetTextRightRel() * width;
    const int32_t area = RoundToInt32(static_cast<double>(right - left));
    label->GetLineCount();
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    label->GetBounds(textWidth, textHeight);
    return area < textWidth;
}

} // namespace SV
