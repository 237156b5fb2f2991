/*
 * Tests the file store on a small tree (a volume, the root folder, one subfolder and their files)
 * and on a seeded random workload checked against a map. The tests cover exact, case-sensitive
 * lookups within a folder and by path, full paths, deletion, and parents set after Add. They also
 * cover a save and load round trip.
 */
#include "store/filestorage.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <tuple>

#include "store/storetestenv.h"

namespace {

class FileStorageTest : public StoreTest {
protected:
    // A volume, the root folder, one folder below it and files in both.
    void Fill() {
        // The offsets are kept so each lookup can be checked against the exact record it should
        // return.
        m_volume = m_files.AddInFolder("disk", 0, &m_count);
        m_root = m_files.AddInFolder("/", m_volume, &m_count);
        m_docs = m_files.AddInFolder("/docs/", m_volume, &m_count);
        m_top = m_files.AddInFolder("top.txt", m_root, &m_count);
        m_upper = m_files.AddInFolder("README", m_docs, &m_count);
        m_lower = m_files.AddInFolder("readme", m_docs, &m_count);
        // ':' and '\\' are ordinary name characters, not separators.
        m_odd = m_files.AddInFolder("a:b\\c", m_docs, &m_count);
    }

    CFileStorage m_files{1000};
    DWORD m_count = 0;
    DWORD m_volume = 0, m_root = 0, m_docs = 0, m_top = 0, m_upper = 0, m_lower = 0, m_odd = 0;
};

TEST_F(FileStorageTest, NamesCompareExactlyWithinTheirFolder) {
    Fill();
    EXPECT_EQ(m_count, 7u);
    // The first record starts at offset 20, the store's prefix length.
    EXPECT_EQ(m_volume, 20u);
    EXPECT_EQ(m_files.Hash("README"), m_files.Hash("readme")) << "the hash keeps its fold";
    struct Case {
        const char* name;
        DWORD parent;
        DWORD expected;
    } cases[] = {
        {"README", m_docs, m_upper},  {"readme", m_docs, m_lower}, {"Readme", m_docs, 0},
        {"README", m_root, 0},        {"disk", 0, m_volume},       {"DISK", 0, 0},
        {"/docs/", m_volume, m_docs}, {"/DOCS/", m_volume, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_files.FindInFolder(c.name, c.parent), c.expected) << c.name;
    }
    EXPECT_EQ(m_files.Find("readme"), m_lower) << "Find is exact in the file store too";
    // Deleting hides the record from lookups but leaves its header, parent included, intact.
    m_files.MarkDeleted(m_upper);
    EXPECT_EQ(m_files.FindInFolder("README", m_docs), 0u);
    EXPECT_EQ(m_files.GetFileHeader(m_upper).GetParent(), m_docs);
}

TEST_F(FileStorageTest, FullPathsAndLookupByPath) {
    Fill();
    struct Case {
        const char* name;
        DWORD record;
        std::string path;
    } cases[] = {
        {"file under the root", m_top, "/top.txt"},
        {"file in a folder", m_upper, "/docs/README"},
        {"':' and '\\' are name characters", m_odd, "/docs/a:b\\c"},
        {"folder", m_docs, "/docs/"},
        {"volume", m_volume, "disk"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_files.GetFullPath(c.record), c.path) << c.name;
    }
    struct Lookup {
        const char* path;
        DWORD expected;
    } lookups[] = {
        {"/top.txt", m_top},       {"/docs/README", m_upper},
        {"/docs/readme", m_lower}, {"/docs/ReadMe", 0},
        {"/docs/a:b\\c", m_odd},   {"/docs/c", 0},
        {"/other/README", 0},      {"top.txt", 0},
        {"disk", m_volume},
    };
    for (const Lookup& l : lookups) {
        EXPECT_EQ(m_files.FindPath(l.path), l.expected) << l.path;
    }
    // 12345 names no record, so the result is an empty path rather than an error.
    EXPECT_EQ(m_files.GetFullPath(12345), "");
    m_files.MarkDeleted(m_top);
    EXPECT_EQ(m_files.FindPath("/top.txt"), 0u);
}

TEST_F(FileStorageTest, BulkLookupsAgreeWithTheChains) {
    // Many folders holding the same few names, as real trees do; parents set
    // after the Add, with a lookup in between, must still be found.
    std::mt19937 random(11);
    // The reference model maps (folder, name) to the live record that FindInFolder must return.
    std::map<std::tuple<DWORD, std::string>, DWORD> reference;
    const DWORD volume = m_files.AddInFolder("disk", 0, &m_count);
    std::vector<DWORD> folders;
    for (int f = 0; f < 300; ++f) {
        folders.push_back(
            m_files.AddInFolder(("/f" + std::to_string(f) + "/").c_str(), volume, &m_count));
    }
    for (int i = 0; i < 20000; ++i) {
        const DWORD folder = folders[random() % folders.size()];
        // Forty stems, each with or without an X, give 80 names spread over 300 folders, so every
        // name recurs in many folders.
        const std::string name = "name" + std::to_string(random() % 40) + (random() % 2 ? "" : "X");
        const auto key = std::make_tuple(folder, name);
        const auto it = reference.find(key);
        const DWORD expected = it == reference.end() ? 0 : it->second;
        ASSERT_EQ(m_files.FindInFolder(name.c_str(), folder), expected) << "lookup " << i;
        if (expected == 0) {
            // The record is added with parent 0. A probe lookup then lets the folder index catch
            // it up while it is still parentless, and only then is its parent set, so the next
            // lookup of this key exercises the rekeying.
            const DWORD added = m_files.Add(name.c_str(), &m_count);
            m_files.FindInFolder("probe", folder);
            m_files.GetFileHeader(added).SetParent(folder);
            reference[key] = added;
        } else if (random() % 9 == 0) {
            m_files.MarkDeleted(expected);
            reference.erase(key);
        }
    }
    // The parentless volume is still found under parent 0 after all the rekeying.
    EXPECT_EQ(m_files.FindInFolder("disk", 0), volume);
}

TEST_F(FileStorageTest, SavedAndLoadedThroughTheArchive) {
    Fill();
    m_files.GetFileHeader(m_top).SetSize(1234);
    // Save and Load come from StoreTest. The loaded store must keep the same offsets, prefix,
    // bucket count and header fields.
    Save(m_files);
    CFileStorage loaded;
    Load(loaded);
    EXPECT_EQ(loaded.GetPrefix(), 20u);
    EXPECT_EQ(loaded.GetBucketCount(), 1000u);
    EXPECT_EQ(loaded.FindPath("/docs/readme"), m_lower);
    EXPECT_EQ(loaded.FindInFolder("README", m_docs), m_upper);
    EXPECT_EQ(loaded.GetFileHeader(m_top).GetSize(), 1234u);
    EXPECT_EQ(loaded.GetFullPath(m_top), "/top.txt");
}

}  // namespace
