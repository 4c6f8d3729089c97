// The file dialog over a scripted chooser: the type list made from a filter
// text, the folder carried from one dialog to the next, multiple selection,
// Save's proposed name, default extension and name-length limit, cancel, and
// the owner window.
#include "editor/services/FileDialog.h"

#include "framework/controlbase/ControlTestSupport.h"

#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/FileChooser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ControlTest::U;

// Answers each dialog as a user would: cancels, or accepts the typed paths
// (for Save, completed as the real dialog completes them before it checks
// the name).
class ScriptedChooser : public Platform::IFileChooser
{
public:
    // Each request is copied in before the outcome is decided, so cancelled dialogs are recorded
    // too. Tests index it in call order and clear it when an earlier dialog should not count.
    std::vector<Platform::FileChooserRequest> requests;
    // While false, each run ends as a cancel and no paths are returned.
    bool accept = true;
    // Stays in place between runs: a second dialog is answered with the same paths unless the test
    // sets new ones.
    std::vector<std::string> typed;

    bool Run(const Platform::FileChooserRequest& request, std::vector<std::string>& paths) override
    {
        requests.push_back(request);
        // Cleared before the cancel check, so a cancelled run hands back an empty list, whatever
        // the caller passed in.
        paths.clear();
        if (!accept)
            return false;
        // Iterates by value because the path may be completed below; the script itself must stay
        // as typed for the next run.
        for (std::string path : typed)
        {
            // Open requests take the path as typed. For Save the callback is tested first, since
            // calling an empty std::function would throw. It returns only the text to append:
            // "/p/Live 11.3" with the extension "svp" gets ".svp".
            if (request.save && request.suffixFor)
                path += request.suffixFor(path);
            paths.push_back(path);
        }
        // Accepting with nothing typed counts as a cancel.
        return !paths.empty();
    }
};

// Narrows each UTF-16 unit to one char, so the result equals the text only for ASCII. The values
// compared through it are ASCII paths; elsewhere it only labels a failure.
std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += char(c);
    return out;
}

// Turns the dialog's list into a plain vector, so one comparison checks count, order and content
// together.
std::vector<std::string> Strings(const StringArray& array)
{
    std::vector<std::string> out;
    for (int i = 0; i < array.GetCount(); ++i)
        out.push_back(Utf8(U(array.GetItem(unsigned(i)))));
    return out;
}

class FileDialogTest : public ::testing::Test
{
protected:
    // The factory comes first because the application is created from it. The chooser is installed
    // for the dialog class as a whole, not for one object, so every dialog a test makes reaches
    // the script.
    FileDialogTest()
    {
        factory = LControlFactory::Create(WideString(u"TestApp"));
        app = ControlTest::TestApp::Create(factory);
        LFileDialog::SetChooser(&chooser);
    }

    ~FileDialogTest() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before that
        // member is destroyed.
        LFileDialog::SetChooser(nullptr);
        // Only the owner tests create a root window. It is taken off the application's list and
        // released while the application and its fake platform window still exist.
        if (window)
        {
            app->RemoveRootWindow(window);
            window = nullptr;
        }
        // Released by hand while the factory it was created with is still held.
        app = nullptr;
    }

    // Opens one file at path with a fresh dialog in the initial folder.
    RCPtr<LFileDialog> OpenOne(const char16_t* initialFolder, const std::string& path)
    {
        RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(initialFolder));
        chooser.typed = {path};
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_EQ(S_OK, dialog->Open(WideString(u"Presets|*.svp"), WideString(u"svp"), WideString(u"Load"), false));
        return dialog;
    }

    ScriptedChooser chooser;
    RCPtr<LControlFactory> factory;
    RCPtr<ControlTest::TestApp> app;
    ControlTest::FakeWindow fake;
    RCPtr<LRootWindow> window;
};

// --- The type list -------------------------------------------------------------

struct FilterCase
{
    const char16_t* filter;
    // One pair for each type, in list order: the description, then its wildcards in the order they
    // appear in the text.
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
};

TEST_F(FileDialogTest, FilterTextsBecomeTheTypeListInPairsUpToTheEnd)
{
    // The text is read as pieces between bars, two at a time: description, then patterns split at
    // semicolons. Reading stops at the first pair that is incomplete or has an empty half, so
    // "Presets||All|*.*" gives nothing, although a good pair follows, while
    // "Presets|*.svp||All|*.*" keeps the pair before the gap.
    const FilterCase cases[] = {
        {u"Preset Files (*.svp)|*.svp|All Files (*.*)|*.*||",
         {{"Preset Files (*.svp)", {"*.svp"}}, {"All Files (*.*)", {"*.*"}}}},
        {u"Presets|*.svp|All|*.*", {{"Presets", {"*.svp"}}, {"All", {"*.*"}}}},
        // Several wildcards in one pattern, blanks and empty pieces dropped.
        {u"Dumps| *.svp ; ;*.SYX |", {{"Dumps", {"*.svp", "*.SYX"}}}},
        // A description without its pattern is no entry.
        {u"Presets|*.svp|Orphan", {{"Presets", {"*.svp"}}}},
        {u"Presets|*.svp|Orphan|", {{"Presets", {"*.svp"}}}},
        // An empty description or pattern ends the list.
        {u"|*.svp|Presets|*.svp", {}},
        {u"Presets||All|*.*", {}},
        {u"Presets|*.svp||All|*.*", {{"Presets", {"*.svp"}}}},
        {u"", {}},
        {u"|", {}},
        // Descriptions are UTF-8.
        {u"Pr\u00E9r\u00E9glages|*.svp", {{"Pr\xC3\xA9r\xC3\xA9glages", {"*.svp"}}}},
    };
    for (const FilterCase& c : cases)
    {
        const std::vector<Platform::FileTypeFilter> filters = ParseFileDialogFilter(WideString(c.filter));
        // Copied into pairs, which compare and print as whole lists.
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const Platform::FileTypeFilter& filter : filters)
            got.emplace_back(filter.description, filter.patterns);
        EXPECT_EQ(c.expected, got) << Utf8(c.filter);
    }
}

TEST_F(FileDialogTest, EachDialogHandsTheChooserItsTypeListTitleAndFolder)
{
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/home/user/Presets"));
    // Cancelling is enough here, since the request is recorded first. It also leaves the folder
    // alone, so both requests must show the initial one.
    chooser.accept = false;
    dialog->Open(WideString(u"Presets|*.svp|All|*.*||"), WideString(u"svp"), WideString(u"Load Preset"), false);
    // A maximum of -1 sets no limit on the name's length.
    dialog->Save(WideString(u"Dumps|*.syx"), WideString(u"syx"), WideString(u"Export"), -1);
    ASSERT_EQ(2u, chooser.requests.size());

    const Platform::FileChooserRequest& open = chooser.requests[0];
    EXPECT_FALSE(open.save);
    EXPECT_EQ("Load Preset", open.title);
    EXPECT_EQ("/home/user/Presets", open.folder);
    ASSERT_EQ(2u, open.filters.size());
    EXPECT_EQ("Presets", open.filters[0].description);
    EXPECT_EQ("All", open.filters[1].description);
    EXPECT_FALSE(open.selectMultiple);

    const Platform::FileChooserRequest& save = chooser.requests[1];
    EXPECT_TRUE(save.save);
    EXPECT_EQ("Export", save.title);
    EXPECT_EQ("/home/user/Presets", save.folder);
    ASSERT_EQ(1u, save.filters.size());
    EXPECT_EQ(std::vector<std::string>{"*.syx"}, save.filters[0].patterns);
    // The caller passes no name; the dialog supplies this one itself.
    EXPECT_EQ("Untitled", save.proposedName);
    EXPECT_TRUE(save.confirmOverwrite);
    EXPECT_FALSE(save.selectMultiple);
}

// --- The folder ------------------------------------------------------------------

TEST_F(FileDialogTest, ASuccessfulDialogMovesTheFolderForTheNextOne)
{
    // The first of three requests: the chooser saw the initial folder, and the folder moved only
    // after the file was accepted.
    RCPtr<LFileDialog> dialog = OpenOne(u"/home/user/Presets", "/data/banks/lead.svp");
    EXPECT_EQ(u"/data/banks/lead.svp", U(dialog->GetPathName()));
    EXPECT_EQ(u"/data/banks", U(dialog->GetFolderPath()));
    EXPECT_EQ(0, dialog->GetChosenPaths().GetCount()) << "a single selection lists nothing";

    // Answers both the Save and the Open that follow. Save still starts in "/data/banks", left by
    // the first dialog; only its success moves the folder to "/other", which the last Open then
    // shows.
    chooser.typed = {"/other/pad.svp"};
    dialog->Save(WideString(u"Presets|*.svp"), WideString(u"svp"), WideString(u"Save"), -1);
    dialog->Open(WideString(u"Presets|*.svp"), WideString(u"svp"), WideString(u"Load"), false);
    ASSERT_EQ(3u, chooser.requests.size());
    EXPECT_EQ("/home/user/Presets", chooser.requests[0].folder);
    EXPECT_EQ("/data/banks", chooser.requests[1].folder);
    EXPECT_EQ("/other", chooser.requests[2].folder) << "Save moved the folder too";
}

TEST_F(FileDialogTest, TheFolderOfAPathIsTheTextBeforeItsLastSlash)
{
    // A file directly under the root keeps the slash as its folder, as cutting there would leave
    // an empty text. Dots in a folder name play no part.
    const std::pair<std::string, std::u16string> cases[] = {
        {"/data/banks/lead.svp", u"/data/banks"},
        {"/lead.svp", u"/"},
        {"lead.svp", u"lead.svp"}, // no separator: the whole text
        {"/data/my.banks/lead", u"/data/my.banks"},
        {"/data/back\\slash.svp", u"/data"}, // a backslash is part of a name
    };
    for (const auto& [path, folder] : cases)
    {
        // A new dialog for each case, so no folder is carried over from the case before.
        RCPtr<LFileDialog> dialog = OpenOne(u"/start", path);
        EXPECT_EQ(folder, U(dialog->GetFolderPath())) << path;
    }
}

TEST_F(FileDialogTest, CancelGivesEFailAndKeepsTheFolderAndTheList)
{
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/p"));
    chooser.typed = {"/q/a.svp", "/q/b.svp"};
    // A successful multiple Open first, so that there is a folder and a list for the cancelled
    // dialogs to keep.
    ASSERT_EQ(S_OK, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true));

    chooser.accept = false;
    EXPECT_EQ(E_FAIL, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true));
    // The path text does not survive a cancelled Open, unlike the folder and the list: no file is
    // named after it.
    EXPECT_EQ(u"", U(dialog->GetPathName()));
    EXPECT_EQ(u"/q", U(dialog->GetFolderPath()));
    EXPECT_EQ((std::vector<std::string>{"/q/a.svp", "/q/b.svp"}), Strings(dialog->GetChosenPaths()));

    // "Untitled" has 8 characters, well under the maximum of 100, so the failure comes from the
    // cancel and not from the length check.
    EXPECT_EQ(E_FAIL, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), 100));
    EXPECT_EQ(u"Untitled", U(dialog->GetPathName())) << "the proposed name stays";
    EXPECT_EQ(u"/q", U(dialog->GetFolderPath()));
    // A cancel is the user's own choice and is not reported as an error.
    EXPECT_TRUE(app->messageBoxes.empty());
}

// --- Multiple selection ------------------------------------------------------------

TEST_F(FileDialogTest, SeveralChosenFilesGiveTheFolderAndAppendEachPath)
{
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/start"));
    chooser.typed = {"/presets/a.svp", "/presets/b.svp"};
    ASSERT_EQ(S_OK, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true));
    EXPECT_TRUE(chooser.requests.back().selectMultiple);
    // With several files there is no single path to give, so the path text holds their common
    // folder. The files themselves are found only in the list of chosen paths.
    EXPECT_EQ(u"/presets", U(dialog->GetPathName()));
    EXPECT_EQ(u"/presets", U(dialog->GetFolderPath()));
    EXPECT_EQ((std::vector<std::string>{"/presets/a.svp", "/presets/b.svp"}), Strings(dialog->GetChosenPaths()));

    // One file of a multiple selection: its path, listed too.
    chooser.typed = {"/more/c.svp"};
    ASSERT_EQ(S_OK, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true));
    EXPECT_EQ(u"/more/c.svp", U(dialog->GetPathName()));
    EXPECT_EQ(u"/more", U(dialog->GetFolderPath()));
    EXPECT_EQ((std::vector<std::string>{"/presets/a.svp", "/presets/b.svp", "/more/c.svp"}),
              Strings(dialog->GetChosenPaths()))
        << "the list is only ever appended to";
}

TEST_F(FileDialogTest, TheFlagsOpenAddsStayWhileSaveReplacesThem)
{
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/start"));
    // The flags a new dialog starts with. Open adds bits to them: 0x880000 with 0x1205 gives the
    // 0x881205 checked below. The dialog is cancelled, so the bits are set whether or not it
    // succeeds.
    EXPECT_EQ(0x880000u, dialog->GetFlags());
    chooser.accept = false;
    dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true);
    EXPECT_EQ(0x881205u, dialog->GetFlags());

    // A later single Open still lets several files be chosen; when they are,
    // the text is their folder and the folder moves one level up.
    chooser.accept = true;
    chooser.typed = {"/presets/a.svp", "/presets/b.svp"};
    ASSERT_EQ(S_OK, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), false));
    // The multiple-selection bit from the first Open is still set, although this call asked for a
    // single file.
    EXPECT_TRUE(chooser.requests.back().selectMultiple);
    EXPECT_EQ(u"/presets", U(dialog->GetPathName()));
    // The folder is cut from the path text, which is already a folder here: "/presets" loses its
    // last part and leaves "/". In a call that asks for several files the folder stays "/presets".
    EXPECT_EQ(u"/", U(dialog->GetFolderPath()));
    // The list is filled only when the call itself asks for several files.
    EXPECT_EQ(0, dialog->GetChosenPaths().GetCount());

    chooser.accept = false;
    dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1);
    // Save overwrites the whole value, so the initial bits and those Open had added are gone, even
    // though this Save was cancelled.
    EXPECT_EQ(0x2u, dialog->GetFlags());
    dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), false);
    // A single Open adds 0x1005 to the 0x2 left by Save, which makes 0x1007. The 0x200 that a
    // multiple Open adds as well is absent, so the request below is for one file again.
    EXPECT_EQ(0x1007u, dialog->GetFlags());
    EXPECT_FALSE(chooser.requests.back().selectMultiple);
}

TEST_F(FileDialogTest, AMultipleSelectionListsNoNameBeginningPastTheBuffer)
{
    // The folder and its terminator take 2,591 characters: "a.svp" begins at
    // 2,591 and "b.svp" at 2,597, both inside; "c.svp" would begin at 2,603.
    const std::string folder = "/" + std::string(2589, 'f');
    // The case depends on exact offsets. Each name takes 5 characters and a terminator, so the
    // starts lie 6 apart: 2,591, 2,597 and 2,603. A folder of another length would move all three
    // and could change which names are kept.
    ASSERT_EQ(2590u, folder.size());
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/start"));
    chooser.typed = {folder + "/a.svp", folder + "/b.svp", folder + "/c.svp"};
    ASSERT_EQ(S_OK, dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), true));
    // The name that does not fit is left out without an error: the call still returns S_OK, and
    // the folder is still the full one.
    EXPECT_EQ((std::vector<std::string>{folder + "/a.svp", folder + "/b.svp"}), Strings(dialog->GetChosenPaths()));
    EXPECT_EQ(folder, Utf8(U(dialog->GetFolderPath())));
}

// --- Save ---------------------------------------------------------------------------

TEST_F(FileDialogTest, SaveProposesUntitledEveryTime)
{
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/p"));
    chooser.typed = {"/p/lead.svp"};
    ASSERT_EQ(S_OK, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1));
    // The first Save ended with "/p/lead.svp", yet that name is not offered the second time.
    ASSERT_EQ(S_OK, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1));
    ASSERT_EQ(2u, chooser.requests.size());
    EXPECT_EQ("Untitled", chooser.requests[0].proposedName);
    EXPECT_EQ("Untitled", chooser.requests[1].proposedName);
}

TEST_F(FileDialogTest, TheDefaultExtensionIsAddedUnlessTheNameEndsWithIt)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sv-filedialog-" + std::to_string(::getpid()));
    // The folder case needs a directory that really exists, because "Bank" looks like any name
    // without an extension. The process id in the path keeps runs at the same time apart.
    std::filesystem::create_directories(folder / "Bank");
    const std::string existingFolder = (folder / "Bank").string();

    // The typed path and the path written.
    struct Case
    {
        std::string typed;
        const char16_t* extension;
        std::string written;
    };
    // The function returns only what must be appended. "/p/Lead" gets ".svp", "/p/trailingdot."
    // gets "svp" because its dot is already there, and "/p/Lead.SvP" gets nothing. Only the full
    // extension with its dot counts as present, so "Lead.svpx" and "Leadsvp" are both completed.
    const Case cases[] = {
        {"/p/Lead", u"svp", "/p/Lead.svp"},
        {"/p/Lead", u".svp", "/p/Lead.svp"}, // a leading dot is not doubled
        {"/p/Lead.svp", u"svp", "/p/Lead.svp"},
        {"/p/Lead.SvP", u"svp", "/p/Lead.SvP"}, // ASCII letters in either case
        {"/p/LEAD.VELUNARPRO49USERPRESET", u"VelunarPro49UserPreset", "/p/LEAD.VELUNARPRO49USERPRESET"},
        // Any other dot is part of the name.
        {"/p/Live 11.3", u"VelunarPro49UserPreset", "/p/Live 11.3.VelunarPro49UserPreset"},
        {"/p/Lead.txt", u"svp", "/p/Lead.txt.svp"},
        {"/p/Lead.tar.gz", u"svp", "/p/Lead.tar.gz.svp"},
        {"/p/a.VelunarPro49DawPreset", u"VelunarPro49UserPreset",
         "/p/a.VelunarPro49DawPreset.VelunarPro49UserPreset"},
        {"/p/Lead.svpx", u"svp", "/p/Lead.svpx.svp"},
        {"/p/Leadsvp", u"svp", "/p/Leadsvp.svp"}, // no dot before it
        {"/p/.Lead", u"svp", "/p/.Lead.svp"},
        {"/p.d/Lead", u"svp", "/p.d/Lead.svp"},
        {"/p/Caf\xC3\xA9 1.0", u"svp", "/p/Caf\xC3\xA9 1.0.svp"},
        // A dot at the end joins the extension's.
        {"/p/trailingdot.", u"svp", "/p/trailingdot.svp"},
        {"/p/trailingdot.", u"VelunarPro49DawPreset", "/p/trailingdot.VelunarPro49DawPreset"},
        // No extension, a folder, or no name: nothing added.
        {"/p/Lead", u"", "/p/Lead"},
        {"/p/Lead", u".", "/p/Lead"},
        {existingFolder, u"svp", existingFolder},
        {"/p/a.svp/", u"svp", "/p/a.svp/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.typed + FileDialogExtensionSuffix(c.typed, WideString(c.extension)))
            << c.typed;

    // Through the dialog: the path chosen is the completed one.
    RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/p"));
    // The ".3" must not be taken for an extension, or the file would be written without ".svp".
    chooser.typed = {"/p/Live 11.3"};
    ASSERT_EQ(S_OK, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1));
    EXPECT_EQ(u"/p/Live 11.3.svp", U(dialog->GetPathName()));
    std::filesystem::remove_all(folder);
}

TEST_F(FileDialogTest, ANameOverTheLimitIsReportedAndRefused)
{
    struct Case
    {
        // The most characters the name may have, counted after the last slash and after the
        // extension has been added; -1 for no limit.
        int32_t maximum;
        std::string typed;
        SVRESULT result;
        bool reported;
    };
    // "ABCDEFGHIJ.svp" is 10 + 4 = 14 characters: a maximum of 14 accepts it and 13 refuses it, so
    // the limit itself is allowed. The same name typed without its extension is measured after
    // completion, which is why 12 refuses it.
    const Case cases[] = {
        {8, "/p/ABCDEFGHIJ.svp", E_FAIL, true}, // 14 characters
        {14, "/p/ABCDEFGHIJ.svp", S_OK, false},
        {13, "/p/ABCDEFGHIJ.svp", E_FAIL, true},
        {12, "/p/ABCDEFGHIJ", E_FAIL, true}, // 14 with the extension added
        {-1, "/p/" + std::string(300, 'x') + ".svp", S_OK, false},
        // Nothing after the last slash: the whole path counts (9 characters).
        {8, "/p/a.svp/", E_FAIL, true},
        {9, "/p/a.svp/", S_OK, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed + " max " + std::to_string(c.maximum));
        // One application serves all the cases, so the messages of the case before are removed
        // before counting.
        app->messageBoxes.clear();
        app->messageBoxTypes.clear();
        RCPtr<LFileDialog> dialog = LFileDialog::Create(WideString(u"/start"));
        chooser.typed = {c.typed};
        EXPECT_EQ(c.result, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), c.maximum));
        if (c.reported)
        {
            // Fatal, because the checks below read element 0.
            ASSERT_EQ(1u, app->messageBoxes.size());
            const std::string limit = std::to_string(c.maximum);
            // The limit is widened digit by digit, which works because digits are ASCII. The space
            // at the end belongs to the message.
            EXPECT_EQ(u"File Save Error: The file length is larger than the maximum limit of " +
                          std::u16string(limit.begin(), limit.end()) + u" characters ",
                      app->messageBoxes[0]);
            EXPECT_EQ(0x10u, app->messageBoxTypes[0]);
            // The chooser did accept a path under "/p", but a refused name moves the folder no
            // more than a cancel does.
            EXPECT_EQ(u"/start", U(dialog->GetFolderPath())) << "the folder stays";
        }
        else
        {
            EXPECT_TRUE(app->messageBoxes.empty());
        }
    }
}

TEST_F(FileDialogTest, AMaximumOfZeroRefusesBeforeAnyDialog)
{
    // Gives the dialog a path text first, so the test can see that the refused call leaves it
    // alone.
    RCPtr<LFileDialog> dialog = OpenOne(u"/start", "/p/lead.svp");
    // Drops the request made by the Open above; anything recorded after this would come from the
    // Save.
    chooser.requests.clear();
    EXPECT_EQ(E_INVALIDARG, dialog->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), 0));
    EXPECT_TRUE(chooser.requests.empty());
    // Not even "Untitled" has replaced it, so the maximum is checked before Save puts its proposed
    // name in place.
    EXPECT_EQ(u"/p/lead.svp", U(dialog->GetPathName()));
    EXPECT_TRUE(app->messageBoxes.empty());
}

// --- Names and owner -----------------------------------------------------------------

TEST_F(FileDialogTest, ANameThatIsNoUtf8KeepsItsBytes)
{
    // The byte 0xFF occurs nowhere in valid UTF-8, so an ordinary conversion to wide text could
    // not keep it.
    RCPtr<LFileDialog> dialog = OpenOne(u"/start", "/p/bad\xFF.svp");
    EXPECT_EQ("/p/bad\xFF.svp", dialog->GetNativePathName());
    // The wide path names that very file, not a look-alike.
    EXPECT_EQ("/p/bad\xFF.svp", NativePathFromWide(dialog->GetPathName()));
    EXPECT_NE(u"/p/bad\uFFFD.svp", U(dialog->GetPathName()));
    EXPECT_EQ(u"/p", U(dialog->GetFolderPath()));

    // A folder that is no UTF-8 is handed on as it is.
    dialog = OpenOne(u"/start", "/bad\xFE/x.svp");
    chooser.accept = false;
    dialog->Open(WideString(u"P|*.svp"), WideString(), WideString(), false);
    // The folder was held by the dialog between the two runs and still comes back with its byte
    // 0xFE.
    EXPECT_EQ("/bad\xFE", chooser.requests.back().folder);
}

TEST_F(FileDialogTest, TheOwnerIsTheActiveWindowWhenTheDialogIsMade)
{
    RCPtr<LFileDialog> unowned = LFileDialog::Create(WideString(u"/start"));
    EXPECT_EQ(nullptr, unowned->GetOwnerWindow()) << "no root window";

    window = LRootWindow::Create(nullptr, &fake);
    app->AddRootWindow(window);
    // Having a root window is not enough; it must also be active when the dialog is created.
    fake.active = false;
    EXPECT_EQ(nullptr, LFileDialog::Create(WideString(u"/start"))->GetOwnerWindow()) << "none active";

    fake.active = true;
    RCPtr<LFileDialog> owned = LFileDialog::Create(WideString(u"/start"));
    // The owner is the platform window behind the root window, not the root window object, so the
    // comparison is with the fake.
    EXPECT_EQ(static_cast<void*>(&fake), owned->GetOwnerWindow());
    chooser.accept = false;
    owned->Open(WideString(u"P|*.svp"), WideString(), WideString(), false);
    EXPECT_EQ(static_cast<void*>(&fake), chooser.requests.back().owner);

    // Taken once: a window that is no longer active stays the owner.
    fake.active = false;
    // Save and Open both use the owner stored at creation.
    owned->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1);
    EXPECT_EQ(static_cast<void*>(&fake), chooser.requests.back().owner);
}

// The device view makes its dialog object before the main window shows: its
// dialogs still belong to the window active when they run, never to none.
TEST_F(FileDialogTest, AnObjectMadeWithoutAnActiveWindowRunsOverTheWindowActiveThen)
{
    RCPtr<LFileDialog> early = LFileDialog::Create(WideString(u"/start"));
    // Fatal, since the rest has meaning only for a dialog that stored no owner.
    ASSERT_EQ(nullptr, early->GetOwnerWindow());
    chooser.accept = false;

    window = LRootWindow::Create(nullptr, &fake);
    app->AddRootWindow(window);
    fake.active = true;
    early->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1);
    EXPECT_EQ(static_cast<void*>(&fake), chooser.requests.back().owner);
    early->Open(WideString(u"P|*.svp"), WideString(), WideString(), false);
    EXPECT_EQ(static_cast<void*>(&fake), chooser.requests.back().owner);

    fake.active = false;
    early->Save(WideString(u"P|*.svp"), WideString(u"svp"), WideString(), -1);
    // The window found for the two earlier runs was not stored. With no owner from creation, each
    // run looks for the active window anew, and here finds none.
    EXPECT_EQ(nullptr, chooser.requests.back().owner) << "none active";
}

} // namespace
