#include "anchoredmatcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// As the matcher reads a distance: longer ones are as good as none.
constexpr long kMaxDistance = 1000000000;
// How common a letter is in text, most common first: the scan looks for a
// word's least common letter. Other bytes count as rarer than any letter.
int LetterRank(char c) {
    static constexpr char kByFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
    const char* at = std::strchr(kByFrequency, c);
    return c != 0 && at ? static_cast<int>(sizeof kByFrequency - (at - kByFrequency)) : 0;
}

BYTE FoldByte(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 0x20);
    return c;
}

std::size_t SaturatingAdd(std::size_t a, std::size_t b) {
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                           : a + b;
}

}  // namespace

bool CAnchoredMatcher::FindGroup(std::string_view inside, bool soundex) const {
    // Characters the chain's syntax is made of must not be word characters,
    // or the chain would read differently in the matcher.
    const bool plainSyntax = !IsWordChar(0) && !IsWordChar(' ') && !IsWordChar('<') &&
                             !IsWordChar('+') && !IsWordChar('*') && !IsWordChar('?');
    Chain chain;
    if (soundex || !plainSyntax || !ParseChain(inside, chain))
        return CTextMatcher::FindGroup(inside, soundex);

    // The anchor: the plain word with the fewest places among those whose
    // distance from the chain's first word is bounded. Words before the
    // anchor stand within `reach` words before it.
    struct Candidate {
        std::string_view word;
        std::size_t reach;
    };
    std::vector<Candidate> candidates;
    std::size_t reach = 0;
    for (std::size_t j = 0; j < chain.words.size(); ++j) {
        if (j > 0) {
            if (chain.links[j - 1] <= 0) break;
            // One more than the distance: after a one-letter word the next
            // word is sought from the separator after it.
            reach = SaturatingAdd(reach, static_cast<std::size_t>(chain.links[j - 1]) + 1);
        }
        if (IsPlainWord(chain.words[j])) candidates.push_back({chain.words[j], reach});
    }
    if (candidates.empty()) return CTextMatcher::FindGroup(inside, soundex);
    Candidate anchor = candidates.front();
    if (candidates.size() > 1) {
        std::size_t fewest = npos;
        for (const Candidate& c : candidates) {
            const std::size_t count = CountOccurrences(c.word, fewest);
            if (count < fewest) {
                fewest = count;
                anchor = c;
            }
            if (fewest == 0) return false;
        }
    }

    // Word starts before `tried` have been tried as the chain's start; the
    // places are taken one by one, so an early match ends the scan.
    std::size_t tried = 0;
    for (std::size_t place = NextOccurrence(anchor.word, 0); place != npos;
         place = NextOccurrence(anchor.word, place + 1)) {
        std::size_t start = place;
        std::size_t words = 0;
        while (words < anchor.reach) {
            const std::size_t before = PreviousWordStart(start);
            if (before == npos || before < tried) break;
            start = before;
            ++words;
        }
        // The matcher's limit 0 means no limit: one word more does no harm,
        // a match there is a match anywhere.
        const int limit = static_cast<int>(std::clamp<std::size_t>(words, 1, kMaxDistance));
        if (FindPhrase(start, inside, false, limit, false) != npos) return true;
        tried = place + 1;
    }
    return false;
}

// The grammar the rewrite gives a chain: words joined by " <N ", blanks
// around them. Anything else is left to the plain matcher.
bool CAnchoredMatcher::ParseChain(std::string_view inside, Chain& chain) const {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < inside.size() && inside[i] == ' ') ++i;
    };
    auto word = [&] {
        const std::size_t start = i;
        while (i < inside.size() &&
               (IsWordChar(static_cast<BYTE>(inside[i])) || inside[i] == '*' || inside[i] == '?'))
            ++i;
        chain.words.push_back(inside.substr(start, i - start));
        return i > start;
    };
    skipBlanks();
    if (!word()) return false;
    for (;;) {
        skipBlanks();
        if (i >= inside.size()) return true;
        if (inside[i] != '<') return false;
        ++i;
        long n = 0;
        bool digits = false;
        while (i < inside.size() && inside[i] >= '0' && inside[i] <= '9') {
            digits = true;
            n = std::min(kMaxDistance, n * 10 + (inside[i] - '0'));
            ++i;
        }
        chain.links.push_back(digits ? n : GetNearCount());
        skipBlanks();
        if (!word()) return false;
    }
}

bool CAnchoredMatcher::IsPlainWord(std::string_view word) const {
    return word.find_first_of("*?") == std::string_view::npos;
}

std::size_t CAnchoredMatcher::CountOccurrences(std::string_view word, std::size_t most) const {
    std::size_t count = 0;
    for (std::size_t at = NextOccurrence(word, 0); at != npos && count < most;
         at = NextOccurrence(word, at + 1))
        ++count;
    return count;
}

std::size_t CAnchoredMatcher::NextOccurrence(std::string_view word, std::size_t from) const {
    const std::string_view text = GetTextView();
    if (word.empty()) return npos;
    // The matcher never looks past the first NUL, and neither does the scan.
    if (m_nScanEnd == npos) {
        const void* nul = std::memchr(text.data(), 0, text.size());
        m_nScanEnd = nul ? static_cast<const char*>(nul) - text.data() : text.size();
    }
    const std::size_t end = m_nScanEnd;
    // The scan looks for the word's least common letter, in both cases, with
    // memchr over the text itself: no folded copy is made.
    std::size_t key = 0;
    for (std::size_t k = 1; k < word.size(); ++k)
        if (LetterRank(word[k]) < LetterRank(word[key])) key = k;
    const BYTE folded = static_cast<BYTE>(word[key]);
    BYTE forms[2];
    int nForms = 0;
    if (FoldByte(folded) == folded) forms[nForms++] = folded;
    if (folded >= 0x20 && FoldByte(static_cast<BYTE>(folded - 0x20)) == folded)
        forms[nForms++] = static_cast<BYTE>(folded - 0x20);
    if (nForms == 0) return npos;  // no text byte folds to it

    auto textAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<BYTE>(text[i]) : BYTE{0};
    };
    std::size_t next[2] = {npos, npos};  // the next place of each form, once sought
    std::size_t pos = from + key;        // where the key letter is sought from
    while (pos < end && pos - key + word.size() <= end) {
        std::size_t found = npos;
        for (int f = 0; f < nForms; ++f) {
            if (next[f] == npos || next[f] < pos) {
                const void* hit = std::memchr(text.data() + pos, forms[f], end - pos);
                next[f] = hit ? static_cast<const char*>(hit) - text.data() : end;
            }
            found = std::min(found, next[f]);
        }
        if (found >= end) return npos;
        pos = found + 1;
        const std::size_t at = found - key;
        if (at + word.size() > end) return npos;
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k)
            same = FoldByte(static_cast<BYTE>(text[at + k])) == static_cast<BYTE>(word[k]);
        if (!same) continue;
        bool whole = (at == 0 || !IsWordChar(textAt(at - 1))) && !IsWordChar(textAt(at + word.size()));
        for (std::size_t k = 0; k < word.size() && whole; ++k) whole = IsWordChar(textAt(at + k));
        if (whole) return at;
    }
    return npos;
}

std::size_t CAnchoredMatcher::PreviousWordStart(std::size_t pos) const {
    const std::string_view text = GetTextView();
    std::size_t q = pos;
    while (q > 0 && !IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    if (q == 0) return npos;
    while (q > 0 && IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    return q;
}
