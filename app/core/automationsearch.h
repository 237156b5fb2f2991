// The search of an automation client: checks the query's syntax (refusals go
// to the message log in quiet mode), evaluates it over the document's index
// with the given criteria (none: empty criteria) into a fresh result map, and
// hands the map to a new results object. No near filter runs here: the
// results object tests a file when asked. The document's phrase becomes the
// query, lower-cased; the document's own results are left alone.
// User-interface thread, no worker running.
#pragma once

#include <memory>
#include <string>

#include "tovrinresults.h"

class CSearchCriteria;
class CTovrinDoc;

// criteria: the client's criteria object; null for a search without criteria.
// rejectCriteria: the client named something that is not a criteria object
// of this process: no search runs and the results are empty.
// Throws what the evaluation throws besides a stop (memory, a damaged index).
std::unique_ptr<CTovrinResults> RunAutomationSearch(CTovrinDoc& doc, const std::string& query,
                                                    const CSearchCriteria* criteria,
                                                    bool rejectCriteria = false);
