#include "textmatcher.h"

#include <algorithm>
#include <cassert>
#include <cstring>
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

    for (int i = 0;;) {
        if (TryPattern(pos, pattern, soundex)) return pos;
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

// Tries each element of the pattern at one text position.
bool CTextMatcher::TryPattern(std::size_t pos, std::string_view pattern, bool soundex) const {
    if (m_nTryDepth == 0) {
        // A fresh position: the tails remembered belong to the last one.
        if (!m_failedTails.empty()) m_failedTails = {};
        m_nTriedPatternLength = pattern.size();
    }
    const std::uint64_t key = std::uint64_t{pos} * (m_nTriedPatternLength + 1) + pattern.size();
    if (m_nTryDepth > 0 && m_failedTails.count(key) != 0) return false;
    struct Nested {
        int& depth;
        explicit Nested(int& d) : depth(d) { ++depth; }
        ~Nested() { --depth; }
    };
    auto separator = [&](BYTE c, bool stopAtLink, bool stopAtPlus) {
        return c != 0 && !IsPatternChar(c) && !(stopAtLink && c == '<') &&
               !(stopAtPlus && c == '+');
    };
    auto skipWord = [&](std::size_t& p) {
        while (IsPatternChar(At(pattern, p))) ++p;
    };
    std::size_t p = 0;
    while (separator(At(pattern, p), false, true)) ++p;
    while (p < pattern.size() && At(pattern, p) != 0) {
        if (pattern[p] == '+') {
            if (At(pattern, p + 1) == '(') {
                int depth;
                const std::size_t close = FindClosing(pattern, p + 1, &depth);
                p = close == std::string_view::npos ? pattern.size() : close + 1;
            } else {
                ++p;
            }
        } else if (MatchWord(pos, pattern, p, soundex)) {
            std::size_t q = p;
            skipWord(q);
            while (separator(At(pattern, q), true, false)) ++q;
            if (At(pattern, q) != '<') return true;
            ++q;
            long n = 0;
            bool digits = false;
            while (IsDigit(At(pattern, q))) {
                digits = true;
                n = std::min(kMaxDistance, n * 10 + (At(pattern, q) - '0'));
                ++q;
            }
            const int limit = digits ? static_cast<int>(n) : m_nNear;
            const std::string_view rest = pattern.substr(q);
            const Nested nested(m_nTryDepth);
            auto& noMatchFrom = m_noMatchFrom[soundex ? 1 : 0];
            if (limit <= 0) {
                // Without a limit a tail that found nothing from one start
                // finds nothing from any later one: remember where it failed.
                auto known = noMatchFrom.find(std::string(rest));
                if (known == noMatchFrom.end() || pos + 1 < known->second) {
                    const std::size_t r = FindPhrase(pos + 1, rest, soundex, 0, false);
                    if (r != npos && r != pos + 1) return true;
                    if (r == npos) noMatchFrom[std::string(rest)] = pos + 1;
                }
            } else {
                const std::size_t r = FindPhrase(pos + 1, rest, soundex, limit, false);
                if (r != npos && r != pos + 1) return true;
            }
        }
        // The element failed (or was a '+' element): pass over it and the
        // links chained to it.
        skipWord(p);
        while (separator(At(pattern, p), true, true)) ++p;
        while (At(pattern, p) == '<') {
            ++p;
            while (IsDigit(At(pattern, p))) ++p;
            while (separator(At(pattern, p), true, true)) ++p;
            skipWord(p);
            while (separator(At(pattern, p), true, true)) ++p;
        }
    }
    if (m_nTryDepth > 0) m_failedTails.insert(key);
    return false;
}

bool CTextMatcher::MatchWord(std::size_t textPos, std::string_view pattern, std::size_t patternPos,
                             bool soundex) const {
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
    return Evaluate(value, phrase, soundex, 0);
}

bool CTextMatcher::Evaluate(bool value, std::string_view phrase, bool soundex, int depth) const {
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
            if (value) return true;
            ++i;
            skipBlanks();
            orOp = true;
        }
        if (At(phrase, i) == '&') {
            ++i;
            skipBlanks();
            orOp = false;
        }
        if (!orOp && !value) return false;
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
                    e = Evaluate(true, inside, soundex, depth + 1);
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
    return value;
}
