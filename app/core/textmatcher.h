// CTextMatcher: decides what the index cannot, namely where words stand. It
// rewrites a search phrase so that quoted phrases and the proximity operators
// ':', '<' and '>' become parenthesised chains "a <N b" (b begins within the N
// words after the start of a; no digits: the near count; 0: no limit), finds
// the next place in a display text where a word, wildcard word or chain
// matches, and evaluates a rewritten phrase over a whole text.
// A matcher is a light view: it does not own the text or the word-character
// table (256 entries, 1 for a word character) and the caller keeps both alive
// while it is used; the text may change only before the position each later
// search starts from (what a search learnt stays valid for what follows).
// Phrases are lower-cased by the caller; only the text side is folded.
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/types.h"

class CTextMatcher {
public:
    static constexpr std::size_t npos = std::string::npos;
    static constexpr int kDefaultNear = 8;

    // text must be followed by a NUL (text.data()[text.size()] == 0).
    CTextMatcher(std::string_view text, const BYTE* wordChars, int nearCount = kDefaultNear);
    virtual ~CTextMatcher();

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
    // The same answer, but every group is looked for, also those the answer
    // no longer depends on (a check over a text in parts needs them all).
    bool EvaluateLookingForEveryGroup(bool value, std::string_view phrase, bool soundex) const;

    bool IsWordChar(BYTE c) const { return m_wordChars[c] != 0; }
    // Pattern words compared with text words so far: what the searches cost.
    std::size_t GetWordsTried() const { return m_nWordsTried; }

protected:
    // Whether a group without inner groups matches anywhere in the text; a
    // matcher that knows where its words stand may decide it sooner.
    virtual bool FindGroup(std::string_view inside, bool soundex) const {
        return FindPhrase(0, inside, soundex, 0, false) != npos;
    }
    std::string_view GetTextView() const { return m_text; }
    const BYTE* GetWordChars() const { return m_wordChars; }
    int GetNearCount() const { return m_nNear; }

private:
    BYTE TextAt(std::size_t pos) const {
        return pos < m_text.size() ? static_cast<BYTE>(m_text[pos]) : 0;
    }
    bool IsPatternChar(BYTE c) const { return IsWordChar(c) || c == '*' || c == '?'; }
    bool IsWildcard(BYTE c) const { return (c == '*' || c == '?') && !IsWordChar(c); }
    struct Memo;
    struct Tail;
    std::size_t SkipSeparators(std::string_view pattern, std::size_t p, bool stopAtLink,
                               bool stopAtPlus) const;
    std::size_t SkipWord(std::string_view pattern, std::size_t p) const;
    std::size_t PassOverElement(std::string_view pattern, std::size_t p) const;
    Memo& MemoFor(std::string_view pattern, bool soundex) const;
    Tail& TailAt(std::size_t offset) const;
    bool AnyElementFrom(std::size_t pos, std::size_t index) const;
    bool ElementMatches(std::size_t pos, std::size_t offset) const;
    bool TailMatches(std::size_t pos, Tail& tail) const;
    std::size_t NextMatch(std::size_t start, std::size_t tailOffset) const;
    std::size_t ScanFrom(std::size_t wordStart, Tail& tail) const;
    bool WithinWords(std::size_t start, std::size_t found, long limit) const;
    std::size_t WordStartsBefore(std::size_t pos) const;
    std::size_t NextWordStart(std::size_t pos) const;
    bool IsWordStart(std::size_t pos) const {
        return IsWordChar(TextAt(pos)) && (pos == 0 || !IsWordChar(TextAt(pos - 1)));
    }
    bool MatchFrom(std::size_t t, std::string_view pattern, std::size_t p,
                   std::unordered_set<std::uint64_t>* failed) const;
    bool Evaluate(bool value, std::string_view phrase, bool soundex, int depth,
                  bool everyGroup) const;

    std::string_view m_text;
    const BYTE* m_wordChars;
    int m_nNear;
    // What was learnt about the last pattern searched for; a search for the
    // same pattern (the outline's, line after line) goes on from it.
    mutable std::unique_ptr<Memo> m_pMemo;
    // Word starts before each block of the text, for distances too long to
    // count word by word; built when first needed.
    mutable std::vector<std::size_t> m_wordStartsBeforeBlock;
    mutable std::size_t m_nWordsTried = 0;
};
