// CPathDocument: a document that is only a path, for code that saves or loads
// an index part without the main program's document (tools, benchmarks,
// tests): the stores name their companion files after it. Owned by the caller
// for the length of the archive; one thread.
#pragma once

#include <string>
#include <utility>

#include "base/document.h"

class CPathDocument : public CDocument {
public:
    explicit CPathDocument(std::string path) : m_path(std::move(path)) {}
    std::string GetIndexFilePath() const override { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }

private:
    std::string m_path;
};
