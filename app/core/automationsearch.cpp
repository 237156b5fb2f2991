#include "automationsearch.h"

#include <utility>

#include "base/exceptions.h"
#include "criteria/searchcriteria.h"
#include "host/tovrinapp.h"
#include "index/lowercase.h"
#include "query/hitmap.h"
#include "tovrindoc.h"

namespace {

constexpr unsigned kNotUnderstood = 40055;
constexpr unsigned kUnexpectedRight = 40056;
constexpr unsigned kNearInParens = 40057;
constexpr unsigned kMissingRight = 40058;

bool IsBooleanOperator(char c) { return c == '&' || c == '|' || c == '^'; }

std::string LowerAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

bool CheckSearchSyntax(const std::string& phrase) {
    int depth = 0;
    char prev = 0;  // the previous non-blank character
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const char c = phrase[i];
        const char next = i + 1 < phrase.size() ? phrase[i + 1] : 0;
        if (c == '(') {
            if (IsBooleanOperator(next)) {
                AppMessageBoxId(kNotUnderstood);
                return false;
            }
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) {
                AppMessageBoxId(kUnexpectedRight);
                return false;
            }
            if (IsBooleanOperator(prev)) {
                AppMessageBoxId(kNotUnderstood);
                return false;
            }
        } else if (c == '<' || c == '>' || c == ':') {
            if (next == '(' || prev == ')') AppMessageBoxId(kNearInParens);
            if (next == ')' || prev == '(') {
                AppMessageBoxId(kNotUnderstood);
                return false;
            }
        }
        if (c != ' ') prev = c;
    }
    if (depth != 0) {
        AppMessageBoxId(kMissingRight);
        return false;
    }
    return true;
}

std::unique_ptr<CTovrinResults> RunAutomationSearch(CTovrinDoc& doc, const std::string& query,
                                                    const CSearchCriteria* criteria,
                                                    bool rejectCriteria) {
    doc.SetSearchPhrase(LowerAsciiLetters(query));
    auto map = std::make_unique<CHitMap>(CHitMap::BucketsFor(doc.m_index.m_nFiles));
    const CSearchCriteria empty;
    const CSearchCriteria& used = criteria ? *criteria : empty;
    // A refused query or criteria object gives an empty map; an index never
    // built has no records to search.
    if (CheckSearchSyntax(query) && !rejectCriteria && doc.m_index.m_pFiles) {
        try {
            doc.m_index.Search(LowerCaseCopy(query), used, *map);
        } catch (const CUserException&) {
            // Stopped (nothing asks for a stop in quiet mode): what was found
            // stays, as in the interactive search.
        }
    }
    return std::make_unique<CTovrinResults>(doc, std::move(map), query, used.IsSoundex());
}
