/*
 * Tests the postings store. Blocks written as the link pass writes them read back newest first
 * through CPostingsReader, with and without count bytes. Damaged chains and damaged archives are
 * refused with CArchiveException. A store saved in the marked form loads back, and also loads
 * after being rewritten into the -1 form.
 */
#include "store/filelinks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/lebytes.h"
#include "store/storetestenv.h"

namespace {

using Postings = std::vector<std::pair<DWORD, BYTE>>;

class FileLinksTest : public StoreTest {
protected:
    // One run's block for files listed first met first, as the link pass
    // writes it: backwards from the zero entry.
    static DWORD WriteBlock(CFileLinks& links, const Postings& run, DWORD older) {
        // AddBlock returns the zero entry's offset; each file steps one entry back, so the last
        // listed file lies first and the reader, moving forward, returns the list reversed.
        DWORD slot = links.AddBlock(DWORD(run.size()), older);
        for (const auto& [file, count] : run) {
            slot -= links.GetEntrySize();
            links.SetEntry(slot, file, count);
        }
        // The first entry's offset is what a word's newest-block field names.
        return slot;
    }
    static Postings ReadAll(const CFileLinks& links, DWORD newest) {
        Postings out;
        CPostingsReader reader(links, newest);
        DWORD file;
        BYTE count;
        while (reader.Next(file, count)) out.emplace_back(file, count);
        return out;
    }
};

TEST_F(FileLinksTest, BlocksReadBackNewestFirst) {
    for (bool counts : {true, false}) {
        const char* name = counts ? "with counts" : "without counts";
        CFileLinks links(0xFFFF, 0xFFFFF, "off", counts);
        // Allocating the reserved bytes first puts the first block at 4, so that 0 can mean no
        // block.
        EXPECT_EQ(links.Allocate(CFileLinks::kReserved), 0u);
        // Build: three files, the third is the header's latest; the block
        // holds the second and then the first.
        const DWORD first = WriteBlock(links, {{20, 3}, {40, 0}}, 0);
        EXPECT_EQ(first, 4u) << name;
        const DWORD size = links.GetEntrySize();
        EXPECT_EQ(size, counts ? 5u : 4u) << name;
        // Two entries, the zero entry and the 4-byte older offset: 4 + 3 × 5 + 4 = 23 bytes with
        // counts, 20 without.
        EXPECT_EQ(links.GetMemory().GetUsed(), 4 + 3 * size + 4) << name;
        EXPECT_EQ(links.GetLong(4 + 3 * size), 0u) << name << ": no older block";
        // Update: one new file; the block holds the previous latest file.
        const DWORD second = WriteBlock(links, {{60, 200}}, first);
        EXPECT_EQ(second, 4 + 3 * size + 4) << name;
        // c is used only for the store without counts, where every entry reads back as kNoCount.
        const BYTE c = counts ? 0 : CFileLinks::kNoCount;
        const Postings expected =
            counts ? Postings{{60, 200}, {40, 0}, {20, 3}} : Postings{{60, c}, {40, c}, {20, c}};
        EXPECT_EQ(ReadAll(links, second), expected) << name;
        EXPECT_TRUE(ReadAll(links, 0).empty()) << name;
        // The raw entry reader stops at the used part's end.
        DWORD pos = links.GetMemory().GetUsed() - 2;
        BYTE count = 9;
        EXPECT_EQ(links.GetNextEntry(pos, &count), 0u) << name;
        EXPECT_EQ(count, 0) << name;
    }
}

TEST_F(FileLinksTest, DamagedChainsAreRefused) {
    CFileLinks links(0xFFFF, 0xFFFFF, "off", true);
    links.Allocate(CFileLinks::kReserved);
    const DWORD older = WriteBlock(links, {{20, 0}}, 0);
    const DWORD loop = WriteBlock(links, {{40, 0}}, 0);
    // In a one-entry block with counts, the entry and zero entry take 5 bytes each, so loop + 10
    // is the older-block offset.
    links.SetLong(loop + 10, loop);  // names itself as its older block
    const DWORD forward = WriteBlock(links, {{60, 0}}, 0);
    links.SetLong(forward + 10, forward + 100);
    // The reader reaches the end of the used part before any zero entry and throws rather than
    // ending the list.
    const DWORD open = links.Allocate(5);  // an entry and then the end of the store
    links.SetEntry(open, 80, 0);
    struct Case {
        const char* name;
        DWORD newest;
    } cases[] = {
        {"block loops onto itself", loop},           {"older block lies forward", forward},
        {"no zero entry before the end", open},      {"newest block inside the reserved bytes", 2},
        {"newest block beyond the used part", 5000},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(ReadAll(links, c.newest), CArchiveException) << c.name;
    }
    // The untouched first block still reads, so each refusal comes from its own damaged chain.
    EXPECT_EQ(ReadAll(links, older), (Postings{{20, 0}}));
}

TEST_F(FileLinksTest, SavedAndLoadedInEachForm) {
    {
        CFileLinks links(0xFFFF, 0xFFFFF, "off", false);
        links.Allocate(CFileLinks::kReserved);
        WriteBlock(links, {{20, 0}, {40, 0}}, 0);
        Save(links);
    }
    std::vector<BYTE> bytes = ReadBytes(IndexPath());
    ASSERT_GE(bytes.size(), 8u);
    // The saved file opens with the marker and a counts flag of 0, then the memory header.
    EXPECT_EQ(GetLE32(&bytes[0]), 0xFFFFFFFEu);
    EXPECT_EQ(GetLE32(&bytes[4]), 0u);
    {
        CFileLinks loaded;
        Load(loaded);
        EXPECT_FALSE(loaded.IsWithCounts());
        // Files come back newest first from the block at 4, each with count 255.
        EXPECT_EQ(ReadAll(loaded, 4), (Postings{{40, 255}, {20, 255}}));
    }
    // The -1 form: the memory header alone, with counts.
    bytes.erase(bytes.begin() + 4, bytes.begin() + 8);
    // Dropping the flag and writing marker 0xFFFFFFFF gives the form that reads no flag and keeps
    // the default, with counts.
    PutLE32(&bytes[0], 0xFFFFFFFF);
    WriteBytes(IndexPath(), bytes);
    CFileLinks minusOne;
    Load(minusOne);
    EXPECT_TRUE(minusOne.IsWithCounts());
    // The used size stays as saved without counts: 4 + 3 × 4 + 4 = 20.
    EXPECT_EQ(minusOne.GetMemory().GetUsed(), 4u + 3 * 4 + 4);
}

TEST_F(FileLinksTest, DamagedPartsAreRefused) {
    {
        CFileLinks links(0xFFFF, 0xFFFFF, "off", true);
        links.Allocate(CFileLinks::kReserved);
        Save(links);
    }
    const std::vector<BYTE> good = ReadBytes(IndexPath());
    // A marker of 1 is not negative, so the last three cases load the inline form. Total 0 and
    // chunk 0 are refused. Total 0x01000000 needs twice that many bytes but only 2 remain, so it
    // is refused before anything is allocated.
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"counts flag neither 0 nor 1", good},
        {"older form without entries", {1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}},
        {"older form with a chunk size of 0", {1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}},
        {"older form longer than the archive", {1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 1, 7, 7}},
    };
    // Byte 4, just after the marker, is the counts flag; 2 is neither 0 nor 1.
    cases[0].bytes[4] = 2;
    for (const Case& c : cases) {
        WriteBytes(IndexPath(), c.bytes);
        CFileLinks loaded;
        EXPECT_THROW(Load(loaded), CArchiveException) << c.name;
    }
}

}  // namespace
