// Preset files as a user handles them: saving with Ctrl+S on the user and
// DAW pages (the chooser's proposal, the extension added, every value at
// its record, the replace question, a save that cannot be written), opening
// with Ctrl+O (each page takes only its own values, the folder is
// remembered, bad files are refused with their box, cancel changes nothing,
// the global page opens as the user page does) and the binary export behind
// its switch.
#include "JourneySupport.h"

#include "framework/runtime/NotificationId.h"

#include <algorithm>
#include <fstream>

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;

// Answers the chooser's replace question when it asks one.
Steps ReplaceIfAsked()
{
    return {{[] { return ReplaceQuestion() != nullptr || MessageBox() != nullptr; },
             [] {
                 if (GtkWidget* box = ReplaceQuestion())
                     ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT));
             }}};
}

TEST(Journey, J2_SaveWritesEveryValueAtItsRecordAsksBeforeReplacingAndKeepsTheOldFileWhenItFails)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const fs::path user = home.documents / (std::string("a") + kUserExtension);
    const fs::path daw = home.documents / (std::string("a") + kDawExtension);
    // A name whose file cannot be written: a link into a folder that does
    // not exist.  The link is the old file; it must stay as it was.
    const fs::path unwritable = home.documents / (std::string("b") + kUserExtension);
    const fs::path missing = home.home / "missing" / "b.bin";
    fs::create_symlink(missing, unwritable);

    std::string proposed;
    std::string openedIn;
    std::string replaceQuestion;
    Bytes firstSave;
    Bytes dawSave;
    BoxText failure;
    Bytes userValues;
    const Steps steps = Join({
        StartSteps(),
        // An edited value, then Ctrl+S on the user page.
        {{nullptr,
          [] {
              EXPECT_TRUE(SetValue(1218, {0x4A}));
              Chord({XK_Control_L}, XK_s);
          }}},
        AnswerChooser("a",
                      [&](GtkWidget* chooser) {
                          proposed = ChooserName(chooser);
                          openedIn = ChooserFolder(chooser);
                      }),
        {{[&] { return Chooser() == nullptr && fs::exists(user); },
          [&] {
              firstSave = ReadFile(user);
              userValues = JoinedValues(0, 3880);
          }}},
        // Saving again under the same name asks first.
        RefocusMain(),
        {{nullptr,
          [] {
              EXPECT_TRUE(SetValue(1218, {0x11}));
              Chord({XK_Control_L}, XK_s);
          }}},
        AnswerChooser("a"),
        AnswerReplaceQuestion(replaceQuestion, true),
        {{[&] {
              const Bytes now = ReadFile(user);
              return Chooser() == nullptr && now.size() == 225576u && now[30492] == 0x11;
          },
          nullptr}},
        // A file that cannot be written: the save-failure box.
        RefocusMain(),
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("b"),
        ReplaceIfAsked(),
        CloseMessageBox(failure),
        // The DAW page saves under its own extension.
        RefocusMain(),
        ShowPage(LDeviceView::kDawPageName),
        {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
        AnswerChooser("a"),
        {{[&] { return Chooser() == nullptr && fs::exists(daw); }, [&] { dawSave = ReadFile(daw); }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ("Untitled", proposed);
    EXPECT_EQ(home.documents.string(), openedIn);
    ASSERT_EQ(225576u, firstSave.size());
    // Id 1218's record starts at 30,468: its value is the record's 25th byte.
    EXPECT_EQ(1218u, Get32(firstSave, 30468 + 8));
    EXPECT_EQ(0x4A, firstSave[30492]);
    // Every user value as the engine held it, at its record.
    EXPECT_EQ(userValues, JoinedRecordValues(firstSave, 0, 3880));
    EXPECT_NE(std::string::npos, replaceQuestion.find(std::string("a") + kUserExtension)) << replaceQuestion;

    EXPECT_EQ("Save Preset", failure.title);
    EXPECT_NE(std::string::npos, failure.text.find("could not be saved")) << failure.text;
    EXPECT_TRUE(fs::is_symlink(unwritable));
    EXPECT_EQ(missing, fs::read_symlink(unwritable));
    EXPECT_FALSE(fs::exists(home.home / "missing"));
    // No temporary file left beside the others.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.documents))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{std::string("a") + kDawExtension, std::string("a") + kUserExtension,
                                        std::string("b") + kUserExtension}),
              names);

    ASSERT_EQ(225576u, dawSave.size());
    EXPECT_EQ(0x11, dawSave[30492]);
}

// Names as a user types them: dots of their own ("live 11.3") and a dot at
// the end still get the page's extension, and the replace question names
// the file written; a name that fills the file system's 255 bytes with the
// extension is saved, and the chooser refuses one byte more as too long.
TEST(Journey, J2_NamesWithDotsOrAsLongAsTheFileSystemTakesAreSavedWithTheExtension)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const std::string dotted = std::string("live 11.3") + kUserExtension;
    const std::string trailing = std::string("trailingdot") + kUserExtension;
    const std::string longest = std::string(232, 'x') + kUserExtension;
    ASSERT_EQ(255u, longest.size());
    const auto saved = [&home](const std::string& name) {
        return [&home, name] { return Chooser() == nullptr && fs::exists(home.documents / name); };
    };
    const auto save = [](const std::string& typed) {
        return Join({RefocusMain(), {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}}, AnswerChooser(typed)});
    };
    std::string replaceQuestion;
    BoxText tooLong;
    const Steps steps = Join({
        StartSteps(),
        save("live 11.3"),
        {{saved(dotted), nullptr}},
        save("live 11.3"),
        AnswerReplaceQuestion(replaceQuestion, true),
        {{[] { return Chooser() == nullptr; }, nullptr}},
        save("trailingdot."),
        {{saved(trailing), nullptr}},
        save(std::string(232, 'x')),
        {{saved(longest), nullptr}},
        // One byte more: the chooser itself says so (the extension added
        // before it looks) and keeps the dialog open for another name.
        save(std::string(233, 'y')),
        {{[] { return ReplaceQuestion() != nullptr; },
          [&tooLong] {
              GtkWidget* box = ReplaceQuestion();
              tooLong = ReadBox(box);
              ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK));
          }},
         {[] { return ReplaceQuestion() == nullptr; }, nullptr}},
        CancelChooser(),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_NE(std::string::npos, replaceQuestion.find(dotted)) << replaceQuestion;
    EXPECT_NE(std::string::npos, tooLong.text.find("too long")) << tooLong.text;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home.documents))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{dotted, trailing, longest}), names);
    EXPECT_EQ(225576u, fs::file_size(home.documents / longest));
}

// A bad file of the table: its name, bytes and the box text it gives.
struct BadFile
{
    std::string name;
    Bytes bytes;
    std::string text;
};

TEST(Journey, J3_OpenChangesOnlyThePagesValuesRemembersTheFolderAndRefusesBadFiles)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    const fs::path presets = home.documents / "presets";
    fs::create_directories(presets);

    std::vector<Bytes> defaults;
    std::vector<Bytes> good;
    std::vector<BadFile> bad;
    std::vector<std::string> folders;
    std::vector<BoxText> boxes;
    std::vector<int> unchanged;
    int userMismatches = -1;
    int dawUntouched = -1;
    int dawMismatches = -1;
    int globalUntouched = -1;
    bool cancelShowedNothing = false;
    int globalOpenAction = -1;
    std::vector<Bytes> before;

    Steps steps = Join({
        StartSteps(),
        {{nullptr,
          [&] {
              defaults = Snapshot();
              good = Shifted(defaults, 5);
              WriteFile(presets / "good.velunarpro49userpreset", EncodePresetFile(good));
              // Each would change values if it were taken.
              const std::vector<Bytes> other = Shifted(defaults, 9);
              const Bytes whole = EncodePresetFile(other);
              Bytes cut(whole.begin(), whole.begin() + 1000);
              // Broken in a DAW value: the DAW page loads them.
              std::vector<Bytes> longer = other;
              longer[4000].push_back(1);
              std::vector<Bytes> high = other;
              high[4000][0] = 0x80;
              bad = {
                  {"older", EncodePresetFile(other, 1), "older version"},
                  {"newer", EncodePresetFile(other, 3), "newer version"},
                  {"device", EncodePresetFile(other, 2, 7), "another device"},
                  {"cut", cut, "damaged"},
                  {"length", EncodePresetFile(longer), "damaged"},
                  {"high", EncodePresetFile(high), "damaged"},
              };
              for (const BadFile& file : bad)
                  WriteFile(presets / (file.name + ".velunarpro49userpreset"), file.bytes);
              Chord({XK_Control_L}, XK_o);
          }}},
        // The first open starts in the documents folder.
        AnswerChooser("presets/good.velunarpro49userpreset",
                      [&](GtkWidget* chooser) { folders.push_back(ChooserFolder(chooser)); }),
        {{[&] { return Chooser() == nullptr && ValueOf(0) == good[0]; },
          [&] {
              userMismatches = Mismatches(good, 0, 3880);
              dawUntouched = Mismatches(defaults, 3880, 9022);
          }}},
        // The DAW page takes the DAW values of the same file; the dialog
        // opens where the last load found its file.
        RefocusMain(),
        ShowPage(LDeviceView::kDawPageName),
        {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}},
        AnswerChooser("good.velunarpro49userpreset",
                      [&](GtkWidget* chooser) { folders.push_back(ChooserFolder(chooser)); }),
        {{[&] { return Chooser() == nullptr && ValueOf(3880) == good[3880]; },
          [&] {
              dawMismatches = Mismatches(good, 0, 9010);
              globalUntouched = Mismatches(defaults, 9010, 9022);
              before = Snapshot();
          }}},
    });
    // Each bad file: its box, and nothing changed.
    boxes.reserve(6);
    for (size_t i = 0; i < 6; ++i)
    {
        boxes.emplace_back();
        steps = Join({steps, RefocusMain(), {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}},
                      AnswerChooser(std::string(i == 0 ? "older" : i == 1 ? "newer" : i == 2 ? "device" : i == 3 ? "cut"
                                                        : i == 4 ? "length" : "high") +
                                    ".velunarpro49userpreset"),
                      CloseMessageBox(boxes[i]),
                      {{nullptr, [&] { unchanged.push_back(Snapshot() == before ? 1 : 0); }}}});
    }
    steps = Join({
        steps,
        // Cancel changes nothing and shows nothing.
        RefocusMain(),
        {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}},
        CancelChooser(),
        RefocusMain(),
        {{nullptr, [&] { cancelShowedNothing = MessageBox() == nullptr && Snapshot() == before; }}},
        // On the global page, whose Load item is greyed, Ctrl+O still opens
        // the chooser.
        ShowPage(LDeviceView::kGlobalPageName),
        {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}},
        {{[] { return Chooser() != nullptr; },
          [&] { globalOpenAction = int(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(Chooser()))); }}},
        CancelChooser(),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ((std::vector<std::string>{home.documents.string(), presets.string()}), folders);
    EXPECT_EQ(0, userMismatches) << "the user page takes every user value";
    EXPECT_EQ(0, dawUntouched) << "and no DAW or global value";
    EXPECT_EQ(0, dawMismatches) << "the DAW page takes the DAW values";
    EXPECT_EQ(0, globalUntouched) << "never the global settings";
    ASSERT_EQ(6u, unchanged.size());
    for (size_t i = 0; i < bad.size(); ++i)
    {
        SCOPED_TRACE(bad[i].name);
        EXPECT_EQ("Load Preset", boxes[i].title);
        EXPECT_NE(std::string::npos, boxes[i].text.find(bad[i].text)) << boxes[i].text;
        EXPECT_EQ(1, unchanged[i]);
    }
    EXPECT_TRUE(cancelShowedNothing);
    EXPECT_EQ(int(GTK_FILE_CHOOSER_ACTION_OPEN), globalOpenAction);
    // The folder is stored with the user's settings.
    std::ifstream settings(home.UserSettings());
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("PresetLastFolderPath")) << text;
    EXPECT_NE(std::string::npos, text.find(presets.string())) << text;
}

fs::path ExportFolder(const TempHome& home)
{
    return home.documents / kCompany / kProduct / "binaryExport";
}

TEST(Journey, J10_TheExportSwitchAddsTheItemThatWritesThePagesRawBytes)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    std::vector<std::string> menu;
    std::vector<bool> enabledOnGlobal;
    Bytes userValues;
    Bytes dawValues;
    Bytes userFile;
    Bytes dawFile;
    bool globalWroteNothing = false;
    {
        InProcessEditor editor(home, {"-ENABLE_BINARY_EXPORT"});
        const Steps steps = Join({
            StartSteps(),
            {{nullptr, [] { EXPECT_TRUE(SetValue(7, {0x55})); }}},
            ChooseMenuItem(0, NID_MENU_FILE_EXPORT_BINARY_DATA,
                           [&](const std::vector<std::string>& ids, const std::vector<bool>&) { menu = ids; }),
            {{[&] { return fs::exists(ExportFolder(home) / "exportUserPreset.bin"); },
              [&] {
                  userFile = ReadFile(ExportFolder(home) / "exportUserPreset.bin");
                  userValues = JoinedValues(0, 3880);
              }}},
            ShowPage(LDeviceView::kDawPageName),
            ChooseMenuItem(0, NID_MENU_FILE_EXPORT_BINARY_DATA),
            {{[&] { return fs::exists(ExportFolder(home) / "exportDawPreset.bin"); },
              [&] {
                  dawFile = ReadFile(ExportFolder(home) / "exportDawPreset.bin");
                  dawValues = JoinedValues(3880, 9010);
                  fs::remove_all(ExportFolder(home));
              }}},
            // On the global page the item is disabled and writes nothing.
            ShowPage(LDeviceView::kGlobalPageName),
            ChooseMenuItem(0, NID_MENU_FILE_EXPORT_BINARY_DATA,
                           [&](const std::vector<std::string>&, const std::vector<bool>& enabled) {
                               enabledOnGlobal = enabled;
                           }),
            CloseMenu(0),
            // Something that surely happens after the click was handled.
            RefocusMain(),
            {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}},
            CancelChooser(),
            {{nullptr, [&] { globalWroteNothing = !fs::exists(ExportFolder(home)); }}},
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ("-", menu[menu.size() - 2]);
    EXPECT_EQ("NID_MENU_FILE_EXPORT_BINARY_DATA", menu.back());
    ASSERT_EQ(menu.size(), enabledOnGlobal.size());
    EXPECT_FALSE(enabledOnGlobal.back());
    EXPECT_TRUE(globalWroteNothing);

    // The user page: location 0, then the user values, then zeros.
    ASSERT_EQ(3888u, userValues.size());
    EXPECT_EQ(0x55, userValues[7 + 6]) << "id 7 follows the 7 bytes of the preset name";
    ASSERT_EQ(8192u, userFile.size());
    EXPECT_EQ(0, userFile[0]);
    EXPECT_EQ(userValues, Bytes(userFile.begin() + 1, userFile.begin() + 1 + 3888));
    EXPECT_EQ(Bytes(8192 - 3889, 0), Bytes(userFile.begin() + 3889, userFile.end()));
    // The DAW page: the DAW values, then zeros.
    ASSERT_EQ(5136u, dawValues.size());
    ASSERT_EQ(8192u, dawFile.size());
    EXPECT_EQ(dawValues, Bytes(dawFile.begin(), dawFile.begin() + 5136));
    EXPECT_EQ(Bytes(8192 - 5136, 0), Bytes(dawFile.begin() + 5136, dawFile.end()));

    // The switch is case-sensitive.
    std::vector<std::string> lowerMenu;
    {
        InProcessEditor editor(home, {"-enable_binary_export"});
        const Steps steps = Join({
            StartSteps(),
            InspectMenu(0, [&](const std::vector<std::string>& ids, const std::vector<bool>&) { lowerMenu = ids; }),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    ASSERT_FALSE(lowerMenu.empty());
    EXPECT_EQ("NID_MENU_FILE_EXIT_REQ", lowerMenu.back());
}

} // namespace
} // namespace Journey
