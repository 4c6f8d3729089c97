/*
 * Shows the text that belongs to a number box's current number. Initialize finds the label and the
 * box, hooks the box's handler and keeps the label's sorted texts; UpdateNames uses the number as
 * a place in them. Initialize calls it last, since it needs both children and the list.
 */
#include "editor/panels/shared/NumberBoxTextSelector.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kNumberBoxSelectorInitialize = "LNumberBoxTextSelector::Initialize";

} // namespace

LNumberBoxTextSelector::LNumberBoxTextSelector(const RCPtr<LControl>& parent, const WideString& name)
    : TNumberBoxSelector(parent, name)
{
}

LNumberBoxTextSelector::~LNumberBoxTextSelector() = default;

SVRESULT LNumberBoxTextSelector::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result) || !tableMade)
        return result;
    nameLabel = FindChildAs<LControl>(*this, kLabelName);
    // Every controller number; the owning panel sets the same range again.
    FindNumberBox();
    ListenToNumberBox(kNumberBoxSelectorInitialize);
    // The names once: showing a number then reads one entry, not the table.
    names.reset();
    if (nameLabel)
    {
        if (const RCPtr<LStringTable> table = nameLabel->GetStringTable())
            names = table->GetSharedEntriesWithPrefix(WideString());
    }
    UpdateNames();
    return result;
}

void LNumberBoxTextSelector::UpdateNames()
{
    if (!numberBox || !nameLabel)
        return;
    const double mapped = numberBox->GetMappedValue(numberBox->GetValue());
    // NaN, infinity and negative numbers stop here, because converting them to size_t below would
    // be undefined.
    if (!std::isfinite(mapped) || mapped < 0.0)
        return;
    const double n = std::trunc(mapped);
    // Compared as doubles before the cast: with 128 entries 127.9 reads entry 127, while 128 keeps
    // the old text.
    if (names && n < double(names->size()))
        nameLabel->SetText((*names)[size_t(n)].second);
}

void CreateNumberBoxTextSelector(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LNumberBoxTextSelector>(out, parent, descriptor);
}

} // namespace SV
