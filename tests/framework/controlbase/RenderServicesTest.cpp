// The application names its message box, framework strings and default font
// as the renderers' services while it lives; afterwards the defaults answer.
#include "framework/render/RenderServices.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/render/Font.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

namespace SV
{
namespace SV_TEST_LOCAL
{

class RecordingApp : public LHeadlessApp
{
public:
    using LHeadlessApp::LHeadlessApp;

    int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) override
    {
        shown.push_back(NarrowFromWide(caption).GetData() + std::string(": ") +
                        NarrowFromWide(text).GetData());
        lastType = type;
        return 7;
    }

    std::vector<std::string> shown;
    uint32_t lastType = 0;
};

TEST(RenderServicesTest, TheApplicationAnswersWhileItLives)
{
    StringMap strings;
    strings[WideString(u"GL_ERROR_CAPTION")] = WideString(u"Own caption");
    HeadlessAppSetup setup;
    setup.systemFontSize = 11.0f;
    RCPtr<RecordingApp> app(
        new RecordingApp(LControlFactory::Create(WideString(u"Test")), setup, LStringTable::Create(strings)));

    EXPECT_EQ(RenderServices::ShowMessageBox(WideString(u"text"), WideString(u"caption"), 0x30), 7);
    ASSERT_EQ(app->shown.size(), 1u);
    EXPECT_EQ(app->shown[0], "caption: text");
    EXPECT_EQ(app->lastType, 0x30u);
    EXPECT_EQ(NarrowFromWide(RenderServices::GetFrameworkString(u"GL_ERROR_CAPTION")),
              NarrowString("Own caption"));
    // An id the table lacks reads as itself.
    EXPECT_EQ(NarrowFromWide(RenderServices::GetFrameworkString(u"NO_SUCH_ID")), NarrowString("NO_SUCH_ID"));
    // Without a default font set, the system font.
    RCPtr<LFont> font = RenderServices::GetDefaultFont();
    EXPECT_EQ(font->GetSize(), 11.0f);
    app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 14.0f, 1));
    EXPECT_EQ(RenderServices::GetDefaultFont()->GetSize(), 14.0f);

    app = nullptr;
    // The defaults: the program's own strings (not the application's), Arial 8.25.
    EXPECT_NE(NarrowFromWide(RenderServices::GetFrameworkString(u"GL_ERROR_CAPTION")),
              NarrowString("Own caption"));
    EXPECT_EQ(RenderServices::GetDefaultFont()->GetSize(), 8.25f);
    EXPECT_EQ(RenderServices::ShowMessageBox(WideString(u"t"), WideString(u"c"), 0), 1);
}

} // namespace
} // namespace SV
