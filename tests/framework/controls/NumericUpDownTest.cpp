// The numeric up-down: its value text and filter, typed-number validation
// (also under a German process locale), the relayed validation, the buttons'
// auto-repeat on the fake clock, Up and Down in the text box, the focus
// order, texts that read as no number or beyond the double range, and skins
// that lack a part.  Scenes "upDown..." of the test skin (data/Controls.xml):
// the up-down at (10, 10) with "buttonUp" at window (70..89, 10..19) and
// "buttonDown" below it, and a button "button" that can take the focus.
#include "ListBoxTestSupport.h"

#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/ServicesTestSupport.h"
#include "framework/controls/NumericUpDown.h"
#include "framework/controls/TextBox.h"
#include "framework/objectbase/StringOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using ListBoxTest::W;
using ScrollViewTest::Narrow;

std::string Number(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Writes what the up-down sends: "change <mapped>", "validating <text>",
// "validated <text>"; a hook may rewrite or refuse a text it validates.
class Recorder : public LNotificationClient
{
public:
    static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

    void Listen(const RCPtr<LControl>& control)
    {
        for (const char16_t* id : {NID_VALUE_CHANGE, NID_TEXTBOX_VALIDATING, NID_TEXTBOX_VALIDATED})
            RegisterNotification(RCPtr<LNotificationDistributor>(control.Get()), id);
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        const std::u16string id(notification->GetId());
        if (const RCPtr<LValueParam> value = notification->GetParameterAs<LValueParam>())
            lines.push_back("change " + Number(value->mapped));
        if (const RCPtr<LTextValidationParams> params = notification->GetParameterAs<LTextValidationParams>())
        {
            const bool validating = id == NID_TEXTBOX_VALIDATING;
            lines.push_back((validating ? "validating " : "validated ") +
                            Narrow(std::u16string_view(params->textToAccept.GetData())));
            if (validating && onValidating)
                onValidating(*params);
        }
        return 0;
    }

    std::vector<std::string> lines;
    std::function<void(LTextValidationParams&)> onValidating;

protected:
    ~Recorder() override = default;
};

// An up-down that keeps the result of its Initialize.
class RecordingUpDown : public LNumericUpDown
{
public:
    RecordingUpDown(const RCPtr<LControl>& parent, const WideString& name) : LNumericUpDown(parent, name) {}
    SVRESULT Initialize() override
    {
        initializeResult = LNumericUpDown::Initialize();
        return initializeResult;
    }
    SVRESULT initializeResult = 12345;

protected:
    ~RecordingUpDown() override = default;
};

class UpDownScene : public ListBoxTest::SkinScene
{
public:
    explicit UpDownScene(const char16_t* sceneName = u"upDownScene")
        : ListBoxTest::SkinScene(sceneName,
                                 {{u"Framework.NumericUpDown", &CreateControlOfClass<RecordingUpDown>},
                                  {u"Framework.TextBox", &CreateTextBox}})
    {
        LClipboard::SetSystem(&clipboard);
        upDown = DynamicCastRCPtr<RecordingUpDown>(Find(u"upDown"));
        recorder = Recorder::Create();
        if (upDown)
            recorder->Listen(upDown);
    }
    ~UpDownScene()
    {
        recorder->UnregisterAllNotifications();
        upDown = nullptr;
        LClipboard::SetSystem(nullptr);
    }

    const RCPtr<LTextBox>& Box() const { return upDown->GetTextBox(); }
    double Mapped() const { return upDown->GetMappedValue(upDown->GetValue()); }
    std::string Text() const { return Narrow(std::u16string_view(Box()->GetText().GetData())); }
    void SetMapped(double mapped) { upDown->SetValue(upDown->GetNormalizedValue(mapped)); }
    // The range, the decimal places and the value, then a fresh record.
    void Setup(double minimum, double maximum, int32_t places, double current, int32_t mode = 0)
    {
        ASSERT_EQ(0, upDown->SetValueRange(minimum, maximum, mode));
        ASSERT_EQ(0, upDown->SetDecimalPlaces(places));
        SetMapped(current);
        recorder->lines.clear();
    }
    SVRESULT Key(uint32_t virtualKey, uint32_t modifiers = 0)
    {
        return window->DispatchKey(LKeyParam::Create(KeyCode(virtualKey, true, 0, modifiers), 1));
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
            window->DispatchKey(LKeyParam::Create(KeyCode(char16_t(c), 0), 1));
    }
    // The text box focused, its text replaced by text as a paste does (the
    // filter skipped), then Enter or the focus moved to "button".
    void Enter(const std::string& text, bool byEnter = true)
    {
        upDown->SetFocus(true);
        Box()->SetEditText(W(text.c_str()), false);
        // Focusing validates what the box held: that is not looked at.
        recorder->lines.clear();
        if (byEnter)
            Key(VK::kReturn);
        else
            Find(u"button")->SetFocus(true);
    }
    void IdleAt(uint32_t ms)
    {
        app->ticks = 10000 + ms;
        app->ProcessNotifications(true);
    }

    ServicesTest::FakeClipboardSystem clipboard;
    RCPtr<RecordingUpDown> upDown;
    RCPtr<Recorder> recorder;
};

// --------------------------------------------------------------------------
// The value text and the filter

TEST(NumericUpDownTest, TheTextShowsTheMappedValueWithItsDecimalPlaces)
{
    struct Case
    {
        double minimum, maximum;
        int32_t mode;
        int32_t places;
        double normalized;
        const char* text;
    };
    const Case cases[] = {
        {0, 127, 0, 0, 0.5, "64"},    {0, 127, 0, 0, 1.0, "127"},   {0, 10, 0, 2, 0.25, "2.50"},
        {-12, 12, 0, 0, 0.0, "-12"},  {-12, 12, 0, 1, 0.75, "6.0"}, {1, 1000, 1, 0, 0.5, "32"},
        {5, 100, 0, 3, 0.0, "5.000"}, {0, 0, 0, 0, 0.7, "0"},       {10, 0, 0, 0, 0.25, "8"},
    };
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    for (const Case& c : cases)
    {
        ASSERT_EQ(0, s.upDown->SetValueRange(c.minimum, c.maximum, c.mode));
        ASSERT_EQ(0, s.upDown->SetDecimalPlaces(c.places));
        s.upDown->SetValue(c.normalized);
        const std::string at = Number(c.minimum) + ".." + Number(c.maximum) + " @" + Number(c.normalized);
        EXPECT_EQ(c.text, Narrow(std::u16string_view(s.upDown->GetValueText().GetData()))) << at;
    }
    // A negative count is refused; the places and the text stay.
    EXPECT_EQ(E_INVALIDARG, s.upDown->SetDecimalPlaces(-1));
    EXPECT_EQ(0, s.upDown->GetDecimalPlaces());
    EXPECT_EQ(1.0, s.upDown->GetStep());
}

TEST(NumericUpDownTest, RangeAndDecimalPlacesRewriteTheTextAndKeepTheNormalizedValue)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(0, 100, 0, 50);
    EXPECT_EQ("50", s.Text());
    EXPECT_EQ(0, s.upDown->SetDecimalPlaces(2));
    EXPECT_EQ("50.00", s.Text());
    EXPECT_EQ(0, s.upDown->SetValueRange(0, 10, 0));
    EXPECT_EQ(0.5, s.upDown->GetValue());
    EXPECT_EQ("5.00", s.Text());
    // Refused ranges change nothing: a bad mode, exponential bounds not above
    // 0, bounds that are not finite, and spans too wide to map.
    const double inf = std::numeric_limits<double>::infinity();
    struct Bad
    {
        double minimum, maximum;
        int32_t mode;
    };
    for (const Bad& b :
         {Bad{0, 10, 2}, Bad{0, 10, 1}, Bad{-1, 10, 1}, Bad{0, inf, 0}, Bad{-inf, 0, 0},
          Bad{0, std::nan(""), 0}, Bad{-1e308, 1e308, 0}, Bad{1e-300, 1e300, 1}, Bad{1e300, 1e-300, 1}})
    {
        EXPECT_EQ(E_INVALIDARG, s.upDown->SetValueRange(b.minimum, b.maximum, b.mode))
            << b.minimum << ".." << b.maximum << " mode " << b.mode;
        EXPECT_EQ(0, s.upDown->GetRangeMin());
        EXPECT_EQ(10, s.upDown->GetRangeMax());
        EXPECT_EQ(0, s.upDown->GetRangeMode());
        EXPECT_EQ("5.00", s.Text());
    }
}

TEST(NumericUpDownTest, TheFilterLetsThroughDigitsAndPointAndMinusWhereTheyCanBeUsed)
{
    struct Case
    {
        double minimum, maximum;
        int32_t places;
        const char* filter;
        const char* typed;
    };
    const Case cases[] = {
        {0, 127, 0, "0123456789", "15"},    {0, 10, 2, "0123456789.,", "1.5"},
        {-12, 12, 0, "0123456789-", "-15"}, {-12, 12, 1, "0123456789.,-", "-1.5"},
        {12, -12, 0, "0123456789-", "-15"}, // a reversed range reaches below 0 too
    };
    for (const Case& c : cases)
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        ASSERT_EQ(0, s.upDown->SetValueRange(c.minimum, c.maximum, 0));
        ASSERT_EQ(0, s.upDown->SetDecimalPlaces(c.places));
        EXPECT_EQ(c.filter, Narrow(std::u16string_view(s.Box()->GetFilter().GetData()))) << c.filter;
        EXPECT_TRUE(s.Box()->GetFilterPolarity());
        s.upDown->SetFocus(true);
        s.Box()->SetText(WideString());
        s.Type("-1.5x");
        EXPECT_EQ(c.typed, s.Text()) << c.filter;
    }
}

// --------------------------------------------------------------------------
// Validation of a typed number

struct ValidationCase
{
    const char* text;
    double minimum, maximum;
    int32_t places;
    double current;
    double value;
    const char* shown;
    int32_t mode = 0;
};

const ValidationCase kValidationCases[] = {
    {"300", 0, 127, 0, 5, 127, "127"},           // clamped to the maximum
    {"-5", 0, 127, 0, 5, 0, "0"},                // pasted below the minimum
    {"5-", -12, 12, 0, 3, 3, "3"},               // a minus after the first character
    {"-", -12, 12, 0, 3, 3, "3"},                // a lone minus
    {"-7", -12, 12, 0, 3, -7, "-7"},             //
    {"-0", -12, 12, 0, 3, 0, "0"},               //
    {"1.2.3", 0, 10, 2, 1, 1, "1.00"},           // two points
    {".", 0, 10, 2, 1, 1, "1.00"},               // a lone point
    {"", 0, 10, 2, 1, 1, "1.00"},                // empty
    {"2.5", 0, 10, 2, 1, 2.5, "2.50"},           // a new value is written as a value
    {"5", 0, 10, 2, 5, 5, "5"},                  // the same value stays as typed
    {"5.0", 0, 10, 1, 5, 5, "5.0"},              //
    {"0", 0, 10, 2, 0, 0, "0.00"},               // the same value 0 is rewritten
    {"10", 0, 10, 2, 10, 10, "10.00"},           // ... and so is a bound
    {"3", 3, 10, 1, 3, 3, "3.0"},                //
    {"abc", 0, 127, 0, 5, 0, "0"},               // no number reads as 0
    {" 42xyz", 0, 127, 0, 5, 42, "42"},          // the leading number
    {"nan", 5, 10, 0, 7, 5, "5"},                // no "nan": 0, clamped
    {"inf", 0, 127, 0, 5, 0, "0"},               // no "inf" either
    {"1e999", 0, 127, 0, 5, 127, "127"},         // beyond the double range: a bound
    {"-1e999", -12, 12, 0, 3, -12, "-12"},       //
    {"1e2", 0, 127, 0, 5, 100, "100"},           // an exponent
    {"5.7", 0, 127, 0, 5, 5.7, "6"},             // the value as typed, its text rounded
    {"100", 1, 1000, 0, 10, 100, "100", 1},      // exponential
    {"2000", 1, 1000, 1, 10, 1000, "1000.0", 1}, //
    {"8", 10, 0, 0, 2, 8, "8"},                  // a reversed range
    {"-3", 10, 0, 0, 2, 0, "0"},                 //
};

void RunValidationTable(const char* label)
{
    for (const ValidationCase& c : kValidationCases)
    {
        for (const bool byEnter : {true, false})
        {
            UpDownScene s;
            ASSERT_TRUE(s.upDown);
            s.Setup(c.minimum, c.maximum, c.places, c.current, c.mode);
            s.Enter(c.text, byEnter);
            const std::string at =
                std::string(label) + " \"" + c.text + "\" " + (byEnter ? "Enter" : "focus");
            EXPECT_NEAR(c.value, s.Mapped(), 1e-9 * std::max(1.0, std::fabs(c.value))) << at;
            EXPECT_EQ(c.shown, s.Text()) << at;
            // The typed text went to the up-down's listeners first, the
            // accepted one last.
            ASSERT_GE(s.recorder->lines.size(), 2u) << at;
            EXPECT_EQ(std::string("validating ") + c.text, s.recorder->lines.front()) << at;
            EXPECT_EQ(std::string("validated ") + c.shown, s.recorder->lines.back()) << at;
        }
    }
}

TEST(NumericUpDownTest, ATypedNumberIsReadClampedAndWrittenBack)
{
    RunValidationTable("C");
}

// Decimal marks, typed (through the filter) and pasted (whole): with
// decimal places a comma is a decimal mark and the text shows the point
// once validated; without them a typed comma or point is refused, and a
// pasted text's number ends at its first character that is not part of a
// number.  Neither way joins the digits on both sides of a mark.
struct DecimalMarkCase
{
    bool typed;
    const char* input;
    double minimum, maximum;
    int32_t places;
    double current;
    const char* held; // the box's text before validation
    double value;
    const char* shown;
};

const DecimalMarkCase kDecimalMarkCases[] = {
    {true, "125,5", 20, 240, 1, 120, "125,5", 125.5, "125.5"},  // the tempo field
    {false, "125,5", 20, 240, 1, 120, "125,5", 125.5, "125.5"}, //
    {true, "125.5", 20, 240, 1, 120, "125.5", 125.5, "125.5"},  //
    {true, "-2,5", -12, 12, 1, 3, "-2,5", -2.5, "-2.5"},        //
    {true, ",5", 0, 10, 2, 1, ",5", 0.5, "0.50"},               //
    {true, "5,", 0, 10, 2, 1, "5,", 5, "5.00"},                 //
    {false, " 7,25", 0, 10, 2, 1, " 7,25", 7.25, "7.25"},       //
    {true, "5,0", 0, 10, 1, 5, "5,0", 5, "5.0"},                // the same value, shown with the point
    {true, "1,2.3", 0, 10, 2, 1, "1,2.3", 1, "1.00"},           // one mark per number
    {false, "1,2,3", 0, 10, 2, 1, "1,2,3", 1, "1.00"},          //
    {true, ",", 0, 10, 2, 1, ",", 1, "1.00"},                   // a lone mark
    {false, "12;5", 0, 127, 1, 1, "12;5", 12, "12.0"},          // a paste ends at what is no number
    {true, "12,5", 0, 127, 0, 5, "125", 125, "125"},            // no decimal places: refused as typed
    {true, "12.5", 0, 127, 0, 5, "125", 125, "125"},            //
    {false, "12,5", 0, 127, 0, 5, "12,5", 12, "12"},            // ... and a paste ends at the mark
    {false, "1,000", 0, 127, 0, 5, "1,000", 1, "1"},            //
    {false, "12 5", 0, 127, 0, 5, "12 5", 12, "12"},            //
};

void RunDecimalMarkTable(const char* label)
{
    for (const DecimalMarkCase& c : kDecimalMarkCases)
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(c.minimum, c.maximum, c.places, c.current);
        s.upDown->SetFocus(true);
        s.Box()->SetText(WideString());
        if (c.typed)
        {
            s.Type(c.input);
        }
        else
        {
            s.clipboard.OtherProgramPuts(std::u16string(W(c.input).GetData()));
            ASSERT_EQ(0, s.Box()->PerformEdit(kEditPaste));
        }
        const std::string at = std::string(label) + (c.typed ? " typed \"" : " pasted \"") + c.input + "\" " +
                               std::to_string(c.places) + " places";
        EXPECT_EQ(c.held, s.Text()) << at;
        s.Key(VK::kReturn);
        EXPECT_NEAR(c.value, s.Mapped(), 1e-9 * std::max(1.0, std::fabs(c.value))) << at;
        EXPECT_EQ(c.shown, s.Text()) << at;
    }
}

TEST(NumericUpDownTest, ACommaIsADecimalMarkWhereTheNumberHasDecimalPlaces)
{
    RunDecimalMarkTable("C");
}

TEST(NumericUpDownTest, NumbersIgnoreTheProcessLocale)
{
    struct Restore
    {
        std::string saved;
        ~Restore() { setlocale(LC_ALL, saved.c_str()); }
    };
    const char* previous = setlocale(LC_ALL, nullptr);
    const Restore restore{previous != nullptr ? previous : "C"};
    if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    RunValidationTable("de_DE");
    RunDecimalMarkTable("de_DE");
    {
        UpDownScene s;
        s.Setup(0, 10, 2, 2.5);
        EXPECT_EQ("2.50", s.Text());
        EXPECT_EQ(0, s.upDown->SetText(W("7,5")));
        EXPECT_EQ(7.0, s.Mapped()) << "the comma ends the number";
    }
}

TEST(NumericUpDownTest, ValidationIsRelayedAndEveryValueChangeValidates)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(0, 10, 2, 1);
    // Enter on a new value: the value changes inside the validation.
    s.Enter("2.5");
    EXPECT_EQ((std::vector<std::string>{"validating 2.5", "change 2.5", "validated 2.50"}),
              s.recorder->lines);
    EXPECT_EQ(0, s.upDown->GetValidationDepth()) << "no validation left running";

    // A value from code: the text box shows it and validates.
    s.recorder->lines.clear();
    s.SetMapped(4);
    EXPECT_EQ((std::vector<std::string>{"validating 4.00", "validated 4.00", "change 4"}), s.recorder->lines);

    // A value its text does not show exactly becomes the value of the text.
    s.recorder->lines.clear();
    s.upDown->SetDecimalPlaces(0);
    s.SetMapped(2.25);
    EXPECT_EQ(2.0, s.Mapped());
    EXPECT_EQ("2", s.Text());
}

TEST(NumericUpDownTest, ListenersSeeTheTypedTextFirstAndMayRewriteOrRefuseIt)
{
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(0, 127, 0, 5);
        s.recorder->onValidating = [](LTextValidationParams& params) { params.textToAccept = W("9"); };
        s.Enter("7");
        EXPECT_EQ(9.0, s.Mapped());
        EXPECT_EQ("9", s.Text());
    }
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(0, 127, 0, 5);
        s.recorder->onValidating = [](LTextValidationParams& params) { params.accept = false; };
        s.Enter("77");
        EXPECT_EQ(5.0, s.Mapped());
        EXPECT_EQ("77", s.Text());
        EXPECT_EQ((std::vector<std::string>{"validating 77"}), s.recorder->lines);
        // The focus stays in the text box.
        s.Find(u"button")->SetFocus(true);
        EXPECT_TRUE(s.Box()->HasFocus());
        EXPECT_EQ("77", s.Text());
    }
}

// --------------------------------------------------------------------------
// Texts that read as no number, or beyond the double range

TEST(NumericUpDownTest, APastedNanOrHugeNumberEndsOnAFiniteValue)
{
    struct Case
    {
        const char* pasted;
        double value;
    };
    for (const Case& c :
         {Case{"nan", 5}, Case{"NaN", 5}, Case{"1e400", 10}, Case{"99999999999999999999999", 10}})
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(5, 10, 0, 7);
        s.upDown->SetFocus(true);
        s.Box()->SetText(WideString());
        s.clipboard.OtherProgramPuts(std::u16string(W(c.pasted).GetData()));
        ASSERT_EQ(0, s.Box()->PerformEdit(kEditPaste));
        EXPECT_EQ(c.pasted, s.Text()) << "a paste skips the filter";
        s.recorder->lines.clear();
        s.Key(VK::kReturn);
        EXPECT_EQ(c.value, s.Mapped()) << c.pasted;
        EXPECT_TRUE(std::isfinite(s.upDown->GetValue()));
        EXPECT_EQ(Number(c.value), s.Text()) << c.pasted;
        EXPECT_LE(s.recorder->lines.size(), 3u) << c.pasted;
    }
    // SetText reads the same way.
    struct TextCase
    {
        const char* text;
        double value;
    };
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(-12, 12, 1, 3);
    for (const TextCase& c : {TextCase{"nan", 0}, TextCase{"1e999", 12}, TextCase{"-1e999", -12},
                              TextCase{"  7.5", 7.5}, TextCase{"-inf", 0}, TextCase{"", 0}})
    {
        s.SetMapped(3);
        EXPECT_EQ(0, s.upDown->SetText(W(c.text)));
        EXPECT_EQ(c.value, s.Mapped()) << c.text;
    }
}

TEST(NumericUpDownTest, RangesUpToTheLargestDoubleKeepTheMappedValueFiniteAndInRange)
{
    const double big = std::numeric_limits<double>::max();
    // Found by fuzzing: at the top of a range, the exponential range 3.3 to
    // the largest double mapped the value to an infinity, shown as "inf".
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(1, 0, 14, 0);
        ASSERT_EQ(1.0, s.upDown->GetValue());
        ASSERT_EQ(0, s.upDown->SetValueRange(3.3, big, 1));
        EXPECT_EQ(big, s.Mapped());
        EXPECT_EQ(std::string::npos, s.Text().find("inf")) << s.Text();
        EXPECT_EQ(big, ParseLeadingDouble(s.Box()->GetText().GetData()));
    }
    // Every way to a value, on ranges at the ends of the double range
    // (exponential ratios that overflow when multiplied back, or that lost
    // digits, and linear spans as wide as the doubles allow).
    struct Case
    {
        double minimum, maximum;
        int32_t mode;
    };
    for (const Case& c : {Case{3.3, big, 1}, Case{big, 3.3, 1}, Case{big, 1e-5, 1}, Case{0, big, 0},
                          Case{-big, 0, 0}, Case{big, -1, 0}})
    {
        UpDownScene s;
        ASSERT_TRUE(s.upDown);
        s.Setup(c.minimum, c.maximum, 2, c.minimum, c.mode);
        const double low = std::min(c.minimum, c.maximum);
        const double high = std::max(c.minimum, c.maximum);
        const std::string at =
            Number(c.minimum) + ".." + Number(c.maximum) + " mode " + std::to_string(c.mode);
        const auto check = [&](const std::string& step)
        {
            EXPECT_TRUE(std::isfinite(s.Mapped())) << at << " " << step;
            EXPECT_GE(s.Mapped(), low) << at << " " << step;
            EXPECT_LE(s.Mapped(), high) << at << " " << step;
        };
        for (const double v : {0.0, 0.5, std::nextafter(1.0, 0.0), 1.0})
        {
            s.upDown->SetValue(v);
            check("value " + Number(v));
        }
        EXPECT_EQ(c.maximum, s.Mapped()) << at;
        for (const char* text : {"1e999", "-1e999", "1e308", "3.3"})
        {
            s.Enter(text);
            check(text);
        }
        s.Click(80, 14);
        check("up");
        s.Click(80, 24);
        check("down");
    }
}

TEST(NumericUpDownTest, AValidationInsideAnotherSetsNoValue)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(0, 127, 0, 5);
    // While the typed 42 is validated, the text box validates "nan" and then
    // "99" once more inside it: neither sets a value, both are written back
    // as the value they found.
    std::vector<std::string> inner;
    int32_t deepest = 0;
    s.recorder->onValidating = [&](LTextValidationParams&)
    {
        deepest = std::max(deepest, s.upDown->GetValidationDepth());
        if (s.upDown->GetValidationDepth() != 1 || !inner.empty())
            return;
        for (const char* text : {"nan", "99"})
        {
            const RCPtr<LTextValidationParams> params = LTextValidationParams::Create(W(text));
            s.Box()->Send(LNotification::Create(NID_TEXTBOX_VALIDATING, RCPtr<LRefCountedObject>(params)));
            inner.push_back(Narrow(std::u16string_view(params->textToAccept.GetData())) + " at " +
                            Number(s.Mapped()));
        }
    };
    s.Enter("42");
    EXPECT_EQ((std::vector<std::string>{"5 at 5", "5 at 5"}), inner);
    EXPECT_EQ(2, deepest);
    EXPECT_EQ(42.0, s.Mapped());
    EXPECT_EQ("42", s.Text());
    EXPECT_EQ(0, s.upDown->GetValidationDepth());
}

// --------------------------------------------------------------------------
// Buttons and keys

TEST(NumericUpDownTest, HeldButtonsStepByOneAtOnceThenRepeatUpToTheBounds)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(0, 127, 0, 123);
    struct Step
    {
        uint32_t ms;
        double value;
    };
    // "buttonUp": a step at once, after 0.3 s, then every 0.1 s; the value
    // stays at the maximum.
    s.Press(80, 14);
    EXPECT_EQ(124.0, s.Mapped());
    for (const Step& step : {Step{100, 124}, Step{299, 124}, Step{300, 125}, Step{400, 126}, Step{500, 127},
                             Step{600, 127}, Step{700, 127}})
    {
        s.IdleAt(step.ms);
        EXPECT_EQ(step.value, s.Mapped()) << "up @" << step.ms;
    }
    s.Release();
    EXPECT_EQ("127", s.Text());
    // One change per step, none at the bound.
    std::vector<std::string> changes;
    for (const std::string& line : s.recorder->lines)
    {
        if (line.rfind("change", 0) == 0)
            changes.push_back(line);
    }
    EXPECT_EQ((std::vector<std::string>{"change 124", "change 125", "change 126", "change 127"}), changes);
    s.IdleAt(1000);
    EXPECT_EQ(127.0, s.Mapped()) << "no repeat after the release";

    // "buttonDown" down to the minimum.
    s.Setup(0, 127, 0, 2);
    s.Press(80, 24);
    EXPECT_EQ(1.0, s.Mapped());
    for (const Step& step : {Step{1299, 1}, Step{1300, 0}, Step{1400, 0}, Step{1500, 0}})
    {
        s.IdleAt(step.ms);
        EXPECT_EQ(step.value, s.Mapped()) << "down @" << step.ms;
    }
    s.Release();
    // A step from a value the text does not show exactly lands on whole
    // numbers again.
    s.Setup(0, 127, 2, 2.25);
    s.upDown->SetDecimalPlaces(0);
    s.Press(80, 14);
    s.Release();
    EXPECT_EQ(3.0, s.Mapped());
    EXPECT_EQ(0, s.upDown->GetUpButton()->GetIdleTickRequests());
}

TEST(NumericUpDownTest, UpAndDownInTheTextBoxStepOnceThroughASimulatedClick)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    s.Setup(0, 127, 0, 10);
    s.upDown->SetFocus(true);
    ASSERT_TRUE(s.Box()->HasFocus());
    EXPECT_EQ(0, s.Key(VK::kUp));
    // The button clicks when its simulated click ends, 0.15 s later.
    EXPECT_EQ(10.0, s.Mapped());
    s.IdleAt(150);
    EXPECT_EQ(11.0, s.Mapped());
    s.IdleAt(1000);
    EXPECT_EQ(11.0, s.Mapped()) << "one step only";
    EXPECT_EQ(0, s.Key(VK::kDown));
    s.IdleAt(1150);
    EXPECT_EQ(10.0, s.Mapped());
    EXPECT_TRUE(s.Box()->HasFocus()) << "the buttons never take the focus";

    // A typed number is validated before the step.
    s.Box()->SetText(WideString());
    s.Type("50");
    s.Key(VK::kUp);
    EXPECT_EQ(50.0, s.Mapped());
    s.IdleAt(1300);
    EXPECT_EQ(51.0, s.Mapped());
    EXPECT_EQ("51", s.Text());

    // With a modifier, and any other key, the key goes on to the panels
    // above: the up-down and the scene see it, nothing steps.
    for (const KeyCode& key : {KeyCode(VK::kUp, true, 0, KeyCode::kModShift | KeyCode::kModLeftShift),
                               KeyCode(VK::kPrior, true, 0, 0)})
    {
        const RCPtr<LKeyParam> param = LKeyParam::Create(key, 1);
        EXPECT_EQ(1, s.window->DispatchKey(param));
        s.IdleAt(2000);
        EXPECT_EQ(51.0, s.Mapped());
        ASSERT_EQ(2, param->seenBy.GetCount());
        EXPECT_EQ(s.Box().Get(), param->seenBy.GetItem(0).Get());
        EXPECT_EQ(static_cast<LControl*>(s.upDown.Get()), param->seenBy.GetItem(1).Get());
    }
}

TEST(NumericUpDownTest, TheUpDownTakesTheFocusThroughItsTextBoxAndItsButtonsNever)
{
    UpDownScene s;
    ASSERT_TRUE(s.upDown);
    EXPECT_FALSE(s.upDown->IsNotFocusable());
    EXPECT_TRUE(s.upDown->GetUpButton()->IsNotFocusable());
    EXPECT_TRUE(s.upDown->GetDownButton()->IsNotFocusable());
    EXPECT_TRUE(s.upDown->GetUpButton()->autoRepeat);
    EXPECT_TRUE(s.upDown->GetDownButton()->autoRepeat);
    s.Find(u"button")->SetFocus(true);
    s.upDown->SetFocus(true);
    EXPECT_TRUE(s.Box()->HasFocus());
    EXPECT_TRUE(s.upDown->ContainsFocus());
    // A press on a button leaves the focus where it is.
    s.Click(80, 14);
    EXPECT_TRUE(s.Box()->HasFocus());
}

// --------------------------------------------------------------------------
// Skins without a part

TEST(NumericUpDownTest, AnUpDownWithoutAPartFailsItsInitializeAndDoesTheRest)
{
    struct Case
    {
        const char16_t* scene;
        SVRESULT result;
        bool text, up, down;
    };
    for (const Case& c :
         {Case{u"upDownScene", S_OK, true, true, true}, Case{u"upDownNoTextScene", E_FAIL, false, true, true},
          Case{u"upDownNoDownScene", E_FAIL, true, true, false},
          Case{u"upDownWrongPartsScene", E_FAIL, false, false, true}})
    {
        UpDownScene s(c.scene);
        const std::string name = Narrow(c.scene);
        ASSERT_TRUE(s.upDown) << name;
        EXPECT_TRUE(s.upDown->IsCreated()) << name;
        EXPECT_EQ(c.result, s.upDown->initializeResult) << name;
        EXPECT_EQ(c.text, bool(s.upDown->GetTextBox())) << name;
        EXPECT_EQ(c.up, bool(s.upDown->GetUpButton())) << name;
        EXPECT_EQ(c.down, bool(s.upDown->GetDownButton())) << name;

        // Value, range, decimal places and text work without the parts.
        EXPECT_EQ(0, s.upDown->SetValueRange(0, 127, 0)) << name;
        EXPECT_EQ(0, s.upDown->SetDecimalPlaces(1)) << name;
        s.SetMapped(10);
        EXPECT_EQ(10.0, s.Mapped()) << name;
        EXPECT_EQ(0, s.upDown->SetText(W("20"))) << name;
        EXPECT_EQ(20.0, s.Mapped()) << name;
        EXPECT_EQ("20.0", Narrow(std::u16string_view(s.upDown->GetValueText().GetData()))) << name;
        if (c.text)
        {
            EXPECT_EQ("20.0", s.Text()) << name;
        }

        // Each button that is there steps; a missing one does nothing.
        double expected = 20;
        s.Click(80, 14);
        expected += c.up ? 1 : 0;
        EXPECT_EQ(expected, s.Mapped()) << name;
        s.Click(80, 24);
        expected -= c.down ? 1 : 0;
        EXPECT_EQ(expected, s.Mapped()) << name;

        // Up and Down in the text box click only the buttons that are there.
        if (c.text)
        {
            s.upDown->SetFocus(true);
            s.Key(VK::kUp);
            s.Key(VK::kDown);
            s.IdleAt(500);
            expected += (c.up ? 1 : 0) - (c.down ? 1 : 0);
            EXPECT_EQ(expected, s.Mapped()) << name;
        }
    }
}

} // namespace
