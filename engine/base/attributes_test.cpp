// The walk's and the criteria's views of the attribute bits come from one
// list, so a unit may use both.
#include <gtest/gtest.h>

#include "build/fileattributes.h"
#include "criteria/searchcriteria.h"

TEST(Attributes, WalkAndCriteriaShareTheStoredBits) {
    CSearchCriteria criteria;
    criteria.SetAttributeLetters("rhsdac");
    EXPECT_EQ(criteria.Attributes, DWORD{kAttrReadOnly | kAttrHidden | kAttrSystem |
                                         kAttrDirectory | kAttrArchive | kAttrCompressed});
    criteria.SetAttributeLetters("^h");
    EXPECT_EQ(criteria.Attributes, DWORD{kAttrNegate | kAttrHidden});
}
