// CWordWildcard: a query term with the wildcards '*' (any run, also none)
// and '?' (one character, or none at the end of the pattern), matched against
// the words of the word store. Characters compare exactly: the phrase and the
// stored words are both lower case. A '*' or '?' that the index counts as a
// word character is no wildcard and matches only itself. A '*' followed by a
// character continues only where the word holds that character, so "*?" and
// "**" never skip ahead of a literal. Time per word is bounded by pattern
// length x word length squared, whatever the pattern. Made once per term and
// matched against many words; one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WildcardRules {
    bool starIsWild = true;
    bool questionIsWild = true;
};

class CWordWildcard {
public:
    CWordWildcard(std::string_view pattern, WildcardRules rules);
    bool Matches(std::string_view word);

private:
    bool IsStar(char c) const { return c == '*' && m_rules.starIsWild; }
    bool IsQuestion(char c) const { return c == '?' && m_rules.questionIsWild; }
    bool Match(std::size_t p, std::size_t w);
    bool Walk(std::size_t p, std::size_t w);

    std::string m_pattern;
    WildcardRules m_rules;
    bool m_bMemo = false;  // several stars: remember the tails already tried
    std::string_view m_word;
    std::vector<std::int8_t> m_memo;
};

bool MatchWordWildcard(std::string_view word, std::string_view pattern, WildcardRules rules);

// True when the term holds a character that is a wildcard under the rules.
bool HasWildcard(std::string_view term, WildcardRules rules);
