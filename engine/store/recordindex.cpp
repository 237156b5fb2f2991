/*
 * An open-addressed table with linear probing. Insert keeps it at most half full by calling Grow,
 * which rehashes every used slot into twice as many slots, and Slot picks the first slot to probe.
 */
#include "store/recordindex.h"

#include <cstdint>

void CRecordIndex::Start() {
    Clear();
    m_bBuilt = true;
}

void CRecordIndex::Clear() {
    m_bBuilt = false;
    m_hashes.clear();
    m_hashes.shrink_to_fit();
    m_offsets.clear();
    m_offsets.shrink_to_fit();
    m_nSlots = 0;
    m_nShift = 64;
    m_nCount = 0;
    m_nIndexedEnd = 0;
}

std::size_t CRecordIndex::Slot(DWORD hash) const {
    // Fibonacci hashing: the stores' own hashes are weak in their low bits.
    return std::size_t((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> m_nShift);
}

void CRecordIndex::Insert(DWORD hash, DWORD offset) {
    // Example: with 512 entries in 1024 slots, the 513th gives 1026 > 1024, so the table doubles
    // first; a free slot therefore always ends the probe loop.
    if ((m_nCount + 1) * 2 > m_nSlots) Grow();
    std::size_t i = Slot(hash);
    while (m_offsets[i] != 0) i = (i + 1) & (m_nSlots - 1);
    m_hashes[i] = hash;
    m_offsets[i] = offset;
    ++m_nCount;
}

void CRecordIndex::Grow() {
    std::vector<DWORD> hashes = std::move(m_hashes);
    std::vector<DWORD> offsets = std::move(m_offsets);
    const std::size_t old = m_nSlots;
    m_nSlots = old == 0 ? 1024 : old * 2;
    m_nShift = 64;
    // The shift is 64 minus log2 of the slot count: 1024 slots leave 54, so Slot yields the top 10
    // bits, 0 to 1023.
    for (std::size_t n = m_nSlots; n > 1; n >>= 1) --m_nShift;
    m_hashes.assign(m_nSlots, 0);
    m_offsets.assign(m_nSlots, 0);
    for (std::size_t j = 0; j < old; ++j) {
        if (offsets[j] == 0) continue;
        std::size_t i = Slot(hashes[j]);
        while (m_offsets[i] != 0) i = (i + 1) & (m_nSlots - 1);
        m_hashes[i] = hashes[j];
        m_offsets[i] = offsets[j];
    }
}
