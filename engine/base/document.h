// CDocument: what the class-library layer needs to know of a document while
// an archive saves or loads it: the path its companion files are named after.
// The main program's document derives from it; tests use a small stand-in.
#pragma once

#include <string>

class CDocument {
public:
    virtual ~CDocument() = default;
    // Path of the index document being saved or loaded (the new path during a
    // Save As).
    virtual std::string GetIndexFilePath() const = 0;
};
