// CRecordIndex: an in-memory table from a key hash to the text offsets of a
// store's records, kept beside a store while it is built or updated so that
// lookups cost the same for the millionth record as for the first. It holds
// offsets and hashes only; the store compares the texts, so the bytes on disk
// stay exactly as designed and the table can be dropped at any time. Owned by
// its store; same thread as the store.
#pragma once

#include <cstddef>
#include <vector>

#include "base/types.h"

class CRecordIndex {
public:
    bool IsBuilt() const { return m_bBuilt; }
    // Starts an empty table; records are then inserted in store order.
    void Start();
    void Clear();

    void Insert(DWORD hash, DWORD offset);
    // The smallest offset stored under the hash for which match(offset) is
    // true; 0 when none. The smallest is the earliest record, which is what a
    // walk along the record's chain finds first.
    template <class Match>
    DWORD FindFirst(DWORD hash, Match match) const {
        if (m_nSlots == 0) return 0;
        DWORD best = 0;
        for (std::size_t i = Slot(hash); m_offsets[i] != 0; i = (i + 1) & (m_nSlots - 1)) {
            const DWORD offset = m_offsets[i];
            if (m_hashes[i] == hash && (best == 0 || offset < best) && match(offset)) best = offset;
        }
        return best;
    }

    // Start of the first record not yet inserted (the store catches up from
    // here before each lookup).
    DWORD GetIndexedEnd() const { return m_nIndexedEnd; }
    void SetIndexedEnd(DWORD end) { m_nIndexedEnd = end; }

private:
    std::size_t Slot(DWORD hash) const;
    void Grow();

    bool m_bBuilt = false;
    std::vector<DWORD> m_hashes;
    std::vector<DWORD> m_offsets;  // 0 = free slot (no record has text offset 0)
    std::size_t m_nSlots = 0;      // a power of two, or 0
    unsigned m_nShift = 64;
    std::size_t m_nCount = 0;
    DWORD m_nIndexedEnd = 0;
};
