// CTovrinDoc: the main program's document, the one object that holds an
// index while the program works with it. It owns the index by value, the
// result map of the last search, the current phrase and file, the message
// log of quiet mode and a read handle that keeps the index document locked
// against writers while it is open. It creates, opens and saves index
// documents (the index part, then the document's own part) and starts the
// build and update workers. It does not own the panes: the main window
// installs a link to their fonts, which the document part stores; an
// automation client's document is the same class, without panes.
//
// Threads: the user-interface thread, except what a running worker calls:
// the modified and save-pending flags (atomic) and the message log (guarded
// by a lock). While a worker runs it owns m_index; the document joins it
// before it is destroyed. Constructing a document makes it the application's
// m_pDoc; destroying it clears m_pDoc when it names this document. The
// application object must be installed for the document's whole life.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/document.h"
#include "base/file.h"
#include "contentslinks.h"
#include "host/documentlink.h"
#include "index/fileindex.h"
#include "base/logfont.h"
#include "panefonts.h"
#include "query/hitmap.h"
#include "worker/indexthreads.h"

class CFileListView;
class CContentsView;
class CSearchCriteria;

class CTovrinDoc : public CDocument, public CDocumentLink, public CContentsDocLink {
public:
    // The document part written; 0 to this are read.
    static constexpr DWORD kDocumentVersion = 7;
    static constexpr int kDefaultNear = 8;

    CTovrinDoc();
    ~CTovrinDoc() override;

    // ---- Opening and saving ----
    // Refused (false) while a worker runs; an empty index with the lines of
    // "includelist.txt" as its includes, never built.
    bool OnNewDocument() override;
    // Reads path; on success the file stays locked against writers.
    bool OnOpenDocument(const std::string& path) override;
    // After a failed open: whether the index had already been emptied for
    // the new file (else the index that was open is still there).
    bool OpenEmptiedIndex() const { return m_bOpenEmptiedIndex; }
    // Writes path (the companion files take its name); the lock moves to it,
    // also after a failed save when the file exists. An index opened from an
    // empty document is not saved over companion files that hold an index
    // (told to the user) unless the user made a new index since.
    bool OnSaveDocument(const std::string& path) override;
    // The index part, then the document part (version 7 written).
    void Serialize(CArchive& ar) override;
    // Resets the index and empties the result map.
    void DeleteContents() override;
    // Saving a document that has no path yet (Yes to "Save changes to
    // Untitled?", a save after a build): the handler shows Save As and
    // saves; none installed (an automation document): nothing is saved.
    void SetSaveAsHandler(std::function<bool()> handler) { m_saveAs = std::move(handler); }
    // While a worker runs: waits a second, then asks (40061) whether to end
    // it; No keeps the window open, Yes stops the worker quietly and waits for
    // it. Then asks to save a modified document.
    bool CanCloseFrame(CMainFrameLink* frame) override;

    // ---- What the engine, the panes and the commands ask ----
    std::string GetIndexFilePath() const override { return m_strIndexPath; }
    bool IsModified() const override { return CDocument::IsModified(); }
    void SetModifiedFlag(bool modified = true) override { CDocument::SetModifiedFlag(modified); }
    bool IsSavePending() const override { return m_bSavePending.load(); }
    void SetSavePending(bool pending) override { m_bSavePending.store(pending); }
    // The message log: each message followed by a line feed. Any thread.
    void AddMessage(const std::string& text) override;
    std::string GetMessages() const;
    void ClearMessages();

    // Finds the two panes; there are none yet, so both stay null.
    void FindViews();
    // The panes whose fonts are stored with the index; null: none (each
    // pane's flag is written 0, stored fonts are read and dropped). The
    // link must outlive the document or be removed first.
    void SetPaneFontLink(CPaneFontLink* link) { m_pPaneFonts = link; }
    // A key press or mouse click waiting for a pane; never without panes.
    bool IsStopKeyPending() const override;
    // The description of the index for the search dialogs.
    std::string GetIndexSummary() const;
    // The zip password and its three flags.
    std::string GetZipEncrypt(BYTE* store, BYTE* encrypt, BYTE* restrictCopy) const {
        return m_index.GetZipEncrypt(store, encrypt, restrictCopy);
    }
    std::string GetCurrentFile() const { return m_strCurrentFile; }
    void SetCurrentFile(const std::string& path) { m_strCurrentFile = path; }
    // The file Quick View shows: without a contents pane the current file.
    std::string GetViewedFile() const { return m_strCurrentFile; }
    std::string GetSearchPhrase() const override { return m_strPhrase; }
    void SetSearchPhrase(const std::string& phrase) { m_strPhrase = phrase; }
    int GetNearCount() const override { return m_nNear; }
    // Also stored as the user's "options" "near".
    void SetNearCount(int n);
    // The application-wide criteria decide sound-alike matching in the
    // contents pane; none set, none asked for.
    void SetApplicationCriteria(const CSearchCriteria* criteria) { m_pCriteria = criteria; }
    bool IsSoundexSearch() const override;
    // Marks the file record deleted and the document modified.
    void RemoveFile(DWORD record);
    DWORD FindFile(const std::string& path) const { return m_index.FindFile(path.c_str()); }
    // The word-count file: the words in more than percent of the files (the
    // option "-c": every word); a file that cannot be written is told to
    // the user with its name and the system's reason; false then.
    bool CreateWordCountFile(const std::string& file, double percent = 0.0);
    bool HasIndexLock() const { return m_pLockFile != nullptr; }

    // ---- Workers ----
    // Start a build or an update of m_index unless a worker runs; the result
    // map is emptied first, since its records belong to the old stores, and
    // the results hook runs.
    // An update is refused (and told) as a save would be, for an index
    // opened from an empty document beside companion files that hold one.
    bool StartBuild();
    bool StartUpdate();
    // Runs whenever the records the results named go: a worker starts, or the
    // index is emptied (a new index, an open, a load that failed part-way).
    // The main window empties its results list there, so that it never
    // shows rows of records that are gone, even under a message box.
    void SetResultsDroppedHook(std::function<void()> hook) { m_resultsDroppedHook = std::move(hook); }
    // Waits until this document's worker has ended (handling the messages
    // sent to the windows meanwhile); nothing when none was started.
    void WaitForWorker();
    bool IsWorkerRunning() const { return m_bWorkerRunning.load(); }
    // How the last worker ended; read once WaitForWorker has returned.
    WorkerOutcome GetWorkerOutcome() const { return m_workerOutcome.load(); }

    // Counts the changes that invalidate record offsets held outside the
    // document (opening, a new or emptied index, a build, an update, a
    // removed file): whoever keeps offsets notes the count and drops them
    // once it moved.
    unsigned long long GetIndexGeneration() const { return m_nIndexGeneration; }

    // ---- Fields ----
    CFileIndex m_index;
    int m_bAutoQuickView = 0;  // automatic Quick View, stored as one byte
    int m_bResultsShown = 1;   // the list holds the results of a finished search
    CHitMap m_results{CHitMap::kDefaultBuckets};

protected:
    bool SaveUntitled() override { return m_saveAs && m_saveAs(); }
    // One step of a wait for the worker: handles the messages sent to the
    // windows and sleeps 100 ms. Tests replace it to make the wait instant.
    virtual void PauseForWorker();

private:
    bool StartWorker(IndexThreadProc proc);
    // Tells the user and answers true when the index was opened from an
    // empty document and path's companion files hold an index that writing
    // this one would replace.
    bool RefuseEmptyIndexOverCompanions(const std::string& path, bool update) const;
    void CloseLock();
    void ReopenLock();
    void AddIncludeList();
    void ReadDocumentPart(CArchive& ar);
    void WriteFonts(CArchive& ar) const;
    // The list pane's font, then the contents pane's; each empty when its
    // flag is 0.
    std::array<std::optional<LogFont>, 2> ReadFonts(CArchive& ar);

    std::string m_strCurrentFile;
    std::string m_strPhrase;
    std::atomic<bool> m_bSavePending{false};
    int m_nNear = kDefaultNear;
    std::string m_strIndexPath;
    bool m_bOpenEmptiedIndex = false;
    // The index came from a document of 0 bytes (and no new index was made).
    bool m_bFromEmptyDocument = false;
    mutable std::mutex m_logLock;
    std::string m_strMessages;
    std::string m_strSavedTitle;
    std::unique_ptr<CFile> m_pLockFile;
    CFileListView* m_pListView = nullptr;
    CContentsView* m_pContentsView = nullptr;
    const CSearchCriteria* m_pCriteria = nullptr;
    CPaneFontLink* m_pPaneFonts = nullptr;
    std::function<bool()> m_saveAs;
    std::thread m_worker;
    std::function<void()> m_resultsDroppedHook;
    std::atomic<bool> m_bWorkerRunning{false};
    std::atomic<WorkerOutcome> m_workerOutcome{WorkerOutcome::kSucceeded};
    unsigned long long m_nIndexGeneration = 0;
};

// Opens path into doc as every open of the program does: named by it and
// not modified. false when the open failed (told as usual).
bool OpenIndexDocument(CTovrinDoc& doc, const std::string& path);
