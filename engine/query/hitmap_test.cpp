#include "query/hitmap.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/headlessapp.h"

namespace {

CHitMap Make(std::initializer_list<SearchHit> hits) {
    CHitMap map;
    for (const SearchHit& h : hits) map.SetAt(h);
    return map;
}

TEST(HitMapTest, SetOperationsKeepTheFirstMapsFoldersAndAddCounts) {
    CHeadlessApp app;
    // Either map may be the smaller one; the result is the same.
    for (bool smallFirst : {true, false}) {
        CHitMap a = smallFirst ? Make({{100, 10, 1}, {200, 20, 2}})
                               : Make({{100, 10, 1}, {200, 20, 2}, {400, 40, 4}, {500, 50, 5}});
        const CHitMap b = Make({{100, 0, 5}, {300, 30, 3}, {600, 60, 6}});
        IntersectHits(a, b);
        ASSERT_EQ(a.GetCount(), 1u) << smallFirst;
        EXPECT_EQ(a.Lookup(100)->pFolder, 10u) << smallFirst;
        EXPECT_EQ(a.Lookup(100)->nHits, 7u) << smallFirst;
    }

    CHitMap a = Make({{100, 10, 1}, {200, 20, 2}});
    UniteHits(a, Make({{100, 0, 5}, {300, 30, 3}}));
    EXPECT_EQ(a.GetCount(), 3u);
    EXPECT_EQ(a.Lookup(100)->nHits, 7u);
    EXPECT_EQ(a.Lookup(100)->pFolder, 10u);
    EXPECT_EQ(a.Lookup(300)->pFolder, 30u);

    SubtractHits(a, Make({{100, 0, 0}, {999, 0, 0}}));
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_FALSE(a.Contains(100));
}

TEST(HitMapTest, CountsStopAtTheLargestValue) {
    constexpr DWORD kMax = std::numeric_limits<DWORD>::max();
    EXPECT_EQ(CombinedHits(1, 2), 4u);
    EXPECT_EQ(CombinedHits(kMax - 1, 0), kMax);
    EXPECT_EQ(CombinedHits(kMax / 2 + 1, kMax / 2 + 1), kMax);
    EXPECT_EQ(CHitMap::BucketsFor(0), 1u);
    EXPECT_EQ(CHitMap::BucketsFor(100), 130u);
}

}  // namespace
