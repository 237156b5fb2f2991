#include "anchoredmatcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "bytescan.h"

namespace {

// As the matcher reads a distance: longer ones are as good as none.
constexpr long kMaxDistance = 1000000000;
// Chains longer than this many words are searched for over the whole text.
constexpr std::size_t kMaxPieceWords = 100000;
// The beginning of a text over which the chain's words are counted.
constexpr std::size_t kAnchorSample = 256 * 1024;
// How common a letter is in text, most common first: the scan looks for a
// word's least common letter. Other bytes count as rarer than any letter.
int LetterRank(char c) {
    static constexpr char kByFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
    const char* at = std::strchr(kByFrequency, c);
    return c != 0 && at ? static_cast<int>(sizeof kByFrequency - (at - kByFrequency)) : 0;
}

BYTE FoldByte(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 0x20);
    return c;
}

std::size_t SaturatingAdd(std::size_t a, std::size_t b) {
    return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max()
                                                           : a + b;
}

}  // namespace

bool CAnchoredMatcher::ReadChain(std::string_view inside, bool soundex, Chain& chain) const {
    // Characters the chain's syntax is made of must not be word characters,
    // or the chain would read differently in the matcher.
    const bool plainSyntax = !IsWordChar(0) && !IsWordChar(' ') && !IsWordChar('<') &&
                             !IsWordChar('+') && !IsWordChar('*') && !IsWordChar('?');
    return !soundex && plainSyntax && ParseChain(inside, chain);
}

std::size_t CAnchoredMatcher::Span(const Chain& chain) {
    std::size_t span = 2;
    for (const long link : chain.links) {
        if (link <= 0 || static_cast<std::size_t>(link) > kMaxPieceWords) return npos;
        span += static_cast<std::size_t>(link) + 1;
        if (span > kMaxPieceWords) return npos;
    }
    return span;
}

std::size_t CAnchoredMatcher::GroupSpan(std::string_view inside, bool soundex) const {
    Chain chain;
    return ReadChain(inside, soundex, chain) ? Span(chain) : npos;
}

std::vector<std::string_view> CAnchoredMatcher::PlainChainWords(std::string_view inside,
                                                                bool soundex) const {
    Chain chain;
    std::vector<std::string_view> plain;
    if (!ReadChain(inside, soundex, chain)) return plain;
    for (const std::string_view word : chain.words)
        if (IsPlainWord(word)) plain.push_back(word);
    return plain;
}

bool CAnchoredMatcher::FindGroup(std::string_view inside, bool soundex) const {
    Chain chain;
    if (!ReadChain(inside, soundex, chain)) return CTextMatcher::FindGroup(inside, soundex);

    // The anchor: the plain word with the fewest places among those whose
    // distance from the chain's first word is bounded. Words before the
    // anchor stand within `reach` words before it.
    struct Candidate {
        std::string_view word;
        std::size_t reach;
    };
    std::vector<Candidate> candidates;
    std::size_t reach = 0;
    for (std::size_t j = 0; j < chain.words.size(); ++j) {
        if (j > 0) {
            if (chain.links[j - 1] <= 0) break;
            // One more than the distance: after a one-letter word the next
            // word is sought from the separator after it.
            reach = SaturatingAdd(reach, static_cast<std::size_t>(chain.links[j - 1]) + 1);
        }
        if (IsPlainWord(chain.words[j])) candidates.push_back({chain.words[j], reach});
    }
    if (candidates.empty()) return CTextMatcher::FindGroup(inside, soundex);
    Candidate anchor = candidates.front();
    const std::string_view known = candidates.size() > 1 ? KnownAnchor(inside) : std::string_view();
    const auto chosen = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.word == known; });
    if (chosen != candidates.end()) {
        anchor = *chosen;
    } else if (candidates.size() > 1) {
        // The places are counted over the text's beginning only: a count
        // over all of it would cost a scan of the text per word, and any
        // anchor gives the same answer. Of words as common there, the
        // longer is the rarer as a rule.
        const std::size_t sample = std::min(ScanEnd(), kAnchorSample);
        std::size_t fewest = npos;
        for (const Candidate& c : candidates) {
            const std::size_t count = CountOccurrences(c.word, fewest, sample);
            if (count < fewest || (count == fewest && c.word.size() > anchor.word.size())) {
                fewest = count;
                anchor = c;
            }
            if (fewest == 0 && sample == ScanEnd()) return false;
        }
        KeepAnchor(inside, anchor.word);
    }

    // With every link bounded, a match spans at most `span` word starts from
    // the chain's first word, so the matcher runs over the piece of text from
    // a place's first possible start to there: over the whole text its search
    // for a later word of the chain would go on to the text's end.
    const std::size_t span = Span(chain);
    const bool bounded = span != npos;
    const std::string_view text = GetTextView();

    // Word starts before `tried` have been tried as the chain's start; the
    // places are taken one by one, so an early match ends the scan.
    std::size_t tried = 0;
    for (std::size_t place = NextOccurrence(anchor.word, 0); place != npos;
         place = NextOccurrence(anchor.word, place + 1)) {
        std::size_t start = place;
        std::size_t words = 0;
        while (words < anchor.reach) {
            const std::size_t before = PreviousWordStart(start);
            if (before == npos || before < tried) break;
            start = before;
            ++words;
        }
        // The matcher's limit 0 means no limit: one word more does no harm,
        // a match there is a match anywhere.
        const int limit = static_cast<int>(std::clamp<std::size_t>(words, 1, kMaxDistance));
        if (bounded) {
            const std::size_t end = PieceEnd(start, words + span);
            const CTextMatcher piece(text.substr(start, end - start), GetWordChars(),
                                     GetNearCount());
            if (piece.FindPhrase(0, inside, false, limit, false) != npos) return true;
        } else if (FindPhrase(start, inside, false, limit, false) != npos) {
            return true;
        }
        tried = place + 1;
    }
    return false;
}

// The grammar the rewrite gives a chain: words joined by " <N ", blanks
// around them. Anything else is left to the plain matcher.
bool CAnchoredMatcher::ParseChain(std::string_view inside, Chain& chain) const {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < inside.size() && inside[i] == ' ') ++i;
    };
    auto word = [&] {
        const std::size_t start = i;
        while (i < inside.size() &&
               (IsWordChar(static_cast<BYTE>(inside[i])) || inside[i] == '*' || inside[i] == '?'))
            ++i;
        chain.words.push_back(inside.substr(start, i - start));
        return i > start;
    };
    skipBlanks();
    if (!word()) return false;
    for (;;) {
        skipBlanks();
        if (i >= inside.size()) return true;
        if (inside[i] != '<') return false;
        ++i;
        long n = 0;
        bool digits = false;
        while (i < inside.size() && inside[i] >= '0' && inside[i] <= '9') {
            digits = true;
            n = std::min(kMaxDistance, n * 10 + (inside[i] - '0'));
            ++i;
        }
        chain.links.push_back(digits ? n : GetNearCount());
        skipBlanks();
        if (!word()) return false;
    }
}

bool CAnchoredMatcher::IsPlainWord(std::string_view word) {
    return word.find_first_of("*?") == std::string_view::npos;
}

std::size_t CAnchoredMatcher::CountOccurrences(std::string_view word, std::size_t most,
                                               std::size_t end) const {
    std::size_t count = 0;
    for (std::size_t at = NextOccurrence(word, 0, end); at != npos && count < most;
         at = NextOccurrence(word, at + 1, end))
        ++count;
    return count;
}

std::size_t CAnchoredMatcher::ScanEnd() const {
    // The matcher never looks past the first NUL, and neither does the scan.
    if (m_nScanEnd == npos) {
        const std::string_view text = GetTextView();
        const void* nul = std::memchr(text.data(), 0, text.size());
        m_nScanEnd = nul ? static_cast<const char*>(nul) - text.data() : text.size();
    }
    return m_nScanEnd;
}

std::size_t CAnchoredMatcher::NextOccurrence(std::string_view word, std::size_t from,
                                             std::size_t before) const {
    const std::string_view text = GetTextView();
    if (word.empty()) return npos;
    const std::size_t end = std::min(ScanEnd(), before);
    auto textAt = [&](std::size_t i) {
        return i < text.size() ? static_cast<BYTE>(text[i]) : BYTE{0};
    };
    auto isPlace = [&](std::size_t at) {
        for (std::size_t k = 0; k < word.size(); ++k)
            if (FoldByte(static_cast<BYTE>(text[at + k])) != static_cast<BYTE>(word[k]))
                return false;
        if ((at > 0 && IsWordChar(textAt(at - 1))) || IsWordChar(textAt(at + word.size())))
            return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (!IsWordChar(textAt(at + k))) return false;
        return true;
    };
    if (from >= end || word.size() > end - from) return npos;
    const std::size_t last = end - word.size();  // the last place that fits

    // The scan looks for two neighbouring letters of the word, one of them
    // its least common, in either case, over the text itself (no folded
    // copy). A byte with the 0x20 bit set is the same in both cases' test
    // (b | 0x20) == (c | 0x20), which every byte that folds to c passes, and
    // a few others, which the comparison of the whole word then drops.
    std::size_t key = 0;
    for (std::size_t k = 1; k < word.size(); ++k)
        if (LetterRank(word[k]) < LetterRank(word[key])) key = k;
    std::size_t pair = key;  // the first of the two letters
    if (word.size() == 1)
        pair = 0;
    else if (key + 1 == word.size() ||
             (key > 0 && LetterRank(word[key - 1]) < LetterRank(word[key + 1])))
        pair = key - 1;
    const BYTE first = static_cast<BYTE>(word[pair]) | 0x20;
    const BYTE second = static_cast<BYTE>(word[word.size() == 1 ? pair : pair + 1]) | 0x20;
    const std::size_t span = word.size() == 1 ? 1 : 2;
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());

    for (std::size_t at = from; at <= last; ++at) {
        at = FindFoldedPair(bytes + pair, at, last, first, second, span - 1);
        if (at > last) break;
        if (isPlace(at)) return at;
    }
    return npos;
}

std::size_t CAnchoredMatcher::PieceEnd(std::size_t start, std::size_t words) const {
    const std::string_view text = GetTextView();
    const std::size_t end = std::min(m_nScanEnd, text.size());
    std::size_t pos = start;
    for (std::size_t n = 0; n <= words && pos < end; ++n) {
        while (pos < end && IsWordChar(static_cast<BYTE>(text[pos]))) ++pos;
        if (n < words)
            while (pos < end && !IsWordChar(static_cast<BYTE>(text[pos]))) ++pos;
    }
    return pos;
}

std::size_t CAnchoredMatcher::PreviousWordStart(std::size_t pos) const {
    const std::string_view text = GetTextView();
    std::size_t q = pos;
    while (q > 0 && !IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    if (q == 0) return npos;
    while (q > 0 && IsWordChar(static_cast<BYTE>(text[q - 1]))) --q;
    return q;
}
