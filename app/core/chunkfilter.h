// CChunkFilter: which chunks of a text that converts before it is matched
// (HTML, decoded UTF-8) can hold a match of a phrase, told from the chunks'
// bytes before they convert, so that only those chunks (and the words around
// them) need converting. Every match of a chain of words holds each of its
// plain words, and such a word in the converted text is its own bytes
// standing together in the chunk's bytes (in either case), unless the
// converter put them together: it hides markup and the blanks after it, and
// a NUL after a letter, and it makes letters of entities and RTF. So a
// chunk is kept for a word where the word stands in its bytes (or across
// its start), where hidden markup stands between two of the word's
// neighbouring letters, and, for every word, wherever a NUL, RTF or an
// entity that may stand for a letter stands. Of each chain, the word kept in
// the fewest chunks decides. The filter answers only for phrases whose every
// group is a chain with a plain word of ASCII bytes (Usable); it keeps no
// pointer to what it is given. One thread, the chunks given in order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

class CChunkFilter {
public:
    // entityLetters: some named entity stands for an ASCII word character.
    CChunkFilter(std::string_view phrase, bool soundex, const BYTE* wordChars, int nearCount,
                 bool html, bool entityLetters);

    bool Usable() const { return m_bUsable; }
    // The next chunk's bytes as the converter is given them.
    void Add(const char* bytes, std::size_t n);
    // The HTML tag depth after the chunks given, as the converter counts it.
    int TagDepth() const { return m_nDepth; }
    // Per chunk given: whether it may hold a match.
    std::vector<bool> Kept() const;

private:
    struct Word {
        std::string folded;
        std::vector<bool> chunks;
    };
    bool IsWordChar(BYTE c) const { return m_wordChars[c] != 0; }
    void Mark(std::vector<bool>& chunks, std::size_t k) const;
    void FindWords(const BYTE* bytes, std::size_t n, std::size_t k);
    void FindJoins(const BYTE* bytes, std::size_t n, std::size_t k);
    // A '<' or '>' at bytes[p].
    void AtMark(const BYTE* bytes, std::size_t p, std::size_t n, std::size_t k);
    // Markup starts at bytes[j], or ends before bytes[i] (with the blanks
    // after it), in chunk k of n bytes.
    void StartMarkup(const BYTE* bytes, std::size_t j, std::size_t k);
    void EndMarkup(const BYTE* bytes, std::size_t i, std::size_t n, std::size_t k);
    // Whether word can be made of pieces that hold before and after as
    // neighbours (each folded, neither empty).
    static bool CouldJoin(const std::string& word, std::string_view before, std::string_view after);
    void FindHazards(const BYTE* bytes, std::size_t n, std::size_t k);

    BYTE m_wordChars[256] = {};
    bool m_inWords[256] = {};  // the bytes of the words, in either case
    bool m_bHtml;
    bool m_bEntityLetters;
    bool m_bUsable = false;
    std::vector<Word> m_words;
    // Per group of the phrase, the indexes of its words in m_words.
    std::vector<std::vector<std::size_t>> m_groups;
    // Chunks that may hold any word.
    std::vector<bool> m_hazards;
    std::size_t m_nChunks = 0;
    std::size_t m_nLongest = 0;
    // The last bytes of the chunk before, for a word across a chunk's start.
    std::string m_tail;
    // Markup met so far: its depth, and when it started right after a word
    // character, that character and its chunk, and whether the markup ended
    // and only blanks followed since.
    int m_nDepth = 0;
    bool m_bJoining = false;
    std::string m_before;
    std::size_t m_nBeforeChunk = 0;
    bool m_bAfterMarkup = false;
};
