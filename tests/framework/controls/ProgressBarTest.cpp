// The progress bar: the overlay's width and the percentage for a value, the
// remaining-time texts in every locale of the framework strings, the
// estimate on the fake clock (average rate, a sample at most once a second,
// the end at 1), the seconds held within 32 bits for a tiny rate, and a bar
// whose skin lacks its parts.
#include "MetersTestSupport.h"

#include "framework/skin/ProgramResources.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using MetersTest::Scene;

RCPtr<LProgressBar> Bar(const Scene& s)
{
    return s.Get<LProgressBar>(u"progress");
}

std::u16string Text(const RCPtr<LControl>& control)
{
    const WideString& text = control->GetLabelText();
    return std::u16string(text.GetData(), text.GetLength());
}

TEST(ProgressBarTest, TheOverlayAndThePercentageFollowTheValue)
{
    Scene s(u"progressScene", 0x0009);
    const RCPtr<LProgressBar> bar = Bar(s);
    ASSERT_TRUE(bar);
    EXPECT_EQ(S_OK, s.InitializeResult<LProgressBar>(u"progress"));
    EXPECT_EQ(s.Find(u"activeOverlay").Get(), bar->GetActiveOverlay().Get());
    EXPECT_EQ(s.Find(u"percentCompleteLabel").Get(), bar->GetPercentCompleteLabel().Get());
    EXPECT_EQ(s.Find(u"timeRemainingLabel").Get(), bar->GetTimeRemainingLabel().Get());
    // At rest: 0, no overlay, no remaining time, never the focus.
    EXPECT_TRUE(bar->IsNotFocusable());
    EXPECT_EQ(0.0, bar->GetValue());
    EXPECT_EQ(100.0, bar->GetMappedValue(1.0));
    EXPECT_FALSE(bar->GetActiveOverlay()->IsVisible(false));
    EXPECT_EQ(u"0", Text(bar->GetPercentCompleteLabel()));
    EXPECT_FALSE(bar->GetTimeRemainingLabel()->IsVisible(false));
    EXPECT_FALSE(bar->IsEstimating());

    // The bar is 200 wide.
    struct Case
    {
        double value;
        bool shown;
        double width;
        const char16_t* text;
    };
    const Case cases[] = {
        {0.5, true, 100, u"50"},  {0.0024, false, 0, u"0"},   {0.0025, true, 1, u"0"},
        {0.333, true, 67, u"33"}, {0.996, true, 199, u"100"}, {1.0, true, 200, u"100"},
        {0.0, false, 0, u"0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        bar->SetValue(0.7);
        bar->SetValue(c.value);
        EXPECT_EQ(c.shown, bar->GetActiveOverlay()->IsVisible(false));
        if (c.shown)
        {
            EXPECT_EQ(c.width, bar->GetActiveOverlay()->GetFrameRect().width);
        }
        EXPECT_EQ(c.text, Text(bar->GetPercentCompleteLabel()));
        // Without an estimate the remaining time stays hidden.
        EXPECT_FALSE(bar->GetTimeRemainingLabel()->IsVisible(false));
    }
}

TEST(ProgressBarTest, TheRemainingTimeIsWrittenInEveryLocaleOfTheFrameworkStrings)
{
    // Placeholders: h Hour, H Hours, m Minute, M Minutes, s Second,
    // S Seconds, R Remaining.
    struct Case
    {
        int32_t seconds;
        const char16_t* pattern;
    };
    const Case cases[] = {
        {3725, u"1 h 2 M 5 S R"},
        {3600, u"1 h 0 M 0 S R"},
        {65, u"1 m 5 S R"},
        {120, u"2 M 0 S R"},
        {1, u"1 s R"},
        {0, u"0 S R"},
        {-5, u"0 S R"},
        {INT32_MIN, u"0 S R"},
        {7261, u"2 H 1 m 1 s R"},
        {3660, u"1 h 1 m 0 S R"},
        {59, u"59 S R"},
        {INT32_MAX, u"596523 H 14 M 7 S R"},
    };
    struct Locale
    {
        int32_t lcid;
        const char16_t* words[7]; // h H m M s S R
    };
    const Locale locales[] = {
        {0x0009, {u"Hour", u"Hours", u"Minute", u"Minutes", u"Second", u"Seconds", u"Remaining"}},
        {0x000A, {u"Hora", u"Horas", u"Minuto", u"Minutos", u"Segundo", u"Segundos", u"Restante"}},
        {0x0007, {u"Stunde", u"Stunden", u"Minute", u"Minuten", u"Sekunde", u"Sekunden", u"Verbleibend"}},
        {0x0011, {u"時間", u"時間", u"分", u"分", u"秒", u"秒", u"残り"}},
        {0x000C, {u"Heure", u"Heures", u"Minute", u"Minutes", u"Seconde", u"Secondes", u"Restant"}},
        {0x0010, {u"Ora", u"Ore", u"Minuto", u"Minuti", u"Secondo", u"Secondi", u"Rimanente"}},
        {0x0012, {u"시간", u"시간", u"분", u"분", u"초", u"초", u"남음"}},
        {0x7C04, {u"小時", u"小時", u"分鐘", u"分鐘", u"秒", u"秒", u"剩餘"}},
        {0x0004, {u"小时", u"小时", u"分钟", u"分钟", u"秒", u"秒", u"剩余"}},
    };
    for (const Locale& locale : locales)
    {
        SCOPED_TRACE(locale.lcid);
        Scene s(u"progressScene", locale.lcid);
        ASSERT_EQ(S_OK, s.stringsResult);
        const RCPtr<LProgressBar> bar = Bar(s);
        ASSERT_TRUE(bar);
        const WideString& remaining = bar->GetWords().remaining;
        EXPECT_EQ(std::u16string(locale.words[6]),
                  std::u16string(remaining.GetData(), remaining.GetLength()));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.seconds);
            std::u16string expected;
            for (const char16_t* p = c.pattern; *p != 0; ++p)
            {
                const char16_t* keys = u"hHmMsSR";
                int word = -1;
                for (int k = 0; k < 7; ++k)
                    word = keys[k] == *p ? k : word;
                if (word >= 0)
                    expected += locale.words[word];
                else
                    expected += *p;
            }
            bar->GetTimeRemainingLabel()->SetVisible(false);
            bar->SetTimeRemaining(c.seconds);
            EXPECT_TRUE(bar->GetTimeRemainingLabel()->IsVisible(false));
            EXPECT_EQ(expected, Text(bar->GetTimeRemainingLabel()));
        }
    }

    // The English texts as written.
    const LProgressBar::Words english{WideString(u"Hour"),     WideString(u"Hours"),  WideString(u"Minute"),
                                      WideString(u"Minutes"),  WideString(u"Second"), WideString(u"Seconds"),
                                      WideString(u"Remaining")};
    const std::pair<int32_t, const char16_t*> written[] = {
        {3725, u"1 Hour 2 Minutes 5 Seconds Remaining"},
        {3600, u"1 Hour 0 Minutes 0 Seconds Remaining"},
        {65, u"1 Minute 5 Seconds Remaining"},
        {120, u"2 Minutes 0 Seconds Remaining"},
        {1, u"1 Second Remaining"},
        {0, u"0 Seconds Remaining"},
    };
    for (const auto& [seconds, text] : written)
        EXPECT_EQ(WideString(text), LProgressBar::FormatTimeRemaining(seconds, english)) << seconds;
}

TEST(ProgressBarTest, TheEstimateTakesTheAverageRateAndSamplesAtMostOnceASecond)
{
    Scene s(u"progressScene", 0x0009);
    const RCPtr<LProgressBar> bar = Bar(s);
    const RCPtr<LControl> label = bar->GetTimeRemainingLabel();
    bar->SetValue(0.2);
    s.ClockAt(10000);
    bar->SetEstimating(true);
    EXPECT_TRUE(bar->IsEstimating());
    EXPECT_EQ(10.0, bar->GetStartTime());
    EXPECT_EQ(0.2, bar->GetStartValue());
    // Asked again, the estimate does not start over.
    s.ClockAt(10100);
    bar->SetEstimating(true);
    EXPECT_EQ(10.0, bar->GetStartTime());

    struct Step
    {
        uint32_t ms;
        double value;
        const char16_t* text; // the remaining time shown afterwards
        double sampleValue;
    };
    const Step steps[] = {
        {10500, 0.3, u"4 Seconds Remaining", 0.2},   // 0.1 in 0.5 s: 3.5 s left
        {10800, 0.25, u"12 Seconds Remaining", 0.2}, // still above the sample: 0.05 in 0.8 s
        {11200, 0.35, u"5 Seconds Remaining", 0.35}, // 1.2 s after the sample: a new one
        {11500, 0.34, u"5 Seconds Remaining", 0.35}, // below the sample: no estimate
        {11600, 0.36, u"6 Seconds Remaining", 0.35}, // 0.16 in 1.6 s; the sample is 0.4 s old
        {20000, 1.0, u"0 Seconds Remaining", 1.0},   // the end
        {21000, 0.5, u"0 Seconds Remaining", 1.0},   // the estimate is over
        {22000, 0.9, u"0 Seconds Remaining", 1.0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.ms);
        s.ClockAt(step.ms);
        bar->SetValue(step.value);
        EXPECT_TRUE(label->IsVisible(false));
        EXPECT_EQ(step.text, Text(label));
        EXPECT_EQ(step.sampleValue, bar->GetSampleValue());
    }
    EXPECT_FALSE(bar->IsEstimating());

    // From 0.2 to 0.4 in ten seconds: 30 seconds left.
    Scene t(u"progressScene", 0x0009);
    const RCPtr<LProgressBar> other = Bar(t);
    other->SetValue(0.2);
    other->SetEstimating(true);
    t.ClockAt(20000);
    other->SetValue(0.4);
    EXPECT_EQ(u"30 Seconds Remaining", Text(other->GetTimeRemainingLabel()));

    // A value that never rose above the start shows no estimate; a stopped
    // estimate shows nothing more.
    Scene f(u"progressScene", 0x0009);
    const RCPtr<LProgressBar> falling = Bar(f);
    falling->SetValue(0.5);
    falling->SetEstimating(true);
    f.ClockAt(12000);
    falling->SetValue(0.3);
    f.ClockAt(14000);
    falling->SetValue(0.45);
    EXPECT_FALSE(falling->GetTimeRemainingLabel()->IsVisible(false));
    falling->SetEstimating(false);
    f.ClockAt(15000);
    falling->SetValue(0.8);
    EXPECT_FALSE(falling->GetTimeRemainingLabel()->IsVisible(false));
    EXPECT_EQ(u"80", Text(falling->GetPercentCompleteLabel()));
}

TEST(ProgressBarTest, ATinyRateHoldsTheSecondsWithin32Bits)
{
    struct Case
    {
        double value, rate;
        int32_t seconds;
    };
    const Case cases[] = {
        {0.4, 0.02, 30},
        {0.6875, 0.125, 3}, // 2.5 rounds away from zero
        {0.5, 0.3, 2},
        {1.0, 0.1, 0},
        {0.5, 1e-300, INT32_MAX},
        {0.0, 4.656612873077393e-10, INT32_MAX}, // 2^31 seconds
        {0.5, 0.0, 0},
        {0.5, -0.1, 0},
        {0.5, std::numeric_limits<double>::quiet_NaN(), 0},
        {0.5, std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.seconds, LProgressBar::SecondsRemaining(c.value, c.rate)) << c.value << " " << c.rate;

    // Through the bar: 1e-15 in 1000 seconds leaves 10^18 seconds.
    Scene s(u"progressScene", 0x0009);
    const RCPtr<LProgressBar> bar = Bar(s);
    bar->SetEstimating(true);
    s.ClockAt(1010000);
    bar->SetValue(1e-15);
    EXPECT_EQ(u"596523 Hours 14 Minutes 7 Seconds Remaining", Text(bar->GetTimeRemainingLabel()));
}

TEST(ProgressBarTest, ABarWithoutItsPartsFailsToInitializeAndWorksWithoutThem)
{
    // "activeOverlay" is a label, the remaining time a panel, no percentage.
    Scene s(u"progressNoParts", 0x0009);
    const RCPtr<LProgressBar> bar = Bar(s);
    ASSERT_TRUE(bar);
    EXPECT_EQ(E_FAIL, s.InitializeResult<LProgressBar>(u"progress"));
    EXPECT_TRUE(bar->IsCreated());
    EXPECT_FALSE(bar->GetActiveOverlay());
    EXPECT_FALSE(bar->GetTimeRemainingLabel());
    EXPECT_FALSE(bar->GetPercentCompleteLabel());
    bar->SetEstimating(true);
    s.ClockAt(12000);
    EXPECT_EQ(0.5, bar->SetValue(0.5));
    bar->SetTimeRemaining(30);
    s.ClockAt(14000);
    EXPECT_EQ(1.0, bar->SetValue(1.0));
    EXPECT_FALSE(bar->IsEstimating());
    // The parts of the wrong classes are left as the skin made them.
    const RCPtr<LControl> overlay = s.Find(u"activeOverlay");
    EXPECT_EQ(0.0, overlay->GetLayout()->GetSize(0).abs);
    EXPECT_TRUE(overlay->GetLayout()->IsVisible());
    EXPECT_TRUE(s.Find(u"timeRemainingLabel")->GetLayout()->IsVisible());
    EXPECT_TRUE(s.Find(u"timeRemainingLabel")->GetLabelText().IsEmpty());
}

} // namespace
