// The DAW pad view and the encoder view on the program's own skin with the
// engine at its defaults: the texts they build from the engine, the pad's
// colour strip, the ids they answer, the missing labels.
#include "editor/panels/PanelTestSupport.h"
#include "editor/panels/daw/DawPresetPadViewPanel.h"
#include "editor/panels/shared/EncoderViewPanel.h"
#include "editor/panels/daw/PadEncoderViewTexts.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

using SV::LDawPresetPadViewPanel;
using SV::LEncoderViewPanel;
using SV::RCPtr;
using SV::WideString;

constexpr const char* kPadView = "previewDawPadViews/pad2";
constexpr const char* kEncoderView = "previewDawPadViews/encoder1";
constexpr int32_t kFirstPad = 8122;
constexpr int32_t kPadSize = 11;
constexpr int32_t kUserEncoder = 3737;
constexpr int32_t kDawEncoder = 8894;

std::string Narrow(const WideString& text)
{
    return PanelHarness::Narrow(text);
}

class PadEncoderViewPanelsTest : public PanelFixture
{
protected:
    // Sets the engine's bytes (offset -> byte from first) and delivers the
    // changes.
    void SetBlock(int32_t first, const std::map<int32_t, uint8_t>& bytes)
    {
        for (const auto& [offset, byte] : bytes)
            ASSERT_GE(SetEngineBytes(first + offset, {byte}), 0) << offset;
        Pump();
    }

    static std::string Text(const RCPtr<SV::LControl>& label)
    {
        return label ? Narrow(label->GetLabelText()) : std::string("<none>");
    }
};

// The pad view's texts for each mode and channel kind: channel label,
// summary, tool tip.
TEST_F(PadEncoderViewPanelsTest, PadViewTexts)
{
    const auto view = MakeAs<LDawPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    constexpr int32_t kIndex = 17;
    const int32_t first = kFirstPad + kPadSize * kIndex;
    Bind(first, kIndex);
    const struct
    {
        std::map<int32_t, uint8_t> bytes;
        const char* channel;
        const char* summary;
        const char* hint;
    } cases[] = {
        {{{0, 0}, {3, 0}, {4, 36}}, "CH: G", "CC: 36", "Pad: 18\nChannel: Global\nCC: 36"},
        {{{0, 7}, {3, 1}, {7, 48}}, "CH: 7", "NT: 48", "Pad: 18\nChannel: 7\nNote: 48"},
        {{{0, 18}, {3, 2}}, "CH: Z2", "USER", "Pad: 18\nChannel: Zone 2\nSame as User Preset"},
        {{{0, 21}, {3, 3}}, "CH: O", "", "Pad: 18\nChannel: Omni\nSame as User Preset"},
        {{{0, 16}, {3, 0}, {4, 127}}, "CH: 16", "CC: 127", "Pad: 18\nChannel: 16\nCC: 127"},
        {{{0, 20}, {3, 1}, {7, 0}}, "CH: Z4", "NT: 0", "Pad: 18\nChannel: Zone 4\nNote: 0"},
        {{{0, 100}, {3, 127}}, "CH: Z84", "", "Pad: 18\nChannel: Zone 84\nSame as User Preset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hint);
        SetBlock(first, c.bytes);
        EXPECT_EQ(Text(view->GetChannelLabel()), c.channel);
        EXPECT_EQ(Text(view->GetMessageLabel()), c.summary);
        EXPECT_EQ(Narrow(view->GetTooltipText()), c.hint);
        const auto read = PadEncoderViewTexts::EngineReader();
        EXPECT_EQ(Text(view->GetMessageLabel()), PadEncoderViewTexts::PadSummary(first, read));
        EXPECT_EQ(Narrow(view->GetTooltipText()), PadEncoderViewTexts::PadHint(first, kIndex, read));
    }
    // A byte of 128 or more counts as negative on the picture.
    view->SetParamValueLocal(SV::ParamDescriptor(first), PanelHarness::BufferOf({0x80}), true);
    EXPECT_EQ(Text(view->GetChannelLabel()), "CH: -128");
    // Not one byte: the label stays.
    view->SetParamValueLocal(SV::ParamDescriptor(first), PanelHarness::BufferOf({3, 3}), true);
    EXPECT_EQ(Text(view->GetChannelLabel()), "CH: -128");
}

// Colour 1 picks look n of the strip for 0 to 13 and the transparent look 0
// for any other byte; colour 2 only rebuilds the texts.
TEST_F(PadEncoderViewPanelsTest, PadColourStripShowsCheckedLook)
{
    const auto view = MakeAs<LDawPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    Bind(kFirstPad, 0);
    const auto& strip = view->GetColorLabel();
    ASSERT_TRUE(strip);
    // Pad 1's default colour is 4 (bank 1).
    EXPECT_EQ(strip->GetCurrentLookIndex(), 4);
    const struct
    {
        Bytes value;
        int32_t look;
    } cases[] = {
        {{10}, 10}, {{0}, 0},    {{13}, 13},  {{1}, 1},   {{14}, 0},    {{7}, 7}, {{127}, 0},
        {{5}, 5},   {{0x80}, 0}, {{0xFF}, 0}, {{12}, 12}, {{9, 9}, 12}, {{}, 12}, // not one byte: unchanged
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(kFirstPad + 1),
                                           PanelHarness::BufferOf(c.value), true),
                  SV::S_OK);
        EXPECT_EQ(strip->GetCurrentLookIndex(), c.look) << PanelHarness::Hex(c.value);
        if (c.value.size() == 1)
        {
            EXPECT_EQ(strip->GetCurrentLookIndex(), PadEncoderViewTexts::PadColorLook(c.value[0]));
        }
    }
    // Through the engine: colour 1 shows, colour 2 does not.
    SetBlock(kFirstPad, {{1, 10}});
    EXPECT_EQ(strip->GetCurrentLookIndex(), 10);
    SetBlock(kFirstPad, {{2, 3}});
    EXPECT_EQ(strip->GetCurrentLookIndex(), 10);
}

// Ids beyond the pad's own four answer E_FAIL yet rebuild the texts; the
// leaves' values reach the view; binding rebuilds the texts too.
TEST_F(PadEncoderViewPanelsTest, PadViewAnswersItsBlock)
{
    const auto view = MakeAs<LDawPresetPadViewPanel>(kPadView);
    ASSERT_TRUE(view);
    Bind(kFirstPad, 0);
    SetBlock(kFirstPad, {{3, 0}, {4, 20}});
    EXPECT_EQ(Text(view->GetMessageLabel()), "CC: 20");
    // The engine changes behind the view's back; the next call shows it.
    ASSERT_GE(SetEngineBytes(kFirstPad + 4, {21}), 0);
    EXPECT_EQ(
        view->SetParamValueLocal(SV::ParamDescriptor(kFirstPad + 11), PanelHarness::BufferOf({1}), true),
        SV::E_FAIL);
    EXPECT_EQ(Text(view->GetMessageLabel()), "CC: 21");
    ASSERT_GE(SetEngineBytes(kFirstPad + 4, {22}), 0);
    EXPECT_EQ(view->SetParamValueLocal(SV::ParamDescriptor(kFirstPad + 2), PanelHarness::BufferOf({1}), true),
              SV::S_OK);
    EXPECT_EQ(Text(view->GetMessageLabel()), "CC: 22");
    Pump();
    // A value of the note block reaches the view through its leaf.
    SetBlock(kFirstPad, {{3, 1}, {7, 60}});
    EXPECT_EQ(Text(view->GetMessageLabel()), "NT: 60");
    EXPECT_EQ(Narrow(view->GetTooltipText()), "Pad: 1\nChannel: Global\nNote: 60");
    // Placing it on another pad rewrites summary and tool tip at once.
    SetBlock(kFirstPad + 5 * kPadSize, {{3, 0}, {4, 99}});
    view->SetFirstParamID(top.Get(), kFirstPad + 5 * kPadSize, 5);
    EXPECT_EQ(Text(view->GetMessageLabel()), "CC: 99");
    EXPECT_EQ(Narrow(view->GetTooltipText()), "Pad: 6\nChannel: Global\nCC: 99");
    // The leaves sit at +4 and +7 of the new block.
    EXPECT_EQ(view->GetCCMode()->GetFirstParamID(), kFirstPad + 5 * kPadSize + 4);
    EXPECT_EQ(view->GetNoteMode()->GetFirstParamID(), kFirstPad + 5 * kPadSize + 7);
}

// Any of its three children may be missing: the view skips it.
TEST_F(PadEncoderViewPanelsTest, PadViewSkipsMissingChildren)
{
    for (const char* name : {"colorLabel", "messageLabel", "channelLabel"})
    {
        SCOPED_TRACE(name);
        const auto view = MakeAs<LDawPresetPadViewPanel>(kPadView);
        ASSERT_TRUE(view);
        ASSERT_GE(view->RenameChild(Child(name), WideString(u"renamed")), 0);
        ASSERT_NO_THROW(view->Initialize());
        Bind(kFirstPad, 0);
        SetBlock(kFirstPad, {{0, 5}, {1, 9}, {3, 0}, {4, 33}});
        EXPECT_EQ(Narrow(view->GetTooltipText()), "Pad: 1\nChannel: 5\nCC: 33");
        EXPECT_EQ(Text(view->GetMessageLabel()), std::string(name) == "messageLabel" ? "<none>" : "CC: 33");
        EXPECT_EQ(Text(view->GetChannelLabel()), std::string(name) == "channelLabel" ? "<none>" : "CH: 5");
        if (std::string(name) == "colorLabel")
        {
            EXPECT_FALSE(view->GetColorLabel());
        }
        else
        {
            EXPECT_EQ(view->GetColorLabel()->GetCurrentLookIndex(), 9);
        }
    }
}

// The encoder's description on both pages.
TEST_F(PadEncoderViewPanelsTest, EncoderViewDescription)
{
    const auto view = MakeAs<LEncoderViewPanel>(kEncoderView);
    ASSERT_TRUE(view);
    const struct
    {
        int32_t first;
        std::map<int32_t, uint8_t> bytes;
        const char* push;
        const char* turn;
    } cases[] = {
        {kUserEncoder,
         {{20, 0}, {21, 0}, {22, 64}, {0, 1}, {1, 0}, {2, 102}},
         "Channel: Global\nCC: 64",
         "Channel: 1\nCC Relative: 102"},
        {kUserEncoder,
         {{20, 21}, {21, 1}, {25, 5}, {26, 0}, {27, 3}, {0, 20}, {1, 1}, {4, 7}},
         "Channel: Omni\nProgram: 5 MSB: 0 LSB: 3",
         "Channel: Zone 4\nCC Cycle: 7"},
        {kUserEncoder,
         {{20, 16}, {21, 2}, {0, 17}, {1, 2}, {10, 11}},
         "Channel: 16\nSame As Daw",
         "Channel: Zone 1\nCC Inc/Dec: 11"},
        {kDawEncoder,
         {{20, 0}, {21, 2}, {0, 0}, {1, 2}, {10, 12}},
         "Channel: Global\nMackie",
         "Channel: Global\nCC Inc/Dec: 12"},
        {kDawEncoder,
         {{21, 3}, {1, 3}, {13, 2}, {14, 7}, {15, 8}, {16, 9}, {17, 10}},
         "Channel: Global\nMackie/HUI",
         "Channel: Global\nProgram Cycle:  7 8 9"},
        {kUserEncoder,
         {{21, 3}, {1, 3}, {13, 0}, {14, 7}, {15, 8}},
         "Channel: 16",
         "Channel: Zone 1\nProgram Cycle:  7"},
        // A cycle type above 3 lists four programs, never the next block's.
        {kDawEncoder,
         {{1, 3}, {13, 9}, {14, 1}, {15, 2}, {16, 3}, {17, 4}, {18, 55}},
         "Channel: Global\nMackie/HUI",
         "Channel: Global\nProgram Cycle:  1 2 3 4"},
        {kUserEncoder,
         {{1, 3}, {13, 127}, {14, 1}, {15, 2}, {16, 3}, {17, 4}, {18, 55}},
         "Channel: 16",
         "Channel: Zone 1\nProgram Cycle:  1 2 3 4"},
        {kUserEncoder,
         {{1, 4}, {18, 10}, {19, 90}},
         "Channel: 16",
         "Channel: Zone 1\nProgram Inc/Dec Min: 10 Max: 90"},
        {kUserEncoder, {{1, 5}}, "Channel: 16", "Channel: Zone 1\nSame As Daw"},
        {kUserEncoder, {{1, 6}}, "Channel: 16", "Channel: Zone 1"},
        {kUserEncoder, {{1, 9}, {21, 4}}, "Channel: 16", "Channel: Zone 1"},
        {kDawEncoder, {{1, 5}, {21, 4}}, "Channel: Global", "Channel: Global\nMackie Up/Down"},
        {kDawEncoder, {{1, 6}}, "Channel: Global", "Channel: Global\nMackie Left/Right"},
        {kDawEncoder, {{1, 7}}, "Channel: Global", "Channel: Global\nHUI Up/Down"},
        {kDawEncoder, {{1, 8}}, "Channel: Global", "Channel: Global\nHUI Left/Right"},
        {kDawEncoder, {{1, 9}}, "Channel: Global", "Channel: Global"},
    };
    int32_t bound = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " " + c.turn);
        if (c.first != bound)
        {
            Bind(c.first, 0);
            bound = c.first;
        }
        SetBlock(c.first, c.bytes);
        const std::string expected = std::string("Encoder Push:\n") + c.push + "\n\nEncoder Turn:\n" + c.turn;
        EXPECT_EQ(Narrow(view->GetTooltipText()), expected);
        EXPECT_EQ(Narrow(view->GetTooltipText()),
                  PadEncoderViewTexts::EncoderHint(c.first, PadEncoderViewTexts::EngineReader()));
    }
}

// The DAW encoder's defaults; binding alone leaves the old text; the two
// modules sit at +0 and +20.
TEST_F(PadEncoderViewPanelsTest, EncoderViewDefaultsAndBinding)
{
    const auto view = MakeAs<LEncoderViewPanel>(kEncoderView);
    ASSERT_TRUE(view);
    EXPECT_EQ(Narrow(view->GetTooltipText()), "");
    view->SetFirstParamID(top.Get(), kDawEncoder, 0);
    EXPECT_EQ(Narrow(view->GetTooltipText()), "");
    EXPECT_EQ(view->GetTurn()->GetFirstParamID(), kDawEncoder);
    EXPECT_EQ(view->GetPush()->GetFirstParamID(), kDawEncoder + 20);
    Bind(kDawEncoder, 0);
    EXPECT_EQ(Narrow(view->GetTooltipText()),
              "Encoder Push:\nChannel: Global\nMackie\n\nEncoder Turn:\nChannel: Global\nMackie Left/Right");
    const std::string dawText = Narrow(view->GetTooltipText());
    view->SetFirstParamID(top.Get(), kUserEncoder, 0);
    EXPECT_EQ(Narrow(view->GetTooltipText()), dawText);
    // Every id of the block reaches the view.
    // Every id of the block reaches the view: the engine changes behind its
    // back, and the value of each id in turn shows the change.
    Bind(kUserEncoder, 0);
    for (int32_t offset = 0; offset < 28; ++offset)
    {
        const std::string before = Narrow(view->GetTooltipText());
        ASSERT_GE(SetEngineBytes(kUserEncoder + 1, {uint8_t(offset % 2 == 0 ? 4 : 5)}), 0);
        const RCPtr<LParameterizedModule> owner = view->FindModule(kUserEncoder + offset);
        ASSERT_TRUE(owner) << offset;
        const SV::ParamDescriptor descriptor(kUserEncoder + offset);
        owner->SetParamValueLocal(descriptor, PanelHarness::BufferOf(EngineBytes(kUserEncoder + offset)),
                                  true);
        EXPECT_NE(Narrow(view->GetTooltipText()), before) << offset;
        EXPECT_EQ(Narrow(view->GetTooltipText()),
                  PadEncoderViewTexts::EncoderHint(kUserEncoder, PadEncoderViewTexts::EngineReader()));
    }
    Pump();
}

} // namespace
} // namespace PanelTest
