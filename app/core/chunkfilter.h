// CChunkFilter: which chunks of a text that converts before it is matched
// (HTML, decoded UTF-8) can hold a match of a phrase, told from the chunks'
// bytes before they convert, so that only those chunks (and the words around
// them) need converting. Every match of a chain of words holds each of its
// plain words, and such a word in the converted text is its own bytes
// standing together in the chunk's bytes (in either case), unless the
// converter put them together: it hides markup and the blanks after it, and
// a NUL after a letter, it makes letters of entities and RTF, and each chunk
// converts from a fresh start, where what comes before its first word may
// show nothing. So a chunk is kept for a word where the word stands in its
// bytes (or across its start), where markup follows a piece the word begins
// with and is followed by one that goes on with the word (a word made of
// pieces begins with a whole one: whatever stands before it shows), where
// the chunk ends in such a piece, and, for the words they may be letters
// of, wherever a NUL, RTF or an entity stands. Of each chain, the word kept
// in the fewest chunks decides. The filter answers only for phrases whose
// every group is a chain with a plain word of ASCII bytes (Usable); it keeps
// no pointer to what it is given. One thread, the chunks given in order.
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
    // The next chunk's bytes as the converter is given them; or, undecoded,
    // the UTF-8 bytes that decode to them (a character cut by the chunk's
    // end left to the next chunk).
    void Add(const char* bytes, std::size_t n, bool undecodedUtf8 = false);
    // Per chunk given: whether it may hold a match.
    std::vector<bool> Kept() const;

private:
    struct Word {
        std::string folded;
        std::vector<bool> chunks;
    };
    bool IsWordChar(BYTE c) const { return m_pChars[c] != 0; }
    void Mark(std::vector<bool>& chunks, std::size_t k) const;
    void FindWords(const BYTE* bytes, std::size_t n, std::size_t k);
    void FindHazards(const BYTE* bytes, std::size_t n, std::size_t k);
    bool FindNoBreakSpace(const BYTE* bytes, std::size_t n, std::size_t k) const;
    void FindJoins(const BYTE* bytes, std::size_t n, std::size_t k);
    void FindJoinAtEnd(const BYTE* bytes, std::size_t n, std::size_t k);
    // Markup at bytes[j] after the word characters before it.
    void JoinAt(const BYTE* bytes, std::size_t j, std::size_t n, std::size_t k);
    // The words that piece (word characters, folded here) begins and is
    // shorter than.
    std::vector<std::size_t> WordsBeginningWith(std::string& piece) const;
    // Whether chunk k starts after a character of the words.
    bool TailInWord(std::size_t k) const {
        return k > 0 && !m_tail.empty() && m_inWords[static_cast<BYTE>(m_tail.back())];
    }
    BYTE m_wordChars[256] = {};
    // Undecoded UTF-8 knows no word character above 0x7F: a decoded one
    // there is no letter of an ASCII word, and it ends a piece of one.
    BYTE m_asciiWordChars[256] = {};
    const BYTE* m_pChars = m_wordChars;  // the table of the chunk being added
    bool m_inWords[256] = {};  // the bytes of the words, in either case
    bool m_firsts[256] = {};   // the words' first bytes, in either case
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
    std::vector<std::size_t> m_places;  // a chunk's places of markup after a letter
};
