#include "textmatcher.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_set>

#include "query/soundex.h"

namespace {

// A rewrite never grows a phrase beyond this; what is left unrewritten then
// stays as separators, which the evaluation reads as bare items.
constexpr std::size_t kMaxRewriteLength = 65536;
// Deeper groups count as true: they cannot come from a typed phrase.
constexpr int kMaxGroupDepth = 200;
// Distances beyond this are as good as no limit in any text we hold.
constexpr long kMaxDistance = 1000000000;

BYTE Fold(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 0x20);
    return c;
}

bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }

bool IsNearOperator(char c) { return c == ':' || c == '>' || c == '{' || c == '<'; }

BYTE At(std::string_view s, std::size_t i) { return i < s.size() ? static_cast<BYTE>(s[i]) : 0; }

// Index of the ')' closing the '(' at open, or npos; maxDepth gets the
// deepest nesting met (1 for a group without inner groups).
std::size_t FindClosing(std::string_view s, std::size_t open, int* maxDepth) {
    int depth = 0;
    *maxDepth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') {
            if (++depth > *maxDepth) *maxDepth = depth;
        } else if (s[i] == ')') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

CTextMatcher::CTextMatcher(std::string_view text, const BYTE* wordChars, int nearCount)
    : m_text(text), m_wordChars(wordChars), m_nNear(nearCount) {
    assert(wordChars);
}

// Pass 1 marks every '<' after the first character as '{' (a leading '<' is
// the refining operator of the search). Pass 2 turns each near operator into
// a group, pass 3 each quoted phrase into a chain of distance 1.
void CTextMatcher::RewritePhrase(std::string& phrase, const BYTE* wordChars) {
    auto operand = [&](BYTE c) { return wordChars[c] != 0 || c == '*' || c == '?' || c == '"'; };
    auto wordPart = [&](BYTE c) { return wordChars[c] != 0 || c == '*' || c == '?'; };

    for (std::size_t i = 1; i < phrase.size(); ++i)
        if (phrase[i] == '<') phrase[i] = '{';

    // Everything before `from` holds no operator still to be rewritten.
    std::size_t from = 0;
    std::string& p = phrase;
    while (p.size() <= kMaxRewriteLength) {
        std::size_t o = from;
        while (o < p.size() && p[o] != '>' && p[o] != ':' && p[o] != '{' &&
               !(o == 0 && p[o] == '<'))
            ++o;
        if (o >= p.size()) break;
        const char op = p[o];

        std::size_t digitsEnd = o + 1;
        while (digitsEnd < p.size() && IsDigit(At(p, digitsEnd))) ++digitsEnd;
        std::size_t s = digitsEnd;
        while (s < p.size() && !operand(At(p, s))) ++s;

        // Left operand: the nearest word or quoted phrase before the operator.
        std::size_t e = o;
        while (e > 0 && !operand(At(p, e - 1))) --e;
        if (op == '<' || e == 0 || s >= p.size()) {
            // No operand on one side: drop the operator and its distance.
            p.erase(o, digitsEnd - o);
            from = o;
            continue;
        }
        --e;
        std::size_t aStart;
        if (p[e] == '"') {
            const std::size_t q = e > 0 ? p.rfind('"', e - 1) : std::string::npos;
            aStart = q == std::string::npos ? 0 : q;
        } else {
            aStart = e;
            while (aStart > 0 && wordPart(At(p, aStart - 1))) --aStart;
        }
        std::size_t bEnd;
        if (p[s] == '"') {
            const std::size_t q = p.find('"', s + 1);
            bEnd = q == std::string::npos ? p.size() : q + 1;
        } else {
            bEnd = s;
            while (bEnd < p.size() && wordPart(At(p, bEnd))) ++bEnd;
        }

        // The distance keeps its digits and separators but no operator
        // characters: copying those would rewrite them again in each copy.
        std::string n;
        for (std::size_t i = o + 1; i < s; ++i)
            if (!IsNearOperator(p[i])) n += p[i];
        const std::string a = p.substr(aStart, e + 1 - aStart);
        const std::string b = p.substr(s, bEnd - s);
        // Parentheses between the left operand and the operator (the end of
        // a group rewritten before) stay around the new group, so that
        // 'a <3 b <5 c' nests as '(a <3 (b <5 c))'.
        std::string opening;
        std::string closing;
        for (std::size_t i = e + 1; i < o; ++i) {
            if (p[i] == '(') opening += '(';
            if (p[i] == ')') closing += ')';
        }
        std::string group;
        if (op == '{')
            group = "(" + a + " <" + n + b + ")";
        else if (op == '>')
            group = "(" + b + " <" + n + a + ")";
        else
            group = "((" + a + " <" + n + b + ")|(" + b + " <" + n + a + "))";
        p.replace(aStart, bEnd - aStart, opening + group + closing);
        from = aStart;
    }

    if (p.find('"') == std::string::npos) return;
    std::string out;
    out.reserve(p.size() + 16);
    std::size_t i = 0;
    for (;;) {
        const std::size_t q = p.find('"', i);
        if (q == std::string::npos) {
            out.append(p, i, std::string::npos);
            break;
        }
        out.append(p, i, q - i);
        out += '(';
        i = q + 1;
        // Punctuation after the opening mark starts no link to nothing either.
        while (i < p.size() && !operand(At(p, i))) ++i;
        for (;;) {
            if (i >= p.size() || p[i] == '"') break;
            const std::size_t run = i;
            while (i < p.size() && wordPart(At(p, i))) ++i;
            out.append(p, run, i - run);
            // Punctuation before the closing mark ends the chain instead of
            // leaving a link to nothing, which could never match.
            while (i < p.size() && !operand(At(p, i))) ++i;
            if (i >= p.size() || p[i] == '"') break;
            out += " <1 ";
        }
        out += ')';
        if (i < p.size()) ++i;  // the closing mark
    }
    p = std::move(out);
}

// How a phrase is searched: a pattern is a list of elements, each a word
// with the chain of links ("<N word") that follows it, and matches at a text
// position when one of its elements does. An element with a link matches when
// its word does and its tail (the rest of the pattern after the link) is found
// later, within N words. Tails repeat in every element and at every position,
// so what was learnt about each is kept: for each tail, the scans already made
// (from a word start to the first match), and for each text position, which
// of the pattern's elements were tried there. Each tail is then tried at most
// once at each position and each element at most once at each position, so a
// search costs at most the text's positions times the pattern's elements,
// however the tails nest.
struct CTextMatcher::Tail {
    // The elements a search tries before it meets the pattern's own list.
    std::vector<std::size_t> own;
    std::size_t join = 0;  // the index in Memo::offsets it meets
    // Word start of each scan made -> where it ended: its first match, or
    // the last word start tried when none matched up to the end or a NUL.
    // Every word start in between did not match.
    struct Scan {
        std::size_t end = 0;
        bool found = false;
    };
    std::map<std::size_t, Scan> scans;
};

struct CTextMatcher::Memo {
    std::string pattern;
    bool soundex = false;
    std::vector<std::size_t> offsets;    // where each element starts, in the order tried
    std::vector<std::uint32_t> indexAt;  // by pattern offset: its index in offsets + 1 (0: none)
    std::vector<std::unique_ptr<Tail>> tails;  // by pattern offset
    // By text position: kFound | the last element matching there, or the
    // count of elements tried from the last without a match.
    std::vector<std::uint32_t> tried;
};

namespace {

constexpr std::uint32_t kFound = 0x80000000u;
// Beyond this the table of tried elements (four bytes a character) is left
// out; tails are still kept, so a search costs at most the positions times
// the elements times the tails.
constexpr std::size_t kMaxTriedText = std::size_t{16} << 20;
// Distances up to this are counted word by word; longer ones by blocks.
constexpr std::size_t kCountDirectly = 4096;
constexpr std::size_t kWordBlock = 256;

}  // namespace

CTextMatcher::~CTextMatcher() = default;

std::size_t CTextMatcher::SkipSeparators(std::string_view pattern, std::size_t p, bool stopAtLink,
                                         bool stopAtPlus) const {
    for (;;) {
        const BYTE c = At(pattern, p);
        if (c == 0 || IsPatternChar(c) || (stopAtLink && c == '<') || (stopAtPlus && c == '+'))
            return p;
        ++p;
    }
}

std::size_t CTextMatcher::SkipWord(std::string_view pattern, std::size_t p) const {
    while (IsPatternChar(At(pattern, p))) ++p;
    return p;
}

// From where an element is tried to where the next one is: past a '+' (and
// its group) or the word, then the links chained to it.
std::size_t CTextMatcher::PassOverElement(std::string_view pattern, std::size_t p) const {
    if (pattern[p] == '+') {
        if (At(pattern, p + 1) == '(') {
            int depth;
            const std::size_t close = FindClosing(pattern, p + 1, &depth);
            p = close == std::string_view::npos ? pattern.size() : close + 1;
        } else {
            ++p;
        }
    }
    p = SkipSeparators(pattern, SkipWord(pattern, p), true, true);
    while (At(pattern, p) == '<') {
        ++p;
        while (IsDigit(At(pattern, p))) ++p;
        p = SkipSeparators(pattern, p, true, true);
        p = SkipSeparators(pattern, SkipWord(pattern, p), true, true);
    }
    return p;
}

CTextMatcher::Memo& CTextMatcher::MemoFor(std::string_view pattern, bool soundex) const {
    if (m_pMemo && m_pMemo->soundex == soundex && m_pMemo->pattern == pattern) return *m_pMemo;
    auto memo = std::make_unique<Memo>();
    memo->pattern = std::string(pattern);
    memo->soundex = soundex;
    const std::string_view p = memo->pattern;
    memo->indexAt.assign(p.size() + 1, 0);
    memo->tails.resize(p.size() + 1);
    for (std::size_t i = SkipSeparators(p, 0, false, true); i < p.size() && p[i] != 0;
         i = PassOverElement(p, i)) {
        memo->offsets.push_back(i);
        memo->indexAt[i] = static_cast<std::uint32_t>(memo->offsets.size());
    }
    m_pMemo = std::move(memo);
    return *m_pMemo;
}

CTextMatcher::Tail& CTextMatcher::TailAt(std::size_t offset) const {
    Memo& memo = *m_pMemo;
    std::unique_ptr<Tail>& tail = memo.tails[offset];
    if (tail) return *tail;
    tail = std::make_unique<Tail>();
    // Elements are tried again at one position only through a tail, and only
    // when the pattern has more than one: the table is made for the first.
    if (memo.tried.empty() && memo.offsets.size() > 1 && m_text.size() <= kMaxTriedText)
        memo.tried.assign(m_text.size(), 0);
    const std::string_view p = memo.pattern;
    std::size_t i = SkipSeparators(p, offset, false, true);
    // Once its elements reach one of the pattern's, the rest are the same.
    while (i < p.size() && p[i] != 0 && memo.indexAt[i] == 0) {
        tail->own.push_back(i);
        i = PassOverElement(p, i);
    }
    tail->join = i < p.size() && p[i] != 0 ? memo.indexAt[i] - 1 : memo.offsets.size();
    return *tail;
}

std::size_t CTextMatcher::FindPhrase(std::size_t start, std::string_view pattern, bool soundex,
                                     int limit, bool backward) const {
    std::size_t pos = start;
    if (!backward) {
        while (TextAt(pos) != 0 && !IsWordChar(TextAt(pos))) ++pos;
    } else {
        if (start == 0 || start > m_text.size()) return npos;
        pos = start - 1;
        while (pos > 0 && IsWordChar(TextAt(pos))) --pos;
        while (pos > 0 && !IsWordChar(TextAt(pos))) --pos;
        if (!IsWordChar(TextAt(pos))) return npos;
        while (pos > 0 && IsWordChar(TextAt(pos - 1))) --pos;
    }
    if (pos >= m_text.size() || TextAt(pos) == 0) return npos;

    MemoFor(pattern, soundex);
    for (int i = 0;;) {
        if (AnyElementFrom(pos, 0)) return pos;
        if (!backward) {
            while (IsWordChar(TextAt(pos))) ++pos;
            while (TextAt(pos) != 0 && !IsWordChar(TextAt(pos))) ++pos;
        } else {
            if (pos == 0) return npos;
            --pos;
            while (pos > 0 && !IsWordChar(TextAt(pos))) --pos;
            if (!IsWordChar(TextAt(pos))) return npos;
            while (pos > 0 && IsWordChar(TextAt(pos - 1))) --pos;
        }
        if (limit > 0) {
            if (i >= limit) return npos;
            ++i;
        }
        if (pos >= m_text.size() || TextAt(pos) == 0) return npos;
    }
}

// Whether one of the pattern's elements from the index-th on matches at pos.
bool CTextMatcher::AnyElementFrom(std::size_t pos, std::size_t index) const {
    Memo& memo = *m_pMemo;
    const std::size_t count = memo.offsets.size();
    if (index >= count) return false;
    if (memo.tried.empty()) {
        for (std::size_t k = index; k < count; ++k)
            if (ElementMatches(pos, memo.offsets[k])) return true;
        return false;
    }
    // Elements are tried from the last, so that what was tried at pos
    // answers every later question there: a match answers all, and a count
    // of elements without one answers those it covers.
    const std::uint32_t known = memo.tried[pos];
    if (known & kFound) return (known & ~kFound) >= index;
    std::size_t k = count - known;
    while (k > index) {
        --k;
        if (ElementMatches(pos, memo.offsets[k])) {
            memo.tried[pos] = kFound | static_cast<std::uint32_t>(k);
            return true;
        }
        memo.tried[pos] = static_cast<std::uint32_t>(count - k);
    }
    return false;
}

bool CTextMatcher::ElementMatches(std::size_t pos, std::size_t offset) const {
    const std::string_view pattern = m_pMemo->pattern;
    if (pattern[offset] == '+') return false;
    if (!MatchWord(pos, pattern, offset, m_pMemo->soundex)) return false;
    std::size_t q = SkipSeparators(pattern, SkipWord(pattern, offset), true, false);
    if (At(pattern, q) != '<') return true;
    ++q;
    long n = 0;
    bool digits = false;
    while (IsDigit(At(pattern, q))) {
        digits = true;
        n = std::min(kMaxDistance, n * 10 + (At(pattern, q) - '0'));
        ++q;
    }
    const long limit = digits ? n : m_nNear;
    // The tail must begin in a later word: a match inside this one does not
    // count, and the search for it ends there.
    const std::size_t r = NextMatch(pos + 1, q);
    if (r == npos || r == pos + 1) return false;
    return limit <= 0 || WithinWords(pos + 1, r, limit);
}

bool CTextMatcher::TailMatches(std::size_t pos, Tail& tail) const {
    for (std::size_t offset : tail.own)
        if (ElementMatches(pos, offset)) return true;
    return AnyElementFrom(pos, tail.join);
}

// The first position at or after start where the tail at tailOffset matches,
// trying start itself and then each word start, as FindPhrase does.
std::size_t CTextMatcher::NextMatch(std::size_t start, std::size_t tailOffset) const {
    std::size_t pos = start;
    while (TextAt(pos) != 0 && !IsWordChar(TextAt(pos))) ++pos;
    if (pos >= m_text.size() || TextAt(pos) == 0) return npos;
    Tail& tail = TailAt(tailOffset);
    if (!IsWordStart(pos)) {
        if (TailMatches(pos, tail)) return pos;
        pos = NextWordStart(pos);
        if (pos == npos) return npos;
    }
    return ScanFrom(pos, tail);
}

std::size_t CTextMatcher::ScanFrom(std::size_t wordStart, Tail& tail) const {
    auto next = tail.scans.upper_bound(wordStart);
    if (next != tail.scans.begin()) {
        const auto before = std::prev(next);
        if (wordStart <= before->second.end)
            return before->second.found ? before->second.end : npos;
    }
    // A tail's search only tries later tails, so its own scans stay as they
    // are while it runs.
    Tail::Scan scan;
    for (std::size_t pos = wordStart;;) {
        if (next != tail.scans.end() && pos == next->first) {
            scan = next->second;
            tail.scans.erase(next);
            break;
        }
        if (TailMatches(pos, tail)) {
            scan = {pos, true};
            break;
        }
        const std::size_t after = NextWordStart(pos);
        if (after == npos) {
            // The end, or a NUL: a search from after a NUL is a new one.
            scan = {pos, false};
            break;
        }
        pos = after;
    }
    tail.scans[wordStart] = scan;
    return scan.found ? scan.end : npos;
}

std::size_t CTextMatcher::NextWordStart(std::size_t pos) const {
    while (IsWordChar(TextAt(pos))) ++pos;
    while (TextAt(pos) != 0 && !IsWordChar(TextAt(pos))) ++pos;
    return pos >= m_text.size() || TextAt(pos) == 0 ? npos : pos;
}

// Whether found is among the first limit word starts after the position a
// search from start tries first.
bool CTextMatcher::WithinWords(std::size_t start, std::size_t found, long limit) const {
    std::size_t first = start;
    while (first < found && !IsWordChar(TextAt(first))) ++first;
    auto countDirectly = [&](std::size_t from, std::size_t to) {
        std::size_t n = 0;
        for (std::size_t pos = from; pos < to; ++pos) n += IsWordStart(pos) ? 1 : 0;
        return n;
    };
    const std::size_t from = first + 1;
    const std::size_t to = found + 1;
    const std::size_t most = static_cast<std::size_t>(limit);
    // A near distance is a few words: counting stops once it is passed, so a
    // far match costs no count of the text between.
    std::size_t counted = 0;
    std::size_t pos = from;
    for (; pos < to && pos - from < kCountDirectly; ++pos)
        if (IsWordStart(pos) && ++counted > most) return false;
    if (pos == to) return true;
    // Whole blocks lie after every position a search changed (the text may
    // have changed before where it began), so their counts hold.
    const std::size_t a = (from + kWordBlock - 1) / kWordBlock;
    const std::size_t b = to / kWordBlock;
    const std::size_t words = countDirectly(from, a * kWordBlock) +
                              (WordStartsBefore(b * kWordBlock) - WordStartsBefore(a * kWordBlock)) +
                              countDirectly(b * kWordBlock, to);
    return words <= most;
}

// Word starts before pos, pos at a block's start.
std::size_t CTextMatcher::WordStartsBefore(std::size_t pos) const {
    if (m_wordStartsBeforeBlock.empty()) {
        const std::size_t blocks = m_text.size() / kWordBlock + 1;
        m_wordStartsBeforeBlock.resize(blocks + 1);
        std::size_t n = 0;
        for (std::size_t block = 0; block < blocks; ++block) {
            m_wordStartsBeforeBlock[block] = n;
            const std::size_t end = std::min(m_text.size(), (block + 1) * kWordBlock);
            for (std::size_t p = block * kWordBlock; p < end; ++p) n += IsWordStart(p) ? 1 : 0;
        }
        m_wordStartsBeforeBlock[blocks] = n;
    }
    return m_wordStartsBeforeBlock[pos / kWordBlock];
}

bool CTextMatcher::MatchWord(std::size_t textPos, std::string_view pattern, std::size_t patternPos,
                             bool soundex) const {
    ++m_nWordsTried;
    if (soundex) {
        BYTE a[4];
        BYTE b[4];
        SoundexCode(m_text.substr(std::min(textPos, m_text.size())), a);
        SoundexCode(pattern.substr(std::min(patternPos, pattern.size())), b);
        return std::memcmp(a, b, 4) == 0;
    }
    // Words with several stars would retry the same tails over and over: the
    // tails already known to fail are remembered.
    std::unordered_set<std::uint64_t> failed;
    return MatchFrom(textPos, pattern, patternPos, &failed);
}

// failed holds the (text position, pattern position) pairs after a star that
// are known not to match.
bool CTextMatcher::MatchFrom(std::size_t t, std::string_view pattern, std::size_t p,
                             std::unordered_set<std::uint64_t>* failed) const {
    for (;;) {
        const BYTE pc = At(pattern, p);
        const BYTE tc = TextAt(t);
        if (!IsPatternChar(pc)) return !IsWordChar(tc);
        if (!IsWordChar(tc)) {
            while (IsWildcard(At(pattern, p))) ++p;
            return !IsPatternChar(At(pattern, p));
        }
        if (pc == '*' && IsWildcard(pc)) {
            const BYTE next = At(pattern, p + 1);
            if (!IsPatternChar(next)) return true;
            for (std::size_t tt = t; IsWordChar(TextAt(tt)); ++tt) {
                if (Fold(TextAt(tt)) != next) continue;
                const std::uint64_t key = std::uint64_t{tt} * (pattern.size() + 1) + p + 1;
                if (failed->count(key)) continue;
                if (MatchFrom(tt, pattern, p + 1, failed)) return true;
                failed->insert(key);
            }
            return false;
        }
        if (!(pc == '?' && IsWildcard(pc)) && Fold(tc) != pc) return false;
        ++t;
        ++p;
    }
}

bool CTextMatcher::EvaluatePhrase(bool value, std::string_view phrase, bool soundex) const {
    return Evaluate(value, phrase, soundex, 0, false);
}

bool CTextMatcher::EvaluateLookingForEveryGroup(bool value, std::string_view phrase,
                                                bool soundex) const {
    return Evaluate(value, phrase, soundex, 0, true);
}

bool CTextMatcher::Evaluate(bool value, std::string_view phrase, bool soundex, int depth,
                            bool everyGroup) const {
    // With everyGroup the answer is settled where it would return, and the
    // rest is still gone through for its groups.
    bool settled = false;
    bool answer = false;
    auto settle = [&](bool a) {
        if (!settled) answer = a;
        settled = true;
        return !everyGroup;
    };
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < phrase.size() && phrase[i] == ' ') ++i;
    };
    // Passes over one item or group without judging it.
    auto skipItem = [&] {
        if (At(phrase, i) == '(') {
            int d;
            const std::size_t close = FindClosing(phrase, i, &d);
            i = close == std::string_view::npos ? i + 1 : close + 1;
        } else {
            while (i < phrase.size() && phrase[i] != ' ') ++i;
        }
    };
    while (i < phrase.size()) {
        while (i < phrase.size() && (phrase[i] == ' ' || phrase[i] == '+')) ++i;
        if (i >= phrase.size()) break;
        bool orOp = false;
        if (phrase[i] == '|') {
            if (value && !settled && settle(true)) return true;
            ++i;
            skipBlanks();
            orOp = true;
        }
        if (At(phrase, i) == '&') {
            ++i;
            skipBlanks();
            orOp = false;
        }
        if (!orOp && !value && !settled && settle(false)) return false;
        bool e = true;
        if (At(phrase, i) == '(') {
            int maxDepth;
            const std::size_t close = FindClosing(phrase, i, &maxDepth);
            if (close == std::string_view::npos) {
                ++i;
            } else {
                const std::string_view inside = phrase.substr(i + 1, close - i - 1);
                if (maxDepth <= 1)
                    e = FindGroup(inside, soundex);
                else if (depth < kMaxGroupDepth)
                    e = Evaluate(true, inside, soundex, depth + 1, everyGroup);
                i = close + 1;
            }
        } else if (At(phrase, i) == '^') {
            // What follows AND NOT was settled by the index: the file does
            // not hold it, so it cannot be looked for here.
            ++i;
            skipBlanks();
            skipItem();
        } else {
            while (i < phrase.size() && phrase[i] != ' ') ++i;
        }
        value = orOp ? (value || e) : (value && e);
    }
    return settled ? answer : value;
}
