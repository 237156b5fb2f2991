/*
 * Checks MoveColumn on a default list: each case gives, as original positions, which columns must
 * fill the first four places.
 */
#include <gtest/gtest.h>

#include "resultslist.h"

namespace {

TEST(ResultsListMoveColumn, DropsFollowTheHeaderRules) {
    struct Case {
        int from, to;
        std::vector<int> firstFour;
    };
    // Position 2 dropped before 3 lands where it already was; position 0 dropped before 2 lands
    // between the old 1 and 2.
    const Case cases[] = {
        {2, 0, {2, 0, 1, 3}},
        {2, 3, {0, 1, 2, 3}},
        {0, 2, {1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        CResultsList list;
        std::vector<int> before;
        for (int s = 0; s < 4; ++s) before.push_back(list.GetDisplayColumn(s));
        list.MoveColumn(c.from, c.to);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(list.GetDisplayColumn(s), before[std::size_t(c.firstFour[std::size_t(s)])])
                << c.from << "->" << c.to << " at " << s;
    }
    CResultsList list;
    const int shown = list.GetShownColumnCount();
    const int first = list.GetDisplayColumn(0);
    list.MoveColumn(0, shown);  // right of the last header
    EXPECT_EQ(list.GetDisplayColumn(shown - 1), first);
}

}  // namespace
