// Preset files through the device view on the program's own skin: each page
// loads only its own values (the global page, whose Load and Save items are
// greyed, loads and saves through Ctrl+O and Ctrl+S as the user page does,
// under the user-preset name); the chooser's
// title, type list, proposed name and folders; the folder remembered after a
// load, also in the next run; one box per refused file and none for a good
// one or a cancel; a save that fails after the file was chosen reports it
// and keeps the old file whole.
#include "DeviceViewTestSupport.h"

#include "editor/presets/PresetFile.h"
#include "framework/controlbase/KeyCode.h"

#include <sys/resource.h>

#include <csignal>

namespace DeviceViewTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

constexpr uint32_t kKeyO = 0x4F;
constexpr uint32_t kKeyS = 0x53;
constexpr uint32_t kCtrl = KeyCode::kModCtrl | KeyCode::kModLeftCtrl;

// One id of each page and the ids at the pages' edges, with a value for
// the file and one for the model.
struct ProbeId
{
    int32_t id;
    uint8_t inFile;
    uint8_t inModel;
    // The value's length: its byte that many times.
    size_t length = 1;

    Bytes File() const { return Bytes(length, inFile); }
    Bytes Model() const { return Bytes(length, inModel); }
};
constexpr ProbeId kUserProbe{5, 0x11, 0x44};
constexpr ProbeId kDawProbe{4000, 0x22, 0x55};
constexpr ProbeId kGlobalProbe{9015, 0x33, 0x66};
// 3880 is the DAW preset's name.
constexpr ProbeId kProbes[] = {kUserProbe,   {3879, 0x12, 0x45}, {3880, 0x23, 0x56, 7},
                               kDawProbe,    {9009, 0x24, 0x57}, {9010, 0x34, 0x67},
                               kGlobalProbe, {9021, 0x35, 0x68}};

// Lets no file grow beyond a limit for its lifetime: a write past it fails
// with EFBIG (the signal it would raise is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied = false;

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

class DeviceViewFiles : public DeviceViewFixture
{
protected:
    // A preset file holding the probes' file values, written by the view on
    // the user page.
    std::filesystem::path WriteProbeFile(const std::string& name)
    {
        for (const ProbeId& probe : kProbes)
            EXPECT_EQ(SetValue(probe.id, probe.File()), S_OK);
        ShowPage(LDeviceView::kUserPageName);
        chooser.typed = (Documents() / name).string();
        EXPECT_EQ(view->SavePresetToFile(), S_OK);
        chooser.typed.clear();
        chooser.requests.clear();
        SetModelValues();
        return Documents() / (name + ".VelunarPro49UserPreset");
    }

    void SetModelValues()
    {
        for (const ProbeId& probe : kProbes)
            EXPECT_EQ(SetValue(probe.id, probe.Model()), S_OK);
        Pump();
    }

    std::string LastFolderSetting()
    {
        IIniFileManager* settings = app->GetIniFileManager();
        WideString folder;
        settings->GetString(app->GetIniFile(SettingsFileKind::kUser), WideString(LDeviceView::kLastFolderKey),
                            WideString(u"<none>"), folder);
        return Narrow(folder);
    }

    // The next dialog of this run opens in folder, and so does the first one
    // of the next run.
    void ExpectDialogsOpenIn(const std::filesystem::path& folder)
    {
        chooser.requests.clear();
        std::string path;
        view->ShowSaveDialog(path);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].folder, folder.string());

        Start();
        chooser.requests.clear();
        view->ShowOpenDialog(path);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].folder, folder.string());
    }
};

TEST_F(DeviceViewFiles, CtrlOLoadsOnlyThePagesOwnValuesTheGlobalPageAsTheUserPage)
{
    const std::filesystem::path file = WriteProbeFile("probes");
    struct Case
    {
        const char16_t* page;
        // The ids [first, end) take the file's values.
        int32_t first;
        int32_t end;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName, 0, 3880},
        {LDeviceView::kDawPageName, 3880, 9010},
        {LDeviceView::kGlobalPageName, 0, 3880},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.page)));
        SetModelValues();
        ShowPage(c.page);
        chooser.requests.clear();
        chooser.typed = file.string();
        Key(kKeyO, kCtrl);
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_FALSE(chooser.requests[0].save);
        EXPECT_EQ(chooser.requests[0].title, "Load Preset");
        for (const ProbeId& probe : kProbes)
        {
            const Bytes expected = probe.id >= c.first && probe.id < c.end ? probe.File() : probe.Model();
            EXPECT_EQ(ValueOf(probe.id), expected) << probe.id;
        }
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(DeviceViewFiles, CtrlSSavesEveryValueUnderThePagesExtensionTheGlobalPageAsTheUserPage)
{
    ASSERT_EQ(SetValue(1218, {0x4A}), S_OK);
    struct Case
    {
        const char16_t* page;
        const char* name;
        const char* written;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName, "u", "u.VelunarPro49UserPreset"},
        {LDeviceView::kDawPageName, "d", "d.VelunarPro49DawPreset"},
        {LDeviceView::kGlobalPageName, "g", "g.VelunarPro49UserPreset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShowPage(c.page);
        chooser.requests.clear();
        chooser.typed = (Documents() / c.name).string();
        Key(kKeyS, kCtrl);
        ASSERT_EQ(chooser.requests.size(), 1u);
        const Platform::FileChooserRequest& request = chooser.requests[0];
        EXPECT_TRUE(request.save);
        EXPECT_TRUE(request.confirmOverwrite);
        EXPECT_EQ(request.title, "Save Preset");
        EXPECT_EQ(request.proposedName, "Untitled");
        EXPECT_EQ(request.folder, Documents().string());
        const Bytes written = ReadBytes(Documents() / c.written);
        ASSERT_EQ(written.size(), 225576u);
        // Id 1218's data byte.
        EXPECT_EQ(written[30492], 0x4A);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceViewFiles, TheChooserShowsThePagesTypeListAndTitle)
{
    struct Case
    {
        const char16_t* page;
        const char* filterText;
        const char* description;
        const char* pattern;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName,
         "Control Panel Settings (*.VelunarPro49UserPreset)|*.VelunarPro49UserPreset|All Files (*.*)|*.*",
         "Control Panel Settings (*.VelunarPro49UserPreset)", "*.VelunarPro49UserPreset"},
        {LDeviceView::kDawPageName,
         "Control Panel Settings (*.VelunarPro49DawPreset)|*.VelunarPro49DawPreset|All Files (*.*)|*.*",
         "Control Panel Settings (*.VelunarPro49DawPreset)", "*.VelunarPro49DawPreset"},
        {LDeviceView::kGlobalPageName,
         "Control Panel Settings (*.VelunarPro49UserPreset)|*.VelunarPro49UserPreset|All Files (*.*)|*.*",
         "Control Panel Settings (*.VelunarPro49UserPreset)", "*.VelunarPro49UserPreset"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.page)));
        ShowPage(c.page);
        EXPECT_EQ(Narrow(view->GetPresetFileFilter(false)), c.filterText);
        EXPECT_EQ(Narrow(view->GetPresetFilePattern()), c.pattern);
        chooser.requests.clear();
        std::string path;
        EXPECT_EQ(view->ShowOpenDialog(path), E_FAIL);
        ASSERT_EQ(chooser.requests.size(), 1u);
        const Platform::FileChooserRequest& request = chooser.requests[0];
        EXPECT_FALSE(request.save);
        EXPECT_FALSE(request.selectMultiple);
        EXPECT_EQ(request.title, "Load Preset");
        ASSERT_EQ(request.filters.size(), 2u);
        EXPECT_EQ(request.filters[0].description, c.description);
        EXPECT_EQ(request.filters[0].patterns, std::vector<std::string>{c.pattern});
        EXPECT_EQ(request.filters[1].description, "All Files (*.*)");
        EXPECT_EQ(request.filters[1].patterns, std::vector<std::string>{"*.*"});
    }
}

TEST_F(DeviceViewFiles, TheOpenDialogStartsInTheFolderOfTheLastLoadAlsoInTheNextRun)
{
    const std::filesystem::path written = WriteProbeFile("moved");
    const std::filesystem::path folder = scratch.path / "elsewhere";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / written.filename();
    std::filesystem::rename(written, file);

    // Never stored: the documents folder.
    chooser.typed = file.string();
    ASSERT_EQ(view->LoadPresetFromFile(), 0);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].folder, Documents().string());
    EXPECT_EQ(LastFolderSetting(), folder.string());
    EXPECT_EQ(ValueOf(kUserProbe.id), Bytes{kUserProbe.inFile});

    // A cancelled dialog changes nothing: value, setting, no box.
    SetModelValues();
    chooser.typed.clear();
    EXPECT_EQ(view->LoadPresetFromFile(), E_FAIL);
    EXPECT_EQ(LastFolderSetting(), folder.string());
    EXPECT_EQ(ValueOf(kUserProbe.id), Bytes{kUserProbe.inModel});
    EXPECT_TRUE(boxes.empty());

    // The save dialog follows the last chosen file of this run, and the
    // next run starts there too.
    ExpectDialogsOpenIn(folder);
}

// A chosen name or folder that is no valid UTF-8 is the file system's own:
// saved and loaded under exactly its bytes, and the folder remembered as it
// is, also for the next run.
TEST_F(DeviceViewFiles, ANameThatIsNoUtf8IsSavedAndLoadedUnderItsOwnBytes)
{
    const std::filesystem::path saved = WriteProbeFile("bad\xff");
    EXPECT_EQ(ReadBytes(saved).size(), 225576u);
    EXPECT_FALSE(std::filesystem::exists(Documents() / "bad\xef\xbf\xbd.VelunarPro49UserPreset"));

    const std::filesystem::path folder = Documents() / "caf\xe9";
    std::filesystem::create_directories(folder);
    const std::filesystem::path moved = folder / saved.filename();
    std::filesystem::rename(saved, moved);
    chooser.typed = moved.string();
    EXPECT_EQ(view->LoadPresetFromFile(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ValueOf(kUserProbe.id), Bytes{kUserProbe.inFile});

    // The dialogs of this run and of the next open in that very folder.
    ExpectDialogsOpenIn(folder);
}

TEST_F(DeviceViewFiles, ARefusedFileShowsItsBoxAndChangesNothing)
{
    const Bytes good = ReadBytes(WriteProbeFile("good"));
    ASSERT_EQ(good.size(), 225576u);
    const auto patched = [&good](size_t offset, uint8_t byte)
    {
        Bytes bytes = good;
        bytes[offset] = byte;
        return bytes;
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char16_t* messageKey;
    };
    const Case cases[] = {
        {"older", patched(0, 1), u"SETTINGS_FILE_LOAD_OLDER_MESSAGE"},
        {"newer", patched(0, 3), u"SETTINGS_FILE_LOAD_NEWER_MESSAGE"},
        {"wrong device", patched(4, 1), u"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE"},
        {"cut", Bytes(good.begin(), good.begin() + good.size() / 2 + 3),
         u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"},
        // The first byte of id 0's name.
        {"byte above 127", patched(36, 0x80), u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = Documents() / "refused.VelunarPro49UserPreset";
        WriteBytes(file, c.bytes);
        boxes.clear();
        chooser.typed = file.string();
        EXPECT_LT(view->LoadPresetFromFile(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(AppText(c.messageKey).empty());
        EXPECT_EQ(boxes[0].text, AppText(c.messageKey));
        EXPECT_EQ(boxes[0].caption, AppText(u"SETTINGS_FILE_LOAD_CAPTION"));
        EXPECT_EQ(boxes[0].type, 0x10u);
        for (const ProbeId& probe : kProbes)
            EXPECT_EQ(ValueOf(probe.id), probe.Model()) << probe.id;
    }
}

TEST_F(DeviceViewFiles, ASaveThatFailsAfterTheFileWasChosenReportsItAndKeepsTheOldFile)
{
    const std::filesystem::path file = Documents() / "old.VelunarPro49UserPreset";
    const Bytes old(1000, 0x5A);
    WriteBytes(file, old);
    chooser.typed = file.string();
    SVRESULT result = S_OK;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.applied);
        result = view->SavePresetToFile();
    }
    EXPECT_LT(result, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(AppText(u"SETTINGS_FILE_SAVE_FAILED_MESSAGE").empty());
    EXPECT_EQ(boxes[0].text, AppText(u"SETTINGS_FILE_SAVE_FAILED_MESSAGE"));
    EXPECT_EQ(boxes[0].caption, AppText(u"SETTINGS_FILE_SAVE_CAPTION"));
    EXPECT_EQ(boxes[0].type, 0x10u);
    EXPECT_EQ(ReadBytes(file), old);
    // Nothing half-written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Documents()),
                            std::filesystem::directory_iterator()),
              1);

    // A cancelled dialog writes and shows nothing.
    boxes.clear();
    chooser.typed.clear();
    EXPECT_EQ(view->SavePresetToFile(), E_FAIL);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadBytes(file), old);
}

// A name with dots of its own gets the page's extension; every name the
// file system takes is saved over the old file, and a longer one is said to
// be too long (not blamed on the folder), with nothing written.  The limit
// is 255 bytes with the extension, in bytes of UTF-8.
TEST_F(DeviceViewFiles, EveryNameTheFileSystemTakesIsSavedAndALongerOneIsSaidToBeTooLong)
{
    const std::string ext = ".VelunarPro49UserPreset"; // 23 bytes
    std::string accents;
    for (int i = 0; i < 117; ++i)
        accents += "\xC3\xA9";
    struct Case
    {
        std::string typed;
        bool fits;
    };
    const Case cases[] = {
        {"Live 11.3", true},
        {"trailingdot.", true},
        {"x", true},
        {std::string(221, 'a'), true},  // 244 bytes
        {std::string(232, 'b'), true},  // 255
        {std::string(233, 'c'), false}, // 256
        {accents.substr(0, 232), true}, // 255
        {accents, false},               // 257
    };
    const Bytes old(1000, 0x5A);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed.substr(0, 12) + " " + std::to_string(c.typed.size()));
        for (const auto& entry : std::filesystem::directory_iterator(Documents()))
            std::filesystem::remove(entry.path());
        std::string written = c.typed;
        if (written.back() == '.')
            written.pop_back();
        written += ext;
        // The old file, or one whose name is the first 255 bytes of the
        // name: a save that cut the name would land there.
        const std::filesystem::path kept = Documents() / (c.fits ? written : written.substr(0, 255));
        WriteBytes(kept, old);
        boxes.clear();
        chooser.typed = (Documents() / c.typed).string();
        const SVRESULT result = view->SavePresetToFile();
        if (c.fits)
        {
            EXPECT_EQ(result, S_OK);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(ReadBytes(kept).size(), 225576u);
        }
        else
        {
            EXPECT_LT(result, 0);
            ASSERT_EQ(boxes.size(), 1u);
            const std::string tooLong = AppText(u"SETTINGS_FILE_SAVE_NAME_TOO_LONG_MESSAGE");
            EXPECT_NE(tooLong.find("too long"), std::string::npos) << tooLong;
            EXPECT_EQ(tooLong.find("folder"), std::string::npos) << tooLong;
            EXPECT_EQ(boxes[0].text, tooLong);
            EXPECT_EQ(boxes[0].caption, AppText(u"SETTINGS_FILE_SAVE_CAPTION"));
            EXPECT_EQ(boxes[0].type, 0x10u);
            EXPECT_EQ(ReadBytes(kept), old);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Documents()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing beside the file";
    }
}

} // namespace
} // namespace DeviceViewTest
