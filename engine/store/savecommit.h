// CSaveCommit: the files of one save of an index document (its ".Tov" and
// the companion files) replaced as one, so that a save that is killed or
// fails leaves the index either as it was or as saved, never a mix.
// Each new file is first written and flushed beside its final name (staged);
// then the commit marker (the index's name with the extension "commit")
// lists every staged file with its final name and is flushed, the staged
// files are renamed over their final names (the ".Tov" last), the folder is
// flushed and the marker emptied. The marker is also the index's writer
// lock (CWriterLock): a save holds it from Begin to the end, an update while
// it runs, a command-line job around both; of two writers one gets it, the
// other is refused at once.
// Before an index is opened, RecoverIndexFiles finishes a save whose marker
// is complete (rolls forward) and drops one that is not (the old files are
// still whole), then removes what killed runs left behind.
// One save, one thread; the stores are told the outcome through callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os/lockfile.h"
#include "store/writerlock.h"

class CSaveCommit {
public:
    explicit CSaveCommit(std::string documentPath);
    // Abandons the save unless it was committed.
    ~CSaveCommit();
    CSaveCommit(const CSaveCommit&) = delete;
    CSaveCommit& operator=(const CSaveCommit&) = delete;

    // Takes the writer lock (finishing first a save that a killed program
    // committed). False with EWOULDBLOCK in err while another save or update
    // holds it.
    bool Begin(int& err);
    // staged (a flushed file in final's folder) replaces final at Commit.
    // done(true) after the commit, done(false) when the save is abandoned.
    void Add(const std::string& staged, const std::string& final,
             std::function<void(bool committed)> done);
    // Writes the marker and renames every staged file, documentSibling over
    // the document last. Throws CFileException; before the marker is whole
    // the old files stay as they were, after it the next open finishes.
    void Commit(const std::string& documentSibling);
    // Tells every store the save did not happen and drops the lock.
    void Abandon();
    // The marker was whole: the save counts, even if Commit then failed.
    bool IsCommitted() const { return m_bCommitted; }

private:
    struct Staged {
        std::string staged;
        std::string final;
        std::function<void(bool)> done;
    };
    void WriteMarker(const std::string& documentSibling);

    std::string m_strDocument;
    std::string m_strMarker;
    CWriterLock m_lock;
    std::vector<Staged> m_staged;
    bool m_bCommitted = false;
};

// The commit marker and writer lock of the index that path belongs to (the
// document or any of its companions): the file name's extension replaced by
// "commit", or ".commit" appended when the name has no '.'.
std::string CommitMarkerPath(const std::string& path);

// Holding the writer lock on marker (store/writerlock.h): finishes the save
// that a whole marker lists (a killed program committed it), then empties
// the marker; drops one that is not whole. Throws CFileException when that
// save cannot be finished, leaving the marker as it was.
void SettleCommitMarker(CLockFile& lock, const std::string& marker);

// Finishes or drops an interrupted save of the index at documentPath (unless
// a live writer holds its lock), then removes leftovers whose owner is gone
// (no lock held): staged and copied companions and ".Tov" siblings in the
// index's folder, temporary store files in tempFolder (when not empty).
void RecoverIndexFiles(const std::string& documentPath, const std::string& tempFolder);

// Removes the temporary store files (`<ext>XXXX.TMP`) in tempFolder whose
// owner is gone, as RecoverIndexFiles does; for a program's start.
void RemoveTemporaryLeftovers(const std::string& tempFolder);
