// Damaged record stores: every kind is refused with CArchiveException, at
// the latest when the store is checked whole (as an update does before it
// writes), and before that wherever a lookup reaches the damage. A load reads
// only the store's part, so that opening an index costs the same at any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/lebytes.h"
#include "store/storetestenv.h"

namespace {

// Offsets in a store's part: marker, memory header (version, a three-letter
// extension, initial twice, capacity, used), bucket count, prefix, buckets.
constexpr std::size_t kBucketCount = 28;
constexpr std::size_t kPrefix = 32;
constexpr std::size_t kBuckets = 36;

using Bytes = std::vector<BYTE>;

// Where a damage is refused first.
enum class Refused {
    atLoad,      // the part itself is wrong
    byLookup,    // a lookup that passes the damage refuses it
    byWholeCheck // nothing a lookup reaches: only the whole check sees it
};

struct Damage {
    const char* name;
    std::function<void(Bytes& archive, Bytes& companion)> apply;
    Refused refused;
};

class StoreDamageTest : public StoreTest {
protected:
    // Saves `store`, applies each damage to fresh copies of the saved bytes
    // and loads them into a fresh T: refused at load, or loaded and then
    // refused by `lookup` (the lookups a search would make) where the damage
    // says so, and always by the whole check.
    template <class T>
    void ExpectRefused(T& store, const std::string& ext, const std::vector<Damage>& damages,
                       const std::function<void(T&)>& lookup) {
        Save(store);
        const Bytes archive = ReadBytes(IndexPath());
        const Bytes companion = ReadBytes(CompanionPath(ext));
        ASSERT_EQ(GetLE32(&archive[kBucketCount]), store.GetBucketCount());
        ASSERT_EQ(GetLE32(&archive[kPrefix]), store.GetPrefix());
        {
            T intact;
            ASSERT_NO_THROW(Load(intact));
            ASSERT_NO_THROW(lookup(intact));
            ASSERT_NO_THROW(intact.CheckAll());
        }
        for (const Damage& d : damages) {
            Bytes a = archive, c = companion;
            d.apply(a, c);
            WriteBytes(IndexPath(), a);
            WriteBytes(CompanionPath(ext), c);
            T loaded;
            if (d.refused == Refused::atLoad) {
                EXPECT_THROW(Load(loaded), CArchiveException) << d.name;
                continue;
            }
            ASSERT_NO_THROW(Load(loaded)) << d.name << ": the load reads no record";
            if (d.refused == Refused::byLookup)
                EXPECT_THROW(lookup(loaded), CArchiveException) << d.name;
            else
                EXPECT_NO_THROW(lookup(loaded)) << d.name;
            EXPECT_THROW(loaded.CheckAll(), CArchiveException) << d.name;
            EXPECT_THROW(loaded.CheckAll(), CArchiveException) << d.name << ", asked again";
        }
    }
    static void SetBucket(Bytes& archive, DWORD bucket, DWORD value) {
        PutLE32(&archive[kBuckets + 4 * bucket], value);
    }
    // A text of the given bucket that no test store holds.
    template <class T>
    static std::string TextOfBucket(const T& store, DWORD bucket) {
        for (int i = 0;; ++i) {
            const std::string text = "miss" + std::to_string(i);
            if (store.Hash(text.c_str()) == bucket) return text;
        }
    }
};

TEST_F(StoreDamageTest, WordStores) {
    CTextStorage words(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    DWORD count = 0;
    const DWORD alpha = words.Add("alpha", &count);
    const DWORD beta = words.Add("beta", &count);
    const DWORD gamma = words.Add("gamma", &count);
    const DWORD a = words.Hash("alpha"), b = words.Hash("beta"), g = words.Hash("gamma");
    ASSERT_TRUE(a != b && b != g && a != g);
    DWORD free = 0;
    while (free == a || free == b || free == g) ++free;
    const DWORD used = words.GetMemory().GetUsed();
    // What searches do: the stored words, and a word missing from each
    // bucket in use, which walks its chain to the end.
    std::vector<std::string> texts = {"alpha", "beta", "gamma"};
    for (DWORD bucket : {a, b, g, free}) texts.push_back(TextOfBucket(words, bucket));
    const auto lookup = [texts](CTextStorage& store) {
        for (const std::string& text : texts) store.Find(text.c_str());
    };
    const std::vector<Damage> damages = {
        {"bucket count 0", [](Bytes& ar, Bytes&) { PutLE32(&ar[kBucketCount], 0); },
         Refused::atLoad},
        {"more buckets than the archive holds",
         [](Bytes& ar, Bytes&) { PutLE32(&ar[kBucketCount], 1001); }, Refused::atLoad},
        {"a prefix no store has", [](Bytes& ar, Bytes&) { PutLE32(&ar[kPrefix], 12); },
         Refused::atLoad},
        // The index object requires the word store's own prefix at load.
        {"the prefix of the other kind", [](Bytes& ar, Bytes&) { PutLE32(&ar[kPrefix], 4); },
         Refused::byWholeCheck},
        {"bucket beyond the used part", [&](Bytes& ar, Bytes&) { SetBucket(ar, a, used + 20); },
         Refused::atLoad},
        {"bucket inside the first prefix", [&](Bytes& ar, Bytes&) { SetBucket(ar, a, 3); },
         Refused::atLoad},
        {"bucket inside a record", [&](Bytes& ar, Bytes&) { SetBucket(ar, a, alpha + 2); },
         Refused::byLookup},
        {"record in the chain of another bucket",
         [&](Bytes& ar, Bytes&) {
             SetBucket(ar, a, 0);
             SetBucket(ar, free, alpha);
         },
         Refused::byLookup},
        {"record on no chain", [&](Bytes& ar, Bytes&) { SetBucket(ar, g, 0); },
         Refused::byWholeCheck},
        {"chain link onto its own record",
         [&](Bytes&, Bytes& c) { PutLE32(&c[alpha - 20], alpha); }, Refused::byLookup},
        {"chain link backwards", [&](Bytes&, Bytes& c) { PutLE32(&c[gamma - 20], beta); },
         Refused::byLookup},
        {"two chains share a record", [&](Bytes&, Bytes& c) { PutLE32(&c[alpha - 20], beta); },
         Refused::byLookup},
        {"chain link inside a record",
         [&](Bytes&, Bytes& c) { PutLE32(&c[alpha - 20], gamma + 1); }, Refused::byLookup},
        {"last text without its NUL", [&](Bytes&, Bytes& c) { c[used - 1] = 'x'; },
         Refused::byLookup},
    };
    ExpectRefused<CTextStorage>(words, "wor", damages, lookup);
}

// A walk over the records (a wildcard term, the word-count file) refuses a
// record cut short when it reaches it.
TEST_F(StoreDamageTest, WalkRefusesARecordCutShort) {
    CTextStorage words(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    DWORD count = 0;
    words.Add("alpha", &count);
    const DWORD beta = words.Add("beta", &count);
    Save(words);
    Bytes companion = ReadBytes(CompanionPath("wor"));
    companion[words.GetMemory().GetUsed() - 1] = 'x';
    WriteBytes(CompanionPath("wor"), companion);
    CTextStorage loaded;
    Load(loaded);
    const DWORD first = loaded.GetFirst();
    EXPECT_STREQ(loaded.GetText(first), "alpha");
    EXPECT_THROW(loaded.GetNext(first), CArchiveException);
    EXPECT_THROW(loaded.ForEachRecord([](DWORD, const char*, DWORD) {}), CArchiveException);
    EXPECT_THROW(loaded.GetRecordCount(), CArchiveException);
    // The walk that finds the exact record starts (a search's check of the
    // offsets it meets) refuses it each time it reaches it, and still knows
    // the records before it.
    EXPECT_TRUE(loaded.IsRecordStart(first));
    for (int i = 0; i < 2; ++i) EXPECT_THROW(loaded.IsRecordStart(beta), CArchiveException) << i;
    EXPECT_TRUE(loaded.IsRecordStart(first));
    EXPECT_THROW(loaded.CheckAll(), CArchiveException);
}

// An update that was stopped after the save left links to the records it
// appended beyond the saved used part: the chains end there and the store
// loads with the records it had when it was saved.
TEST_F(StoreDamageTest, ChainLinkBeyondTheUsedPartEndsTheChain) {
    CTextStorage words(0x1FFFF, 0xFFFFF, "wor", 16, 1000);
    DWORD count = 0;
    const DWORD alpha = words.Add("alpha", &count);
    const DWORD beta = words.Add("beta", &count);
    Save(words);
    Bytes companion = ReadBytes(CompanionPath("wor"));
    for (DWORD link : {DWORD(words.GetMemory().GetUsed() + 16), DWORD(0x7FFFFFF0)}) {
        PutLE32(&companion[beta - 20], link);
        WriteBytes(CompanionPath("wor"), companion);
        CTextStorage loaded;
        ASSERT_NO_THROW(Load(loaded)) << link;
        EXPECT_EQ(loaded.Find("beta"), beta);
        EXPECT_EQ(loaded.Find("alpha"), alpha);
        EXPECT_EQ(loaded.Find("gamma"), 0u);
        EXPECT_EQ(loaded.GetLink(beta), 0u);
    }
}

// Such a link must not survive the next update that grows the store in place:
// once the store holds records beyond the old used part again, the link would
// lead into the chain of another bucket and the saved store be refused.
TEST_F(StoreDamageTest, StaleLinkIsDroppedBeforeTheStoreGrowsAgain) {
    DWORD count = 0;
    std::string first, other;
    {
        CTextStorage words(0x1FFFF, 0xFFFFF, "wor", 16, 2);
        for (int i = 0; other.empty(); ++i) {
            const std::string text = "w" + std::to_string(i);
            if (first.empty())
                first = text;
            else if (words.Hash(text.c_str()) != words.Hash(first.c_str()))
                other = text;
        }
        words.Add(first.c_str(), &count);
        Save(words);
    }
    const Bytes archive = ReadBytes(IndexPath());
    // A stopped update: a record of the first text's bucket appended and linked.
    {
        CTextStorage interrupted;
        Load(interrupted);
        ASSERT_TRUE(interrupted.GetMemory().OpenForWrite());
        interrupted.Add("w-stopped", &count);
    }
    // The next update, from the saved document: a record of the other bucket
    // lands where the stopped update's record was.
    WriteBytes(IndexPath(), archive);
    CTextStorage updated;
    Load(updated);
    ASSERT_TRUE(updated.GetMemory().OpenForWrite());
    const DWORD added = updated.Add(other.c_str(), &count);
    EXPECT_EQ(updated.GetLink(updated.Find(first.c_str())), 0u);
    EXPECT_EQ(updated.Find(other.c_str()), added);
    ASSERT_TRUE(updated.GetMemory().ReopenReadOnly());
    Save(updated);
    CTextStorage loaded;
    ASSERT_NO_THROW(Load(loaded));
    EXPECT_EQ(loaded.Find(other.c_str()), added);
}

// What a killed run left past the used part (links, headers) is neither
// copied into an update's store nor taken over by a record added there.
TEST_F(StoreDamageTest, BytesPastTheUsedPartNeverJoinARecord) {
    CTextStorage words(0x1FFFF, 0xFFFFF, "wor", 16, 1);
    DWORD count = 0;
    const DWORD alpha = words.Add("alpha", &count);
    Save(words);
    const DWORD used = words.GetMemory().GetUsed();
    Bytes companion = ReadBytes(CompanionPath("wor"));
    std::fill(companion.begin() + used, companion.begin() + used + 64, BYTE(0xAB));
    WriteBytes(CompanionPath("wor"), companion);

    CTextStorage loaded;
    Load(loaded);
    ASSERT_TRUE(loaded.GetMemory().OpenForWrite());
    // The view covers the capacity: the copy holds zeros past the used part.
    BYTE* tail = loaded.GetMemory().GetPointer(0) + used;
    EXPECT_EQ(std::count(tail, tail + 64, BYTE(0)), 64);
    // Even over bytes that are not zero, a new record is written whole.
    std::fill(tail, tail + 64, BYTE(0xCD));
    const DWORD beta = loaded.Add("beta", &count);
    const BYTE* record = loaded.GetHeader(beta) - 4;
    EXPECT_EQ(std::count(record, record + 20, BYTE(0)), 20);
    EXPECT_EQ(loaded.GetLink(alpha), beta);
    EXPECT_EQ(loaded.Find("beta"), beta);
}

TEST_F(StoreDamageTest, FileStores) {
    CFileStorage files(1000);
    DWORD count = 0;
    const DWORD volume = files.AddInFolder("disk", 0, &count);
    const DWORD folder = files.AddInFolder("/docs/", volume, &count);
    const DWORD file = files.AddInFolder("a.txt", folder, &count);
    // What a search does with a file that a posting names: its header and
    // its parent's.
    const auto lookup = [file](CFileStorage& store) {
        store.GetStoredHeader(store.GetStoredHeader(file).GetParent());
    };
    const std::vector<Damage> damages = {
        {"the prefix of a skip-word store", [](Bytes& ar, Bytes&) { PutLE32(&ar[kPrefix], 4); },
         Refused::atLoad},
        {"parent inside a record", [&](Bytes&, Bytes& c) { PutLE32(&c[file - 16], folder + 1); },
         Refused::byLookup},
        {"parent beyond the used part", [&](Bytes&, Bytes& c) { PutLE32(&c[file - 16], 0x10000); },
         Refused::byLookup},
    };
    ExpectRefused<CFileStorage>(files, "fil", damages, lookup);
}

TEST_F(StoreDamageTest, OlderInlineForms) {
    struct Case {
        const char* name;
        std::vector<DWORD> dwords;
    } cases[] = {
        {"records beyond the archive", {0, 512, 4096, 1000, 4}},
        {"records with a chunk size of 0", {0, 0, 8, 1, 4, 1, 2}},
        {"no buckets", {0, 512, 0, 0, 4}},
    };
    for (const Case& c : cases) {
        {
            CFile out(IndexPath(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&out, CArchive::store);
            for (DWORD v : c.dwords) ar.WriteDword(v);
            ar.Close();
        }
        CTextStorage loaded;
        EXPECT_THROW(Load(loaded), CArchiveException) << c.name;
    }
}

// An older store with its records in the archive cannot be read into a store
// that an archive made, which has no room to grow: the user is told, and the
// load ends quietly.
TEST_F(StoreDamageTest, OlderInlineFormsWithDataAreTooLarge) {
    struct Case {
        const char* name;
        std::vector<DWORD> dwords;  // then 8 bytes of data and one bucket
        std::function<std::unique_ptr<CObject>()> make;
    } cases[] = {
        {"records", {0, 512, 8, 1, 4}, [] { return std::make_unique<CTextStorage>(); }},
        {"postings", {1, 8, 4}, [] { return std::make_unique<CFileLinks>(); }},
    };
    for (const Case& c : cases) {
        {
            CFile out(IndexPath(), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&out, CArchive::store);
            for (DWORD v : c.dwords) ar.WriteDword(v);
            for (DWORD v : {0x61616161u, 0x00616161u, 0u}) ar.WriteDword(v);
            ar.Close();
        }
        m_app.ClearMessages();
        const std::unique_ptr<CObject> loaded = c.make();
        EXPECT_THROW(Load(*loaded), CUserException) << c.name;
        EXPECT_EQ(m_app.GetMessageTexts(),
                  std::vector<std::string>{"Too large a space requiest 8 bytes"})
            << c.name;
    }
}

}  // namespace
