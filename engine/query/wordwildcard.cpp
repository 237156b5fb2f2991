/*
 * Matches a word against a wildcard pattern by walking both from their starts. At a star it
 * resumes at each later position holding the next pattern character in turn. With two or more
 * stars, Match remembers each (pattern, word) position pair, so each tail is walked at most once.
 */
#include "query/wordwildcard.h"

namespace {

constexpr std::int8_t kUnknown = -1, kNo = 0, kYes = 1;

}  // namespace

CWordWildcard::CWordWildcard(std::string_view pattern, WildcardRules rules)
    : m_pattern(pattern), m_rules(rules) {
    int stars = 0;
    for (char c : m_pattern)
        if (IsStar(c)) ++stars;
    // With one star every try ends without another choice; with several the
    // same tails could be tried again and again.
    m_bMemo = stars > 1;
}

bool CWordWildcard::Matches(std::string_view word) {
    m_word = word;
    // One byte per pair of positions, p from 0 to the pattern's size and w from 0 to the word's,
    // reset for each word.
    if (m_bMemo) m_memo.assign((m_pattern.size() + 1) * (word.size() + 1), kUnknown);
    return Match(0, 0);
}

bool CWordWildcard::Match(std::size_t p, std::size_t w) {
    if (!m_bMemo) return Walk(p, w);
    std::int8_t& known = m_memo[p * (m_word.size() + 1) + w];
    if (known == kUnknown) known = Walk(p, w) ? kYes : kNo;
    return known == kYes;
}

bool CWordWildcard::Walk(std::size_t p, std::size_t w) {
    while (p < m_pattern.size() && w < m_word.size()) {
        const char c = m_pattern[p];
        if (IsStar(c)) {
            // A trailing star takes whatever remains of the word.
            if (p + 1 == m_pattern.size()) return true;
            const char next = m_pattern[p + 1];
            // Only positions holding the next character are tried, even when that character is
            // '?', so "c*?" fails on "cat" but fits "ca?".
            for (std::size_t at = m_word.find(next, w); at != std::string_view::npos;
                 at = m_word.find(next, at + 1))
                if (Match(p + 1, at)) return true;
            return false;
        }
        if (c != m_word[w] && !IsQuestion(c)) break;
        ++p;
        ++w;
    }
    while (p < m_pattern.size() && (IsStar(m_pattern[p]) || IsQuestion(m_pattern[p]))) ++p;
    return p == m_pattern.size() && w == m_word.size();
}

bool MatchWordWildcard(std::string_view word, std::string_view pattern, WildcardRules rules) {
    return CWordWildcard(pattern, rules).Matches(word);
}

bool HasWildcard(std::string_view term, WildcardRules rules) {
    for (char c : term)
        if ((c == '*' && rules.starIsWild) || (c == '?' && rules.questionIsWild)) return true;
    return false;
}
