// CPartedCheck: the near check of a rewritten phrase over a text that comes
// in parts, in order, through one small buffer: after each part it keeps only
// the words a match could still reach back to, so a file of any size costs
// the buffer of a part. Only phrases whose groups are all chains of words with
// bounded links can be checked so (WordsKept tells); its answers are those of
// CTextMatcher::EvaluatePhrase over the whole text.
// The caller owns the buffer (a CTextWindow it reuses from text to text) and
// the phrase and word-character table, and keeps them alive while the check
// runs. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/types.h"

// A growable buffer whose bytes are kept from text to text.
class CTextWindow {
public:
    // Room for n bytes after the first size ones, which are kept.
    char* Reserve(std::size_t size, std::size_t n);

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
};

class CPartedCheck {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The words before a part's end that must be kept for the next part, or
    // npos when the phrase cannot be checked in parts.
    static std::size_t WordsKept(std::string_view phrase, bool soundex, const BYTE* wordChars,
                                 int nearCount);

    CPartedCheck(CTextWindow& window, std::string_view phrase, bool soundex, const BYTE* wordChars,
                 int nearCount, std::size_t wordsKept);

    // Where the next at most n bytes of text go.
    char* Room(std::size_t n);
    // Says the bytes written at Room hold no NUL (the caller has tested
    // them): the next Add need not look for one.
    void HoldsNoNul() { m_bNoNul = true; }
    bool KnownToHoldNoNul() const { return m_bNoNul; }
    // Takes the n bytes written at Room (a NUL among them ends the text
    // there, as it ends the matcher's); last says the text ends after them.
    // True once the phrase matches the text so far: the rest cannot change
    // that. After the last part, the answer over the whole text.
    bool Add(std::size_t n, bool last);
    // Ends the text after the last whole word given so far (what follows
    // may be part of a word) and answers over it.
    bool Finish();
    // Whether the text has ended (last given, or a NUL met).
    bool Ended() const { return m_bEnded; }
    // The groups found so far.
    const std::vector<std::string_view>& Found() const { return m_found; }
    // The answer over a text made of pieces checked apart (ranges of it)
    // whose groups found are found: a group holds where any piece holds it.
    static bool MatchesWithGroups(std::string_view phrase, bool soundex, const BYTE* wordChars,
                                  int nearCount, std::vector<std::string_view> found);

private:
    bool IsWordChar(char c) const { return m_wordChars[static_cast<BYTE>(c)] != 0; }
    bool Matches(std::size_t end);
    // Where the whole words of the text end: before its last byte that
    // cannot stand in a word; 0 when there is none.
    std::size_t WholeWordsEnd() const;
    // Where the words kept before end start (0 when fewer stand before it).
    std::size_t KeptFrom(std::size_t end) const;

    CTextWindow& m_window;
    char* m_data = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nKept = 0;  // bytes of words kept from the part before
    std::string_view m_phrase;
    bool m_bSoundex;
    const BYTE* m_wordChars;
    int m_nNear;
    std::size_t m_nWordsKept;
    // The groups found so far in some part: found in the whole text.
    std::vector<std::string_view> m_found;
    // The anchor each group's matcher chose over the first part (the group,
    // its word): the count that chooses it costs a scan of each part.
    std::vector<std::pair<std::string_view, std::string_view>> m_anchors;
    bool m_bMatched = false;
    bool m_bEnded = false;
    bool m_bNoNul = false;  // the bytes at Room hold none
};
