/*
 * Checks that CWordLinks groups entries by file and reads them back in order, with or without
 * counts, and that its temporary file goes away with the stream.
 */
#include "store/wordlinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/storetestenv.h"

namespace {

using WordLinksTest = StoreTest;

TEST_F(WordLinksTest, GroupsByFileAndReadsBack) {
    for (bool counts : {true, false}) {
        const char* name = counts ? "with counts" : "without counts";
        CWordLinks stream(0xFFFF, 0xFFFFF, "tmp", counts);
        stream.Add(100, 20, 1);
        stream.Add(100, 40, 2);
        stream.Add(200, 60, 3);
        stream.Add(100, 80, 4);  // the same file again heads a new group
        // With counts an entry takes 5 bytes, so the stream uses 12 + 30 = 42 bytes; without
        // counts it uses 12 + 24 = 36.
        const DWORD e = stream.GetEntrySize();
        // 3 group heads, 4 entries, 2 zero entries; the last group has none.
        EXPECT_EQ(stream.GetMemory().GetUsed(), 3 * 4 + 6 * e) << name;
        std::string read;
        DWORD pos = 0;
        // GetFile returns 0 only past the end of the stream, and each inner loop stops at a zero
        // entry or, for the last group, at the end of the stream.
        for (DWORD file = stream.GetFile(pos); file != 0; file = stream.GetFile(pos)) {
            read += "f" + std::to_string(file);
            BYTE count;
            for (DWORD word = stream.GetNextEntry(pos, &count); word != 0;
                 word = stream.GetNextEntry(pos, &count)) {
                read += " w" + std::to_string(word) + "/" + std::to_string(count);
            }
            read += ";";
        }
        // Without counts, GetNextEntry reports 255 for every entry.
        EXPECT_EQ(read, counts ? "f100 w20/1 w40/2;f200 w60/3;f100 w80/4;"
                               : "f100 w20/255 w40/255;f200 w60/255;f100 w80/255;")
            << name;
        EXPECT_EQ(stream.GetRuntimeClass()->m_lpszClassName, std::string("CWordLinks"));
    }
}

TEST_F(WordLinksTest, TemporaryFileGoesWithTheStream) {
    std::string path;
    {
        CWordLinks stream(0xFFFF, 0xFFFFF, "tmp", true);
        stream.Add(100, 20, 0);
        path = stream.GetMemory().GetFileName();
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "tmp");
    }
    // Destroying the stream removes the file, whose name began with the extension.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
