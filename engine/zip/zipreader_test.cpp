/*
 * Tests CZipReader directly against archives built with WriteTestZip, some of them patched
 * afterwards to lie about sizes or data. The tests cover listing: normalised names, sizes, times,
 * attributes from Unix modes and leading dots, and the link and folder kinds. They also cover
 * extraction into fresh private folders with narrow permissions, password checks, hostile names
 * and data, and refusal of things that are not archives. Failed or deleted extractions must leave
 * the fixture's temporary folder empty.
 */
#include "zip/zipreader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "zip/ziptesting.h"

namespace {

class ZipReaderTest : public ZipFixture {
protected:
    // Members are keyed by stored name, so tests can look them up as written, including the
    // backslash name.
    std::map<std::string, ZipMember> List(const std::string& archive) {
        CZipReader reader;
        std::string error;
        EXPECT_TRUE(reader.Open(archive, &error)) << error;
        std::map<std::string, ZipMember> members;
        for (std::uint64_t i = 0; i < reader.GetCount(); ++i) {
            ZipMember m;
            EXPECT_TRUE(reader.GetMember(i, m, &error)) << error;
            members[m.storedName] = m;
        }
        return members;
    }
};

TEST_F(ZipReaderTest, ListsNamesSizesDatesAttributesAndEncryption) {
    const std::string archive = m_tree + "x.zip";
    WriteTestZip(archive, {
                              TestMember("a.txt", "alpha").Time(SampleMemberTime()).Mode(0100444),
                              TestMember("sub/"),
                              TestMember("sub\\b.txt", "bravo!").Time(SampleMemberTime()),
                              TestMember("enc.txt", "secret words").Encrypted("pw"),
                              TestMember("lnk", "/etc/passwd").Mode(0120777),
                              TestMember("sub/.hidden", "h"),
                          });
    // There are six entries, so listing keeps folders and links along with files.
    auto m = List(archive);
    ASSERT_EQ(m.size(), 6u);

    EXPECT_EQ(m["a.txt"].name, "a.txt");
    EXPECT_EQ(m["a.txt"].size, 5u);
    EXPECT_EQ(m["a.txt"].modified, SampleMemberTime());
    EXPECT_EQ(m["a.txt"].attributes, 0x21u);  // archive, read-only
    EXPECT_EQ(m["a.txt"].kind, ZipMemberKind::file);
    EXPECT_FALSE(m["a.txt"].encrypted);

    EXPECT_EQ(m["sub/"].kind, ZipMemberKind::folder);
    // The backslash separator comes back as '/' in the normalised name.
    EXPECT_EQ(m["sub\\b.txt"].name, "sub/b.txt");
    EXPECT_EQ(m["sub\\b.txt"].size, 6u);
    EXPECT_TRUE(m["enc.txt"].encrypted);
    EXPECT_EQ(m["enc.txt"].size, 12u);
    EXPECT_EQ(m["lnk"].kind, ZipMemberKind::link);
    // The hidden bit comes only from the leading dot in the bare name.
    EXPECT_EQ(m["sub/.hidden"].attributes & 0x2u, 0x2u);

    CZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(archive, &error));
    ZipMember found;
    EXPECT_TRUE(reader.FindMember("sub/b.txt", found));
    EXPECT_EQ(found.storedName, "sub\\b.txt");
    EXPECT_FALSE(reader.FindMember("sub", found)) << "a folder entry is no file";
    EXPECT_FALSE(reader.FindMember("missing.txt", found));
}

TEST_F(ZipReaderTest, ExtractsIntoAFreshPrivateFolderUnderTheBareName) {
    const std::string archive = m_tree + "x.zip";
    WriteTestZip(archive, {TestMember("sub/b.txt", "bravo words")});
    CZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(archive, &error)) << error;
    ZipMember member;
    ASSERT_TRUE(reader.FindMember("sub/b.txt", member));

    std::string first, second;
    // Extracting the same member twice must give two different paths, each in its own private
    // folder.
    ASSERT_TRUE(reader.Extract(member, "", m_temp, &first, &error)) << error;
    ASSERT_TRUE(reader.Extract(member, "", m_temp, &second, &error)) << error;
    EXPECT_NE(first, second);
    for (const std::string& copy : {first, second}) {
        EXPECT_EQ(copy.rfind(m_temp, 0), 0u) << copy;
        EXPECT_EQ(std::filesystem::path(copy).filename(), "b.txt");
        EXPECT_EQ(ReadBytes(copy), "bravo words");
        struct stat st;
        ASSERT_EQ(stat(copy.c_str(), &st), 0);
        // The copy is readable only by its owner, and its folder is open only to its owner.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(std::filesystem::path(copy).parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    DeleteExtractedCopy(first);
    DeleteExtractedCopy(second);
    EXPECT_TRUE(TreeEntries(m_temp).empty());
}

TEST_F(ZipReaderTest, EncryptedMemberNeedsTheRightPassword) {
    const std::string archive = m_tree + "x.zip";
    WriteTestZip(archive, {TestMember("enc.txt", "secret words").Encrypted("right")});
    CZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(archive, &error));
    ZipMember member;
    ASSERT_TRUE(reader.FindMember("enc.txt", member));
    // "Right" differs from the real password only in case, so this row shows that passwords must
    // match exactly.
    for (const char* password : {"", "wrong", "Right"}) {
        std::string local;
        EXPECT_FALSE(reader.Extract(member, password, m_temp, &local, &error)) << password;
        EXPECT_TRUE(local.empty());
        EXPECT_NE(error.find("enc.txt"), std::string::npos) << error;
        EXPECT_EQ(error.find(password[0] ? password : "\x01"), std::string::npos)
            << "the password must not appear in " << error;
        EXPECT_TRUE(TreeEntries(m_temp).empty()) << password;
    }
    std::string local;
    ASSERT_TRUE(reader.Extract(member, "right", m_temp, &local, &error)) << error;
    EXPECT_EQ(ReadBytes(local), "secret words");
    DeleteExtractedCopy(local);
}

// Names that climb or start at the root, a link entry, a member that claims
// far more bytes than it holds, one whose data no longer fits its CRC, and
// a folder entry: nothing is written outside a private folder, and the
// failures leave nothing behind.
TEST_F(ZipReaderTest, HostileArchiveWritesNothingOutsideItsPrivateFolder) {
    const std::string archive = m_tree + "hostile.zip";
    WriteTestZip(archive, {
                              TestMember("../../evil.txt", "evil"),
                              TestMember("/abs.txt", "abs"),
                              TestMember("lnk", "/etc/passwd").Mode(0120777),
                              TestMember("huge.txt", "small data").Stored(),
                              TestMember("crc.txt", "checked data").Stored(),
                              TestMember("less.txt", "more than it says").Stored(),
                              TestMember("dir/"),
                          });
    // These patches are applied after writing. huge.txt then claims more bytes than it holds,
    // crc.txt has one flipped data byte, and less.txt claims 4 bytes while holding 17.
    PatchDeclaredSize(archive, "huge.txt", 0xFFFFFFF0);
    CorruptMemberData(archive, "crc.txt");
    PatchDeclaredSize(archive, "less.txt", 4);
    // A snapshot of the whole base folder, so the test can later show that nothing changed outside
    // tmp.
    const auto before = TreeEntries(m_base);

    CZipReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(archive, &error)) << error;
    struct Case {
        const char* stored;
        bool extracts;
        const char* bare;
    } cases[] = {
        {"../../evil.txt", true, "evil.txt"},
        {"/abs.txt", true, "abs.txt"},
        {"lnk", false, ""},
        {"huge.txt", false, ""},
        {"crc.txt", false, ""},
        {"less.txt", false, ""},
        {"dir/", false, ""},
    };
    std::vector<std::string> copies;
    for (const Case& c : cases) {
        ZipMember member;
        bool seen = false;
        // The member is found by stored name through GetMember, because FindMember compares
        // normalised names and matches only files.
        for (std::uint64_t i = 0; i < reader.GetCount(); ++i) {
            ASSERT_TRUE(reader.GetMember(i, member, &error));
            if (member.storedName == c.stored) {
                seen = true;
                break;
            }
        }
        ASSERT_TRUE(seen) << c.stored;
        std::string local;
        const bool ok = reader.Extract(member, "", m_temp, &local, &error);
        EXPECT_EQ(ok, c.extracts) << c.stored << ": " << error;
        if (!ok) {
            // Each successful copy adds two entries, a folder and a file. After a failure the
            // count must therefore still be twice the number of copies.
            EXPECT_EQ(TreeEntries(m_temp).size(), 2 * copies.size())
                << c.stored << " left something";
            continue;
        }
        EXPECT_EQ(local.rfind(m_temp, 0), 0u) << c.stored;
        EXPECT_EQ(std::filesystem::path(local).filename(), c.bare) << c.stored;
        // The copy's grandparent is the temporary folder, so the copy sits exactly one private
        // folder deep.
        EXPECT_EQ(std::filesystem::path(local).parent_path().parent_path().string() + "/", m_temp)
            << c.stored;
        copies.push_back(local);
    }
    // Only the two copies lie in the temporary folder, and nothing else moved.
    auto after = TreeEntries(m_base);
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    // The four added entries are two private folders plus the copies of evil.txt and abs.txt.
    EXPECT_EQ(added.size(), 4u) << "two private folders and their copies";
    for (const std::string& a : added) EXPECT_EQ(a.rfind("tmp/", 0), 0u) << a;
    for (const std::string& copy : copies) DeleteExtractedCopy(copy);
    EXPECT_TRUE(TreeEntries(m_temp).empty());
}

TEST_F(ZipReaderTest, SomethingThatIsNoArchiveIsRefusedWithAReason) {
    WriteBytes(m_tree + "fake.zip", "this is not an archive at all");
    // folder.zip is a folder and missing.zip does not exist. Along with fake.zip, each must be
    // refused with a reason.
    std::filesystem::create_directories(m_tree + "folder.zip");
    for (const char* name : {"fake.zip", "folder.zip", "missing.zip"}) {
        CZipReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(m_tree + name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        // After a failed open no archive is held, so the count is 0.
        EXPECT_EQ(reader.GetCount(), 0u) << name;
    }
}

}  // namespace
