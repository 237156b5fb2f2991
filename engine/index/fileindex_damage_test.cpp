// A saved index whose stores were damaged after the save opens without
// reading its records; the damage is refused (CArchiveException, no crash)
// where a search reaches it, and an update refuses it before it changes
// anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "criteria/searchcriteria.h"
#include "host/headlessapp.h"
#include "host/testfolder.h"
#include "index/fileindex.h"
#include "index/indextesting.h"
#include "query/hitmap.h"
#include "store/lebytes.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The saved small index, with the offsets its damages aim at.
struct Saved {
    DWORD apple = 0, cherry = 0, plum = 0;  // word records
    DWORD volume = 0, folder = 0, fileA = 0, fileB = 0, fileC = 0;
    DWORD appleBucket = 0;
    DWORD appleBlock = 0;  // entry 0 of apple's postings block (files b, a)
    // Words that are not stored, of apple's and cherry's buckets: a lookup
    // walks that chain to its end.
    std::string missInAppleChain, missInCherryChain;
};

class DamageMetLaterTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTestFolder("tovrin_damage_");
        fs::create_directories(m_dir / "tmp");
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
        CFileIndex index;
        FillSmallIndex(index);
        CTextStorage& words = *index.m_pWords;
        m_saved.apple = words.Find("apple");
        m_saved.cherry = words.Find("cherry");
        m_saved.plum = words.Find("plum");
        m_saved.appleBlock = WordRecordHeader(words.GetHeader(m_saved.apple)).GetNewestBlock();
        CFileStorage& files = *index.m_pFiles;
        std::vector<DWORD> records;
        for (DWORD r = files.GetFirst(); r != 0; r = files.GetNext(r)) records.push_back(r);
        ASSERT_EQ(records.size(), 5u);
        m_saved.volume = records[0];
        m_saved.folder = records[1];
        m_saved.fileA = records[2];
        m_saved.fileB = records[3];
        m_saved.fileC = records[4];
        m_saved.appleBucket = words.Hash("apple");
        auto missIn = [&](const char* word) {
            for (int i = 0;; ++i) {
                const std::string text = "miss" + std::to_string(i);
                if (words.Hash(text.c_str()) == words.Hash(word)) return text;
            }
        };
        m_saved.missInAppleChain = missIn("apple");
        m_saved.missInCherryChain = missIn("cherry");
        CPathDocument doc(Path("idx.Tov"));
        CFile file(Path("idx.Tov"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, &doc);
        index.Serialize(ar);
        ar.Close();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    void Load(CFileIndex& index) {
        CPathDocument doc(Path("idx.Tov"));
        CFile file(Path("idx.Tov"), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load, &doc);
        index.Serialize(ar);
    }

    std::size_t Search(CFileIndex& index, const std::string& phrase) {
        CHitMap map(CHitMap::BucketsFor(index.m_nFiles));
        index.Search(phrase, CSearchCriteria(), map);
        return map.GetCount();
    }

    // Offset of the word store's bucket array in the index document: after
    // its memory header, which holds the extension "wor".
    static std::size_t WordBuckets(const Bytes& document) {
        const BYTE ext[] = {3, 'w', 'o', 'r'};
        const auto at = std::search(document.begin(), document.end(), std::begin(ext), std::end(ext));
        return std::size_t(at - document.begin()) + sizeof ext + 4 * 4 + 8;
    }

    std::filesystem::path m_dir;
    CHeadlessApp m_app;
    Saved m_saved;
};

TEST_F(DamageMetLaterTest, SearchAndUpdateRefuseWhatTheyMeet) {
    struct Case {
        const char* name;
        const char* ext;  // the file damaged: "Tov" or a companion
        std::function<void(Bytes&)> apply;
        std::string phrase;  // a search that meets the damage
        // Whether an update meets it (the stores it changes are checked whole
        // first; postings and words' files are read by searches alone).
        bool updateRefuses;
    };
    const Saved& s = m_saved;
    const std::vector<Case> cases = {
        {"word bucket inside a record", "Tov",
         [&](Bytes& b) { PutLE32(&b[WordBuckets(b) + 4 * s.appleBucket], s.apple + 2); },
         "apple", true},
        {"chain link inside a record", "wor",
         [&](Bytes& b) { PutLE32(&b[s.apple - 20], s.cherry + 1); }, s.missInAppleChain, true},
        {"chain link backwards", "wor", [&](Bytes& b) { PutLE32(&b[s.cherry - 20], s.apple); },
         s.missInCherryChain, true},
        {"posting inside a record", "off",
         [&](Bytes& b) { PutLE32(&b[s.appleBlock], s.fileB + 1); }, "apple", false},
        {"latest file inside a record", "wor",
         [&](Bytes& b) { PutLE32(&b[s.cherry - 16], s.fileC + 3); }, "cherry", false},
        // Sound records, but no files: a search lists files only.
        {"posting naming a folder", "off", [&](Bytes& b) { PutLE32(&b[s.appleBlock], s.folder); },
         "apple", false},
        {"latest file naming a volume", "wor",
         [&](Bytes& b) { PutLE32(&b[s.cherry - 16], s.volume); }, "cherry", false},
        {"older block not before its block", "off",
         [&](Bytes& b) { PutLE32(&b[s.appleBlock + 3 * 5], s.appleBlock); }, "apple", false},
        {"parent inside a record", "fil",
         [&](Bytes& b) { PutLE32(&b[s.fileA - 16], s.folder + 1); }, "apple", true},
        {"word cut short", "wor", [&](Bytes& b) { b[s.plum + 4] = 'x'; }, "ch*", true},
    };
    {
        CFileIndex intact;
        Load(intact);
        for (const Case& c : cases) EXPECT_NO_THROW(Search(intact, c.phrase)) << c.name;
        EXPECT_EQ(Search(intact, "apple"), 3u);
    }
    for (const Case& c : cases) {
        const fs::path damaged = m_dir / (std::string("idx.") + c.ext);
        const Bytes good = ReadBytes(damaged);
        const auto time = fs::last_write_time(damaged);
        Bytes bytes = good;
        c.apply(bytes);
        ASSERT_NE(bytes, good) << c.name;
        WriteBytes(damaged, bytes);
        // A changed companion would turn the update into a full build; the
        // damage is meant to be met, so the file keeps its time.
        if (c.ext != std::string("Tov")) fs::last_write_time(damaged, time);
        {
            CFileIndex index;
            ASSERT_NO_THROW(Load(index)) << c.name << ": the open reads no record";
            EXPECT_THROW(Search(index, c.phrase), CArchiveException) << c.name;
        }
        if (c.updateRefuses) {
            CFileIndex index;
            Load(index);
            std::vector<Bytes> before;
            for (const char* ext : {"fil", "wor", "off"})
                before.push_back(ReadBytes(m_dir / (std::string("idx.") + ext)));
            EXPECT_THROW(index.Update(), CArchiveException) << c.name;
            int i = 0;
            for (const char* ext : {"fil", "wor", "off"})
                EXPECT_EQ(ReadBytes(m_dir / (std::string("idx.") + ext)), before[i++])
                    << c.name << ": " << ext << " changed";
        }
        WriteBytes(damaged, good);
        fs::last_write_time(damaged, time);
    }
}

// Every byte of the companions' used parts changed in turn: the index opens,
// and searches and the check before an update either work or refuse the
// damage; nothing crashes or hangs (run under the sanitizers too).
TEST_F(DamageMetLaterTest, ChangedCompanionBytesNeverCrash) {
    int refused = 0;
    for (const char* ext : {"fil", "wor", "off"}) {
        const fs::path companion = m_dir / (std::string("idx.") + ext);
        const Bytes good = ReadBytes(companion);
        const auto time = fs::last_write_time(companion);
        std::size_t used = good.size();
        while (used > 0 && good[used - 1] == 0) --used;
        for (std::size_t at = 0; at < used; ++at) {
            for (BYTE value : {BYTE(0x00), BYTE(0xFF), BYTE(good[at] ^ 0x15)}) {
                if (good[at] == value) continue;
                Bytes bytes = good;
                bytes[at] = value;
                WriteBytes(companion, bytes);
                fs::last_write_time(companion, time);
                CFileIndex index;
                ASSERT_NO_THROW(Load(index)) << ext << " byte " << at;
                bool threw = false;
                for (const std::string& phrase :
                     {std::string("apple"), std::string("cherry | plum"), std::string("ch*"),
                      std::string(""), m_saved.missInAppleChain}) {
                    try {
                        Search(index, phrase);
                    } catch (const CArchiveException&) {
                        threw = true;
                    }
                }
                for (CTextStorage* store : {static_cast<CTextStorage*>(index.m_pFiles.get()),
                                            index.m_pWords.get()}) {
                    try {
                        store->CheckAll();
                    } catch (const CArchiveException&) {
                        threw = true;
                    }
                }
                refused += threw;
            }
        }
        WriteBytes(companion, good);
        fs::last_write_time(companion, time);
    }
    EXPECT_GT(refused, 100);
}

}  // namespace
