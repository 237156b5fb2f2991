#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "contentstestfixture.h"
#include "detachedcontentsview.h"
#include "host/recordingframe.h"
#include "registry.h"
#include "textmatcher.h"

namespace fs = std::filesystem;

namespace {

using ContentsLoaderTest = ContentsTest;

const std::string kUnable = "Unable to Read - the system error was:\n\n";

bool StartsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

// Extracts a member by copying a prepared file into the temporary folder, as
// the zip adapter does; records what it was asked.
class CFakeArchive : public CArchiveMemberLink {
public:
    explicit CFakeArchive(std::string tempDir) : m_strTempDir(std::move(tempDir)) {}
    std::string ExtractZipMember(const std::string& path, std::size_t pos) override {
        m_strArchive = path.substr(0, pos + 4);
        m_strMember = path.substr(pos + 5);
        if (m_strSource.empty()) return "";
        const fs::path folder = fs::path(m_strTempDir) / ("x" + std::to_string(++m_nCalls));
        fs::create_directories(folder);
        const fs::path copy = folder / fs::path(m_strMember).filename();
        fs::copy_file(m_strSource, copy);
        return copy.string();
    }
    std::string m_strTempDir;
    std::string m_strSource;
    std::string m_strArchive;
    std::string m_strMember;
    int m_nCalls = 0;
};

TEST_F(ContentsLoaderTest, BufferCapStopsWithItsMessage) {
    const std::string path = Write("big.txt", std::string(3000, 'a') + "\n");
    CContentsCore core;
    EXPECT_TRUE(core.LoadFile(path, false, 1000));
    const std::string text(core.GetTextView());
    const std::string note = "\n** Buffer Full **";
    ASSERT_GE(text.size(), note.size());
    EXPECT_EQ(text.substr(text.size() - note.size()), note);
    EXPECT_EQ(text.size() - note.size(), 1000u - 50 - 1)
        << "the last 50 bytes are kept for the note";
    ASSERT_EQ(m_app.GetMessageTexts().size(), 1u);
    EXPECT_EQ(m_app.GetMessageTexts()[0], "Contents buffer is full\n\nsee File/Preferences");

    // The setting is clamped: a cap below the smallest buffer takes 500 bytes.
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "MaxBuffer", 10));
    EXPECT_TRUE(core.LoadFile(path, false, 0));
    EXPECT_EQ(core.GetTextLength(), 500u - 50 - 1 + note.size());
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "MaxBuffer", 0xFFFFFFFF));
    EXPECT_EQ(CContentsCore::ReadMaxBufferSetting(), CContentsCore::kMaxBufferLimit);
}

TEST_F(ContentsLoaderTest, StopDuringReadKeepsWhatWasRead) {
    CContentsCore core;
    // The progress counts every byte read; a stop is seen after each chunk.
    // Once the read has ended the line no longer offers to stop it.
    CRecordingFrame frame;
    m_app.SetMainFrame(&frame);
    const std::string twoChunks =
        Write("two.txt", std::string(CContentsCore::kChunkSize, 'a') + " tail");
    ASSERT_TRUE(core.LoadFile(twoChunks, false, 0));
    m_app.SetMainFrame(nullptr);
    EXPECT_EQ(core.GetTextLength(), CContentsCore::kChunkSize + 5);
    const auto read = [&](std::size_t bytes) {
        return "Read " + std::to_string(bytes) + " bytes of " + twoChunks;
    };
    EXPECT_EQ(frame.GetStatusTexts(),
              (std::vector<std::string>{read(CContentsCore::kChunkSize) + " - click to stop",
                                        read(CContentsCore::kChunkSize + 5) + " - click to stop",
                                        read(CContentsCore::kChunkSize + 5)}));
    m_app.SetStopKeyPending(true);
    ASSERT_TRUE(core.LoadFile(twoChunks, false, 0));
    EXPECT_EQ(core.GetTextView(),
              std::string(CContentsCore::kChunkSize, 'a') + "\n** Read Halted by user **");

    EXPECT_TRUE(core.LoadFile(Write("a.txt", "some text"), false, 0));
    EXPECT_EQ(core.GetTextView(), "some text\n** Read Halted by user **");

    // A listing stopped by the user shows why and reports failure.
    Write("folder/a.txt", "a");
    EXPECT_FALSE(core.LoadFile((m_root / "folder").string() + "/", false, 0));
    EXPECT_EQ(core.GetTextView(), "Read interrupted by user");
}

TEST_F(ContentsLoaderTest, FailuresClearThePreviousText) {
    CFakeContentsDoc doc;
    CFakeArchive archive(m_app.GetTempDir());
    CContentsCore core;
    core.SetDocLink(&doc);
    core.SetArchiveLink(&archive);
    const std::string good = Write("Mixed Case.TXT", "previous text");
    ASSERT_TRUE(core.LoadFile(good, false, 0)) << "the path is opened as given";
    EXPECT_EQ(core.GetTextView(), "previous text");

    EXPECT_FALSE(core.LoadFile((m_root / "missing.txt").string(), false, 0));
    EXPECT_TRUE(StartsWith(core.GetTextView(), kUnable)) << core.GetTextView();
    EXPECT_GT(core.GetTextLength(), kUnable.size()) << "the system's text follows";

    ASSERT_TRUE(core.LoadFile(good, false, 0));
    EXPECT_FALSE(core.LoadFile((m_root / "x.zip/member.txt").string(), false, 0));
    EXPECT_TRUE(StartsWith(core.GetTextView(), kUnable)) << core.GetTextView();

    ASSERT_TRUE(core.LoadFile(good, false, 0));
    EXPECT_FALSE(core.LoadFile((m_root / "no such folder/").string(), false, 0));
    EXPECT_TRUE(StartsWith(core.GetTextView(), kUnable)) << core.GetTextView();

    ASSERT_TRUE(core.LoadFile(good, false, 0));
    EXPECT_FALSE(core.LoadFile("", false, 0));
    EXPECT_EQ(core.GetTextView(), "");
}

TEST_F(ContentsLoaderTest, ArchiveMemberIsExtractedShownAndDeleted) {
    CFakeArchive archive(m_app.GetTempDir());
    archive.m_strSource = Write("source.htm", "<h1>Title</h1>a&amp;b");
    CContentsCore core;
    core.SetArchiveLink(&archive);
    const std::string archivePath = (m_root / "Docs.ZIP").string();
    ASSERT_TRUE(core.LoadFile(archivePath + "/sub/Page.htm", false, 0));
    EXPECT_EQ(archive.m_strArchive, archivePath);
    EXPECT_EQ(archive.m_strMember, "sub/Page.htm");
    EXPECT_EQ(core.GetTextView(), "Titlea&b") << "a member ending .htm is shown as HTML";
    const std::string copy = core.GetExtractedFile();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));

    ASSERT_TRUE(core.LoadFile(Write("plain.txt", "plain"), false, 0));
    EXPECT_FALSE(fs::exists(copy)) << "the next load deletes the copy";
    EXPECT_TRUE(core.GetExtractedFile().empty());
    EXPECT_TRUE(fs::is_empty(m_app.GetTempDir())) << "and its folder";

    // A real folder only named like an archive holds plain files.
    const int calls = archive.m_nCalls;
    ASSERT_TRUE(core.LoadFile(Write("Old.zip/in.txt", "in a folder"), false, 0));
    EXPECT_EQ(core.GetTextView(), "in a folder");
    EXPECT_EQ(archive.m_nCalls, calls);
}

TEST_F(ContentsLoaderTest, FolderListing) {
    Write("folder/b.txt", "12345");
    Write("folder/.hidden", "");
    fs::create_directories(m_root / "folder" / "sub");
    CFakeContentsDoc doc;
    doc.m_strPhrase = "nothing matches this";
    CContentsCore core;
    core.SetDocLink(&doc);
    ASSERT_TRUE(core.LoadFile((m_root / "folder").string() + "/", true, 0))
        << "outline mode does not apply to a listing";
    const std::string text(core.GetTextView());
    const std::string header = "Last Written Time\tFile Size \tAttributes \tFile Name\n\n";
    ASSERT_TRUE(StartsWith(text, header)) << text;

    std::vector<std::string> lines;
    for (std::size_t at = header.size(); at < text.size();) {
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "every line ends in a line feed";
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << text;
    struct Expect {
        const char* name;
        const char* attributes;
        const char* size;
    };
    const Expect expected[] = {{".hidden", "ha", "0"}, {"b.txt", "a", "5"}, {"sub", "d", "0"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // time, size left-aligned in 10, attributes right-aligned in 10, name
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        const std::size_t tab3 = line.find('\t', tab2 + 1);
        ASSERT_NE(tab3, std::string::npos) << line;
        EXPECT_EQ(line.substr(tab3 + 1), expected[i].name);
        EXPECT_EQ(line.substr(tab1 + 1, tab2 - tab1 - 1),
                  (std::string(expected[i].size) +
                   std::string(10 - std::strlen(expected[i].size), ' ') + "  "))
            << line;
        EXPECT_EQ(line.substr(tab2 + 1, tab3 - tab2 - 1),
                  std::string(10 - std::strlen(expected[i].attributes), ' ') +
                      expected[i].attributes + "  ")
            << line;
        EXPECT_EQ(line.substr(4, 1), "/") << "year/month/day: " << line;
    }
}

TEST_F(ContentsLoaderTest, OutlineKeepsTheLinesWithHits) {
    const std::string path = Write("o.txt", "Cat one\nno\nthe cat and cat\nend dog\ncat");
    CFakeContentsDoc doc;
    CContentsCore core;
    core.SetDocLink(&doc);
    doc.m_strPhrase = "CAT";
    ASSERT_TRUE(core.LoadFile(path, true, 0));
    EXPECT_EQ(core.GetTextView(), "Cat one\nthe cat and cat\ncat");

    doc.m_strPhrase = "\"and cat\" | dog";
    ASSERT_TRUE(core.LoadFile(path, true, 0));
    EXPECT_EQ(core.GetTextView(), "the cat and cat\nend dog\n");

    doc.m_strPhrase = "";
    ASSERT_TRUE(core.LoadFile(path, true, 0));
    EXPECT_EQ(core.GetTextView(), "") << "an empty phrase leaves the pane empty";
}

TEST_F(ContentsLoaderTest, NearTestAndTextOfADetachedPane) {
    CFakeContentsDoc doc;
    doc.m_strPhrase = "black";
    CDetachedContentsView viewer(&doc);
    const std::string path = Write("n.txt", "the black old cat\nanother line\n");
    auto rewritten = [&](std::string phrase) {
        viewer.RewritePhrase(phrase);
        return phrase;
    };
    EXPECT_FALSE(viewer.CheckFileMatches(path, rewritten("\"black cat\""), false));
    EXPECT_TRUE(viewer.CheckFileMatches(path, rewritten("black <2 cat"), false));
    EXPECT_TRUE(viewer.CheckFileMatches(path, rewritten("black < cat"), false));
    doc.m_nNear = 1;
    EXPECT_FALSE(viewer.CheckFileMatches(path, rewritten("black < cat"), false));
    EXPECT_FALSE(viewer.CheckFileMatches((m_root / "gone.txt").string(), "", false))
        << "a file that cannot be read is not near";

    EXPECT_EQ(viewer.GetFileText(path, false, 0), "the black old cat\nanother line\n");
    EXPECT_EQ(viewer.GetFileText(path, true, 0), "the black old cat\n");
}

TEST_F(ContentsLoaderTest, SettingsOfANewPane) {
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "Outline", 0));
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "HideHtml", 0));
    CContentsCore core;
    EXPECT_FALSE(core.IsOutline());
    EXPECT_FALSE(core.IsHideHtml());
    EXPECT_TRUE(core.IsNotFoundAtTop());
    EXPECT_TRUE(core.LoadFile(Write("t.htm", "<b>x</b>"), false, 0));
    EXPECT_EQ(core.GetTextView(), "<b>x</b>") << "markup shown when not hidden";

    EXPECT_FALSE(core.IsWordChar(0xE9));
    core.SetLanguageFlags(0x08);  // French
    EXPECT_TRUE(core.IsWordChar(0xE9));
    EXPECT_FALSE(core.IsWordChar(0xE1));
    core.SetAddedCharacters("-");
    EXPECT_TRUE(core.IsWordChar('-'));
    EXPECT_TRUE(core.IsWordChar('7')) << "digits are always word characters here";

    core.SetTabWidth(0);
    EXPECT_EQ(core.GetTabWidth(), 1);
    core.SetTabWidth(-5);
    EXPECT_EQ(core.GetTabWidth(), 1);
}

}  // namespace

TEST_F(ContentsTest, ASmallFileFitsWholeWithoutTheBufferFullNote) {
    for (std::size_t size : {100u, 478u, 499u, 520u, 4000u}) {
        std::string text;
        while (text.size() < size) text += "word ";
        text.resize(size);
        m_app.ClearMessages();
        const std::string shown = Show("small.txt", text);
        EXPECT_EQ(shown.find("Buffer Full"), std::string::npos) << size;
        EXPECT_TRUE(m_app.GetMessages().empty()) << size;
    }
}

TEST_F(ContentsLoaderTest, NearTestReadsTheWholeTextAndLeavesTheShownOne) {
    // A buffer far smaller than the files: only the shown text is cut.
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "MaxBuffer", 1000));
    std::string filler;
    while (filler.size() < 200000) filler += "filler words of a long text\n";
    const std::string big = Write("big.txt", filler + "black cat\n");
    const std::string page = Write("big.htm", "<p>" + filler + "<b>black</b> <i>cat</i></p>");
    CFakeArchive archive(m_root.string());
    archive.m_strSource = big;
    CContentsCore core;
    core.SetArchiveLink(&archive);
    const std::string shown = Write("shown.txt", "the shown text");
    ASSERT_TRUE(core.LoadFile(shown, false, 0));
    std::string phrase = "\"black cat\"";
    core.RewritePhrase(phrase);
    for (const std::string& path : {big, page, (m_root / "a.zip").string() + "/in/big.txt"})
        EXPECT_TRUE(core.CheckFileMatches(path, phrase, false)) << path;
    EXPECT_TRUE(m_app.GetMessages().empty()) << "no buffer-full box while checking";
    EXPECT_EQ(core.GetTextView(), "the shown text");
    EXPECT_TRUE(core.GetExtractedFile().empty());
    EXPECT_FALSE(fs::exists(m_root / "x1" / "big.txt")) << "the member's copy is removed";

    m_app.SetStopKeyPending(true);
    EXPECT_THROW(core.CheckFileMatches(big, phrase, false), CUserException);
}

// A large file is converted in parts on several threads: its text must be
// the one the pane shows, byte for byte, whatever the chunk boundaries cut
// (a UTF-8 character, a binary run, a line being wrapped, an HTML tag).
TEST_F(ContentsLoaderTest, ALargeFileReadInPartsHasThePanesText) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    auto grow = [&](auto&& piece) {
        std::string s;
        while (s.size() < CContentsCore::kPartedTextSize + 3 * CContentsCore::kChunkSize)
            s += piece();
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool dos;
        int wrap = CContentsCore::kDefaultWordWrap;
    };
    const Case cases[] = {
        {"utf8.txt", grow([&] {
             const char* words[] = {"caf\xC3\xA9 ", "\xE2\x80\x9Cquoted\xE2\x80\x9D ",
                                    "\xE6\x97\xA5\xE6\x9C\xAC ", "plain ", "word\n"};
             return std::string(words[next() % 5]);
         }),
         false},
        {"latin1.txt", grow([&] {
             const char* words[] = {"caf\xE9 ", "na\xEFve ", "plain ", "x\n", "\xC4rger "};
             return std::string(words[next() % 5]);
         }),
         false},
        {"dos.txt",
         grow([&] { return std::string("d\x82j\x85 vu ") + (next() % 7 ? "" : "\r\n"); }), true},
        {"oneline.js", grow([&] { return "\"memory\":[" + std::to_string(next() % 1000) + "],"; }),
         false},
        {"binary.bin", grow([&] {
             std::string s(16, '\0');
             for (char& c : s) c = static_cast<char>(next() >> 13);
             return s + (next() % 3 ? "" : " some words inside ");
         }),
         false},
        {"page.htm", grow([&] {
             const std::string pieces[] = {"<a href=\"x\">link</a> ",
                                           "<P>",
                                           "<br>",
                                           "caf&eacute; ",
                                           "<<nested> still in>",
                                           "> lone ",
                                           "<!-- a <b> comment -->",
                                           "<p class=\"" + std::string(next() % 300, 'c') + "\">",
                                           "\xE6\x97\xA5\xC3\xA9 ",
                                           "word\r\n",
                                           "<"};
             return pieces[next() % 11];
         }),
         false},
        // Here and there longer as text than as bytes: at the narrowest
        // wrap a line break follows each blank.
        {"narrow.txt", grow([&] {
             std::string s = "abcdefghij\n";
             if (next() % 10000 == 0)
                 for (int i = 0; i < 5000; ++i) s += "a b ";
             return s;
         }),
         false, 1},
        {"doc.rtf", "{\\rtf1\\ansi " + grow([&] {
                        return std::string(next() % 2 ? "\\par " : "\\b bold\\b0 ") +
                               "text {\\i it} ";
                    }),
         false},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        CContentsCore core;
        core.SetDosText(c.dos);
        core.SetWordWrap(c.wrap);
        ASSERT_TRUE(core.LoadFile(path, false, CContentsCore::kMaxBufferLimit)) << c.name;
        const std::string shown(core.GetTextView());
        std::string whole;
        ASSERT_TRUE(core.ReadWholeText(path, whole)) << c.name;
        ASSERT_EQ(whole.size(), shown.size()) << c.name;
        EXPECT_TRUE(whole == shown)
            << c.name << ": first difference at "
            << std::mismatch(whole.begin(), whole.end(), shown.begin()).first - whole.begin();
    }
}

namespace {

// The near check of the file at path for phrase, against the matcher over
// the file's display text; *held tells what that matcher answers.
::testing::AssertionResult ChecksAsItsDisplayText(const CContentsCore& core,
                                                  const std::string& path,
                                                  const std::string& display, const char* phrase,
                                                  bool* held = nullptr) {
    std::string p = phrase;
    core.RewritePhrase(p);
    const std::atomic<bool> stopped{false};
    const bool expected =
        CTextMatcher(display, core.GetWordChars(), 8).EvaluatePhrase(true, p, false);
    if (held) *held = expected;
    if (core.CheckPlainFileMatches(path, p, false, 8, stopped) == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << path << ": " << phrase << ": the display text " << (expected ? "holds" : "lacks")
           << " it, the check says otherwise";
}

}  // namespace

// The near check looks at a plain text's bytes as they stand (the converter
// changes only what stands between its words); its answers must be those
// over the display text, for texts that take that way and for texts that
// must not: decoded UTF-8, binary noise, a chunk that starts as RTF.
TEST_F(ContentsLoaderTest, TheNearCheckOfATextAnswersAsOverItsDisplayText) {
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const char* words[] = {"black", "Black", "cat", "CAT", "cats", "the", "memory", "barrier", "a"};
    const char* between[] = {" ",    " ",    "  ", ", ", "--",  "...", "\t",
                             "\r\n", "\n\n", " (", ") ", " - ", ",\n", "\r"};
    auto text = [&](std::size_t size) {
        std::string s;
        while (s.size() < size) {
            s += words[next() % std::size(words)];
            s += between[next() % std::size(between)];
        }
        return s;
    };
    std::string chunk = text(CContentsCore::kChunkSize);
    chunk.resize(CContentsCore::kChunkSize);
    const std::string large = text(CContentsCore::kPartedTextSize + 100000);
    // A large text is asked about its first part before the rest is read:
    // a word cut at that part's end is not a word there.
    std::string cut = text(16 * CContentsCore::kChunkSize);
    cut.resize(16 * CContentsCore::kChunkSize - 13);
    cut += " memory barri";
    // So is a converted text where it is first asked, after its third chunk
    // (its text here is its bytes).
    std::string latin;
    while (latin.size() < 3 * CContentsCore::kChunkSize) latin += "caf\xE9 na\xEFve words\n";
    latin.resize(3 * CContentsCore::kChunkSize - 13);
    latin += " memory barri";
    // A large page whose first part is asked before the rest converts: the
    // rest starts inside a tag as often as not, whose words stay hidden.
    std::string page = "<html><body>gnu\n";
    while (page.size() < CContentsCore::kPartedTextSize + 100000)
        page += "<span class=\"black cat " + std::string(next() % 200, 'c') + "\">memory</span> ";
    page += "<b>zebra</b> <i>yak</i></body></html>\n";
    // The check reads a text in parts of two chunks: a phrase, a CR LF, a
    // tag or a UTF-8 character across their ends; words far apart in bytes.
    const std::size_t part = 2 * CContentsCore::kChunkSize;
    auto upTo = [&](std::string s, std::size_t size) {
        s.resize(size);
        return s;
    };
    const std::string acrossParts = upTo(text(part), part - 10) + " memory barrier " + text(3000);
    const std::string crlfAcross = upTo(text(part), part - 7) + " zebra\r\nyak " + text(3000);
    // A large text is checked in ranges of eight parts.
    const std::string acrossRanges =
        upTo(text(8 * part), 8 * part - 10) + " memory barrier " + text(3000);
    const std::string wordAcrossRanges =
        upTo(text(8 * part), 8 * part - 3) + " memory barrier " + text(3000);
    std::string farApart = text(3000) + " zebra";
    for (int i = 0; i < 400000; ++i) farApart += " --";
    farApart += " yak " + text(3000);
    // A chain whose words lie further apart than a part.
    std::string longChain = text(3000) + " gnu ";
    for (int i = 0; i < 2000; ++i) longChain += "cat" + std::string(100, '.');
    longChain += " yak " + text(3000);
    std::string splitTag = "<html><body>";
    while (splitTag.size() < CContentsCore::kChunkSize - 12) splitTag += "<b>the cat</b> ";
    splitTag = upTo(splitTag, CContentsCore::kChunkSize - 12) +
               "<a title=\"black cat\">memory</a> <i>barrier</i> zebra <br> yak</body></html>";
    // A tag and a phrase across the end of a large page's first range.
    std::string rangeTag = "<html><body>";
    while (rangeTag.size() < 16 * CContentsCore::kChunkSize - 40) rangeTag += "<b>cat</b> ";
    rangeTag.resize(16 * CContentsCore::kChunkSize - 9, ' ');
    rangeTag += "<i>memory</i> barrier zebra yak " + text(3000) + "</body></html>";
    // Decoded in chunks of which many begin with the end of a cut character.
    std::string accents = "<html><body>";
    while (accents.size() < CContentsCore::kPartedTextSize + 100000)
        accents += "<p>caf\xC3\xA9 na\xC3\xAFve " + std::string(next() % 7, 'x') + "</p> memory ";
    accents += "barrier zebra yak</body></html>";
    // One group at a large text's start, the other in its last range.
    std::string groupsApart = "zebra yak\n";
    while (groupsApart.size() < 2 * CContentsCore::kPartedTextSize) groupsApart += "filler words\n";
    groupsApart += "the black cat\n";
    // Ranges without a word between the two words of a match.
    const std::string blankRun = text(3000) + " zebra" +
                                 std::string(3 * CContentsCore::kPartedTextSize, ' ') + "yak " +
                                 text(3000);
    std::string splitUtf8;
    while (splitUtf8.size() < CContentsCore::kChunkSize - 40) splitUtf8 += "na\xC3\xAFve words\n";
    // The two bytes of the accent on either side of the first chunk's end.
    splitUtf8.resize(CContentsCore::kChunkSize - 11, ' ');
    splitUtf8 += " zebra caf\xC3\xA9 yak\n";
    // Pages whose chunks hold a phrase's words apart: markup and entities
    // that make words of pieces, words across chunk ends, words far apart,
    // a chunk without words before the rarer word.
    const std::size_t K = CContentsCore::kChunkSize;
    auto filler = [&](std::size_t size) {
        std::string s;
        while (s.size() < size) s += "<p>lorem ipsum " + std::string(next() % 9, 'q') + "</p>\n";
        return s;
    };
    const std::string joins = filler(K) + "<p>zeb<i>ra</i> y<b>a</b>k</p>\n" + filler(K) +
                              "<p>bl</span>\n<span>ack cat</p>" + filler(K) +
                              "<p>mem&#111;ry barrier</p>" + filler(K);
    const std::string edges = upTo(filler(K), K - 3) + "zebra yak " + upTo(filler(K), K - 16) +
                              "<b>black</b>\n" + "<i>cat</i> " + upTo(filler(K), K - 9) +
                              " memory barrier " + filler(K);
    std::string farWords;
    for (int i = 0; i < 7; ++i) farWords += upTo(filler(K), K - 8) + " memory " + "<p>";
    farWords += "barrier black</p>\n" + filler(K) + "<p>cat</p>" + filler(K);
    const std::string wordless = filler(K) + "<p>zebra <a title=\"" +
                                 std::string(2 * K + 100, 'x') + "\">yak</a></p>" + filler(K) +
                                 "<p>zebra</p>" + filler(K) + "<p>zebra</p>";
    struct File {
        const char* name;
        std::string bytes;
        int wrap = CContentsCore::kDefaultWordWrap;
        DWORD languages = 0;
    };
    const File files[] = {
        {"short.txt", text(3000) + " zebra yak "},
        {"narrow.txt", text(3000) + " zebra\tyak ", 3},
        {"rtf-inside.txt", text(3000) + "{\\rtf1 zebra\\par yak} " + text(3000)},
        {"rtf-chunk.txt", chunk + "{\\rtf1 zebra\\par yak} " + text(3000)},
        {"utf8.txt", text(3000) + " zebra caf\xC3\xA9 yak " + text(3000), 80, 1},
        {"noise.txt", "\x01zebra \x01q\x02 yak " + text(3000)},
        {"large.txt", large + " zebra yak "},
        {"large-utf8.txt", large + " zebra caf\xC3\xA9 yak ", 80, 1},
        {"cut-word.txt", cut + "ers " + text(3000)},
        {"large.htm", page},
        {"cut-latin.txt", latin + "ers\n" + text(3000), CContentsCore::kDefaultWordWrap, 1},
        {"large-noise.txt", large + "\x01 zebra yak "},
        // A NUL inside a word in a later part of a text otherwise plain: the
        // word is whole in the display text, and no word ends at the NUL.
        {"nul-later.txt",
         text(3 * CContentsCore::kChunkSize) + " memory barr" + std::string(1, '\0') + "ier "},
        // Its first part is not plain: the rest must still be read.
        {"noise-first.txt", "\x01 " + large + " zebra yak "},
        {"latin-first.txt", "caf\xE9 " + large + " zebra yak ", CContentsCore::kDefaultWordWrap, 1},
        {"utf8-first.txt", "caf\xC3\xA9 " + large + " zebra yak ", 80, 1},
        {"across-parts.txt", acrossParts},
        {"crlf-across.txt", crlfAcross},
        {"crlf-across-latin.txt", "caf\xE9 " + crlfAcross, CContentsCore::kDefaultWordWrap, 1},
        {"far-apart.txt", farApart},
        {"across-ranges.txt", acrossRanges},
        {"word-across-ranges.txt", wordAcrossRanges},
        {"long-chain.txt", longChain},
        {"split-tag.htm", splitTag},
        {"range-tag.htm", rangeTag},
        {"accents.htm", accents, CContentsCore::kDefaultWordWrap, 1},
        {"split-utf8.txt", splitUtf8, 80, 1},
        {"groups-apart.txt", groupsApart},
        {"blank-run.txt", blankRun},
        {"groups-apart.htm", "<p>" + groupsApart + "</p>"},
        {"joins.htm", joins},
        {"chunk-edges.htm", edges},
        {"far-words.htm", farWords},
        {"wordless.htm", wordless},
        {"nul.htm", filler(2 * K) + std::string("<p>ze\0bra yak</p>", 17) + filler(3 * K)},
    };
    const char* phrases[] = {"\"black cat\"",
                             "black <2 cat",
                             "cat <1 black",
                             "\"the black cat\"",
                             "bla* <3 cat",
                             "\"memory barrier\"",
                             "cat :2 black",
                             "\"a a\"",
                             "\"zebra yak\"",
                             "\"zebra caf\xE9 yak\"",
                             "zebra <2 yak",
                             "\"memory barr\"",
                             "gnu <0 yak",
                             "gnu <2500 yak",
                             "gnu <1500 yak",
                             "\"caf\xE9 yak\"",
                             "\"zebra yak\" \"black cat\""};
    for (const File& f : files) {
        const std::string path = Write(f.name, f.bytes);
        CContentsCore core;
        core.SetWordWrap(f.wrap);
        core.SetLanguageFlags(f.languages);
        std::string display;
        ASSERT_TRUE(core.ReadWholeText(path, display)) << f.name;
        if (f.name == std::string("cut-latin.txt")) {
            ASSERT_TRUE(display.compare(0, latin.size(), latin) == 0)
                << "its text is no longer its bytes";
        }
        for (const char* phrase : phrases)
            EXPECT_TRUE(ChecksAsItsDisplayText(core, path, display, phrase));
    }
}

// Pages of a few chunks made of pieces of words, markup, entities, blanks
// and the odd NUL or accent, packed around the chunks' ends: the near check,
// which converts only the chunks that may hold the phrase, must answer as
// the matcher over the page's display text.
TEST_F(ContentsLoaderTest, TheNearCheckOfARandomPageAnswersAsOverItsDisplayText) {
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    // Words, whole or cut in two with markup, blanks, a NUL or a separator
    // between the pieces, or with an entity for a letter, and other bits of
    // markup and text around them.
    const std::vector<std::string> words = {"zebra", "yak", "black", "cat", "memory", "barrier"};
    const std::vector<std::string> between = {
        "<i>",           "</i>", "</p>\n<p>", "</i></p>\n<p>",      "<br>", "<a title=\"x > y\">",
        "</b\n>  \n<i>", " ",    "\n",        std::string(1, '\0'), "-",    "<!-- <b> -->",
        "\xC3\xA9"};
    // Between words: what separates them, or joins them, or puts a word
    // between them as the page shows (a lone letter, an entity for a blank
    // or a letter, an accent).
    const std::vector<std::string> around = {
        " ",     "\n",      "<p>",     "</p>",        "&amp;",      "&lt;",
        "caf\xC3\xA9 ", "q",  "<i>",     ", ",          "&nbsp;",     "&#32;",
        "&#121;", "",       " x ",     "\xC2\xA0",    "<!-- x -->", " <b>q</b> ",
        "\xE2\x80\x8B", "\t&#97; ", std::string(1, '\0'), std::string(" \0 ", 3)};
    auto cut = [&](const std::string& word) {
        if (next() % 3 == 0) return word;
        if (next() % 8 == 0) {
            // Every letter an entity.
            std::string entities;
            for (char c : word) entities += "&#" + std::to_string(static_cast<int>(c)) + ";";
            return entities;
        }
        const std::size_t at = 1 + next() % (word.size() - 1);
        if (next() % 4 == 0) {
            // An entity for the letter there.
            return word.substr(0, at) + "&#" + std::to_string(static_cast<int>(word[at])) + ";" +
                   word.substr(at + 1);
        }
        return word.substr(0, at) + between[next() % between.size()] + word.substr(at);
    };
    const std::size_t K = CContentsCore::kChunkSize;
    const char* phrases[] = {"\"zebra\"",     "\"black\" \"cat\"", "\"memory\"",
                             "zebra <4 yak",  "\"barrier\"",       "cat <6 black",
                             "\"zebra yak\"", "\"black cat\"",     "\"memory barrier\"",
                             "\"yak zebra\""};
    int pages = 0, matched = 0;
    for (; pages < 80; ++pages) {
        std::string page = "<html><body>";
        // Pages of more than four chunks are the ones filtered, and short
        // pages for phrases of words right beside each other.
        const bool shortPage = pages % 4 == 0;
        const std::size_t chunks = shortPage ? 1 : 5 + next() % 2;
        const std::size_t unit = shortPage ? 400 : K;
        for (std::size_t k = 1; k <= chunks; ++k) {
            // Filler up to a little before the chunk's end, then at some of
            // the ends words across it.
            while (page.size() < k * unit - 30 - next() % 60)
                page += "<p>lorem ipsum " + std::string(next() % 9, 'q') + "</p>\n";
            if (!shortPage && next() % 2 != 0) continue;
            for (std::size_t i = 3 + next() % 6; i > 0; --i) {
                page += around[next() % around.size()];
                page += cut(words[next() % words.size()]);
            }
            page += around[next() % around.size()];
        }
        page += "</body></html>";
        const std::string path = Write("page" + std::to_string(pages) + ".htm", page);
        CContentsCore core;
        std::string display;
        ASSERT_TRUE(core.ReadWholeText(path, display));
        for (const char* phrase : phrases) {
            bool held = false;
            EXPECT_TRUE(ChecksAsItsDisplayText(core, path, display, phrase, &held))
                << "page " << pages;
            matched += held;
        }
    }
    // The pages hold matches as well as texts without any.
    EXPECT_GT(matched, 0);
    EXPECT_LT(matched, pages * static_cast<int>(std::size(phrases)));
}

// Words the converter joins across a chunk's end where the bytes show no
// join: bytes at a chunk's start that convert to nothing (a separator, loose
// punctuation, a lone character, high punctuation, a whole chunk), a CR or
// an entity for one at its end; in a page long enough to be filtered, and
// in a plain text.
TEST_F(ContentsLoaderTest, TheNearCheckFindsAWordJoinedAcrossAChunksEnd) {
    const std::size_t K = CContentsCore::kChunkSize;
    auto text = [&](const std::string& first, const std::string& end, const std::string& start,
                    bool page) {
        std::string s = first;
        while (s.size() < K) s += "lorem ipsum\n";
        s.resize(K - end.size());
        s += end + start + " yak lorem\n";
        while (page && s.size() < 6 * K) s += "<p>lorem ipsum</p>\n";
        return s;
    };
    struct File {
        const char* name;
        std::string bytes;
    };
    const File files[] = {
        {"separator.htm", text("<p>", " zeb", "\x01ra", true)},
        {"loose.htm", text("<p>", " zeb", ".\x01ra", true)},
        {"lone.htm", text("<p>", " zeb", "q\x01ra", true)},
        {"high.htm", text("<p>", " zeb", "\xA0\xA0\xA0\xA0ra", true)},
        {"cr.htm", text("<p>", " zeb\r", "ra", true)},
        {"entity.htm", text("<p>", " zeb&#13;", "ra", true)},
        {"empty-chunk.htm", text("<p>", " zeb", std::string(K, '\x01') + "ra", true)},
        {"cr.txt", text("", " zeb\r", "ra", false)},
    };
    for (const File& f : files) {
        const std::string path = Write(f.name, f.bytes);
        CContentsCore core;
        std::string display;
        ASSERT_TRUE(core.ReadWholeText(path, display));
        for (const char* phrase : {"\"zebra yak\"", "zebra <2 yak"})
            EXPECT_TRUE(ChecksAsItsDisplayText(core, path, display, phrase));
    }
}

// The near check of a plain text still ends at a stop, and reads a file
// whose size says nothing (the system makes it as it is read) to its end.
TEST_F(ContentsLoaderTest, TheNearCheckOfAPlainTextStopsAndReadsToTheEnd) {
    std::string big;
    while (big.size() < 3 * CContentsCore::kPartedTextSize) big += "filler words of a text\n";
    const std::string path = Write("big.txt", big + "black cat\n");
    CContentsCore core;
    std::string phrase = "\"black cat\"";
    core.RewritePhrase(phrase);
    const std::atomic<bool> running{false}, stopped{true};
    EXPECT_TRUE(core.CheckPlainFileMatches(path, phrase, false, 8, running));
    EXPECT_FALSE(core.CheckPlainFileMatches(path, phrase, false, 8, stopped))
        << "a stopped check counts as not decided";

    std::string version = "\"linux version\"";
    core.RewritePhrase(version);
    ASSERT_EQ(fs::file_size("/proc/version"), 0u);
    EXPECT_TRUE(core.CheckPlainFileMatches("/proc/version", version, false, 8, running));
}
