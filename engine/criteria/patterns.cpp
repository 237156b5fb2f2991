#include "criteria/patterns.h"

#include <cstdint>
#include <unordered_map>

#include "index/lowercase.h"

namespace {

bool IsSeparator(char c) { return c == '|' || c == '&' || c == '^'; }

void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && s[i] == ' ') ++i;
}

// One walk of an item over a name. The nested matches that a '*' starts are
// remembered by their (name, pattern) positions: without that, a pattern
// with many '*' against a long name takes exponential time.
class CWildcardWalk {
public:
    CWildcardWalk(std::string_view name, std::string_view pattern)
        : m_name(name), m_pattern(pattern) {}

    bool Match(std::size_t n, std::size_t p, bool mayNegate, int depth) {
        bool result = true;
        if (mayNegate && p < m_pattern.size() && m_pattern[p] == '^') {
            ++p;
            SkipBlanks(m_pattern, p);
            result = false;
        }
        while (n < m_name.size()) {
            if (p < m_pattern.size() && m_pattern[p] == '*') {
                // "**" is one '*', and a '?' after it may stand on any byte;
                // taken literally, both would fail names they plainly match.
                while (p + 1 < m_pattern.size() && m_pattern[p + 1] == '*') ++p;
                const bool haveNext = p + 1 < m_pattern.size();
                const char next = haveNext ? LowerCaseByte(m_pattern[p + 1]) : 0;
                for (std::size_t at = n; haveNext && at < m_name.size(); ++at) {
                    if ((next == '?' || LowerCaseByte(m_name[at]) == next) &&
                        Nested(at, p + 1, depth))
                        return result;
                }
                n = m_name.size();
                break;
            }
            if (p < m_pattern.size() && m_pattern[p] == '?') {
                ++n;
                ++p;
                continue;
            }
            if (p >= m_pattern.size() || LowerCaseByte(m_pattern[p]) != LowerCaseByte(m_name[n]))
                break;
            ++n;
            ++p;
        }
        // End of the item.
        const bool usedUp = n == m_name.size();
        if (usedUp)
            while (p < m_pattern.size() && (m_pattern[p] == '*' || m_pattern[p] == '?')) ++p;
        SkipBlanks(m_pattern, p);
        bool match;
        if (p == m_pattern.size() || IsSeparator(m_pattern[p]))
            match = usedUp;
        else
            match = m_pattern[p] == '*' && p + 1 == m_pattern.size();
        return match ? result : !result;
    }

private:
    bool Nested(std::size_t n, std::size_t p, int depth) {
        // The first level of nesting never repeats a state; deeper ones may.
        if (depth == 0) return Match(n, p, false, depth + 1);
        const std::uint64_t key = (static_cast<std::uint64_t>(n) << 32) | p;
        auto found = m_memo.find(key);
        if (found != m_memo.end()) return found->second;
        bool r = Match(n, p, false, depth + 1);
        m_memo.emplace(key, r);
        return r;
    }

    std::string_view m_name;
    std::string_view m_pattern;
    std::unordered_map<std::uint64_t, bool> m_memo;
};

}  // namespace

bool MatchWildcard(std::string_view name, std::string_view pattern) {
    CWildcardWalk walk(name, pattern);
    return walk.Match(0, 0, true, 0);
}

bool MatchFilePatterns(std::string_view name, std::string_view patterns) {
    std::size_t p = 0;
    for (;;) {
        if (MatchWildcard(name, patterns.substr(p))) {
            if (p < patterns.size() && patterns[p] == '^') ++p;
            while (p < patterns.size() && patterns[p] != '&' && patterns[p] != '^') ++p;
            if (p < patterns.size() && patterns[p] == '&') {
                ++p;
                SkipBlanks(patterns, p);
            }
            if (p >= patterns.size()) return true;
        } else {
            while (p < patterns.size() && patterns[p] != '|') ++p;
            if (p >= patterns.size()) return false;
            ++p;
            SkipBlanks(patterns, p);
        }
    }
}
