// The program's dialogs as both skins make them: each carries the text its
// window is titled with, and lies in the middle of the main window's client
// area, where the dialog window opens.
#include "DialogsTestSupport.h"

#include "framework/skin/ControlDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace DialogsTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

using DialogPlacement = DialogFixture;

TEST_F(DialogPlacement, EachDialogIsTitledAndCentredOverTheMainWindowInBothSkins)
{
    struct Case
    {
        const char16_t* name;
        const char* title;
    };
    const Case cases[] = {
        {u"dialogAbout", "About Velunar Pro 49 Preset Editor"},
        {u"dialogSendPreset", "Send Preset"},
        {u"dialogRetrievePresetFromHardware", "Retrieve Preset"},
    };
    // The main window's client area: "HighDPI" is "Skin1" at twice the size.
    for (const int32_t skin : {0, 1})
    {
        ASSERT_EQ(S_OK, app->SetSkin(skin));
        const double scale = skin == 0 ? 2.0 : 1.0;
        const double mainWidth = 1200 * scale;
        const double mainHeight = 850 * scale;
        // The main control in a window: the window a dialog is laid out over.
        ASSERT_TRUE(OpenDialog(u"mainControl"));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(Narrow(WideString(c.name)) + " in skin " + std::to_string(skin));
            // As the program makes it for its modal run, before any window.
            const RCPtr<LControl> made = app->CreateControl(WideString(c.name));
            ASSERT_TRUE(made);
            EXPECT_EQ(c.title, Narrow(made->GetLabelText()));
            const RectD frame = made->GetFrameRect();
            EXPECT_LE(std::abs(frame.x + frame.width / 2 - mainWidth / 2), 1.0) << frame.x << " " << frame.width;
            EXPECT_LE(std::abs(frame.y + frame.height / 2 - mainHeight / 2), 1.0) << frame.y << " " << frame.height;
        }
    }
}

} // namespace SV_TEST_LOCAL
} // namespace DialogsTest
