/*
 * Tests CTovrinDoc against a temporary tree from WorkerTestEnv: making, building, saving and
 * reopening index documents, reading each document-part version, round-tripping pane fonts, the
 * index file lock, refusals of non-files and of empty-over-whole-index writes, closing while a
 * worker runs, and the summary and word-count texts. ProbeDoc hooks Serialize and PauseForWorker
 * to see unread bytes, force a failing save and decide when a waited-for worker ends. FontPanes
 * keeps pane fonts as the window side would and counts every set. Several tests change the shared
 * m_app's busy, quiet, stop and queued answers, and reset them before they end.
 */
#include "tovrindoc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "automationindex.h"
#include "host/recordingframe.h"
#include "host/strings.h"
#include "index/indextesting.h"
#include "os/fifo.h"
#include "os/forkrun.h"
#include "registry.h"
#include "store/filelinks.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "worker/workertestenv.h"

namespace {

namespace fs = std::filesystem;

// A document that can fail its save after writing, tell how much of a
// loaded file was left unread, and wait for the worker without sleeping.
class ProbeDoc : public CTovrinDoc {
public:
    // When set, a store throws diskFull only after the base Serialize has written every byte, so
    // the failure hits a fully written file.
    bool m_bFailStore = false;
    // Starts at the largest value, so a check for zero left over can only pass after a real load.
    std::uint64_t m_nLeftAfterLoad = ~std::uint64_t(0);
    int m_nPauses = 0;
    // When set, it replaces the 1 ms sleep, letting a test end the worker after a chosen number of
    // pauses or on a stop request.
    std::function<void()> m_onPause;

    // The base runs first, so BytesLeft is taken after the whole document part has been read.
    void Serialize(CArchive& ar) override {
        CTovrinDoc::Serialize(ar);
        if (ar.IsLoading())
            m_nLeftAfterLoad = ar.BytesLeft();
        else if (m_bFailStore)
            throw CFileException(CFileException::diskFull, 28, "full");
    }

protected:
    // Each call counts one poll while the document waits for the worker to end.
    void PauseForWorker() override {
        ++m_nPauses;
        if (m_onPause)
            m_onPause();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// The panes' fonts as the window side would keep them.
class FontPanes : public CPaneFontLink {
public:
    // An empty optional means the pane has no font of its own; the getter then returns false,
    // which makes WriteFonts write flag 0.
    std::optional<LogFont> m_list, m_contents;
    // Counts every set, so a test can prove a refused load touched neither pane.
    int m_nSets = 0;
    bool GetListFont(LogFont* out) const override { return Get(m_list, out); }
    // The comma operator stores the font and then counts the set.
    void SetListFont(const LogFont& font) override { m_list = font, ++m_nSets; }
    bool GetLogFont(LogFont* out) const override { return Get(m_contents, out); }
    void SetLogFont(const LogFont& font) override { m_contents = font, ++m_nSets; }

private:
    // Copies into out only when a font is held; otherwise out is left as it was.
    static bool Get(const std::optional<LogFont>& font, LogFont* out) {
        if (font) *out = *font;
        return font.has_value();
    }
};

class TovrinDocTest : public WorkerTestEnv {
protected:
    // A built index of the test tree saved at path.
    void BuildAndSave(CTovrinDoc& doc, const std::string& path) {
        ASSERT_TRUE(doc.OnNewDocument());
        // The trailing "*" takes every file of the test tree into the index.
        doc.m_index.AddInclude((m_tree + "*").c_str());
        ASSERT_TRUE(doc.StartBuild());
        // Waiting for the build means IsModified reflects the finished index before the save.
        doc.WaitForWorker();
        ASSERT_TRUE(doc.IsModified());
        ASSERT_TRUE(doc.OnSaveDocument(path));
        // Clears the build's and the save's messages, so later checks see only their own.
        m_app.ClearMessages();
    }
    static std::string Companion(const std::string& path, const char* ext) {
        // Keeps everything up to and including the last dot: "idx.Tov" with "fil" gives "idx.fil";
        // with no dot, npos + 1 is 0 and the result is ext alone.
        return path.substr(0, path.rfind('.') + 1) + ext;
    }
    // Whether a writer could take the file now.
    static bool Writable(const std::string& path) {
        CFile file;
        // An exclusive write open fails while the document holds the file open, so this reports
        // whether the index lock is held.
        return file.Open(path, CFile::modeWrite | CFile::shareExclusive);
    }
    // The file names in the docs folder, used to spot a temporary sibling left behind by a save.
    std::set<std::string> DocsFolder() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_base / "docs"))
            names.insert(entry.path().filename().string());
        return names;
    }
    // An index document with an empty index part and the given document part.
    void WriteDocument(const std::string& path, const std::function<void(CArchive&)>& part) {
        CPathDocument owner(path);
        CFileIndex index;
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, &owner);
        // A default CFileIndex writes an empty index part, so the reader reaches the hand-written
        // document part at its usual place.
        index.Serialize(ar);
        part(ar);
        ar.Close();
    }
};

TEST_F(TovrinDocTest, NewDocumentTakesTheIncludeListAndIsRefusedWhileBusy) {
    // The middle line "x" has one character and is dropped; the CRLF endings are taken off the
    // kept entries.
    WriteFile(m_base / "program" / "includelist.txt", "/srv/docs/*.txt\nx\r\n/home/shared/\r\n");
    CRecordingFrame frame;
    m_app.SetMainFrame(&frame);
    CTovrinDoc doc;
    // Stale results and Quick View from an earlier index, to prove a new document resets both.
    doc.m_results.SetAt({7, 3, 1});
    doc.m_bAutoQuickView = 1;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_bAutoQuickView, 0) << "the index before had automatic Quick View";
    EXPECT_EQ(doc.m_index.m_include, (std::vector<std::string>{"/srv/docs/*.txt", "/home/shared/"}))
        << "the one-character line is no include";
    EXPECT_EQ(doc.m_index.GetLastBuildTime(), kNeverBuilt);
    EXPECT_TRUE(doc.m_results.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(frame.GetPostedCommands(), std::vector<unsigned>{32778}) << "Index Properties opens";

    frame.Clear();
    // In quiet mode no Index Properties command is posted.
    m_app.SetQuiet(true);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(frame.GetPostedCommands().empty()) << "not in quiet mode";
    m_app.SetQuiet(false);

    // The user's own list in the data folder comes first.
    WriteFile(m_base / "data" / "tovrin" / "includelist.txt", "/mine/\n");
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_index.m_include, std::vector<std::string>{"/mine/"});

    // With a second entry the list has two items, so a refused call that reset it would show.
    doc.m_index.AddInclude("/kept/");
    m_app.SetBusy(true);
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_index.m_include.size(), 2u) << "a refused new document changes nothing";
    m_app.SetBusy(false);
}

TEST_F(TovrinDocTest, SaveAndReopenInAFreshDocumentAndProcess) {
    const std::string path = DocPath("idx.Tov");
    std::string saved;
    {
        CTovrinDoc doc;
        BuildAndSave(doc, path);
        // The second save after turning Quick View on puts that flag into the file's tail.
        doc.m_bAutoQuickView = 1;
        ASSERT_TRUE(doc.OnSaveDocument(path));
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(doc.HasIndexLock());
        EXPECT_EQ(doc.GetIndexFilePath(), path);
        // The snapshot that both the child process and the fresh document must reproduce.
        saved = DescribeIndex(doc.m_index);
        // The document part closes the file: version 7, Quick View on, and
        // no font of its own for either pane.
        const std::string part("\x07\0\0\0\x01\0\0\0\0\0\0\0\0", 13);
        const std::string bytes = ReadFile(path);
        ASSERT_GT(bytes.size(), part.size());
        EXPECT_EQ(bytes.substr(bytes.size() - part.size()), part);
        EXPECT_NE(doc.FindFile(m_tree + "a.txt"), 0u);
        // A saved index leaves four companion files beside the document.
        for (const char* ext : {"fil", "wor", "ski", "off"})
            EXPECT_TRUE(fs::exists(Companion(path, ext))) << ext;

        // A second process opens the index while this one holds it: readers
        // share the lock.
        const int failed = RunInChildProcesses(1, [&](int) {
            ProbeDoc other;
            if (!other.OnOpenDocument(path)) return 1;
            if (DescribeIndex(other.m_index) != saved) return 2;
            if (other.m_bAutoQuickView != 1 || other.m_nLeftAfterLoad != 0) return 3;
            return other.HasIndexLock() ? 0 : 4;
        });
        EXPECT_EQ(failed, 0);
    }
    // Opened after the first document's scope has ended, so its lock is gone.
    ProbeDoc fresh;
    ASSERT_TRUE(fresh.OnOpenDocument(path));
    EXPECT_EQ(DescribeIndex(fresh.m_index), saved);
    EXPECT_EQ(fresh.m_bAutoQuickView, 1);
    EXPECT_EQ(fresh.m_nLeftAfterLoad, 0u) << "the document part is read to its end";
    EXPECT_FALSE(fresh.IsModified());
    EXPECT_TRUE(m_app.GetMessages().empty());

    const DWORD a = fresh.FindFile(m_tree + "a.txt");
    ASSERT_NE(a, 0u);
    // Removing a file from an opened index marks the document modified.
    fresh.RemoveFile(a);
    EXPECT_TRUE(fresh.IsModified());
}

TEST_F(TovrinDocTest, ZeroLengthDocumentOpensEmpty) {
    const std::string path = DocPath("empty.Tov");
    // A zero-length file opens as an empty index: the earlier includes are cleared, no file
    // storage exists, and the lock is still taken.
    WriteFile(path, "");
    CTovrinDoc doc;
    doc.m_index.AddInclude("/before/");
    doc.m_bAutoQuickView = 0;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.m_index.m_include.empty());
    EXPECT_EQ(doc.m_index.m_pFiles, nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.HasIndexLock());
    EXPECT_TRUE(m_app.GetMessages().empty());
}

// An empty document beside companions that hold a whole index (a document
// cut to nothing): neither an update nor a save writes the empty index over
// them, unless the user makes a new index; without such companions both go.
TEST_F(TovrinDocTest, AnEmptyDocumentIsNotWrittenOverAWholeIndex) {
    const std::string path = DocPath("whole.Tov");
    {
        CTovrinDoc doc;
        BuildAndSave(doc, path);
    }
    // The document is cut to nothing while the companions keep the built index.
    WriteFile(path, "");
    std::map<std::string, std::string> companions;
    // A copy of each companion, to prove neither refusal rewrote them.
    for (const char* ext : {"fil", "wor", "ski", "off"}) companions[ext] = ReadFile(Companion(path, ext));
    const std::string refusal = path + " is empty, but the index files beside it (" +
                                Companion(path, "fil") + " among them) hold an index.\n";
    const std::string advice =
        " the empty index would replace them, so nothing is written. Put the index document "
        "back, or make a new index (File New) to replace them.";
    CTovrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Both the update and the save are refused, and each reports its own message, in the same
    // order.
    EXPECT_FALSE(doc.StartUpdate());
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_EQ(m_app.GetMessageTexts(),
              (std::vector<std::string>{refusal + "Updating" + advice, refusal + "Saving" + advice}));
    for (const auto& [ext, bytes] : companions)
        EXPECT_EQ(ReadFile(Companion(path, ext.c_str())), bytes) << ext;
    EXPECT_EQ(ReadFile(path), "");

    // A new index made on purpose replaces them.
    m_app.ClearMessages();
    // OnNewDocument marks a new index made on purpose, so the following save may replace the
    // companions.
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.OnSaveDocument(path));
    EXPECT_TRUE(m_app.GetMessageTexts().empty());
    EXPECT_NE(ReadFile(path), "");

    // An empty document alone is an empty index that may be updated.
    const std::string alone = DocPath("alone.Tov");
    WriteFile(alone, "");
    CTovrinDoc fresh;
    ASSERT_TRUE(fresh.OnOpenDocument(alone));
    // With no companions beside it, the empty index updates and saves normally.
    EXPECT_TRUE(fresh.StartUpdate());
    fresh.WaitForWorker();
    EXPECT_EQ(fresh.GetWorkerOutcome(), WorkerOutcome::kSucceeded);
    EXPECT_TRUE(fresh.OnSaveDocument(alone));
}

TEST_F(TovrinDocTest, EveryDocumentPartVersionReadsAndANewerOneIsRefused) {
    // Stands for the string lists that older versions kept and the reader drops.
    auto list = [](CArchive& ar) { ar.WriteStringList({"one", "two"}); };
    // Every case ends with a list-pane font and flag 0 for the contents pane, so each version must
    // give the list pane "Mono" and leave the contents pane alone.
    auto fonts = [](CArchive& ar) {
        LogFont font;
        font.lfHeight = -12;
        font.SetFaceName("Mono");
        ar.WriteDword(1);
        font.Write(ar);
        ar.WriteDword(0);
    };
    struct Case {
        DWORD version;
        std::function<void(CArchive&)> part;  // after the version
        int autoQuickView;
    };
    // Versions 0 to 2 keep no Quick View flag (the byte 1 of versions 1 and 2 is read and
    // dropped), so their expected 0 shows the open clears the earlier 1.
    const Case cases[] = {
        {0, [&](CArchive& ar) { fonts(ar); }, 0},
        {1, [&](CArchive& ar) { list(ar), list(ar), ar.WriteByte(1), fonts(ar); }, 0},
        {2, [&](CArchive& ar) { ar.WriteDword(1), list(ar), list(ar), ar.WriteByte(1), fonts(ar); }, 0},
        {3, [&](CArchive& ar) {
             // Of the two bytes, the first is dropped and the second is read as Quick View.
             ar.WriteDword(1), list(ar), list(ar), ar.WriteByte(0), ar.WriteByte(1), fonts(ar);
         }, 1},
        {4, [&](CArchive& ar) {
             ar.WriteDword(1), list(ar), list(ar), ar.WriteByte(0), ar.WriteByte(1), fonts(ar);
             // Versions 4 to 6 carry a string after the fonts that the reader skips.
             ar.WriteString("old");
         }, 1},
        {5, [&](CArchive& ar) {
             // Version 5 has no string lists, but still has a dropped byte before the Quick View
             // byte.
             ar.WriteDword(1), ar.WriteByte(0), ar.WriteByte(1), fonts(ar), ar.WriteString("old");
         }, 1},
        {6, [&](CArchive& ar) { ar.WriteDword(1), ar.WriteByte(1), fonts(ar), ar.WriteString("x"); }, 1},
        {7, [&](CArchive& ar) { ar.WriteByte(1), fonts(ar); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        const std::string path = DocPath("v" + std::to_string(c.version) + ".Tov");
        WriteDocument(path, [&](CArchive& ar) {
            ar.WriteDword(c.version);
            c.part(ar);
        });
        ProbeDoc doc;
        FontPanes panes;
        doc.SetPaneFontLink(&panes);
        // The index open before had it on; an old part that does not store it
        // leaves it off.
        doc.m_bAutoQuickView = 1;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.m_bAutoQuickView, c.autoQuickView);
        // ReadDocumentPart throws on any byte left over, so zero here shows each version's fields
        // line up exactly.
        EXPECT_EQ(doc.m_nLeftAfterLoad, 0u) << "every field of the version is consumed";
        ASSERT_TRUE(panes.m_list.has_value());
        EXPECT_EQ(panes.m_list->GetFaceName(), "Mono");
        EXPECT_FALSE(panes.m_contents.has_value());
    }
    EXPECT_TRUE(m_app.GetMessages().empty());

    const std::string newer = DocPath("v8.Tov");
    // Version 8 is above kDocumentVersion, so ReadDocumentPart throws badSchema before reading the
    // otherwise well-formed bytes.
    WriteDocument(newer, [](CArchive& ar) {
        ar.WriteDword(8);
        ar.WriteByte(1);
        ar.WriteDword(0);
        ar.WriteDword(0);
    });
    CTovrinDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(newer));
    // A failed open holds no lock.
    EXPECT_FALSE(doc.HasIndexLock());
    EXPECT_EQ(m_app.GetMessages().size(), 1u) << "the failed open is told";
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TovrinDocTest, PaneFontsAreStoredWithTheIndexAndGivenBackWhole) {
    const std::string path = DocPath("fonts.Tov");
    LogFont font;
    // Values set in every field make each byte of the stored record checkable in the tail below.
    font.lfHeight = -15;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 0x31;
    font.SetFaceName("DejaVu Sans Mono");
    {
        CTovrinDoc doc;
        FontPanes panes;
        panes.m_list = font;
        doc.SetPaneFontLink(&panes);
        // Only the list pane has a font, so the contents pane's flag is written as 0.
        BuildAndSave(doc, path);
    }
    // The list's flag and its 60 bytes, then the contents pane's flag 0.
    std::string tail("\x01\0\0\0\xF1\xFF\xFF\xFF", 8);
    tail += std::string(12, '\0') + std::string("\xBC\x02\0\0\x01\0\0\0\0\0\0\x31", 12);
    tail += "DejaVu Sans Mono" + std::string(16, '\0') + std::string(4, '\0');
    const std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    CTovrinDoc reader;
    FontPanes panes;
    reader.SetPaneFontLink(&panes);
    ASSERT_TRUE(reader.OnOpenDocument(path));
    // The whole LogFont is compared, not just the face name.
    EXPECT_EQ(panes.m_list, font);
    EXPECT_FALSE(panes.m_contents.has_value()) << "a pane without a stored font keeps its own";

    // A document damaged after its fonts is refused without touching the panes.
    WriteFile(path + ".bad", bytes + "x");
    FontPanes untouched;
    CTovrinDoc damaged;
    damaged.SetPaneFontLink(&untouched);
    EXPECT_FALSE(damaged.OnOpenDocument(path + ".bad"));
    EXPECT_EQ(untouched.m_nSets, 0);
    // Drops the refused open's message so it is not left over for later checks.
    m_app.ClearMessages();
}

TEST_F(TovrinDocTest, OpenIndexRefusesWritersAndLetsReadersIn) {
    const std::string path = DocPath("shared.Tov");
    CTovrinDoc doc;
    // The document stays alive to the end of the test, holding the file against writers.
    BuildAndSave(doc, path);
    const std::string bytes = ReadFile(path);

    EXPECT_FALSE(Writable(path)) << "the open index denies writers";
    CTovrinDoc reader;
    EXPECT_TRUE(reader.OnOpenDocument(path)) << "a second reader opens it";
    EXPECT_TRUE(reader.HasIndexLock());

    reader.m_index.AddInclude("/changed/");
    // The reader holds the file as well, so its save cannot take it for writing.
    EXPECT_FALSE(reader.OnSaveDocument(path)) << "a save while another holds it fails";
    EXPECT_EQ(m_app.GetMessages().size(), 1u);
    EXPECT_EQ(ReadFile(path), bytes);
    // Five entries are the document and its four companions, so no temporary sibling is left.
    EXPECT_EQ(DocsFolder().size(), 5u) << "no sibling left behind";
}

// Only a stored file can be an index document: a pipe, a device or a file
// of /proc is refused with the reason (in the log when an automation client
// asked), and the open index stays open.
TEST_F(TovrinDocTest, OpenRefusesWhatIsNoStoredFile) {
    const std::string path = DocPath("open.Tov");
    CTovrinDoc doc;
    BuildAndSave(doc, path);
    doc.SetPathName(path);
    const std::string fifo = DocPath("pipe.Tov");
    // CreateFifo returns 0 when the named pipe was made.
    ASSERT_EQ(CreateFifo(fifo), 0);
    struct Case {
        std::string path;
        const char* why;
    } const cases[] = {
        {fifo, "it is a named pipe, not a file."},
        {"/dev/null", "it is a device, not a file."},
        {"/proc/self/status", "(like those under /proc), not a stored file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_app.ClearMessages();
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        ASSERT_EQ(m_app.GetMessages().size(), 1u);
        const std::string text = m_app.GetMessages()[0].text;
        // rfind with start 0 returning 0 is a prefix check.
        EXPECT_EQ(text.rfind("Could not open " + c.path + ":\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        // Each refused open leaves the earlier index open, with its path, its lock and its file
        // storage.
        EXPECT_EQ(doc.GetIndexFilePath(), path);
        EXPECT_TRUE(doc.HasIndexLock());
        EXPECT_NE(doc.m_index.m_pFiles, nullptr);
    }
    doc.ClearMessages();
    // The automation open shows no box; the reason goes to the document's message log, and the
    // path name stays the old one.
    EXPECT_FALSE(OpenIndexQuietly(doc, fifo));
    EXPECT_NE(doc.GetMessages().find("it is a named pipe"), std::string::npos);
    EXPECT_EQ(doc.GetPathName(), path);
}

TEST_F(TovrinDocTest, SaveAsMovesTheLockAndTheCompanions) {
    const std::string first = DocPath("first.Tov");
    const std::string second = DocPath("second.Tov");
    CTovrinDoc doc;
    BuildAndSave(doc, first);
    const std::string saved = DescribeIndex(doc.m_index);
    // Saving under a new name moves the lock from the first file to the second.
    ASSERT_TRUE(doc.OnSaveDocument(second));
    EXPECT_EQ(doc.GetIndexFilePath(), second);
    EXPECT_TRUE(Writable(first)) << "the old file is no longer locked";
    EXPECT_FALSE(Writable(second));
    for (const char* ext : {"fil", "wor", "ski", "off"})
        EXPECT_TRUE(fs::exists(Companion(second, ext))) << ext;

    CTovrinDoc again;
    ASSERT_TRUE(again.OnOpenDocument(second));
    EXPECT_EQ(DescribeIndex(again.m_index), saved);
    // The reopened file storage is backed by the second document's own companion.
    EXPECT_EQ(again.m_index.m_pFiles->GetMemory().GetFileName(), Companion(second, "fil"));
}

TEST_F(TovrinDocTest, FailedSaveLeavesTheOldIndexIntact) {
    const std::string path = DocPath("keep.Tov");
    ProbeDoc doc;
    BuildAndSave(doc, path);
    const std::string saved = DescribeIndex(doc.m_index);
    const std::string bytes = ReadFile(path);
    const std::set<std::string> files = DocsFolder();

    // The store will throw after writing, and the document is marked modified, so the failure has
    // to keep that flag set.
    doc.m_bFailStore = true;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(m_app.GetMessages().size(), 1u);
    EXPECT_EQ(ReadFile(path), bytes);
    // The set of names equals the snapshot, so no partly written file is left beside the old one.
    EXPECT_EQ(DocsFolder(), files) << "the half-written sibling is gone";
    EXPECT_TRUE(doc.HasIndexLock()) << "the lock comes back on the old file";

    CTovrinDoc reader;
    ASSERT_TRUE(reader.OnOpenDocument(path));
    EXPECT_EQ(DescribeIndex(reader.m_index), saved);
}

TEST_F(TovrinDocTest, IndexSummaryTexts) {
    CTovrinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The other fields keep OnNewDocument's defaults, which the expected text shows as No Numbers
    // and word sizes 3 to 16.
    doc.m_index.m_nLanguages = 0;
    doc.m_index.SetLastBuildTime(kOptionsChanged);
    EXPECT_EQ(doc.GetIndexSummary(),
              "Index Options modified without build\nNo Numbers\nEnglish Characters\nMin/Max Word "
              "size 3 - 16");

    // A fixed build time whose year is the same in every local time zone, so the test can check
    // that year.
    doc.m_index.SetLastBuildTime(1700000000);
    doc.m_index.m_nNumbers = 2;
    // Any nonzero m_nLanguages value gives International Characters.
    doc.m_index.m_nLanguages = 0x10;
    doc.m_index.m_strAddedChars = "_";
    doc.m_index.m_strAddedTrailing = "'";
    doc.m_index.m_nMinWordLen = 2;
    doc.m_index.m_nMaxWordLen = 30;
    const std::string summary = doc.GetIndexSummary();
    const std::string tail =
        "\nby \nNumbers Anywhere\nInternational Characters + \"_\" + \"'\"\nMin/Max Word size 2 - 30";
    EXPECT_EQ(summary.rfind("Last indexed ", 0), 0u) << summary;
    ASSERT_GT(summary.size(), tail.size());
    EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);
    EXPECT_NE(summary.find(", 2023 at "), std::string::npos) << summary;

    doc.m_index.m_nNumbers = 1;
    // With the added characters cleared, only the trailing character's suffix remains.
    doc.m_index.m_strAddedChars.clear();
    EXPECT_NE(doc.GetIndexSummary().find("No Starting Numbers\nInternational Characters + \"'\"\n"),
              std::string::npos);
}

TEST_F(TovrinDocTest, CloseWhileAWorkerRuns) {
    const std::string question = LoadAppString(40061);
    struct Case {
        const char* name;
        int answer;
        // With 3 the worker ends before the tenth poll, so no question comes; with 1000 the
        // question comes first; -1 ends it only when a stop is requested.
        int endAfterPauses;  // the worker ends after this many pauses; -1 when stopped
        bool closes;
        bool asked;
    };
    const Case cases[] = {
        {"ends within the first second", IDNO, 3, true, false},
        {"No keeps the window", IDNO, 1000, false, true},
        {"Yes stops it", IDYES, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeDoc doc;
        doc.SetModifiedFlag(true);
        doc.SetPathName(DocPath("unused.Tov"));
        m_app.SetBusy(true);
        // The queued answer goes to the closing question when one is asked; otherwise it answers
        // the save question.
        m_app.QueueAnswer(c.answer);
        // The hook ends the run by clearing busy, either after the given count of pauses or once a
        // stop has been requested.
        doc.m_onPause = [&] {
            if (c.endAfterPauses >= 0 ? doc.m_nPauses >= c.endAfterPauses : m_app.IsStopRequested())
                m_app.SetBusy(false);
        };
        EXPECT_EQ(doc.CanCloseFrame(nullptr), c.closes);
        std::vector<std::string> expected;
        if (c.asked) expected.push_back(question);
        // After Yes the abandoned index asks nothing; without a question the
        // base asks to save the modified document (answered No here).
        if (!c.asked) expected.push_back("Save changes to " + DocPath("unused.Tov") + "?");
        EXPECT_EQ(m_app.GetMessageTexts(), expected);
        // Yes stops the run, turns quiet mode on and leaves the abandoned index unmodified, so
        // nothing asks to save it.
        if (c.answer == IDYES) {
            EXPECT_TRUE(m_app.IsQuiet());
            EXPECT_FALSE(doc.IsModified());
        } else {
            EXPECT_FALSE(m_app.IsQuiet());
        }
        if (std::string(c.name) == "No keeps the window") {
            EXPECT_EQ(doc.m_nPauses, 10) << "ten polls before the question";
        }
        // Resets the shared application state so the next case starts idle, not quiet and with no
        // stop request.
        m_app.SetBusy(false);
        m_app.SetQuiet(false);
        m_app.SetStopRequest(false);
        m_app.ClearMessages();
    }
}

// A run that ends while the closing question is up (its own closing box was
// answered meanwhile) leaves an index worth keeping: Yes then closes as any
// close does, asking to save it, instead of throwing the finished build away.
TEST_F(TovrinDocTest, CloseAnsweredAfterTheWorkerEndedAsksToSave) {
    struct EndingApp : CHeadlessApp {
        // Ends the run as soon as any box shows, so the worker finishes while the closing question
        // is up.
        int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId) override {
            SetBusy(false);
            return CHeadlessApp::ShowMessageBox(text, type, helpId);
        }
    } app;
    ProbeDoc doc;
    doc.SetModifiedFlag(true);
    doc.SetPathName(DocPath("built.Tov"));
    app.SetBusy(true);
    // Yes answers the closing question and Cancel answers the save question that follows it.
    app.QueueAnswer(IDYES);
    app.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(doc.CanCloseFrame(nullptr)) << "Cancel to the save question keeps the window";
    EXPECT_EQ(app.GetMessageTexts(),
              (std::vector<std::string>{LoadAppString(40061), "Save changes to " + DocPath("built.Tov") + "?"}));
    // Cancel left the finished build modified, and quiet mode was never turned on.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(app.IsQuiet());
}

// Holds the build at its first status text until a stop is requested.
class HoldingFrame : public CRecordingFrame {
public:
    void PostCommand(unsigned id) override {
        // exchange sets the flag and returns its old value in one step, so only the first status
        // post is held.
        if (id == ID_SHOW_STATUS && !m_bHeld.exchange(true)) {
            // The deadline keeps a missing stop request from hanging the test for more than 20
            // seconds.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!GetTovrinApp()->IsStopRequested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CRecordingFrame::PostCommand(id);
    }

private:
    std::atomic<bool> m_bHeld{false};
};

TEST_F(TovrinDocTest, CloseWithYesStopsARealBuildQuietly) {
    HoldingFrame frame;
    m_app.SetMainFrame(&frame);
    ProbeDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_index.AddInclude((m_tree + "*").c_str());
    // A result entry placed before the build, to show that StartBuild empties the map.
    doc.m_results.SetAt({5, 0, 0});
    ASSERT_TRUE(doc.StartBuild());
    EXPECT_TRUE(doc.m_results.IsEmpty()) << "a build empties the result map";
    EXPECT_FALSE(doc.StartBuild()) << "refused while the build runs";
    m_app.QueueAnswer(IDYES);
    // Yes requests a stop, which releases the frame's hold so the build can end.
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_FALSE(m_app.IsBusy());
    // The worker still has to finish after the stop before its message can be checked.
    doc.WaitForWorker();
    EXPECT_EQ(m_app.GetMessageTexts(), std::vector<std::string>{LoadAppString(40061)});
    // Quiet mode after Yes sends the worker's abort message to the log, not to a box.
    EXPECT_EQ(doc.GetMessages(), "Indexing aborted!\n") << "the worker's message went to the log";
    EXPECT_FALSE(doc.IsModified());
    // Yes turned quiet mode on, so it is turned off for the later tests.
    m_app.SetQuiet(false);
}

TEST_F(TovrinDocTest, UpdateEmptiesTheResultMapAndMarksTheDocument) {
    const std::string path = DocPath("upd.Tov");
    CTovrinDoc doc;
    BuildAndSave(doc, path);
    // A refining search would meet this stale entry if the update kept it.
    doc.m_results.SetAt({9, 0, 0});
    m_app.SetBusy(true);
    EXPECT_FALSE(doc.StartUpdate()) << "refused while busy";
    EXPECT_FALSE(doc.m_results.IsEmpty()) << "a refused start changes nothing";
    m_app.SetBusy(false);
    ASSERT_TRUE(doc.StartUpdate());
    doc.WaitForWorker();
    EXPECT_TRUE(doc.m_results.IsEmpty()) << "no later refining search meets the old records";
    EXPECT_TRUE(doc.IsModified());
    const auto texts = m_app.GetMessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    // The update's only box is its report, starting with the number of files.
    EXPECT_EQ(texts[0].rfind(" Number of files = ", 0), 0u) << texts[0];
    EXPECT_TRUE(doc.OnSaveDocument(path));
}

TEST_F(TovrinDocTest, ApplicationDocumentNeverNamesADestroyedOne) {
    auto first = std::make_unique<CTovrinDoc>();
    // Each constructed document becomes the application's document.
    EXPECT_EQ(m_app.GetDocument(), first.get());
    auto second = std::make_unique<CTovrinDoc>();
    EXPECT_EQ(m_app.GetDocument(), second.get()) << "the most recent document";
    first.reset();
    EXPECT_EQ(m_app.GetDocument(), second.get()) << "an older one going leaves it";
    m_app.SetQuiet(true);
    // In quiet mode AppMessageBox writes into the current document's log.
    AppMessageBox("logged");
    EXPECT_EQ(second->GetMessages(), "logged\n");
    second.reset();
    EXPECT_EQ(m_app.GetDocument(), nullptr);
    EXPECT_EQ(m_app.GetMessageLog(), nullptr);
    // With no document and no log, the message goes nowhere and the call answers IDNO.
    EXPECT_EQ(AppMessageBox("dropped"), IDNO) << "nothing to log into, nothing reached";
    m_app.SetQuiet(false);
}

TEST_F(TovrinDocTest, NearCountAndWordCountFile) {
    {
        CTovrinDoc doc;
        // 8 when nothing is stored; SetNearCount writes the value to the current user's "near"
        // entry under options.
        EXPECT_EQ(doc.GetNearCount(), 8);
        doc.SetNearCount(12);
    }
    EXPECT_EQ(RegReadDword(RegRoot::CurrentUser, "options", "near", 0), 12u);
    CTovrinDoc doc;
    // A new document reads the stored count back.
    EXPECT_EQ(doc.GetNearCount(), 12);

    // The box names the file and gives the system's reason.
    const std::string missing = (m_base / "no" / "such" / "tovCount.txt").string();
    const std::string folder = m_base.string();
    struct Case {
        std::string file, shown, reason;
    };
    for (const Case& c : {Case{missing, missing, "No such file or directory."},
                          Case{folder, folder, "Is a directory."},
                          Case{"", "(no file name)", "No such file or directory."}}) {
        m_app.ClearMessages();
        EXPECT_FALSE(doc.CreateWordCountFile(c.file));
        EXPECT_EQ(m_app.GetMessageTexts(),
                  std::vector<std::string>{LoadAppString(40014) + c.shown + "\n" + c.reason})
            << c.shown;
    }
}

TEST_F(TovrinDocTest, WordCountOfDamagedPostingsIsReported) {
    CTovrinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.m_index.AddInclude((m_tree + "*").c_str());
    ASSERT_TRUE(doc.StartBuild());
    doc.WaitForWorker();
    // A word whose newest block starts too near the end to hold an entry.
    CTextStorage& words = *doc.m_index.m_pWords;
    const DWORD used = doc.m_index.m_pLinks->GetMemory().GetUsed();
    // used must exceed kReserved + 2, so the damaged offset lies past the reserved area.
    ASSERT_GT(used, CFileLinks::kReserved + 2);
    WordRecordHeader(words.GetHeader(words.GetFirst())).SetNewestBlock(used - 2);
    m_app.ClearMessages();
    const std::string file = (m_base / "tovCount.txt").string();
    // Only the message matters here: the box names the file and then gives the damaged-index text.
    doc.CreateWordCountFile(file);
    EXPECT_EQ(m_app.GetMessageTexts(),
              std::vector<std::string>{LoadAppString(40013) + file + "\n" +
                                       DamagedIndexText("")});
}

}  // namespace
