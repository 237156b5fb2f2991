/*
 * Exercises the saving and loading of an index part, each test in its own temporary folder with a
 * headless app that records every message box and password prompt. The cases cover a saved index
 * that reloads unchanged, the zip password that is stored only in scrambled form or prompted for,
 * older schemas written field by field as they were laid out, schema numbers out of range, and
 * companion files changed after a save. A derived fixture then feeds truncated, altered or
 * mismatched documents to a load and requires that each one either succeeds and stays usable or
 * throws, leaving both the index and the files on disk as they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "criteria/searchcriteria.h"
#include "host/headlessapp.h"
#include "host/strings.h"
#include "index/fileindex.h"
#include "index/indextesting.h"
#include "query/hitmap.h"

namespace fs = std::filesystem;

namespace {

// The texts behind the three ids that LoadPart shows: an old index that will be rebuilt, the
// prompt for the zip password, and companions changed since the save. Tests compare against these
// rather than against fixed wording.
const std::string kOldIndexText = LoadAppString(40025);
const std::string kPasswordText = LoadAppString(40006);
const std::string kModifiedText = LoadAppString(40008);

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Size and modification time: enough to see that a load changed nothing.
std::string Stamp(const std::string& path) {
    // Returns "missing" when the file cannot be stat'ed, so a companion that a load deleted also
    // changes the stamp.
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) return "missing";
    return std::to_string(status.m_size) + "@" + std::to_string(status.m_mtime);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Truncating replaces the whole file, so a shorter damaged copy leaves no trailing bytes from
    // an earlier write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const auto& t : texts)
        if (t == text) return true;
    return false;
}

class IndexSerializeTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The random suffix keeps reruns and parallel runs of the same test apart; the folder is
        // cleared first in case a previous run left it behind.
        m_dir = fs::path(testing::TempDir()) /
                (std::string("tovrin_serialize_") + info->test_suite_name() + "_" + info->name() +
                 "_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "tmp");
        // Temporary files that the stores create go under the test folder, so TearDown removes
        // them along with the rest.
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
        // The companions are named after this document: idx.fil, idx.wor, idx.ski and idx.off, as
        // the first test checks.
        m_path = Path("idx.Tov");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    void Save(CFileIndex& index, const std::string& path) { SaveIndexDocument(index, path); }

    // Reads file as the index document whose companions are named after
    // docPath (the same file unless a test loads a changed copy).
    void Load(CFileIndex& index, const std::string& file, const std::string& docPath) {
        CPathDocument doc(docPath);
        CFile in(file, CFile::modeRead | CFile::shareDenyWrite);
        // Serialize asserts that the archive has a document, because the stores take their
        // companion names from it.
        CArchive ar(&in, CArchive::load, &doc);
        index.Serialize(ar);
    }
    void Load(CFileIndex& index, const std::string& path) { Load(index, path, path); }

    // Writes an index part of an older schema as such an index held it,
    // with the stores of a small index (or none).
    void WriteSchema(const std::string& path, DWORD schema, bool withStores) {
        CFileIndex source;
        if (withStores) FillSmallIndex(source);
        CPathDocument doc(path);
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, &doc);
        ar.WriteDword(schema);
        ar.WriteStringList({"/old/root/"});
        ar.WriteStringList({"/old/root/skip/"});
        ar.WriteObject(source.m_pFiles.get());
        ar.WriteObject(source.m_pWords.get());
        ar.WriteObject(source.m_pSkipWords.get());
        // Schemas up to 12 hold an extra postings object, which LoadPart reads and discards.
        if (schema <= 12) ar.WriteObject(source.m_pLinks.get());
        ar.WriteObject(source.m_pLinks.get());
        ar.WriteDword(1600000000);  // last build
        ar.WriteDword(source.m_nFiles);
        ar.WriteDword(source.m_nWords);
        // The byte counter is written as 999, a value that nothing else sets.
        ar.WriteDword(999);
        if (schema >= 14) ar.WriteDword(source.m_nContentFiles);
        if (schema >= 2) ar.WriteByte(1);  // zip as folders
        if (schema >= 3) ar.WriteByte(2);  // numbers anywhere
        // From schema 11 the language flags are a DWORD; schemas 4 to 10 hold a single byte.
        if (schema >= 11)
            ar.WriteDword(0x10);
        else if (schema >= 4)
            ar.WriteByte(0x10);
        if (schema >= 5) {
            ar.WriteString("#");
            ar.WriteString("-");
        }
        if (schema >= 6) ar.WriteDword(0);  // DOS text off
        if (schema >= 8) {
            ar.WriteDword(4);
            ar.WriteDword(40);
        }
        if (schema >= 9) ar.WriteDword(0);  // no word counts
        if (schema >= 15) ar.WriteDword(0);
        if (schema >= 16) ar.WriteString("mylist");
        // The four flag bytes (store password, encrypt, restrict copy, has password) are all zero,
        // so no password string follows.
        if (schema >= 17) {
            ar.WriteByte(0);
            ar.WriteByte(0);
            ar.WriteByte(0);
            ar.WriteByte(0);
        }
        ar.Close();
        file.Close();
    }

    fs::path m_dir;
    std::string m_path;
    CHeadlessApp m_app;
};

TEST_F(IndexSerializeTest, SavedIndexLoadsWithTheSameRecordsAndOptions) {
    CFileIndex saved;
    FillSmallIndex(saved);
    Save(saved, m_path);
    const std::string bytes = ReadBytes(m_path);
    ASSERT_GE(bytes.size(), 4u);
    // The first four bytes are the schema as a little-endian DWORD: 17 is 0x11 followed by three
    // zero bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x11\0\0\0", 4));
    for (const char* ext : {"fil", "wor", "ski", "off"})
        EXPECT_TRUE(fs::exists(Path(std::string("idx.") + ext))) << ext;
    // Saving sets the archive time from the companions, so right after a save nothing counts as
    // modified.
    EXPECT_FALSE(saved.CompanionFilesModified());

    CFileIndex loaded;
    Load(loaded, m_path);
    EXPECT_EQ(DescribeIndex(loaded), DescribeIndex(saved));
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
    EXPECT_TRUE(m_app.GetPasswordPrompts().empty());
    EXPECT_FALSE(loaded.CompanionFilesModified());
    // The tables follow the loaded options (numbers anywhere, '_' added).
    EXPECT_TRUE(loaded.m_wordStart[BYTE('7')]);
    EXPECT_TRUE(loaded.m_wordStart[BYTE('_')]);
}

TEST_F(IndexSerializeTest, NeverBuiltIndexSavesNoStoresAndReloads) {
    CFileIndex saved;
    saved.m_include = {"/home/me/"};
    Save(saved, m_path);
    CFileIndex loaded;
    Load(loaded, m_path);
    EXPECT_EQ(DescribeIndex(loaded), DescribeIndex(saved));
    // A never-built index writes null stores and loads none; CompanionFilesModified skips absent
    // stores, so no message appears.
    EXPECT_FALSE(loaded.m_pFiles);
    // No store, nothing to be changed behind its back.
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

TEST_F(IndexSerializeTest, ZipPasswordIsStoredOnlyScrambledAndPromptedWhenNotStored) {
    const std::string secret = "Open-Sesame";
    struct Case {
        const char* name;
        std::string password;
        BYTE store;
        bool commandLine;
        std::optional<std::string> typed;  // the prompt's answer; none cancels
        std::string expectLoaded;
        bool expectPrompt;
    };
    // "kept" marks a password that the load leaves unchanged. With no password the has-password
    // flag is 0, so nothing is read or asked. A cancelled prompt and command-line mode also leave
    // the earlier value.
    const std::vector<Case> cases = {
        {"no password", "", 1, false, std::string("typed"), "kept", false},
        {"stored", secret, 1, false, std::string("typed"), secret, false},
        {"not stored, typed", secret, 0, false, std::string("typed"), "typed", true},
        {"not stored, cancelled", secret, 0, false, std::nullopt, "kept", true},
        {"not stored, command line", secret, 0, true, std::string("typed"), "kept", false},
    };
    for (const Case& c : cases) {
        m_app.ClearMessages();
        CFileIndex saved;
        FillSmallIndex(saved);
        saved.SetZipEncrypt(c.password, c.store, 1, 0);
        Save(saved, m_path);
        const std::string bytes = ReadBytes(m_path);
        // Checked in every case, including the stored one: only the scrambled form may ever reach
        // the document.
        EXPECT_EQ(bytes.find(secret), std::string::npos) << c.name;
        // The part ends with the flags, has-password and the scrambled string.
        if (c.password.empty()) {
            // For no password, the last four bytes are store 1, encrypt 1, restrict 0 and
            // has-password 0, as written by SetZipEncrypt(..., 1, 0).
            EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x01\x01\x00\x00", 4)) << c.name;
        } else if (c.store) {
            // Scrambling doubles the length. The test expects one length byte n just before the
            // scrambled string, and the has-password byte 1 before that. "Open-Sesame" gives n =
            // 22.
            const std::size_t n = 2 * c.password.size();
            EXPECT_EQ(BYTE(bytes[bytes.size() - n - 1]), n) << c.name;
            EXPECT_EQ(BYTE(bytes[bytes.size() - n - 2]), 1) << c.name;
        } else {
            // Not stored: store 0, encrypt 1, restrict 0 and has-password 1, and no string
            // follows.
            EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\x01\x00\x01", 4)) << c.name;
        }

        m_app.SetCommandLineMode(c.commandLine);
        m_app.SetPassword(c.typed);
        const std::size_t promptsBefore = m_app.GetPasswordPrompts().size();
        CFileIndex loaded;
        // Preset, so that a load which does not set a password shows up as "kept".
        loaded.m_strZipPassword = "kept";
        Load(loaded, m_path);
        // Reset at once, so that later cases and tests start outside command-line mode.
        m_app.SetCommandLineMode(false);
        EXPECT_EQ(loaded.m_strZipPassword, c.expectLoaded) << c.name;
        EXPECT_EQ(loaded.m_bStorePassword, c.store) << c.name;
        EXPECT_EQ(loaded.m_bEncrypt, 1) << c.name;
        const auto prompts = m_app.GetPasswordPrompts();
        EXPECT_EQ(prompts.size() - promptsBefore, c.expectPrompt ? 1u : 0u) << c.name;
        if (c.expectPrompt) {
            EXPECT_EQ(prompts.back(), kPasswordText) << c.name;
        }
        // Neither the secret nor anything derived from the prompt may appear in a message text.
        for (const auto& text : m_app.GetMessageTexts())
            EXPECT_EQ(text.find(secret), std::string::npos) << c.name;
    }
}

TEST(ScramblePassword, IsTwiceAsLongReversibleAndDifferentEachTime) {
    // Covers the empty string, a single byte, a byte above 0x7F with an embedded NUL, and 300
    // bytes. The last makes ScrambleKey's 31 * i wrap around the byte several times.
    for (const std::string& password : {std::string(), std::string("a"), std::string("p\xE9 w\0rd", 7),
                                       std::string(300, 'x')}) {
        const std::string a = CFileIndex::ScramblePassword(password);
        EXPECT_EQ(a.size(), 2 * password.size());
        EXPECT_EQ(CFileIndex::UnscramblePassword(a), password);
        // The pads are random, so two scrambles of a short password can coincide by chance: for
        // "a" that happens once in 256. From 8 bytes on, a collision or an accidental plain copy
        // is too unlikely to make the test flaky.
        if (password.size() >= 8) {
            EXPECT_NE(a, CFileIndex::ScramblePassword(password));
            EXPECT_EQ(a.find(password), std::string::npos);
        }
    }
    // A damaged string (odd length) gives no password rather than garbage.
    EXPECT_EQ(CFileIndex::UnscramblePassword("abc"), "");
}

// Each case lists what the loaded index should hold. Where a schema lacks a field, the expected
// value is the one preset below or LoadPart's fixed default: DOS text 1, minimum length 3 and
// maximum length 0.
TEST_F(IndexSerializeTest, OlderSchemasLoadAsTheirLayoutSays) {
    struct Case {
        DWORD schema;
        bool oldIndex;         // rebuilt, message 40025
        DWORD dosText;         // expected after the load
        DWORD minLen, maxLen;  // expected
        DWORD numbers;
        DWORD languages;
        std::string added;
        DWORD contentFiles;  // before a rebuild empties the counters
    };
    const std::vector<Case> cases = {
        {1, true, 1, 3, 0, 7, 0x01, "", 0},     {2, true, 1, 3, 0, 7, 0x01, "", 0},
        {4, true, 1, 3, 0, 2, 0x10, "", 0},     {5, true, 1, 3, 0, 2, 0x10, "#", 0},
        {6, true, 0, 3, 0, 2, 0x10, "#", 0},    {7, true, 0, 3, 0, 2, 0x10, "#", 0},
        {8, true, 0, 4, 40, 2, 0x10, "#", 0},   {11, true, 0, 4, 40, 2, 0x10, "#", 0},
        {12, true, 0, 4, 40, 2, 0x10, "#", 0},  {13, true, 0, 4, 40, 2, 0x10, "#", 0},
        {15, true, 0, 4, 40, 2, 0x10, "#", 0},  {16, false, 0, 4, 40, 2, 0x10, "#", 3},
        {17, false, 0, 4, 40, 2, 0x10, "#", 3},
    };
    for (const Case& c : cases) {
        for (bool withStores : {false, true}) {
            const std::string name = "schema " + std::to_string(c.schema) +
                                     (withStores ? " with stores" : " without stores");
            m_app.ClearMessages();
            const std::string path = Path("s" + std::to_string(c.schema) + ".Tov");
            WriteSchema(path, c.schema, withStores);
            // A companion touched after the save: only schema 17 checks.
            if (withStores) CFile::SetModifiedTime(Path("s" + std::to_string(c.schema) + ".wor"),
                                                   std::time(nullptr) + 100);

            CFileIndex loaded;
            // These presets are what schemas without the matching field must keep. For example,
            // schema 1 leaves numbers at 7 and languages at 0x01.
            loaded.m_nNumbers = 7;
            loaded.m_nLanguages = 0x01;
            loaded.m_bStorePassword = 1;
            loaded.m_strZipPassword = "before";
            loaded.m_strSkipFile = "skip";
            ASSERT_NO_THROW(Load(loaded, path)) << name;
            const auto texts = m_app.GetMessageTexts();
            EXPECT_EQ(Contains(texts, kOldIndexText), c.oldIndex) << name;
            EXPECT_EQ(Contains(texts, kModifiedText), withStores && c.schema == 17) << name;
            EXPECT_TRUE(m_app.GetPasswordPrompts().empty()) << name;
            EXPECT_EQ(loaded.m_include, std::vector<std::string>{"/old/root/"}) << name;
            EXPECT_EQ(loaded.m_exclude, std::vector<std::string>{"/old/root/skip/"}) << name;
            EXPECT_EQ(loaded.m_bDosText, c.dosText) << name;
            EXPECT_EQ(loaded.m_nMinWordLen, c.minLen) << name;
            EXPECT_EQ(loaded.m_nMaxWordLen, c.maxLen) << name;
            EXPECT_EQ(loaded.m_nNumbers, c.numbers) << name;
            EXPECT_EQ(loaded.m_nLanguages, c.languages) << name;
            EXPECT_EQ(loaded.m_strAddedChars, c.added) << name;
            // Zip-as-folders is 1 from schema 2, where WriteSchema writes it; before that the test
            // expects the fresh index's 0.
            EXPECT_EQ(loaded.m_bZipAsFolders, c.schema >= 2 ? 1u : 0u) << name;
            EXPECT_EQ(loaded.m_bWordCounts, c.schema >= 9 ? 0u : 1u) << name;
            EXPECT_EQ(loaded.m_bTrackAll, c.schema >= 15 ? 0 : 1) << name;
            EXPECT_EQ(loaded.m_strSkipFile, c.schema >= 16 ? "mylist" : "skip") << name;
            // Zip settings only from schema 17 (which stores them all off).
            EXPECT_EQ(loaded.m_bStorePassword, c.schema == 17 ? 0 : 1) << name;
            // No schema here stores a password: schema 17 writes has-password 0. So every load
            // leaves the preset and asks for nothing.
            EXPECT_EQ(loaded.m_strZipPassword, "before") << name;
            if (c.oldIndex) {
                // Below schema 16 CreateStorages empties the stores, the counters and the
                // last-build time. The skip words are kept as loaded, so they exist only when
                // stores were written.
                EXPECT_EQ(loaded.m_tLastBuild, 0) << name;
                EXPECT_EQ(loaded.m_nFiles, 0u) << name;
                EXPECT_EQ(loaded.m_nWords, 0u) << name;
                ASSERT_TRUE(loaded.m_pFiles && loaded.m_pWords) << name;
                EXPECT_EQ(loaded.m_pFiles->GetRecordCount(), 0u) << name;
                EXPECT_EQ(loaded.m_pWords->GetRecordCount(), 0u) << name;
                EXPECT_FALSE(loaded.m_pLinks) << name;
                EXPECT_EQ(bool(loaded.m_pSkipWords), withStores) << name;
            } else {
                EXPECT_EQ(loaded.m_tLastBuild, 1600000000) << name;
                // The kept content-file count goes through the clamp to the file store's record
                // limit; without stores that limit is 0.
                EXPECT_EQ(loaded.m_nContentFiles, withStores ? c.contentFiles : 0u) << name;
                EXPECT_EQ(loaded.m_pFiles ? loaded.m_pFiles->GetRecordCount() : 0u,
                          withStores ? 5u : 0u)
                    << name;
            }
        }
    }
}

TEST_F(IndexSerializeTest, SchemaOutsideOneToSeventeenIsRefused) {
    // Patches the schema into a valid schema-17 part. For 18, byte 0 becomes 0x12 and bytes 1 to 3
    // become 0. For 0xFFFFFFFF all four bytes become 0xFF. For 0 all four become 0.
    for (DWORD schema : {0u, 18u, 0xFFFFFFFFu}) {
        WriteSchema(m_path, 17, false);
        std::string bytes = ReadBytes(m_path);
        bytes[0] = char(schema);
        bytes[1] = bytes[2] = bytes[3] = char(schema >> 8);
        WriteBytes(m_path, bytes);
        CFileIndex loaded;
        try {
            Load(loaded, m_path);
            ADD_FAILURE() << "schema " << schema << " loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema) << schema;
        }
    }
}

// Each companion in turn is dated 100 seconds ahead, then restored, so that only one companion
// differs in each round.
TEST_F(IndexSerializeTest, CompanionChangedAfterTheSaveIsReported) {
    CFileIndex saved;
    FillSmallIndex(saved);
    Save(saved, m_path);
    for (const char* ext : {"wor", "fil", "off"}) {
        const std::string companion = Path(std::string("idx.") + ext);
        CFileStatus status;
        ASSERT_TRUE(CFile::GetStatus(companion, status));
        CFile::SetModifiedTime(companion, std::time(nullptr) + 100);
        for (bool commandLine : {false, true}) {
            m_app.ClearMessages();
            m_app.SetCommandLineMode(commandLine);
            CFileIndex loaded;
            Load(loaded, m_path);
            m_app.SetCommandLineMode(false);
            // Reported, and the index stays loaded and usable.
            EXPECT_EQ(Contains(m_app.GetMessageTexts(), kModifiedText), !commandLine) << ext;
            EXPECT_TRUE(loaded.CompanionFilesModified()) << ext;
            EXPECT_EQ(DescribeIndex(loaded), DescribeIndex(saved)) << ext;
        }
        CFile::SetModifiedTime(companion, status.m_mtime);
    }
}

TEST_F(IndexSerializeTest, CompanionTimesAreComparedToTheNanosecond) {
    // The companions' own times, even ones ahead of the clock, are the save's;
    // any change after it is newer, also within the same second.
    for (const int ahead : {0, 5}) {
        SCOPED_TRACE(ahead);
        CFileIndex saved;
        FillSmallIndex(saved);
        for (const CFileMemory* memory : {&saved.m_pFiles->GetMemory(), &saved.m_pWords->GetMemory(),
                                          &saved.m_pLinks->GetMemory()})
            CFile::SetModifiedTime(memory->GetFileName(), std::time(nullptr) + ahead);
        Save(saved, m_path);
        EXPECT_FALSE(saved.CompanionFilesModified());
        const std::string wor = saved.m_pWords->GetMemory().GetFileName();
        const auto time = fs::last_write_time(wor);
        // One nanosecond later within the same second must count as modified; comparing whole
        // seconds alone would miss it.
        fs::last_write_time(wor, time + std::chrono::nanoseconds(1));
        EXPECT_TRUE(saved.CompanionFilesModified());
        fs::last_write_time(wor, time);
        EXPECT_FALSE(saved.CompanionFilesModified());
        // Without this reset, the next round's index would reuse the same temporary companion
        // files.
        saved.ResetIndex();
    }
}

// Loads each damaged form of a saved index into an index that already holds
// something: the load either succeeds or throws, and a throw leaves the index
// and every file on disk as they were.
class DamagedIndexTest : public IndexSerializeTest {
protected:
    void SetUp() override {
        IndexSerializeTest::SetUp();
        CFileIndex saved;
        // 50 records keep the document small enough that every byte offset near the fields can be
        // tried.
        FillSmallIndex(saved, 50);  // a small document: every offset can be tried
        // A stored password adds the scrambled string to the part, so damage to it is tried as
        // well.
        saved.SetZipEncrypt("pw", 1, 0, 0);
        Save(saved, m_path);
        m_good = ReadBytes(m_path);
        m_expected = DescribeIndex(saved);
        for (const char* ext : kExtensions) {
            m_companions.push_back(ReadBytes(Companion(ext)));
            m_stamps.push_back(Stamp(Companion(ext)));
        }
    }
    void TearDown() override {
        int i = 0;
        // Damaged loads must never write to the companions of the good document.
        for (const char* ext : kExtensions) EXPECT_EQ(ReadBytes(Companion(ext)), m_companions[i++]);
        IndexSerializeTest::TearDown();
    }

    static constexpr const char* kExtensions[] = {"fil", "wor", "ski", "off"};
    std::string Companion(const char* ext) const { return Path(std::string("idx.") + ext); }

    // True when the load threw.
    bool LoadDamaged(const std::string& bytes, const std::string& name) {
        // The damaged copy has its own file name but is loaded with m_path as the document, so its
        // stores open the good companions.
        const std::string copy = Path("damaged.Tov");
        WriteBytes(copy, bytes);
        CFileIndex index;
        // Preset values make any partial change by a failed load visible in the description.
        index.m_include = {"/before/"};
        index.m_nNumbers = 1;
        const std::string before = DescribeIndex(index);
        bool threw = false;
        try {
            Load(index, copy, m_path);
        } catch (const CArchiveException&) {
            threw = true;
        } catch (const CUserException&) {
            threw = true;
        }
        if (threw) {
            // LoadPart fills a LoadedPart and assigns nothing until the whole part has been read,
            // so a throw must leave this description unchanged.
            EXPECT_EQ(DescribeIndex(index), before) << name;
        } else {
            // What the open did not read is checked where it is reached: a
            // search and the check before an update work or refuse it.
            UseLoaded(index);
        }
        // Neither the good document nor any companion's size or time may change, whatever the load
        // did.
        EXPECT_EQ(ReadBytes(m_path), m_good) << name;
        int i = 0;
        for (const char* ext : kExtensions) EXPECT_EQ(Stamp(Companion(ext)), m_stamps[i++]) << name;
        return threw;
    }

    static void UseLoaded(CFileIndex& index) {
        for (const char* phrase : {"apple", "cherry | plum", "ch*", "", "pear"}) {
            try {
                // The bucket count comes from m_nFiles, which the load clamps to the file store's
                // record limit, so a damaged counter cannot inflate it beyond that.
                CHitMap map(CHitMap::BucketsFor(index.m_nFiles));
                // A damaged store may be refused only when a search reaches it. Only
                // CArchiveException is tolerated; any other exception fails the test.
                index.Search(phrase, CSearchCriteria(), map);
            } catch (const CArchiveException&) {
            }
        }
        // The file store is walked as a text store here, in the same way as the two word stores.
        for (CTextStorage* store : {static_cast<CTextStorage*>(index.m_pFiles.get()),
                                    index.m_pWords.get(), index.m_pSkipWords.get()}) {
            try {
                if (store) store->CheckAll();
            } catch (const CArchiveException&) {
            }
        }
    }

    std::string m_good;
    std::string m_expected;
    std::vector<std::string> m_companions;
    std::vector<std::string> m_stamps;
};

TEST_F(DamagedIndexTest, EveryTruncationIsRefused) {
    std::vector<std::size_t> lengths;
    // Every length around the fields and store headers, a sample inside the
    // bucket arrays.
    for (std::size_t n = 0; n < m_good.size(); n += (n < 300 || n + 300 > m_good.size()) ? 1 : 53)
        lengths.push_back(n);
    for (std::size_t n : lengths)
        EXPECT_TRUE(LoadDamaged(m_good.substr(0, n), "truncated at " + std::to_string(n)));
}

TEST_F(DamagedIndexTest, ChangedBytesNeverCrashAndAFailedLoadKeepsTheIndex) {
    std::mt19937 random(7);
    int refused = 0;
    // Steps by 1 over the first 120 and last 200 bytes and by 97 between. At each offset the byte
    // is set to 0x00, 0xFF and one random byte from a fixed seed, skipping any value the byte
    // already has.
    for (std::size_t at = 0; at < m_good.size(); at += (at < 120 || at + 200 > m_good.size()) ? 1 : 97) {
        for (BYTE value : {BYTE(0x00), BYTE(0xFF), BYTE(random())}) {
            std::string bytes = m_good;
            if (BYTE(bytes[at]) == value) continue;
            bytes[at] = char(value);
            refused += LoadDamaged(bytes, "byte " + std::to_string(at) + " := " + std::to_string(value));
        }
    }
    // Most single-byte changes must be refused; more than 50 refusals shows that the checks are
    // active.
    EXPECT_GT(refused, 50);
}

TEST_F(DamagedIndexTest, ShortOrMissingCompanionIsRefused) {
    for (const char* ext : {"fil", "wor", "ski", "off"}) {
        const std::string companion = Path(std::string("idx.") + ext);
        const std::string good = ReadBytes(companion);
        for (bool missing : {false, true}) {
            if (missing)
                fs::remove(companion);
            else
                WriteBytes(companion, good.substr(0, good.size() / 2));
            CFileIndex index;
            index.m_include = {"/before/"};
            const std::string before = DescribeIndex(index);
            // The stores report a short or missing companion as a CUserException, and the preset
            // index stays as it was.
            EXPECT_THROW(Load(index, m_path), CUserException) << ext << missing;
            EXPECT_EQ(DescribeIndex(index), before) << ext;
            // Restored after each try, so every round starts from the good companion.
            WriteBytes(companion, good);
        }
    }
    // Put back, the same files load again.
    CFileIndex index;
    Load(index, m_path);
    EXPECT_EQ(DescribeIndex(index), m_expected);
}

TEST_F(DamagedIndexTest, ListEntriesNoSavedIndexHoldsAreRefused) {
    // One damaged count makes the following bytes read as thousands of
    // entries, mostly empty; an update of that index would walk from "/".
    std::string bytes = m_good;
    // Bytes 4 and 5 hold the include count in little-endian order; 0x02 and 0x80 make it 0x8002,
    // or 32770 entries.
    bytes[4] = '\x02';
    bytes[5] = '\x80';
    EXPECT_TRUE(LoadDamaged(bytes, "include count 0x8002"));

    struct Case {
        std::vector<std::string> include;
        std::vector<std::string> exclude;
        bool refused;
    };
    // Accepted entries: a rooted path, "*:" and "+:" on every fixed file system, drive-relative
    // entries and exclude patterns. Refused: an empty entry, and any entry holding a tab or
    // newline.
    const Case cases[] = {
        {{"/home/u/", "*:/docs/*.txt", "+:"}, {"*.o", "/tmp/*"}, false},
        {{""}, {}, true},
        {{"home/u/", "./docs/*", "*.txt"}, {}, false},  // drive-relative
        {{"/home/u/\t/srv/"}, {}, true},
        {{"/home/u/"}, {""}, true},
        {{"/home/u/"}, {"*.o\n"}, true},
    };
    // The two lists of the saved index (short entries only) are replaced.
    std::size_t end = 4;
    for (int l = 0; l < 2; ++l) {
        const std::size_t count = BYTE(m_good[end]) | BYTE(m_good[end + 1]) << 8;
        end += 2;
        for (std::size_t i = 0; i < count; ++i) end += 1 + BYTE(m_good[end]);
    }
    auto list = [](const std::vector<std::string>& entries) {
        // Encodes a list the same way: a count byte, a zero high byte, then each entry with its
        // length byte. This holds only for fewer than 256 entries of fewer than 256 bytes.
        std::string out{char(entries.size()), '\0'};
        for (const std::string& e : entries) out += char(e.size()) + e;
        return out;
    };
    for (const Case& c : cases) {
        const std::string name = (c.include.empty() ? "" : c.include[0]) + "|" +
                                 (c.exclude.empty() ? "" : c.exclude[0]);
        const std::string damaged =
            m_good.substr(0, 4) + list(c.include) + list(c.exclude) + m_good.substr(end);
        EXPECT_EQ(LoadDamaged(damaged, name), c.refused) << name;
    }
}

// Each name, whether a parent-folder path, an absolute path, a subfolder or empty, is saved and
// then loads as "skip".
TEST_F(DamagedIndexTest, UnsafeSkipListNameFallsBackToTheDefault) {
    for (const std::string& name : {std::string("../../etc/passwd"), std::string("/tmp/x"),
                                   std::string("sub/list"), std::string("")}) {
        CFileIndex saved;
        FillSmallIndex(saved);
        saved.m_strSkipFile = name;
        Save(saved, m_path);
        CFileIndex loaded;
        Load(loaded, m_path);
        EXPECT_EQ(loaded.m_strSkipFile, "skip") << name;
    }
}

}  // namespace
