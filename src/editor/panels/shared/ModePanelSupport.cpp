/*
 * Looks up a number box or name label inside a one-parameter control by child name, and turns a
 * failed lookup into an exception that carries the whole path. Separately, it turns a received
 * type byte into a length, which decides how many value children are visible. Nothing is kept
 * between calls.
 */
#include "editor/panels/shared/ModePanelSupport.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"

#include <string>

namespace SV
{

namespace
{

WideString PathOf(const char16_t* ownerName, std::initializer_list<const char16_t*> steps)
{
    std::u16string path(ownerName);
    for (const char16_t* step : steps)
        path += std::u16string(u"->") + step;
    return WideString(path.c_str());
}

} // namespace

RCPtr<LControl> RequireSelectorNumberBox(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                         const char* function)
{
    const RCPtr<LControl> selector = FindChildAs<LControl>(owner, kModeParameterControlName);
    RCPtr<LControl> numberBox;
    if (selector)
        numberBox = FindChildAs<LControl>(*selector, kModeNumberBoxName);
    // A missing selector also leaves numberBox null, so this one check covers both steps and the
    // text names the full path either way.
    if (!numberBox)
        ThrowMissingChild(PathOf(ownerName, {kModeParameterControlName, kModeNumberBoxName}), function);
    return numberBox;
}

RCPtr<LControl> OpenSelectorNumberBox(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                      const char* function)
{
    RCPtr<LControl> numberBox = RequireSelectorNumberBox(owner, ownerName, function);
    numberBox->SetValueRange(0.0, 127.0, 0);
    return numberBox;
}

RCPtr<LLabel> RequireControlNameLabel(const LVariantBufferSetterParameterPanel& owner, const char16_t* ownerName,
                                      const char* function)
{
    RCPtr<LLabel> label = FindChildAs<LLabel>(owner, kModeControlNameLabel);
    if (!label)
        ThrowMissingChild(PathOf(ownerName, {kModeControlNameLabel}), function);
    return label;
}

int32_t CycleLengthOf(const Variant& typeValue)
{
    int32_t byte = 0;
    if (!ReadSingleByte(typeValue, byte))
        return 0;
    // ReadSingleByte sign-extends, so 0xFF arrives as -1; the cast back makes it 255 and the
    // result 256, not 0.
    return static_cast<int32_t>(static_cast<uint8_t>(byte)) + 1;
}

void ShowCycleChildren(std::initializer_list<LControl*> children, int32_t n)
{
    if (n < 1 || n > static_cast<int32_t>(children.size()))
        return;
    int32_t k = 0;
    for (LControl* child : children)
    {
        if (child)
            child->SetVisible(k < n);
        // Null entries still use up a position: with n = 2 and a null second child, the third
        // stays hidden.
        ++k;
    }
}

} // namespace SV
