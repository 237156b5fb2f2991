// CFileIndex: the members of a zip archive indexed as folders. The archive is
// the folder ".../x.zip/", a folder inside it ".../x.zip/sub/", a nested
// archive ".../x.zip/inner.zip/"; all of them hang under the volume record of
// the folder that holds the archive. Each wanted member is extracted into a
// private copy (zip/zipreader.h), its words are indexed, and the copy is
// deleted at once.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/exceptions.h"
#include "build/fileattributes.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "zip/archivepath.h"
#include "zip/zipmember.h"
#include "zip/zipmessage.h"
#include "zip/zipreader.h"

namespace {

constexpr std::size_t kShownProblems = 5;
constexpr std::uint64_t kListingStopStep = 200;
// A member that would unpack to more than this many times its stored size,
// and to more than kBombSize, is a decompression bomb rather than a document.
constexpr std::uint64_t kBombRatio = 100;
constexpr std::uint64_t kBombSize = 64ull << 20;

bool IsBomb(const ZipMember& m) {
    return m.size > kBombSize && m.size / kBombRatio > m.compressedSize;
}

void CheckStop() {
    if (GetTovrinApp()->IsStopRequested()) throw CUserException();
}

// Problems met in one archive, told to the user once for the whole archive:
// a damaged archive must not ask for OK once per member.
class CArchiveProblems {
public:
    void Add(const std::string& text) {
        if (m_lines.size() < kShownProblems)
            m_lines.push_back(text);
        else
            ++m_nMore;
    }
    void Show(const std::string& archive) const {
        if (m_lines.empty()) return;
        std::string text;
        for (const std::string& line : m_lines) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        if (m_nMore != 0) text += "\n... and " + std::to_string(m_nMore) + " more";
        ShowZipMessage(text, archive);
    }

private:
    std::vector<std::string> m_lines;
    std::size_t m_nMore = 0;
};

// An extracted copy, deleted however the member's indexing ends.
struct CMemberCopy {
    ~CMemberCopy() { DeleteExtractedCopy(path); }
    std::string path;
};

// The folders that extraction left in the temporary folder go however the
// archive's indexing ends.
struct CTempFolderCleaner {
    ~CTempFolderCleaner() { GetTovrinApp()->CleanTempDir(); }
};

// One member as the index sees it.
struct IndexedMember {
    ZipMember member;
    std::string full;    // archive path + '/' + member name
    std::string folder;  // text of its folder record, ending in '/'
    std::string name;    // its bare name
};

// The indexing of one archive; nested archives get an indexer of their own.
class CArchiveIndexer {
public:
    CArchiveIndexer(CFileIndex& index, const std::string& archivePath,
                    const std::vector<std::string>& patterns, DWORD volumeRecord, int depth)
        : m_index(index),
          m_files(*index.m_pFiles),
          m_archivePath(archivePath),
          m_patterns(patterns),
          m_volumeRecord(volumeRecord),
          m_depth(depth) {}

    void Run(const std::string& archiveFile) {
        CTempFolderCleaner cleaner;
        CZipReader reader;
        std::string error;
        if (!reader.Open(archiveFile, &error)) {
            ShowZipMessage(error, m_archivePath);
            return;
        }
        std::vector<IndexedMember> wanted;
        ListMembers(reader, wanted);
        for (const IndexedMember& m : wanted) {
            CheckStop();
            IndexMember(reader, m);
        }
        if (m_index.m_bUpdating && m_bListedAll) MarkRemovedMembers();
        m_problems.Show(m_archivePath);
    }

private:
    bool IsUnchanged(const ZipMember& m) const { return m.modified <= m_index.m_tLastBuild; }

    // The folder record with that text, added with the member's date when
    // there is none.
    DWORD TakeFolder(const std::string& folder, const ZipMember& m) {
        DWORD record = m_files.FindInFolder(folder.c_str(), m_volumeRecord);
        if (record != 0) return record;
        record = m_files.AddInFolder(folder.c_str(), m_volumeRecord, &m_index.m_nFiles);
        FileRecordHeader header = m_files.GetFileHeader(record);
        header.SetModified(StoredTime(m.modified));
        header.SetAttributes(0);
        header.SetSize(0);
        return record;
    }

    void FillHeader(DWORD record, DWORD folderRecord, const ZipMember& m) {
        FileRecordHeader header = m_files.GetFileHeader(record);
        header.SetParent(folderRecord);
        header.SetModified(StoredTime(m.modified));
        header.SetAttributes(m.attributes);
        header.SetSize(StoredSize(m.size));
    }

    // The existing record of a member, or 0 when it has none.
    DWORD FindRecord(const IndexedMember& m) {
        const DWORD folderRecord = m_files.FindInFolder(m.folder.c_str(), m_volumeRecord);
        return folderRecord == 0 ? 0 : m_files.FindInFolder(m.name.c_str(), folderRecord);
    }

    // Whether an update may pass the member by: not newer than the last build
    // and known, or known with this very date already (an update reaches a
    // changed archive once for each of its folder records, and reads each
    // changed member only the first time).
    bool IsKnown(const IndexedMember& m) {
        if (CFileIndex::IsArchiveFile(m.name)) {
            // A nested archive has no record of its own; its folder stands
            // for it.
            return IsUnchanged(m.member) &&
                   m_files.FindInFolder((m.full + '/').c_str(), m_volumeRecord) != 0;
        }
        const DWORD record = FindRecord(m);
        if (record == 0) return false;
        return IsUnchanged(m.member) ||
               m_files.GetFileHeader(record).GetModified() == StoredTime(m.member.modified);
    }

    void ListMembers(const CZipReader& reader, std::vector<IndexedMember>& wanted) {
        std::unordered_set<std::string> seen;
        const std::uint64_t count = reader.GetCount();
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i % kListingStopStep == 0) CheckStop();
            IndexedMember m;
            std::string error;
            if (!reader.GetMember(i, m.member, &error)) {
                m_problems.Add(error);
                m_bListedAll = false;
                continue;
            }
            // Folder entries, links and the like are no files, and a name
            // that normalises to nothing names no file either.
            if (m.member.kind != ZipMemberKind::file || m.member.name.empty()) continue;
            m.full = m_archivePath + '/' + m.member.name;
            // Two stored names may normalise to one; the first one counts.
            if (!seen.insert(m.full).second) continue;
            m_liveFiles.insert(m.full);
            const std::size_t slash = m.full.rfind('/');
            m.folder = m.full.substr(0, slash + 1);
            m.name = m.full.substr(slash + 1);

            if (m_index.m_bUpdating && IsKnown(m)) continue;
            const std::string& p = m.member.name;
            if (m_index.MatchesAnyPattern(p.c_str(), m_patterns) ||
                CFileIndex::IsArchiveFile(m.name)) {
                wanted.push_back(std::move(m));
            } else if (m_index.m_bTrackAll) {
                const DWORD folderRecord = TakeFolder(m.folder, m.member);
                DWORD record = m_files.FindInFolder(m.name.c_str(), folderRecord);
                if (record == 0)
                    record = m_files.AddInFolder(m.name.c_str(), folderRecord, &m_index.m_nFiles);
                FillHeader(record, folderRecord, m.member);
            }
        }
    }

    void IndexMember(const CZipReader& reader, const IndexedMember& m) {
        if (m_index.IsExcluded(m.full.c_str())) return;
        const bool nested = CFileIndex::IsArchiveFile(m.name);
        if (nested && m_depth + 1 >= kMaxArchiveNesting) {
            m_problems.Add("Archives are nested too deeply: " + ShownMemberName(m.member.name));
            return;
        }
        if (IsBomb(m.member)) {
            m_problems.Add("Skipped " + ShownMemberName(m.member.storedName) + ": it would unpack to " +
                           std::to_string(m.member.size) + " bytes from " +
                           std::to_string(m.member.compressedSize));
            return;
        }
        const DWORD folderRecord = TakeFolder(m.folder, m.member);
        // Indexing always decrypts with the index's password: the copy
        // restriction is about copies the user takes away.
        const std::string password = m.member.encrypted ? m_index.m_strZipPassword : std::string();
        CMemberCopy copy;
        std::string error;
        if (!reader.Extract(m.member, password, GetTovrinApp()->GetTempDir(), &copy.path, &error)) {
            m_problems.Add(error);
            return;
        }
        if (nested) {
            CArchiveIndexer inner(m_index, m.full, m_patterns, m_volumeRecord, m_depth + 1);
            inner.Run(copy.path);
            return;
        }
        DWORD record = m_files.FindInFolder(m.name.c_str(), folderRecord);
        if (record != 0 && m_index.m_bUpdating) {
            // The old record's postings stay behind; marked deleted, it is no
            // longer found by the words the member has lost.
            DWORD notCounted = 0;
            const DWORD oldSize = m_files.GetFileHeader(record).GetSize();
            const DWORD renewed = m_files.AddInFolder(m.name.c_str(), folderRecord, &notCounted);
            m_files.MarkDeleted(record);
            FillHeader(renewed, folderRecord, m.member);
            m_index.IndexFileContentsAgain(copy.path, renewed, oldSize);
            return;
        }
        if (record == 0) record = m_files.AddInFolder(m.name.c_str(), folderRecord, &m_index.m_nFiles);
        FillHeader(record, folderRecord, m.member);
        m_index.IndexFileContents(copy.path, record);
    }

    // Marks deleted the records of members that the archive no longer holds,
    // and of folders inside it that no member lies in any more. Records inside
    // a nested archive that is still there are left to its own indexer.
    void MarkRemovedMembers() {
        const std::string prefix = m_archivePath + '/';
        std::unordered_set<std::string> liveFolders{prefix};
        for (const std::string& full : m_liveFiles)
            for (std::size_t slash = full.find('/', prefix.size()); slash != std::string::npos;
                 slash = full.find('/', slash + 1))
                liveFolders.insert(full.substr(0, slash + 1));

        enum class Folder { live, nested, gone };
        // A folder record comes before the records of its files in the store.
        std::unordered_map<DWORD, Folder> folders;
        for (DWORD r = m_files.GetFirst(); r != 0; r = m_files.GetNext(r)) {
            const char* text = m_files.GetText(r);
            if (!text || CTextStorage::IsDeleted(text)) continue;
            const DWORD parent = m_files.GetFileHeader(r).GetParent();
            if (parent == 0) continue;
            if (parent == m_volumeRecord) {
                const std::string folder = text;
                if (folder.compare(0, prefix.size(), prefix) != 0) continue;
                Folder state = Folder::gone;
                if (InsideLiveNestedArchive(folder))
                    state = Folder::nested;
                else if (liveFolders.count(folder) != 0)
                    state = Folder::live;
                folders.emplace(r, state);
                if (state == Folder::gone) m_files.MarkDeleted(r);
                continue;
            }
            const auto folder = folders.find(parent);
            if (folder == folders.end() || folder->second == Folder::nested) continue;
            if (folder->second == Folder::gone || m_liveFiles.count(m_files.GetFullPath(r)) == 0)
                m_files.MarkDeleted(r);
        }
    }

    bool InsideLiveNestedArchive(const std::string& folder) const {
        for (std::size_t slash = folder.find('/', m_archivePath.size() + 1);
             slash != std::string::npos; slash = folder.find('/', slash + 1)) {
            const std::string candidate = folder.substr(0, slash);
            if (IsArchiveName(candidate) && m_liveFiles.count(candidate) != 0) return true;
        }
        return false;
    }

    CFileIndex& m_index;
    CFileStorage& m_files;
    const std::string m_archivePath;
    const std::vector<std::string>& m_patterns;
    const DWORD m_volumeRecord;
    const int m_depth;
    CArchiveProblems m_problems;
    // Full paths of the archive's file members, nested archives included.
    std::unordered_set<std::string> m_liveFiles;
    bool m_bListedAll = true;
};

}  // namespace

void CFileIndex::IndexZipArchive(const std::string& archiveFile, const std::string& archivePath,
                                 const std::vector<std::string>& patterns, DWORD volumeRecord) {
    // Each pass lists the whole archive and looks at every record: an
    // archive of many folders would otherwise take that many passes.
    if (m_bUpdating && !m_updatedArchives.insert(archivePath).second) return;
    CArchiveIndexer(*this, archivePath, patterns, volumeRecord, 0).Run(archiveFile);
}
