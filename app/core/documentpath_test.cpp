/*
 * Checks the normal forms, and that one file reached through a folder link or a dotted path counts
 * as the same document while a sibling or a missing file does not. It also checks that a relative
 * path is taken from the current folder, and the titles.
 */
#include "documentpath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DocumentPath, NormalFormsAndOneFileUnderTwoNames) {
    struct Case {
        const char* path;
        const char* normal;
    };
    for (const Case& c : {Case{"/a/./b//c.Tov", "/a/b/c.Tov"}, Case{"/a/x/../c.Tov", "/a/c.Tov"},
                          Case{"//a/c.Tov/", "/a/c.Tov"}, Case{"/", "/"}, Case{"", ""}})
        EXPECT_EQ(NormalDocumentPath(c.path), c.normal) << c.path;

    // The process id keeps separate runs from sharing the folder.
    const fs::path dir = fs::temp_directory_path() / ("documentpath_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real/i.Tov") << "x";
    std::ofstream(dir / "real/other.Tov") << "y";
    // link/i.Tov reaches real/i.Tov under a second name.
    fs::create_directory_symlink(dir / "real", dir / "link");
    const std::string real = (dir / "real/i.Tov").string();
    struct Same {
        std::string other;
        bool same;
    };
    const Same cases[] = {
        {(dir / "link/i.Tov").string(), true},
        {(dir / "real/./../real//i.Tov").string(), true},
        {(dir / "real/other.Tov").string(), false},
        {(dir / "real/missing.Tov").string(), false},
        {"", false},
    };
    for (const Same& c : cases) EXPECT_EQ(IsSameDocument(real, c.other), c.same) << c.other;
    // A file that is gone still matches its own name.
    EXPECT_TRUE(IsSameDocument((dir / "gone.Tov").string(), (dir / "./gone.Tov").string()));
    const fs::path here = fs::current_path();
    // The current folder is changed for the relative case and restored afterwards.
    fs::current_path(dir);
    EXPECT_EQ(NormalDocumentPath("real/i.Tov"), real);
    fs::current_path(here);
    fs::remove_all(dir);
}

TEST(DocumentPath, TitleIsTheFileName) {
    EXPECT_EQ(DocumentTitle(""), "Untitled");
    EXPECT_EQ(DocumentTitle("/home/me/indexes/my docs.Tov"), "my docs.Tov");
    // The root has no file name, so the path itself is the title.
    EXPECT_EQ(DocumentTitle("/"), "/");
}
