// SearchHit and CHitMap: the result set of a search. One SearchHit per file
// record: the file, its folder record (0 for none) and its hit count; the
// results list shows nHits + 1 as the rank. Records are named by their text
// offset in the file store, never by pointer, since the store's view moves.
// The map promises no order. The document owns its map, an automation results
// object the map of its search; the query evaluation fills the map it is
// given and makes temporary maps for one step each.
//
// IntersectHits, SubtractHits and UniteHits combine two maps in place; they
// poll the host's stop request every 201 visited entries and throw
// CUserException when a stop was asked for (the first map then holds a
// partial result). One thread at a time (the user-interface thread).
#pragma once

#include <cstddef>
#include <unordered_map>

#include "base/types.h"
#include "query/hitnodes.h"

struct SearchHit {
    DWORD pFile = 0;    // file-store record; also the map key
    DWORD pFolder = 0;  // parent folder record, 0 when none
    DWORD nHits = 0;    // hit count
};

class CHitMap {
public:
    using Map = std::unordered_map<DWORD, SearchHit, std::hash<DWORD>, std::equal_to<DWORD>,
                                   CHitNodeAllocator<std::pair<const DWORD, SearchHit>>>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    // The document's map starts with this many buckets.
    static constexpr std::size_t kDefaultBuckets = 17;

    explicit CHitMap(std::size_t buckets = kDefaultBuckets) { m_map.rehash(buckets); }

    // Bucket count for a map made for a search over an index of `files`
    // records: (files x 13) / 10, at least 1, so it does not re-hash while
    // it fills.
    static std::size_t BucketsFor(DWORD files);

    // Re-hashes to at least this many buckets; the entries stay.
    void InitHashTable(std::size_t buckets) { m_map.rehash(buckets); }

    // The entry of a file; null when the map does not hold it. Valid until
    // the map changes.
    SearchHit* Lookup(DWORD file);
    const SearchHit* Lookup(DWORD file) const;
    bool Contains(DWORD file) const { return m_map.count(file) != 0; }
    // Adds or replaces the entry of hit.pFile.
    void SetAt(const SearchHit& hit) { m_map[hit.pFile] = hit; }
    // A term met the file count + 1 times: a new entry with count, or, for a
    // file the map holds already, its entry replaced with 2 x count + 1.
    // One lookup, as each posting of a search comes here.
    void MeetFile(DWORD file, DWORD folder, DWORD count) {
        const auto [it, added] = m_map.try_emplace(file, SearchHit{file, folder, count});
        if (!added) it->second = {file, folder, 2 * count + 1};
    }
    bool RemoveKey(DWORD file) { return m_map.erase(file) != 0; }
    void RemoveAll() { m_map.clear(); }

    std::size_t GetCount() const { return m_map.size(); }
    bool IsEmpty() const { return m_map.empty(); }
    std::size_t GetBucketCount() const { return m_map.bucket_count(); }

    // Walks the entries (pairs of file and SearchHit); erase returns the
    // entry after the removed one, so a walk may remove as it goes.
    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    iterator erase(const_iterator it) { return m_map.erase(it); }

    void swap(CHitMap& other) noexcept { m_map.swap(other.m_map); }

private:
    Map m_map;
};

// a + b + 1, stopping at the largest count instead of wrapping.
DWORD CombinedHits(DWORD a, DWORD b);

// A keeps the files that B holds too, each with A's count + B's count + 1
// (A's file and folder kept).
void IntersectHits(CHitMap& a, const CHitMap& b);
// A loses every file that B holds.
void SubtractHits(CHitMap& a, const CHitMap& b);
// A gains B's files; a file in both gets A's count + B's count + 1 (A's file
// and folder kept).
void UniteHits(CHitMap& a, const CHitMap& b);

// The host's stop poll of long loops: counts one visited entry and, each time
// the count passes 200, asks the host and throws CUserException on a stop.
class CStopPoll {
public:
    void Visit() {
        if (++m_nVisited > 200) Check();
    }
    // Asks the host now (and restarts the count).
    void Check();

private:
    unsigned m_nVisited = 0;
};
