// CAnchoredMatcher: the text matcher as the near test runs it over a file's
// whole text. A group that is a single chain of words ('a <3 b <1 c') can
// only match where its words stand, so it is decided from the places of its
// rarest plain word (no wildcard, every link before it bounded; rarest over
// the text's first 256 KiB, the longer of words as rare there): the text is
// scanned for that word first (two of its letters, one its least common, in
// either case, 16 or 32 places at a time; then a folded comparison; no copy of
// the text), and the full matcher runs only from the few words before each
// place that could start a match, over the piece of text a match from there
// can reach. Every other group (sound-alike, alternatives, wildcards only, no
// bound) goes to the plain matcher, so the answers are always those of
// CTextMatcher.
// Like CTextMatcher it does not own the text or the word-character table.
// One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textmatcher.h"

class CAnchoredMatcher : public CTextMatcher {
public:
    using CTextMatcher::CTextMatcher;

    // How many word starts, from its first word's, a match of the group
    // spans at most; npos when its words can lie any distance apart or it is
    // not a chain of words (alternatives, sound-alike).
    std::size_t GroupSpan(std::string_view inside, bool soundex) const;
    // The words of a group that is a chain which have no wildcard: each
    // stands in every match of it. Empty when the group is no chain.
    std::vector<std::string_view> PlainChainWords(std::string_view inside, bool soundex) const;

    // words[j + 1] begins within links[j] words after words[j]; a link of 0
    // or less has no bound.
    struct Chain {
        std::vector<std::string_view> words;
        std::vector<long> links;
    };
    // The chain a group is; false when it is none (alternatives, sound-alike).
    bool ReadChain(std::string_view inside, bool soundex, Chain& chain) const;
    // A word of a chain without wildcards.
    static bool IsPlainWord(std::string_view word);

protected:
    bool FindGroup(std::string_view inside, bool soundex) const override;
    // The anchor of a group chosen over an earlier piece of the same text,
    // empty when there is none; and the one chosen now. A text matched piece
    // by piece chooses once: any anchor gives the same answer.
    virtual std::string_view KnownAnchor(std::string_view /*inside*/) const { return {}; }
    virtual void KeepAnchor(std::string_view /*inside*/, std::string_view /*word*/) const {}
    // For a text its maker has cut at its first NUL: the scans need not look
    // for one.
    void HoldsNoNul() const { m_nScanEnd = GetTextView().size(); }

private:
    bool ParseChain(std::string_view inside, Chain& chain) const;
    // The span of a chain of bounded links, else npos.
    static std::size_t Span(const Chain& chain);
    // The first word start at or after from where the text word equals word
    // (folded) and ends by before; npos when there is none.
    std::size_t NextOccurrence(std::string_view word, std::size_t from,
                               std::size_t before = npos) const;
    // The places of word that end by end, counted up to most.
    std::size_t CountOccurrences(std::string_view word, std::size_t most, std::size_t end) const;
    // The first NUL or the text's end.
    std::size_t ScanEnd() const;
    // The end of the word `words` word starts after the one at start (or of
    // the text before its first NUL).
    std::size_t PieceEnd(std::size_t start, std::size_t words) const;
    // The start of the word before the one at pos; npos when there is none.
    std::size_t PreviousWordStart(std::size_t pos) const;

    // Where the scan ends: the first NUL or the text's end, once found.
    mutable std::size_t m_nScanEnd = npos;
};
