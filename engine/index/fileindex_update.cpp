// CFileIndex: the incremental update. The stores are made writable on copies
// of their companion files (the saved index stays as it was until a save
// commits the copies): known records are checked against the disk, new
// records and postings blocks are appended, nothing is rewritten.
#include <cassert>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "build/fileattributes.h"
#include "build/includeroots.h"
#include "build/volumetable.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/currentfolder.h"
#include "os/dirlist.h"
#include "os/errtext.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "store/writerlock.h"
#include "store/wordlinks.h"
#include "zip/zipmember.h"

namespace {

constexpr unsigned kWordsNotWritable = 40029;
constexpr unsigned kLinksNotWritable = 40030;
constexpr unsigned kWordFileProblem = 40031;
// The string table has texts for the word and postings stores only.
constexpr char kFilesNotWritable[] = "Index files are not writable - probably in use";
// The record pass looks for a stop request this often, as the other long
// loops do.
constexpr DWORD kStopCheckEvery = 200;

bool IsFixedOrRemote(DWORD driveType) {
    return driveType == os::kDriveFixed || driveType == os::kDriveRemote;
}

// The store's "not writable - probably in use", with the system's reason in
// place of the guess when its copy failed for another cause (a full disk
// most often).
std::string NotWritableText(std::string text, int err) {
    if (err == 0 || err == EWOULDBLOCK || err == EAGAIN || err == EBUSY) return text;
    const std::size_t guess = text.find(" - probably in use");
    if (guess != std::string::npos) text.erase(guess);
    const bool full = err == ENOSPC || err == EDQUOT;
    return text + ": " + (full ? std::string("the disk is full") : ErrnoText(err)) + ".";
}

// An empty store has no companion file yet: it grows into a new temporary
// file, which the next save moves to the companion name. Any other store
// runs on a copy of its companion from here on.
bool OpenForWriting(CFileMemory& memory) {
    return memory.GetCapacity() == 0 || memory.OpenForWrite();
}

void BackToReadOnly(CFileMemory& memory) {
    if (memory.GetCapacity() != 0) memory.ReopenReadOnly();
}

// Only a path that is plainly gone counts as vanished: an unreadable share
// or a failing disk must not cost the index its records.
bool IsGone(int err) { return err == ENOENT || err == ENOTDIR; }

void FillFromEntry(CFileStorage& files, DWORD record, const std::string& name,
                   const DirEntry& entry) {
    FileRecordHeader header = files.GetFileHeader(record);
    assert(header);
    header.SetModified(StoredTime(entry.mtime));
    header.SetSize(StoredSize(entry.size));
    header.SetAttributes(AttributesOf(name, entry));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "Updating N%": once per hundredth of the files counter, and again after a
// record whose work showed texts of its own; only with a main frame.
class CUpdateProgress {
public:
    explicit CUpdateProgress(DWORD files) : m_nStep(files / 100) {}

    void Visit() {
        ++m_nCount;
        CMainFrameLink* frame = GetTovrinApp()->GetMainFrame();
        if (!frame) return;
        if (m_nPercent < 0 || m_nCount > m_nStep) {
            // Records added since the counter was taken could carry it past 100.
            if (m_nPercent < 100) ++m_nPercent;
            m_nCount = 0;
            Show(frame);
        } else if (m_bAgain) {
            Show(frame);
        }
        m_bAgain = false;
    }
    void ShowAgain() { m_bAgain = true; }

private:
    void Show(CMainFrameLink* frame) const {
        const std::string text = "Updating " + std::to_string(m_nPercent) + "%";
        GetTovrinApp()->SetStatusMessage(text);
        frame->SetWindowTitle(text);
    }

    DWORD m_nStep;
    DWORD m_nCount = 0;
    int m_nPercent = -1;
    bool m_bAgain = false;
};

}  // namespace

void CFileIndex::Update() {
    // A store file cut short by another program is refused before anything
    // reads it, a build included.
    CheckStoreFiles();
    RequireRelativeRootsHere();
    if (!m_pFiles || !m_pWords || !m_pLinks || m_tLastBuild == kOptionsChanged ||
        m_tLastBuild == kNeverBuilt || CompanionFilesModified()) {
        BuildInsteadOfUpdate();
        return;
    }
    // Of two updates of one saved index, the first to take the index's
    // writer lock runs; the other is refused before it reads or changes anything.
    // A command-line run holds the lock already; it is taken again at once.
    CWriterLock writer;
    const std::string& saved = m_pWords->GetMemory().GetCompanionFile();
    if (!saved.empty()) {
        int err = 0;
        bool taken = false;
        try {
            taken = writer.Take(saved, err);
        } catch (const CFileException&) {
            err = EWOULDBLOCK;
        }
        if (!taken && err == EWOULDBLOCK) {
            AppMessageBoxId(kWordsNotWritable);
            throw CUserException();
        }
    }
    // The update reads and changes records all through the file and word
    // stores and chains new postings to the old: a loaded store is checked
    // whole before anything is written, so that no save keeps damage.
    m_pFiles->CheckAll();
    m_pWords->CheckAll();
    m_pLinks->CheckAll(*m_pWords, *m_pFiles);
    // Files that change while the update runs must look newer to the next one.
    const std::time_t started = std::time(nullptr);
    // Archive members and the postings stream go there; a process that has
    // not built yet may not have it.
    CreateZipTempFolder();
    OpenStoresForWrite();
    try {
        LoadSkipWords();
        m_bUpdating = 1;
        ClearPendingCounts();
        m_pTempLinks = MakeStore<CWordLinks>(CWordLinks::kInitial, CWordLinks::kGrowth, "tmp",
                                             m_bWordCounts != 0);
        m_updatedArchives.clear();
        UpdateExistingFiles();
        IndexIncludedFiles();
        // A store cut short meanwhile was read (and written) as zeros.
        CheckStoreFiles();
        m_updatedArchives.clear();
        m_tLastBuild = LastBuildTimeFor(started);
    } catch (...) {
        m_updatedArchives.clear();
        // The stores (copies; the saved files are untouched) hold part of
        // this run now: only a full build can be trusted after it.
        m_pTempLinks.reset();
        m_pVolumeTable.reset();
        m_tLastBuild = kOptionsChanged;
        StoresBackToReadOnly();
        throw;
    }
    StoresBackToReadOnly();
}

void CFileIndex::BuildInsteadOfUpdate() { Build(); }

void CFileIndex::CheckStoreFiles() {
    // A file cut below its used part would fault on the first read of the
    // missing pages; a cheap fstat per store tells first.
    if (m_pFiles) m_pFiles->GetMemory().RequireFileCoversUsedPart();
    if (m_pWords) m_pWords->GetMemory().RequireFileCoversUsedPart();
    if (m_pSkipWords) m_pSkipWords->GetMemory().RequireFileCoversUsedPart();
    if (m_pLinks) m_pLinks->GetMemory().RequireFileCoversUsedPart();
}

bool CFileIndex::HasStoreCutShort() const {
    for (const CFileMemory* memory :
         {m_pFiles ? &m_pFiles->GetMemory() : nullptr, m_pWords ? &m_pWords->GetMemory() : nullptr,
          m_pSkipWords ? &m_pSkipWords->GetMemory() : nullptr,
          m_pLinks ? &m_pLinks->GetMemory() : nullptr})
        if (memory && !memory->FileCoversUsedPart()) return true;
    return false;
}

void CFileIndex::RequireRelativeRootsHere() const {
    for (const std::string& entry : m_include) {
        if (!IsRelativeEntry(entry)) continue;
        const std::string root = GetPatternRoot(entry);
        DirEntry info;
        const int err = GetPathInfo(root, info, true);
        if (err == 0 && info.type == EntryType::folder) continue;
        if (!IsGone(err) && err != 0) continue;  // there, but unreadable: the walk tells
        AppMessageBox("This index takes its folder " + root + " from the current folder, " +
                      os::CurrentFolder() + ", where it is not.\nStart Tovrin in the folder the " +
                      "index was built in (CDTovrin does) to update it. Nothing was changed.");
        throw CUserException();
    }
}

void CFileIndex::OpenStoresForWrite() {
    // A store whose copy cannot be made is told by its own name; nothing has
    // changed yet, and the update ends as a failure.
    CFileMemory& words = m_pWords->GetMemory();
    CFileMemory& files = m_pFiles->GetMemory();
    CFileMemory& links = m_pLinks->GetMemory();
    if (!OpenForWriting(words)) {
        AppMessageBox(NotWritableText(LoadAppString(kWordsNotWritable), words.GetLastError()));
        throw CUserException();
    }
    if (!OpenForWriting(files)) {
        BackToReadOnly(words);
        AppMessageBox(NotWritableText(kFilesNotWritable, files.GetLastError()));
        throw CUserException();
    }
    if (!OpenForWriting(links)) {
        BackToReadOnly(files);
        BackToReadOnly(words);
        AppMessageBox(NotWritableText(LoadAppString(kLinksNotWritable), links.GetLastError()));
        throw CUserException();
    }
}

void CFileIndex::StoresBackToReadOnly() {
    if (m_pFiles) BackToReadOnly(m_pFiles->GetMemory());
    if (m_pWords) BackToReadOnly(m_pWords->GetMemory());
    if (m_pLinks) BackToReadOnly(m_pLinks->GetMemory());
}

void CFileIndex::ClearPendingCounts() {
    for (DWORD word = m_pWords->GetFirst(); word != 0; word = m_pWords->GetNext(word)) {
        WordRecordHeader header(m_pWords->GetHeader(word));
        if (!header) {
            AppMessageBoxId(kWordFileProblem);
            throw CUserException();
        }
        // A page that is only read stays clean: an update with nothing to do
        // leaves the word store's file as it was.
        if (header.GetPending() != 0) header.SetPending(0);
    }
}

void CFileIndex::UpdateExistingFiles() {
    assert(m_pFiles && m_pWords && m_pTempLinks);
    m_pVolumeTable = std::make_shared<CVolumeTable>();
    CUpdateProgress progress(m_nFiles);
    // Records added by this pass lie at or beyond the end it started with.
    const DWORD end = m_pFiles->GetMemory().GetUsed();
    DWORD sinceStopCheck = 0;
    for (DWORD record = m_pFiles->GetFirst(); record != 0 && record < end;
         record = m_pFiles->GetNext(record)) {
        if (++sinceStopCheck >= kStopCheckEvery) {
            sinceStopCheck = 0;
            if (GetTovrinApp()->IsStopRequested()) throw CUserException();
        }
        progress.Visit();
        if (UpdateRecord(record)) progress.ShowAgain();
    }
    m_pVolumeTable.reset();
}

bool CFileIndex::UpdateRecord(DWORD record) {
    CFileStorage& files = *m_pFiles;
    const char* text = files.GetText(record);
    if (!text || CTextStorage::IsDeleted(text)) return false;
    const DWORD parent = files.GetFileHeader(record).GetParent();
    if (parent == 0) return false;  // a volume
    const FileRecordHeader parentHeader = files.GetFileHeader(parent);
    if (!parentHeader) return false;
    const bool isFolder = parentHeader.GetParent() == 0;
    const DWORD volume = isFolder ? parent : parentHeader.GetParent();
    const FileRecordHeader volumeHeader = files.GetFileHeader(volume);
    if (!volumeHeader || volumeHeader.GetParent() != 0) return false;
    // Records on removable and other volumes are left to the collection,
    // which walks their roots again.
    if (!IsFixedOrRemote(volumeHeader.GetAttributes())) return false;

    // Copies: the view moves when the store grows.
    const std::string name = text;
    const char* folderText = isFolder ? text : files.GetText(parent);
    if (!folderText) return false;
    const std::string folder = folderText;

    // Folders only named like archives are passed over: an archive inside
    // one is still found.
    const std::size_t archiveAt = FindMemberArchive(folder);
    const std::string archive =
        archiveAt == std::string::npos ? std::string() : folder.substr(0, archiveAt + 4);
    if (!archive.empty()) {
        DirEntry info;
        const int err = GetPathInfo(archive, info, true);
        if (err != 0) {
            if (IsGone(err)) files.MarkDeleted(record);
            return false;
        }
        // A real folder that is only named like an archive holds ordinary
        // records.
        if (info.type != EntryType::folder) {
            if (info.type != EntryType::file) {
                files.MarkDeleted(record);
                return false;
            }
            if (!isFolder || info.mtime <= m_tLastBuild || IsExcluded(archive.c_str()))
                return false;
            GetTovrinApp()->SetStatusMessage("Bytes: " + std::to_string(m_nBytes) +
                                             " Indexing: " + archive);
            std::vector<std::string> patterns;
            GetFolderPatterns(FolderOf(archive).c_str(), patterns);
            IndexZipArchive(archive, archive, patterns, volume);
            return true;
        }
    }

    const std::string path = isFolder ? folder : folder + name;
    DirEntry info;
    const int err = GetPathInfo(path, info, true);
    if (err != 0) {
        if (IsGone(err)) files.MarkDeleted(record);
        return false;
    }
    // A folder that became a file, or the other way round, is a new entry of
    // its parent folder, which changed with it.
    if (info.type != (isFolder ? EntryType::folder : EntryType::file)) {
        files.MarkDeleted(record);
        return false;
    }
    if (info.mtime <= m_tLastBuild) return false;
    if (isFolder) {
        IndexFolder(folder, record, volume);
        return true;
    }

    std::vector<std::string> patterns;
    GetFolderPatterns(folder.c_str(), patterns);
    const bool contents = MatchesAnyPattern(name.c_str(), patterns) && !IsExcluded(path.c_str());
    if (!contents && !m_bTrackAll) return false;
    const DWORD oldSize = files.GetFileHeader(record).GetSize();
    FillFromEntry(files, record, name, info);
    if (!contents) return false;
    // The changed file gets a new record: the old one's postings stay but name
    // a deleted record, so the words the file lost no longer find it.
    DWORD notCounted = 0;
    const DWORD renewed = files.AddInFolder(name.c_str(), parent, &notCounted);
    files.MarkDeleted(record);
    FillFromEntry(files, renewed, name, info);
    IndexFileContentsAgain(path, renewed, oldSize);
    return true;
}
