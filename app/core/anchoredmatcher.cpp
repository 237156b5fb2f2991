#include "anchoredmatcher.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// As the matcher reads a distance: longer ones are as good as none.
constexpr long kMaxDistance = 1000000000;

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
    const std::size_t kNone = npos;
    std::size_t anchor = kNone;
    std::size_t anchorReach = 0;
    std::vector<std::size_t> places;
    std::size_t reach = 0;
    for (std::size_t j = 0; j < chain.words.size(); ++j) {
        if (j > 0) {
            if (chain.links[j - 1] <= 0) break;
            // One more than the distance: after a one-letter word the next
            // word is sought from the separator after it.
            reach = SaturatingAdd(reach, static_cast<std::size_t>(chain.links[j - 1]) + 1);
        }
        if (!IsPlainWord(chain.words[j])) continue;
        const std::size_t most = anchor == kNone ? npos - 1 : places.size();
        std::vector<std::size_t> found = Occurrences(chain.words[j], most);
        if (anchor == kNone || found.size() < places.size()) {
            anchor = j;
            anchorReach = reach;
            places = std::move(found);
            if (places.empty()) return false;
        }
    }
    if (anchor == kNone) return CTextMatcher::FindGroup(inside, soundex);

    // Word starts before `tried` have been tried as the chain's start.
    std::size_t tried = 0;
    for (const std::size_t place : places) {
        std::size_t start = place;
        std::size_t words = 0;
        while (words < anchorReach) {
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

std::vector<std::size_t> CAnchoredMatcher::Occurrences(std::string_view word,
                                                       std::size_t most) const {
    const std::string_view text = GetTextView();
    if (m_folded.empty() && !text.empty()) {
        m_nSearchEnd = std::min(text.size(), std::strlen(text.data()));
        m_folded.resize(m_nSearchEnd);
        for (std::size_t i = 0; i < m_nSearchEnd; ++i)
            m_folded[i] = static_cast<char>(FoldByte(static_cast<BYTE>(text[i])));
    }
    std::vector<std::size_t> places;
    auto textAt = [&](std::size_t i) {
        return i < m_nSearchEnd ? static_cast<BYTE>(text[i]) : BYTE{0};
    };
    const char* base = m_folded.data();
    std::size_t from = 0;
    while (from + word.size() <= m_nSearchEnd && places.size() <= most) {
        const void* hit = memmem(base + from, m_nSearchEnd - from, word.data(), word.size());
        if (!hit) break;
        const std::size_t at = static_cast<const char*>(hit) - base;
        from = at + 1;
        if (at > 0 && IsWordChar(textAt(at - 1))) continue;
        if (IsWordChar(textAt(at + word.size()))) continue;
        bool letters = true;
        for (std::size_t k = 0; k < word.size() && letters; ++k)
            letters = IsWordChar(textAt(at + k));
        if (letters) places.push_back(at);
    }
    return places;
}

std::size_t CAnchoredMatcher::PreviousWordStart(std::size_t pos) const {
    const std::string_view text = GetTextView();
    std::size_t q = pos;
    while (q > 0 && !IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    if (q == 0) return npos;
    while (q > 0 && IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    return q;
}
