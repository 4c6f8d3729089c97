#include "editor/panels/shared/NumberBoxTextSelector.h"

#include "framework/controls/NumericUpDown.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LNumberBoxTextSelector::Initialize";

} // namespace

LNumberBoxTextSelector::LNumberBoxTextSelector(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel(parent, name)
{
}

LNumberBoxTextSelector::~LNumberBoxTextSelector() = default;

double LNumberBoxTextSelector::SetValue(double value)
{
    const RCPtr<LControl> keep(this);
    double own = value;
    if (numberBox)
        own = numberBox->SetValue(value);
    const double stored = LControl::SetValue(own);
    UpdateName();
    return stored;
}

SVRESULT LNumberBoxTextSelector::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result) || !tableMade)
        return result;
    nameLabel = FindChildAs<LControl>(*this, kLabelName);
    numberBox = FindChildAs<LNumericUpDown>(*this, kNumberBoxName);
    // Every controller number; the owning panel sets the same range again.
    if (numberBox)
        numberBox->SetValueRange(0.0, 127.0, 0);
    RegisterOrThrow(&LNumberBoxTextSelector::OnValueChange, RCPtr<LControl>(numberBox), u"NID_VALUE_CHANGE",
                    kInitializeFunction);
    // The names once: showing a number then reads one entry, not the table.
    names.reset();
    if (nameLabel)
    {
        if (const RCPtr<LStringTable> table = nameLabel->GetStringTable())
            names = table->GetSharedEntriesWithPrefix(WideString());
    }
    UpdateName();
    return result;
}

int LNumberBoxTextSelector::OnValueChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    if (!numberBox)
        return 1;
    const double number = numberBox->GetMappedValue(numberBox->GetValue());
    // SetValue shows the name.
    SetValue(GetNormalizedValue(number));
    return 1;
}

void LNumberBoxTextSelector::UpdateName()
{
    if (!numberBox || !nameLabel)
        return;
    const double mapped = numberBox->GetMappedValue(numberBox->GetValue());
    if (!std::isfinite(mapped) || mapped < 0.0)
        return;
    const double n = std::trunc(mapped);
    if (names && n < double(names->size()))
        nameLabel->SetText((*names)[size_t(n)].second);
}

void CreateNumberBoxTextSelector(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LNumberBoxTextSelector>(out, parent, descriptor);
}

} // namespace SV
