// Where each character of a text starts, from one layout of the whole text
// (the GDI renderer) and from MeasureText of each leading part (the
// default).
#include "LookTestSupport.h"

#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

RCPtr<LFont> Arial(float size)
{
    return LFont::GetFont(WideString(u"Arial"), size, 0);
}

std::vector<float> Positions(LMeasurementRenderer& renderer, const std::u16string& text, float size = 10.0f)
{
    std::vector<float> widths;
    renderer.MeasurePrefixWidths(WideString(text.c_str(), uint32_t(text.size())), Arial(size), widths);
    return widths;
}

TEST(PrefixWidthsTest, OneLayoutAgreesWithMeasuringEachPart)
{
    // Without kerning pairs, the position of each boundary rounded as
    // MeasureText rounds is what MeasureText gives for the leading part.
    const RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    for (const std::u16string text : {u"mmmm mmmm", u"Hello, 12345", u"\u00E9t\u00E9 \u65E5\u672C"})
    {
        const std::vector<float> positions = Positions(*renderer, text);
        ASSERT_EQ(text.size() + 1, positions.size());
        EXPECT_EQ(0.0f, positions[0]);
        for (size_t i = 1; i <= text.size(); ++i)
        {
            const float measured =
                renderer->MeasureText(WideString(text.c_str(), uint32_t(i)), Arial(10.0f)).width;
            EXPECT_EQ(measured, std::trunc(positions[i] + 0.9999f) + 3.0f) << i;
            EXPECT_GE(positions[i], positions[i - 1]);
        }
    }
}

TEST(PrefixWidthsTest, PairsAreOneCharacterAndLoneHalvesOneEach)
{
    const RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    const std::vector<float> paired = Positions(*renderer, u"a\U0001F600b");
    ASSERT_EQ(5u, paired.size());
    EXPECT_EQ(paired[1], paired[2]);
    EXPECT_GT(paired[3], paired[1]);
    EXPECT_GT(paired[4], paired[3]);
    // An unpaired half is laid out as a replacement character of its own.
    const std::vector<float> lone = Positions(*renderer, u"a\xD83D"
                                                         u"b");
    ASSERT_EQ(4u, lone.size());
    EXPECT_GT(lone[2], lone[1]);
    EXPECT_GT(lone[3], lone[2]);
    EXPECT_EQ((std::vector<float>{0.0f}), Positions(*renderer, u""));
}

TEST(PrefixWidthsTest, DefaultMeasuresEachLeadingPart)
{
    RenderTest::FakeMeasurer measurer;
    const std::vector<float> positions = Positions(measurer, u"ab\U0001F600");
    ASSERT_EQ(5u, positions.size());
    for (size_t i : {size_t(1), size_t(2), size_t(4)})
    {
        std::u16string part = std::u16string(u"ab\U0001F600").substr(0, i);
        EXPECT_EQ(measurer.MeasureText(WideString(part.c_str(), uint32_t(i)), Arial(10.0f)).width,
                  positions[i]);
    }
    EXPECT_EQ(positions[2], positions[3]);
}

} // namespace
