/*
 * Table tests for the archive position in a path and for the normalising of member names, covering
 * case, nesting, trailing separators, dots and leading separators.
 */
#include "zip/archivepath.h"

#include <gtest/gtest.h>

// Positions count from 0: in "/docs/x.zip/a.txt" the '.' of ".zip" is at 7. In "/a.qwk.zip/m" the
// ".qwk" has no '/' after it, so the ".zip" at 6 is found.
TEST(ArchivePath, FindsTheFirstArchiveFollowedByASeparator) {
    struct Case {
        const char* path;
        std::size_t expected;
    } cases[] = {
        {"/docs/x.zip/a.txt", 7},
        {"/docs/X.ZIP/sub/b.txt", 7},
        {"/docs/mail.QwK/a", 10},
        {"/docs/x.zip/inner.zip/c.txt", 7},
        {"/docs/x.zip/", 7},
        {"/docs/x.zip", std::string::npos},  // the archive file itself
        {"/docs/x.zipper/a.txt", std::string::npos},
        {"/docs/my.zip.d/a.txt", std::string::npos},
        {"/docs/xzip/a.txt", std::string::npos},
        {"/a.qwk.zip/m", 6},
        {"zip/a", std::string::npos},
        {"", std::string::npos},
    };
    for (const Case& c : cases) EXPECT_EQ(FindArchiveInPath(c.path), c.expected) << c.path;
    EXPECT_EQ(ArchiveOfPath("/docs/x.zip/sub/b.txt"), "/docs/x.zip");
    EXPECT_EQ(ArchiveOfPath("/docs/x.zip"), "");
}

// Only parts that are exactly "." or ".." are dropped, so "..." remains a name.
TEST(ArchivePath, MemberNamesNeverClimbOrStartAtTheRoot) {
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.txt", "sub/b.txt"},
        {"sub\\win\\c.txt", "sub/win/c.txt"},
        {"sub/", "sub"},
        {"../../evil.txt", "evil.txt"},
        {"/abs.txt", "abs.txt"},
        {"a/../../b/./c", "a/b/c"},
        {"//x//y", "x/y"},
        {"..", ""},
        {"/", ""},
        {"./.", ""},
        {"...", "..."},  // a plain name, not a climb
    };
    for (const Case& c : cases) EXPECT_EQ(NormaliseMemberName(c.stored), c.expected) << c.stored;
    EXPECT_EQ(BareMemberName("sub/b.txt"), "b.txt");
    EXPECT_EQ(BareMemberName("a.txt"), "a.txt");
}
