// LMainMenu: the menu bar, a row of titles (LComboMenu children) whose
// drop-downs are popup menus.  Skin class "Framework.MainMenu".
//
// The bar makes its titles from its own string table: the title texts from
// the keys "MENU_LABEL.nn", the menus from the "CONTEXT_MENU" groups (one
// menu per group, in group order); titles are made only when there are as
// many menus as title texts.  Every generated title is a copy of the skin
// child "templateMenu" (taken out of the tree and never shown), placed right
// of the title before it.  Titles the skin itself puts into the bar are
// fixed titles: they come first and are not counted as menus.
//
// The chosen commands go to the root window's notification queue (delivered
// on the next idle pass); whether an item is enabled is asked, each time a
// drop-down opens, of the state source's control.  Activating an item gives
// the focus back to the control that had it before it moved into the bar.
// A skin change rebuilds the generated titles with the same names, labels
// and menus.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/MenuDescriptor.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LComboMenu;

class LMainMenu : public LControl
{
public:
    // Title numbers above this are not titles.
    static constexpr int64_t kMaxTitleNumber = 65535;

    LMainMenu(const RCPtr<LControl>& parent, const WideString& name);

    // The title texts of the entries whose key begins with "MENU_LABEL.":
    // one text per number, the list at least as long as the number of such
    // entries, gaps empty.  The number is the key's leading digits after the
    // prefix (none: 0); a number above kMaxTitleNumber is skipped.
    static std::vector<WideString> ReadTitleTexts(const StringTableEntries& entries);

    // 1 when that updater was already the state source, else 0.
    SVRESULT SetMenuStateSource(const RCPtr<LMenuItemUpdater>& updater);
    const RCPtr<LMenuItemUpdater>& GetMenuStateSource() const noexcept { return stateSource; }

    // A title before the menu at index (index = number of menus appends)
    // with a copy of the menu; E_INVALIDARG for an index beyond the menus or
    // when the title cannot be made.  The new menu's index.
    SVRESULT InsertMenu(int32_t index, const RCPtr<LMenuDescriptor>& menu, const WideString& name,
                        const WideString& label);
    // One title made from the template at the end of the bar; E_INVALIDARG
    // when a child of that name exists or no title can be made.
    SVRESULT AddMenuTitle(const WideString& name);

    // Titles are the LComboMenu children in child order, fixed ones first.
    int32_t CountTitles() const;
    RCPtr<LComboMenu> GetMenuTitle(int32_t n) const;
    // Position among the titles (searched from the last), -1 when none.
    int32_t FindTitle(const WideString& name) const;
    // The name of menu index (title fixedTitleCount + index); empty when none.
    WideString GetMenuName(int32_t index) const;
    // FindTitle minus the fixed titles; -1 for none or a fixed title.
    int32_t FindMenu(const WideString& name) const;
    int32_t GetFixedTitleCount() const noexcept { return fixedTitleCount; }
    bool IsTemplateFound() const noexcept { return templateFound; }
    const RCPtr<LControlDescriptor>& GetTemplateDescriptor() const noexcept { return templateDescriptor; }
    const RCPtr<LControl>& GetSavedFocus() const noexcept { return savedFocus; }

    // Gives the focus back to the control that had it before the bar was
    // entered, when that control is still in a root window.  1 when there is
    // none.
    SVRESULT RestoreSavedFocus();

    // --- LControl operations ---
    // Without a state source 1; E_FAIL when its control is gone; else that
    // control's answer.
    SVRESULT GetMenuItemState(const RCPtr<LMenuDescriptor>& menu, const RCPtr<LMenuItemDescriptor>& item,
                              NotificationId id, bool& enabled) override;
    RCPtr<LControl> GetEditTarget() override;
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    SVRESULT OnAttachToRoot() override;
    SVRESULT OnDetachFromRoot() override;
    SVRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    SVRESULT Initialize() override;
    SVRESULT AddChild(const RCPtr<LControl>& child,
                      const RCPtr<LControlDescriptor>& childDescriptor) override;

protected:
    ~LMainMenu() override;

    // Makes a title focusable on its own and has its drop-down ask the bar
    // for item states.
    void AdoptTitle(const RCPtr<LComboMenu>& title);

    RCPtr<LControl> savedFocus;
    RCPtr<LControlDescriptor> templateDescriptor;
    RCPtr<LMenuItemUpdater> stateSource;
    int32_t fixedTitleCount = 0;
    bool templateFound = false;
};

// The create function of "Framework.MainMenu".
void CreateMainMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
