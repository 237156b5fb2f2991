#include "chunkfilter.h"

#include <algorithm>
#include <cstring>

#include "anchoredmatcher.h"
#include "bytescan.h"
#include "extract/htmlentity.h"
#include "widescan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

BYTE FoldAscii(BYTE c) { return c >= 'A' && c <= 'Z' ? static_cast<BYTE>(c + 0x20) : c; }

bool IsBlank(BYTE c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether word (folded) stands in p[0, n) in either case, its first byte at
// most at lastStart.
bool HoldsFolded(const BYTE* p, std::size_t n, std::string_view word, std::size_t lastStart) {
    const std::size_t size = word.size();
    if (size == 0 || n < size) return false;
    if (HasWideScans()) return wide::HoldsFolded(p, n, word, lastStart);
    lastStart = std::min(lastStart, n - size);
    auto at = [&](std::size_t i) {
        for (std::size_t k = 0; k < size; ++k)
            if (FoldAscii(p[i + k]) != static_cast<BYTE>(word[k])) return false;
        return true;
    };
    // Its first and last bytes sixteen places at a time: a byte with the
    // 0x20 bit set is the same in both cases' test, which the comparison of
    // the whole word then sorts out.
    const BYTE first = static_cast<BYTE>(word.front()) | 0x20;
    const BYTE last = static_cast<BYTE>(word.back()) | 0x20;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i wantFirst = _mm_set1_epi8(static_cast<char>(first));
    const __m128i wantLast = _mm_set1_epi8(static_cast<char>(last));
    for (; i + 16 <= lastStart + 1; i += 16) {
        const __m128i one =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), caseBit);
        const __m128i two = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + size - 1)), caseBit);
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(one, wantFirst), _mm_cmpeq_epi8(two, wantLast))));
        for (; mask; mask &= mask - 1)
            if (at(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
    }
#endif
    for (; i <= lastStart; ++i)
        if ((p[i] | 0x20) == first && (p[i + size - 1] | 0x20) == last && at(i)) return true;
    return false;
}

// Collects the plain words of every group of a phrase; a group without one
// made of ASCII bytes leaves the filter unusable.
class CGroupWords : public CAnchoredMatcher {
public:
    CGroupWords(const BYTE* wordChars, int nearCount)
        : CAnchoredMatcher(std::string_view(""), wordChars, nearCount) {}
    mutable std::vector<std::vector<std::string>> groups;
    mutable bool usable = true;

protected:
    bool FindGroup(std::string_view inside, bool soundex) const override {
        std::vector<std::string> words;
        for (const std::string_view word : PlainChainWords(inside, soundex))
            if (std::all_of(word.begin(), word.end(),
                            [](char c) { return static_cast<BYTE>(c) < 0x80; }))
                words.emplace_back(word);
        if (words.empty()) usable = false;
        groups.push_back(std::move(words));
        return false;
    }
};

}  // namespace

CChunkFilter::CChunkFilter(std::string_view phrase, bool soundex, const BYTE* wordChars,
                           int nearCount, bool html, bool entityLetters)
    : m_bHtml(html), m_bEntityLetters(entityLetters) {
    std::memcpy(m_wordChars, wordChars, sizeof m_wordChars);
    std::memcpy(m_asciiWordChars, wordChars, 0x80);
    const CGroupWords collect(wordChars, nearCount);
    collect.EvaluateLookingForEveryGroup(true, phrase, soundex);
    m_bUsable = collect.usable && !collect.groups.empty();
    if (!m_bUsable) return;
    for (const std::vector<std::string>& group : collect.groups) {
        std::vector<std::size_t> indexes;
        for (const std::string& word : group) {
            Word w;
            for (const char c : word)
                w.folded += static_cast<char>(FoldAscii(static_cast<BYTE>(c)));
            m_nLongest = std::max(m_nLongest, w.folded.size());
            for (const char c : w.folded) {
                m_inWords[static_cast<BYTE>(c)] = true;
                if (c >= 'a' && c <= 'z') m_inWords[static_cast<BYTE>(c - 0x20)] = true;
            }
            const BYTE first = static_cast<BYTE>(w.folded.front());
            m_firsts[first] = true;
            if (first >= 'a' && first <= 'z') m_firsts[first - 0x20] = true;
            indexes.push_back(m_words.size());
            m_words.push_back(std::move(w));
        }
        m_groups.push_back(std::move(indexes));
    }
}

void CChunkFilter::Mark(std::vector<bool>& chunks, std::size_t k) const {
    if (chunks.size() <= k) chunks.resize(k + 1);
    chunks[k] = true;
}

void CChunkFilter::Add(const char* text, std::size_t n, bool undecodedUtf8) {
    if (!m_bUsable) return;
    const std::size_t k = m_nChunks++;
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    m_pChars = undecodedUtf8 ? m_asciiWordChars : m_wordChars;
    FindWords(bytes, n, k);
    FindHazards(bytes, n, k);
    // Decoding drops a zero-width no-break space, which joins what stands on
    // either side (a byte-order mark at the file's start joins nothing).
    if (undecodedUtf8 && FindNoBreakSpace(bytes, n, k)) {
        if (k > 0) Mark(m_hazards, k - 1);
        Mark(m_hazards, k);
    }
    if (m_bHtml) FindJoins(bytes, n, k);
    FindJoinAtEnd(bytes, n, k);
    // The tail for the next chunk: the last bytes that a word across its
    // start could begin with.
    const std::size_t keep = m_nLongest - 1;
    if (n >= keep) {
        m_tail.assign(text + n - keep, keep);
    } else {
        m_tail.append(text, n);
        if (m_tail.size() > keep) m_tail.erase(0, m_tail.size() - keep);
    }
}

void CChunkFilter::FindWords(const BYTE* bytes, std::size_t n, std::size_t k) {
    for (Word& w : m_words) {
        // A word across the chunk's start: its bytes before it and after.
        const std::size_t size = w.folded.size();
        if (k > 0 && size > 1 && !m_tail.empty()) {
            const std::size_t before = std::min(m_tail.size(), size - 1);
            std::string joint = m_tail.substr(m_tail.size() - before);
            joint.append(reinterpret_cast<const char*>(bytes), std::min(n, size - 1));
            if (HoldsFolded(reinterpret_cast<const BYTE*>(joint.data()), joint.size(), w.folded,
                            before - 1)) {
                Mark(w.chunks, k - 1);
                Mark(w.chunks, k);
            }
        }
        if (HoldsFolded(bytes, n, w.folded, n)) Mark(w.chunks, k);
    }
}

bool CChunkFilter::FindNoBreakSpace(const BYTE* bytes, std::size_t n, std::size_t k) const {
    static constexpr char kSpace[] = "\xEF\xBB\xBF";
    const std::string_view text(reinterpret_cast<const char*>(bytes), n);
    for (std::size_t at = text.find(kSpace); at != std::string_view::npos;
         at = text.find(kSpace, at + 1))
        if (k > 0 || at > 0) return true;
    return false;
}

void CChunkFilter::FindHazards(const BYTE* bytes, std::size_t n, std::size_t k) {
    // What they make may begin in the chunk before.
    auto hazard = [&] {
        if (k > 0) Mark(m_hazards, k - 1);
        Mark(m_hazards, k);
    };
    if (std::memchr(bytes, 0, n) || (n >= 5 && std::memcmp(bytes, "{\\rtf", 5) == 0)) {
        hazard();
        return;
    }
    if (!m_bHtml) return;
    const char* text = reinterpret_cast<const char*>(bytes);
    for (const void* amp = std::memchr(text, '&', n); amp;) {
        const std::size_t i = static_cast<const char*>(amp) - text;
        std::size_t nameLength = 0;
        if (ScanEntity(text + i + 1, n - i - 1, &nameLength) == EntityScan::kEntity) {
            if (text[i + 1] != '#') {
                if (m_bEntityLetters) return hazard();
            } else {
                // The digits end at the ';' the scan found.
                const BYTE c = DecodeNumericEntity(text + i + 1);
                // A letter made so is a hazard only to the words it is in.
                if (c < 0x80 && IsWordChar(c))
                    for (Word& w : m_words)
                        if (w.folded.find(static_cast<char>(FoldAscii(c))) != std::string::npos) {
                            if (k > 0) Mark(w.chunks, k - 1);
                            Mark(w.chunks, k);
                        }
            }
        }
        amp = i + 1 < n ? std::memchr(text + i + 1, '&', n - i - 1) : nullptr;
    }
}

void CChunkFilter::JoinAt(const BYTE* bytes, std::size_t j, std::size_t n, std::size_t k) {
    // The piece before: the word characters before the markup, the chunk
    // before's last ones with them where they reach its start.
    std::size_t from = j;
    while (from > 0 && j - from < m_nLongest && IsWordChar(bytes[from - 1])) --from;
    std::string before(reinterpret_cast<const char*>(bytes) + from, j - from);
    bool fromTail = false;
    std::size_t t = m_tail.size();
    while (from == 0 && k > 0 && t > 0 && IsWordChar(static_cast<BYTE>(m_tail[t - 1])) &&
           before.size() < m_nLongest) {
        before.insert(before.begin(), m_tail[--t]);
        fromTail = true;
    }
    const std::vector<std::size_t> words = WordsBeginningWith(before);
    if (words.empty()) return;
    // The word begins in the piece before, whose chunk a range then starts
    // after: it reads on as far as the word and its match reach.
    auto mark = [&](std::size_t w) {
        if (fromTail) Mark(m_words[w].chunks, k - 1);
        Mark(m_words[w].chunks, k);
    };
    // The markup, as the converter counts it ('<' opens a tag, '>' closes
    // one when one is open), the blanks after it, and any markup after them.
    static constexpr BYTE kMarks[] = {'<', '>'};
    std::size_t i = j;
    for (;;) {
        int depth = 0;
        do {
            i += FindFirstOf(bytes + i, n - i, kMarks);
            if (i == n) break;
            depth += bytes[i] == '<' ? 1 : depth > 0 ? -1 : 0;
            ++i;
        } while (depth > 0);
        while (i < n && IsBlank(bytes[i])) ++i;
        if (i == n) {
            // What follows lies in the next chunk.
            for (const std::size_t w : words) mark(w);
            return;
        }
        if (bytes[i] != '<') break;
    }
    // The piece after: it goes on with the word, or another piece follows.
    std::string after;
    for (std::size_t a = i; a < n && after.size() < m_nLongest && IsWordChar(bytes[a]); ++a)
        after += static_cast<char>(FoldAscii(bytes[a]));
    if (after.empty()) return;
    for (const std::size_t w : words) {
        const std::string& word = m_words[w].folded;
        if (after.size() <= word.size() - before.size() &&
            word.compare(before.size(), after.size(), after) == 0)
            mark(w);
    }
}

void CChunkFilter::FindJoinAtEnd(const BYTE* bytes, std::size_t n, std::size_t k) {
    // Each chunk converts from a fresh start, where what comes before its
    // first word may show nothing: the word that ends the chunk before then
    // goes on in it, unless something showed after that word. A CR as the
    // chunk's last byte shows nothing, nor may an entity.
    std::size_t end = n;
    for (bool stripped = true; stripped && end > 0;) {
        stripped = false;
        if (bytes[end - 1] == '\r') {
            --end;
            stripped = true;
        } else if (m_bHtml && bytes[end - 1] == ';') {
            const char* text = reinterpret_cast<const char*>(bytes);
            for (std::size_t amp = end - 1; amp > 0 && end - amp <= kMaxEntityName + 2;) {
                std::size_t nameLength = 0;
                if (bytes[--amp] == '&' &&
                    ScanEntity(text + amp + 1, end - amp - 1, &nameLength) == EntityScan::kEntity &&
                    amp + 2 + nameLength == end) {
                    end = amp;
                    stripped = true;
                    break;
                }
            }
        }
    }
    std::size_t from = end;
    while (from > 0 && end - from < m_nLongest && IsWordChar(bytes[from - 1])) --from;
    std::string piece(reinterpret_cast<const char*>(bytes) + from, end - from);
    for (const std::size_t w : WordsBeginningWith(piece)) Mark(m_words[w].chunks, k);
}

std::vector<std::size_t> CChunkFilter::WordsBeginningWith(std::string& piece) const {
    // A piece as long as the longest word leaves no room for another.
    std::vector<std::size_t> words;
    if (piece.empty() || piece.size() >= m_nLongest || !m_firsts[static_cast<BYTE>(piece[0])])
        return words;
    for (char& c : piece) c = static_cast<char>(FoldAscii(static_cast<BYTE>(c)));
    for (std::size_t w = 0; w < m_words.size(); ++w)
        if (m_words[w].folded.size() > piece.size() &&
            m_words[w].folded.compare(0, piece.size(), piece) == 0)
            words.push_back(w);
    return words;
}

void CChunkFilter::FindJoins(const BYTE* bytes, std::size_t n, std::size_t k) {
    if (n == 0) return;
    if (HasWideScans()) {
        if (bytes[0] == '<' && TailInWord(k)) JoinAt(bytes, 0, n, k);
        m_places.clear();
        wide::MarksAfter(bytes, 1, n, '<', m_inWords, m_places);
        for (const std::size_t j : m_places) JoinAt(bytes, j, n, k);
        return;
    }
    // Each '<' after a character of the words, sixteen places at a time.
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('<');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        for (unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, open)));
             opens; opens &= opens - 1) {
            const std::size_t j = i + static_cast<std::size_t>(__builtin_ctz(opens));
            if (j > 0 ? m_inWords[bytes[j - 1]] : TailInWord(k)) JoinAt(bytes, j, n, k);
        }
    }
#endif
    for (; i < n; ++i)
        if (bytes[i] == '<' && (i > 0 ? m_inWords[bytes[i - 1]] : TailInWord(k)))
            JoinAt(bytes, i, n, k);
}

std::vector<bool> CChunkFilter::Kept() const {
    std::vector<bool> kept(m_nChunks, false);
    for (const std::vector<std::size_t>& group : m_groups) {
        // The word of the group kept in the fewest chunks.
        const Word* fewest = nullptr;
        std::size_t least = 0;
        for (const std::size_t index : group) {
            const Word& w = m_words[index];
            const auto count =
                static_cast<std::size_t>(std::count(w.chunks.begin(), w.chunks.end(), true));
            if (!fewest || count < least) {
                fewest = &w;
                least = count;
            }
        }
        for (std::size_t k = 0; k < fewest->chunks.size() && k < m_nChunks; ++k)
            if (fewest->chunks[k]) kept[k] = true;
    }
    for (std::size_t k = 0; k < m_hazards.size() && k < m_nChunks; ++k)
        if (m_hazards[k]) kept[k] = true;
    return kept;
}
