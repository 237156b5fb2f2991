/*
 * Tests the schedule file in memory and on disk. The encoding tests check exact bytes and a round
 * trip of every field across the length-prefix boundaries. The decoding tests check that damage
 * keeps the entries before it, and that each flag is set only by a stored 1. The disk tests, each
 * in a fresh folder, cover missing, unreadable and newly written files, leftover siblings, a
 * failed save, and damaged files moved aside under free names.
 */
#include "schedulefile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/testfolder.h"
#include "os/forkrun.h"
#include "os/replacefile.h"

namespace {

namespace fs = std::filesystem;

// The start status stays valid and the active flag stays true unless a test sets them.
CSchedule Entry(std::string index, DATE start, std::int32_t interval, std::int32_t unit,
                bool update) {
    CSchedule e;
    e.m_strIndex = std::move(index);
    e.m_start = start;
    e.m_nInterval = interval;
    e.m_nUnit = unit;
    e.m_bJustUpdate = update;
    return e;
}

// Values above 127 still give the intended byte, since the cast to char keeps the low 8 bits.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(ScheduleFileTest, OneEntryHasTheDesignedBytes) {
    // 03:00 as a time alone is 0.125 days; build daily, active.
    const std::string expected = Bytes({1, 0, 0, 0, 1, 0,   0,    0,     // version, count
                                        1, 0, 0, 0, 3, '/', 'a',  ' ',   // entry version, path
                                        0, 0, 0, 0,                      // start status
                                        0, 0, 0, 0, 0, 0,   0xC0, 0x3F,  // 0.125
                                        1, 0, 0, 0, 1, 0,   0,    0,     // interval, unit
                                        0, 0, 0, 0, 1, 0,   0,    0});   // update, active
    // The path's trailing space shows that path bytes are written exactly as given.
    EXPECT_EQ(EncodeSchedule({Entry("/a ", 0.125, 1, 1, false)}), expected);
    // An empty schedule is only the 8-byte header: version 1 and a count of 0.
    EXPECT_EQ(EncodeSchedule({}), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ScheduleFileTest, RoundTripKeepsEveryFieldAndPathLength) {
    // The path lengths sit on both sides of each prefix boundary, one path is not UTF-8, and the
    // unit 7 and negative fields are stored as they are.
    std::vector<CSchedule> schedule = {
        Entry("", 0.125, 1, 1, false),
        Entry("/idx/\xff\xfe not UTF-8 \"quoted\" 'x'.Tov", 46000.5, 2, 2, true),
        Entry(std::string(254, 'a'), -1.25, 0, 0, false),
        Entry(std::string(255, 'b'), 2958465.0, -2147483647 - 1, 7, true),
        Entry(std::string(65533, 'c'), 45000.75, 30, 3, false),
        Entry(std::string(65534, 'd'), 45001.0, 1, 1, true),
        Entry(std::string(70000, 'e'), 45002.0, 1, 1, false),
    };
    // Non-default values, so the round trip also covers the status and the active flag.
    schedule[1].m_startStatus = DateStatus::null;
    schedule[2].m_bActive = false;
    const std::string bytes = EncodeSchedule(schedule);
    const ScheduleRead read = DecodeSchedule(bytes);
    EXPECT_EQ(read.outcome, ScheduleRead::Outcome::ok) << read.reason;
    // The defaulted operator== compares every field, the path included.
    EXPECT_EQ(read.entries, schedule);

    // The length prefixes: one byte below 255, then 0xFF and 16 bits below
    // 65534, then 0xFF 0xFFFF and 32 bits.
    struct Case {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string one = EncodeSchedule({Entry(std::string(c.length, 'x'), 0, 1, 1, false)});
        // The prefix starts at offset 12, after the 8-byte header and the entry version. The 28
        // bytes after the path are the status (4), the start (8) and four 32-bit fields (16).
        EXPECT_EQ(one.substr(12, c.prefix.size()), c.prefix);
        EXPECT_EQ(one.size(), 12 + c.prefix.size() + c.length + 28);
    }
}

TEST(ScheduleFileTest, DamageKeepsTheEntriesBeforeIt) {
    const std::vector<CSchedule> two = {Entry("/one.Tov", 0.125, 1, 1, false),
                                        Entry("/two.Tov", 0.25, 2, 2, true)};
    const std::string good = EncodeSchedule(two);
    // 8 + 4 + 1 + 8 + 28 = 49: header, entry version, a one-byte prefix, the 8 bytes of
    // "/one.Tov", and the fixed fields.
    const std::size_t firstEnd = 8 + 4 + 1 + 8 + 28;
    std::string badVersion = good;
    // Sets the low byte of the second entry's version to 7.
    badVersion[firstEnd] = 7;
    std::string tooMany = good;
    // The low byte of the count: the file claims 5 entries but holds 2.
    tooMany[4] = 5;
    std::string negative = good;
    // The high byte of the count, which makes the count negative.
    negative[7] = static_cast<char>(0x80);
    std::string longPath = good;
    // The second entry's prefix byte becomes an escape, so the next two path bytes are read as a
    // length that is longer than the bytes left.
    longPath[firstEnd + 4] = static_cast<char>(0xFF);  // 0xFF then 16 bits of path bytes
    std::string version2 = good;
    // The low byte of the file version becomes 2.
    version2[0] = 2;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t entries;
    } cases[] = {
        {"an empty file", "", 0},
        {"only the version", good.substr(0, 4), 0},
        {"a version-2 file", version2, 0},
        {"a second entry of version 7", badVersion, 1},
        {"a file cut inside the second entry", good.substr(0, good.size() - 3), 1},
        {"a file cut inside the first path", good.substr(0, 8 + 4 + 3), 0},
        {"a count larger than the file", tooMany, 2},
        {"a negative count", negative, 2},
        {"a path longer than the bytes left", longPath, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScheduleRead read = DecodeSchedule(c.bytes);
        EXPECT_EQ(read.outcome, ScheduleRead::Outcome::damaged);
        EXPECT_FALSE(read.reason.empty());
        // ASSERT stops before entries past the end are indexed.
        ASSERT_EQ(read.entries.size(), c.entries);
        for (std::size_t i = 0; i < c.entries; ++i) EXPECT_EQ(read.entries[i], two[i]);
    }
    EXPECT_EQ(DecodeSchedule(version2).reason, "the file has version 2");

    // What follows the last entry is not read and is no damage.
    const ScheduleRead trailing = DecodeSchedule(good + "x\x01\x02");
    EXPECT_EQ(trailing.outcome, ScheduleRead::Outcome::ok);
    EXPECT_EQ(trailing.entries, two);
}

TEST(ScheduleFileTest, FlagsAreSetOnlyByExactlyOne) {
    std::string bytes = EncodeSchedule({Entry("/x", 0, 1, 1, true)});
    // size - 8 is the low byte of the just-update field and size - 4 that of active; the 2 reads
    // as false.
    bytes[bytes.size() - 8] = 2;  // just-update
    bytes[bytes.size() - 4] = 1;  // active
    const ScheduleRead read = DecodeSchedule(bytes);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_FALSE(read.entries[0].m_bJustUpdate);
    EXPECT_TRUE(read.entries[0].m_bActive);
}

class ScheduleFileDiskTest : public ::testing::Test {
protected:
    // Each test gets its own folder, removed afterwards with everything left in it.
    void SetUp() override { m_folder = MakeTestFolder("schedulefile_"); }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(ScheduleFileDiskTest, MissingUnreadableAndWrittenFiles) {
    EXPECT_EQ(ReadScheduleFile((m_folder / "none.dat").string()).outcome,
              ScheduleRead::Outcome::missing);
    // A folder at the path reads as unreadable with a reason, not as missing.
    fs::create_directory(m_folder / "folder.dat");
    const ScheduleRead folder = ReadScheduleFile((m_folder / "folder.dat").string());
    EXPECT_EQ(folder.outcome, ScheduleRead::Outcome::unreadable);
    EXPECT_FALSE(folder.reason.empty());

    const std::vector<CSchedule> schedule = {Entry("/a.Tov", 0.125, 1, 1, true)};
    // Both folders "new" and "tovrin" are missing, so the write must create them.
    const std::string path = (m_folder / "new/tovrin/schedule.dat").string();
    int err = 0;
    ASSERT_TRUE(WriteScheduleFile(path, schedule, err)) << err;
    const ScheduleRead back = ReadScheduleFile(path);
    EXPECT_EQ(back.outcome, ScheduleRead::Outcome::ok);
    EXPECT_EQ(back.entries, schedule);
}

TEST_F(ScheduleFileDiskTest, LeftoversOfAKilledSaveAreRemovedAtTheStart) {
    const std::string path = (m_folder / "schedule.dat").string();
    int err = 0;
    ASSERT_TRUE(WriteScheduleFile(path, {Entry("/a.Tov", 0.125, 1, 1, true)}, err));
    // The child creates a replacement sibling and exits, so the sibling's writer is gone when the
    // sweep runs.
    ASSERT_EQ(RunInChildProcesses(1, [&](int) {
                  std::string sibling;
                  int e = 0;
                  return CreateReplacementSibling(path, sibling, e) ? 0 : 1;
              }),
              0);
    // The file and its leftover sibling.
    ASSERT_EQ(std::distance(fs::directory_iterator(m_folder), {}), 2);
    RemoveScheduleLeftovers(path);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), {}), 1);
    EXPECT_EQ(ReadScheduleFile(path).outcome, ScheduleRead::Outcome::ok);
}

TEST_F(ScheduleFileDiskTest, FailedSaveKeepsTheOldFileByteForByte) {
    // A name so long that no temporary sibling can be made beside it.
    const fs::path path = m_folder / std::string(250, 's');
    // The old bytes end in "tail", which EncodeSchedule never writes, so an equal read afterwards
    // shows the file was not rewritten.
    const std::string old = EncodeSchedule({Entry("/old.Tov", 0.125, 1, 1, false)}) + "tail";
    WriteAll(path, old);
    int err = 0;
    EXPECT_FALSE(WriteScheduleFile(path.string(), {Entry("/new.Tov", 0.5, 2, 2, true)}, err));
    EXPECT_NE(err, 0);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), {}), 1) << "no sibling left behind";
}

TEST_F(ScheduleFileDiskTest, DamagedFilesAreKeptUnderFreeNames) {
    const fs::path path = m_folder / "schedule.dat";
    // Version 1 followed by a count cut after one byte.
    WriteAll(path, Bytes({1, 0, 0, 0, 9}));
    std::string copy;
    int err = 0;
    ASSERT_TRUE(KeepDamagedCopy(path.string(), copy, err)) << err;
    EXPECT_EQ(copy, path.string() + ".damaged");
    // The second damaged file takes the next free name, and the first copy keeps its bytes.
    WriteAll(path, Bytes({2, 0, 0, 0}));
    ASSERT_TRUE(KeepDamagedCopy(path.string(), copy, err)) << err;
    EXPECT_EQ(copy, path.string() + ".damaged1");
    EXPECT_EQ(ReadAll(m_folder / "schedule.dat.damaged"), Bytes({1, 0, 0, 0, 9}));
    EXPECT_EQ(ReadAll(copy), Bytes({2, 0, 0, 0}));

    // Too large to be read at all: it is told so, and kept as promised.
    fs::resize_file(path, (256u << 20) + 1);
    const ScheduleRead huge = ReadScheduleFile(path.string());
    EXPECT_EQ(huge.outcome, ScheduleRead::Outcome::unreadable);
    EXPECT_EQ(huge.reason, "the file is larger than 256 MiB, far larger than any schedule");
    ASSERT_TRUE(KeepDamagedCopy(path.string(), copy, err)) << err;
    // Moved, not copied: the size carries over and nothing is left at the original path.
    EXPECT_EQ(copy, path.string() + ".damaged2");
    EXPECT_EQ(fs::file_size(copy), (256u << 20) + 1);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
