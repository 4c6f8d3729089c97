/*
 * Translates between the items of a combo box and one-byte notes. An incoming value goes from
 * SetBufferValue through ByteToItem to the box; a user's pick goes from OnSelectionChange through
 * ItemToByte to SendByteEdit. Both directions read the group from paramDescriptor, so
 * SetParamDescriptor must run before values are shown or picks are made. The showing flag keeps
 * the first path from feeding the second.
 */
#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"

#include "editor/panels/user/KeyboardSizeMarker.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ListBox.h"

namespace SV
{

namespace
{

constexpr const char* kChordNoteSetterInitialize = "LChordModeNoteVariantBufferSetterParameterPanel::Initialize";

// Sets flag for the scope.
class ScopedFlag
{
public:
    // The earlier value is kept and restored rather than cleared, so a nested scope does not drop
    // the flag while an outer one still needs it.
    explicit ScopedFlag(bool& f) : flag(f), before(f) { flag = true; }
    ~ScopedFlag() { flag = before; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag;
    bool before;
};

} // namespace

LChordModeNoteVariantBufferSetterParameterPanel::LChordModeNoteVariantBufferSetterParameterPanel(
    const RCPtr<LControl>& parent, const WideString& name)
    : TComboParameterPanel(parent, name)
{
}

LChordModeNoteVariantBufferSetterParameterPanel::~LChordModeNoteVariantBufferSetterParameterPanel() = default;

bool LChordModeNoteVariantBufferSetterParameterPanel::IsGroupA(const ParamDescriptor& descriptor)
{
    // Both tests count: id 3867 with a non-empty qualifier belongs to group B.
    return (descriptor.paramID == kFirstNoteID || descriptor.paramID == kSecondNoteID) &&
           descriptor.qualifier == Variant();
}

int32_t LChordModeNoteVariantBufferSetterParameterPanel::NoteBase()
{
    // Worked out on the first call and kept, since the product name is a constant.
    static const int32_t base = []
    {
        const std::optional<KeyboardSizeMarker> marker =
            FindKeyboardSizeMarker(KeyboardProductName(), MarkersWithMini());
        return marker ? KeyboardNoteBase(*marker) : 0;
    }();
    return base;
}

int32_t LChordModeNoteVariantBufferSetterParameterPanel::ItemToByte(bool groupA, int32_t k)
{
    // With base 36, group A maps items 0..48 to bytes 36..84, and group B maps items 1..49 to the
    // same bytes. A negative k, as with no selection, gives -1 in both groups.
    if (groupA)
        return k >= 0 && k < kKeyCount ? NoteBase() + k : -1;
    if (k == 0)
        return 0;
    return k > 0 && k <= kKeyCount ? NoteBase() + k - 1 : -1;
}

int32_t LChordModeNoteVariantBufferSetterParameterPanel::ByteToItem(bool groupA, uint8_t byte)
{
    const int32_t b = byte;
    const int32_t base = NoteBase();
    // With base 36, byte 60 is item 24 here and item 25 in group B; byte 85 gives -1 in both.
    // Bytes below the base are clamped to item 0, so the way back through ItemToByte yields 36,
    // not the original byte.
    if (groupA)
    {
        if (b < base)
            return 0;
        return b - base < kKeyCount ? b - base : -1;
    }
    // The test for 0 matters when the base is 0: without it byte 0 would land on item 1, the
    // lowest key, instead of "Off".
    if (b == 0 || b < base)
        return 0;
    return b - base + 1 <= kKeyCount ? b - base + 1 : -1;
}

SVRESULT LChordModeNoteVariantBufferSetterParameterPanel::Initialize()
{
    bool ready = false;
    const SVRESULT result = InitializeWithComboBox(ready);
    if (!ready)
        return result;
    if (comboBox)
        RegisterOrThrow(&LChordModeNoteVariantBufferSetterParameterPanel::OnSelectionChange,
                        RCPtr<LControl>(comboBox), NID_SELECTION_CHANGE, kChordNoteSetterInitialize);
    return result;
}

void LChordModeNoteVariantBufferSetterParameterPanel::SetParamDescriptor(const ParamDescriptor& descriptor)
{
    // Stored before the rebuild so that the list and the later conversions use the same group.
    paramDescriptor = descriptor;
    RebuildItems(IsGroupA(descriptor));
}

void LChordModeNoteVariantBufferSetterParameterPanel::RebuildItems(bool groupA)
{
    if (!comboBox || !comboBox->GetListBox())
        return;
    const RCPtr<LStringTable> table = comboBox->GetStringTable();
    if (!table)
        return;
    // Holds the panel alive during the calls below. It is declared before the flag guard and so
    // destroyed after it, which means showing is restored while the panel still exists.
    const RCPtr<LControl> keep(this);
    const ScopedFlag quiet(showing);
    // Until a value arrives the box shows nothing (not the old list's text).
    comboBox->ShowItem(-1);
    // "Off" is removed by count, not by text: a table of 50 items loses its first, one of 49 or
    // fewer is left whole.
    const RCPtr<LListBox> list = comboBox->GetListBox();
    list->LoadItemsFromStringTable(table);
    // The table lists "Off" first; the first two notes never take it.
    if (groupA && list->GetItemCount() > kKeyCount)
        list->RemoveItem(0);
}

SVRESULT LChordModeNoteVariantBufferSetterParameterPanel::SetBufferValue(const Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    // The size is tested before data[0] is read, and the whole check precedes the combo box test,
    // so a bad value fails even when there is no box.
    if (data == nullptr || size != 1 || data[0] > 127)
        return E_FAIL;
    if (!comboBox)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const ScopedFlag quiet(showing);
    const int32_t item = ByteToItem(IsGroupA(paramDescriptor), data[0]);
    // No key for the byte: the box shows nothing rather than the last key.
    comboBox->ShowItem(item);
    return S_OK;
}

void LChordModeNoteVariantBufferSetterParameterPanel::SetLabelText(const WideString& text)
{
    if (const RCPtr<LControl> label = FindChildByName(WideString(kLabelName)))
        label->SetText(text);
}

int LChordModeNoteVariantBufferSetterParameterPanel::OnSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                                       const RCPtr<LNotification>&)
{
    // Without this test a shown value could go back out as an edit, and altered: group A shows
    // byte 20 as item 0, which would be sent as 36.
    if (showing || !comboBox)
        return 1;
    const int32_t byte = ItemToByte(IsGroupA(paramDescriptor), comboBox->GetSelectedIndex());
    // Byte 0 is a real edit ("Off"), so only negative results are held back.
    if (byte >= 0)
        SendByteEdit(*this, paramDescriptor, byte);
    return 1;
}

void CreateChordModeNoteVariantBufferSetterParameterPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                                          const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LChordModeNoteVariantBufferSetterParameterPanel>(out, parent, descriptor);
}

} // namespace SV
