#include "automationsearch.h"

#include <utility>

#include "base/exceptions.h"
#include "criteria/searchcriteria.h"
#include "host/tovrinapp.h"
#include "query/hitmap.h"
#include "searchdriver.h"
#include "tovrindoc.h"

namespace {

std::string LowerAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::unique_ptr<CTovrinResults> RunAutomationSearch(CTovrinDoc& doc, const std::string& query,
                                                    const CSearchCriteria* criteria,
                                                    bool rejectCriteria) {
    doc.SetSearchPhrase(LowerAsciiLetters(query));
    auto map = std::make_unique<CHitMap>(CHitMap::BucketsFor(doc.m_index.m_nFiles));
    const CSearchCriteria empty;
    const CSearchCriteria& used = criteria ? *criteria : empty;
    // A refused query or criteria object gives an empty map; an index never
    // built has no records to search.
    if (rejectCriteria || !doc.m_index.m_pFiles) {
        CheckQuerySyntax(query);
    } else {
        try {
            SearchIndexForHits(doc.m_index, query, used, *map);
        } catch (const CUserException&) {
            // Stopped (nothing asks for a stop in quiet mode): what was found
            // stays, as in the interactive search; a store found cut short
            // was told to the log already.
            if (doc.m_index.HasStoreCutShort()) map->RemoveAll();
        }
    }
    return std::make_unique<CTovrinResults>(doc, std::move(map), query, used.IsSoundex());
}
