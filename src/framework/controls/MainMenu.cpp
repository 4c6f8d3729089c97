// LMainMenu: the menu bar and its titles.
#include "framework/controls/MainMenu.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/PopupMenu.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <string_view>

namespace SV
{

namespace
{

constexpr std::u16string_view kTitlePrefix = u"MENU_LABEL.";
constexpr const char16_t kMainMenuTemplateName[] = u"templateMenu";

// The leading decimal digits (none: 0), saturating above the largest title
// number so that a long number stays out of range.
int64_t ReadTitleNumber(std::u16string_view digits)
{
    // The limit is tested after each digit, so n stays small and cannot overflow however long the
    // number is. "70000" runs 7, 70, 700, 7000, 70000, passes 65535 and returns 65536, which
    // ReadTitleTexts skips; "12a" stops at the letter and gives 12.
    int64_t n = 0;
    for (const char16_t c : digits)
    {
        if (c < u'0' || c > u'9')
            break;
        n = n * 10 + (c - u'0');
        if (n > LMainMenu::kMaxTitleNumber)
            return LMainMenu::kMaxTitleNumber + 1;
    }
    return n;
}

} // namespace

LMainMenu::LMainMenu(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LMainMenu::~LMainMenu()
{
    savedFocus = nullptr;
    stateSource = nullptr;
    templateDescriptor = nullptr;
}

// Works in two passes: the first counts the matching keys to size the list, the second puts each
// text at the slot of its number. Keys numbered 0 and 2 start a list of two; number 2 then grows
// it to three and slot 1 stays empty. When two keys carry the same number, the later entry
// overwrites the earlier one.
std::vector<WideString> LMainMenu::ReadTitleTexts(const StringTableEntries& entries)
{
    size_t count = 0;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const WideString& key = entries.GetItem(unsigned(i)).first;
        if (std::u16string_view(key.GetData(), key.GetLength()).starts_with(kTitlePrefix))
            ++count;
    }
    // The count includes entries whose number is out of range, so the list can be longer than the
    // highest number needs: numbers 0 and 99999 give two slots, the second one empty.
    std::vector<WideString> texts(count);
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        const StringTableEntry& entry = entries.GetItem(unsigned(i));
        const std::u16string_view key(entry.first.GetData(), entry.first.GetLength());
        if (!key.starts_with(kTitlePrefix))
            continue;
        const int64_t n = ReadTitleNumber(key.substr(kTitlePrefix.size()));
        if (n > kMaxTitleNumber)
            continue;
        if (size_t(n) >= texts.size())
            texts.resize(size_t(n) + 1);
        texts[size_t(n)] = entry.second;
    }
    return texts;
}

SVRESULT LMainMenu::SetMenuStateSource(const RCPtr<LMenuItemUpdater>& updater)
{
    if (stateSource.Get() == updater.Get())
        return 1;
    stateSource = updater;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Titles

int32_t LMainMenu::CountTitles() const
{
    // Children of other classes may stand between the titles, so a title's position is not its
    // child index. Code that needs a title goes through GetMenuTitle instead of GetChild.
    int32_t count = 0;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (dynamic_cast<LComboMenu*>(GetChild(i).Get()) != nullptr)
            ++count;
    }
    return count;
}

RCPtr<LComboMenu> LMainMenu::GetMenuTitle(int32_t n) const
{
    if (n < 0)
        return RCPtr<LComboMenu>();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        if (const RCPtr<LComboMenu> title = DynamicCastRCPtr<LComboMenu>(GetChild(i)))
        {
            // n counts down once per title passed. With children "button, A, B" and n = 1, the
            // button is skipped, A lowers n to 0 and B is returned.
            if (n-- == 0)
                return title;
        }
    }
    return RCPtr<LComboMenu>();
}

int32_t LMainMenu::FindTitle(const WideString& name) const
{
    int32_t found = -1;
    int32_t position = 0;
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        const LComboMenu* title = dynamic_cast<LComboMenu*>(GetChild(i).Get());
        if (title == nullptr)
            continue;
        // The last one of that name counts.
        if (title->GetName() == name)
            found = position;
        ++position;
    }
    return found;
}

WideString LMainMenu::GetMenuName(int32_t index) const
{
    // A negative index has to stop here, because adding fixedTitleCount could turn it into a valid
    // position: with two fixed titles, -1 would name the second of them.
    if (index < 0)
        return WideString();
    const RCPtr<LComboMenu> title = GetMenuTitle(fixedTitleCount + index);
    return title ? title->GetName() : WideString();
}

int32_t LMainMenu::FindMenu(const WideString& name) const
{
    const int32_t position = FindTitle(name);
    // One comparison covers both refusals, since FindTitle's -1 is below any fixed count. With two
    // fixed titles, position 3 is menu 1, while position 1 is a fixed title and gives -1.
    return position < fixedTitleCount ? -1 : position - fixedTitleCount;
}

// Run for the fixed titles by Initialize and for the generated ones by AddMenuTitle. The drop-down
// gets the bar's own updater, not stateSource, so the source can be exchanged later without
// touching any drop-down; GetMenuItemState passes the question on.
void LMainMenu::AdoptTitle(const RCPtr<LComboMenu>& title)
{
    if (!title)
        return;
    title->SetFocusBoundary(true);
    if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(title.Get())))
        dropDown->SetItemUpdater(GetMenuItemUpdater());
}

SVRESULT LMainMenu::AddMenuTitle(const WideString& name)
{
    // Creating and adopting a child runs other code, so this reference holds the bar until the
    // method returns.
    const RCPtr<LControl> keep(this);
    if (FindChildByName(name))
        return E_INVALIDARG;
    LControlFactory* factory = GetAppControlFactory();
    if (!templateDescriptor || factory == nullptr)
        return E_INVALIDARG;

    // The template's layout; every title but a first one placed by the
    // template itself lies right of the last title.
    const RCPtr<LLayoutDescriptor>& templateLayout = templateDescriptor->GetLayoutDescriptor();
    // The position is rewritten below, so the work is done on a clone; the template's own layout
    // has to stay as it is for the next title.
    const RCPtr<LLayoutDescriptor> layout =
        templateLayout ? templateLayout->Clone() : LLayoutDescriptor::Create();
    const int32_t titles = CountTitles();
    // With two fixed titles and a template child, the first generated title (titles = 2) keeps the
    // template's position and the next one (titles = 3) goes right of it. Without such a child,
    // the first generated title is also placed by its left neighbour, since the descriptor in use
    // may be a fixed title's own and would put both in the same place.
    if (titles > 0 && (titles > fixedTitleCount || !templateFound))
    {
        PositionSpec position = layout->GetPosition(0);
        position.anchor = 0;
        position.target = kPositionToSibling;
        position.controlName = GetMenuTitle(titles - 1)->GetName();
        position.rel = 1.0f;
        position.abs = 0;
        layout->SetPosition(0, position);
    }

    const RCPtr<LControlDescriptor> descriptor = factory->CloneDescriptor(templateDescriptor, layout, name);
    if (!descriptor)
        return E_INVALIDARG;
    const RCPtr<LControl> control = factory->CreateControl(descriptor, RCPtr<LControl>(this));
    if (!control || control->GetParent().Get() != this)
        return E_INVALIDARG;
    const RCPtr<LComboMenu> title = DynamicCastRCPtr<LComboMenu>(control);
    if (!title)
    {
        // The template names another class: that is no title.
        control->Detach();
        return E_INVALIDARG;
    }
    AdoptTitle(title);
    // In a bar that already has a window, the new drop-down gets its command target at once. For
    // titles made earlier, OnAttachToRoot does this; both leave an existing target alone.
    if (const RCPtr<LRootWindow> window = GetRootWindow())
    {
        if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(control))
        {
            if (!dropDown->GetTarget())
                dropDown->SetTarget(RCPtr<LNotificationQueue>(window.Get()));
        }
    }
    return S_OK;
}

// The new title control is always made at the end, and the contents then move right, so the
// controls keep their places and layout. Inserting X before menu 1 of A, B, C first gives A, B, C,
// X; the last title takes over C, the one before it B, and the title at position 1 becomes X.
SVRESULT LMainMenu::InsertMenu(int32_t index, const RCPtr<LMenuDescriptor>& menu, const WideString& name,
                               const WideString& label)
{
    const RCPtr<LControl> keep(this);
    const int32_t menus = CountTitles() - fixedTitleCount;
    if (index < 0 || index > menus)
        return E_INVALIDARG;
    // Counted before the new title exists, this is the position that title will get, so an append
    // shifts nothing. Otherwise the index is resolved through the menu's name and moved past the
    // fixed titles.
    int32_t at = CountTitles();
    if (index < menus)
    {
        const int32_t found = FindMenu(GetMenuName(index));
        at = (found >= 0 ? found : index) + fixedTitleCount;
    }
    // This comes before any shifting, so that a refused name or a missing template leaves the
    // existing menus unchanged.
    if (AddMenuTitle(name) < 0)
        return E_INVALIDARG;

    // Each title from the new last one down takes over its left neighbour's
    // menu, label and name; the neighbour steps aside under its name with a
    // "_" first, so that no two children share a name meanwhile.
    for (int32_t t = CountTitles() - 1; t > at; --t)
    {
        const RCPtr<LComboMenu> title = GetMenuTitle(t);
        const RCPtr<LComboMenu> left = GetMenuTitle(t - 1);
        if (!title || !left)
            break;
        const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(title.Get()));
        const RCPtr<LPopupMenu> leftDropDown = GetPopupMenu(RCPtr<LControl>(left.Get()));
        if (dropDown && leftDropDown && leftDropDown->GetMenuDescriptor())
            dropDown->SetMenu(leftDropDown->GetMenuDescriptor());
        title->SetText(left->GetLabelText());
        const WideString leftName = left->GetName();
        RenameChild(RCPtr<LControl>(left.Get()), leftName + WideString(u"_"));
        RenameChild(RCPtr<LControl>(title.Get()), leftName);
    }
    const RCPtr<LComboMenu> title = GetMenuTitle(at);
    if (!title)
        return E_INVALIDARG;
    title->SetText(label);
    if (menu)
    {
        if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(title.Get())))
            dropDown->SetMenu(menu);
    }
    // After a shift this title still carries its old name with the "_" added. The requested name
    // is free again by now, because the last title gave it up in the first round of the loop.
    RenameChild(RCPtr<LControl>(title.Get()), name);
    return at - fixedTitleCount;
}

// ---------------------------------------------------------------------------
// Focus and item states

SVRESULT LMainMenu::RestoreSavedFocus()
{
    // A local copy, because moving the focus can detach controls or notify the bar, and both can
    // change savedFocus during the call.
    const RCPtr<LControl> saved = savedFocus;
    if (!saved || !saved->GetRootWindow())
        return 1;
    return saved->SetFocus(true);
}

// Answers the drop-downs set up by AdoptTitle by passing the question to the state source's
// control. When it returns 1 or E_FAIL on its own account, enabled is left as the caller set it.
SVRESULT LMainMenu::GetMenuItemState(const RCPtr<LMenuDescriptor>& menu,
                                     const RCPtr<LMenuItemDescriptor>& item, NotificationId id, bool& enabled)
{
    if (!stateSource)
        return 1;
    const RCPtr<LControl> source = stateSource->GetControl();
    if (!source)
        return E_FAIL;
    // The bar's own updater as source would ask itself for ever.
    if (source.Get() == this)
        return 1;
    return source->GetMenuItemState(menu, item, id, enabled);
}

RCPtr<LControl> LMainMenu::GetEditTarget()
{
    // While the user is in the menu the focus lies in the bar, so the control that had it before
    // is asked first. Edit commands chosen from a menu can then reach the field they are meant
    // for.
    if (savedFocus && savedFocus->IsEditTarget())
        return savedFocus;
    if (const RCPtr<LControl>& up = GetParent())
        return up->GetEditTarget();
    return RCPtr<LControl>();
}

SVRESULT LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    // The focus enters the bar: the window remembers who had it.
    if (param && (param->newMask & ~param->oldMask & kConditionContainsFocus) != 0)
    {
        if (const RCPtr<LRootWindow> window = GetRootWindow())
            savedFocus = window->GetSavedFocusControl();
    }
    return S_OK;
}

SVRESULT LMainMenu::OnAttachToRoot()
{
    if (const RCPtr<LRootWindow> window = GetRootWindow())
    {
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            if (dynamic_cast<LComboMenu*>(GetChild(i).Get()) == nullptr)
                continue;
            const RCPtr<LPopupMenu> dropDown = GetPopupMenu(GetChild(i));
            if (dropDown && !dropDown->GetTarget())
                dropDown->SetTarget(RCPtr<LNotificationQueue>(window.Get()));
        }
    }
    return LControl::OnAttachToRoot();
}

SVRESULT LMainMenu::OnDetachFromRoot()
{
    // A control of another branch would keep this tree alive through it.
    savedFocus = nullptr;
    return LControl::OnDetachFromRoot();
}

// ---------------------------------------------------------------------------
// Creation and skin changes

SVRESULT LMainMenu::AddChild(const RCPtr<LControl>& child, const RCPtr<LControlDescriptor>& childDescriptor)
{
    // There are three cases. A child with its descriptor is added, and the first LComboMenu among
    // them supplies a fallback template; a child alone is just added; a descriptor alone is taken
    // when it bears the template name, even if a fallback is already stored. ApplyDescriptor uses
    // the last case.
    if (child && childDescriptor)
    {
        const SVRESULT result = LControl::AddChild(child, childDescriptor);
        if (!templateDescriptor && dynamic_cast<LComboMenu*>(child.Get()) != nullptr)
            templateDescriptor = childDescriptor;
        return result;
    }
    if (child)
        return LControl::AddChild(child, childDescriptor);
    if (childDescriptor && childDescriptor->GetName() == WideString(kMainMenuTemplateName))
        templateDescriptor = childDescriptor;
    return S_OK;
}

SVRESULT LMainMenu::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::Initialize();
    SetNotFocusable(true);

    // The walk goes backwards because Detach removes a child: going forwards, the child after the
    // template would move into its index and be skipped. fixedTitleCount must be complete before
    // the InsertMenu calls below, which compute positions from it.
    for (int32_t i = GetChildCount() - 1; i >= 0; --i)
    {
        const RCPtr<LComboMenu> title = DynamicCastRCPtr<LComboMenu>(GetChild(i));
        if (!title)
            continue;
        if (title->GetName() == WideString(kMainMenuTemplateName))
        {
            templateDescriptor = title->GetDescriptor();
            title->Detach();
            templateFound = true;
            continue;
        }
        AdoptTitle(title);
        ++fixedTitleCount;
        if (!templateDescriptor)
            templateDescriptor = title->GetDescriptor();
    }

    const RCPtr<LStringTable> table = GetStringTable();
    if (!table)
        return result;
    StringTableEntries entries;
    table->GetEntriesWithPrefix(WideString(kTitlePrefix.data(), uint32_t(kTitlePrefix.size())), entries);
    const std::vector<WideString> texts = ReadTitleTexts(entries);
    RCPtrArray<LMenuDescriptor> menus;
    LoadContextMenu(menus);
    // Titles only when every text has its menu.
    if (texts.empty() || size_t(menus.GetCount()) != texts.size())
        return result;
    int32_t failures = 0;
    for (int32_t i = 0; i < menus.GetCount(); ++i)
    {
        // Each failure lowers the following indexes, so that every insert stays an append. If menu
        // 1 of three fails, menu 2 goes in at index 1, which is then the number of menus. The text
        // serves as both name and label, so a repeated text fails as a duplicate name.
        if (InsertMenu(i - failures, menus.GetItem(unsigned(i)), texts[size_t(i)], texts[size_t(i)]) < 0)
            ++failures;
    }
    return result;
}

SVRESULT LMainMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    const RCPtr<LControl> keep(this);
    if (!IsCreated())
        return LControl::ApplyDescriptor(newDescriptor);

    // Cleared first, so that AddChild can pick up a template from the new skin during the base
    // call; a stored one would block its fallback case.
    templateDescriptor = nullptr;
    struct Remembered
    {
        RCPtr<LMenuDescriptor> menu;
        WideString label;
        WideString name;
    };
    // Menu, label and name are copied out before the base call, since the generated titles are
    // made anew afterwards and their old controls are not used again.
    std::vector<Remembered> generated;
    for (int32_t t = fixedTitleCount; t < CountTitles(); ++t)
    {
        const RCPtr<LComboMenu> title = GetMenuTitle(t);
        const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(title.Get()));
        generated.push_back({dropDown ? dropDown->GetMenuDescriptor() : RCPtr<LMenuDescriptor>(),
                             title->GetLabelText(), title->GetName()});
    }

    const SVRESULT result = LControl::ApplyDescriptor(newDescriptor);
    if (newDescriptor)
    {
        // The control base hands out no descriptor without a child: the new
        // skin's template is taken here.
        const ControlDescriptorArray& childDescriptors = newDescriptor->GetChildren();
        for (int32_t d = 0; d < childDescriptors.GetCount(); ++d)
        {
            const RCPtr<LControlDescriptor>& childDescriptor = childDescriptors.GetItem(unsigned(d));
            // Descriptors that already led to a child are passed over. For the rest AddChild gets
            // no control, and it keeps just the one bearing the template name.
            if (childDescriptor && !FindChildByName(childDescriptor->GetName()))
                AddChild(RCPtr<LControl>(), childDescriptor);
        }
    }

    // The titles are remade in their old order before any menu is set, because the next loop finds
    // them by position, starting after the fixed titles.
    for (const Remembered& title : generated)
        AddMenuTitle(title.name);
    for (size_t i = 0; i < generated.size(); ++i)
    {
        const RCPtr<LComboMenu> title = GetMenuTitle(fixedTitleCount + int32_t(i));
        if (!title)
            break;
        if (generated[i].menu)
        {
            if (const RCPtr<LPopupMenu> dropDown = GetPopupMenu(RCPtr<LControl>(title.Get())))
                dropDown->SetMenu(generated[i].menu);
        }
        title->SetText(generated[i].label);
    }
    return result;
}

void CreateMainMenu(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LMainMenu>(out, parent, descriptor);
}

} // namespace SV
