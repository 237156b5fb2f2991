/*
 * Tests CFileMemory and CopyFileKeepStatus against real files in a fresh folder for each test,
 * with a headless application that supplies the temporary folder and records the messages shown to
 * the user. The fixture's Save and Load helpers drive Serialize the way an index document does:
 * the header goes to the document file and the bytes go to its companion. Fill and HoldsPattern
 * write and check a pattern tied to each offset, so data that moved or was zeroed when the view
 * was remapped shows up. Fault injectors make file growth, mapping, temporary-name creation or
 * copying fail once, and TearDown clears them.
 */
#include "store/filememory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/pathdocument.h"
#include "host/headlessapp.h"
#include "os/file.h"
#include "os/mapping.h"
#include "os/tempfile.h"

namespace fs = std::filesystem;

namespace {

// Part of the message shown for a companion whose header and file length do not agree; it is
// matched as a substring.
const std::string kDamaged = "is damaged or incomplete";

class FileMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The random suffix keeps runs of the same test apart, and remove_all clears any leftover
        // folder with the same name.
        m_dir = fs::path(testing::TempDir()) / (std::string("tovrin_filememory_") + info->name() +
                                                "_" + std::to_string(std::random_device{}()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "tmp");
        // The trailing slash matters because the store builds its file name as the temp dir
        // followed by the file name, as the check on GetFileName below shows.
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
    }
    void TearDown() override {
        // Every injected fault is reset here, so a fault a test armed but never triggered cannot
        // fail a later test.
        os::FailNextSetFileLength(0);
        InjectMapFailure(0);
        InjectTempFileFailure(0);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        // Only the store's temporary folder is listed, so these counts show how many temporary
        // files the stores still hold.
        for (const auto& entry : fs::directory_iterator(m_app.GetTempDir()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Saves the store as the index document `doc`: its header goes to the
    // document file, its bytes to the companion file.
    void Save(CFileMemory& mem, const std::string& doc) {
        CPathDocument document(doc);
        CFile file(doc, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, &document);
        mem.Serialize(ar);
        // The archive is closed before the file so that the header is written out before the
        // document file is released.
        ar.Close();
        file.Close();
    }

    void Load(CFileMemory& mem, const std::string& doc) {
        CPathDocument document(doc);
        // shareDenyNone lets a test load a document while another store still has it or its
        // companion open.
        CFile file(doc, CFile::modeRead | CFile::shareDenyNone);
        CArchive ar(&file, CArchive::load, &document);
        mem.Serialize(ar);
    }

    // Writes the header of a document by hand, for values a store never writes.
    void WriteHeader(const std::string& doc, const std::string& ext, DWORD initial, DWORD capacity,
                     DWORD used) {
        CPathDocument document(doc);
        CFile file(doc, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, &document);
        // Writes fields in the same order Save produces (version, extension, initial twice,
        // capacity, used), so a test can write size combinations and extensions that a store would
        // never save.
        ar.WriteDword(1);
        ar.WriteString(ext);
        ar.WriteDword(initial);
        ar.WriteDword(initial);
        ar.WriteDword(capacity);
        ar.WriteDword(used);
        ar.Close();
    }

    // Allocates n bytes and fills them with a pattern derived from their offset.
    static DWORD Fill(CFileMemory& mem, DWORD n) {
        const DWORD offset = mem.Allocate(n);
        BYTE* p = mem.GetPointer(offset);
        // Each byte is set to 1 to 251 and is never 0, so a byte the store zero-filled is never
        // mistaken for written data.
        for (DWORD i = 0; i < n; ++i) p[i] = static_cast<BYTE>((offset + i) % 251 + 1);
        return offset;
    }

    static bool HoldsPattern(const CFileMemory& mem, DWORD from, DWORD to) {
        // Only offset 0 goes through GetPointer's bounds check, so callers must keep `to` within
        // the used size.
        const BYTE* p = mem.GetPointer(0);
        if (!p) return false;
        for (DWORD i = from; i < to; ++i)
            if (p[i] != static_cast<BYTE>(i % 251 + 1)) return false;
        return true;
    }

    bool ShownOnce(const std::string& text) const {
        const auto texts = m_app.GetMessageTexts();
        // The message must be shown exactly once, so a failure reported twice, or a second
        // unrelated message, also fails the check.
        return texts.size() == 1 && texts[0].find(text) != std::string::npos;
    }

    CHeadlessApp m_app;
    fs::path m_dir;
};

TEST_F(FileMemoryTest, GrowsByKindDoublingThenStepsAndZeroFills) {
    struct Kind {
        const char* ext;
        DWORD initial, growth;
        std::vector<DWORD> capacities;
    };
    // Example for "fil" (initial 0xFFFF, limit 0xFFFFF): the capacity doubles from 0xFFFF through
    // 0xFFFF0 to 0x1FFFE0, because each of these sizes is still below the limit; after that it
    // grows by the limit, 0x1FFFE0 + 0xFFFFF = 0x2FFFDF. For "ski", 0x1FFFC is already past
    // 0xFFFF, so the steps are +0xFFFF.
    const std::vector<Kind> kinds = {
        {"fil", 0xFFFF, 0xFFFFF, {0xFFFF, 0x1FFFE, 0x3FFFC, 0x7FFF8, 0xFFFF0, 0x1FFFE0, 0x2FFFDF}},
        {"wor", 0x1FFFF, 0xFFFFF, {0x1FFFF, 0x3FFFE, 0x7FFFC, 0xFFFF8, 0x1FFFF0, 0x2FFFEF}},
        {"ski", 0x7FFF, 0xFFFF, {0x7FFF, 0xFFFE, 0x1FFFC, 0x2FFFB, 0x3FFFA}},
        {"off", 0xFFFF, 0xFFFFF, {0xFFFF, 0x1FFFE, 0x3FFFC, 0x7FFF8, 0xFFFF0, 0x1FFFE0}},
        {"tmp", 0xFFFF, 0xFFFFF, {0xFFFF, 0x1FFFE, 0x3FFFC, 0x7FFF8, 0xFFFF0, 0x1FFFE0}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.ext);
        {
            CFileMemory mem(kind.initial, kind.growth, kind.ext);
            EXPECT_EQ(mem.GetPointer(0), nullptr) << "no view before the first allocation";
            DWORD previous = 0;
            for (DWORD expected : kind.capacities) {
                // One byte more than fits makes the store grow by its rule.
                EXPECT_EQ(Fill(mem, 1), previous);
                ASSERT_EQ(mem.GetCapacity(), expected);
                EXPECT_EQ(fs::file_size(mem.GetFileName()), expected);
                // Takes the rest of the new capacity, so every new byte can be checked for zero
                // and the next loop's byte must grow the store again.
                const DWORD offset = mem.Allocate(expected - mem.GetUsed());
                BYTE* p = mem.GetPointer(offset);
                ASSERT_NE(p, nullptr);
                for (DWORD i = 0; i < expected - offset; ++i) {
                    ASSERT_EQ(p[i], 0) << "new byte " << offset + i << " of " << expected;
                    p[i] = static_cast<BYTE>((offset + i) % 251 + 1);
                }
                EXPECT_TRUE(HoldsPattern(mem, 0, expected)) << "data moved with the view";
                EXPECT_EQ(mem.GetCapacity(), expected) << "filling to capacity grows nothing";
                previous = expected;
            }
            const auto temps = TempFiles();
            // The file grew many times but is still one temporary file, so growth resizes the file
            // instead of creating a new one.
            ASSERT_EQ(temps.size(), 1u) << "one temporary file per store";
            const std::string& name = temps[0];
            // The name is the three-letter extension, four upper-case hex digits and ".TMP", for
            // example "fil" + 4 digits + ".TMP", which is 11 characters.
            EXPECT_EQ(name.size(), 3u + 4 + 4) << name;
            EXPECT_EQ(name.substr(0, 3), kind.ext) << name;
            EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 7u) << name;
            EXPECT_EQ(name.substr(7), ".TMP") << name;
            EXPECT_EQ(mem.GetFileName(), m_app.GetTempDir() + name);
            EXPECT_TRUE(mem.IsTemporary());
        }
        // The store was destroyed when its block ended, which deleted its temporary file.
        EXPECT_TRUE(TempFiles().empty()) << "an unsaved store deletes its temporary file";
    }
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

TEST_F(FileMemoryTest, AllocationsAtAndPastTheGrowthLimit) {
    struct Case {
        const char* name;
        DWORD first;     // allocated first (0: none)
        DWORD n;         // then this
        DWORD capacity;  // capacity afterwards
    };
    // Worked with initial 0xFFFF and limit 0xFFFFF. With one byte used and 0x10000 more requested,
    // 0x10001 is needed, and doubling to 0x1FFFE covers it. With 0x30000 requested, 0x30001 is
    // more than the doubled size, so the capacity becomes exactly used + n. Allocating the limit
    // from empty also gives exactly 0xFFFFF.
    const Case cases[] = {
        {"exactly the growth limit", 0, 0xFFFFF, 0xFFFFF},
        {"past the growth limit", 0, 0x100000, 0x100000},
        {"far past the growth limit", 0x10, 0x400000, 0x400010},
        {"beyond the doubled capacity", 1, 0x30000, 0x30001},
        {"within the doubled capacity", 1, 0x10000, 0x1FFFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
        if (c.first) Fill(mem, c.first);
        const DWORD offset = Fill(mem, c.n);
        EXPECT_EQ(offset, c.first);
        EXPECT_EQ(mem.GetUsed(), c.first + c.n);
        EXPECT_EQ(mem.GetCapacity(), c.capacity);
        EXPECT_TRUE(HoldsPattern(mem, 0, c.first + c.n));
    }
    EXPECT_TRUE(m_app.GetMessageTexts().empty());

    // What would end beyond 32-bit offsets cannot fit, and changes nothing.
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    Fill(mem, 10);
    // With 10 bytes used, a request of 0xFFFFFFFF - 9 = 4294967286 would end at 2^32, one past the
    // last 32-bit offset.
    EXPECT_THROW(mem.Allocate(0xFFFFFFFF - 9), CUserException);
    EXPECT_TRUE(ShownOnce("Too large a space requiest 4294967286 bytes"));
    EXPECT_EQ(mem.GetUsed(), 10u);
    EXPECT_EQ(mem.GetCapacity(), 0xFFFFu);
    EXPECT_TRUE(HoldsPattern(mem, 0, 10));

    // A store made for loading has no sizes and cannot grow.
    m_app.ClearMessages();
    const std::size_t temps = TempFiles().size();
    CFileMemory unsized;
    // A zero-byte request fits in capacity 0 without growing, so it succeeds and returns offset 0
    // even though the growth limit is 0.
    EXPECT_EQ(unsized.Allocate(0), 0u);
    EXPECT_THROW(unsized.Allocate(1), CUserException);
    EXPECT_TRUE(ShownOnce("Too large a space requiest 1 bytes"));
    EXPECT_EQ(TempFiles().size(), temps) << "no temporary file for it";
}

TEST_F(FileMemoryTest, CompanionNames) {
    const struct {
        const char* doc;
        const char* companion;
    } cases[] = {
        {"/idx/mail.Tov", "/idx/mail.fil"},
        {"/idx/mail", "/idx/mail.fil"},
        {"/a.b/idx", "/a.b/idx.fil"},
        {"/a.b/idx.Tov", "/a.b/idx.fil"},
        {"/idx/mail.v2.Tov", "/idx/mail.v2.fil"},
        {"/idx/mail.", "/idx/mail.fil"},
        {"mail.Tov", "mail.fil"},
        {"mail", "mail.fil"},
    };
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    for (const auto& c : cases) {
        CPathDocument doc(c.doc);
        EXPECT_EQ(mem.GetCompanionPath(&doc), c.companion) << c.doc;
    }
}

TEST_F(FileMemoryTest, SaveMovesTheTemporaryFileAndLoadMapsTheCompanion) {
    const std::string doc = Path("mail.Tov");
    {
        CFileMemory mem(0xFFFF, 0xFFFFF, "wor");
        Fill(mem, 1000);
        const std::string temp = mem.GetFileName();
        Save(mem, doc);
        // The temporary file was renamed to the companion name, not copied, so the old temporary
        // path no longer exists.
        EXPECT_FALSE(fs::exists(temp)) << "moved, not copied";
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(mem.GetFileName(), Path("mail.wor"));
        EXPECT_FALSE(mem.IsTemporary());
        EXPECT_TRUE(mem.IsMapped()) << "continues on the companion, read-only";
        EXPECT_TRUE(HoldsPattern(mem, 0, 1000));
        // The companion keeps the full capacity of 0xFFFF bytes, not only the 1000 used bytes.
        EXPECT_EQ(fs::file_size(Path("mail.wor")), 0xFFFFu);
    }
    EXPECT_TRUE(fs::exists(Path("mail.wor"))) << "a companion outlives its store";

    // The document holds the header: version 1, "wor", initial twice, capacity, used.
    const std::string header = ReadFile(doc);
    const std::string expected("\x01\0\0\0\x03wor\xFF\xFF\0\0\xFF\xFF\0\0\xFF\xFF\0\0\xE8\x03\0\0",
                               24);
    EXPECT_EQ(header, expected);

    CFileMemory loaded;
    Load(loaded, doc);
    EXPECT_EQ(loaded.GetExtension(), "wor");
    EXPECT_EQ(loaded.GetUsed(), 1000u);
    EXPECT_EQ(loaded.GetCapacity(), 0xFFFFu);
    EXPECT_EQ(loaded.GetInitial(), 0xFFFFu);
    // After loading, growth uses the stored initial size as its limit.
    EXPECT_EQ(loaded.GetGrowth(), 0xFFFFu) << "the growth limit becomes the stored initial size";
    EXPECT_FALSE(loaded.IsTemporary());
    EXPECT_TRUE(HoldsPattern(loaded, 0, 1000));
    EXPECT_EQ(loaded.GetPointer(1000), nullptr) << "nothing past the used size";

    // An update grows a copy beside the companion, by the stored initial
    // size; the companion stays as saved until a save commits the copy.
    ASSERT_TRUE(loaded.OpenForWrite());
    // This fills the loaded capacity of 0xFFFF exactly. The next byte grows it by the limit,
    // 0xFFFF + 0xFFFF = 0x1FFFE, which the two checks below confirm.
    loaded.Allocate(0xFFFF - 1000);
    loaded.Allocate(1);
    EXPECT_EQ(loaded.GetCapacity(), 0x1FFFEu);
    EXPECT_EQ(fs::file_size(Path("mail.wor")), 0xFFFFu);
    // rfind with position 0 tests for a prefix: the writable copy sits beside the companion, named
    // after it plus "." and a suffix.
    EXPECT_EQ(loaded.GetFileName().rfind(Path("mail.wor") + ".", 0), 0u) << loaded.GetFileName();
    EXPECT_EQ(fs::file_size(loaded.GetFileName()), 0x1FFFEu);
    EXPECT_TRUE(loaded.IsTemporary());
    EXPECT_TRUE(HoldsPattern(loaded, 0, 1000));
    EXPECT_TRUE(loaded.ReopenReadOnly());
    EXPECT_EQ(loaded.GetCompanionFile(), Path("mail.wor"));
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

TEST_F(FileMemoryTest, SaveToTheSamePathKeepsAnUnchangedCompanionAndNeverWritesOneInPlace) {
    const std::string doc = Path("idx.Tov");
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    Fill(mem, 100);
    Save(mem, doc);
    // A second name for the companion shows whether it is replaced or kept.
    fs::create_hard_link(Path("idx.fil"), Path("link"));
    Save(mem, doc);
    EXPECT_EQ(fs::hard_link_count(Path("idx.fil")), 2u) << "neither moved nor copied";
    // Another spelling of the same path is the same path.
    Save(mem, Path("./idx.Tov"));
    EXPECT_EQ(fs::hard_link_count(Path("idx.fil")), 2u);
    EXPECT_EQ(mem.GetFileName(), Path("idx.fil"));

    // A change goes to a copy, which the save puts in the companion's place:
    // the saved file itself (still seen through the link) is never written.
    const char first = ReadFile(Path("idx.fil"))[0];
    ASSERT_TRUE(mem.OpenForWrite());
    mem.GetPointer(0)[0] = 0xEE;
    Save(mem, doc);
    // The link still shows the old first byte: the saved inode was never written, and only the
    // name idx.fil now points to the committed copy.
    EXPECT_EQ(ReadFile(Path("link"))[0], first);
    EXPECT_EQ(ReadFile(Path("idx.fil"))[0], '\xEE');
    EXPECT_TRUE(mem.IsMapped());
    EXPECT_EQ(mem.GetPointer(0)[0], 0xEE);
    EXPECT_EQ(mem.GetFileName(), Path("idx.fil"));
}

TEST_F(FileMemoryTest, SaveAsCopiesAndLeavesTheOldFilesAlone) {
    CFileMemory mem(0xFFFF, 0xFFFFF, "off");
    Fill(mem, 5000);
    Save(mem, Path("old.Tov"));
    const std::string before = ReadFile(Path("old.off"));
    // The modification time is set to a fixed value so the check below can tell a copied time from
    // the time the new file was created.
    CFile::SetModifiedTime(Path("old.off"), 1000000000);
    CFileStatus oldStatus, newStatus;
    ASSERT_TRUE(CFile::GetStatus(Path("old.off"), oldStatus));
    fs::create_directories(m_dir / "new.d");
    // An older companion under the new name is replaced, not appended to.
    std::ofstream(Path("new.d/new.off")) << "stale";

    // "new" has no extension, so the companion becomes "new.off" in the new folder, and the stale
    // file there is replaced as a whole.
    Save(mem, Path("new.d/new"));
    EXPECT_EQ(mem.GetFileName(), Path("new.d/new.off"));
    EXPECT_EQ(ReadFile(Path("new.d/new.off")), before);
    EXPECT_EQ(ReadFile(Path("old.off")), before) << "the old companion stays";
    ASSERT_TRUE(CFile::GetStatus(Path("new.d/new.off"), newStatus));
    EXPECT_EQ(newStatus.m_mtime, oldStatus.m_mtime) << "the copy keeps the time";
    EXPECT_TRUE(HoldsPattern(mem, 0, 5000));
    // Exactly two entries show that the copy's temporary sibling was renamed into place and
    // nothing else was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "new.d"), {}), 2)
        << "the document and its companion, no temporary sibling";

    CFileMemory loaded;
    Load(loaded, Path("new.d/new"));
    EXPECT_TRUE(HoldsPattern(loaded, 0, 5000));
}

TEST_F(FileMemoryTest, EmptyStoreSavesAnEmptyCompanionAndLoadsWithoutFile) {
    CFileMemory mem(0x7FFF, 0xFFFF, "ski");
    Save(mem, Path("idx.Tov"));
    // With capacity 0 nothing is ever mapped, yet the save still writes a zero-length companion so
    // a load finds one.
    EXPECT_EQ(fs::file_size(Path("idx.ski")), 0u);
    EXPECT_FALSE(mem.IsOpen());

    CFileMemory loaded;
    Load(loaded, Path("idx.Tov"));
    EXPECT_EQ(loaded.GetCapacity(), 0u);
    EXPECT_EQ(loaded.GetUsed(), 0u);
    EXPECT_FALSE(loaded.IsOpen());
    EXPECT_FALSE(loaded.IsMapped());
    EXPECT_EQ(loaded.GetPointer(0), nullptr);
    // Both calls fail on an empty store, which has no file or view to switch between.
    EXPECT_FALSE(loaded.OpenForWrite());
    EXPECT_FALSE(loaded.ReopenReadOnly());

    // Saved again, elsewhere: still an empty companion, and no message.
    Save(loaded, Path("other.Tov"));
    EXPECT_EQ(fs::file_size(Path("other.ski")), 0u);
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
}

TEST_F(FileMemoryTest, SaveAcrossFileSystemsCopiesAndDeletesTheTemporaryFile) {
    // A temporary folder on another file system makes the move a copy.
    const fs::path shm = "/dev/shm";
    // The test needs a folder on a different file system from the test folder so that the rename
    // fails and the store falls back to a copy; it is skipped when there is none.
    if (!fs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
    const fs::path temp = shm / ("tovrin_filememory_" + std::to_string(std::random_device{}()));
    fs::create_directories(temp);
    m_app.SetTempDir(temp.string() + "/");
    {
        CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
        Fill(mem, 3000);
        Save(mem, Path("idx.Tov"));
        // The temporary file is deleted only after the copy succeeded, so the folder is now empty.
        EXPECT_TRUE(fs::is_empty(temp)) << "the temporary file is gone after a good copy";
        EXPECT_FALSE(mem.IsTemporary());
        EXPECT_TRUE(HoldsPattern(mem, 0, 3000));
    }
    EXPECT_TRUE(fs::exists(Path("idx.fil")));
    CFileMemory loaded;
    Load(loaded, Path("idx.Tov"));
    EXPECT_TRUE(HoldsPattern(loaded, 0, 3000));
    fs::remove_all(temp);
}

TEST_F(FileMemoryTest, FailedGrowthKeepsTheData) {
    struct Fault {
        const char* name;
        void (*inject)();
        const char* message;
    };
    const Fault faults[] = {
        {"disk full", [] { os::FailNextSetFileLength(ENOSPC); },
         "I could not extend a memory file\nThis is probably due to a lack of disk space"},
        {"no view", [] { InjectMapFailure(ENOMEM); }, "Unable to map view of a file"},
    };
    for (const Fault& fault : faults) {
        for (bool companion : {false, true}) {
            SCOPED_TRACE(std::string(fault.name) + (companion ? ", companion" : ", temporary"));
            m_app.ClearMessages();
            CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
            // This fills the first capacity exactly, so the Allocate(1) below needs a growth step,
            // and that step is where the injected fault hits.
            Fill(mem, 0xFFFF);
            if (companion) {
                Save(mem, Path("idx.Tov"));
                // With the companion case, the growth happens on the writable copy instead of the
                // first temporary file.
                ASSERT_TRUE(mem.OpenForWrite());
            }
            fault.inject();
            EXPECT_THROW(mem.Allocate(1), CUserException);
            EXPECT_TRUE(ShownOnce(fault.message));
            EXPECT_EQ(mem.GetCapacity(), 0xFFFFu);
            EXPECT_EQ(mem.GetUsed(), 0xFFFFu);
            // A failed growth leaves even the file's length at the old capacity, not only the
            // recorded sizes.
            EXPECT_EQ(fs::file_size(mem.GetFileName()), 0xFFFFu);
            EXPECT_TRUE(HoldsPattern(mem, 0, 0xFFFF));

            // The store goes on once the fault has passed.
            EXPECT_EQ(mem.Allocate(1), 0xFFFFu);
            // The retry performs the doubling that failed, 0xFFFF to 0x1FFFE, and keeps the data.
            EXPECT_EQ(mem.GetCapacity(), 0x1FFFEu);
            EXPECT_TRUE(HoldsPattern(mem, 0, 0xFFFF));
        }
    }
}

TEST_F(FileMemoryTest, FirstGrowthFailures) {
    // No temporary file name: the system's text, and the store stays empty.
    CFileMemory mem(0xFFFF, 0xFFFFF, "tmp");
    // The failure comes from making the temporary name, so the message is the system's text for
    // the errno.
    InjectTempFileFailure(EACCES);
    EXPECT_THROW(mem.Allocate(1), CUserException);
    EXPECT_TRUE(ShownOnce("Permission denied"));
    EXPECT_FALSE(mem.IsOpen());
    EXPECT_EQ(mem.GetUsed(), 0u);

    // A missing temporary folder is reported the same way.
    m_app.ClearMessages();
    // The missing folder makes file creation fail, and it is reported through the same path as the
    // injected error.
    m_app.SetTempDir(Path("missing/"));
    EXPECT_THROW(mem.Allocate(1), CUserException);
    EXPECT_TRUE(ShownOnce("No such file or directory"));

    // A full disk on the first growth keeps one temporary file, reused next time.
    m_app.ClearMessages();
    m_app.SetTempDir((m_dir / "tmp").string() + "/");
    os::FailNextSetFileLength(ENOSPC);
    EXPECT_THROW(mem.Allocate(1), CUserException);
    EXPECT_TRUE(ShownOnce("I could not extend a memory file"));
    EXPECT_EQ(mem.GetCapacity(), 0u);
    // The failed growth kept the temporary file it had made, so this retry reuses it and the
    // folder still holds one file.
    EXPECT_EQ(mem.Allocate(1), 0u);
    EXPECT_EQ(TempFiles().size(), 1u);
}

TEST_F(FileMemoryTest, RefusesDamagedCompanions) {
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    Fill(mem, 0x8000);
    Save(mem, Path("idx.Tov"));
    // Close releases the companion, which a store holds denying writers, so the cases below can
    // remove and rewrite it.
    mem.Close();
    const std::string bytes = ReadFile(Path("idx.fil"));

    const struct {
        const char* name;
        std::size_t length;  // of the companion; npos: missing
        DWORD capacity, used;
        const char* message;
    } cases[] = {
        {"shorter than used", 0x7FFF, 0xFFFF, 0x8000, kDamaged.c_str()},
        {"shorter than capacity", 0x8000, 0xFFFF, 0x8000, kDamaged.c_str()},
        {"empty", 0, 0xFFFF, 0x8000, kDamaged.c_str()},
        {"used beyond capacity", 0xFFFF, 0xFFFF, 0x10000, kDamaged.c_str()},
        {"missing", std::string::npos, 0xFFFF, 0x8000, "Could not open memory file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_app.ClearMessages();
        fs::remove(Path("idx.fil"));
        if (c.length != std::string::npos)
            std::ofstream(Path("idx.fil"), std::ios::binary) << bytes.substr(0, c.length);
        WriteHeader(Path("idx.Tov"), "fil", 0xFFFF, c.capacity, c.used);
        CFileMemory loaded;
        EXPECT_THROW(Load(loaded, Path("idx.Tov")), CUserException);
        EXPECT_TRUE(ShownOnce(c.message));
        EXPECT_EQ(loaded.GetUsed(), 0u);
        EXPECT_EQ(loaded.GetPointer(0), nullptr);
        EXPECT_FALSE(loaded.IsOpen());
    }

    // An extension that would lead out of the index's folder is refused too.
    m_app.ClearMessages();
    // With "/.." as the extension, the companion path would be "idx." + "/..", which leads out of
    // the folder, so the header is refused as damaged.
    WriteHeader(Path("idx.Tov"), "/..", 0xFFFF, 0, 0);
    CFileMemory loaded;
    EXPECT_THROW(Load(loaded, Path("idx.Tov")), CUserException);
    EXPECT_TRUE(ShownOnce(kDamaged));
}

TEST_F(FileMemoryTest, AWriterWorksOnACopyWhileReadersShareTheCompanion) {
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    Fill(mem, 100);
    Save(mem, Path("idx.Tov"));
    const std::string saved = ReadFile(Path("idx.fil"));
    CFileMemory reader;
    Load(reader, Path("idx.Tov"));
    ASSERT_TRUE(mem.OpenForWrite());
    // This write goes to mem's private copy, so the saved companion and the readers that map it
    // still see the old byte.
    mem.GetPointer(0)[0] = 0xEE;

    // While it writes, others still read the companion as saved.
    CFileMemory second;
    Load(second, Path("idx.Tov"));
    EXPECT_TRUE(HoldsPattern(second, 0, 100));
    EXPECT_EQ(ReadFile(Path("idx.fil")), saved);
    EXPECT_TRUE(m_app.GetMessageTexts().empty());

    // A copy that cannot be made leaves the store on its read-only view.
    CFileMemory third;
    Load(third, Path("idx.Tov"));
    // The injected copy failure makes OpenForWrite fail without throwing; the errno is kept for
    // GetLastError and the read-only view stays.
    os::FailCopyFileData(ENOSPC);
    EXPECT_FALSE(third.OpenForWrite());
    EXPECT_EQ(third.GetLastError(), ENOSPC);
    EXPECT_TRUE(third.IsMapped());
    EXPECT_FALSE(third.IsTemporary());
    EXPECT_TRUE(HoldsPattern(third, 0, 100));
    // The count has no second copy, so the failed copy left no sibling file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 4)
        << "the temporary folder, the document, its companion and the first writer's copy";
}

TEST_F(FileMemoryTest, StoreThatLostItsFileDoesNotGrowIntoAnEmptyOne) {
    CFileMemory mem(0xFFFF, 0xFFFFF, "fil");
    Fill(mem, 100);
    Save(mem, Path("idx.Tov"));
    fs::remove(Path("idx.fil"));
    // The companion was deleted under the store, so reopening it fails and leaves no view.
    EXPECT_FALSE(mem.ReopenReadOnly());
    EXPECT_EQ(mem.GetPointer(0), nullptr);
    // The request is larger than the used size, so it needs growth. Growth must reopen the lost
    // file, not create a file of zeros, and it fails with the open message.
    EXPECT_THROW(mem.Allocate(0x10000), CUserException);
    EXPECT_TRUE(ShownOnce("Could not open memory file " + Path("idx.fil")));
    EXPECT_TRUE(TempFiles().empty()) << "no fresh file of zeros";
    EXPECT_EQ(mem.GetUsed(), 100u);
}

TEST_F(FileMemoryTest, CopyFileKeepStatusRefusesItselfAndKeepsDestOnFailure) {
    std::ofstream(Path("a")) << "original";
    // The hard link b has the same device and inode as a, so copying a onto either name is a
    // self-copy and is refused.
    fs::create_hard_link(Path("a"), Path("b"));
    for (const char* dest : {"a", "b"}) {
        EXPECT_THROW(CopyFileKeepStatus(Path("a"), Path(dest)), CFileException) << dest;
        EXPECT_EQ(ReadFile(Path("a")), "original") << dest;
    }

    std::ofstream(Path("dest")) << "kept";
    // A missing source throws before dest is replaced, so dest keeps its old content.
    EXPECT_THROW(CopyFileKeepStatus(Path("missing"), Path("dest")), CFileException);
    EXPECT_EQ(ReadFile(Path("dest")), "kept");

    CopyFileKeepStatus("", Path("dest"));
    EXPECT_EQ(fs::file_size(Path("dest")), 0u) << "an empty source name empties dest";

    // Larger than the copy buffer.
    std::string big(200000, 'x');
    // Multiplying by 7 changes each byte from its neighbour, so chunks written out of order or
    // dropped at the 0xFFFF-byte buffer edges would not compare equal.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    std::ofstream(Path("big"), std::ios::binary) << big;
    CopyFileKeepStatus(Path("big"), Path("dest"));
    EXPECT_EQ(ReadFile(Path("dest")), big);
    // Five entries mean none of the copies left its temporary sibling in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 5) << "a, b, big, dest, tmp";
}

}  // namespace
