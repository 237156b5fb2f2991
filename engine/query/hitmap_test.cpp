/*
 * Checks the set operations' counts and kept folders from either side, that entries survive
 * copies, swaps, moves and reuse of slots, and the capped count and bucket arithmetic.
 */
#include "query/hitmap.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/headlessapp.h"

namespace {

CHitMap Make(std::initializer_list<SearchHit> hits) {
    CHitMap map;
    // SetAt replaces any earlier entry with the same file.
    for (const SearchHit& h : hits) map.SetAt(h);
    return map;
}

TEST(HitMapTest, SetOperationsKeepTheFirstMapsFoldersAndAddCounts) {
    CHeadlessApp app;
    // Either map may be the smaller one; the result is the same.
    for (bool smallFirst : {true, false}) {
        // With smallFirst, a holds 2 and b holds 3, so IntersectHits erases in place. Otherwise a
        // holds 4 and the walk goes over b. Either way only 100 remains, with count 1 + 5 + 1 = 7
        // and a's folder 10.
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

    // 999 is not in a and is ignored. Removing 100 brings a from 3 files down to 2.
    SubtractHits(a, Make({{100, 0, 0}, {999, 0, 0}}));
    EXPECT_EQ(a.GetCount(), 2u);
    EXPECT_FALSE(a.Contains(100));
}

// A map's entries live in slots of its own (query/hitnodes.h): copies, moves
// and swaps keep every map's entries whole when the others go, and erased
// entries' slots serve the next ones (run under the sanitizers too).
TEST(HitMapTest, EntriesOutliveTheMapsTheyCameFrom) {
    constexpr DWORD kFiles = 5000;  // more than one block of slots
    auto fill = [](CHitMap& map, DWORD from, DWORD to) {
        // A new file gets count 0, and its folder f + 1 marks which fill it came from.
        for (DWORD f = from; f < to; ++f) map.MeetFile(f, f + 1, 0);
    };
    auto holds = [](const CHitMap& map, DWORD from, DWORD to) {
        for (DWORD f = from; f < to; ++f) {
            const SearchHit* hit = map.Lookup(f);
            if (!hit || hit->pFolder != f + 1) return false;
        }
        return true;
    };
    CHitMap kept;
    {
        CHitMap first;
        fill(first, 0, kFiles);
        // A copy gets fresh slots. After first.RemoveAll, the refill of 5000..10000 reuses first's
        // freed slots and must leave copy intact.
        CHitMap copy(first);
        first.RemoveAll();
        fill(first, kFiles, 2 * kFiles);
        EXPECT_TRUE(holds(copy, 0, kFiles));
        // The swap passes copy's slots to kept. copy then holds kept's empty slots and fills 10
        // into them.
        kept.swap(copy);
        fill(copy, 0, 10);
        EXPECT_TRUE(holds(first, kFiles, 2 * kFiles));
        EXPECT_EQ(first.GetCount(), kFiles);
    }
    // first and copy are gone, yet kept's entries are still whole, because its slots went with it.
    EXPECT_EQ(kept.GetCount(), kFiles);
    EXPECT_TRUE(holds(kept, 0, kFiles));
    // Removes the 2500 even files, fills 5000 new ones partly into the freed slots, then adds the
    // even files back. That makes 2500 + 5000 + 2500 = 10000.
    for (DWORD f = 0; f < kFiles; f += 2) kept.RemoveKey(f);
    fill(kept, 2 * kFiles, 3 * kFiles);
    for (DWORD f = 0; f < kFiles; f += 2) kept.MeetFile(f, f + 1, 0);
    CHitMap moved(std::move(kept));
    // Copy assignment keeps kept's own allocator, which shares slots with moved, so RemoveAll on
    // moved must not disturb kept's copies.
    kept = moved;
    moved.RemoveAll();
    EXPECT_EQ(kept.GetCount(), 2 * kFiles);
    EXPECT_TRUE(holds(kept, 0, kFiles));
    EXPECT_TRUE(holds(kept, 2 * kFiles, 3 * kFiles));
}

TEST(HitMapTest, CountsStopAtTheLargestValue) {
    constexpr DWORD kMax = std::numeric_limits<DWORD>::max();
    EXPECT_EQ(CombinedHits(1, 2), 4u);
    EXPECT_EQ(CombinedHits(kMax - 1, 0), kMax);
    // kMax / 2 + 1 twice passes the cap, so the result is kMax.
    EXPECT_EQ(CombinedHits(kMax / 2 + 1, kMax / 2 + 1), kMax);
    EXPECT_EQ(CHitMap::BucketsFor(0), 1u);
    EXPECT_EQ(CHitMap::BucketsFor(100), 130u);
}

}  // namespace
