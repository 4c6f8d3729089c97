// The user panels (the pad and back-button panels and the keyboard pages
// among them) fed values from the engine's side (the down road): a panel,
// an id in or beyond its block (or far away), a value of any length and any
// bytes.  Built once on the program's own skin with the engine at its
// defaults; each input starts from the edits cleared.  After each value:
//   - nothing crashes, nothing leaks past the sanitizers;
//   - every edit the value makes the panel send is the echo of that very
//     parameter (dropped by the root), never another parameter's;
//   - every edit has its parameter's length (7 for the name, 3 for the
//     tempo, 1 otherwise) and bytes 0..127;
//   - the name field holds only codes 32..126 (or "Invalid") and at most 7.
#include "FuzzInput.h"
#include "editor/panels/PanelHarness.h"
#include "editor/panels/user/PresetNameEditPanel.h"
#include "framework/controls/TextBox.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using FuzzInput::Check;

struct Target
{
    const char* path;
    int32_t first;
    int32_t count;
    SV::RCPtr<SV::LControl> control;
};

struct World
{
    PanelHarness::Bench bench;
    std::vector<Target> targets;
    std::vector<SV::RCPtr<SV::LControl>> elements;
};

int32_t LengthOf(int32_t id)
{
    if (id == 0 || id == 3880)
        return 7;
    if (id == 3774)
        return 3;
    return 1;
}

World& GetWorld()
{
    static World* world = []
    {
        auto* w = new World();
        Check(w->bench.Start());
        const SV::RCPtr<SV::LControl> top(w->bench.top);
        for (const char* element : {"previewUserPanels", "mainControl/viewDevice/tabControl/pageHolder/globalPresetEditor",
                                    "previewUserPadPanels", "previewUserPadViews", "previewUserKeyboardPages"})
        {
            SV::RCPtr<SV::LControlDescriptor> parent;
            const auto descriptor = w->bench.FindElement(element, parent);
            Check(static_cast<bool>(descriptor));
            w->bench.top->TakeSkinParent(parent);
            const auto made = w->bench.factory->CreateControl(descriptor, top);
            Check(static_cast<bool>(made));
            w->elements.push_back(made);
        }
        const SV::RCPtr<SV::LControl>& preview = w->elements[0];
        w->targets = {
            {"presetName", 0, 1, preview->FindChildByName(SV::WideString(u"presetName"))},
            {"tempoGroup", 3773, 2, preview->FindChildByName(SV::WideString(u"tempoGroup"))},
            {"presetNoteRepeat", 3775, 2, preview->FindChildByName(SV::WideString(u"presetNoteRepeat"))},
            {"pitchBendWheel", 1, 3, preview->FindChildByName(SV::WideString(u"pitchBendWheel"))},
            {"aftertouch", 3777, 3, preview->FindChildByName(SV::WideString(u"aftertouch"))},
            {"globalPresetEditor", 9010, 12, w->elements[1]},
            // Pad 18 (index 17), its edit panel with the eight pages and its
            // picture side by side; the back button's panel and picture.
            {"pad", 1951, 38, w->elements[2]->FindChildByName(SV::WideString(u"previewPad"))},
            {"padView", 1951, 38, w->elements[3]->FindChildByName(SV::WideString(u"pad2"))},
            {"backButton", 3765, 8, w->elements[2]->FindChildByName(SV::WideString(u"previewBackButton"))},
            {"backButtonView", 3765, 8, w->elements[3]->FindChildByName(SV::WideString(u"backButton1"))},
            // The keyboard pages: the arpeggiator with its steps, chord, scale
            // and three zones.
            {"arp", 3816, 42, w->elements[4]->FindChildByName(SV::WideString(u"arp"))},
            {"chord", 3858, 15, w->elements[4]->FindChildByName(SV::WideString(u"chord"))},
            {"scale", 3873, 7, w->elements[4]->FindChildByName(SV::WideString(u"scale"))},
            {"zone1", 3780, 9, w->elements[4]->FindChildByName(SV::WideString(u"zone1"))},
            {"zone2", 3789, 9, w->elements[4]->FindChildByName(SV::WideString(u"zone2"))},
            {"zone3", 3798, 9, w->elements[4]->FindChildByName(SV::WideString(u"zone3"))},
        };
        bool firstBind = true;
        for (Target& t : w->targets)
        {
            auto* module = dynamic_cast<LParameterizedModule*>(t.control.Get());
            Check(module != nullptr);
            w->bench.top->Bind(module, t.first, 0, firstBind);
            firstBind = false;
        }
        w->bench.Pump();
        return w;
    }();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World& world = GetWorld();
    FuzzInput::Reader in(data, size);
    while (in.More())
    {
        const Target& target = world.targets[in.Byte() % world.targets.size()];
        // Mostly ids around the block, now and then one anywhere.
        const uint8_t where = in.Byte();
        int32_t id = 0;
        if (where == 0xFF)
            id = int32_t(in.Word());
        else
            id = target.first + int32_t(where % (target.count + 6)) - 3;
        const size_t length = in.Byte() % 12;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < length; ++i)
            bytes.push_back(in.Byte());

        world.bench.top->edits.clear();
        world.bench.top->ApplyChange(SV::ParamDescriptor(id), PanelHarness::BufferOf(bytes));
        for (const PanelHarness::Edit& edit : world.bench.top->edits)
        {
            Check(edit.echo);
            Check(edit.id == id);
            Check(int32_t(edit.bytes.size()) == LengthOf(edit.id));
            for (const uint8_t b : edit.bytes)
                Check(b <= 127);
        }
        const auto name = SV::DynamicCastRCPtr<SV::LPresetNameEditPanel>(world.targets[0].control);
        Check(name && name->GetTextBox());
        const SV::WideString& text = name->GetTextBox()->GetText();
        Check(text.GetLength() <= 7);
        for (uint32_t i = 0; i < text.GetLength(); ++i)
            Check(text.GetData()[i] >= 32 && text.GetData()[i] <= 126);
    }
    world.bench.top->edits.clear();
    // The bench's record of applied values would grow with every input; an
    // input that ends with more blocks than it began with makes the fuzzer
    // search the whole heap for a leak.
    world.bench.top->appliedValues.clear();
    return 0;
}
