// CDocument: the class library's document. It knows its path name and its
// modified flag, and opens and saves itself through an archive: an open
// reads the file (denying writers meanwhile) into an emptied document, a save
// writes a temporary sibling that replaces the file only when complete. What
// goes into the archive is the derived class's Serialize; the stores of an
// index name their companion files after GetIndexFilePath. Failures are told
// to the user (AppMessageBox) in the library's own words.
// User-interface thread, except the modified flag, which is atomic because a
// worker may set it. The archive does not own the document.
#pragma once

#include <atomic>
#include <exception>
#include <string>

#include "base/archive.h"

class CMainFrameLink;
class CSaveCommit;

class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Path of the index document being saved or loaded (the new path during a
    // Save As).
    virtual std::string GetIndexFilePath() const = 0;

    // The path the document was opened from or last saved to; empty when new.
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }

    virtual bool IsModified() const { return m_bModified.load(); }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified.store(modified); }

    // Empties the document.
    virtual void DeleteContents() {}
    // Empties the document and marks it unmodified.
    virtual bool OnNewDocument();
    // Refuses a path that is no stored file (a pipe, a device, a file of
    // /proc), finishes or drops a save of path that was killed, removes
    // leftovers of killed runs, then opens path for reading with writers
    // denied, empties the document, reads it (an empty file reads nothing)
    // and marks it unmodified. False after telling the user; a file that
    // could not be opened leaves the document as it was, one that failed
    // part-way leaves it emptied.
    virtual bool OnOpenDocument(const std::string& path);
    // Refuses a file that someone else holds (or another save or update of
    // the same index), writes the document into a new sibling of path and
    // commits it with the companion files as one (savecommit.h); marks the
    // document unmodified. False after telling the user, with path and its
    // companions as they were.
    virtual bool OnSaveDocument(const std::string& path);
    // The commit of the save that is writing this document, while one runs:
    // the stores stage their files with it. Null otherwise (an archive
    // written outside a save replaces each companion at once).
    CSaveCommit* GetSaveCommit() const { return m_pSaveCommit; }

    // Whether the main window may close: asks to save a modified document.
    virtual bool CanCloseFrame(CMainFrameLink* frame);
    // A modified document asks "save changes?" (Yes saves, Cancel keeps the
    // window); true when the window may close.
    virtual bool SaveModified();
    // OnSaveDocument, then the path name becomes path.
    bool DoSave(const std::string& path);
    // Saves under the path name; without one, SaveUntitled asks where.
    bool DoFileSave();

protected:
    // A document without a path name: the derived class asks the user where
    // to save it (Save As); false when nothing was saved or the user
    // cancelled. The library alone has no dialog and saves nothing.
    virtual bool SaveUntitled() { return false; }

public:

protected:
    // Tells the user why opening or saving path failed; nothing for the user
    // exception, which follows a message already shown.
    virtual void ReportSaveLoadException(const std::string& path, std::exception_ptr error,
                                         bool saving);

private:
    std::string m_strPathName;
    CSaveCommit* m_pSaveCommit = nullptr;
    std::atomic<bool> m_bModified{false};
};
