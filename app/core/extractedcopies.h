// CExtractedCopies: the local copies of archive members that Open and Print
// handed to another program. That program may read the copy long after the
// command returned, so the copies stay until this program ends; the
// destructor deletes them. Each copy's path is also written to a list file in
// the temporary folder that this object keeps locked, so that the next start
// (SweepLeftovers) deletes what a crash left behind without touching the
// copies of a copy of the program that still runs.
// One owner (the application), user-interface thread only.
#pragma once

#include <string>
#include <vector>

class CExtractedCopies {
public:
    // tempDir: the application's private temporary folder, ending in '/'.
    explicit CExtractedCopies(std::string tempDir);
    ~CExtractedCopies();
    CExtractedCopies(const CExtractedCopies&) = delete;
    CExtractedCopies& operator=(const CExtractedCopies&) = delete;

    // Takes over copy (a file below the temporary folder).
    void Add(const std::string& copy);
    // Deletes every copy taken over and the list file.
    void DeleteAll();
    const std::vector<std::string>& GetCopies() const { return m_copies; }

    // Deletes the copies named by the list files of programs that ended
    // without deleting them; lists still locked by a running program stay.
    static void SweepLeftovers(const std::string& tempDir);

private:
    void OpenList();

    std::string m_strTempDir;
    std::vector<std::string> m_copies;
    std::string m_strList;
    int m_listFd = -1;
};
