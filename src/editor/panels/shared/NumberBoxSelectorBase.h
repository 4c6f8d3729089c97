// TNumberBoxSelector: what the two number-box selectors (LMidiNoteSelector,
// LNumberBoxTextSelector) share.  Each is a panel with a "numericUpDown"
// child (the number box) and labels naming the number: to its owner it is
// one valued control whose "NID_VALUE_CHANGE" reports the user's edits in the
// number box.  A value set on the selector goes through the number box (which
// clamps it); the selector keeps the number box's result as its own value.
// A missing number box is skipped: the selector then keeps the value itself.
//
// Derived provides UpdateNames(), showing the names of the current number;
// it runs after every value set.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "framework/controlbase/Panel.h"
#include "framework/controls/NumericUpDown.h"

namespace SV
{

template <class Derived>
class TNumberBoxSelector : public TModulePanel<Derived, LPanel>
{
public:
    static constexpr const char16_t* kNumberBoxName = u"numericUpDown";
    // The number box's range, 0 to this.
    static constexpr double kHighestNumber = 127.0;

    TNumberBoxSelector(const RCPtr<LControl>& parent, const WideString& name)
        : TModulePanel<Derived, LPanel>(parent, name)
    {
    }

    // Passes the value to the number box, then keeps the number box's
    // resulting value as its own (sending its own "NID_VALUE_CHANGE" when
    // it changed) and updates the names.  The stored value.
    double SetValue(double value) override
    {
        const RCPtr<LControl> keep(this);
        double own = value;
        if (numberBox)
            own = numberBox->SetValue(value);
        const double stored = LControl::SetValue(own);
        static_cast<Derived*>(this)->UpdateNames();
        return stored;
    }
    using LControl::SetValue;

    // "NID_VALUE_CHANGE" of the number box: its number becomes the
    // selector's value (and names).  1.
    int OnValueChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
    {
        if (!numberBox)
            return 1;
        const double number = numberBox->GetMappedValue(numberBox->GetValue());
        SetValue(this->GetNormalizedValue(number));
        return 1;
    }

    const RCPtr<LNumericUpDown>& GetNumberBox() const noexcept { return numberBox; }

protected:
    ~TNumberBoxSelector() override = default;

    // Looks the number box up and gives it the range 0..127.
    void FindNumberBox()
    {
        numberBox = FindChildAs<LNumericUpDown>(*this, kNumberBoxName);
        if (numberBox)
            numberBox->SetValueRange(0.0, kHighestNumber, 0);
    }

    // Registers OnValueChange for the number box's "NID_VALUE_CHANGE" ("Failed
    // Result" naming function when that fails; nothing without a number box).
    void ListenToNumberBox(const char* function,
                           const SV::SourceLocation& where = SV::SourceLocation::current())
    {
        this->RegisterOrThrow(&TNumberBoxSelector::OnValueChange, RCPtr<LControl>(numberBox),
                              NID_VALUE_CHANGE, function, where);
    }

    RCPtr<LNumericUpDown> numberBox;
};

} // namespace SV
