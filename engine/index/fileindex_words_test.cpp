/*
 * Tests for CFileIndex word extraction and the skip list. Each test starts in its own temporary
 * folder tree and points the data home, temp folder and program folder at it. NewIndex gives each
 * case an empty word store and postings stream, and must run before indexing, since AddWord
 * asserts both stores exist. Tests write real files and call IndexFileContents, then read the
 * results back. They check the words stored, the word record headers (latest file, its count,
 * pending postings), the postings stream and the byte and file counters. The skip-list tests cover
 * loading, naming and importing lists in the data and program folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "host/headlessapp.h"
#include "host/strings.h"
#include "index/fileindex.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "store/wordlinks.h"

namespace {

namespace fs = std::filesystem;

// The size the straddling cases take for the first read. They put `cut` bytes of `head` before
// this offset and the rest after it.
constexpr std::size_t kChunk = 0xFFFF;
// File record numbers are nonzero, since AddWord asserts that, and distinct, so a word met in a
// new file sends the previous file's posting to the stream.
constexpr DWORD kFileA = 100;
constexpr DWORD kFileB = 200;
constexpr DWORD kFileC = 300;

class FileIndexWordsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus a random number keeps each test's files apart from other tests and
        // from leftover trees of earlier runs.
        m_base = fs::path(testing::TempDir()) / (std::string("tovrin_words_") + info->name() + "_" +
                                                 std::to_string(std::random_device()()));
        fs::remove_all(m_base);
        for (const char* sub : {"tmp", "data", "program", "files"})
            fs::create_directories(m_base / sub);
        ::setenv("XDG_DATA_HOME", (m_base / "data").c_str(), 1);
        m_data = m_base / "data" / "tovrin";
        m_app.SetTempDir((m_base / "tmp").string() + "/");
        m_app.SetProgramFolder((m_base / "program").string());
    }
    void TearDown() override {
        // The index and its stores are destroyed before the folders they were made in are removed.
        m_index.reset();
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_base, ignored);
    }

    // A fresh index with empty word store and postings stream.
    CFileIndex& NewIndex() {
        m_index = std::make_unique<CFileIndex>();
        m_index->m_pWords = MakeStore<CTextStorage>(0x1FFFF, 0xFFFFF, "wor", 16, 40000);
        // The stream takes the count setting the index has now, so a test that changes
        // SetIncludeWordCounts must make a new stream, as the counts test does.
        m_index->m_pTempLinks =
            MakeStore<CWordLinks>(0xFFFF, 0xFFFFF, "tmp", m_index->m_bWordCounts != 0);
        return *m_index;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        fs::path path = m_base / "files" / name;
        // The temporary stream truncates any earlier file of that name, then writes and closes at
        // the end of the statement.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static void WriteAt(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> StoredWords() const {
        std::set<std::string> words;
        CTextStorage& store = *m_index->m_pWords;
        // Walks the store from GetFirst through GetNext until the offset is 0, giving every stored
        // word.
        for (DWORD o = store.GetFirst(); o != 0; o = store.GetNext(o))
            words.insert(store.GetText(o));
        return words;
    }
    WordRecordHeader Header(const char* word) const {
        DWORD offset = m_index->m_pWords->Find(word);
        // Find returns 0 for an absent word, and the header then wraps nullptr.
        return WordRecordHeader(offset ? m_index->m_pWords->GetHeader(offset) : nullptr);
    }
    // Text of filler length that ends with a blank, so that what follows it
    // starts at offset length.
    static std::string Filler(std::size_t length) {
        // Filler(7) builds "ab ab ab ", cuts it to "ab ab " and appends a blank, giving seven
        // bytes. Length must be at least 1, or length - 1 wraps.
        std::string s;
        while (s.size() < length) s += "ab ";
        s.resize(length - 1);
        return s + ' ';
    }

    fs::path m_base, m_data;
    CHeadlessApp m_app;
    std::unique_ptr<CFileIndex> m_index;
};

// Each kind of file, with the first read ending inside a word, a reference,
// a control word or a UTF-8 character.
TEST_F(FileIndexWordsTest, WordsOfEachKindAcrossTheFirstRead) {
    // languages and dos go to SetInternational and SetDOSText, and are 0 unless a case sets them.
    struct Case {
        const char* name;
        const char* file;
        std::string head;  // placed so that it straddles the end of the first read
        std::size_t cut;   // bytes of head inside the first read
        std::set<std::string> words;
        DWORD languages = 0;
        DWORD dos = 0;
    } cases[] = {
        {"text", "a.txt", "boundary next", 4, {"boundary", "next"}},
        {"html reference", "a.html", "caf&eacute; AT&T", 6, {"caf\xE9"}, 1},
        {"html numeric", "a.HTM", "d&#233;j&#x41;vu", 5, {"d\xE9javu"}, 1},
        {"rtf control word", "a.rtf", "hel\\par lo", 5, {"hello"}},
        {"rtf line break", "a.rtf", "wor\r\nld", 4, {"world"}},
        {"utf-8",
         "a.txt",
         "caf\xC3\xA9 Stra\xC3\x9F"
         "e M\xC3\xBCller",
         4,
         {"caf\xE9",
          "stra\xDF"
          "e",
          "m\xFCller"},
         1},
        {"dos", "a.txt", "Caf\x82 M\x81ller", 4, {"caf\xE9", "m\xFCller"}, 1, 1},
    };
    for (const Case& c : cases) {
        CFileIndex& index = NewIndex();
        index.SetInternational(c.languages);
        index.SetDOSText(c.dos);
        // RTF files need their header first. The filler is shortened by the header's size so the
        // head still straddles at the same offset.
        std::string prefix = std::string(c.file) == "a.rtf" ? "{\\rtf1 " : "";
        // For "text", cut 4: the filler is 65531 bytes, "boun" fills offsets 65531 to 65534 and
        // "dary next" follows the first read.
        std::string bytes = prefix + Filler(kChunk - prefix.size() - c.cut) + c.head;
        std::string path = Write(c.file, bytes);
        index.IndexFileContents(path, kFileA);
        std::set<std::string> words = StoredWords();
        words.erase("ab");
        // "ab" comes from the filler and "rtf" possibly from the header, so neither belongs to
        // what the case checks.
        words.erase("rtf");
        EXPECT_EQ(words, c.words) << c.name;
        // IndexFileContents adds BytesRead of every read, so the total equals the file size.
        EXPECT_EQ(index.m_nBytes, bytes.size()) << c.name;
        EXPECT_EQ(index.m_nContentFiles, 1u) << c.name;
        // m_nWords grows with each new stored word, erased ones included, so it is compared with a
        // fresh full listing.
        EXPECT_EQ(index.m_nWords, StoredWords().size()) << c.name;
    }
}

// Per the expected sets, a maximum of 16 keeps a 17-letter word but not an 18-letter one. A
// maximum of 0 keeps 101 letters and 21 after binary bytes, but not one letter more. Number
// handling 0 splits digits off, 1 keeps trailing digits and 2 keeps leading ones as well.
TEST_F(FileIndexWordsTest, LengthBoundsAndNumbers) {
    struct Case {
        const char* name;
        DWORD minLen, maxLen, numbers;
        std::string text;
        std::set<std::string> words;
    } cases[] = {
        {"defaults",
         3,
         16,
         0,
         "Hi Hello abcdefghijklmnopq abcdefghijklmnopqr",
         {"hello", "abcdefghijklmnopq"}},
        {"min 2", 2, 16, 0, "Hi a", {"hi"}},
        {"max 0 text",
         3,
         0,
         0,
         std::string(101, 'x') + " " + std::string(102, 'y'),
         {std::string(101, 'x')}},
        {"max 0 binary",
         3,
         0,
         0,
         std::string(12, '\xFF') + std::string(21, 'x') + " " + std::string(22, 'y'),
         {std::string(21, 'x')}},
        {"numbers 0", 3, 16, 0, "abc123 456def", {"abc", "def"}},
        {"numbers 1", 3, 16, 1, "abc123 456def", {"abc123", "def"}},
        {"numbers 2", 3, 16, 2, "abc123 456def", {"abc123", "456def"}},
    };
    for (const Case& c : cases) {
        CFileIndex& index = NewIndex();
        index.SetMinWordLength(c.minLen);
        index.SetMaxWordLength(c.maxLen);
        index.SetNumberHandling(c.numbers);
        index.IndexFileContents(Write("bounds.txt", c.text), kFileA);
        EXPECT_EQ(StoredWords(), c.words) << c.name;
    }
}

TEST_F(FileIndexWordsTest, CountsPerFileAndPostings) {
    std::string often;
    // 300 occurrences in one file: AddWord sets the count to 0 on the first and adds 1 on each
    // later one only up to kMaxCount, so with counts on it stops at 255.
    for (int i = 0; i < 300; ++i) often += "often ";
    for (DWORD counts : {1u, 0u}) {
        CFileIndex& index = NewIndex();
        index.SetIncludeWordCounts(counts);
        index.m_pTempLinks = MakeStore<CWordLinks>(0xFFFF, 0xFFFFF, "tmp", counts != 0);
        index.IndexFileContents(Write("a.txt", often + "shared"), kFileA);
        index.IndexFileContents(Write("b.txt", "shared shared"), kFileB);
        index.IndexFileContents(Write("c.txt", "Shared once"), kFileC);
        // Indexed under the same record as c.txt, so "shared" keeps file C as its latest file.
        index.IndexFileContents(Write("empty.txt", ""), kFileC);
        // A missing path fails GetPathInfo, and a folder is not a regular file, so both return
        // before anything is counted.
        index.IndexFileContents((m_base / "files" / "missing.txt").string(), kFileC);
        index.IndexFileContents((m_base / "files").string(), kFileC);

        const std::string label = counts ? "with counts" : "without counts";
        EXPECT_EQ(index.m_nContentFiles, 4u)
            << label << ": the empty file counts, the missing one not";
        EXPECT_EQ(index.m_nWords, 3u) << label;
        // The byte total adds 6 for "shared", 13 for "shared shared" and 11 for "Shared once"; the
        // empty file adds nothing.
        EXPECT_EQ(index.m_nBytes, often.size() + 6 + 13 + 11) << label;
        EXPECT_EQ(Header("often").GetLatestFile(), kFileA) << label;
        EXPECT_EQ(Header("often").GetLatestCount(), counts ? 255 : 0) << label;
        EXPECT_EQ(Header("often").GetPending(), 0) << label;
        EXPECT_EQ(Header("shared").GetLatestFile(), kFileC) << label;
        EXPECT_EQ(Header("shared").GetLatestCount(), 0) << label;
        // "shared": A starts at count 0. B posts (A, 0), sets pending to 1 and counts once more. C
        // posts (B, 1) and sets pending to 2.
        EXPECT_EQ(Header("shared").GetPending(), 2) << label;

        // The stream: file A's and file B's postings of "shared".
        const CWordLinks& links = *index.m_pTempLinks;
        const DWORD shared = index.m_pWords->Find("shared");
        std::vector<std::pair<DWORD, int>> got;
        DWORD pos = 0;
        // GetFile gives the next file record in the stream, or 0 at its end. GetNextEntry then
        // gives that file's word offsets until 0.
        for (DWORD file = links.GetFile(pos); file != 0; file = links.GetFile(pos)) {
            BYTE count;
            for (DWORD word = links.GetNextEntry(pos, &count); word != 0;
                 word = links.GetNextEntry(pos, &count)) {
                EXPECT_EQ(word, shared) << label;
                got.emplace_back(file, count);
            }
        }
        // A stream made without counts reads back 255 for each posting.
        std::vector<std::pair<DWORD, int>> expected{{kFileA, counts ? 0 : 255},
                                                    {kFileB, counts ? 1 : 255}};
        EXPECT_EQ(got, expected) << label;
    }
}

TEST_F(FileIndexWordsTest, OverlongRunIsDroppedAndTheRestIndexed) {
    CFileIndex& index = NewIndex();
    std::string hex;
    // An unbroken run of letters and digits three reads long, which the expected set shows dropped
    // while the words around it are kept.
    for (int i = 0; i < 3 * 0xFFFF; ++i) hex += "0123456789abcdefQ"[i % 17];
    index.SetNumberHandling(2);
    index.IndexFileContents(
        Write("pic.html", "<img src=\"data:image/png;base64," + hex + "\"> caption here"), kFileA);
    EXPECT_EQ(StoredWords(), (std::set<std::string>{"img", "src", "data", "image", "png", "base64",
                                                    "caption", "here"}));
}

TEST_F(FileIndexWordsTest, StopRequestEndsTheRun) {
    CFileIndex& index = NewIndex();
    m_app.SetBusy(true);
    // With a stop requested, the first chunk throws CUserException. The method catches only
    // CFileException, so the exception leaves it before m_nContentFiles is raised.
    m_app.SetStopRequest(true);
    EXPECT_THROW(index.IndexFileContents(Write("a.txt", "some words"), kFileA), CUserException);
    EXPECT_EQ(index.m_nContentFiles, 0u);
}

TEST_F(FileIndexWordsTest, SkipWordsAreNotIndexed) {
    // The list uses commas, CRLF, tab and LF as separators and mixed case.
    WriteAt(m_data / "skip.txt", "The, AND\r\nof\tfor\nis");
    CFileIndex& index = NewIndex();
    ASSERT_TRUE(index.LoadSkipWords());
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
    std::set<std::string> skip;
    for (DWORD o = index.m_pSkipWords->GetFirst(); o != 0; o = index.m_pSkipWords->GetNext(o))
        skip.insert(index.m_pSkipWords->GetText(o));
    EXPECT_EQ(skip, (std::set<std::string>{"the", "and", "of", "for"}))
        << "a last word of two letters is lost";

    index.IndexFileContents(Write("a.txt", "THE cat AND the Hat for is"), kFileA);
    EXPECT_EQ(StoredWords(), (std::set<std::string>{"cat", "hat"}));
    // AddWord returns for a skip word before Find or Add, so m_nWords counts only cat and hat;
    // "is" is below the default minimum length.
    EXPECT_EQ(index.m_nWords, 2u);
}

TEST_F(FileIndexWordsTest, SkipListFromDataOrProgramFolder) {
    CFileIndex& index = NewIndex();
    // Neither list: told, empty store, the build goes on.
    EXPECT_FALSE(index.LoadSkipWords());
    // With neither list, the call still leaves an empty skip store, so indexing can go on.
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{LoadAppString(40033)});
    ASSERT_TRUE(index.m_pSkipWords);
    EXPECT_EQ(index.m_pSkipWords->GetFirst(), 0u);

    WriteAt(m_base / "program" / "skip.txt", "installed\n");
    ASSERT_TRUE(index.LoadSkipWords());
    EXPECT_NE(index.m_pSkipWords->Find("installed"), 0u);

    WriteAt(m_data / "skip.txt", "own\n");
    ASSERT_TRUE(index.LoadSkipWords());
    EXPECT_NE(index.m_pSkipWords->Find("own"), 0u);
    EXPECT_EQ(index.m_pSkipWords->Find("installed"), 0u)
        << "the user's list replaces the installed one";
}

TEST_F(FileIndexWordsTest, SkipFileNameIsABareName) {
    CFileIndex& index = NewIndex();
    index.SetLastBuildTime(5000);
    // Setting the current name again leaves the last build time unchanged.
    index.SetSkipFileName("skip");
    EXPECT_EQ(index.GetLastBuildTime(), 5000) << "same name";

    index.SetSkipFileName("german");
    EXPECT_EQ(index.GetSkipFileName(), "german");
    EXPECT_EQ(index.GetLastBuildTime(), kOptionsChanged);
    EXPECT_TRUE(fs::is_regular_file(m_data / "german.txt")) << "an empty list is made";
    EXPECT_EQ(fs::file_size(m_data / "german.txt"), 0u);

    WriteAt(m_data / "kept.txt", "word\n");
    index.SetSkipFileName("kept");
    EXPECT_EQ(Read(m_data / "kept.txt"), "word\n") << "an existing list is left alone";

    for (const char* bad : {"../../etc/passwd", "/tmp/list", "a/b", "..", "x..y", ""}) {
        // Setting "kept" first makes the reset to "skip" visible for each bad name.
        index.SetSkipFileName("kept");
        index.SetSkipFileName(bad);
        EXPECT_EQ(index.GetSkipFileName(), "skip") << bad;
    }
    EXPECT_FALSE(fs::exists(m_base / "etc"));
}

TEST_F(FileIndexWordsTest, ImportMergesAndRewritesTheList) {
    WriteAt(m_base / "program" / "skip.txt", "the and\n");
    const std::string list =
        Write("import.txt", "Word,other\n\n blank\nZwei\tdrei\r\nF\xC3\xBCr\nthe\nlast");
    CFileIndex& index = NewIndex();
    ASSERT_TRUE(index.ImportSkipWords(list));
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{LoadAppString(40036)});
    // The installed list is left as it was; the merged one is the user's.
    EXPECT_EQ(Read(m_base / "program" / "skip.txt"), "the and\n");
    EXPECT_EQ(Read(m_data / "skip.txt"), "the\nand\nWord\nZwei\nF\xC3\xBCr\nlast\n");

    // Loaded again through the tokenizer.
    index.SetInternational(0x10);
    ASSERT_TRUE(index.LoadSkipWords());
    for (const char* word : {"the", "and", "word", "zwei", "f\xFCr", "last"})
        EXPECT_NE(index.m_pSkipWords->Find(word), 0u) << word;

    m_app.ClearMessages();
    // A missing import file gives false and a message, and the lists are not changed.
    EXPECT_FALSE(index.ImportSkipWords((m_base / "files" / "none.txt").string()));
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{LoadAppString(40034)});
}

}  // namespace
