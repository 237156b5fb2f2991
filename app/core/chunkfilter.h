// CChunkFilter: which chunks of a text that converts before it is matched
// (HTML, decoded UTF-8) can hold a match of a phrase, told from the chunks'
// bytes before they convert, so that only those chunks (and the words around
// them) need converting. Every match of a chain of words holds each of its
// plain words, so one of them decides for the chain: the one with the fewest
// places in the first chunk (a text of one chunk must hold the others as
// well; in a longer one a match may reach across chunks). Such a word in the converted text is its own
// bytes standing together in the chunk's bytes (in either case), unless the
// converter put them together: it hides markup and the blanks after it, and
// a NUL after a letter, it makes letters of entities and RTF, and each chunk
// converts from a fresh start, where what comes before its first word may
// show nothing. So a chunk is kept for the word where its bytes stand as a
// whole word that shows (no letter beside them, outside markup), or across
// the chunk's start; where markup follows a piece the word begins with and
// is followed by one that goes on with the word (a word made of pieces
// begins with a whole one: whatever stands before it shows); where the chunk
// ends in such a piece; and wherever a NUL, RTF or an entity that may be one
// of its letters stands. Where the chain holds the word right beside another
// (a link of one after a word of two letters or more), its own bytes count
// only where the first run of letters that shows on that side may be part of
// that other word: the converter never splits such a run, nor adds to a word
// anything but the letters of other runs and of entities. The filter answers
// only for phrases whose every group is a chain with a plain word of ASCII
// bytes (Usable); it keeps no pointer to what it is given. One thread, the
// chunks given in order.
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
    // Whether a word of the phrase counts only beside another.
    bool HasNeighbours() const { return m_bNeighbours; }
    // The next chunk's bytes as the converter is given them; or, undecoded,
    // the UTF-8 bytes that decode to them (a character cut by the chunk's
    // end left to the next chunk). In HTML, tagDepth is how many tags the
    // chunks before left open.
    void Add(const char* bytes, std::size_t n, bool undecodedUtf8 = false, int tagDepth = 0);
    // Per chunk given: whether it may hold a match.
    std::vector<bool> Kept() const;

private:
    struct Word {
        std::string folded;
        // The words the chain holds right before and after it; empty when
        // it holds none so (folded too).
        std::string before, after;
        std::vector<bool> chunks;
        std::size_t group = 0;  // of a word that does not decide
        bool looked = false;    // for in a chunk
    };
    // Where the tag depth of a chunk is known: it is counted on from there.
    struct DepthMark {
        std::size_t at;
        int depth;
    };
    bool IsWordChar(BYTE c) const { return m_pChars[c] != 0; }
    void Mark(std::vector<bool>& chunks, std::size_t k) const;
    // Picks the word of each group that decides, from the first chunk.
    void Decide(const BYTE* bytes, std::size_t n);
    // The bytes of the words the filter looks for, its longest word's size.
    void TakeLetters();
    // Where m_words[first, last) may stand in chunk k.
    void FindWords(const BYTE* bytes, std::size_t n, std::size_t k, std::size_t first,
                   std::size_t last);
    // Whether the word's bytes at bytes[at] may be the word in a match.
    bool MayStandAt(const BYTE* bytes, std::size_t n, std::size_t at, const Word& w,
                    DepthMark& mark);
    // Whether the word that shows next after a word ending at end may be
    // want.
    bool AfterMayBe(const BYTE* bytes, std::size_t n, std::size_t end,
                    const std::string& want) const;
    enum class Answer { kNo, kMay, kUnknown };
    // The same for the word before one at at, looking back to from; shown(i)
    // tells whether bytes[i] shows (1), is hidden (0) or is not known (-1:
    // the answer is not known either).
    template <class Shown>
    Answer WalkBack(const BYTE* bytes, std::size_t n, std::size_t from, std::size_t at,
                    const std::string& want, Shown shown) const;
    // Whether a run of letters that shows, bytes[begin, end), may be part
    // of want.
    bool RunMayBeIn(const BYTE* bytes, std::size_t begin, std::size_t end,
                    const std::string& want) const;
    // A letter of the text as it shows: a word character below 0x80 that is
    // none of the bytes markup and entities are made of.
    bool IsLetter(BYTE c) const {
        return c < 0x80 && c != 0 && IsWordChar(c) &&
               !(m_bHtml && (c == '<' || c == '>' || c == '&' || c == ';'));
    }
    // Whether the entity of that name may be an ASCII letter (or a NUL).
    bool EntityMayBeLetter(const char* name, std::size_t length) const;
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
    int m_nTagDepth = 0;         // at the start of the chunk being added
    bool m_bPlainStart = false;  // its first bytes are plain text: no lone letter is dropped
    bool m_bUsable = false;
    bool m_bNeighbours = false;
    // Per group of the phrase, its plain words until the first chunk comes;
    // then the one that decides for the group, in m_words.
    std::vector<std::vector<Word>> m_choices;
    // The words that decide, one per group (the group's index), then while
    // the first chunk is added the groups' others.
    std::vector<Word> m_words;
    std::size_t m_nDeciders = 0;
    // Chunks that may hold any word.
    std::vector<bool> m_hazards;
    std::size_t m_nChunks = 0;
    std::size_t m_nLongest = 0;
    // The last bytes of the chunk before, for a word across a chunk's start.
    std::string m_tail;
    std::vector<std::size_t> m_places;  // a chunk's places of markup after a letter
    std::vector<char> m_shown;          // which bytes before a word show
};
