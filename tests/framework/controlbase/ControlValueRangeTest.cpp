// A control's value and range: values that are no numbers, ranges with
// infinite bounds or spans, the order of the value hook and the notification, the
// mappings of both range modes, and the initial value from the skin.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What happened to value controls, in order: "hook 0.5" for OnValueChanged
// (with the value then stored), "note 0.5 12" for "NID_VALUE_CHANGE" (value
// and mapped value).
std::vector<std::string>& Events()
{
    // Created on first use and shared by the tests of this file, so each test empties it after its
    // setup and compares only what came later.
    static std::vector<std::string> events;
    return events;
}

std::string Num(double value)
{
    char text[64];
    // Up to ten significant digits with trailing zeros dropped: 0.75 gives "0.75" and 10.0 gives
    // "10". Rounding noise in the last bits of a mapped value does not reach the expected strings.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

class ValueProbe : public LControl
{
public:
    ValueProbe(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}
    SVRESULT OnValueChanged() override
    {
        // Logged before the base class runs, with the value read back through GetValue. The entry
        // therefore shows that the new value is already stored when the hook is called.
        Events().push_back("hook " + Num(GetValue()));
        return LControl::OnValueChanged();
    }

protected:
    // Protected, so that a test can neither put a probe on the stack nor delete it directly; it
    // lives as long as an RCPtr holds it.
    ~ValueProbe() override = default;
};

class ValueListener : public LNotificationClient
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        // Probe registers this listener for NID_VALUE_CHANGE alone, so the parameter is read as an
        // LValueParam without asking for the id.
        const RCPtr<LValueParam> param = notification->GetParameterAs<LValueParam>();
        Events().push_back("note " + Num(param->value) + " " + Num(param->mapped));
        return 0;
    }
};

// A value probe made by hand, with a listener registered on it.
struct Probe
{
    // Declared first and so destroyed last: the listener and the control go while the fixture
    // still exists.
    Fixture fixture{Skin("main", "")};
    RCPtr<LControl> control{new ValueProbe(nullptr, WideString(u"probe"))};
    RCPtr<ValueListener> listener{new ValueListener()};

    Probe()
    {
        listener->RegisterNotification(control, NID_VALUE_CHANGE);
        Events().clear();
    }
    ~Probe()
    {
        // Runs before the members are destroyed, so the listener is no longer registered when the
        // control is released.
        listener->UnregisterAllNotifications();
        Events().clear();
    }
};

// ---------------------------------------------------------------------------

TEST(ValueTest, ValuesThatAreNoNumbersChangeNothing)
{
    // Each bad value gets a fresh probe that already holds 0.25. SetValue answers with the value
    // now stored, so a refused call returns 0.25 again, and the empty event list shows that
    // neither the hook nor the listener ran.
    for (double bad : {kNaN, kInf, -kInf, -kNaN})
    {
        SCOPED_TRACE(Num(bad));
        Probe p;
        ASSERT_EQ(S_OK, p.control->SetValueRange(0, 10, 0));
        ASSERT_EQ(0.25, p.control->SetValue(0.25));
        Events().clear();
        EXPECT_EQ(0.25, p.control->SetValue(bad));
        EXPECT_EQ(0.25, p.control->GetValue());
        EXPECT_TRUE(Events().empty());
    }
}

// Seven calls give three changes. 0.75 maps to -10 + 0.75 * 20 = 5; 7 is clamped to 1 and maps to
// 10, and 1.0000001 is clamped to the same 1, so nothing follows; -0.5 is clamped to 0 and maps to
// -10, and -0.0 equals that 0.
TEST(ValueTest, TheHookRunsBeforeTheNotificationAndOnlyOnChanges)
{
    Probe p;
    ASSERT_EQ(S_OK, p.control->SetValueRange(-10, 10, 0));
    EXPECT_EQ(0.75, p.control->SetValue(0.75));
    EXPECT_EQ(0.75, p.control->SetValue(0.75));
    EXPECT_EQ(1.0, p.control->SetValue(7));
    EXPECT_EQ(1.0, p.control->SetValue(1.0000001));
    EXPECT_EQ(0.0, p.control->SetValue(-0.5));
    EXPECT_EQ(0.0, p.control->SetValue(-0.0));
    const std::vector<std::string> expected = {"hook 0.75", "note 0.75 5", "hook 1", "note 1 10", "hook 0",
                                               "note 0 -10"};
    EXPECT_EQ(expected, Events());
}

// The stored 0.5 stays as it is when the range changes, and no event reports its new mapping. The
// next value then uses the exponential range: 20 * (20000 / 20)^(1/3) = 20 * 10 = 200.
TEST(ValueTest, ANewRangeIsUsedByTheNextValueWithoutAnnouncingTheOldOne)
{
    Probe p;
    p.control->SetValue(0.5);
    Events().clear();
    EXPECT_EQ(S_OK, p.control->SetValueRange(20, 20000, 1));
    EXPECT_EQ(0.5, p.control->GetValue());
    EXPECT_TRUE(Events().empty());
    p.control->SetValue(1.0 / 3.0);
    const std::vector<std::string> expected = {"hook " + Num(1.0 / 3.0), "note " + Num(1.0 / 3.0) + " 200"};
    EXPECT_EQ(expected, Events());
}

struct RangeCase
{
    double minimum;
    double maximum;
    // 0 maps linearly and 1 exponentially; the cases expect other numbers to be refused.
    int32_t mode;
    SVRESULT result;
};

// The span 1e308 - -1e308 is 2e308, above the largest double of about 1.8e308, so it is refused
// though both bounds are finite. In mode 1 the ratio counts: 1e300 / 1e-300 overflows, while 1e150
// / 1e-150 = 1e300 fits.
TEST(ValueRangeTest, BoundsMustBeFiniteAndExponentialRangesPositive)
{
    const RangeCase cases[] = {
        {0, 10, 0, S_OK},
        {10, -10, 0, S_OK},
        {1, 10, 1, S_OK},
        {0, 10, 1, E_INVALIDARG},
        {1, -10, 1, E_INVALIDARG},
        {1, 10, 2, E_INVALIDARG},
        {1, 10, -1, E_INVALIDARG},
        {kNaN, 10, 0, E_INVALIDARG},
        {0, kNaN, 0, E_INVALIDARG},
        {-kInf, 0, 0, E_INVALIDARG},
        {0, kInf, 0, E_INVALIDARG},
        {1, kInf, 1, E_INVALIDARG},
        {kNaN, 10, 1, E_INVALIDARG},
        // Finite bounds whose span or ratio is not.
        {-1e308, 1e308, 0, E_INVALIDARG},
        {1e308, -1e308, 0, E_INVALIDARG},
        {-1e308, 0, 0, S_OK},
        {1e-300, 1e300, 1, E_INVALIDARG},
        {1e300, 1e-300, 1, E_INVALIDARG},
        {1e-150, 1e150, 1, S_OK},
        // Accepted, and mapped within their bounds: a ratio that overflows
        // when multiplied back, one that lost digits, the widest span.
        {3.3, DBL_MAX, 1, S_OK},
        {DBL_MAX, 1e-5, 1, S_OK},
        {-DBL_MAX, 0, 0, S_OK},
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(Num(c.minimum) + " " + Num(c.maximum) + " " + std::to_string(c.mode));
        Probe p;
        // A known range to fall back on: if the case is refused, 0.5 must still map to 3, the
        // middle of 2 and 4.
        ASSERT_EQ(S_OK, p.control->SetValueRange(2, 4, 0));
        p.control->SetValue(0.5);
        EXPECT_EQ(c.result, p.control->SetValueRange(c.minimum, c.maximum, c.mode));
        if (c.result == S_OK)
        {
            EXPECT_EQ(c.minimum, p.control->GetRangeMin());
            EXPECT_EQ(c.maximum, p.control->GetRangeMax());
            EXPECT_EQ(c.mode, p.control->GetRangeMode());
        }
        else
        {
            // Nothing changed: the old range still maps.
            EXPECT_EQ(2.0, p.control->GetRangeMin());
            EXPECT_EQ(4.0, p.control->GetRangeMax());
            EXPECT_EQ(0, p.control->GetRangeMode());
            EXPECT_EQ(3.0, p.control->GetMappedValue(0.5));
        }
        // Whatever the range, a mapped value is a finite number within it,
        // and the ends are the bounds.
        const double low = std::min(p.control->GetRangeMin(), p.control->GetRangeMax());
        const double high = std::max(p.control->GetRangeMin(), p.control->GetRangeMax());
        // The nextafter value is the largest double below 1, where rounding could most easily
        // carry the result past the upper bound.
        for (double v : {0.0, 0.25, 0.5, std::nextafter(1.0, 0.0), 1.0})
        {
            const double mapped = p.control->GetMappedValue(v);
            EXPECT_TRUE(std::isfinite(mapped)) << v;
            EXPECT_GE(mapped, low) << v;
            EXPECT_LE(mapped, high) << v;
        }
        EXPECT_EQ(p.control->GetRangeMin(), p.control->GetMappedValue(0.0));
        EXPECT_EQ(p.control->GetRangeMax(), p.control->GetMappedValue(1.0));
    }
}

struct MappingCase
{
    double minimum;
    double maximum;
    int32_t mode;
    double mapped;     // in the range
    double normalized; // what GetNormalizedValue gives for it
};

// Linear: 2 in 10 to 0 gives (2 - 10) / (0 - 10) = 0.8. Exponential: 632.4555 is 20 * sqrt(1000),
// hence 0.5. Values outside the range are clamped to 0 or 1, and a range with equal bounds gives
// 0.
TEST(ValueRangeTest, MappingsInBothModes)
{
    const MappingCase cases[] = {
        {0, 127, 0, 63.5, 0.5},
        {10, 0, 0, 2, 0.8},
        {10, 0, 0, -5, 1.0},  // clamped to the range
        {10, 0, 0, 50, 0.0},
        {20, 20000, 1, 632.4555320336759, 0.5},
        {20, 20000, 1, 5, 0.0},
        {20, 20000, 1, 1e9, 1.0},
        {20000, 20, 1, 20, 1.0},
        {5, 5, 0, 5, 0.0},
        {5, 5, 1, 5, 0.0},
    };
    for (const MappingCase& c : cases)
    {
        SCOPED_TRACE(Num(c.minimum) + " " + Num(c.maximum) + " " + std::to_string(c.mode) + " " + Num(c.mapped));
        Probe p;
        ASSERT_EQ(S_OK, p.control->SetValueRange(c.minimum, c.maximum, c.mode));
        const double normalized = p.control->GetNormalizedValue(c.mapped);
        EXPECT_NEAR(c.normalized, normalized, 1e-12);
        // Back again inside the range.
        if (c.minimum != c.maximum && normalized > 0 && normalized < 1)
        {
            // The tolerance grows with the value, since the cases reach from 2 to about 632. The
            // condition above leaves out clamped values, which cannot be mapped back to what went
            // in.
            EXPECT_NEAR(c.mapped, p.control->GetMappedValue(normalized), 1e-9 * std::fabs(c.mapped));
        }
    }
}

TEST(ValueParamTest, TextFormShowsTheNormalisedValue)
{
    EXPECT_EQ(u"ValueParam = 0.500000", U(LValueParam::Create(0.5, 63.5)->ToString()));
    EXPECT_EQ(u"ValueParam = 1.000000", U(LValueParam::Create(1, 127)->ToString()));
}

// ---------------------------------------------------------------------------
// The initial value from the skin

struct InitialCase
{
    const char* text;
    double value;
    // Hook entries alone, because no listener is registered on the control made from the skin.
    std::vector<std::string> events;
};

TEST(InitialValueTest, ReadThroughSetValueAndAnnouncedOnlyWhenNotZero)
{
    const InitialCase cases[] = {
        {"0", 0.0, {}},
        {"0.5", 0.5, {"hook 0.5"}},
        {"3", 1.0, {"hook 1"}},
        {"-3", 0.0, {}},
        {"1e999", 0.0, {}}, // beyond the double range: not a value
        {"x", 0.0, {}},
    };
    for (const InitialCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        Fixture fixture(Skin("main", Sub("top", Params({{"INITIAL_VALUE", c.text}}), "", "Test.Value")));
        // The class must be known to the factory before Create builds "top" from the skin, which
        // names it as Test.Value.
        fixture.factory->RegisterControl(WideString(u"Test.Value"), &CreateControlOfClass<ValueProbe>);
        Events().clear();
        const RCPtr<LControl> top = fixture.Create(u"top");
        ASSERT_TRUE(top);
        EXPECT_EQ(c.value, top->GetValue());
        EXPECT_EQ(c.events, Events());
    }
    Events().clear();
}

} // namespace
