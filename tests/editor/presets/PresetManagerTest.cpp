// The preset manager: a page's load applies exactly that page's values and
// announces them, the notifications around a load, the load request from
// the default centre, and saves that fail (no folder, a full disk, a crash
// before the rename) leaving the old file as it was.
#include "editor/presets/PresetManager.h"
#include "PresetTestSupport.h"

#include "framework/objectbase/WrapperStringable.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <set>

namespace PresetTest
{
namespace SV_TEST_LOCAL
{

// A manager for one page: ids outside the page are excluded, so loads leave them alone. Saves are
// not tested through it here; those use a manager without a list.
RCPtr<LPresetManager> PageManager(int32_t kind)
{
    RCPtr<LPresetManager> manager = LPresetManager::Create();
    Array<int32_t> excluded;
    EXPECT_TRUE(GetPageExcludedIds(kind, excluded));
    manager->SetIdList(excluded, true);
    return manager;
}

// The files in folder whose names start with prefix.
std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // A save's temporary file starts with the target's name, so searching by prefix finds the
        // target together with any leftover.
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    // Directory order is not specified; sorting makes the lists comparable and puts the target
    // before its longer-named temporary file.
    std::sort(names.begin(), names.end());
    return names;
}

class PresetManagerTest : public PresetFixture
{
protected:
    // Saves the model holding pattern values of salt; the values.
    std::vector<Bytes> SavePattern(const std::filesystem::path& path, int salt)
    {
        // The model keeps these values after the save, so a test that loads the file must first
        // set something else, or nothing would change.
        std::vector<Bytes> values = PatternValues(defaults, salt);
        SetAll(values);
        EXPECT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
        return values;
    }
};

TEST_F(PresetManagerTest, EachPageLoadsItsOwnValuesAndAnnouncesThem)
{
    const std::filesystem::path path = File("round.bin");
    const std::vector<Bytes> saved = SavePattern(path, 5);
    const std::vector<Bytes> other = PatternValues(defaults, 40);

    struct Case
    {
        const char* page;
        int32_t kind;
        int32_t first;
        int32_t end;
    };
    for (const Case& c : {Case{"user", PresetKind::kUser, 0, kUserEnd}, Case{"daw", PresetKind::kDaw, kUserEnd, kDawEnd}})
    {
        // Reset for each page, so the second load is not measured against values the first one
        // brought in.
        SetAll(other);
        ChangeRecorder& changes = WatchChanges();
        EXPECT_EQ(PageManager(c.kind)->LoadFile(PathText(path)), 0) << c.page;
        Pump();

        std::vector<Bytes> expected = other;
        std::set<int32_t> expectedIds;
        for (int32_t id = c.first; id < c.end; ++id)
        {
            // Inside the page the file's values win; outside it the model must keep what it held.
            expected[size_t(id)] = saved[size_t(id)];
            expectedIds.insert(id);
        }
        EXPECT_EQ(Snapshot(), expected) << c.page;
        // Every applied value is announced once, and nothing else.
        EXPECT_EQ(changes.ids.size(), expectedIds.size()) << c.page;
        // Equal counts and equal sets together rule out a missing, a foreign and a repeated id.
        EXPECT_EQ(std::set<int32_t>(changes.ids.begin(), changes.ids.end()), expectedIds) << c.page;
    }
}

TEST_F(PresetManagerTest, ASaveAfterALoadWritesTheMergedModel)
{
    const std::filesystem::path first = File("first.bin");
    const std::vector<Bytes> saved = SavePattern(first, 6);
    SetAll(defaults);
    // The model now holds defaults with the DAW page of the first file, and the save writes that
    // whole model, not just the loaded page.
    ASSERT_EQ(PageManager(PresetKind::kDaw)->LoadFile(PathText(first)), 0);
    const std::filesystem::path second = File("second.bin");
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(second)), S_OK);

    // Loading the second file without exclusions gives the DAW preset of
    // the first and the defaults elsewhere.
    SetAll(PatternValues(defaults, 50));
    // A manager that was given no list excludes nothing, so this load replaces every value and
    // reveals all that the second file contains.
    ASSERT_EQ(LPresetManager::Create()->LoadFile(PathText(second)), 0);
    std::vector<Bytes> expected = defaults;
    for (int32_t id = kUserEnd; id < kDawEnd; ++id)
        expected[size_t(id)] = saved[size_t(id)];
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(PresetManagerTest, TheExclusionListIsReplacedOrExtended)
{
    const RCPtr<LPresetManager> manager = LPresetManager::Create();
    Array<int32_t> ids{3, 4};
    // The return value is the length of the list after the call: 2 after replacing, then 3 with
    // the id 9 added.
    EXPECT_EQ(manager->SetIdList(ids, true), 2);
    Array<int32_t> more{9};
    EXPECT_EQ(manager->SetIdList(more, false), 3);

    // The extended list keeps 3, 4 and 9 out of a load; 5 comes in.
    const std::filesystem::path path = File("few.bin");
    Bytes file = Header();
    std::vector<Bytes> values = defaults;
    for (int32_t id : {3, 4, 5, 9})
    {
        values[size_t(id)] = Pattern(defaults[size_t(id)], id, 2);
        // The file holds four changed values, so the exclusion list alone decides which of them
        // arrive.
        file = Join({file, Record(id, Entry(values[size_t(id)]))});
    }
    WriteBytes(path, file);
    ASSERT_EQ(manager->LoadFile(PathText(path)), 0);
    std::vector<Bytes> expected = defaults;
    expected[5] = values[5];
    EXPECT_EQ(Snapshot(), expected);

    // Replacing drops the earlier ids.
    EXPECT_EQ(manager->SetIdList(more, true), 1);
    ASSERT_EQ(manager->LoadFile(PathText(path)), 0);
    // With 9 as the only excluded id, 3 and 4 come in as well; 5 was loaded before and 9 still has
    // its default.
    expected[3] = values[3];
    expected[4] = values[4];
    EXPECT_EQ(Snapshot(), expected);
}

// Receives the manager's two notifications and notes what the model held
// at each.
class LoadWatcher : public LNotificationClient
{
public:
    // Construction and destruction are protected, so a watcher lives by its reference count and
    // not on the stack.
    static RCPtr<LoadWatcher> Create() { return RCPtr<LoadWatcher>(new LoadWatcher()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification) override
    {
        // The notification carries an interned id, so the constant has to be interned before the
        // two are compared.
        if (notification->GetId() == InternNotificationId(NID_PRESETFILE_PRE_LOAD))
        {
            events.push_back("pre");
            EXPECT_FALSE(notification->GetParameter());
        }
        else if (notification->GetId() == InternNotificationId(NID_PRESETFILE_POST_LOAD))
        {
            // The end of a load carries its result; a missing or differently typed parameter is
            // noted as its own event, so the test fails with a readable list.
            const RCPtr<LPresetFileLoadNotificationData> data =
                notification->GetParameterAs<LPresetFileLoadNotificationData>();
            events.push_back(data ? "post " + std::to_string(data->GetResult()) : "post without data");
        }
        // Read while the notification is being handled, so it shows whether the values were
        // applied before or after it.
        valuesSeen.push_back(ValueOf(watchedId));
        return 1;
    }

    // The id that the watched file changes.
    int32_t watchedId = 5;
    std::vector<std::string> events;
    std::vector<Bytes> valuesSeen;

protected:
    LoadWatcher() = default;
    ~LoadWatcher() override = default;
};

TEST_F(PresetManagerTest, ALoadIsFramedByItsNotificationsWithTheResult)
{
    const RCPtr<LPresetManager> manager = PageManager(PresetKind::kUser);
    const RCPtr<LoadWatcher> watcher = LoadWatcher::Create();
    const RCPtr<LNotificationDistributor> distributor(manager.Get());
    // Registered at the manager itself, so loads of other managers are not recorded.
    watcher->RegisterNotification(distributor, NID_PRESETFILE_PRE_LOAD);
    watcher->RegisterNotification(distributor, NID_PRESETFILE_POST_LOAD);

    const Bytes changed = Pattern(defaults[5], 5, 8);
    const std::filesystem::path good = File("good.bin");
    WriteBytes(good, Join({Header(), Record(5, Entry(changed))}));
    const std::filesystem::path newer = File("newer.bin");
    // A header alone is enough: version 3 is refused with -2.
    WriteBytes(newer, Header(3));

    EXPECT_EQ(manager->LoadFile(PathText(good)), 0);
    EXPECT_EQ(manager->LoadFile(PathText(newer)), -2);
    EXPECT_EQ(manager->LoadFile(PathText(File("missing.bin"))), -3);
    // A failed load sends both notifications too, even when the file does not exist, so a client
    // that starts something at the first can rely on the second to end it.
    EXPECT_EQ(watcher->events,
              (std::vector<std::string>{"pre", "post 0", "pre", "post -2", "pre", "post -3"}));
    // Sent on the caller's thread: the value changes between the first pair.
    ASSERT_EQ(watcher->valuesSeen.size(), 6u);
    EXPECT_EQ(watcher->valuesSeen[0], defaults[5]);
    // The model already holds the new value when the end is announced.
    EXPECT_EQ(watcher->valuesSeen[1], changed);
    watcher->UnregisterAllNotifications();
}

TEST_F(PresetManagerTest, TheLoadRequestOfTheCentreLoadsEachManagersPage)
{
    const std::filesystem::path path = File("request.bin");
    const std::vector<Bytes> saved = SavePattern(path, 9);
    const std::vector<Bytes> other = PatternValues(defaults, 60);
    SetAll(other);

    RCPtr<LPresetManager> user = PageManager(PresetKind::kUser);
    RCPtr<LPresetManager> daw = PageManager(PresetKind::kDaw);
    // The test registers nothing itself; a manager is a client of the centre once it has been
    // created.
    EXPECT_TRUE(user->IsRegistered());
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();

    // A parameter that is no text is ignored.
    center->Send(LNotification::Create(NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS,
                                       RCPtr<LRefCountedObject>(LPresetFileLoadNotificationData::Create(0))));
    // A request without any parameter is ignored in the same way.
    center->Send(LNotification::Create(NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS));
    EXPECT_EQ(Snapshot(), other);

    // A path: both pages load, the global settings stay.
    center->Send(LNotification::Create(NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS,
                                       RCPtr<LRefCountedObject>(LWrapperStringable::Create(PathText(path)))));
    // One request reaches both managers, and each applies its own page. Ids from kDawEnd on belong
    // to neither, so they keep the other pattern.
    std::vector<Bytes> expected = other;
    for (int32_t id = 0; id < kDawEnd; ++id)
        expected[size_t(id)] = saved[size_t(id)];
    EXPECT_EQ(Snapshot(), expected);

    // Released managers leave the centre: the request reaches nobody.
    user = nullptr;
    // The registration does not keep a manager alive: dropping these last references is enough to
    // end it.
    daw = nullptr;
    SetAll(other);
    center->Send(LNotification::Create(NID_GLOBAL_LOAD_CONTROL_PANEL_SETTINGS,
                                       RCPtr<LRefCountedObject>(LWrapperStringable::Create(PathText(path)))));
    EXPECT_EQ(Snapshot(), other);
}

TEST_F(PresetManagerTest, ASaveIntoAMissingFolderFails)
{
    const std::filesystem::path path = File("no-such-folder") / "preset.bin";
    EXPECT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), E_FAIL);
    // The save must not create the folder on its own.
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

TEST_F(PresetManagerTest, ASaveReplacesALongerFileWhole)
{
    const std::filesystem::path path = File("longer.bin");
    // Longer than a preset file, so a save that did not replace it whole would leave old bytes at
    // the end.
    WriteBytes(path, Bytes(300000, 0x55));
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 225576u);
    // The id word lies 8 bytes into a record. Finding 9010 there shows that the new contents reach
    // to their end.
    EXPECT_EQ(Get32(file, 225276 + 8), 9010u);
    // After a successful save the temporary file is gone.
    EXPECT_EQ(FilesStartingWith(scratch.path, "longer.bin"), std::vector<std::string>{"longer.bin"});
}

// Kills the calling process at its first rename, so that a save stops
// between writing its temporary file and putting it in place.  False when
// the filter cannot be installed.
bool DieAtRename()
{
#ifndef SECCOMP_RET_KILL_PROCESS
// Defined here for system headers that lack it. This action ends the whole process, not just the
// calling thread.
#define SECCOMP_RET_KILL_PROCESS 0x80000000U
#endif
    // A small program that the kernel runs at each system call: load the call's number, compare it
    // with each kind of rename, and allow whatever matches none. Three calls give 1 + 3 * 2 + 1 =
    // 8 instructions.
    std::vector<sock_filter> filter;
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
    // Which of these calls exist depends on the architecture, and the C library chooses among
    // them, so every one that is defined is blocked.
    const long calls[] = {
#ifdef __NR_rename
        __NR_rename,
#endif
#ifdef __NR_renameat
        __NR_renameat,
#endif
#ifdef __NR_renameat2
        __NR_renameat2,
#endif
    };
    for (long call : calls)
    {
        // On a match the next instruction kills the process; otherwise that one is skipped and the
        // next comparison follows.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog program{};
    program.len = static_cast<unsigned short>(filter.size());
    program.filter = filter.data();
    // Without extra privileges the kernel accepts a filter only after the first call, so the order
    // matters. Neither setting can be undone, so this must run in a forked child.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
}

// Test assertions made in a forked child do not reach the parent, so the child reports through its
// exit status.
constexpr int kChildSaveFailed = 0;
constexpr int kChildSaveSucceeded = 1;
constexpr int kChildNoFilter = 3;

TEST_F(PresetManagerTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    const std::filesystem::path path = File("full.bin");
    SavePattern(path, 12);
    const Bytes old = ReadBytes(path);
    // The model now differs from the file, so a save that got through would be visible.
    SetAll(PatternValues(defaults, 13));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit stays in the child. It leaves by _exit, so the fixture's cleanup and the remaining
    // tests do not run a second time.
    if (child == 0)
    {
        // Files may not grow beyond 64 KiB; the write fails with EFBIG
        // instead of a signal.
        ::signal(SIGXFSZ, SIG_IGN);
        // 65,536 bytes are far less than the 225,576 a save needs, so the write breaks off
        // partway.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SVRESULT saved = LPresetManager::Create()->SaveFile(PathText(path));
        ::_exit(saved == E_FAIL ? kChildSaveFailed : kChildSaveSucceeded);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kChildSaveFailed);
    EXPECT_EQ(ReadBytes(path), old);
    // The unfinished temporary file must have been removed by the failed save.
    EXPECT_EQ(FilesStartingWith(scratch.path, "full.bin"), std::vector<std::string>{"full.bin"});
}

TEST_F(PresetManagerTest, ACrashBeforeTheRenameLeavesTheOldFile)
{
    const std::filesystem::path path = File("crash.bin");
    SavePattern(path, 14);
    const Bytes old = ReadBytes(path);
    const std::filesystem::path expectedPath = File("expected.bin");
    // Besides giving the expected bytes, this leaves the model holding pattern 15, which is what
    // the child then tries to save over the older file.
    SavePattern(expectedPath, 15);
    const Bytes next = ReadBytes(expectedPath);
    // If the two files were equal, an unchanged old file would prove nothing.
    ASSERT_NE(next, old);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!DieAtRename())
            ::_exit(kChildNoFilter);
        // With the filter in place the process should end inside this call; reaching the exit
        // below means that no rename was attempted.
        const SVRESULT saved = LPresetManager::Create()->SaveFile(PathText(path));
        ::_exit(saved == E_FAIL ? kChildSaveFailed : kChildSaveSucceeded);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Some environments do not allow filters; the test is then skipped, since it cannot stop the
    // save at the right moment.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kChildNoFilter)
        GTEST_SKIP() << "no system-call filter here";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    // A process killed by the filter is reported as ended by SIGSYS, which tells it from an
    // ordinary crash.
    EXPECT_EQ(WTERMSIG(status), SIGSYS);

    EXPECT_EQ(ReadBytes(path), old);
    // The new file was written whole beside it: the process died between
    // the write and the rename.
    const std::vector<std::string> names = FilesStartingWith(scratch.path, "crash.bin");
    // The target and one temporary file, which nothing could remove because the process died.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "crash.bin");
    EXPECT_EQ(ReadBytes(scratch.path / names[1]), next);
}

} // namespace
} // namespace PresetTest
