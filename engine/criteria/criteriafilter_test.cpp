/*
 * Tests RecordMatchesCriteria one criterion at a time on a fixed file record, under a time zone
 * that SetUp fixes so that the date cases do not depend on the machine. Each case sets a fresh
 * CSearchCriteria through a lambda and states the expected result.
 */
#include "criteria/criteriafilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// 2024-03-01 22:30:00 UTC, which is 2024-03-02 00:30 two hours east of UTC.
constexpr std::int32_t kModified = 1709332200;

// All records share the modified time, name and folder; only size and attributes vary from case to
// case.
CriteriaRecord File(DWORD size, DWORD attributes = kAttrArchive) {
    CriteriaRecord r;
    r.m_size = size;
    r.m_modified = kModified;
    r.m_attributes = attributes;
    r.m_name = "Report.TXT";
    r.m_folder = "/work/docs/";
    return r;
}

class CriteriaFilterTest : public testing::Test {
protected:
    void SetUp() override {
        // The POSIX zone "XYZ-2" lies two hours east of UTC, so kModified falls just after
        // midnight on the following local day.
        setenv("TZ", "XYZ-2", 1);
        // tzset makes the C library read TZ again before the conversions.
        tzset();
    }
};

TEST_F(CriteriaFilterTest, EachCriterionAndNegation) {
    // Each case holds its name, the lambda that sets the criteria, the record and the expected
    // result.
    struct Case {
        const char* what;
        std::function<void(CSearchCriteria&)> set;
        CriteriaRecord record;
        bool expected;
    } cases[] = {
        {"no criteria", [](CSearchCriteria&) {}, File(5), true},
        // Sizes: a minimum of exactly the size passes, a maximum of exactly it fails.
        {"size at minimum", [](CSearchCriteria& c) { c.MinSize = 100; }, File(100), true},
        {"size below minimum", [](CSearchCriteria& c) { c.MinSize = 100; }, File(99), false},
        {"size at maximum", [](CSearchCriteria& c) { c.MaxSize = 100; }, File(100), false},
        {"size below maximum", [](CSearchCriteria& c) { c.MaxSize = 100; }, File(99), true},
        {"3 GB file, 10 KB minimum", [](CSearchCriteria& c) { c.MinSize = 10240; },
         File(3000000000u), true},
        {"3 GB file, 10 KB maximum", [](CSearchCriteria& c) { c.MaxSize = 10240; },
         File(3000000000u), false},
        {"4 GiB file, any minimum", [](CSearchCriteria& c) { c.MinSize = -1; }, File(0xFFFFFFFFu),
         true},
        {"4 GiB file, 3 GiB maximum",
         [](CSearchCriteria& c) { c.MaxSize = static_cast<std::int32_t>(0xC0000000u); },
         File(0xFFFFFFFFu), false},
        // Dates in local time: the file is from 2024-03-02 00:30 there.
        {"lower bound that day", [](CSearchCriteria& c) { c.SetOnOrBefore("2024-03-02"); }, File(1),
         true},
        {"lower bound a second later",
         [](CSearchCriteria& c) { c.SetOnOrBefore("2024-03-02T00:30:01"); }, File(1), false},
        {"upper bound equal", [](CSearchCriteria& c) { c.SetOnOrAfter("2024-03-02T00:30:00"); },
         File(1), true},
        {"upper bound the day before",
         [](CSearchCriteria& c) { c.SetOnOrAfter("2024-03-01T23:59:59"); }, File(1), false},
        {"upper bound as a date alone", [](CSearchCriteria& c) { c.SetOnOrAfter("2024-03-02"); },
         File(1), false},
        {"both bounds around",
         [](CSearchCriteria& c) {
             // The earliest day is the one before the file's local day and the latest the one
             // after it, so the file lies between.
             c.SetOnOrBefore("2024-03-01");
             c.SetOnOrAfter("2024-03-03");
         },
         File(1), true},
        // Attributes.
        {"has read-only", [](CSearchCriteria& c) { c.SetAttributeLetters("r"); },
         File(1, kAttrReadOnly | kAttrArchive), true},
        {"lacks hidden", [](CSearchCriteria& c) { c.SetAttributeLetters("rh"); },
         File(1, kAttrReadOnly | kAttrArchive), false},
        {"not read-only, read-only file", [](CSearchCriteria& c) { c.SetAttributeLetters("^r"); },
         File(1, kAttrReadOnly), false},
        {"not read-only, other file", [](CSearchCriteria& c) { c.SetAttributeLetters("^r"); },
         File(1, kAttrArchive), true},
        {"not read-only-and-hidden, read-only only",
         [](CSearchCriteria& c) { c.SetAttributeLetters("^rh"); }, File(1, kAttrReadOnly), true},
        {"negation alone", [](CSearchCriteria& c) { c.SetAttributeLetters("^"); }, File(1), false},
        // Names and folders, without case.
        {"name", [](CSearchCriteria& c) { c.FileName = "*.txt"; }, File(1), true},
        {"other name", [](CSearchCriteria& c) { c.FileName = "*.doc|x*"; }, File(1), false},
        {"name negated", [](CSearchCriteria& c) { c.FileName = "^report*"; }, File(1), false},
        {"folder", [](CSearchCriteria& c) { c.SetFolderName("docs"); }, File(1), true},
        {"folder at any depth", [](CSearchCriteria& c) { c.SetFolderName("work"); }, File(1),
         false},
        {"absolute folder", [](CSearchCriteria& c) { c.SetFolderName("/WORK/docs"); }, File(1),
         true},
        {"folder and name",
         [](CSearchCriteria& c) {
             // Both criteria must pass: the folder matches but "*.doc" does not.
             c.SetFolderName("docs");
             c.FileName = "*.doc";
         },
         File(1), false},
    };
    for (const Case& c : cases) {
        // A fresh object per case keeps one case's settings out of the next.
        CSearchCriteria criteria;
        c.set(criteria);
        // Example: MinSize -1 casts to 0xFFFFFFFF, and a stored 0xFFFFFFFF is not below it, so the
        // 4 GiB row passes; 0xC0000000 as a maximum stays unsigned and lies below the stored size.
        EXPECT_EQ(RecordMatchesCriteria(c.record, criteria), c.expected) << c.what;
    }
}

// As the cases show, the folder pattern "docs" matches a folder path ending in docs, not one below
// it, and "work" does not match a folder deeper than it.
TEST_F(CriteriaFilterTest, FolderPatternsSeeTheWholeFolderPath) {
    CSearchCriteria criteria;
    criteria.SetFolderName("docs");
    CriteriaRecord r = File(1);
    // A file in a folder below docs fails the "docs" folder pattern.
    r.m_folder = "/work/docs/old/";
    EXPECT_FALSE(RecordMatchesCriteria(r, criteria)) << "a folder below docs";
    // A folder record is matched by its own path, a root folder too.
    r.m_name = r.m_folder = "/work/docs/";
    EXPECT_TRUE(RecordMatchesCriteria(r, criteria));
    // The pattern "/" matches the root folder record by its own text.
    criteria.SetFolderName("/");
    r.m_name = r.m_folder = "/";
    EXPECT_TRUE(RecordMatchesCriteria(r, criteria));
}

}  // namespace
