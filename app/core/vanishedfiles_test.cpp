#include "vanishedfiles.h"

#include <filesystem>

#include "fileactionstest.h"

namespace fs = std::filesystem;

namespace {

using VanishedFilesTest = FileActionsTest;

// Exact paths decide: a name with capitals that exists stays, files that are
// gone leave (also under a folder only named like an archive), members of an
// archive that is gone are never checked, and folder entries stay.
TEST_F(VanishedFilesTest, OnlyFilesWhoseExactPathIsGoneLeave) {
    const std::string capital = Write("Docs/Capital NAME.TXT", "x");
    const std::string gone = Write("docs/gone.txt", "x");
    const std::string goneLookalike = Write("x.zip.d/gone.txt", "x");
    fs::remove(gone);
    fs::remove(goneLookalike);
    struct Row {
        std::string path;
        bool isFolder;
        DWORD record;
    };
    const Row rows[] = {
        {capital, false, 11},
        {gone, false, 12},
        {(m_root / "vanished.zip/member.txt").string(), false, 13},
        {goneLookalike, false, 14},
        {(m_root / "gone folder/").string(), true, 15},
        {(m_root / "Docs/capital name.txt").string(), false, 16},
    };
    std::vector<SelectedFile> selected;
    for (const Row& r : rows) {
        SelectedFile f;
        f.path = r.path;
        f.isFolder = r.isFolder;
        f.record = r.record;
        selected.push_back(f);
    }
    EXPECT_EQ(FindVanishedFiles(selected), (std::vector<DWORD>{12, 14, 16}));
}

}  // namespace
