// MatchWordWildcard: whether a word of the word store matches a query term
// with the wildcards '*' (any run, also none) and '?' (one character, or none
// at the end of the pattern). Characters compare exactly: the phrase and the
// stored words are both lower case. A '*' or '?' that the index counts as a
// word character is no wildcard and matches only itself. A '*' followed by a
// character continues only where the word holds that character, so "*?" and
// "**" never skip ahead of a literal. Pure function; any thread. Time is
// bounded by pattern length x word length squared, whatever the pattern.
#pragma once

#include <string_view>

struct WildcardRules {
    bool starIsWild = true;
    bool questionIsWild = true;
};

bool MatchWordWildcard(std::string_view word, std::string_view pattern, WildcardRules rules);

// True when the term holds a character that is a wildcard under the rules.
bool HasWildcard(std::string_view term, WildcardRules rules);
