/*
 * Tests the contents commands against a real CContentsCore through the ContentsTest fixture. The
 * fixture supplies the temporary root, the Write helper and m_app, whose message texts and quiet
 * flag the export test uses. Each case table is checked in a loop that streams the failing input
 * into the message.
 */
#include "contentscommands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "contentstestfixture.h"

namespace {

class ContentsCommandsTest : public ContentsTest {};

TEST_F(ContentsCommandsTest, TypedCharactersThatOpenTheSearch) {
    CContentsCore pane;
    struct Case {
        unsigned char c;
        bool busy;
        bool opens;
    };
    // 'm' and 'Z' are word characters of a freshly built pane, ' ' and '.' are not, and busy rules
    // out even a word character.
    const Case cases[] = {
        {'m', false, true},  {'Z', false, true},  {'*', false, true}, {'?', false, true},
        {' ', false, false}, {'.', false, false}, {'m', true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpensContentsSearch(c.busy, c.c, pane), c.opens) << c.c << " busy " << c.busy;
    EXPECT_EQ(ContentsSearchStatus("mars", true), "mars found - press F3 for next occurrence");
    EXPECT_EQ(ContentsSearchStatus("mars", false),
              "Text not found - press F3 to continue in next file");
}

TEST_F(ContentsCommandsTest, SelectionForTheDesktop) {
    EXPECT_EQ(ContentsTextForDesktop("one\ntwo\nthree"), "one\r\ntwo\r\nthree");
    // The explicit length 6 keeps the embedded NUL in the view. The NUL is dropped, and the high
    // byte comes back re-encoded as two bytes.
    EXPECT_EQ(ContentsTextForDesktop(std::string_view("caf\xE9\0x", 6)), "caf\xC3\xA9x")
        << "UTF-8, no NUL";
    EXPECT_EQ(ContentsTextForDesktop(""), "");
}

TEST_F(ContentsCommandsTest, ExportAppendsWithoutSeparator) {
    const std::string folder = (m_root / "indexes").string();
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(ExportSelection(folder, "first\nline"));
    // The trailing slash must reach the same file. The second text follows the first directly, and
    // only the first's line feed gains a CR.
    ASSERT_TRUE(ExportSelection(folder + "/", "second"));
    std::ifstream in(folder + "/Export.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\nlinesecond");
    EXPECT_TRUE(m_app.GetMessageTexts().empty());

    // This folder is never created, so the append fails and the message must be recorded.
    const std::string missing = (m_root / "gone").string();
    m_app.SetQuiet(true);
    EXPECT_FALSE(ExportSelection(missing, "x"));
    m_app.SetQuiet(false);
    EXPECT_EQ(m_app.GetMessageTexts(),
              std::vector<std::string>{"Could not write to standard export file " + missing +
                                       "/Export.txt"})
        << "told in quiet mode too";
}

// Switching the outline steps this many hits in the new text: the count
// must end on the selected hit itself, also where its line holds more.
TEST_F(ContentsCommandsTest, HitsUpToTheSelection) {
    CContentsCore pane;
    ASSERT_TRUE(
        pane.LoadFile(Write("t.txt", "cat one\nno\ncats two cat\nnothing\ncat end\n"), false, 0));
    const std::string_view text = pane.GetTextView();
    struct Case {
        const char* at;  // the selection ends after this text
        int count;
    };
    // Traces: "cat one\nn" ends on the "n" of "no", which is no hit, so 1. "cats two c" ends
    // inside the third hit, which begins before the position, so 3. "cats two" ends before that
    // hit, so 2.
    const Case cases[] = {{"cat", 1},      {"cat one\nn", 1}, {"cats", 2},    {"cats two cat", 3},
                          {"cats two", 2}, {"nothing", 3},    {"cat end", 4}, {"cats two c", 3}};
    for (const Case& c : cases) {
        const std::size_t pos = text.find(c.at);
        ASSERT_NE(pos, std::string_view::npos) << c.at;
        EXPECT_EQ(CountHitsUpTo(pane, "cat*", false, pos + std::strlen(c.at)), c.count) << c.at;
    }
    // Clamping at the text end counts all four hits.
    EXPECT_EQ(CountHitsUpTo(pane, "cat*", false, text.size()), 4);
    EXPECT_EQ(CountHitsUpTo(pane, "dog", false, text.size()), 0);
}

}  // namespace
