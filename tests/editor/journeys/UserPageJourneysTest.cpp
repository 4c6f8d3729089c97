// The user page as a user works it, X events only: a bank, a knob, its
// controller typed and its channel chosen; the edit shows on the picture,
// in the knob's tool tip and in the saved preset file.
#include "UserPageSteps.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Journey
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;

TEST(Journey, UserPageEndToEnd)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const fs::path file = home.documents / (std::string("knob") + kUserExtension);
    std::vector<Bytes> defaults;
    std::string header;
    std::string ccName;
    std::string tip;
    std::string shownName;
    double markedInBank1 = -1.0;
    double markedInBank2 = -1.0;

    const Steps steps = Join({
        StartSteps(),
        {{nullptr, [&] { defaults = Snapshot(); }}},
        ShowPage(LDeviceView::kUserPageName),
        {{nullptr, [&] { shownName = TextOf("controlNavigation/presetName/textBox"); }}},
        ClickOnPageUntil("controlNavigation/bankButtons/bank2", [] { return Screen()->GetActiveBank() == 2; }),
        ClickOnPageUntil("controlNavigation/knobGroup/knob3/button", [] { return OnPage("editPanel/knob")->IsVisible(true); }),
        {{[] { return OnPage("editPanel/knob")->IsVisible(true) && Painted(); },
          [&] { header = TextOf("editPanel/knob/label"); }}},
        // 74 into the controller box.
        ClickOnPageUntil("editPanel/knob/cc/cc/parameterControl/numericUpDown/textBox",
                         [] { return OnPage("editPanel/knob/cc/cc/parameterControl/numericUpDown/textBox")->HasFocus(); }),
        {{[] { return OnPage("editPanel/knob/cc/cc/parameterControl/numericUpDown/textBox")->HasFocus(); },
          [] {
              Tap(XK_End);
              for (int i = 0; i < 4; ++i)
                  Tap(XK_BackSpace);
              Type("74");
              Tap(XK_Return);
          }}},
        {{[] { return ValueOf(1218) == Bytes{0x4A} && TextOf("controlNavigation/knobGroup/knob3/ccLabel") == "CC: 74"; },
          [&] { ccName = TextOf("editPanel/knob/cc/cc/parameterControl/label"); }}},
        // "Omni" from the channel box: a click opens its list, Down to the
        // last item, Return takes it.
        ChooseOnPage("editPanel/knob/midiChannel/comboBox", 21),
        {{[] { return ValueOf(1217) == Bytes{0x15} && TextOf("controlNavigation/knobGroup/knob3/channelLabel") == "CH: O"; },
          nullptr}},
        // The tool tip over the knob.
        ReadToolTip("controlNavigation/knobGroup/knob3", tip),
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("knob"),
        {{[&] { return Chooser() == nullptr && fs::exists(file); }, nullptr}},
        RefocusMain(),
        ClickOnPageUntil("controlNavigation/bankButtons/bank1", [] { return Screen()->GetActiveBank() == 1; }),
        {{[] { return Screen()->GetActiveBank() == 1; },
          [&] { markedInBank1 = OnPage("controlNavigation/knobGroup/knob3/button")->GetValue(); }}},
        ClickOnPageUntil("controlNavigation/bankButtons/bank2", [] { return Screen()->GetActiveBank() == 2; }),
        {{[] { return Screen()->GetActiveBank() == 2; },
          [&] { markedInBank2 = OnPage("controlNavigation/knobGroup/knob3/button")->GetValue(); }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    // The name of the preset the program starts with.
    EXPECT_EQ(shownName, "PRESET");
    EXPECT_EQ(header, "Bank 2 Knob 3");
    EXPECT_EQ(ccName, "Cutoff Frequency");
    EXPECT_NE(tip.find("Knob: 11"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Channel: Omni"), std::string::npos) << tip;
    EXPECT_NE(tip.find("CC: 74"), std::string::npos) << tip;
    EXPECT_EQ(markedInBank1, 0.0);
    EXPECT_EQ(markedInBank2, 1.0);

    std::ifstream in(file, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), 225576u);
    EXPECT_EQ(Get32(saved, 30468 + 8), 1218u);
    EXPECT_EQ(saved[30492], 0x4A);
    EXPECT_EQ(saved[30467], 0x15);
    // Every other value as it started: each user record's value bytes.
    ASSERT_GE(defaults.size(), 3880u);
    int32_t differing = 0;
    int32_t userRecords = 0;
    for (const FileRecord& record : ReadRecords(saved))
    {
        if (record.id >= 3880u)
            continue;
        ++userRecords;
        const Bytes expected = record.id == 1217 ? Bytes{0x15} : record.id == 1218 ? Bytes{0x4A} : defaults[record.id];
        if (record.value != expected)
            ++differing;
    }
    EXPECT_EQ(userRecords, 3880);
    EXPECT_EQ(differing, 0);
}

// The seven bytes the model holds for a name of at most seven characters.
Bytes NameBytes(const std::string& name)
{
    Bytes bytes(7, 0);
    for (size_t k = 0; k < name.size() && k < bytes.size(); ++k)
        bytes[k] = uint8_t(name[k]);
    return bytes;
}

// Names typed into PRESET NAME as fast as another program types them (a
// key every millisecond, or all at once) end in the field and in the model
// exactly as typed, while the engine's changes of the earlier keys come
// back between the keys.
TEST(Journey, PresetNameTypedFastStaysAsTyped)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    constexpr const char* kNameBox = "controlNavigation/presetName/textBox";
    const struct
    {
        const char* name;
        unsigned long delayMs;
    } rounds[] = {
        {"abcdefg", 1}, {"xyz", 1},     {"qwertyu", 0}, {"zyxwvut", 1}, {"mnbvcxz", 0},
        {"a1b2c3d", 1}, {"abcdefg", 2}, {"gfedcba", 0}, {"lkjhgfd", 1}, {"poiuytr", 1},
    };
    struct Seen
    {
        std::string field;
        Bytes stored;
    };
    std::vector<Seen> seen(std::size(rounds));
    auto typedAt = std::make_shared<std::chrono::steady_clock::time_point>();

    Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        ClickOnPageUntil(kNameBox, [=] { return OnPage(kNameBox)->HasFocus(); }),
    });
    for (size_t i = 0; i < std::size(rounds); ++i)
    {
        const auto& round = rounds[i];
        steps.push_back({[=] { return OnPage(kNameBox)->HasFocus(); },
                         [=]
                         {
                             *typedAt = std::chrono::steady_clock::now();
                             TypeFromOutside(round.name, round.delayMs, true);
                         }});
        // Settled: the keys have long been taken and the model holds the
        // name the field shows.
        steps.push_back({[=]
                         {
                             const std::string field = TextOf(kNameBox);
                             return std::chrono::steady_clock::now() - *typedAt >
                                        std::chrono::milliseconds(400) &&
                                    field.size() == std::string(round.name).size() &&
                                    ValueOf(0) == NameBytes(field);
                         },
                         [&seen, i] {
                             seen[i] = {TextOf(kNameBox), ValueOf(0)};
                         }});
    }
    steps.push_back(ExitSteps()[0]);
    EXPECT_EQ(0, editor.Run(steps));

    for (size_t i = 0; i < std::size(rounds); ++i)
    {
        SCOPED_TRACE(std::string(rounds[i].name) + " " + std::to_string(rounds[i].delayMs) + " ms apart");
        EXPECT_EQ(seen[i].field, rounds[i].name);
        EXPECT_EQ(seen[i].stored, NameBytes(rounds[i].name));
    }
}

} // namespace
} // namespace Journey
