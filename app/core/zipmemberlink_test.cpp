#include "zipmemberlink.h"

#include <filesystem>

#include "contentstestfixture.h"
#include "zip/zipwriter.h"

namespace fs = std::filesystem;

namespace {

using ZipMemberLinkTest = ContentsTest;

// The pane shows an encrypted member of a real archive through the index's
// password even when the index restricts copying, and leaves no copy behind.
TEST_F(ZipMemberLinkTest, PaneShowsAnEncryptedMemberAndDeletesItsCopy) {
    const std::string source = Write("src/note.txt", "hidden words here");
    const std::string archive = (m_root / "docs.zip").string();
    ASSERT_TRUE(AddFilesToZipArchive({source}, archive, "pw"));

    CFileIndex index;
    index.SetZipEncrypt("pw", 0, 0, 1);
    CZipMemberLink link(index);
    CContentsCore core;
    core.SetArchiveLink(&link);
    ASSERT_TRUE(core.LoadFile(archive + "/note.txt", false, 0));
    EXPECT_EQ(core.GetTextView(), "hidden words here");
    const std::string copy = core.GetExtractedFile();
    EXPECT_EQ(copy.rfind(m_app.GetTempDir(), 0), 0u) << copy;

    ASSERT_TRUE(core.LoadFile(source, false, 0));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::is_empty(m_app.GetTempDir()));

    index.SetZipEncrypt("wrong", 0, 0, 0);
    EXPECT_FALSE(core.LoadFile(archive + "/note.txt", false, 0));
    EXPECT_TRUE(fs::is_empty(m_app.GetTempDir()));
}

}  // namespace
