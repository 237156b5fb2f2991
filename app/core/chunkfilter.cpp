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

bool IsPlainByte(BYTE c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::size_t npos = wide::npos;

// The first place from from on where word (folded) stands in p[0, n) in
// either case, its first byte at most at lastStart; npos when none.
std::size_t FindFolded(const BYTE* p, std::size_t n, std::string_view word, std::size_t from,
                       std::size_t lastStart) {
    const std::size_t size = word.size();
    if (size == 0 || n < size) return npos;
    if (HasWideScans()) return wide::FindFolded(p, n, word, from, lastStart);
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
    std::size_t i = from;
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
        for (; mask; mask &= mask - 1) {
            const std::size_t j = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (at(j)) return j;
        }
    }
#endif
    for (; i <= lastStart; ++i)
        if ((p[i] | 0x20) == first && (p[i + size - 1] | 0x20) == last && at(i)) return i;
    return npos;
}

bool HoldsFolded(const BYTE* p, std::size_t n, std::string_view word, std::size_t lastStart) {
    return FindFolded(p, n, word, 0, lastStart) != npos;
}

std::string Folded(std::string_view word) {
    std::string folded;
    for (const char c : word) folded += static_cast<char>(FoldAscii(static_cast<BYTE>(c)));
    return folded;
}

// What an entity's name is made of.
bool IsNameByte(BYTE c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

bool IsAscii(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return static_cast<BYTE>(c) < 0x80; });
}

// How far from a word the filter looks for the words beside it: markup
// between two words is seldom longer.
constexpr std::size_t kWindow = 512;

// Collects the plain words of every group of a phrase, each with the plain
// words the chain holds right beside it; a group without one made of ASCII
// bytes leaves the filter unusable.
class CGroupWords : public CAnchoredMatcher {
public:
    CGroupWords(const BYTE* wordChars, int nearCount)
        : CAnchoredMatcher(std::string_view(""), wordChars, nearCount) {}
    struct GroupWord {
        std::string word, before, after;
    };
    mutable std::vector<std::vector<GroupWord>> groups;
    mutable bool usable = true;

protected:
    bool FindGroup(std::string_view inside, bool soundex) const override {
        std::vector<GroupWord> words;
        Chain chain;
        if (ReadChain(inside, soundex, chain)) {
            // A link of one after a word of two letters or more: the next
            // word is the one after it (after one letter, the next two).
            auto beside = [&](std::size_t left) {
                return chain.links[left] == 1 && chain.words[left].size() >= 2 &&
                       IsPlainWord(chain.words[left]) && IsPlainWord(chain.words[left + 1]) &&
                       IsAscii(chain.words[left]) && IsAscii(chain.words[left + 1]);
            };
            for (std::size_t j = 0; j < chain.words.size(); ++j) {
                const std::string_view word = chain.words[j];
                if (!IsPlainWord(word) || !IsAscii(word)) continue;
                GroupWord w{std::string(word), {}, {}};
                if (j > 0 && beside(j - 1)) w.before = Folded(chain.words[j - 1]);
                if (j + 1 < chain.words.size() && beside(j)) w.after = Folded(chain.words[j + 1]);
                words.push_back(std::move(w));
            }
        }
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
    for (const std::vector<CGroupWords::GroupWord>& group : collect.groups) {
        std::vector<Word> words;
        for (const CGroupWords::GroupWord& word : group) {
            words.push_back({Folded(word.word), word.before, word.after, {}});
            m_bNeighbours = m_bNeighbours || !word.before.empty() || !word.after.empty();
        }
        m_choices.push_back(std::move(words));
    }
}

void CChunkFilter::Decide(const BYTE* bytes, std::size_t n) {
    // Any word of a chain decides soundly; the one with the fewest places
    // in the first chunk (the longer of words as rare) keeps the fewest.
    // Longer words are counted first, each only as far as it may still win.
    auto places = [&](const Word& w, std::size_t enough) {
        std::size_t count = 0;
        for (std::size_t at = FindFolded(bytes, n, w.folded, 0, n); at != npos && count < enough;
             at = FindFolded(bytes, n, w.folded, at + 1, n)) {
            const std::size_t end = at + w.folded.size();
            count += !((at > 0 && IsLetter(bytes[at - 1])) || (end < n && IsLetter(bytes[end])));
        }
        return count;
    };
    for (std::vector<Word>& choice : m_choices) {
        std::stable_sort(choice.begin(), choice.end(), [](const Word& a, const Word& b) {
            return a.folded.size() > b.folded.size();
        });
        constexpr std::size_t kEnough = 64;
        std::size_t best = 0, fewest = kEnough + 1;
        for (std::size_t i = 0; i < choice.size() && fewest > 0; ++i) {
            const std::size_t count = places(choice[i], fewest);
            if (count < fewest) {
                best = i;
                fewest = count;
            }
        }
        std::rotate(choice.begin(), choice.begin() + best, choice.begin() + best + 1);
    }
    // The words that decide first, one per group; then, for a text of one
    // chunk, the group's others, each of which the chunk must hold as well.
    for (std::vector<Word>& choice : m_choices) m_words.push_back(std::move(choice.front()));
    m_nDeciders = m_words.size();
    for (std::size_t g = 0; g < m_choices.size(); ++g)
        for (std::size_t i = 1; i < m_choices[g].size(); ++i) {
            m_choices[g][i].group = g;
            m_words.push_back(std::move(m_choices[g][i]));
        }
    TakeLetters();
    m_choices.clear();
}

void CChunkFilter::TakeLetters() {
    std::fill(std::begin(m_inWords), std::end(m_inWords), false);
    std::fill(std::begin(m_firsts), std::end(m_firsts), false);
    m_nLongest = 0;
    for (const Word& w : m_words) {
        m_nLongest = std::max(m_nLongest, w.folded.size());
        for (const char c : w.folded) {
            m_inWords[static_cast<BYTE>(c)] = true;
            if (c >= 'a' && c <= 'z') m_inWords[static_cast<BYTE>(c - 0x20)] = true;
        }
        const BYTE first = static_cast<BYTE>(w.folded.front());
        m_firsts[first] = true;
        if (first >= 'a' && first <= 'z') m_firsts[first - 0x20] = true;
    }
}

void CChunkFilter::Mark(std::vector<bool>& chunks, std::size_t k) const {
    if (chunks.size() <= k) chunks.resize(k + 1);
    chunks[k] = true;
}

void CChunkFilter::Add(const char* text, std::size_t n, bool undecodedUtf8, int tagDepth) {
    if (!m_bUsable) return;
    const std::size_t k = m_nChunks++;
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    m_pChars = undecodedUtf8 ? m_asciiWordChars : m_wordChars;
    m_nTagDepth = tagDepth;
    // The converter drops a lone letter as noise unless the chunk begins as
    // plain text (undecoded, a byte above 0x7F may decode to one that is).
    m_bPlainStart = std::all_of(bytes, bytes + std::min<std::size_t>(n, 24), IsPlainByte);
    if (k == 0) {
        Decide(bytes, n);
    } else if (k == 1 && m_words.size() > m_nDeciders) {
        // A text of more chunks may hold a match across two of them, or
        // farther: the words that decide decide alone.
        m_words.resize(m_nDeciders);
        TakeLetters();
    }
    FindWords(bytes, n, k, 0, m_nDeciders);
    FindHazards(bytes, n, k);
    // Decoding drops a zero-width no-break space, which joins what stands on
    // either side (a byte-order mark at the file's start joins nothing).
    if (undecodedUtf8 && FindNoBreakSpace(bytes, n, k)) {
        if (k > 0) Mark(m_hazards, k - 1);
        Mark(m_hazards, k);
    }
    if (m_bHtml) FindJoins(bytes, n, k);
    FindJoinAtEnd(bytes, n, k);
    // The others of a group are looked for only where the one that decides
    // was found.
    for (std::size_t i = m_nDeciders; i < m_words.size(); ++i)
        if (m_words[m_words[i].group].chunks.size() > k && m_words[m_words[i].group].chunks[k])
            FindWords(bytes, n, k, i, i + 1);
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

void CChunkFilter::FindWords(const BYTE* bytes, std::size_t n, std::size_t k,
                             std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        Word& w = m_words[i];
        w.looked = true;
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
        DepthMark mark{0, m_nTagDepth};
        for (std::size_t at = FindFolded(bytes, n, w.folded, 0, n); at != npos;
             at = FindFolded(bytes, n, w.folded, at + 1, n)) {
            if (MayStandAt(bytes, n, at, w, mark)) {
                Mark(w.chunks, k);
                break;
            }
        }
    }
}

bool CChunkFilter::MayStandAt(const BYTE* bytes, std::size_t n, std::size_t at, const Word& w,
                              DepthMark& mark) {
    const std::size_t end = at + w.folded.size();
    // A letter beside it shows with it: a longer word.
    if ((at > 0 && IsLetter(bytes[at - 1])) || (end < n && IsLetter(bytes[end]))) return false;
    const DepthMark known = mark;
    if (m_bHtml) {
        // The converter counts the tags from the chunk's start.
        mark = {at, TagDepthAfter(bytes + mark.at, at - mark.at, mark.depth)};
        if (mark.depth > 0) return false;
    }
    if (!w.before.empty()) {
        const std::size_t from = at > kWindow ? at - kWindow : 0;
        // Most often no markup stands between the word and the one before:
        // what lies between shows as the word does.
        Answer answer = WalkBack(bytes, n, from, at, w.before, [&](std::size_t i) {
            return m_bHtml && (bytes[i] == '<' || bytes[i] == '>') ? -1 : 1;
        });
        if (answer == Answer::kUnknown) {
            // Which bytes show, counted on from where the depth is known.
            const std::size_t start = std::max(from, known.at);
            int depth = TagDepthAfter(bytes + known.at, start - known.at, known.depth);
            m_shown.resize(at - start);
            for (std::size_t i = start; i < at; ++i) {
                const BYTE c = bytes[i];
                const bool opens = c == '<';
                const bool closes = c == '>' && depth > 0;
                m_shown[i - start] = !opens && !closes && depth == 0;
                depth += opens ? 1 : closes ? -1 : 0;
            }
            answer = WalkBack(bytes, n, start, at, w.before,
                              [&](std::size_t i) { return m_shown[i - start] ? 1 : 0; });
        }
        if (answer == Answer::kNo) return false;
    }
    return w.after.empty() || AfterMayBe(bytes, n, end, w.after);
}

bool CChunkFilter::EntityMayBeLetter(const char* name, std::size_t length) const {
    if (length == 0 || name[0] != '#') return m_bEntityLetters;
    // A NUL would end the text there: whatever comes of that is left to the
    // converted text.
    const BYTE c = DecodeNumericEntity(name);
    return c == 0 || (c < 0x80 && IsWordChar(c));
}

// Past markup, separators and bytes above 0x7F (which may show as anything
// but an ASCII letter) to the first letter that shows; an entity that may be
// a letter (or a NUL, which would end the text there) leaves the answer to
// the converted text, as does the window's edge.
bool CChunkFilter::AfterMayBe(const BYTE* bytes, std::size_t n, std::size_t end,
                              const std::string& want) const {
    const char* text = reinterpret_cast<const char*>(bytes);
    const std::size_t to = std::min(n, end + kWindow);
    int depth = 0;  // the word itself shows
    for (std::size_t i = end; i < to;) {
        const BYTE c = bytes[i];
        if (m_bHtml && (c == '<' || (c == '>' && depth > 0))) {
            depth += c == '<' ? 1 : -1;
            ++i;
            continue;
        }
        if (depth > 0 || c >= 0x80) {
            ++i;
            continue;
        }
        if (c == 0) return true;
        std::size_t nameLength = 0;
        if (m_bHtml && c == '&' &&
            ScanEntity(text + i + 1, n - i - 1, &nameLength) == EntityScan::kEntity) {
            if (EntityMayBeLetter(text + i + 1, nameLength)) return true;
            i += nameLength + 2;
            continue;
        }
        if (IsLetter(c)) {
            std::size_t e = i;
            while (e < to && e - i <= want.size() && IsLetter(bytes[e])) ++e;
            return RunMayBeIn(bytes, i, e, want);
        }
        ++i;
    }
    return true;
}

template <class Shown>
CChunkFilter::Answer CChunkFilter::WalkBack(const BYTE* bytes, std::size_t n, std::size_t from,
                                            std::size_t at, const std::string& want,
                                            Shown shown) const {
    const char* text = reinterpret_cast<const char*>(bytes);
    for (std::size_t i = at; i > from;) {
        const BYTE c = bytes[--i];
        const int s = shown(i);
        if (s < 0) return Answer::kUnknown;
        if (s == 0 || c >= 0x80) continue;
        if (c == 0) return Answer::kMay;
        if (m_bHtml && c == ';') {
            // The '&' of an entity that ends here.
            std::size_t amp = i;
            while (amp > from && i - amp <= kMaxEntityName + 1 && IsNameByte(bytes[amp - 1])) --amp;
            // A name that may begin before the window may be an entity's.
            if (amp == from) return Answer::kMay;
            std::size_t nameLength = 0;
            if (bytes[amp - 1] == '&' && shown(amp - 1) > 0 &&
                ScanEntity(text + amp, n - amp, &nameLength) == EntityScan::kEntity &&
                amp + nameLength == i) {
                if (EntityMayBeLetter(text + amp, nameLength)) return Answer::kMay;
                i = amp - 1;
                continue;
            }
        }
        if (IsLetter(c)) {
            std::size_t b = i + 1;
            while (b > from && i + 1 - b <= want.size() && IsLetter(bytes[b - 1])) --b;
            return RunMayBeIn(bytes, b, i + 1, want) ? Answer::kMay : Answer::kNo;
        }
    }
    return Answer::kMay;
}

bool CChunkFilter::RunMayBeIn(const BYTE* bytes, std::size_t begin, std::size_t end,
                              const std::string& want) const {
    const std::size_t length = end - begin;
    if (length > want.size()) return false;
    // A lone letter may be dropped as noise, and the word beside be another.
    if (length == 1 && !m_bPlainStart) return true;
    for (std::size_t s = 0; s + length <= want.size(); ++s) {
        std::size_t i = 0;
        while (i < length && static_cast<char>(FoldAscii(bytes[begin + i])) == want[s + i]) ++i;
        if (i == length) return true;
    }
    return false;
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
    for (std::size_t g = 0; g < m_nDeciders; ++g) {
        const Word& w = m_words[g];
        for (std::size_t k = 0; k < w.chunks.size() && k < m_nChunks; ++k)
            if (w.chunks[k]) kept[k] = true;
    }
    // A text of one chunk: it holds no match of a group where it holds
    // not every word of it.
    if (m_nChunks == 1 && !kept.empty() && kept[0]) {
        std::vector<bool> held(m_nDeciders, true);
        for (std::size_t i = m_nDeciders; i < m_words.size(); ++i) {
            const Word& w = m_words[i];
            if (w.looked && (w.chunks.empty() || !w.chunks[0])) held[w.group] = false;
        }
        kept[0] = false;
        for (std::size_t g = 0; g < m_nDeciders; ++g)
            if (held[g] && !m_words[g].chunks.empty() && m_words[g].chunks[0]) kept[0] = true;
    }
    for (std::size_t k = 0; k < m_hazards.size() && k < m_nChunks; ++k)
        if (m_hazards[k]) kept[k] = true;
    return kept;
}
