// CTextMatcher: decides what the index cannot, namely where words stand. It
// rewrites a search phrase so that quoted phrases and the proximity operators
// ':', '<' and '>' become parenthesised chains "a <N b" (b begins within the N
// words after the start of a; no digits: the near count; 0: no limit), finds
// the next place in a display text where a word, wildcard word or chain
// matches, and evaluates a rewritten phrase over a whole text.
// A matcher is a light view: it does not own the text or the word-character
// table (256 entries, 1 for a word character) and the caller keeps both alive
// and unchanged while it is used. Phrases are lower-cased by the caller; only
// the text side is folded. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/types.h"

class CTextMatcher {
public:
    static constexpr std::size_t npos = std::string::npos;
    static constexpr int kDefaultNear = 8;

    // text must be followed by a NUL (text.data()[text.size()] == 0).
    CTextMatcher(std::string_view text, const BYTE* wordChars, int nearCount = kDefaultNear);
    virtual ~CTextMatcher() = default;

    // Rewrites quoted phrases and near operators in place, in time and output
    // size linear in the phrase's length.
    static void RewritePhrase(std::string& phrase, const BYTE* wordChars);

    // The position at or after start (or before it, backward) where pattern
    // matches; npos when nothing matches. limit counts words (0: none).
    std::size_t FindPhrase(std::size_t start, std::string_view pattern, bool soundex, int limit,
                           bool backward) const;
    // Whether the text word at textPos matches the pattern word at patternPos.
    bool MatchWord(std::size_t textPos, std::string_view pattern, std::size_t patternPos,
                   bool soundex) const;
    // Left to right without precedence; bare words count as true (the index
    // already judged them), groups are looked for in the text.
    bool EvaluatePhrase(bool value, std::string_view phrase, bool soundex) const;

    bool IsWordChar(BYTE c) const { return m_wordChars[c] != 0; }

protected:
    // Whether a group without inner groups matches anywhere in the text; a
    // matcher that knows where its words stand may decide it sooner.
    virtual bool FindGroup(std::string_view inside, bool soundex) const {
        return FindPhrase(0, inside, soundex, 0, false) != npos;
    }
    std::string_view GetTextView() const { return m_text; }
    int GetNearCount() const { return m_nNear; }

private:
    BYTE TextAt(std::size_t pos) const {
        return pos < m_text.size() ? static_cast<BYTE>(m_text[pos]) : 0;
    }
    bool IsPatternChar(BYTE c) const { return IsWordChar(c) || c == '*' || c == '?'; }
    bool IsWildcard(BYTE c) const { return (c == '*' || c == '?') && !IsWordChar(c); }
    bool TryPattern(std::size_t pos, std::string_view pattern, bool soundex) const;
    bool MatchFrom(std::size_t t, std::string_view pattern, std::size_t p,
                   std::unordered_set<std::uint64_t>* failed) const;
    bool Evaluate(bool value, std::string_view phrase, bool soundex, int depth) const;

    std::string_view m_text;
    const BYTE* m_wordChars;
    int m_nNear;
    // Chain tails that matched nothing without a limit, with the start from
    // which they were sought (one map for each sound-alike setting).
    mutable std::unordered_map<std::string, std::size_t> m_noMatchFrom[2];
    // While one position is tried, the chain tails already found not to match
    // at a text position: a chain of words that all occur often would else
    // try the same tails again along every path, exponentially. A tail is a
    // suffix of the pattern tried at that position, so its length names it.
    mutable std::unordered_set<std::uint64_t> m_failedTails;
    mutable std::size_t m_nTriedPatternLength = 0;
    mutable int m_nTryDepth = 0;
};
