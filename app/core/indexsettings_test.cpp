/*
 * Checks ReadIndexSettings and ApplyIndexSettings on one index: every page value reaches the index
 * and the pane, the rebuild answer in four cases, and the zip settings only behind a confirmed
 * password while the other values always apply. Password answers, prompts and message boxes come
 * from the test host m_app, which records them.
 */
#include "indexsettings.h"

#include <gtest/gtest.h>

#include "detachedcontentsview.h"
#include "index/fileindex.h"
#include "worker/workertestenv.h"

namespace {

class IndexSettingsTest : public WorkerTestEnv {
protected:
    void TearDown() override {
        // Resets the index so no settings carry over to the next test.
        m_index.ResetIndex();
        WorkerTestEnv::TearDown();
    }
    std::vector<std::string> Texts() const { return m_app.GetMessageTexts(); }
    // The zip password, and the copy-restriction flag when restrict is given.
    std::string Password(BYTE* restrict = nullptr) const {
        BYTE s = 0, e = 0, r = 0;
        std::string pw = m_index.GetZipEncrypt(&s, &e, &r);
        if (restrict) *restrict = r;
        return pw;
    }

    CFileIndex m_index;
};

TEST_F(IndexSettingsTest, PageValuesReachTheIndexAndThePane) {
    // A build time other than kNeverBuilt, so the true answer must come from the changed options.
    m_index.SetLastBuildTime(12345);
    CIndexSettings v = ReadIndexSettings(m_index);
    // What a fresh index reads back as.
    EXPECT_EQ(v.m_nMinWordLength, 3);
    EXPECT_EQ(v.m_nMaxWordLength, 16);
    v.m_nLanguages = 0x10 | 0x01;
    v.m_bDosText = true;
    v.m_strAddedAnywhere = "_";
    v.m_strAddedTrailing = "-";
    v.m_nMinWordLength = 2;
    v.m_nMaxWordLength = 40;
    v.m_nNumbers = 2;
    v.m_bZip = true;
    v.m_bTrackAll = false;
    v.m_bWordCounts = false;
    v.m_strSkipFile = "myskip";
    // A contents pane with no window, so the test can see what reaches it.
    CDetachedContentsView pane(nullptr);

    EXPECT_TRUE(ApplyIndexSettings(m_index, v, &pane)) << "options changed: rebuild";
    EXPECT_EQ(m_index.m_nLanguages, 0x11u);
    EXPECT_EQ(m_index.m_bDosText, 1u);
    EXPECT_EQ(m_index.GetAddedCharacters(), "_");
    EXPECT_EQ(m_index.GetAddedTrailing(), "-");
    EXPECT_EQ(m_index.m_nMinWordLen, 2u);
    EXPECT_EQ(m_index.m_nMaxWordLen, 40u);
    EXPECT_EQ(m_index.m_nNumbers, 2u);
    EXPECT_EQ(m_index.GetZip(), 1u);
    EXPECT_EQ(m_index.m_bTrackAll, 0);
    EXPECT_EQ(m_index.GetIncludeWordCounts(), 0u);
    EXPECT_EQ(m_index.GetSkipFileName(), "myskip");
    EXPECT_EQ(pane.GetLanguageFlags(), 0x11u);
    EXPECT_TRUE(pane.IsDosText());
    // '-' counts as a word character in the pane only because the pane gets both added texts
    // joined.
    EXPECT_TRUE(pane.IsWordChar('_') && pane.IsWordChar('-')) << "both added texts, joined";

    // Read back, the pages show what was applied; -1 leaves the numbers alone.
    CIndexSettings again = ReadIndexSettings(m_index);
    EXPECT_EQ(again.m_nLanguages, 0x11u);
    EXPECT_EQ(again.m_strSkipFile, "myskip");
    // -1 means none chosen, so the number handling set above, 2, must stay.
    again.m_nNumbers = -1;
    ApplyIndexSettings(m_index, again, nullptr);
    EXPECT_EQ(m_index.m_nNumbers, 2u);
    // No prompt and no message: the password fields were left as they were read.
    EXPECT_TRUE(Texts().empty());
}

TEST_F(IndexSettingsTest, RebuildIsAskedForWhenOptionsChangedOrNeverBuilt) {
    struct Case {
        const char* name;
        std::time_t lastBuild;
        void (*change)(CIndexSettings&);
        bool rebuild;
    };
    // The password-only case shows that changing the zip settings alone asks for no rebuild.
    const Case cases[] = {
        {"never built, nothing changed", kNeverBuilt, [](CIndexSettings&) {}, true},
        {"built, nothing changed", 12345, [](CIndexSettings&) {}, false},
        {"built, word length changed", 12345, [](CIndexSettings& v) { v.m_nMinWordLength = 4; }, true},
        {"built, only the password", 12345,
         [](CIndexSettings& v) { v.m_strPassword = v.m_strConfirm = "pw"; }, false},
    };
    for (const Case& c : cases) {
        m_index.ResetIndex();
        // Each case starts with no password, so none of them prompts.
        m_index.SetZipEncrypt("", 0, 0, 0);
        m_index.SetLastBuildTime(c.lastBuild);
        CIndexSettings v = ReadIndexSettings(m_index);
        c.change(v);
        EXPECT_EQ(ApplyIndexSettings(m_index, v, nullptr), c.rebuild) << c.name;
        // In every case the index no longer counts as never built after the apply.
        EXPECT_NE(m_index.GetLastBuildTime(), kNeverBuilt) << c.name;
    }
}

TEST_F(IndexSettingsTest, ZipSettingsNeedAConfirmedPassword) {
    struct Case {
        const char* name;
        std::string oldPassword;
        bool oldRestrict;
        std::string password, confirm;
        bool restrict;
        std::optional<std::string> prompt;  // the Check Password answer; none cancels
        bool applied;
        bool asked;
    };
    const std::optional<std::string> none;
    // The restriction cases start with password "pw" and copying restricted; only lifting the
    // restriction prompts, and then only the answer "pw" lets the change through. An empty
    // confirmation fails because the two fields are compared as typed.
    const Case cases[] = {
        {"new password typed twice", "", false, "abc", "abc", false, none, true, false},
        {"confirmation differs", "", false, "abc", "abd", false, none, false, false},
        {"confirmation left empty", "", false, "abc", "", false, none, false, false},
        {"two empty fields: no password", "old", false, "", "", false, none, true, false},
        {"restriction lifted, right password", "pw", true, "pw", "pw", false, "pw", true, true},
        {"restriction lifted, wrong password", "pw", true, "pw", "pw", false, "nope", false, true},
        {"restriction lifted, cancelled", "pw", true, "pw", "pw", false, none, false, true},
        {"restriction kept", "pw", true, "new", "new", true, none, true, false},
    };
    for (const Case& c : cases) {
        m_app.ClearMessages();
        // Storing and encryption are on in every case; only the password and the restriction vary.
        m_index.SetZipEncrypt(c.oldPassword, 1, 1, c.oldRestrict ? 1 : 0);
        m_app.SetPassword(c.prompt);
        const std::size_t promptsBefore = m_app.GetPasswordPrompts().size();
        CIndexSettings v = ReadIndexSettings(m_index);
        v.m_strPassword = c.password;
        v.m_strConfirm = c.confirm;
        v.m_bRestrictCopy = c.restrict;
        // Set in every case to show that the other values apply whether or not the zip settings
        // do.
        v.m_nMinWordLength = 5;  // applied whatever the zip settings do

        ApplyIndexSettings(m_index, v, nullptr);

        BYTE restrict = 0;
        const std::string now = Password(&restrict);
        EXPECT_EQ(m_index.m_nMinWordLen, 5u) << c.name;
        // Refused zip settings leave the old password and restriction.
        EXPECT_EQ(now, c.applied ? c.password : c.oldPassword) << c.name;
        EXPECT_EQ(restrict, c.applied ? c.restrict : c.oldRestrict) << c.name;
        const auto prompts = m_app.GetPasswordPrompts();
        // Exactly one prompt, and only in the cases that lift the restriction.
        EXPECT_EQ(prompts.size() - promptsBefore, c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            EXPECT_EQ(prompts.back(), "In order to remove copy restrictions you must confirm the "
                                      "password.  Please enter it below.");
        }
        // A refusal shows exactly one message; an applied change shows none.
        const std::vector<std::string> expected =
            c.applied ? std::vector<std::string>{}
                      : std::vector<std::string>{"Sorry, the confirmation password was not correct\n"
                                                 "The encryption values will not be changed"};
        EXPECT_EQ(Texts(), expected) << c.name;
        // Restores the minimum length so that each case's 5 is seen afresh.
        m_index.SetMinWordLength(3);
    }
}

}  // namespace
