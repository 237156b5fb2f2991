/*
 * Tests AddFilesToZipArchive on the fixture's temporary tree. It checks each archive twice: with
 * the unzip command-line tool and with CZipReader. It also checks the messages collected by m_app,
 * so a success must leave no message and each failure exactly one.
 */
#include "zip/zipwriter.h"

#include <gtest/gtest.h>

#include "zip/zipreader.h"
#include "zip/ziptesting.h"

namespace {

class ZipWriterTest : public ZipFixture {
protected:
    // Runs Debian's unzip on the archive (test only: the product never puts
    // a password on a command line). True when it tests the archive clean.
    bool UnzipTests(const std::string& archive, const std::string& password = "") {
        // -t tests every member, and -qq silences the listing. The exit status is 0 only when all
        // members pass. Closing stdin keeps a password prompt from blocking the test.
        std::string command = "unzip -tqq";
        if (!password.empty()) command += " -P '" + password + "'";
        command += " '" + archive + "' >/dev/null 2>&1 </dev/null";
        return std::system(command.c_str()) == 0;
    }

    std::vector<std::string> MemberNames(const std::string& archive) {
        CZipReader reader;
        std::string error;
        EXPECT_TRUE(reader.Open(archive, &error)) << error;
        std::vector<std::string> names;
        for (std::uint64_t i = 0; i < reader.GetCount(); ++i) {
            ZipMember m;
            EXPECT_TRUE(reader.GetMember(i, m, &error));
            names.push_back(m.name);
        }
        // Sorting makes the comparison independent of member order in the archive.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ZipWriterTest, EmptyListSucceedsWithoutTouchingTheArchive) {
    const std::string archive = m_tree + "out.zip";
    EXPECT_TRUE(AddFilesToZipArchive({}, archive, "pw"));
    // The empty call must not create the archive.
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_TRUE(m_app.GetMessages().empty());
}

TEST_F(ZipWriterTest, AddedFilesGoInUnderTheirBareNamesAndTestClean) {
    WriteBytes(m_tree + "one/a.txt", "alpha text");
    WriteBytes(m_tree + "two/b.txt", "bravo text");
    const std::string archive = m_tree + "out.zip";
    ASSERT_TRUE(AddFilesToZipArchive({m_tree + "one/a.txt", m_tree + "two/b.txt"}, archive, ""));
    EXPECT_TRUE(UnzipTests(archive));
    EXPECT_EQ(MemberNames(archive), (std::vector<std::string>{"a.txt", "b.txt"}));

    // A second call adds to the archive and replaces a member of the same name.
    WriteBytes(m_tree + "three/a.txt", "new alpha");
    WriteBytes(m_tree + "c.txt", "charlie");
    // The second call reopens the existing archive. three/a.txt replaces the earlier a.txt under
    // the same bare name, b.txt stays, and c.txt is added, which gives three members.
    ASSERT_TRUE(AddFilesToZipArchive({m_tree + "three/a.txt", m_tree + "c.txt"}, archive, ""));
    EXPECT_TRUE(UnzipTests(archive));
    EXPECT_EQ(MemberNames(archive), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    CZipReader reader;
    std::string error, local;
    ASSERT_TRUE(reader.Open(archive, &error));
    ZipMember member;
    ASSERT_TRUE(reader.FindMember("a.txt", member));
    // Comparing the extracted content proves that a.txt was replaced, not merely present.
    ASSERT_TRUE(reader.Extract(member, "", m_temp, &local, &error)) << error;
    EXPECT_EQ(ReadBytes(local), "new alpha");
    DeleteExtractedCopy(local);
    EXPECT_TRUE(m_app.GetMessages().empty());
}

TEST_F(ZipWriterTest, EncryptedArchiveOpensOnlyWithThePassword) {
    WriteBytes(m_tree + "a.txt", "alpha secret text");
    const std::string archive = m_tree + "out.zip";
    ASSERT_TRUE(AddFilesToZipArchive({m_tree + "a.txt"}, archive, "s3cret"));
    EXPECT_TRUE(UnzipTests(archive, "s3cret"));
    // With the wrong password, unzip's test of the member fails.
    EXPECT_FALSE(UnzipTests(archive, "wrong"));
    // The plaintext must not appear anywhere in the raw archive bytes.
    EXPECT_EQ(ReadBytes(archive).find("alpha secret text"), std::string::npos);

    CZipReader reader;
    std::string error, local;
    ASSERT_TRUE(reader.Open(archive, &error));
    ZipMember member;
    ASSERT_TRUE(reader.FindMember("a.txt", member));
    EXPECT_TRUE(member.encrypted);
    // The reader, given an empty password, cannot extract the encrypted member.
    EXPECT_FALSE(reader.Extract(member, "", m_temp, &local, &error));
}

TEST_F(ZipWriterTest, FailureIsShownWithTheArchiveAndLeavesItAsItWas) {
    WriteBytes(m_tree + "a.txt", "alpha");
    const std::string archive = m_tree + "out.zip";
    ASSERT_TRUE(AddFilesToZipArchive({m_tree + "a.txt"}, archive, ""));
    const std::string before = ReadBytes(archive);

    WriteBytes(m_tree + "b.txt", "bravo");
    // b.txt is valid and goes in first, then missing.txt fails. The guard discards the pending
    // archive, so b.txt is not written and the bytes equal before.
    EXPECT_FALSE(AddFilesToZipArchive({m_tree + "b.txt", m_tree + "missing.txt"}, archive, ""));
    EXPECT_EQ(ReadBytes(archive), before);
    ASSERT_EQ(m_app.GetMessages().size(), 1u);
    const std::string text = m_app.GetMessages()[0].text;
    EXPECT_NE(text.find("missing.txt"), std::string::npos) << text;
    // The single message names both the failing file and the archive.
    EXPECT_NE(text.find("\nFile " + archive), std::string::npos) << text;

    WriteBytes(m_tree + "notzip.zip", "plain text, no archive");
    // A file that is not a zip fails at open and keeps its contents. This adds the second message.
    EXPECT_FALSE(AddFilesToZipArchive({m_tree + "a.txt"}, m_tree + "notzip.zip", ""));
    EXPECT_EQ(ReadBytes(m_tree + "notzip.zip"), "plain text, no archive");
    EXPECT_EQ(m_app.GetMessages().size(), 2u);
}

}  // namespace
