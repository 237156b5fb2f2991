#include "tovrindoc.h"

#include <cassert>
#include <chrono>
#include <algorithm>
#include <cstdint>

#include "criteria/searchcriteria.h"
#include "host/folders.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "os/errtext.h"
#include "os/readfile.h"
#include "registry.h"
#include "store/filememory.h"

namespace {

constexpr unsigned kEndRunningJob = 40061;
constexpr unsigned kIndexEdit = 32778;  // Index/Edit: the Index Properties sheet
constexpr unsigned kProblemWriting = 40014;
constexpr unsigned kCouldNotCreate = 40013;
constexpr char kIncludeListName[] = "includelist.txt";
// A list of paths, not a data file: anything larger is not one.
constexpr std::size_t kMaxIncludeList = 1u << 20;
constexpr auto kWorkerPause = std::chrono::milliseconds(100);
// The longest pause of a wait for the worker's end: the most a command-line
// run loses after its worker has ended (a wake-up costs next to nothing).
constexpr auto kWorkerEndPoll = std::chrono::milliseconds(10);
constexpr int kClosePolls = 10;

std::string InFolder(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

// The user's own include list in the data folder, else the installed one.
bool ReadIncludeList(std::string& text) {
    int err = 0;
    try {
        if (ReadWholeFile(InFolder(GetDataFolder(), kIncludeListName), kMaxIncludeList, text,
                          err) == ReadFileResult::ok)
            return true;
    } catch (const CFileException&) {
        // No data folder: the installed list still counts.
    }
    const std::string installed =
        InFolder(GetTovrinApp()->GetInstalledDataFolder(), kIncludeListName);
    return ReadWholeFile(installed, kMaxIncludeList, text, err) == ReadFileResult::ok;
}

}  // namespace

CTovrinDoc::CTovrinDoc() {
    GetTovrinApp()->SetDocument(this);
    m_nNear = static_cast<int>(RegReadDword(RegRoot::CurrentUser, "options", "near", kDefaultNear));
}

CTovrinDoc::~CTovrinDoc() {
    // The worker works on m_index and reaches this document: it must end
    // before either goes away.
    if (m_worker.joinable()) {
        while (m_bWorkerRunning.load()) {
            GetTovrinApp()->SetStopRequest(true);
            PauseForWorker();
        }
        m_worker.join();
    }
    if (CTovrinApp* app = PeekTovrinApp()) app->ForgetDocument(this);
    CloseLock();
}

void CTovrinDoc::CloseLock() { m_pLockFile.reset(); }

void CTovrinDoc::ReopenLock() {
    auto lock = std::make_unique<CFile>();
    // Missing, or held for writing by another program: no lock, no message.
    if (lock->Open(m_strIndexPath, CFile::modeRead | CFile::shareDenyWrite))
        m_pLockFile = std::move(lock);
}

bool CTovrinDoc::OnNewDocument() {
    if (GetTovrinApp()->IsBusy()) return false;
    if (!CDocument::OnNewDocument()) return false;
    m_bFromEmptyDocument = false;
    m_index.ResetIndex();
    AddIncludeList();
    m_index.SetLastBuildTime(kNeverBuilt);
    FindViews();
    // Without a main frame there is no Index Properties sheet to open.
    if (!GetTovrinApp()->IsQuiet()) {
        if (CMainFrameLink* frame = GetTovrinApp()->GetMainFrame()) frame->PostCommand(kIndexEdit);
    }
    return true;
}

void CTovrinDoc::AddIncludeList() {
    std::string text;
    if (!ReadIncludeList(text)) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line of one character is taken for a stray one, not a path.
        if (line.size() > 1) m_index.AddInclude(line.c_str());
        start = end + 1;
    }
}

bool CTovrinDoc::OnOpenDocument(const std::string& path) {
    assert(!IsWorkerRunning() && "the worker owns the index");
    CloseLock();
    const std::string previous = m_strIndexPath;
    m_strIndexPath = path;
    const unsigned long long generation = ++m_nIndexGeneration;
    m_bOpenEmptiedIndex = false;
    if (!CDocument::OnOpenDocument(path)) {
        // Emptying the index counts a generation: a file that could not even
        // be opened left the open index whole, with its own companion files
        // and lock.
        m_bOpenEmptiedIndex = m_nIndexGeneration != generation;
        if (!m_bOpenEmptiedIndex) {
            m_strIndexPath = previous;
            ReopenLock();
        }
        return false;
    }
    ReopenLock();
    CFileStatus status;
    m_bFromEmptyDocument = CFile::GetStatus(path, status) && status.m_size == 0;
    return true;
}

bool CTovrinDoc::RefuseEmptyIndexOverCompanions(const std::string& path, bool update) const {
    if (!m_bFromEmptyDocument) return false;
    for (const char* ext : {"fil", "wor", "ski", "off"}) {
        const std::string companion = CompanionPathFor(path, ext);
        CFileStatus status;
        if (!CFile::GetStatus(companion, status) || status.m_size == 0) continue;
        AppMessageBox(path + " is empty, but the index files beside it (" + companion +
                          " among them) hold an index.\n" + (update ? "Updating" : "Saving") +
                          " the empty index would replace them, so nothing is written. Put the "
                          "index document back, or make a new index (File New) to replace them.",
                      MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    return false;
}

bool CTovrinDoc::OnSaveDocument(const std::string& path) {
    assert(!IsWorkerRunning() && "the worker owns the index");
    if (RefuseEmptyIndexOverCompanions(path, false)) return false;
    // The save takes the file exclusively; our own reader must not refuse it.
    CloseLock();
    m_strIndexPath = path;
    const bool saved = CDocument::OnSaveDocument(path);
    ReopenLock();
    return saved;
}

void CTovrinDoc::DeleteContents() {
    assert(!IsWorkerRunning() && "the worker owns the index");
    m_index.ResetIndex();
    ++m_nIndexGeneration;
    // Its entries name records of the stores just deleted.
    m_results.RemoveAll();
    if (m_resultsDroppedHook) m_resultsDroppedHook();
    // Kept with each index: a new index, or an old one that does not store
    // it, starts without the viewer opening at every selection.
    m_bAutoQuickView = 0;
    CDocument::DeleteContents();
}

void CTovrinDoc::AddMessage(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_logLock);
    m_strMessages += text;
}

std::string CTovrinDoc::GetMessages() const {
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_strMessages;
}

void CTovrinDoc::ClearMessages() {
    std::lock_guard<std::mutex> lock(m_logLock);
    m_strMessages.clear();
}

void CTovrinDoc::FindViews() {
    // The panes register here once they exist; until then both stay null.
}

bool CTovrinDoc::IsStopKeyPending() const { return false; }

void CTovrinDoc::SetNearCount(int n) {
    m_nNear = n;
    RegWriteDword(RegRoot::CurrentUser, "options", "near", static_cast<std::uint32_t>(n));
}

bool CTovrinDoc::IsSoundexSearch() const { return m_pCriteria && m_pCriteria->IsSoundex(); }

void CTovrinDoc::RemoveFile(DWORD record) {
    m_index.RemoveFile(record);
    ++m_nIndexGeneration;
    SetModifiedFlag(true);
}

bool CTovrinDoc::CreateWordCountFile(const std::string& file, double percent) {
    try {
        m_index.CreateWordCountFile(file, percent);
        return true;
    } catch (const CFileException& e) {
        // The file and the system's reason: without them the box tells
        // nothing the user can act on.
        const std::string why = e.m_lOsError != 0 ? ErrnoText(e.m_lOsError) : std::string("a file error occurred");
        AppMessageBox(LoadAppString(kProblemWriting) + (file.empty() ? std::string("(no file name)") : file) +
                          "\n" + why + ".",
                      MB_OK | MB_ICONEXCLAMATION);
    } catch (const CArchiveException& e) {
        // Postings that do not read back: only a build mends the index.
        AppMessageBox(LoadAppString(kCouldNotCreate) + file + "\n" + DamagedIndexText(e.m_strFileName),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

bool CTovrinDoc::StartBuild() { return StartWorker(&BuildIndexThreadProc); }

bool CTovrinDoc::StartUpdate() {
    if (GetTovrinApp()->IsBusy() || RefuseEmptyIndexOverCompanions(m_strIndexPath, true)) return false;
    return StartWorker(&UpdateIndexThreadProc);
}

bool CTovrinDoc::StartWorker(IndexThreadProc proc) {
    if (GetTovrinApp()->IsBusy()) return false;
    // A finished run of ours is joined before the next one takes its place.
    if (m_worker.joinable()) WaitForWorker();
    m_results.RemoveAll();
    if (m_resultsDroppedHook) m_resultsDroppedHook();
    ++m_nIndexGeneration;
    m_workerOutcome.store(WorkerOutcome::kSucceeded);
    m_worker = StartIndexWorker(proc, m_index, this, &m_bWorkerRunning, &m_workerOutcome);
    return m_worker.joinable();
}

void CTovrinDoc::WaitForWorker() {
    if (!m_worker.joinable()) return;
    // A worker's end is handled just as it lets go of the index, so it ends
    // within moments: short pauses first, else every end would wait a whole
    // pause for nothing.
    auto pause = std::chrono::milliseconds(1);
    while (m_bWorkerRunning.load()) {
        GetTovrinApp()->ProcessSentMessages();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kWorkerEndPoll);
    }
    m_worker.join();
}

void CTovrinDoc::PauseForWorker() {
    GetTovrinApp()->ProcessSentMessages();
    std::this_thread::sleep_for(kWorkerPause);
}

bool CTovrinDoc::CanCloseFrame(CMainFrameLink* frame) {
    CTovrinApp* app = GetTovrinApp();
    // A run that is just ending asks nothing.
    for (int i = 0; i < kClosePolls && app->IsBusy(); ++i) PauseForWorker();
    if (app->IsBusy()) {
        app->MessageBeep(MB_ICONEXCLAMATION);
        if (AppMessageBoxId(kEndRunningJob, MB_YESNO) != IDYES) return false;
        // A run that ended while the question was up left its index to keep
        // or not: the close then asks to save it like any other.
        if (app->IsBusy()) {
            // The abandoned index is not worth a question; the worker's last
            // messages go to the log.
            SetModifiedFlag(false);
            app->SetQuiet(true);
            while (app->IsBusy()) {
                app->SetStopRequest(true);
                PauseForWorker();
            }
        }
    }
    return CDocument::CanCloseFrame(frame);
}

bool OpenIndexDocument(CTovrinDoc& doc, const std::string& path) {
    if (!doc.OnOpenDocument(path)) return false;
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    return true;
}
