// CFileIndex: the full build, the walk of the include roots and the link pass
// that turns the postings stream into postings blocks.
#include <cassert>
#include <ctime>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "build/fileattributes.h"
#include "build/includeroots.h"
#include "build/storablename.h"
#include "build/volumetable.h"
#include "criteria/patterns.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/currentfolder.h"
#include "os/dirlist.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "store/wordlinks.h"
#include "zip/archivepath.h"

namespace {

constexpr DWORD kFileBuckets = 1000;
constexpr DWORD kWordBuckets = 40000;
constexpr DWORD kWordInitial = 0x1FFFF;
constexpr DWORD kStoreGrowth = 0xFFFFF;
// The word store is never left empty; a first byte 0xFF marks a deleted
// record, so no search finds this one.
constexpr char kPlaceholderWord[] =
    "\xFF"
    "fakeword";
constexpr DWORD kLinkProgressStep = 5000;

void ShowStatus(const std::string& text) { GetTovrinApp()->SetStatusMessage(text); }

// Progress of the link pass also goes to the window title, and only when
// there is a main window.
void ShowProgress(const std::string& text) {
    CTovrinApp* app = GetTovrinApp();
    CMainFrameLink* frame = app->GetMainFrame();
    if (!frame) return;
    app->SetStatusMessage(text);
    frame->SetWindowTitle(text);
}

void CheckStop() {
    if (GetTovrinApp()->IsStopRequested()) throw CUserException();
}

std::string IndexingText(DWORD bytes, const std::string& what) {
    return "Bytes: " + std::to_string(bytes) + " Indexing: " + what;
}

bool IsFixedOrRemote(DWORD driveType) {
    return driveType == os::kDriveFixed || driveType == os::kDriveRemote;
}

void FillHeader(CFileStorage& files, DWORD record, DWORD parent, const std::string& name,
                const DirEntry& entry) {
    FileRecordHeader header = files.GetFileHeader(record);
    assert(header);
    header.SetParent(parent);
    header.SetModified(StoredTime(entry.mtime));
    header.SetSize(StoredSize(entry.size));
    header.SetAttributes(AttributesOf(name, entry));
}

std::string LastComponent(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CVolumeTable& CFileIndex::Volumes() {
    if (!m_pVolumeTable) m_pVolumeTable = std::make_shared<CVolumeTable>();
    return *m_pVolumeTable;
}

void CFileIndex::Build() {
    // The index it replaces stays until the build has finished, so that a
    // build that fails or is stopped leaves the index, and what a save would
    // write, as they were.
    StorePtr<CFileStorage> files = std::move(m_pFiles);
    StorePtr<CTextStorage> words = std::move(m_pWords);
    StorePtr<CFileLinks> links = std::move(m_pLinks);
    // The skip words too: searches consult them.
    StorePtr<CTextStorage> skipWords = std::move(m_pSkipWords);
    const std::time_t lastBuild = m_tLastBuild;
    const DWORD updating = m_bUpdating;
    const DWORD fileCount = m_nFiles;
    const DWORD contentFiles = m_nContentFiles;
    const DWORD wordCount = m_nWords;
    const DWORD bytes = m_nBytes;
    try {
        BuildStores();
    } catch (...) {
        m_pTempLinks.reset();
        m_pFiles = std::move(files);
        m_pWords = std::move(words);
        m_pLinks = std::move(links);
        m_pSkipWords = std::move(skipWords);
        m_tLastBuild = lastBuild;
        m_bUpdating = updating;
        m_nFiles = fileCount;
        m_nContentFiles = contentFiles;
        m_nWords = wordCount;
        m_nBytes = bytes;
        throw;
    }
}

void CFileIndex::BuildStores() {
    const std::time_t started = std::time(nullptr);
    CreateZipTempFolder();
    LoadSkipWords();
    CreateStorages();
    const bool counts = m_bWordCounts != 0;
    m_pLinks = MakeStore<CFileLinks>(CFileLinks::kInitial, CFileLinks::kGrowth, "off", counts);
    m_pLinks->Allocate(CFileLinks::kReserved);
    m_pTempLinks = MakeStore<CWordLinks>(CWordLinks::kInitial, CWordLinks::kGrowth, "tmp", counts);
    IndexIncludedFiles();
    m_tLastBuild = LastBuildTimeFor(started);
}

void CFileIndex::CreateStorages() {
    m_bUpdating = 0;
    m_pFiles.reset();
    m_pWords.reset();
    m_pLinks.reset();
    m_nFiles = 0;
    m_nContentFiles = 0;
    m_nWords = 0;
    m_nBytes = 0;
    m_tLastBuild = kOptionsChanged;
    m_pFiles = MakeStore<CFileStorage>(kFileBuckets);
    m_pWords = MakeStore<CTextStorage>(kWordInitial, kStoreGrowth, "wor", WordRecordHeader::kSize,
                                       kWordBuckets);
}

void CFileIndex::IndexIncludedFiles() {
    CollectFiles();
    BuildLinks();
}

void CFileIndex::ExpandIncludeRoots(std::vector<std::string>& roots) {
    roots.clear();
    for (const std::string& entry : m_include) AddIncludeRoot(entry, roots);
}

void CFileIndex::AddIncludeRoot(const std::string& entry, std::vector<std::string>& roots) {
    if (!IsDriveEntry(entry)) {
        MergeIncludeRoot(GetPatternRoot(entry), roots);
        return;
    }
    const bool remoteToo = entry[0] == '+';
    for (const os::MountedVolume& volume : Volumes().GetVolumes()) {
        if (volume.pseudo) continue;
        if (volume.driveType == os::kDriveFixed ||
            (remoteToo && volume.driveType == os::kDriveRemote))
            MergeIncludeRoot(GetPatternRoot(EntryOnMount(entry, volume.mountPoint)), roots);
    }
}

void CFileIndex::GetFolderPatterns(const char* folder, std::vector<std::string>& patterns) {
    patterns.clear();
    for (const std::string& entry : m_include)
        if (PathMatchesPattern(folder, entry.c_str())) patterns.push_back(EntryFileNamePart(entry));
}

bool CFileIndex::PathMatchesPattern(const char* folder, const char* entry) {
    const std::string e = entry;
    if (!IsDriveEntry(e)) return EntryCoversFolder(folder, e, "/");
    // Mounted file systems hold no drive-relative folder.
    if (IsRelativeEntry(folder)) return false;
    // "*:" names the fixed file systems, "+:" the remote ones too.
    const os::MountedVolume& volume = Volumes().ForPath(folder);
    const bool wanted = volume.driveType == os::kDriveFixed ||
                        (e[0] == '+' && volume.driveType == os::kDriveRemote);
    return wanted && EntryCoversFolder(folder, e, volume.mountPoint);
}

bool CFileIndex::MatchesAnyPattern(const char* name,
                                   const std::vector<std::string>& patterns) const {
    for (const std::string& pattern : patterns)
        if (MatchFilePatterns(name, pattern)) return true;
    return false;
}

bool CFileIndex::IsExcluded(const char* path) const {
    // "./docs/" and "docs/" are one folder, stored as the root was written:
    // an entry written either way excludes it.
    std::string other;
    if (IsRelativeEntry(path)) {
        const std::size_t from = os::AfterCurrentFolderPrefix(path);
        other = from > 0 ? std::string(path + from) : "./" + std::string(path);
    }
    for (const std::string& entry : m_exclude)
        if (MatchFilePatterns(path, entry) || (!other.empty() && MatchFilePatterns(other, entry)))
            return true;
    return false;
}

bool CFileIndex::IsArchiveFile(const std::string& name) { return IsArchiveName(name); }

void CFileIndex::CollectFiles() {
    assert(m_pFiles && m_pWords && m_pTempLinks);
    m_pVolumeTable = std::make_shared<CVolumeTable>();
    try {
        std::vector<std::string> roots;
        ExpandIncludeRoots(roots);
        for (const std::string& root : roots) {
            const os::MountedVolume& volume = Volumes().ForPath(root);
            if (volume.pseudo) continue;
            const std::string label = VolumeRecordText(volume);
            // A drive-relative root keeps the volume record it was built on:
            // the medium it travels on may be mounted anywhere, under
            // another label, and its records must not be made twice.
            DWORD volumeRecord = 0;
            if (m_bUpdating && IsRelativeEntry(root)) {
                if (const DWORD known = m_pFiles->FindFolderOnAnyVolume(root.c_str()))
                    volumeRecord = m_pFiles->GetFileHeader(known).GetParent();
            }
            const bool keptVolume = volumeRecord != 0;
            if (!keptVolume)
                volumeRecord = m_pFiles->FindInFolder(label.c_str(), 0);
            if (volumeRecord != 0 && m_bUpdating &&
                IsFixedOrRemote(m_pFiles->GetFileHeader(volumeRecord).GetAttributes()))
                continue;  // the update's own pass checks these records
            if (volumeRecord == 0)
                volumeRecord = m_pFiles->AddInFolder(label.c_str(), 0, &m_nFiles);
            FileRecordHeader volumeHeader = m_pFiles->GetFileHeader(volumeRecord);
            volumeHeader.SetParent(0);
            if (!keptVolume) volumeHeader.SetAttributes(volume.driveType);

            // A root that is missing or not a folder is passed over silently.
            DirEntry info;
            if (GetPathInfo(root, info, true) != 0 || info.type != EntryType::folder) continue;
            DWORD rootRecord = m_pFiles->FindInFolder(root.c_str(), volumeRecord);
            if (rootRecord == 0)
                rootRecord = m_pFiles->AddInFolder(root.c_str(), volumeRecord, &m_nFiles);
            // "./" is named like the current folder, not as a hidden one.
            FillHeader(*m_pFiles, rootRecord, volumeRecord, LastComponent(os::AbsolutePath(root)),
                       info);
            IndexFolder(root, rootRecord, volumeRecord);
        }
        if (m_nWords == 0) m_pWords->Add(kPlaceholderWord, &m_nWords);
    } catch (...) {
        m_pTempLinks.reset();
        m_pFiles.reset();
        m_pWords.reset();
        m_pVolumeTable.reset();
        throw;
    }
    m_pVolumeTable.reset();
}

void CFileIndex::IndexFolder(const std::string& folder, DWORD folderRecord, DWORD volumeRecord) {
    CTovrinApp* app = GetTovrinApp();
    const std::string status = IndexingText(m_nBytes, folder);
    app->SetStatusMessage(status);
    std::vector<std::string> patterns;
    GetFolderPatterns(folder.c_str(), patterns);

    DirEntry self;
    if (GetPathInfo(folder, self, true) != 0) return;
    // A file system bound inside itself would lead the walk round forever.
    const std::pair<std::uint64_t, std::uint64_t> key(self.device, self.inode);
    for (const auto& outer : m_walkPath)
        if (outer == key) return;
    m_walkPath.push_back(key);
    struct Leave {
        std::vector<std::pair<std::uint64_t, std::uint64_t>>& path;
        ~Leave() { path.pop_back(); }
    } leave{m_walkPath};
    std::vector<DirEntry> entries;
    if (ListFolder(folder, entries) != 0) return;  // unreadable: nothing below it is known

    for (DirEntry& entry : entries) {
        CheckStop();
        const std::string& name = entry.name;
        if (entry.type == EntryType::folder) {
            const std::string sub = folder + name + '/';
            if (IsExcluded(sub.c_str())) continue;
            DWORD subVolume = volumeRecord;
            if (entry.device != self.device) {
                // Another file system is mounted here: its folders hang under
                // its own volume record, and pseudo file systems stay closed.
                const os::MountedVolume& volume = Volumes().ForDevice(entry.device, sub);
                if (volume.pseudo) continue;
                const std::string label = VolumeRecordText(volume);
                subVolume = m_pFiles->FindInFolder(label.c_str(), 0);
                if (subVolume == 0) {
                    subVolume = m_pFiles->AddInFolder(label.c_str(), 0, &m_nFiles);
                    m_pFiles->GetFileHeader(subVolume).SetAttributes(volume.driveType);
                }
            }
            DWORD subRecord = m_pFiles->FindInFolder(sub.c_str(), subVolume);
            if (subRecord != 0 && m_bUpdating &&
                IsFixedOrRemote(m_pFiles->GetFileHeader(subVolume).GetAttributes()))
                continue;  // the update visits it by its own record
            if (subRecord == 0)
                subRecord = m_pFiles->AddInFolder(sub.c_str(), subVolume, &m_nFiles);
            FillHeader(*m_pFiles, subRecord, subVolume, name, entry);
            IndexFolder(sub, subRecord, subVolume);
            app->SetStatusMessage(status);
            continue;
        }

        const std::string path = folder + name;
        if (entry.type == EntryType::link) {
            // A link to a regular file counts as that file; links to folders
            // are never followed inside a walk, and others are no files.
            DirEntry target;
            if (GetPathInfo(path, target, true) != 0 || target.type != EntryType::file) continue;
            entry.type = EntryType::file;
            entry.size = target.size;
            entry.mtime = target.mtime;
            entry.ownerWritable = target.ownerWritable;
        }
        if (entry.type != EntryType::file) continue;  // FIFOs, devices, sockets
        if (!CheckStorableName(name, path)) continue;

        if (m_bUpdating && m_pFiles->FindInFolder(name.c_str(), folderRecord) != 0) continue;
        if (m_bZipAsFolders && IsArchiveFile(name)) {
            if (m_bUpdating && entry.mtime <= m_tLastBuild) continue;
            if (IsExcluded(path.c_str())) continue;
            app->SetStatusMessage(IndexingText(m_nBytes, path));
            IndexZipArchive(path, path, patterns, volumeRecord);
            continue;
        }
        const bool contents =
            MatchesAnyPattern(name.c_str(), patterns) && !IsExcluded(path.c_str());
        if (!contents && !m_bTrackAll) continue;
        DWORD record = m_pFiles->FindInFolder(name.c_str(), folderRecord);
        if (record == 0) record = m_pFiles->AddInFolder(name.c_str(), folderRecord, &m_nFiles);
        FillHeader(*m_pFiles, record, folderRecord, name, entry);
        if (contents) IndexFileContents(path, record);
    }
}

void CFileIndex::BuildLinks() {
    assert(m_pWords && m_pLinks && m_pTempLinks);
    try {
        const DWORD entrySize = m_pLinks->GetEntrySize();
        // Counting pass: one block per word that met more than one file, sized
        // for its entries; the word's newest-block field starts at the block's
        // zero entry and moves back as the linking pass fills it.
        const DWORD step = static_cast<DWORD>(std::uint64_t(m_nWords) * 5 / 100);
        DWORD sinceShown = 0;
        int percent = 0;
        bool first = true;
        for (DWORD word = m_pWords->GetFirst(); word != 0; word = m_pWords->GetNext(word)) {
            if (first || sinceShown > step) {
                if (!first) percent += 5;
                ShowProgress("Counting " + std::to_string(percent) + "%");
                first = false;
                sinceShown = 0;
            }
            ++sinceShown;
            CheckStop();
            WordRecordHeader header(m_pWords->GetHeader(word));
            if (!header || header.GetPending() <= 0) continue;
            const DWORD pending = static_cast<DWORD>(header.GetPending());
            const DWORD older = header.GetNewestBlock();
            const DWORD zeroEntry = m_pLinks->AddBlock(pending, older);
            // The word store does not move when the postings store grows.
            WordRecordHeader(m_pWords->GetHeader(word)).SetNewestBlock(zeroEntry);
        }

        // Linking pass: the stream is in file order, so each block fills from
        // its end towards its start and ends most recent first.
        DWORD items = 0;
        DWORD threshold = 0;
        DWORD pos = 0;
        for (DWORD file = m_pTempLinks->GetFile(pos); file != 0;
             file = m_pTempLinks->GetFile(pos)) {
            if (items >= threshold) {
                ShowProgress("Compressing Links " + std::to_string(threshold) + " to " +
                             std::to_string(threshold + kLinkProgressStep) + " ");
                threshold += kLinkProgressStep;
            }
            ++items;
            CheckStop();
            BYTE count = 0;
            for (DWORD word = m_pTempLinks->GetNextEntry(pos, &count); word != 0;
                 word = m_pTempLinks->GetNextEntry(pos, &count)) {
                ++items;
                WordRecordHeader header(m_pWords->GetHeader(word));
                if (!header || header.GetPending() <= 0 || header.GetLatestFile() == file) continue;
                const DWORD slot = header.GetNewestBlock() - entrySize;
                header.SetNewestBlock(slot);
                m_pLinks->SetEntry(slot, file, count);
            }
        }
    } catch (...) {
        m_pLinks.reset();
        m_pTempLinks.reset();
        m_pFiles.reset();
        m_pWords.reset();
        throw;
    }
    m_pTempLinks.reset();
    ShowStatus("Done");
    if (CMainFrameLink* frame = GetTovrinApp()->GetMainFrame()) frame->SetWindowTitle("Done");
}
