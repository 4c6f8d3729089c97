// The Linux application services without a display: clock, key state,
// message-box layouts and hook, font names, language ids, start-up and the
// exit request.
#include "platform/window/PlatformApp.h"

#include "framework/controlbase/ControlTestSupport.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/runtime/NotificationCenter.h"
#include "platform/window/KeyTranslator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// A clock the tests set by hand. The fixture shares one with the application, so writing ms or
// local moves the application's time without waiting.
class FakeClock : public IAppClock
{
public:
    uint32_t ms = 0;
    LocalTime local;
    uint32_t GetMilliseconds() override { return ms; }
    LocalTime GetLocalTime() override { return local; }
};

// The application with the program's own parts answered by the test.
class TestPlatformApp : public LPlatformApp
{
public:
    // A languageId of -1 makes the application take the user's language from the environment;
    // other ids are kept as given.
    TestPlatformApp(const RCPtr<LControlFactory>& factory, int32_t languageId)
        : LPlatformApp(factory, nullptr, NarrowString("test"), languageId)
    {
    }

    WideString GetCompanyName() override { return WideString(u"Sorvane"); }
    WideString GetProductName() override { return WideString(u"Test"); }
    WideString GetVersionString() override { return WideString(u"1"); }
    WideString GetSettingsVersion() override { return WideString(u"1"); }
    WideString GetApplicationName() override { return WideString(u"Test"); }
    WideString GetMainControlName() override { return WideString(u"main"); }
    WideString GetFolder(int32_t) override { return WideString(); }
    using LFrameworkApp::GetIniFileManager;
    // An override hides every base overload of the same name, so the using declaration above keeps
    // those callable.
    IIniFileManager* GetIniFileManager() const override { return nullptr; }
    IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    int32_t DoModal(const RCPtr<LControl>&) override { return 0; }
    // Neither window can be opened here, yet the start-up tests expect S_OK: start-up must not
    // come to depend on these two succeeding.
    SVRESULT OpenRootWindow(const RCPtr<LControl>&) override { return E_FAIL; }
    SVRESULT CreateMainWindow(int32_t) override { return E_FAIL; }

    // The test's answer to CanExit. While it is false, exitRequests stays at 0, because the
    // refusal comes before OnExitRequest is reached.
    bool allowExit = true;
    int exitRequests = 0;
    bool CanExit() override { return allowExit; }
    void OnExitRequest() override { ++exitRequests; }

protected:
    // Protected, so the object lives only on the heap and goes when its last RCPtr lets go of it.
    ~TestPlatformApp() override = default;
};

// Builds an application on one in-memory skin, "main" with the control "panel", and a hand-set
// clock. The resources are made first because the factory reads its skins from them.
class PlatformAppTest : public ::testing::Test
{
protected:
    PlatformAppTest()
        : resources({{"SVXML", "PA_SKINS",
                      ControlTest::SkinBody(ControlTest::Skin("main", ControlTest::Sub("panel", "", "", "Test.Plain")))}})
    {
        factory = LControlFactory::Create(WideString(u"Test"));
        factory->LoadSkins(WideString(u"::PA_SKINS"));
        // The skin names this class, but was loaded before the class is registered: the name has
        // to be known only when a control is built from it.
        factory->RegisterControl(WideString(u"Test.Plain"),
                                 &CreateControlOfClass<ControlTest::Fixture::LControlAccess>);
        app = RCPtr<TestPlatformApp>(new TestPlatformApp(factory, 0x0407));
        clock = std::make_shared<FakeClock>();
        app->SetClock(clock);
    }

    ~PlatformAppTest() override
    {
        // The translator is shared by the whole process, so a key left down here would show up in
        // the next test. The application is then released while its factory and resources still
        // exist.
        Platform::KeyTranslator::Shared().Reset();
        app = nullptr;
    }

    // Declared first and so destroyed last, after everything that was built from it.
    SkinTest::MemoryResources resources;
    RCPtr<LControlFactory> factory;
    RCPtr<TestPlatformApp> app;
    std::shared_ptr<FakeClock> clock;
};

TEST_F(PlatformAppTest, TimeSumsTickDifferencesAcrossTheCountersWrap)
{
    // The fixture set the clock at 0. Setting it again at 5000 makes that the new starting tick,
    // so the jump of 5 s does not count as running time.
    clock->ms = 5000;
    app->SetClock(clock);
    EXPECT_EQ(5000u, app->GetTickCount());
    EXPECT_DOUBLE_EQ(0.0, app->GetTime());
    clock->ms = 6500;
    EXPECT_DOUBLE_EQ(1.5, app->GetTime());
    // 0xFFFFFC18 is 2^32 - 1000. SetClock again takes the present tick as its start and keeps the
    // 1.5 s already summed.
    clock->ms = 0xFFFFFC18u; // 1 s before the counter wraps
    app->SetClock(clock);
    EXPECT_DOUBLE_EQ(1.5, app->GetTime()) << "a new clock goes on from the running time";
    // In 32-bit unsigned arithmetic 500 - 0xFFFFFC18 is 1500, so 1.5 s are added to 1.5 s. A
    // signed or wider difference would jump backwards by weeks.
    clock->ms = 500;
    EXPECT_DOUBLE_EQ(3.0, app->GetTime()) << "1.5 s across the wrap";
    EXPECT_EQ(500u, app->GetTickCount());

    // The day of the week stands before the day of the month in this initialiser. All values
    // differ, so two swapped fields would be noticed.
    clock->local = LocalTime{2024, 2, 4, 29, 23, 59, 58, 999};
    LocalTime local;
    app->GetLocalTime(local);
    EXPECT_EQ(2024, local.year);
    EXPECT_EQ(2, local.month);
    EXPECT_EQ(4, local.dayOfWeek);
    EXPECT_EQ(29, local.day);
    EXPECT_EQ(23, local.hour);
    EXPECT_EQ(59, local.minute);
    EXPECT_EQ(58, local.second);
    EXPECT_EQ(999, local.milliseconds);
}

TEST(SystemAppClockTest, TicksAreMonotonicMillisecondsTruncatedTo32Bits)
{
    SystemAppClock clock;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before multiplying, then cut to 32, so that it wraps at the same moment
    // as the clock under test.
    const uint32_t expected = uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
    const uint32_t ticks = clock.GetMilliseconds();
    // The expected value was read first, so the unsigned difference is small even across a wrap. A
    // clock behind it would give a huge number and fail.
    EXPECT_LT(ticks - expected, 1000u);

    const LocalTime local = clock.GetLocalTime();
    const time_t seconds = time(nullptr);
    tm expectedLocal{};
    localtime_r(&seconds, &expectedLocal);
    EXPECT_EQ(expectedLocal.tm_year + 1900, local.year);
    EXPECT_GE(local.month, 1);
    EXPECT_LE(local.month, 12);
    EXPECT_GE(local.day, 1);
    EXPECT_LE(local.dayOfWeek, 6);
    EXPECT_LT(local.milliseconds, 1000);
}

TEST_F(PlatformAppTest, KeyStateComesFromTheSharedTranslator)
{
    namespace VK = VirtualKey;
    Platform::KeyTranslator& keys = Platform::KeyTranslator::Shared();
    // Other tests may have used the shared translator, so start with no key held or toggled.
    keys.Reset();
    std::vector<KeyCode> codes;
    Platform::KeyEventInfo shiftRight;
    shiftRight.keyval = 0xffe2;
    shiftRight.level0Keyval = 0xffe2;
    shiftRight.hardwareKeycode = 62;
    keys.Translate(shiftRight, codes);
    // One press of caps lock, never released, leaves the key both down and toggled; the table
    // below expects both.
    Platform::KeyEventInfo caps;
    caps.keyval = 0xffe5;
    caps.hardwareKeycode = 66;
    keys.Translate(caps, codes);

    struct Expectation
    {
        int32_t vk;
        bool down;
        bool toggled;
    };
    // The right shift key answers for itself and for the plain shift code, while the left one
    // stays up.
    const Expectation expectations[] = {
        {VirtualKey::kShift, true, false},        {int32_t(VK::kRightShift), true, false},
        {int32_t(VK::kLeftShift), false, false}, {VirtualKey::kControl, false, false},
        {int32_t(VK::kCapital), true, true},      {VirtualKey::kLeftButton, false, false},
        {VirtualKey::kRightButton, false, false}, {VirtualKey::kMiddleButton, false, false},
    };
    for (const Expectation& e : expectations)
    {
        // Start from the opposite of what is expected, so that an output GetKeyState leaves
        // unwritten fails the test.
        bool down = !e.down;
        bool toggled = !e.toggled;
        app->GetKeyState(e.vk, down, toggled);
        EXPECT_EQ(e.down, down) << "vk 0x" << std::hex << e.vk;
        EXPECT_EQ(e.toggled, toggled) << "vk 0x" << std::hex << e.vk;
    }
    // The framework's pointer buttons follow: none down without a display.
    EXPECT_EQ(0u, app->GetMouseButtons());

    keys.Reset();
    // Set to true beforehand, so the false below must come from the call after the reset.
    bool down = true;
    bool toggled = false;
    app->GetKeyState(VirtualKey::kShift, down, toggled);
    EXPECT_FALSE(down);
}

// What one type value must give. An escapeAnswer of 0 means that Escape has no answer, as in a
// yes/no box; fallbackAnswer is the one returned when no box can be shown.
struct LayoutCase
{
    uint32_t type;
    std::vector<int32_t> answers;
    int32_t defaultAnswer;
    int32_t escapeAnswer;
    int32_t fallbackAnswer;
    MessageBoxLayout::Icon icon;
};

TEST(MessageBoxLayoutTest, TypesGiveWindowsButtonsAnswersAndIcons)
{
    using Icon = MessageBoxLayout::Icon;
    namespace T = MessageBoxType;
    // The default button is counted by position: button 2 of {6, 7, 2} is 7. Retry/cancel has no
    // third button, so asking for it falls back to the first, 4. The unknown button type 0x0F
    // becomes a lone OK, but its error icon is kept.
    const LayoutCase cases[] = {
        {T::kOk, {1}, 1, 1, 1, Icon::kNone},
        {T::kOkCancel | T::kIconQuestion, {1, 2}, 1, 2, 2, Icon::kQuestion},
        {T::kAbortRetryIgnore | T::kIconError, {3, 4, 5}, 3, 0, 3, Icon::kError},
        {T::kYesNoCancel | T::kIconWarning | T::kDefaultButton2, {6, 7, 2}, 7, 2, 2, Icon::kWarning},
        {T::kYesNo | T::kIconInformation | T::kDefaultButton2, {6, 7}, 7, 0, 7, Icon::kInformation},
        {T::kRetryCancel | T::kDefaultButton3, {4, 2}, 4, 2, 2, Icon::kNone},
        {T::kCancelTryContinue | T::kDefaultButton3, {2, 10, 11}, 11, 2, 2, Icon::kNone},
        {0x0F | 0x10, {1}, 1, 1, 1, Icon::kError},
    };
    for (const LayoutCase& c : cases)
    {
        const MessageBoxLayout layout = GetMessageBoxLayout(c.type);
        std::vector<int32_t> answers;
        for (const auto& button : layout.buttons)
        {
            answers.push_back(button.second);
            EXPECT_FALSE(button.first.empty());
        }
        // Compared in order, since the default button is chosen by its position.
        EXPECT_EQ(c.answers, answers) << "type 0x" << std::hex << c.type;
        EXPECT_EQ(c.defaultAnswer, layout.defaultAnswer) << "type 0x" << std::hex << c.type;
        EXPECT_EQ(c.escapeAnswer, layout.escapeAnswer) << "type 0x" << std::hex << c.type;
        EXPECT_EQ(c.fallbackAnswer, layout.fallbackAnswer) << "type 0x" << std::hex << c.type;
        EXPECT_EQ(c.icon, layout.icon) << "type 0x" << std::hex << c.type;
    }
}

TEST_F(PlatformAppTest, MessageBoxGoesToTheHookElseWithoutDisplayToStandardError)
{
    std::vector<std::u16string> seen;
    // The hook gets the text before the caption, but the record puts the caption first. Its return
    // value is passed back as the answer, so 7 must come out of MessageBox.
    app->SetMessageBoxHook([&seen](const WideString& text, const WideString& caption, uint32_t type) {
        seen.push_back(ControlTest::U(caption) + u"|" + ControlTest::U(text) + u"|" +
                       std::u16string(1, char16_t(u'0' + type % 10)));
        return int32_t(7);
    });
    EXPECT_EQ(7, app->MessageBox(WideString(u"Save?"), WideString(u"Editor"), 4));
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(u"Editor|Save?|4", seen[0]);

    // Without a hook or a display, the box is printed to standard error and answered with the
    // fallback of its type, the same values as in the layout test.
    app->SetMessageBoxHook(nullptr);
    const std::pair<uint32_t, int32_t> fallbacks[] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {4, 7}, {5, 2}};
    for (const auto& [type, answer] : fallbacks)
    {
        testing::internal::CaptureStderr();
        // \xD800 is half of a surrogate pair and has no UTF-8 form, so it must be printed as the
        // replacement character, EF BF BD.
        const int32_t result = app->MessageBox(WideString(u"Gr\u00FC\u00DFe \xD800!"), WideString(u"Start"), type);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, result) << "type " << type;
        // The literal is split after \x9F because the following "e" is a hex digit and would be
        // read as part of the escape.
        EXPECT_EQ("Start: Gr\xC3\xBC\xC3\x9F" "e \xEF\xBF\xBD!\n", printed) << "type " << type;
    }
    // Still the one call from before: a removed hook is not called again.
    EXPECT_EQ(1u, seen.size());
}

struct FontCase
{
    const char* name;
    SVRESULT result;
    const char16_t* face;
    float size;
    int32_t style;
};

TEST(SystemFontNameTest, GtkFontNamesGiveFaceSizeInPointsAndStyle)
{
    // Style words are taken off the end: bold or heavy gives 1, italic or oblique 2, both 3, while
    // semi-bold is dropped without counting as bold. Of a family list the first is taken. Pixels
    // become points at 96 dpi, 16 * 72 / 96 = 12, and a missing size gives 9.
    const FontCase cases[] = {
        {"Cantarell 11", S_OK, u"Cantarell", 11.0f, 0},
        {"DejaVu Sans Bold 10", S_OK, u"DejaVu Sans", 10.0f, 1},
        {"Noto Serif Italic 12.5", S_OK, u"Noto Serif", 12.5f, 2},
        {"Ubuntu Semi-Bold Oblique 9", S_OK, u"Ubuntu", 9.0f, 2},
        {"Liberation Sans Heavy Italic 8", S_OK, u"Liberation Sans", 8.0f, 3},
        {"Noto Sans, Sans 10", S_OK, u"Noto Sans", 10.0f, 0},
        {"Sans 16px", S_OK, u"Sans", 12.0f, 0},
        {"Sans", S_OK, u"Sans", 9.0f, 0},
        {"", E_FAIL, u"", 0.0f, 0},
        {"12", E_FAIL, u"", 0.0f, 0},
        {nullptr, E_FAIL, u"", 0.0f, 0},
    };
    for (const FontCase& c : cases)
    {
        // Stale values go in, so the failing rows prove that the outputs are cleared and not just
        // left alone.
        WideString face(u"stale");
        float size = -1;
        int32_t style = -1;
        EXPECT_EQ(c.result, ParseSystemFontName(c.name, face, size, style)) << (c.name ? c.name : "(null)");
        EXPECT_EQ(std::u16string(c.face), ControlTest::U(face)) << (c.name ? c.name : "(null)");
        EXPECT_FLOAT_EQ(c.size, size) << (c.name ? c.name : "(null)");
        EXPECT_EQ(c.style, style) << (c.name ? c.name : "(null)");
    }
}

TEST(LanguageIdTest, LocaleNamesGiveWindowsLanguageIds)
{
    // The low ten bits hold the language and the rest the country: de_DE is 0x0407 and de_AT
    // 0x0C07, both language 7. Encoding and modifier are ignored, a bare language gets its default
    // country, and names not recognised give US English.
    const std::pair<const char*, int32_t> cases[] = {
        {"en_US.UTF-8", 0x0409}, {"en_GB.UTF-8", 0x0809}, {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07},
        {"de_CH.utf8@euro", 0x0807}, {"fr", 0x040C}, {"fr_CA.UTF-8", 0x0C0C}, {"zh_TW.UTF-8", 0x0404},
        {"zh_HK", 0x0C04}, {"zh_CN.GB18030", 0x0804}, {"ja_JP.eucJP", 0x0411}, {"pt_BR", 0x0416},
        {"pt_PT", 0x0816}, {"es_ES@euro", 0x0C0A}, {"C", 0x0409}, {"POSIX", 0x0409},
        {"", 0x0409}, {nullptr, 0x0409}, {"xx_YY", 0x0409}, {"german", 0x0409},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(id, LanguageIdFromLocaleName(name)) << (name ? name : "(null)");
}

// Restores an environment variable.
class ScopedEnv
{
public:
    // A null value unsets the variable for the lifetime of the object. The old value is copied
    // before the change, as setenv may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mOld;
    // Tells a variable that was unset from one that was set but empty; mOld is empty in both
    // cases.
    bool mHad = false;
};

TEST_F(PlatformAppTest, LanguageIdIsTheGivenOneOrTheUsers)
{
    EXPECT_EQ(0x0407, app->GetLanguageId());

    // LC_ALL outranks the other two, so a value from the machine running the test has to be out of
    // the way.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "fr_FR.UTF-8");
    ScopedEnv lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(0x040C, UserLanguageId()) << "LC_MESSAGES before LANG";
    {
        // Nested: when this scope ends LC_ALL is unset again, not set back to the machine's value,
        // and LC_MESSAGES decides once more.
        ScopedEnv allSet("LC_ALL", "ja_JP.UTF-8");
        EXPECT_EQ(0x0411, UserLanguageId()) << "LC_ALL first";
    }
    // The first application is released before the second is made, so the two never exist
    // together.
    app = nullptr;
    app = RCPtr<TestPlatformApp>(new TestPlatformApp(factory, -1));
    EXPECT_EQ(0x040C, app->GetLanguageId());
}

TEST_F(PlatformAppTest, WithoutDisplayTheSystemServicesFallBack)
{
    WideString face;
    float size = 0;
    int32_t style = -1;
    // The missing display is not an error here: the call succeeds with a built-in font, whereas
    // moving the pointer and running the loop below fail.
    EXPECT_EQ(S_OK, app->GetSystemFont(face, size, style));
    EXPECT_EQ(u"Arial", ControlTest::U(face));
    EXPECT_FLOAT_EQ(9.0f, size);
    EXPECT_EQ(0, style);

    const RectL area = app->GetWorkArea();
    EXPECT_EQ(0, area.x);
    EXPECT_EQ(0, area.y);
    EXPECT_EQ(1920, area.width);
    EXPECT_EQ(1040, area.height);

    EXPECT_EQ(E_FAIL, app->SetCursorPos(PointT<int32_t>(10, 10)));
    EXPECT_EQ(E_FAIL, app->RunMessageLoop());
    EXPECT_EQ(CursorHandle(0), app->LoadCursor(WideString(u"UI_CURSOR_IBEAM")));
    EXPECT_EQ(1, app->GetRendererType());
    EXPECT_EQ(1, app->OnPowerBroadcast(0x8013, 0));

    // Calls are counted and not clamped: two hides take the count from 0 to -2, and three shows
    // bring it to 1.
    app->ShowCursor(false);
    app->ShowCursor(false);
    EXPECT_EQ(-2, app->GetCursorDisplayCount());
    app->ShowCursor(true);
    app->ShowCursor(true);
    app->ShowCursor(true);
    EXPECT_EQ(1, app->GetCursorDisplayCount());
}

TEST_F(PlatformAppTest, CreateControlBuildsANamedControlOfTheSkin)
{
    const RCPtr<LControl> control = app->CreateControl(WideString(u"panel"));
    ASSERT_TRUE(control);
    EXPECT_EQ(u"panel", ControlTest::U(control->GetName()));
    // An unknown name gives a null control, not a failure the caller has to catch.
    EXPECT_FALSE(app->CreateControl(WideString(u"missing")));
}

TEST_F(PlatformAppTest, StartupBindsAltF4AndTheExitRequestEndsTheLoop)
{
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    const KeyCode altF4 = KeyCode::FromString(WideString(u"Alt+VKEY_F4"));
    // Start-up must have put the binding into the table; comparing with the interned id shows that
    // it leads to the exit request.
    const NotificationId bound = app->GetHotKeyManager()->GetTable().FindNotification(altF4);
    ASSERT_NE(nullptr, bound);
    EXPECT_EQ(InternNotificationId(NID_APP_EXIT_REQ), bound);

    // Posted from anywhere, the request reaches the application in a pump
    // pass.
    GetNotificationCenter()->PostNotification(NID_APP_EXIT_REQ);
    // Posting only queues the request, so nothing has been counted until the pump pass below
    // delivers it.
    EXPECT_EQ(0, app->exitRequests);
    app->ProcessNotifications(true);
    EXPECT_EQ(1, app->exitRequests);
    EXPECT_TRUE(app->IsExiting());
    app->RunApplicationShutdown();
}

TEST_F(PlatformAppTest, AnExitRequestTheApplicationRefusesChangesNothing)
{
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    // Set before the pump pass, since CanExit is asked when the request is delivered and not when
    // it is posted.
    app->allowExit = false;
    GetNotificationCenter()->PostNotification(NID_APP_EXIT_REQ);
    app->ProcessNotifications(true);
    EXPECT_EQ(0, app->exitRequests);
    EXPECT_FALSE(app->IsExiting());
    app->RunApplicationShutdown();
}

TEST_F(PlatformAppTest, AnEarlierBindingOfAltF4Stays)
{
    const KeyCode altF4 = KeyCode::FromString(WideString(u"Alt+VKEY_F4"));
    // Registered before start-up, which must then find the key taken and leave it alone.
    ASSERT_EQ(S_OK, app->GetHotKeyManager()->GetTable().Register(altF4, u"NID_CLOSE_PANEL"));
    ASSERT_EQ(S_OK, app->RunApplicationStartup());
    EXPECT_EQ(InternNotificationId(u"NID_CLOSE_PANEL"), app->GetHotKeyManager()->GetTable().FindNotification(altF4));
    // The exit request is not moved to another key either: it ends up with none, and start-up
    // still succeeds.
    EXPECT_TRUE(app->GetHotKeyManager()->GetTable().GetKeyCodes(NID_APP_EXIT_REQ).GetCount() == 0);
    app->RunApplicationShutdown();
}

} // namespace
