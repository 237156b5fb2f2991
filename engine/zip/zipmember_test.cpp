/*
 * Tests for ExtractZipMember, FindMemberArchive and AddFilesToZip, run against archives built in
 * the fixture's tree folder. Each test builds its archives with WriteTestZip and goes through the
 * same calls a caller would use. It then checks the copy's bytes, checks that the copy lies below
 * the fixture's temporary folder, and checks that DeleteExtractedCopy leaves that folder empty.
 * The application's message list separates quiet failures, such as missing members or the copy
 * restriction, from failures the library complains about. SetZipEncrypt on the fixture's index
 * sets the password and flags before each extraction or add.
 */
#include "zip/zipmember.h"

#include <gtest/gtest.h>

#include "index/fileindex.h"
#include "zip/archivepath.h"
#include "zip/zipreader.h"
#include "zip/ziptesting.h"

namespace {

class ZipMemberTest : public ZipFixture {
protected:
    std::string Extract(const std::string& path, bool restricted = false) {
        // The position comes from FindArchiveInPath rather than FindMemberArchive. Every path
        // handed to this helper starts with a real archive, so the folder check that
        // FindMemberArchive adds is not needed.
        return ExtractZipMember(path, FindArchiveInPath(path), restricted, m_index);
    }

    // An archive holding a.txt, sub/b.txt, old.zip/readme.txt (a folder that
    // only looks like an archive), enc.txt (password "pw") and inner.zip
    // with c.txt.
    std::string MakeArchive() {
        // The inner archive is written as a real file only to get its bytes. It is then removed,
        // so x.zip holds it as an ordinary member and no inner.zip is left in the tree.
        const std::string inner = m_tree + "inner.zip";
        WriteTestZip(inner, {TestMember("c.txt", "charlie words")});
        const std::string innerBytes = ReadBytes(inner);
        std::filesystem::remove(inner);
        const std::string archive = m_tree + "x.zip";
        WriteTestZip(archive,
                     {TestMember("a.txt", "alpha words"), TestMember("sub/b.txt", "bravo words"),
                      TestMember("old.zip/readme.txt", "readme words"),
                      TestMember("enc.txt", "secret words").Encrypted("pw"),
                      TestMember("inner.zip", innerBytes)});
        return archive;
    }

    // A default index has no password and no copy restriction until a test calls SetZipEncrypt.
    CFileIndex m_index;
};

TEST_F(ZipMemberTest, MembersComeBackAsLocalCopiesThatTheCallerOwns) {
    const std::string archive = MakeArchive();
    struct Case {
        const char* member;
        const char* bytes;
    } cases[] = {
        {"a.txt", "alpha words"},
        {"sub/b.txt", "bravo words"},
        {"inner.zip/c.txt", "charlie words"},
        {"old.zip/readme.txt", "readme words"},
    };
    for (const Case& c : cases) {
        const std::string local = Extract(archive + "/" + c.member);
        ASSERT_FALSE(local.empty()) << c.member;
        // rfind with position 0 returns 0 only when the copy's path starts with the temporary
        // folder.
        EXPECT_EQ(local.rfind(m_temp, 0), 0u) << c.member;
        EXPECT_EQ(ReadBytes(local), c.bytes) << c.member;
        // The nested archive's own copy is gone: only this copy remains.
        EXPECT_EQ(TreeEntries(m_temp).size(), 2u) << c.member;
        DeleteExtractedCopy(local);
        // DeleteExtractedCopy removes both the copy and the private folder, which is now empty.
        EXPECT_TRUE(TreeEntries(m_temp).empty()) << c.member;
    }
    // "sub" and "sub/" name no file member, and "inner.zip/" names nothing inside the nested
    // archive. Each of these must fail without leaving a folder behind.
    for (const char* missing : {"missing.txt", "sub", "sub/", "inner.zip/none.txt", "inner.zip/"}) {
        EXPECT_EQ(Extract(archive + "/" + missing), "") << missing;
        EXPECT_TRUE(TreeEntries(m_temp).empty()) << missing;
    }
    // An npos position means the path names no member, so the result is empty.
    EXPECT_EQ(ExtractZipMember(archive, std::string::npos, false, m_index), "");
    // None of the failures above shows a message, because missing members fail quietly.
    EXPECT_TRUE(m_app.GetMessages().empty());
}

// A real folder that is only named like an archive holds plain files; an
// archive inside it is still one.
TEST_F(ZipMemberTest, RealFoldersNamedLikeArchivesArePassedOver) {
    // Here old.zip is a real folder in the tree. It holds a plain file and a real archive, y.zip.
    WriteBytes(m_tree + "old.zip/plain.txt", "plain words");
    WriteTestZip(m_tree + "old.zip/y.zip", {TestMember("c.txt", "charlie words")});
    const std::string x = MakeArchive();
    struct Case {
        std::string path;
        std::size_t pos;
    } cases[] = {
        {m_tree + "old.zip/plain.txt", std::string::npos},
        {m_tree + "old.zip/", std::string::npos},
        {m_tree + "old.zip/y.zip/c.txt", (m_tree + "old.zip/y").size()},
        {x + "/old.zip/readme.txt", x.size() - 4},
        {m_tree + "gone.zip/a.txt", (m_tree + "gone").size()},
        {m_tree + "y.zip", std::string::npos},
    };
    // Each expected position is where the archive's ".zip" starts. For old.zip/y.zip/c.txt it is
    // the length of m_tree + "old.zip/y", and for x it is x.size() - 4. gone.zip does not exist
    // but is still taken as an archive. A bare y.zip with nothing after it names no member.
    for (const Case& c : cases) EXPECT_EQ(FindMemberArchive(c.path), c.pos) << c.path;

    const std::string path = m_tree + "old.zip/y.zip/c.txt";
    // This call passes FindMemberArchive's position, so the folder old.zip is passed over and
    // y.zip is opened.
    const std::string local = ExtractZipMember(path, FindMemberArchive(path), false, m_index);
    EXPECT_EQ(ReadBytes(local), "charlie words");
    DeleteExtractedCopy(local);
    EXPECT_TRUE(m_app.GetMessages().empty());
}

TEST_F(ZipMemberTest, EncryptedMembersFollowThePasswordAndTheCopyRestriction) {
    const std::string member = MakeArchive() + "/enc.txt";
    struct Case {
        const char* password;
        BYTE restrictCopy;
        bool restricted;  // Open, Print, Copy To
        bool extracts;
        bool message;  // the library's complaint is shown
    } cases[] = {
        {"pw", 0, false, true, false}, {"pw", 0, true, true, false},
        {"pw", 1, false, true, false}, {"pw", 1, true, false, false},
        {"", 0, false, false, true},   {"wrong", 0, false, false, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("password '") + c.password + "' restrict " +
                                 std::to_string(c.restrictCopy) + " restricted " +
                                 std::to_string(c.restricted);
        m_app.ClearMessages();
        // Only the password and the copy restriction vary here; the other two arguments stay 0.
        m_index.SetZipEncrypt(c.password, 0, 0, c.restrictCopy);
        // A restricted call on an index that restricts copying extracts nothing and shows nothing
        // (row four). A missing or wrong password also extracts nothing, but it shows the
        // library's complaint.
        const std::string local = Extract(member, c.restricted);
        EXPECT_EQ(!local.empty(), c.extracts) << name;
        if (!local.empty()) {
            EXPECT_EQ(ReadBytes(local), "secret words") << name;
        }
        // This is called even when local is empty, because DeleteExtractedCopy returns at once on
        // an empty path.
        DeleteExtractedCopy(local);
        EXPECT_TRUE(TreeEntries(m_temp).empty()) << name;
        const auto messages = m_app.GetMessageTexts();
        EXPECT_EQ(!messages.empty(), c.message) << name;
        for (const std::string& text : messages) {
            // Taking size() - 8 drops "/enc.txt" and leaves the archive's path, which
            // ShowZipMessage puts after "\nFile ".
            EXPECT_NE(text.find("\nFile " + member.substr(0, member.size() - 8)), std::string::npos)
                << text;
            // The empty password is skipped, because find("") would match at position 0.
            if (c.password[0]) {
                EXPECT_EQ(text.find(c.password), std::string::npos) << text;
            }
        }
    }
}

// Files added for Copy To are encrypted only when the index has a password
// and encrypts when archiving.
TEST_F(ZipMemberTest, AddedFilesFollowTheIndexEncryptSetting) {
    WriteBytes(m_tree + "a.txt", "alpha words");
    struct Case {
        const char* password;
        BYTE encrypt;
        bool encrypted;
    } cases[] = {{"pw", 1, true}, {"pw", 0, false}, {"", 1, false}};
    int round = 0;
    for (const Case& c : cases) {
        const std::string name = std::string("password '") + c.password + "' encrypt " +
                                 std::to_string(c.encrypt);
        m_index.SetZipEncrypt(c.password, 0, c.encrypt, 0);
        // Each round writes a fresh archive, so the rounds never add to the same file.
        const std::string archive = m_tree + "out" + std::to_string(++round) + ".zip";
        ASSERT_TRUE(AddFilesToZip({m_tree + "a.txt"}, archive, m_index)) << name;
        CZipReader reader;
        std::string error, local;
        ASSERT_TRUE(reader.Open(archive, &error)) << name;
        ZipMember member;
        ASSERT_TRUE(reader.FindMember("a.txt", member)) << name;
        EXPECT_EQ(member.encrypted, c.encrypted) << name;
        // "pw" is passed only when the member was written encrypted; a plain member is read with
        // no password.
        ASSERT_TRUE(reader.Extract(member, c.encrypted ? "pw" : "", m_temp, &local, &error))
            << name << ": " << error;
        EXPECT_EQ(ReadBytes(local), "alpha words") << name;
        DeleteExtractedCopy(local);
    }
    EXPECT_TRUE(m_app.GetMessages().empty());
}

TEST_F(ZipMemberTest, NestingIsBounded) {
    // Each level holds the one below under its own name, as an archive that
    // holds itself would; the path leads through every level to c.txt.
    auto chain = [&](const std::string& file, int levels) {
        // Each round rewrites the file with its previous bytes stored as self.zip. After the
        // rounds, the returned path crosses levels + 1 archives before reaching c.txt.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        WriteTestZip(file, {TestMember("c.txt", "deep words")});
        std::string path = "c.txt";
        for (int level = 0; level < levels; ++level) {
            const std::string bytes = ReadBytes(file);
            WriteTestZip(file, {TestMember("self.zip", bytes)});
            path = "self.zip/" + path;
        }
        return file + "/" + path;
    };
    // With kMaxArchiveNesting - 1 wrapping levels plus the outer file, the path crosses exactly
    // kMaxArchiveNesting archives, so extraction succeeds.
    const std::string within = Extract(chain(m_tree + "ok/self.zip", kMaxArchiveNesting - 1));
    EXPECT_EQ(ReadBytes(within), "deep words");
    DeleteExtractedCopy(within);
    EXPECT_TRUE(m_app.GetMessages().empty());

    // One more level goes past the bound. The result is empty, no copies remain, and exactly one
    // message names the nesting.
    EXPECT_EQ(Extract(chain(m_tree + "deep/self.zip", kMaxArchiveNesting)), "");
    EXPECT_TRUE(TreeEntries(m_temp).empty());
    ASSERT_EQ(m_app.GetMessages().size(), 1u);
    EXPECT_NE(m_app.GetMessages()[0].text.find("nested too deeply"), std::string::npos);
}

}  // namespace
