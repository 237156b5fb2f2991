/*
 * Table-driven tests that pin the list interaction rules: type-ahead folding and wrap-around,
 * header drop targets and decisions, display-order moves, print tab stops, the rows to print and
 * column fitting on the page. Each case carries its expected result, and its inputs or name are
 * streamed into the failure message.
 */
#include "listinteraction.h"

#include <gtest/gtest.h>

namespace {

TEST(ListInteraction, TypeAheadFoldsAndWraps) {
    // Rows 1 and 2 both begin with m once folded, so the cases test both the order of the search
    // and its wrap.
    const std::vector<std::string> names = {"alpha", "Mars", "moon", "beta"};
    auto nameOf = [&](int row) { return names[static_cast<std::size_t>(row)]; };
    struct Case {
        int start;
        char typed;
        int row;
    };
    // In {2,'z',1} no name begins with z, so the result is start - 1; in {3,'m',1} beta fails and
    // the search wraps to Mars.
    const Case cases[] = {
        {0, 'm', 1},  // case folded, first match after the start
        {2, 'M', 2},  {3, 'm', 1},  // wraps to the first match
        {0, 'b', 3},  {2, 'z', 1},  // nothing: the row before the start
        {0, 'z', 0},  // never below 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindTypeAheadRow(4, c.start, c.typed, nameOf), c.row) << c.start << c.typed;
    // With no rows, nameOf is never called and max(-1, 0) gives 0.
    EXPECT_EQ(FindTypeAheadRow(0, 0, 'a', nameOf), 0);
}

TEST(ListInteraction, HeaderDragRules) {
    // The items span [0,100), [100,150), [150,230) and [230,270).
    const std::vector<int> widths = {100, 50, 80, 40};
    EXPECT_EQ(HeaderDropTarget(widths, -5), 0);
    EXPECT_EQ(HeaderDropTarget(widths, 0), 0);
    EXPECT_EQ(HeaderDropTarget(widths, 99), 0);
    EXPECT_EQ(HeaderDropTarget(widths, 100), 1);
    EXPECT_EQ(HeaderDropTarget(widths, 229), 2);
    // 300 is past 270, the right edge of the last item.
    EXPECT_EQ(HeaderDropTarget(widths, 300), 4);  // right of the last

    EXPECT_EQ(DecideHeaderDrop(2, 2), HeaderDrop::kSort);
    EXPECT_EQ(DecideHeaderDrop(2, 3), HeaderDrop::kNothing);
    EXPECT_EQ(DecideHeaderDrop(2, 0), HeaderDrop::kMove);

    struct Case {
        int from, to;
        std::vector<int> order;
    };
    // For {2,4}, erasing position 2 leaves {0,1,3}, and inserting at 4 - 1 = 3 appends 2.
    const Case cases[] = {
        {2, 0, {2, 0, 1, 3}},  // over position 0: to the front
        {2, 4, {0, 1, 3, 2}},  // right of the last: the last place
        {0, 3, {1, 2, 0, 3}},
        {2, 3, {0, 1, 2, 3}},  // directly right of itself: nothing
        {1, 1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> order = {0, 1, 2, 3};
        MoveDisplayPosition(order, c.from, c.to);
        EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    }
}

TEST(ListInteraction, PrintLayout) {
    EXPECT_EQ(PrintTabStops({100, 300}, 800), (std::vector<int>{200, 800}));
    EXPECT_EQ(PrintTabStops({0, 0, 0, 0}, 800), (std::vector<int>{200, 400, 600, 800}))
        << "widths adding to 0 get equal shares";
    EXPECT_TRUE(PrintTabStops({}, 800).empty());
    EXPECT_EQ(RowsToPrint(3, {}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(RowsToPrint(3, {1}), (std::vector<int>{0, 1, 2})) << "one selected: every row";
    EXPECT_EQ(RowsToPrint(5, {0, 3, 4}), (std::vector<int>{0, 3, 4}));
}

TEST(ListInteraction, PrintedColumnsFitWhatTheyHold) {
    struct Case {
        const char* name;
        std::vector<int> needed, shown;
        int page;
        std::vector<int> widths;
    };
    // With room to spare, the 200 left over is split 300:20:80 as on screen, adding 150, 10 and
    // 40. In the widest-share case, 400 would keep only 100, under a quarter of 450, so 50 is kept
    // and 400 and 300 split the remaining 400 equally. On a page of nothing every part is 0 and is
    // raised to 1.
    const Case cases[] = {
        // A date column narrow on screen still gets what its dates need.
        {"room to spare", {100, 150, 50}, {300, 20, 80}, 500, {250, 160, 90}},
        {"exactly full", {100, 150, 50}, {1, 1, 1}, 300, {100, 150, 50}},
        {"too wide: the widest gives way", {50, 120, 125, 400}, {1, 1, 1, 1}, 500, {50, 120, 125, 205}},
        {"too wide: the widest share", {50, 400, 300}, {1, 1, 1}, 450, {50, 200, 200}},
        {"all too wide", {400, 400}, {1, 1}, 300, {150, 150}},
        {"page of nothing", {10, 10}, {1, 1}, 0, {1, 1}},
        {"no columns", {}, {}, 300, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> widths = FitPrintColumns(c.needed, c.shown, c.page);
        EXPECT_EQ(widths, c.widths) << c.name;
    }
}

}  // namespace
