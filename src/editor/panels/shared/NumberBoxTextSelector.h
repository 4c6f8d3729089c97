// LNumberBoxTextSelector: a controller number (0 to 127) with the
// controller's name ("PresetEditor.Control.CCSelector").  It stands as the
// "parameterControl" of a one-parameter control: to its owner it is one
// valued control whose "NID_VALUE_CHANGE" reports the user's edits in its
// number box.
//
// Children: "numericUpDown" (the number box) and "label", whose own table
// ("PresetEditor.Control.CCSelector|label") holds the 128 names "TEXT.000"
// to "TEXT.127", read by their place in sorted order.  A number beyond the
// table leaves the label's text.  Its number box starts with the range
// 0..127 (the panel owning the control around it sets the same range); its
// own range is the one-parameter control's to set.  A missing child is
// skipped.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/NumberBoxSelectorBase.h"

#include <memory>
#include <vector>

namespace SV
{

class LControlDescriptor;

class LNumberBoxTextSelector : public TNumberBoxSelector<LNumberBoxTextSelector>
{
public:
    static constexpr const char16_t* kLabelName = u"label";

    LNumberBoxTextSelector(const RCPtr<LControl>& parent, const WideString& name);

    // The panel's steps, the handler table (the base result without one),
    // the children, the number box's handler ("Failed Result"
    // LNumberBoxTextSelector::Initialize when it fails), the name.
    SVRESULT Initialize() override;

    const RCPtr<LControl>& GetNameLabel() const noexcept { return nameLabel; }

protected:
    friend class TNumberBoxSelector<LNumberBoxTextSelector>;

    ~LNumberBoxTextSelector() override;

    // The name of the number box's number.
    void UpdateNames();

    RCPtr<LControl> nameLabel;
    // The label's entries in sorted id order, shared with every selector
    // whose label reads the same texts.
    std::shared_ptr<const SortedStringEntries> names;
};

void CreateNumberBoxTextSelector(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
