/*
 * Tests CTextStorage, which appends records to file-backed memory and chains them by hash bucket.
 * Each record is a zeroed link and header followed by the NUL-terminated text, and each returned
 * offset points at the text. Find folds case only for A to Z and never returns a record that
 * MarkDeleted has marked, while GetFirst and GetNext still walk every record. Save writes an index
 * file holding the bucket table and the prefix, which Load reads back.
 */
#include "store/textstorage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/lebytes.h"
#include "store/recordheaders.h"
#include "store/storetestenv.h"

namespace {

class TextStorageTest : public StoreTest {
protected:
    // A text other than `text` that falls into the same bucket of `store`.
    static std::string CollidingWith(const CTextStorage& store, const std::string& text) {
        // Tries w0, w1, w2 and so on with no upper bound, so the call returns only once some
        // candidate other than text lands in the same bucket.
        for (int i = 0;; ++i) {
            const std::string other = "w" + std::to_string(i);
            if (other != text && store.Hash(other.c_str()) == store.Hash(text.c_str()))
                return other;
        }
    }
    static std::vector<DWORD> Walk(const CTextStorage& store) {
        std::vector<DWORD> offsets;
        for (DWORD t = store.GetFirst(); t != 0; t = store.GetNext(t)) offsets.push_back(t);
        return offsets;
    }
};

TEST_F(TextStorageTest, FirstRecordsStartAfterThePrefix) {
    // The first offset equals the prefix, a 4-byte link plus the header bytes: header 16 gives 20
    // and header 0 gives 4, because an offset names the text and not the record start.
    struct Case {
        const char* name;
        DWORD header;
        DWORD first;
    } cases[] = {{"words", 16, 20}, {"skip words", 0, 4}};
    for (const Case& c : cases) {
        CTextStorage store(0x7FFF, 0xFFFF, "ski", c.header, 1000);
        EXPECT_EQ(store.GetFirst(), 0u) << c.name;
        // The count starts at 7 to show that Add adds one per record rather than resetting it, so
        // two adds give 9.
        DWORD count = 7;
        const DWORD first = store.Add("alpha", &count);
        const DWORD second = store.Add("be", &count);
        EXPECT_EQ(count, 9u) << c.name;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(store.GetFirst(), c.first) << c.name;
        // A record takes prefix plus text plus NUL bytes: with header 16, alpha ends at 20 + 6 =
        // 26, so the text of be sits at 26 + 20 = 46.
        EXPECT_EQ(second, first + 6 + c.first) << c.name;
        EXPECT_EQ(store.GetNext(first), second) << c.name;
        EXPECT_EQ(store.GetNext(second), 0u) << c.name;
        EXPECT_STREQ(store.GetText(second), "be") << c.name;
        // Link and header of a new record are zero; the text ends in a NUL.
        const BYTE* record = store.GetMemory().GetPointer(second - c.first);
        for (DWORD i = 0; i < c.first; ++i) EXPECT_EQ(record[i], 0) << c.name << " byte " << i;
        EXPECT_EQ(store.GetMemory().GetUsed(), second + 3) << c.name;
    }
}

TEST_F(TextStorageTest, CollisionsAreChainedInOrderAndFound) {
    CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    const std::string other = CollidingWith(store, "alpha");
    DWORD count = 0;
    const DWORD a = store.Add("alpha", &count);
    const DWORD b = store.Add(other.c_str(), &count);
    // Add does not deduplicate: ALPHA equals alpha apart from case, yet it gets a record of its
    // own at the chain's tail.
    const DWORD again = store.Add("ALPHA", &count);
    const DWORD bucket = store.Hash("alpha");
    // The bucket holds the chain head, and each GetLink goes to the next record added to that
    // bucket, ending in 0.
    EXPECT_EQ(store.GetBucket(bucket), a);
    EXPECT_EQ(store.GetLink(a), b);
    EXPECT_EQ(store.GetLink(b), again);
    EXPECT_EQ(store.GetLink(again), 0u);
    EXPECT_EQ(store.Find("alpha"), a);
    EXPECT_EQ(store.Find("Alpha"), a) << "the earliest equal record wins";
    EXPECT_EQ(store.Find(other.c_str()), b);
    EXPECT_EQ(store.Find("beta"), 0u);
}

TEST_F(TextStorageTest, WordsCompareWithoutCaseOnlyForAToZ) {
    CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 40000);
    DWORD count = 0;
    const DWORD readme = store.Add("README.TXT", &count);
    const DWORD upper = store.Add("\xC4pfel", &count);
    EXPECT_EQ(store.Find("readme.txt"), readme);
    // Hash treats bytes 0xC4 and 0xE4 alike, but the text comparison folds only A to Z, so a
    // lookup can reach the right chain and still match nothing.
    EXPECT_EQ(store.Hash("\xC4pfel"), store.Hash("\xE4pfel"));
    EXPECT_EQ(store.Find("\xC4PFEL"), upper);
    EXPECT_EQ(store.Find("\xE4pfel"), 0u) << "accented capitals share the bucket, not the text";
}

TEST_F(TextStorageTest, DeletedRecordsAreWalkedButNeverFound) {
    CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    DWORD count = 0;
    const DWORD one = store.Add("one", &count);
    const DWORD two = store.Add("two", &count);
    const DWORD three = store.Add("three", &count);
    // MarkDeleted overwrites the first text byte with 0xFF and leaves the record in place and in
    // its chain.
    store.MarkDeleted(two);
    EXPECT_EQ(Walk(store), (std::vector<DWORD>{one, two, three}));
    EXPECT_EQ(BYTE(store.GetText(two)[0]), 0xFF);
    EXPECT_EQ(store.Find("two"), 0u);
    EXPECT_EQ(store.Find("\xFFwo"), 0u) << "the deleted text itself matches nothing";
    const DWORD renewed = store.Add("two", &count);
    EXPECT_EQ(store.Find("two"), renewed);
}

TEST_F(TextStorageTest, OffsetsThatNameNoRecordYieldNothing) {
    CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    CTextStorage empty(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    DWORD count = 0;
    const DWORD first = store.Add("first", &count);
    const DWORD second = store.Add("second", &count);
    // Each offset misses a text start: 0, 3 and 19 lie before the first text at 20, first + 2 is
    // inside first, second - 1 is the last header byte of the second record, second + 7 is just
    // past its NUL, and 100000 is beyond the memory.
    for (DWORD offset : {0u, 3u, 19u, first + 2, second - 1, second + 7, 100000u}) {
        EXPECT_EQ(store.GetText(offset), nullptr) << "offset " << offset;
        EXPECT_EQ(store.GetHeader(offset), nullptr) << "offset " << offset;
        EXPECT_FALSE(WordRecordHeader(store.GetHeader(offset))) << "offset " << offset;
        EXPECT_EQ(store.GetNext(offset), 0u) << "offset " << offset;
        store.MarkDeleted(offset);
    }
    EXPECT_EQ(store.Find("first"), first);
    EXPECT_EQ(store.Find("second"), second);
    EXPECT_EQ(empty.GetText(20), nullptr);
    EXPECT_EQ(empty.GetFirst(), 0u);
    ASSERT_NE(store.GetHeader(second), nullptr);
    EXPECT_EQ(store.GetHeader(second) + 16, reinterpret_cast<BYTE*>(store.GetText(second)));
}

TEST_F(TextStorageTest, BulkLookupsAgreeWithTheChains) {
    // Enough lookups that the in-memory table takes over; every answer is
    // checked against a reference built from what was added and deleted.
    CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 40);
    std::mt19937 random(7);
    std::map<std::string, std::vector<DWORD>> added;  // folded text -> offsets
    // Mirrors the storage's comparison by lowering A to Z only, so texts that differ only in that
    // case share one reference entry.
    auto fold = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        return s;
    };
    DWORD count = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = "Word" + std::to_string(random() % 3000);
        if (random() % 2) text = fold(text);
        const std::string key = fold(text);
        const DWORD found = store.Find(text.c_str());
        DWORD expected = 0;
        // The expected answer is the earliest added record for the key that is not deleted, which
        // is the rule Find follows along its chain.
        for (DWORD t : added[key]) {
            if (!CTextStorage::IsDeleted(store.GetText(t))) {
                expected = t;
                break;
            }
        }
        ASSERT_EQ(found, expected) << "lookup " << i << " of " << text;
        if (found == 0 || random() % 5 == 0) added[key].push_back(store.Add(text.c_str(), &count));
        // A miss always adds a record, and about one hit in five adds a duplicate; about one hit
        // in seven deletes the found record, so later lookups must pass over it.
        if (found != 0 && random() % 7 == 0) store.MarkDeleted(found);
    }
}

TEST_F(TextStorageTest, SavedAndLoadedThroughTheArchive) {
    DWORD count = 0;
    DWORD alpha, beta;
    {
        CTextStorage store(0x1FFFF, 0xFFFFF, "wor", 16, 40000);
        alpha = store.Add("alpha", &count);
        beta = store.Add("beta", &count);
        WordRecordHeader(store.GetHeader(beta)).SetLatestFile(0x1234);
        store.MarkDeleted(alpha);
        Save(store);
        EXPECT_FALSE(store.GetMemory().IsTemporary());
        EXPECT_EQ(store.GetMemory().GetFileName(), CompanionPath("wor"));
    }
    const std::vector<BYTE> bytes = ReadBytes(IndexPath());
    // The file holds a 28-byte memory header, then the bucket count and the prefix, then one DWORD
    // per bucket: 28 + 8 + 4 * 40000 = 160036 bytes.
    ASSERT_GE(bytes.size(), 36u + 4 * 40000);
    EXPECT_EQ(GetLE32(&bytes[0]), 0xFFFFFFFFu);
    EXPECT_EQ(GetLE32(&bytes[28]), 40000u) << "bucket count after the memory header";
    EXPECT_EQ(GetLE32(&bytes[32]), 20u) << "prefix";
    EXPECT_EQ(bytes.size(), 36u + 4 * 40000);

    CTextStorage loaded;
    Load(loaded);
    EXPECT_EQ(loaded.GetPrefix(), 20u);
    EXPECT_EQ(loaded.GetBucketCount(), 40000u);
    EXPECT_EQ(loaded.GetRecordCount(), 2u);
    EXPECT_EQ(loaded.Find("beta"), beta);
    EXPECT_EQ(loaded.Find("alpha"), 0u);
    EXPECT_EQ(loaded.GetNext(alpha), beta);
    EXPECT_EQ(WordRecordHeader(loaded.GetHeader(beta)).GetLatestFile(), 0x1234u);
    EXPECT_NO_THROW(loaded.RequirePrefix(20));
    EXPECT_THROW(loaded.RequirePrefix(4), CArchiveException);
}

TEST_F(TextStorageTest, OlderInlineFormWithoutRecordsLoadsEmpty) {
    {
        CFile file(IndexPath(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        // Unlike the 0xFFFFFFFF that opens the saved file above, this stream starts with 0; its 3
        // and 4 come back as the bucket count and the prefix, and no records follow.
        for (DWORD v : {0u, 512u, 0u, 3u, 4u, 0u, 0u, 0u}) ar.WriteDword(v);
        ar.Close();
    }
    CTextStorage loaded;
    Load(loaded);
    EXPECT_EQ(loaded.GetBucketCount(), 3u);
    EXPECT_EQ(loaded.GetPrefix(), 4u);
    EXPECT_EQ(loaded.GetFirst(), 0u);
    EXPECT_EQ(loaded.Find("x"), 0u);
}

}  // namespace
