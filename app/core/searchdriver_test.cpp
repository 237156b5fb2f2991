/*
 * Tests the query syntax check, the search history and the search driver. The syntax and history
 * tests use the settings fixture alone. SearchDriverTest builds a real index over five small
 * files, joins a real results list and contents core to the driver, and acts as the driver's panes
 * itself, so the pane calls the driver makes show up as the focused row or the caret position.
 * Each driver test sets a phrase on the document, runs the search and then reads the list rows,
 * the document's current file, the status text or the collected messages.
 */
#include "searchdriver.h"

#include <fstream>

#include "appsettingstest.h"
#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "host/recordingframe.h"
#include "host/strings.h"
#include "registry.h"
#include "resultslist.h"
#include "searchhistory.h"
#include "tovrindoc.h"

using SearchSyntaxTest = AppSettingsTest;

TEST_F(SearchSyntaxTest, RefusesWithTheDesignedMessages) {
    struct Case {
        const char* phrase;
        bool accepted;
        std::vector<unsigned> messages;
    };
    // Each case gives a phrase, whether it is accepted and the string ids of the messages it
    // raises, in order; an accepted phrase may still raise one, as "a <(b)" does, and the empty
    // phrase is accepted silently.
    const Case cases[] = {
        {"(a |)", false, {40055}}, {"(|a)", false, {40055}},      {"a <5)", false, {40056}},
        {"((a)", false, {40058}},  {"(a |b)", true, {}},          {"a <5 (b c)", true, {}},
        {"a <(b)", true, {40057}}, {"(a) :(b)", true, {40057}}, {"", true, {}},
        {"a :)", false, {40055}},  {"(< a)", false, {40055}},
    };
    for (const Case& c : cases) {
        // Messages gather across calls, so each case starts with none.
        m_app.ClearMessages();
        EXPECT_EQ(CheckQuerySyntax(c.phrase), c.accepted) << c.phrase;
        std::vector<std::string> want;
        for (unsigned id : c.messages) want.push_back(LoadAppString(id));
        EXPECT_EQ(m_app.GetMessageTexts(), want) << c.phrase;
    }
}

TEST_F(SearchSyntaxTest, HistoryKeepsTwentyNewestFirst) {
    AddToSearchHistory("cat");
    // Adding the phrase that is already first leaves a single entry.
    AddToSearchHistory("cat");
    EXPECT_EQ(LoadSearchHistory(), std::vector<std::string>{"cat"});
    // Twenty new phrases over one entry: the cap of 20 drops "cat", and "p20", added last, is
    // first.
    for (int i = 1; i <= 20; ++i) AddToSearchHistory("p" + std::to_string(i));
    const auto history = LoadSearchHistory();
    ASSERT_EQ(history.size(), 20u);
    EXPECT_EQ(history.front(), "p20");
    EXPECT_EQ(history.back(), "p1");  // "cat" was the 21st from the top
}

// A five-file index in a document, with fake panes over a real results list
// and contents core.
class SearchDriverTest : public AppSettingsTest, public CSearchPanes {
protected:
    // The order matters: the folders and files exist before the build, the index is built before
    // the list is pointed at it, and the driver is made last since it takes the document, the
    // criteria and this fixture as its panes.
    void SetUp() override {
        AppSettingsTest::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(m_root / "data" / "tovrin");
        fs::create_directories(m_root / "tmp");
        m_app.SetTempDir((m_root / "tmp").string() + "/");
        std::ofstream(m_root / "data" / "tovrin" / "skip.txt") << "the\n";
        m_corpus = (m_root / "corpus").string() + "/";
        fs::create_directories(m_corpus);
        const std::pair<const char*, const char*> files[] = {
            {"a.txt", "black cat sat\nwhite dog"},
            {"b.txt", "the cat is black\n"},
            {"c.txt", "dog only"},
            {"d.txt", "black and white cat"},
            {"e.txt", "nothing here"},
        };
        for (auto [name, text] : files) std::ofstream(m_corpus + name) << text;
        m_doc = std::make_unique<CTovrinDoc>();
        m_doc->m_index.SetMinWordLength(2);
        m_doc->m_index.AddInclude((m_corpus + "*").c_str());
        m_doc->m_index.Build();
        m_doc->SetApplicationCriteria(&m_criteria);
        m_list.SetIndex(&m_doc->m_index);
        m_contents.SetDocLink(m_doc.get());
        m_driver = std::make_unique<CSearchDriver>(*m_doc, m_criteria, *this);
        m_app.SetMainFrame(&m_frame);
    }
    // Undoes SetUp in reverse: the frame pointer is cleared first, and the driver, which was given
    // the document and reaches the list through this fixture, goes before them.
    void TearDown() override {
        m_app.SetMainFrame(nullptr);
        m_driver.reset();
        m_list.Clear();
        m_doc.reset();
        AppSettingsTest::TearDown();
    }

    // The file names of the list rows joined by single spaces, e.g. "a.txt b.txt d.txt" after
    // searching "cat".
    std::string Rows() {
        std::string out;
        for (int r = 0; r < m_list.GetCount(); ++r) out += (r ? " " : "") + m_list.GetFileName(r);
        return out;
    }
    void Search(const std::string& phrase) {
        m_doc->SetSearchPhrase(phrase);
        m_driver->DoSearch(false);
    }

    // CSearchPanes
    CResultsList* GetList() override { return &m_list; }
    void ListChanged() override {}
    int GetFocusedItem() const override { return m_nFocused; }
    // Records the row and shows its file through the driver, so a search that selects its first
    // row leaves m_nFocused at 0 and the document's current file set.
    void SelectItem(int row) override {
        m_nFocused = row;
        m_driver->ShowFile(m_list.GetFilePath(row), false);
    }
    CContentsCore* GetContents() override { return &m_contents; }
    // Reloading puts the caret at the start; MoveCaretToEnd moves it later for a reversed search.
    void ReloadContents() override {
        m_contents.LoadFile(m_doc->GetCurrentFile(), false, 0);
        m_nCaret = 0;
    }
    void MoveCaretToEnd() override { m_nCaret = m_contents.GetTextLength(); }
    bool FindNext(const std::string&, bool, bool) override { return false; }
    void RepaintAll() override {}
    bool RunSearchDialog(SearchDialogRequest&) override { return false; }
    void ChangeIndex(const std::string&, const std::string&) override {}

    std::string m_corpus;
    CRecordingFrame m_frame;
    CSearchCriteria m_criteria;
    std::unique_ptr<CTovrinDoc> m_doc;
    CResultsList m_list;
    CContentsCore m_contents;
    std::unique_ptr<CSearchDriver> m_driver;
    int m_nFocused = -1;
    std::size_t m_nCaret = 0;
};

TEST_F(SearchDriverTest, RefinementsWorkOnThePreviousResults) {
    struct Step {
        const char* phrase;
        const char* rows;
    };
    // Each step works on the rows the previous one left: "|dog" adds c.txt, "^white" drops a.txt
    // and d.txt, which hold white, and "&cat" keeps of b.txt and c.txt only the one with cat.
    // "black <3 cat" keeps d.txt, where cat comes three words after black, but not b.txt, where
    // cat comes first.
    const Step steps[] = {
        {"cat", "a.txt b.txt d.txt"},
        {"|dog", "a.txt b.txt c.txt d.txt"},
        {"^white", "b.txt c.txt"},
        {"&cat", "b.txt"},
        {":cat", "a.txt b.txt d.txt"},  // ':' starts afresh
        {"\"black cat\"", "a.txt"},     // the near filter reads the files
        {"black <3 cat", "a.txt d.txt"},
    };
    for (const Step& s : steps) {
        Search(s.phrase);
        EXPECT_EQ(Rows(), s.rows) << s.phrase;
    }
    // Each phrase searched enters the history, so the last one is first.
    EXPECT_EQ(LoadSearchHistory().front(), "black <3 cat");
}

TEST_F(SearchDriverTest, ShowsTheFirstFileOrTheLastWhenReversed) {
    Search("cat");
    EXPECT_EQ(m_doc->GetCurrentFile(), m_corpus + "a.txt");
    EXPECT_EQ(m_nFocused, 0);
    // Reversed, the last row d.txt is shown with the caret at its end.
    m_criteria.Reverse = 1;
    Search("cat");
    EXPECT_EQ(m_doc->GetCurrentFile(), m_corpus + "d.txt");
    EXPECT_EQ(m_nCaret, m_contents.GetTextLength());
}

TEST_F(SearchDriverTest, APhraseThatLostItsCharactersFindsNothingAndSaysSo) {
    // With true the blank phrase yields no rows and the status says so; with false the same blanks
    // list at least the five corpus files.
    m_driver->RunSearch("  ", m_criteria, true);
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_NE(m_app.GetStatusMessage().find("No files found!"), std::string::npos);
    // Typed blanks themselves still list every file.
    m_driver->RunSearch("  ", m_criteria, false);
    EXPECT_GE(m_list.GetCount(), 5);
}

TEST_F(SearchDriverTest, StatusLineCutsTheNameAtSlashAndFillsMarksOnce) {
    // A name with a percent sign, a colon and a backslash: the status shows it from after the last
    // '/' exactly as written, its "%d" left as text. The file is not among the results, yet the
    // counter reads 1 of 3 from the "cat" search.
    const std::string odd = m_corpus + "50%d off:a\\b.txt";
    std::ofstream(odd) << "x";
    Search("cat");
    const std::string status = m_driver->FileStatusText(odd);
    EXPECT_EQ(status.rfind("50%d off:a\\b.txt  Modified: ", 0), 0u) << status;
    EXPECT_NE(status.find("   Size 1   Attributes(a)   File 1 of 3"), std::string::npos) << status;
}

TEST_F(SearchDriverTest, PhraseCheckOfBigCandidatesShowsNoBoxAndFindsTheirEnds) {
    // The phrase sits past about 20000 bytes of filler, beyond the 1000-byte buffer set here, so
    // the check must reach the end of each file; h.txt fails because dog stands between black and
    // cat, and g.htm passes despite its tags.
    ASSERT_TRUE(RegWriteDword(RegRoot::CurrentUser, "Contents View", "MaxBuffer", 1000));
    std::string filler;
    while (filler.size() < 20000) filler += "filler words of a long text\n";
    std::ofstream(m_corpus + "f.txt") << filler << "white black cat\n";
    std::ofstream(m_corpus + "g.htm") << "<html>" << filler << "<b>white</b> black cat</html>";
    std::ofstream(m_corpus + "h.txt") << filler << "white black dog cat\n";
    m_doc->m_index.Build();
    m_app.ClearMessages();
    Search("\"white black cat\"");
    EXPECT_EQ(Rows(), "f.txt g.htm");
    // Showing the first file in the pane alone may say its buffer is full.
    EXPECT_EQ(m_app.GetMessageTexts(),
              std::vector<std::string>{"Contents buffer is full\n\nsee File/Preferences"});
}
