/*
 * Table-driven tests of the include-root functions; each loop names its row with SCOPED_TRACE so
 * that a failure points at it. One test checks roots and file-name parts with the drive and
 * relative predicates, one adds roots in order to MergeIncludeRoot from an empty list, and one
 * checks EntryCoversFolder against folders and mount points.
 */
#include "build/includeroots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(IncludeRootsTest, PatternRootAndFileNamePart) {
    struct Case {
        const char* entry;
        const char* root;
        const char* fileName;
    };
    // Each row gives an entry, the root GetPatternRoot must give for it, and its file-name part.
    const Case cases[] = {
        {"/home/u/docs/*.txt", "/home/u/docs/", "*.txt"},
        {"/home/u/docs/", "/home/u/docs/", ""},
        {"/home/u/docs", "/home/u/", "docs"},  // its last part names files
        {"/home/u/d?cs/old/*.txt", "/home/u/", "*.txt"},
        {"/Home/U/*.TXT", "/Home/U/", "*.TXT"},  // case as typed
        {"/", "/", ""},
        {"*:*.txt", "/", "*.txt"},
        // Drive-relative entries keep their roots relative, as written.
        {"docs/*.txt", "docs/", "*.txt"},
        {"./docs/*", "./docs/", "*"},
        {"docs/", "docs/", ""},
        {"docs", "./", "docs"},
        {"*", "./", "*"},
        {"d?cs/old/*.txt", "./", "*.txt"},
        {"../shared/*", "../shared/", "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The root is not checked for drive entries; their file-name part still is.
        if (!IsDriveEntry(c.entry)) {
            EXPECT_EQ(GetPatternRoot(c.entry), c.root);
        }
        EXPECT_EQ(EntryFileNamePart(c.entry), c.fileName);
    }
    EXPECT_TRUE(IsDriveEntry("*:/x"));
    EXPECT_TRUE(IsDriveEntry("+:"));
    // With a leading '/' the "*:" is an ordinary part of the path.
    EXPECT_FALSE(IsDriveEntry("/*:/x"));
    // ".." and "*x" are relative too: only a leading '/' or a drive prefix makes an entry
    // non-relative.
    for (const char* relative : {"docs/", "./", "*.txt", "..", "*x"})
        EXPECT_TRUE(IsRelativeEntry(relative)) << relative;
    // The empty entry is neither relative nor a drive entry, and "+:" with nothing after it still
    // is a drive entry.
    for (const char* other : {"", "/docs/", "*:/docs/", "+:"})
        EXPECT_FALSE(IsRelativeEntry(other)) << other;
    // At mount point "/" the rest comes back alone, without a second '/'.
    EXPECT_EQ(EntryOnMount("*:/docs/*.txt", "/"), "/docs/*.txt");
    // A rest without '/' gains one before the mount point is put in front.
    EXPECT_EQ(EntryOnMount("+:*.txt", "/mnt/nfs"), "/mnt/nfs/*.txt");
}

TEST(IncludeRootsTest, MergingKeepsNoRootInsideAnother) {
    struct Case {
        const char* name;
        std::vector<std::string> added;
        std::vector<std::string> roots;
    };
    // Each case starts from an empty list and adds its roots in order; roots is the list expected
    // afterwards.
    const std::vector<Case> cases = {
        {"inside an existing one", {"/a/", "/a/b/"}, {"/a/"}},
        {"replaces the first and removes later ones",
         {"/a/b/", "/c/", "/a/d/", "/a/"},
         {"/a/", "/c/"}},
        {"plain byte comparison", {"/a/", "/ab/", "/A/"}, {"/a/", "/ab/", "/A/"}},
        {"the same root once", {"/x/", "/x/"}, {"/x/"}},
        {"relative roots apart from absolute ones", {"docs/", "/", "/docs/"}, {"docs/", "/"}},
        {"the current folder holds every relative root",
         {"docs/", "a/b/", "./", "/x/", "./c/"},
         {"./", "/x/"}},
        {"one folder however it is written", {"./docs/", "docs/sub/", "docs/"}, {"./docs/"}},
        {"what climbs lies outside the current folder", {"./", "../up/"}, {"./", "../up/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> roots;
        // Example for the second case: "/a/" replaces "/a/b/" at index 0 and removes "/a/d/" at
        // index 2, leaving "/a/" and "/c/".
        for (const std::string& root : c.added) MergeIncludeRoot(root, roots);
        EXPECT_EQ(roots, c.roots);
    }
}

TEST(IncludeRootsTest, EntryCoversItsFolderAndThoseBelow) {
    struct Case {
        const char* folder;
        const char* entry;
        const char* mountPoint;
        bool covers;
    };
    // Each row gives a folder, an entry, the folder's mount point and whether the entry covers it.
    // Example: "/docs2/" against "/docs/" differs at '2', and the '/' still left in the entry
    // makes it false.
    const Case cases[] = {
        {"/docs/", "/docs/*.txt", "/", true},
        {"/docs/old/", "/docs/*.txt", "/", true},
        {"/", "/docs/*.txt", "/", false},
        {"/other/", "/docs/*.txt", "/", false},
        {"/DOCS/", "/docs/*.txt", "/", true},  // without case, as every pattern list
        {"/docs/", "/docs/", "/", true},
        {"/docs2/", "/docs/", "/", false},
        {"/a/x/b/", "/a/*/b/*.txt", "/", true},
        {"/a/x/c/", "/a/*/b/*.txt", "/", false},
        {"/a/xy/", "/a/x?/*.txt", "/", true},
        {"/a/", "/a/*/b/*.txt", "/", false},  // its files lie in folders below
        // A drive entry reads from the folder's mount point.
        {"/mnt/data/docs/", "*:/docs/*.txt", "/mnt/data", true},
        {"/mnt/data/other/", "*:/docs/*.txt", "/mnt/data", false},
        {"/docs/", "*:/docs/*.txt", "/", true},
        {"/anything/", "*:*.txt", "/", true},
        // Relative entries cover relative folders only, however written.
        {"docs/", "docs/*.txt", "/", true},
        {"./docs/old/", "docs/*.txt", "/", true},
        {"docs/", "./docs/*.txt", "/", true},
        {"other/", "docs/*.txt", "/", false},
        {"./", "*.txt", "/", true},
        {"docs/", "*.txt", "/", true},
        {"/docs/", "docs/*.txt", "/", false},
        {"/home/", "*.txt", "/", false},
        {"docs/", "/*.txt", "/", false},
        {"docs/", "*:*.txt", "/", false},
        {"../up/", "*.txt", "/", false},
        {"../up/", "../up/*.txt", "/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.entry);
        EXPECT_EQ(EntryCoversFolder(c.folder, c.entry, c.mountPoint), c.covers);
    }
}

}  // namespace
