// The preset file's bytes: the layout a save writes, the files a load
// refuses (each applying nothing and announcing nothing), and the oddities a
// load accepts.
#include "editor/presets/PresetFile.h"
#include "editor/presets/PresetManager.h"
#include "PresetTestSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace PresetTest
{
namespace SV_TEST_LOCAL
{

// Loads handmade or altered files through a manager limited to the user page, so the tests cover
// both the check of the bytes and what reaches the model.
class PresetFileBytes : public PresetFixture
{
protected:
    // A manager applying the user-preset page's ids.
    RCPtr<LPresetManager> UserPageManager()
    {
        // The list names the ids to keep out, so the manager applies the ids that are not in it.
        RCPtr<LPresetManager> manager = LPresetManager::Create();
        Array<int32_t> excluded;
        EXPECT_TRUE(GetPageExcludedIds(PresetKind::kUser, excluded));
        manager->SetIdList(excluded, true);
        return manager;
    }

    int32_t Load(const Bytes& bytes)
    {
        // One scratch file is overwritten per load, and each load gets a new manager, so no result
        // depends on an earlier file.
        const std::filesystem::path path = File("load.bin");
        WriteBytes(path, bytes);
        return UserPageManager()->LoadFile(PathText(path));
    }
};

// Walks the saved file record by record, using the known value lengths to find where the next
// record must start. The fixed size and offsets at the end catch a change of the model's lengths
// that the walk alone would follow without complaint.
TEST_F(PresetFileBytes, ASaveWritesEveryValueAtItsPlace)
{
    // Values other than the defaults, so that each record's data is its own.
    const std::vector<Bytes> values = PatternValues(defaults, 9);
    SetAll(values);
    const std::filesystem::path path = File("all.bin");
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
    const Bytes file = ReadBytes(path);

    ASSERT_EQ(file.size(), 225576u);
    // The header is three words: the version, then two device words that are zero.
    EXPECT_EQ(Get32(file, 0), 2u);
    EXPECT_EQ(Get32(file, 4), 0u);
    EXPECT_EQ(Get32(file, 8), 0u);

    // Every record in id order: 24 + n, 0, its id, then the entry 12 + n,
    // version 1, type 14 and the value's bytes.
    std::vector<size_t> starts;
    size_t offset = 12;
    for (int32_t id = 0; id < kParamCount; ++id)
    {
        const size_t n = values[size_t(id)].size();
        starts.push_back(offset);
        // Both lengths count their own word. A one-byte value makes a record of 25 bytes holding
        // an entry of 13, with the value 24 bytes after the record's start.
        ASSERT_EQ(Get32(file, offset), 24 + n) << id;
        ASSERT_EQ(Get32(file, offset + 4), 0u) << id;
        ASSERT_EQ(int32_t(Get32(file, offset + 8)), id);
        ASSERT_EQ(Get32(file, offset + 12), 12 + n) << id;
        ASSERT_EQ(Get32(file, offset + 16), 1u) << id;
        ASSERT_EQ(Get32(file, offset + 20), 14u) << id;
        ASSERT_EQ(Bytes(file.begin() + long(offset + 24), file.begin() + long(offset + 24 + n)), values[size_t(id)])
            << id;
        // Records follow each other without gaps or alignment, so odd lengths give odd offsets.
        offset += 24 + n;
    }
    EXPECT_EQ(offset, file.size());

    // The places the format's readers rely on.
    EXPECT_EQ(starts[0], 12u);
    EXPECT_EQ(starts[1218], 30468u);
    // The user page's 3,880 values take 3,888 bytes: 12 + 3880 * 24 + 3888 = 97020.
    EXPECT_EQ(starts[3880], 97020u);
    EXPECT_EQ(starts[9010], 225276u);
}

TEST_F(PresetFileBytes, TheDefaultsStartWithThePresetName)
{
    const std::filesystem::path path = File("defaults.bin");
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 225576u);
    // 24 + 7: the name is a value of seven bytes.
    EXPECT_EQ(Get32(file, 12), 31u);
    // The name's data start after the 12-byte header and the record's 24 bytes. The terminating
    // zero is compared as well.
    EXPECT_EQ(std::memcmp(file.data() + 36, "PRESET\0", 7), 0);
}

// Every file here is refused with its result; the values it holds differ
// from the model's, and none may reach it.
TEST_F(PresetFileBytes, ABadFileAppliesNothingAndAnnouncesNothing)
{
    constexpr int32_t kOneByte = 5;
    // The length cases below rely on this id taking one byte.
    ASSERT_EQ(defaults[kOneByte].size(), 1u);
    const Bytes changed = Pattern(defaults[kOneByte], kOneByte, 3);
    // Well-formed records with changed values stand before the faulty one in many cases, so a load
    // that applied records while still reading would be noticed.
    const Bytes good = Record(kOneByte, Entry(changed));
    const Bytes name = Pattern(defaults[0], 0, 3);
    const Bytes goodName = Record(0, Entry(name));

    struct Case
    {
        const char* what;
        Bytes file;
        // -1 is a version below 2, -2 a version above 2, -4 a nonzero device word and -3 a file
        // that is malformed. A version 3 file with a device word of 1 gives -4, so the device
        // words are judged before the version.
        int32_t result;
    };
    const Case cases[] = {
        {"version 0", Join({Header(0), good}), -1},
        {"version 1", Join({Header(1), good}), -1},
        {"version 3", Join({Header(3), good}), -2},
        {"version 0xFFFFFFFF", Join({Header(0xFFFFFFFFu), good}), -2},
        {"first device word 1, version 3", Join({Header(3, 1, 0), good}), -4},
        {"second device word 1", Join({Header(2, 0, 1), good}), -4},
        {"empty file", Bytes(), -3},
        {"a header cut", [] {
             // Leaves 11 of the header's 12 bytes.
             Bytes header = Header();
             header.pop_back();
             return header;
         }(),
         -3},
        {"reserved 1", Join({Header(), goodName, Record(kOneByte, Entry(changed), 1)}), -3},
        {"record length 3", Join({Header(), goodName, Record(kOneByte, Entry(changed), 0, 3)}), -3},
        {"record length 15", Join({Header(), goodName, Record(kOneByte, Entry(changed), 0, 15)}), -3},
        {"record length huge", Join({Header(), goodName, Record(kOneByte, Entry(changed), 0, 0xFFFFFFF0u)}), -3},
        {"record length one beyond the file", Join({Header(), goodName, Record(kOneByte, Entry(changed), 0, 26)}),
         -3},
        {"the last record cut", [&] {
             // The last record still claims 25 bytes but has 24. The complete name record before
             // it must not be applied either.
             Bytes file = Join({Header(), goodName, good});
             file.pop_back();
             return file;
         }(),
         -3},
        {"a length word cut", Join({Header(), good, Bytes{25, 0}}), -3},
        {"an entry longer than its record", Join({Header(), goodName, Record(kOneByte, Entry(changed, 14, 1, 14))}),
         -3},
        {"an unknown entry version", Join({Header(), goodName, Record(kOneByte, Entry(changed, 14, 2))}), -3},
        {"type 15", Join({Header(), goodName, Record(kOneByte, Entry(Bytes{0x41}, 15))}), -3},
        {"an empty value", Join({Header(), goodName, Record(kOneByte, Entry(Bytes{}, 0))}), -3},
        {"length 2 for a one-byte parameter", Join({Header(), goodName, Record(kOneByte, Entry(Bytes{1, 2}))}), -3},
        {"a short preset name", Join({Header(), good, Record(0, Entry(Bytes(6, 0x41)))}), -3},
        {"a byte 0x80", Join({Header(), goodName, Record(kOneByte, Entry(Bytes{0x80}))}), -3},
        {"a byte 0x80 after a good record", Join({Header(), good, Record(0, Entry(Bytes{'A', 'B', 'C', 0x80, 0, 0, 0}))}),
         -3},
        {"an excluded id whose record is cut", Join({Header(), good, Record(4000, Entry(Bytes{1}), 0, 40)}), -3},
        {"an excluded id with reserved 1", Join({Header(), good, Record(4000, Entry(Bytes{1}), 1)}), -3},
    };

    for (const Case& c : cases)
    {
        ChangeRecorder& changes = WatchChanges();
        EXPECT_EQ(Load(c.file), c.result) << c.what;
        // Pumped before looking, so that a change announced late would still be counted.
        Pump();
        // Ids 5 and 0 are the ones the files try to change inside the page; the snapshot after the
        // loop covers the rest of the model.
        EXPECT_EQ(ValueOf(kOneByte), defaults[kOneByte]) << c.what;
        EXPECT_EQ(ValueOf(0), defaults[0]) << c.what;
        EXPECT_TRUE(changes.ids.empty()) << c.what << ": " << changes.ids.size() << " changes";
    }
    EXPECT_EQ(Snapshot(), defaults);
}

TEST_F(PresetFileBytes, AWholeFileWithOneBadRecordAtItsEndAppliesNothing)
{
    SetAll(PatternValues(defaults, 21));
    const std::filesystem::path path = File("patterned.bin");
    ASSERT_EQ(LPresetManager::Create()->SaveFile(PathText(path)), S_OK);
    const Bytes whole = ReadBytes(path);
    // Back to the defaults, so that any value taken from the file would show.
    SetAll(defaults);

    // The file's last user-page value (id 3879, one byte at the end of its
    // record, which ends where id 3880's starts) gets the top bit.
    Bytes bad = whole;
    // Byte 97019 becomes larger than 127, which is refused. 3,879 valid user-page records precede
    // it, so the load must check the file before it applies the first value.
    bad[97020 - 1] |= 0x80;
    ChangeRecorder& changes = WatchChanges();
    EXPECT_EQ(Load(bad), -3);
    Pump();
    EXPECT_TRUE(changes.ids.empty());
    EXPECT_EQ(Snapshot(), defaults);

    // The same file, whole, applies all 3,880 user-page values.
    ChangeRecorder& applied = WatchChanges();
    EXPECT_EQ(Load(whole), 0);
    Pump();
    // The pattern differs from the defaults in each of these values, so each one is a change and
    // is announced.
    EXPECT_EQ(applied.ids.size(), size_t(kUserEnd));
}

TEST_F(PresetFileBytes, FilesThatCannotBeReadGiveMinusThree)
{
    // Missing, a folder, and a file above the 16 MiB cap (sparse: its size
    // alone refuses it, unread).
    const std::filesystem::path big = File("big.bin");
    // The contents are a valid file, so the size is the reason for the refusal.
    WriteBytes(big, Join({Header(), Record(5, Entry(Pattern(defaults[5], 5, 1)))}));
    // One byte above the cap: 16,777,216 + 1.
    ASSERT_EQ(::truncate(big.c_str(), (16 << 20) + 1), 0);
    std::filesystem::create_directory(File("folder"));
    // The same manager is used for the three paths, so one failed load must not affect the result
    // of the next.
    const RCPtr<LPresetManager> manager = UserPageManager();
    for (const std::filesystem::path& path : {File("missing.bin"), File("folder"), big})
    {
        ChangeRecorder& changes = WatchChanges();
        EXPECT_EQ(manager->LoadFile(PathText(path)), -3) << path;
        Pump();
        EXPECT_TRUE(changes.ids.empty()) << path;
    }
    EXPECT_EQ(Snapshot(), defaults);
}

// A load skips by the record's length, not by the entry's: 30 bytes for a one-byte value leave 5
// unread, and the next record is still found. Ids outside the model and excluded ids are stepped
// over in the same way, without a check of their value's type, length or bytes.
TEST_F(PresetFileBytes, OdditiesThatLoad)
{
    constexpr int32_t kOneByte = 5;
    constexpr int32_t kNext = 6;
    ASSERT_EQ(defaults[kNext].size(), 1u);
    const Bytes a = Pattern(defaults[kOneByte], kOneByte, 4);
    const Bytes b = Pattern(defaults[kNext], kNext, 4);
    // A legacy (version 0) entry: its buffer type is 8.
    const Bytes legacy = Pattern(defaults[kNext], kNext, 7);

    struct Case
    {
        const char* what;
        Bytes file;
        // The values that must differ from the defaults afterwards; an empty list means that the
        // file loads and changes nothing.
        std::vector<std::pair<int32_t, Bytes>> expected;
    };
    const Case cases[] = {
        {"just the header", Header(), {}},
        {"record length 30 with a one-byte value skips 5 bytes",
         Join({Header(), Record(kOneByte, Entry(a), 0, -1, 5), Record(kNext, Entry(b))}),
         {{kOneByte, a}, {kNext, b}}},
        {"ids 9022 and -5 are skipped",
         Join({Header(), Record(9022, Entry(Bytes{1})), Record(-5, Entry(Bytes{1, 2, 3})), Record(kNext, Entry(b))}),
         {{kNext, b}}},
        {"an excluded id is checked for its structure only",
         Join({Header(), Record(4000, Entry(Bytes{1, 2, 0x80}, 15)), Record(kNext, Entry(b))}),
         {{kNext, b}}},
        {"a legacy entry", Join({Header(), Record(kNext, Entry(legacy, 8, 0))}), {{kNext, legacy}}},
        {"the later of two records of an id wins",
         Join({Header(), Record(kNext, Entry(b)), Record(kNext, Entry(legacy))}),
         {{kNext, legacy}}},
    };

    for (const Case& c : cases)
    {
        // Each case starts from the defaults, so values loaded by the case before do not count.
        SetAll(defaults);
        ChangeRecorder& changes = WatchChanges();
        EXPECT_EQ(Load(c.file), 0) << c.what;
        Pump();
        // Compares the whole model, so a value applied at a wrong id fails too.
        std::vector<Bytes> expected = defaults;
        for (const auto& [id, value] : c.expected)
            expected[size_t(id)] = value;
        EXPECT_EQ(Snapshot(), expected) << c.what;
        // Only real changes are announced.
        std::vector<int32_t> changedIds;
        for (const auto& [id, value] : c.expected)
        {
            if (std::find(changedIds.begin(), changedIds.end(), id) == changedIds.end())
                changedIds.push_back(id);
        }
        std::vector<int32_t> announced = changes.ids;
        std::sort(announced.begin(), announced.end());
        // An id with two records may be announced once or twice; duplicates are dropped so that
        // either is accepted.
        announced.erase(std::unique(announced.begin(), announced.end()), announced.end());
        std::sort(changedIds.begin(), changedIds.end());
        EXPECT_EQ(announced, changedIds) << c.what;
    }
}

// The checker alone, on the model's lengths: what it accepts and where the
// data lie.
TEST(PresetFileChecker, ListsTheRecordsToApplyWithTheirDataPlaces)
{
    // A small model of three ids, 0 to 2, with values of 7, 1 and 3 bytes.
    PresetFileChecker checker(0, {7, 1, 3});
    checker.SetExcluded(std::vector<int32_t>{1});
    // Id 1 carries two bytes where one belongs, and one of them is above 127; being excluded, it
    // passes. Id 2 has two spare bytes after its value.
    const Bytes file = Join({Header(), Record(0, Entry(Bytes{'A', 'B', 'C', 'D', 'E', 'F', 0})),
                             Record(1, Entry(Bytes{0x90, 1})), Record(2, Entry(Bytes{1, 2, 3}), 0, -1, 2)});
    ASSERT_EQ(checker.Check(file.data(), file.size()), 0);
    const auto& accepted = checker.GetAccepted();
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[0].id, 0);
    // 36: the header, then the 24 bytes in front of the first value.
    EXPECT_EQ(accepted[0].offset, 12u + 24u);
    EXPECT_EQ(accepted[0].length, 7u);
    EXPECT_EQ(accepted[1].id, 2);
    // The excluded record still takes up room: 12 + 31 + 26 + 24 = 93, where 31 is 24 + 7 and 26
    // is 24 + 2.
    EXPECT_EQ(accepted[1].offset, 12u + 31u + 26u + 24u);
    // The two spare bytes are not part of the value's length.
    EXPECT_EQ(accepted[1].length, 3u);

    // Records too short for an entry's header, at the very end of the file
    // (nothing may be read beyond it): refused.
    for (uint32_t length : {16u, 20u, 23u})
    {
        // These lengths are all below the 24 bytes a record needs before its data. The id is
        // outside the model, which shows that the structure is checked even for records that would
        // be skipped.
        Bytes tail = Join({Header(), Record(9022, Bytes{12, 0, 0, 0}, 0, length)});
        tail.resize(12 + length, 0);
        // A copy of exactly this size lets a memory checker notice a read past the file's end.
        const std::vector<uint8_t> exact(tail.begin(), tail.end());
        EXPECT_EQ(checker.Check(exact.data(), exact.size()), -3) << length;
    }

    // A refused file leaves nothing to apply.
    Bytes bad = file;
    // This byte is one of the spare ones, so it does no harm. The byte added after it is what
    // fails, being too short for another record's length word.
    bad.back() = 1;
    bad.push_back(0);
    EXPECT_EQ(checker.Check(bad.data(), bad.size()), -3);
    // A caller that ignored the result would still find nothing to apply from the earlier accepted
    // file.
    EXPECT_TRUE(checker.GetAccepted().empty());
}

} // namespace
} // namespace PresetTest
