// Copy To: copies the selected files and folders of the results list into a
// folder, onto one new or existing file name, or into a zip archive.
// Members of archives are extracted first. Every copy goes to a temporary
// sibling and is renamed over its target, keeping the source's mode and
// modification time; an existing target is confirmed through the overwrite
// question (Yes / No / All / Cancel). What is refused, with a message: a file
// copied onto itself, several files or a folder onto one file, a folder into
// itself or below itself, two files of one name into an archive without the
// user's yes. A folder walk never follows a link (links are copied as links)
// and copies only files, folders and links.
// Messages go through AppMessageBox; the status line shows progress.
// User-interface thread; the index and the question outlive the object.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "selectedfile.h"

class CFileIndex;

enum class OverwriteAnswer { yes, no, all, cancel };

// Asks whether an existing target may be replaced; a dialog in the program,
// a table of answers in tests.
class COverwriteQuestion {
public:
    virtual ~COverwriteQuestion() = default;
    virtual OverwriteAnswer Ask(const std::string& message) = 0;
};

// The question's text: the target, then "\nAlready exists!\nDo you wish to
// overwrite it?".
std::string OverwriteMessage(const std::string& target);

// A destination is an archive when its last part ends in ".zip" (any case),
// it does not end in '/' and it is not an existing folder.
bool IsZipDestination(const std::string& destination);

class CCopyTo {
public:
    CCopyTo(const CFileIndex& index, COverwriteQuestion& question)
        : m_index(index), m_question(question) {}

    // destination is an absolute path as the user typed it (a relative one is
    // refused with a message). Ends with the status text "Done".
    void Run(const std::vector<SelectedFile>& entries, const std::string& destination);

private:
    enum class Step { next, cancel };

    // Makes the missing folders before the last part of path (40043 on a
    // failure).
    bool CreateFoldersOnWay(const std::string& path);
    bool PrepareDestination(std::string& destination, bool mustBeFolder, bool& appendNames);
    void CopyEntry(const SelectedFile& entry, const std::string& target);
    void AddEntryToZip(const SelectedFile& entry, const std::string& zipFile);
    Step CopyOneFile(const std::string& source, const std::string& target);
    Step CopyFolder(const std::string& sourceFolder, const std::string& targetFolder);
    Step CopyLink(const std::string& source, const std::string& target);
    // False when the user passes over the target (No) or ends (Cancel).
    bool MayReplace(const std::string& target);
    Step Failed(const std::string& source, const std::string& target, int err = 0);
    bool CreateFolder(const std::string& folder);

    const CFileIndex& m_index;
    COverwriteQuestion& m_question;
    bool m_bAll = false;
    bool m_bCancelled = false;
    std::vector<std::string> m_zipFiles;  // plain files collected for the archive
    std::set<std::string> m_zipNames;     // member names the archive holds or will hold
};
