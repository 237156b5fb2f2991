#include "query/wordwildcard.h"

#include <cstdint>
#include <vector>

namespace {

class Matcher {
public:
    Matcher(std::string_view word, std::string_view pattern, WildcardRules rules)
        : m_word(word), m_pattern(pattern), m_rules(rules) {
        // Several stars could retry the same tails again and again; remember
        // the tails already tried so a hostile pattern stays polynomial.
        int stars = 0;
        for (char c : pattern)
            if (IsStar(c)) ++stars;
        if (stars > 1) m_memo.assign((pattern.size() + 1) * (word.size() + 1), kUnknown);
    }

    bool Match(std::size_t p, std::size_t w) {
        if (m_memo.empty()) return Walk(p, w);
        std::int8_t& known = m_memo[p * (m_word.size() + 1) + w];
        if (known == kUnknown) known = Walk(p, w) ? kYes : kNo;
        return known == kYes;
    }

private:
    static constexpr std::int8_t kUnknown = -1, kNo = 0, kYes = 1;

    bool IsStar(char c) const { return c == '*' && m_rules.starIsWild; }
    bool IsQuestion(char c) const { return c == '?' && m_rules.questionIsWild; }

    bool Walk(std::size_t p, std::size_t w) {
        while (p < m_pattern.size() && w < m_word.size()) {
            const char c = m_pattern[p];
            if (IsStar(c)) {
                if (p + 1 == m_pattern.size()) return true;
                const char next = m_pattern[p + 1];
                for (std::size_t at = w; at < m_word.size(); ++at)
                    if (m_word[at] == next && Match(p + 1, at)) return true;
                return false;
            }
            if (c != m_word[w] && !IsQuestion(c)) break;
            ++p;
            ++w;
        }
        while (p < m_pattern.size() && (IsStar(m_pattern[p]) || IsQuestion(m_pattern[p]))) ++p;
        return p == m_pattern.size() && w == m_word.size();
    }

    std::string_view m_word;
    std::string_view m_pattern;
    WildcardRules m_rules;
    std::vector<std::int8_t> m_memo;
};

}  // namespace

bool MatchWordWildcard(std::string_view word, std::string_view pattern, WildcardRules rules) {
    return Matcher(word, pattern, rules).Match(0, 0);
}

bool HasWildcard(std::string_view term, WildcardRules rules) {
    for (char c : term)
        if ((c == '*' && rules.starIsWild) || (c == '?' && rules.questionIsWild)) return true;
    return false;
}
