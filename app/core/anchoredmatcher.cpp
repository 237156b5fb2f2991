#include "anchoredmatcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// As the matcher reads a distance: longer ones are as good as none.
constexpr long kMaxDistance = 1000000000;
// The folded copy grows by this much at first, then doubles: a match near
// the start folds little of a long text.
constexpr std::size_t kFoldBlock = 4096;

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

void CAnchoredMatcher::FoldMore() const {
    const std::string_view text = GetTextView();
    if (!m_pFolded) m_pFolded = std::make_unique_for_overwrite<char[]>(text.size() + 1);
    const std::size_t end = std::min(text.size(), m_nFolded + std::max(kFoldBlock, m_nFolded));
    for (; m_nFolded < end; ++m_nFolded) {
        const BYTE c = static_cast<BYTE>(text[m_nFolded]);
        if (c == 0) {
            m_bFoldedAll = true;
            return;
        }
        m_pFolded[m_nFolded] = static_cast<char>(FoldByte(c));
    }
    if (m_nFolded >= text.size()) m_bFoldedAll = true;
}

std::size_t CAnchoredMatcher::NextOccurrence(std::string_view word, std::size_t from) const {
    const std::string_view text = GetTextView();
    auto textAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<BYTE>(text[i]) : BYTE{0};
    };
    for (;;) {
        if (from + word.size() <= m_nFolded) {
            const char* base = m_pFolded.get();
            const void* hit = memmem(base + from, m_nFolded - from, word.data(), word.size());
            if (hit) {
                const std::size_t at = static_cast<const char*>(hit) - base;
                bool whole = (at == 0 || !IsWordChar(textAt(at - 1))) &&
                             !IsWordChar(textAt(at + word.size()));
                for (std::size_t k = 0; k < word.size() && whole; ++k)
                    whole = IsWordChar(textAt(at + k));
                if (whole) return at;
                from = at + 1;
                continue;
            }
            // What is folded holds none; a place may still end past it.
            from = m_nFolded - word.size() + 1;
        }
        if (m_bFoldedAll) return npos;
        FoldMore();
    }
}

std::size_t CAnchoredMatcher::PreviousWordStart(std::size_t pos) const {
    const std::string_view text = GetTextView();
    std::size_t q = pos;
    while (q > 0 && !IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    if (q == 0) return npos;
    while (q > 0 && IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    return q;
}
