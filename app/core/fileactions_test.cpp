#include "fileactions.h"

#include <cerrno>
#include <filesystem>

#include "extractedcopies.h"
#include "fileactionstest.h"
#include "index/fileindex.h"
#include "registry.h"
#include "zip/zipwriter.h"

namespace fs = std::filesystem;

namespace {

using FileActionTest = FileActionsTest;

// Each action starts its program with the path as one last argument, however
// the name looks, and with the words of its setting before it.
TEST_F(FileActionTest, ActionsPassThePathAsOneArgument) {
    RegWriteString(RegRoot::CurrentUser, "options", "print", "lp -d \"office printer\"");
    RegWriteString(RegRoot::CurrentUser, "options", "editor", "\"/opt/my editor/ed\" -n");
    CFileIndex index;
    CExtractedCopies copies(TempDir());
    struct Case {
        FileAction action;
        std::vector<std::string> words;
    } cases[] = {
        {FileAction::open, {"xdg-open"}},
        {FileAction::print, {"lp", "-d", "office printer"}},
        {FileAction::edit, {"/opt/my editor/ed", "-n"}},
    };
    for (const Case& c : cases) {
        for (const std::string& name : HostileNames()) {
            const std::string path = Write("docs/" + name, "text");
            m_launched.clear();
            ASSERT_TRUE(RunFileAction(c.action, path, index, copies)) << name;
            std::vector<std::string> expected = c.words;
            expected.push_back(path);
            ASSERT_EQ(m_launched.size(), 1u) << name;
            EXPECT_EQ(m_launched[0], expected) << name;
        }
    }
    EXPECT_TRUE(copies.GetCopies().empty());
    EXPECT_TRUE(m_app.GetMessages().empty());
}

TEST_F(FileActionTest, DefaultsAndQuickView) {
    const std::string file = "/data/a b.txt";
    EXPECT_EQ(PrintArguments(file), (std::vector<std::string>{"lp", file}));
    EXPECT_EQ(EditArguments(file), (std::vector<std::string>{"xdg-open", file}));
    setenv("EDITOR", "vi -R", 1);
    EXPECT_EQ(EditArguments(file), (std::vector<std::string>{"vi", "-R", file}));
    unsetenv("EDITOR");
    EXPECT_EQ(QuickViewArguments(file), (std::vector<std::string>{"xdg-open", file}));
    RegWriteString(RegRoot::CurrentUser, "Quick View", "Path", "viewer --page");
    EXPECT_EQ(QuickViewArguments(file), (std::vector<std::string>{"viewer", "--page", file}));
}

// Open and Print hand over a copy of an archive member (Open's read-only);
// the copies, decrypted ones too, go when the copies object ends. Edit never
// gets a member; a plain file under a folder only named like an archive
// opens directly.
TEST_F(FileActionTest, ArchiveMembersAreExtractedAndTheirCopiesDeleted) {
    const std::string plain = Write("src/note.txt", "words");
    const std::string secret = Write("src/secret.txt", "hidden");
    const std::string archive = (m_root / "box.zip").string();
    const std::string locked = (m_root / "locked.zip").string();
    ASSERT_TRUE(AddFilesToZipArchive({plain}, archive, ""));
    ASSERT_TRUE(AddFilesToZipArchive({secret}, locked, "pw"));
    const std::string lookalike = Write("x.zip.d/inner.txt", "direct");
    CFileIndex index;
    index.SetZipEncrypt("pw", 0, 0, 0);

    std::vector<std::string> handed;
    {
        CExtractedCopies copies(TempDir());
        ASSERT_TRUE(RunFileAction(FileAction::open, archive + "/note.txt", index, copies));
        ASSERT_TRUE(RunFileAction(FileAction::print, locked + "/secret.txt", index, copies));
        EXPECT_FALSE(RunFileAction(FileAction::edit, archive + "/note.txt", index, copies));
        ASSERT_TRUE(RunFileAction(FileAction::open, lookalike, index, copies));
        ASSERT_EQ(m_launched.size(), 3u);
        for (const auto& argv : m_launched) handed.push_back(argv.back());
        EXPECT_EQ(handed[2], lookalike);
        EXPECT_EQ(copies.GetCopies(), (std::vector<std::string>{handed[0], handed[1]}));

        EXPECT_EQ(handed[0].rfind(TempDir(), 0), 0u);
        EXPECT_EQ(Read(handed[0]), "words");
        EXPECT_EQ(fs::status(handed[0]).permissions() & fs::perms::owner_write, fs::perms::none);
        EXPECT_EQ(Read(handed[1]), "hidden");
        EXPECT_NE(fs::status(handed[1]).permissions() & fs::perms::owner_write, fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(handed[0]));
    EXPECT_FALSE(fs::exists(handed[1]));
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_TRUE(fs::exists(lookalike));
}

// A program that cannot be started is told with the reason, and its copy of
// a member is deleted at once.
TEST_F(FileActionTest, FailedStartIsToldAndLeavesNoCopy) {
    const std::string plain = Write("src/note.txt", "words");
    const std::string archive = (m_root / "box.zip").string();
    ASSERT_TRUE(AddFilesToZipArchive({plain}, archive, ""));
    CFileIndex index;
    CExtractedCopies copies(TempDir());
    m_launchResult = ENOENT;
    EXPECT_FALSE(RunFileAction(FileAction::open, archive + "/note.txt", index, copies));
    const auto texts = m_app.GetMessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Could not start xdg-open: No such file or directory");
    EXPECT_TRUE(copies.GetCopies().empty());
    EXPECT_TRUE(TempIsEmpty());
}

// The next start sweeps the copies a program left behind, but never those
// of a program that still runs, nor a listed path outside the folder.
TEST_F(FileActionTest, SweepDeletesOnlyLeftoversOfEndedPrograms) {
    const std::string left = Write("tmp/zipA/left.txt", "x");
    const std::string outside = Write("keep/outside.txt", "x");
    const std::string list = std::string(left) + '\0' + TempDir() + "../keep/outside.txt" + '\0' +
                             outside + '\0';
    Write("tmp/opened-1.lst", list);
    const std::string running = Write("tmp/zipB/running.txt", "x");
    CExtractedCopies alive(TempDir());
    alive.Add(running);

    CExtractedCopies::SweepLeftovers(TempDir());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(m_root / "tmp/zipA"));
    EXPECT_FALSE(fs::exists(m_root / "tmp/opened-1.lst"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(running));

    alive.DeleteAll();
    EXPECT_FALSE(fs::exists(running));
    EXPECT_TRUE(TempIsEmpty());
}

}  // namespace
