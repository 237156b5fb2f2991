#include "partedcheck.h"

#include <algorithm>
#include <cstring>

#include "anchoredmatcher.h"

namespace {

// Chains reaching further back than this many words are checked over the
// whole text: the words kept would make the buffer as large as a text.
constexpr std::size_t kMostWordsKept = 4096;

// Goes through every group of a phrase (as the evaluation would reach them)
// and keeps the widest span, npos once one is unbounded.
class CGroupSpans : public CAnchoredMatcher {
public:
    CGroupSpans(const BYTE* wordChars, int nearCount)
        : CAnchoredMatcher(std::string_view(""), wordChars, nearCount) {}
    mutable std::size_t widest = 0;

protected:
    bool FindGroup(std::string_view inside, bool soundex) const override {
        const std::size_t span = GroupSpan(inside, soundex);
        widest = span == npos || widest == npos ? npos : std::max(widest, span);
        return false;
    }
};

// Looks for the groups not found in an earlier part over this part.
class CPartMatcher : public CAnchoredMatcher {
public:
    using Anchors = std::vector<std::pair<std::string_view, std::string_view>>;
    CPartMatcher(std::string_view text, const BYTE* wordChars, int nearCount,
                 std::vector<std::string_view>& found, Anchors* anchors = nullptr)
        : CAnchoredMatcher(text, wordChars, nearCount), m_found(found), m_pAnchors(anchors) {
        // The parted check cuts its text at the first NUL it is given.
        HoldsNoNul();
    }

protected:
    std::string_view KnownAnchor(std::string_view inside) const override {
        if (m_pAnchors)
            for (const auto& [group, word] : *m_pAnchors)
                if (group == inside) return word;
        return {};
    }
    void KeepAnchor(std::string_view inside, std::string_view word) const override {
        if (m_pAnchors) m_pAnchors->emplace_back(inside, word);
    }
    bool FindGroup(std::string_view inside, bool soundex) const override {
        if (std::find(m_found.begin(), m_found.end(), inside) != m_found.end()) return true;
        if (!CAnchoredMatcher::FindGroup(inside, soundex)) return false;
        m_found.push_back(inside);
        return true;
    }

private:
    std::vector<std::string_view>& m_found;
    Anchors* m_pAnchors;
};

}  // namespace

char* CTextWindow::Reserve(std::size_t size, std::size_t n) {
    if (size + n > m_capacity) {
        // A text comes in parts of one size, each behind a few words kept
        // from the one before: room for them from the start spares a second
        // buffer's fresh pages.
        const std::size_t capacity = std::max(size + n + (size + n) / 8, 2 * m_capacity);
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (size) std::memcpy(data.get(), m_data.get(), size);
        m_data = std::move(data);
        m_capacity = capacity;
    }
    return m_data.get();
}

std::size_t CPartedCheck::WordsKept(std::string_view phrase, bool soundex, const BYTE* wordChars,
                                    int nearCount) {
    const CGroupSpans spans(wordChars, nearCount);
    spans.EvaluateLookingForEveryGroup(true, phrase, soundex);
    // Two words more than a match spans: the matcher seeks the word after a
    // one-letter word from the separator after it.
    if (spans.widest == npos || spans.widest + 2 > kMostWordsKept) return npos;
    return spans.widest + 2;
}

CPartedCheck::CPartedCheck(CTextWindow& window, std::string_view phrase, bool soundex,
                           const BYTE* wordChars, int nearCount, std::size_t wordsKept)
    : m_window(window),
      m_phrase(phrase),
      m_bSoundex(soundex),
      m_wordChars(wordChars),
      m_nNear(nearCount),
      m_nWordsKept(wordsKept) {}

char* CPartedCheck::Room(std::size_t n) {
    // One byte more for the NUL the matcher's text ends at.
    m_data = m_window.Reserve(m_nSize, n + 1);
    return m_data + m_nSize;
}

bool CPartedCheck::Add(std::size_t n, bool last) {
    const bool noNul = std::exchange(m_bNoNul, false);
    if (m_bEnded || m_bMatched) return m_bMatched;
    if (n == 0) Room(0);
    if (const void* nul = noNul ? nullptr : std::memchr(m_data + m_nSize, 0, n)) {
        n = static_cast<const char*>(nul) - (m_data + m_nSize);
        last = true;
    }
    m_nSize += n;
    if (last) {
        m_bEnded = true;
        return Matches(m_nSize);
    }
    // The words after the last whole one may go on in the next part.
    const std::size_t cut = WholeWordsEnd();
    if (cut == 0) return false;
    // The kept words are matched again with each part: a part at least as
    // long as they are keeps that linear in the text.
    if (cut < 2 * m_nKept) return false;
    if (Matches(cut)) return true;
    const std::size_t from = KeptFrom(cut);
    std::memmove(m_data, m_data + from, m_nSize - from);
    m_nSize -= from;
    m_nKept = cut - from;
    return false;
}

bool CPartedCheck::Finish() {
    if (m_bEnded || m_bMatched) return m_bMatched;
    m_bEnded = true;
    return m_data && Matches(WholeWordsEnd());
}

std::size_t CPartedCheck::WholeWordsEnd() const {
    std::size_t cut = m_nSize;
    while (cut > 0 && IsWordChar(m_data[cut - 1])) --cut;
    return cut == 0 ? 0 : cut - 1;
}

bool CPartedCheck::Matches(std::size_t end) {
    const char kept = m_data[end];
    m_data[end] = 0;
    const CPartMatcher matcher(std::string_view(m_data, end), m_wordChars, m_nNear, m_found,
                               &m_anchors);
    m_bMatched = matcher.EvaluateLookingForEveryGroup(true, m_phrase, m_bSoundex);
    m_data[end] = kept;
    return m_bMatched;
}

bool CPartedCheck::MatchesWithGroups(std::string_view phrase, bool soundex,
                                     const BYTE* wordChars, int nearCount,
                                     std::vector<std::string_view> found) {
    // Over no text, only the groups found answer.
    const CPartMatcher matcher(std::string_view(""), wordChars, nearCount, found);
    return matcher.EvaluateLookingForEveryGroup(true, phrase, soundex);
}

std::size_t CPartedCheck::KeptFrom(std::size_t end) const {
    std::size_t pos = end;
    for (std::size_t words = 0; words < m_nWordsKept; ++words) {
        while (pos > 0 && !IsWordChar(m_data[pos - 1])) --pos;
        while (pos > 0 && IsWordChar(m_data[pos - 1])) --pos;
        if (pos == 0) return 0;
    }
    return pos;
}
