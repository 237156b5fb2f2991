/*
 * Implements CHitMap's lookups and bucket sizing, the capped count rule, and the three in-place
 * set operations. Each operation walks one map, looks its keys up in the other, and calls
 * CStopPoll::Visit once per visited entry so the host can stop a long walk.
 */
#include "query/hitmap.h"

#include <iterator>
#include <limits>

#include "base/exceptions.h"
#include "host/tovrinapp.h"

std::size_t CHitMap::BucketsFor(DWORD files) {
    // The multiplication is done in 64 bits so a large DWORD cannot overflow. For example 100
    // files give 130 buckets, and 0 files give 0, which is raised to 1.
    const std::size_t buckets = std::size_t(std::uint64_t(files) * 13 / 10);
    return buckets < 1 ? 1 : buckets;
}

SearchHit* CHitMap::Lookup(DWORD file) {
    auto it = m_map.find(file);
    return it == m_map.end() ? nullptr : &it->second;
}

const SearchHit* CHitMap::Lookup(DWORD file) const {
    auto it = m_map.find(file);
    return it == m_map.end() ? nullptr : &it->second;
}

DWORD CombinedHits(DWORD a, DWORD b) {
    constexpr DWORD kMax = std::numeric_limits<DWORD>::max();
    // The two tests rule out overflow in a + b + 1. For example 1 and 2 give 4, and kMax - 1 with
    // 0 gives kMax.
    if (a >= kMax - 1 || b >= kMax - 1 - a) return kMax;
    return a + b + 1;
}

void CStopPoll::Check() {
    // Resets the count so that the next check comes after another 201 visits.
    m_nVisited = 0;
    if (GetTovrinApp()->IsStopRequested()) throw CUserException();
}

void IntersectHits(CHitMap& a, const CHitMap& b) {
    CStopPoll poll;
    if (b.GetCount() < a.GetCount()) {
        // Walk the smaller map: a rare word after a common one costs little.
        CHitMap kept(b.GetCount());
        for (const auto& [file, hit] : b) {
            poll.Visit();
            if (const SearchHit* mine = a.Lookup(file))
                kept.SetAt({mine->pFile, mine->pFolder, CombinedHits(mine->nHits, hit.nHits)});
        }
        // A stop thrown before this swap leaves a untouched. The in-place branch below leaves a
        // partly trimmed.
        a.swap(kept);
        return;
    }
    for (auto it = a.begin(); it != a.end();) {
        poll.Visit();
        if (const SearchHit* other = b.Lookup(it->first)) {
            it->second.nHits = CombinedHits(it->second.nHits, other->nHits);
            ++it;
        } else {
            // erase returns the next entry, so the walk continues without a separate increment.
            it = a.erase(it);
        }
    }
}

void SubtractHits(CHitMap& a, const CHitMap& b) {
    CStopPoll poll;
    // Walks whichever map is smaller, so the cost follows the smaller count.
    if (a.GetCount() < b.GetCount()) {
        for (auto it = a.begin(); it != a.end();) {
            poll.Visit();
            it = b.Contains(it->first) ? a.erase(it) : std::next(it);
        }
        return;
    }
    for (const auto& entry : b) {
        poll.Visit();
        a.RemoveKey(entry.first);
    }
}

void UniteHits(CHitMap& a, const CHitMap& b) {
    CStopPoll poll;
    for (const auto& [file, hit] : b) {
        poll.Visit();
        if (SearchHit* mine = a.Lookup(file))
            mine->nHits = CombinedHits(mine->nHits, hit.nHits);
        else
            a.SetAt(hit);
    }
}
