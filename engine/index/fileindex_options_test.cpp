/*
 * Tests for the option setters. The first test checks the defaults of a freshly made CFileIndex. A
 * table of cases then checks that each setter keeps the last-build time when given the current
 * value, and that a new value is stored, marks the options changed and, where it applies, updates
 * the character tables. A last test shows that the zip password settings never touch the
 * last-build time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "index/fileindex.h"

namespace {

// Any fixed time works here as long as it differs from kOptionsChanged, so that a stamp from a
// setter is visible.
constexpr std::time_t kBuilt = 1700000000;

TEST(Options, DefaultsOfANewIndex) {
    CFileIndex index;
    EXPECT_STREQ(index.GetRuntimeClass()->m_lpszClassName, "CFileIndex");
    EXPECT_EQ(index.GetRuntimeClass()->m_wSchema, 0);
    // The class is registered under its own name with schema 0, so a lookup by name gives the same
    // runtime class object.
    EXPECT_EQ(CRuntimeClass::FromName("CFileIndex"), index.GetRuntimeClass());
    EXPECT_EQ(index.m_nMinWordLen, 3u);
    EXPECT_EQ(index.m_nMaxWordLen, 16u);
    EXPECT_EQ(index.GetLastBuildTime(), kNeverBuilt);
    EXPECT_EQ(index.m_tArchive, 0);
    EXPECT_EQ(index.m_bUpdating, 0u);
    EXPECT_EQ(index.GetIncludeWordCounts(), 1u);
    EXPECT_EQ(index.GetZip(), 0u);
    EXPECT_EQ(index.m_nLanguages, 0u);
    EXPECT_EQ(index.m_bDosText, 0u);
    EXPECT_EQ(index.m_nNumbers, 0u);
    EXPECT_EQ(index.m_bTrackAll, 1);
    EXPECT_EQ(index.m_strSkipFile, "skip");
    // No store exists before a build or load, so every store pointer starts empty.
    EXPECT_FALSE(index.m_pFiles || index.m_pWords || index.m_pSkipWords || index.m_pTempLinks ||
                 index.m_pLinks);
    EXPECT_EQ(index.m_nFiles + index.m_nContentFiles + index.m_nWords + index.m_nBytes, 0u);
    // Starting the outputs at 9 proves that GetZipEncrypt writes each one; all three must come
    // back 0.
    BYTE store = 9, encrypt = 9, restrict = 9;
    EXPECT_EQ(index.GetZipEncrypt(&store, &encrypt, & restrict), "");
    EXPECT_EQ(store + encrypt + restrict, 0);
}

// A setter given the value the index has leaves the last-build time; a new
// value is stored and marks the options changed.
TEST(Options, ChangingSetterClearsLastBuildTime) {
    // setSame passes the default value, setNew a different one, and hasNew checks the stored field
    // and, where one exists, the character table it affects.
    struct Case {
        const char* name;
        std::function<void(CFileIndex&)> setSame;
        std::function<void(CFileIndex&)> setNew;
        std::function<bool(const CFileIndex&)> hasNew;
    };
    const Case cases[] = {
        {"min word length", [](CFileIndex& i) { i.SetMinWordLength(3); },
         [](CFileIndex& i) { i.SetMinWordLength(4); },
         [](const CFileIndex& i) { return i.m_nMinWordLen == 4; }},
        {"max word length", [](CFileIndex& i) { i.SetMaxWordLength(16); },
         [](CFileIndex& i) { i.SetMaxWordLength(0); },
         [](const CFileIndex& i) { return i.m_nMaxWordLen == 0; }},
        {"numbers", [](CFileIndex& i) { i.SetNumberHandling(0); },
         [](CFileIndex& i) { i.SetNumberHandling(2); },
         [](const CFileIndex& i) { return i.m_nNumbers == 2 && i.m_wordStart['7'] == 1; }},
        {"languages", [](CFileIndex& i) { i.SetInternational(0); },
         [](CFileIndex& i) { i.SetInternational(0x10); },
         [](const CFileIndex& i) { return i.m_nLanguages == 0x10 && i.m_wordStart[0xDF] == 1; }},
        {"DOS text", [](CFileIndex& i) { i.SetDOSText(0); }, [](CFileIndex& i) { i.SetDOSText(1); },
         [](const CFileIndex& i) { return i.m_bDosText == 1; }},
        {"added characters, trailing differs", [](CFileIndex& i) { i.SetAddedCharacters("", ""); },
         [](CFileIndex& i) { i.SetAddedCharacters("", "-"); },
         [](const CFileIndex& i) {
             // For trailing characters the check reads m_wordInner rather than m_wordStart, and
             // the "anywhere" string must stay empty.
             return i.GetAddedCharacters().empty() && i.GetAddedTrailing() == "-" &&
                    i.m_wordInner['-'] == 1;
         }},
        {"added characters, anywhere differs", [](CFileIndex& i) { i.SetAddedCharacters("", ""); },
         [](CFileIndex& i) { i.SetAddedCharacters("$", ""); },
         [](const CFileIndex& i) { return i.GetAddedCharacters() == "$" && i.m_wordStart['$']; }},
        {"track all", [](CFileIndex& i) { i.SetTrackAll(1); },
         [](CFileIndex& i) { i.SetTrackAll(0); },
         [](const CFileIndex& i) { return i.m_bTrackAll == 0; }},
        {"zip as folders", [](CFileIndex& i) { i.SetZip(0); }, [](CFileIndex& i) { i.SetZip(1); },
         [](const CFileIndex& i) { return i.GetZip() == 1; }},
        {"word counts", [](CFileIndex& i) { i.SetIncludeWordCounts(1); },
         [](CFileIndex& i) { i.SetIncludeWordCounts(0); },
         [](const CFileIndex& i) { return i.GetIncludeWordCounts() == 0; }},
    };
    for (const Case& c : cases) {
        CFileIndex index;
        index.SetLastBuildTime(kBuilt);
        c.setSame(index);
        EXPECT_EQ(index.GetLastBuildTime(), kBuilt) << c.name << ": unchanged value";
        // hasNew must be false at the default, so the true after setNew can only come from setNew
        // itself.
        EXPECT_FALSE(c.hasNew(index)) << c.name;
        c.setNew(index);
        EXPECT_EQ(index.GetLastBuildTime(), kOptionsChanged) << c.name << ": new value";
        EXPECT_TRUE(c.hasNew(index)) << c.name;
        // Setting the new value a second time must keep kBuilt, which shows the comparison is
        // against the current field and not against the default.
        index.SetLastBuildTime(kBuilt);
        c.setNew(index);
        EXPECT_EQ(index.GetLastBuildTime(), kBuilt) << c.name << ": the new value again";
    }
}

TEST(Options, ZipPasswordSettingsKeepLastBuildTime) {
    CFileIndex index;
    index.SetLastBuildTime(kBuilt);
    index.SetZipEncrypt("s3cret", 1, 0, 1);
    // encrypt starts at 9, so reading back 0 shows the stored value was written.
    BYTE store = 0, encrypt = 9, restrict = 0;
    EXPECT_EQ(index.GetZipEncrypt(&store, &encrypt, & restrict), "s3cret");
    EXPECT_EQ(store, 1);
    EXPECT_EQ(encrypt, 0);
    EXPECT_EQ(restrict, 1);
    EXPECT_EQ(index.GetLastBuildTime(), kBuilt);
}

}  // namespace
