/*
 * Checks that FileUri percent-encodes each raw path byte, including blanks, quotes, shell
 * characters, newlines and bytes that are not UTF-8, and that both list texts join paths with CR
 * LF.
 */
#include "fileuri.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, RawBytesArePercentEncoded) {
    struct Case {
        std::string path, uri;
    } cases[] = {
        {"/a/b.txt", "file:///a/b.txt"},
        {"/with blank/it's \"q\"", "file:///with%20blank/it%27s%20%22q%22"},
        {"/$(x)`y`%", "file:///%24%28x%29%60y%60%25"},
        {"/line\nbreak\xff\xc3\xa9", "file:///line%0Abreak%FF%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
    EXPECT_EQ(UriListText({"/a", "/b c"}), "file:///a\r\nfile:///b%20c\r\n");
    // A lone \xe9 byte is not valid UTF-8, so it is read as Windows-1252 and comes out as UTF-8;
    // unlike the URI list, the last path gets no CR LF.
    EXPECT_EQ(PathListText({"/a", "/caf\xe9"}), "/a\r\n/caf\xc3\xa9");
    EXPECT_EQ(PathListText({}), "");
}

}  // namespace
