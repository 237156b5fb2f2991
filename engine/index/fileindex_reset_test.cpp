/*
 * Checks CFileIndex::ResetIndex in three ways: which language flags it takes from the locale
 * variables, which options it sets back to defaults and which state it keeps, and that it deletes
 * the five stores it owns. LocaleEnvironment saves LC_ALL, LC_CTYPE, LC_MESSAGES and LANG when it
 * is built and restores them when it is destroyed, so the cases can change them freely.
 * NotingStore wraps each store type so that every destruction bumps a shared counter, and
 * GiveStores fills all five store pointers with such wrappers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "index/fileindex.h"
#include "os/locale.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/textstorage.h"
#include "store/wordlinks.h"

namespace {

// SetAll and the destructor both index this array in the same order as m_saved, so an entry cannot
// be reordered or removed alone.
const char* const kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"};

// Sets the four locale variables for one case and puts them back afterwards.
class LocaleEnvironment {
public:
    // The getenv result is copied into a string at once, because a later setenv or unsetenv may
    // invalidate the pointer getenv returned.
    LocaleEnvironment() {
        for (const char* name : kLocaleVariables) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Puts back exactly what the constructor found: a variable that was unset at that time is
    // unset again, not left empty.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < m_saved.size(); ++i) Set(kLocaleVariables[i], m_saved[i]);
    }
    // A null argument unsets its variable, so each case fully defines all four variables and
    // nothing leaks in from the previous case.
    void SetAll(const char* all, const char* ctype, const char* messages, const char* lang) {
        const char* values[] = {all, ctype, messages, lang};
        for (int i = 0; i < 4; ++i) {
            Set(kLocaleVariables[i],
                values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
        }
    }

private:
    // The third argument 1 makes setenv overwrite an existing value rather than keep it.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::optional<std::string>> m_saved;
};

constexpr DWORD kBefore = 0x0C;  // flags the index had; "unchanged" keeps them

// Each expected value is what ResetIndex derives from the locale. The cases with several variables
// set show the expected precedence: LC_ALL over LC_CTYPE over LC_MESSAGES over LANG. A "C",
// "C.UTF-8" or "POSIX" value falls through to the next variable, so {LC_CTYPE "C.UTF-8", LANG
// "de_DE.UTF-8"} yields 0x10.
TEST(ResetIndex, LanguageFlagsComeFromTheLocale) {
    struct Case {
        const char* all;
        const char* ctype;
        const char* messages;
        const char* lang;
        DWORD flags;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "da_DK.UTF-8", 0x02},
        {nullptr, nullptr, nullptr, "nb_NO.UTF-8", 0x02},
        {nullptr, nullptr, nullptr, "nn_NO", 0x02},
        {nullptr, nullptr, nullptr, "no_NO", 0x02},
        {nullptr, nullptr, nullptr, "fi_FI.UTF-8", 0x04},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8", 0x08},
        {nullptr, nullptr, nullptr, "de_AT@euro", 0x10},
        {nullptr, nullptr, nullptr, "es_MX", 0x20},
        {nullptr, nullptr, nullptr, "sv_FI.UTF-8", 0x40},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", 0},
        {nullptr, nullptr, nullptr, "el_GR.UTF-8", kBefore},
        {nullptr, nullptr, nullptr, "pt_BR", kBefore},
        {nullptr, nullptr, nullptr, "C", kBefore},
        {nullptr, nullptr, nullptr, nullptr, kBefore},
        {nullptr, nullptr, nullptr, "", kBefore},
        {"fr_FR.UTF-8", nullptr, nullptr, "de_DE.UTF-8", 0x08},
        {nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", 0x40},
        {nullptr, nullptr, "fi_FI", "en_US.UTF-8", 0x04},
        {nullptr, "C.UTF-8", nullptr, "de_DE.UTF-8", 0x10},
        {"POSIX", nullptr, nullptr, "es_ES", 0x20},
        {"C", "C.UTF-8", "POSIX", "C", kBefore},
    };
    // One environment object spans every case and restores the caller's variables only once, after
    // the loop ends.
    LocaleEnvironment environment;
    for (const Case& c : cases) {
        environment.SetAll(c.all, c.ctype, c.messages, c.lang);
        // Unset variables are shown as "-", so a failure message names the exact environment that
        // produced it.
        const std::string name = std::string("LC_ALL=") + (c.all ? c.all : "-") +
                                 " LC_CTYPE=" + (c.ctype ? c.ctype : "-") +
                                 " LC_MESSAGES=" + (c.messages ? c.messages : "-") +
                                 " LANG=" + (c.lang ? c.lang : "-");
        CFileIndex index;
        // Starting from kBefore lets the table tell "left unchanged" (kBefore) apart from a locale
        // that is recognised but has no flags (en_GB gives 0).
        index.SetInternational(kBefore);
        index.ResetIndex();
        EXPECT_EQ(index.m_nLanguages, c.flags) << name;
        // Only flags that share a bit with 0x11 make byte 0xDF a word start. For example, de_AT
        // gives 0x10, and 0x10 & 0x11 is nonzero, so 1 is expected; kBefore (0x0C) & 0x11 is 0, so
        // 0 is expected.
        EXPECT_EQ(index.m_wordStart[0xDF], (c.flags & 0x11) ? 1 : 0)
            << name << ": tables follow the flags";
    }
}

// The expectations give the rule: the leading run of two or three letters, lowercased, before '_',
// '.' or '@'. "C", "POSIX", an empty name, a six-letter word, a leading digit and a path all give
// an empty language.
TEST(ResetIndex, LocaleNamesGiveTheirLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"sv_SE@euro", "sv"}, {"nb", "nb"},
        {"DE_de", "de"},       {"ast_ES", "ast"},    {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},        {"", ""},
        {"german", ""},        {"1de", ""},          {"/usr/x", ""},
    };
    for (const auto& [name, language] : cases) {
        EXPECT_EQ(os::LanguageOfLocaleName(name), language) << "'" << name << "'";
    }
}

TEST(ResetIndex, RestoresOptionsAndKeepsTheRest) {
    LocaleEnvironment environment;
    // With LANG en_US, the languages expected after the reset are 0, not the 0x01 set below.
    environment.SetAll(nullptr, nullptr, nullptr, "en_US.UTF-8");
    CFileIndex index;
    index.AddInclude("/home/u/\t/srv/");
    index.AddExclude("*.o");
    index.SetMinWordLength(2);
    index.SetMaxWordLength(0);
    index.SetNumberHandling(2);
    index.SetInternational(0x01);
    index.SetDOSText(1);
    index.SetAddedCharacters("$", "-");
    index.SetTrackAll(0);
    index.SetZip(1);
    index.SetIncludeWordCounts(0);
    index.SetZipEncrypt("pw", 1, 1, 1);
    index.m_strSkipFile = "myskip";
    index.m_bUpdating = 1;
    index.m_nFiles = 7;
    index.m_nWords = 8;
    index.m_tArchive = 99;
    index.SetLastBuildTime(1234);

    index.ResetIndex();

    EXPECT_TRUE(index.m_include.empty());
    EXPECT_TRUE(index.m_exclude.empty());
    EXPECT_EQ(index.m_nMinWordLen, 3u);
    EXPECT_EQ(index.m_nMaxWordLen, 16u);
    EXPECT_EQ(index.m_nNumbers, 0u);
    EXPECT_EQ(index.m_nLanguages, 0u);
    EXPECT_EQ(index.m_bDosText, 0u);
    EXPECT_EQ(index.GetAddedCharacters(), "");
    EXPECT_EQ(index.GetAddedTrailing(), "");
    EXPECT_EQ(index.m_bTrackAll, 1);
    EXPECT_EQ(index.GetZip(), 0u);
    EXPECT_EQ(index.GetIncludeWordCounts(), 1u);
    EXPECT_EQ(index.m_bUpdating, 0u);
    // Adding the five entries lets a single expectation cover digits (number handling back to 0),
    // the added characters '$' and '-', and byte 0xE9.
    EXPECT_EQ(index.m_wordStart['5'] + index.m_wordInner['5'] + index.m_wordStart['$'] +
                  index.m_wordInner['-'] + index.m_wordStart[0xE9],
              0)
        << "tables rebuilt";
    // Kept: skip file, zip settings, times, counters.
    EXPECT_EQ(index.m_strSkipFile, "myskip");
    // All three start at 0, so a sum of 3 shows that GetZipEncrypt wrote back the three 1s given
    // to SetZipEncrypt.
    BYTE store = 0, encrypt = 0, restrict = 0;
    EXPECT_EQ(index.GetZipEncrypt(&store, &encrypt, & restrict), "pw");
    EXPECT_EQ(store + encrypt + restrict, 3);
    EXPECT_EQ(index.GetLastBuildTime(), 1234);
    EXPECT_EQ(index.m_tArchive, 99);
    EXPECT_EQ(index.m_nFiles, 7u);
    EXPECT_EQ(index.m_nWords, 8u);
    EXPECT_EQ(index.m_entities.size(), 66u);
}

// Stores that note their own deletion.
template <class Store>
struct NotingStore : Store {
    // Passes the remaining arguments on to the wrapped store's constructor and keeps the shared
    // counter.
    template <class... Args>
    NotingStore(int* deleted, Args... args) : Store(args...), m_pDeleted(deleted) {}
    // Declaring this override only compiles if the store's destructor is virtual, so deleting
    // through the base pointer that OwnStore holds still reaches this counter.
    ~NotingStore() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

// Replaces all five store pointers of the index, so a test can count every deletion that
// ResetIndex or the destructor performs.
void GiveStores(CFileIndex& index, int* deleted) {
    index.m_pFiles = OwnStore<CFileStorage>(new NotingStore<CFileStorage>(deleted));
    index.m_pWords = OwnStore<CTextStorage>(new NotingStore<CTextStorage>(deleted));
    index.m_pSkipWords = OwnStore<CTextStorage>(new NotingStore<CTextStorage>(deleted));
    index.m_pLinks = OwnStore<CFileLinks>(new NotingStore<CFileLinks>(deleted));
    index.m_pTempLinks = OwnStore<CWordLinks>(
        new NotingStore<CWordLinks>(deleted, 0xFFFF, 0xFFFFF, std::string("tmp"), true));
}

TEST(ResetIndex, DeletesTheStoresItOwns) {
    int deleted = 0;
    {
        CFileIndex index;
        GiveStores(index, &deleted);
        index.ResetIndex();
        // ResetIndex must delete exactly the five stores, one count each.
        EXPECT_EQ(deleted, 5);
        EXPECT_FALSE(index.m_pFiles || index.m_pWords || index.m_pSkipWords || index.m_pTempLinks ||
                     index.m_pLinks);
        // A second set is given after the reset, so only the index's destructor can bring the
        // count from 5 to 10.
        GiveStores(index, &deleted);
    }
    EXPECT_EQ(deleted, 10) << "the destructor deletes them too";
}

}  // namespace
