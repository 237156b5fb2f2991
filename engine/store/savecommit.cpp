#include "store/savecommit.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "base/exceptions.h"
#include "base/types.h"
#include "os/dirlist.h"
#include "os/file.h"
#include "store/lebytes.h"

namespace {

constexpr char kMagic[8] = {'T', 'o', 'v', 'C', 'o', 'm', 'm', '1'};
constexpr char kEnd[4] = {'E', 'n', 'd', '1'};
// A marker lists a few names; anything larger is not one of ours.
constexpr std::size_t kMaxMarker = 64 * 1024;
// Leftovers younger than this may belong to a writer that has created its
// file but not locked it yet.
constexpr int kLeftoverAge = 10;
const char* const kStoreExtensions[] = {"fil", "wor", "ski", "off"};
const char* const kTempExtensions[] = {"fil", "wor", "ski", "off", "tmp"};

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }
std::string NameOf(const std::string& path) { return path.substr(NameStart(path)); }

// The index's name without its extension, as the companions are named.
std::string StemOf(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < NameStart(path)) return path;
    return path.substr(0, dot);
}

[[noreturn]] void ThrowErrno(int err, const std::string& path) {
    throw CFileException(CFileException::CauseFromErrno(err), err, path);
}

void PutString(std::string& out, const std::string& text) {
    BYTE size[4];
    PutLE32(size, DWORD(text.size()));
    out.append(reinterpret_cast<const char*>(size), 4);
    out += text;
}

bool TakeString(const std::string& in, std::size_t& at, std::string& text) {
    if (in.size() - at < 4) return false;
    const DWORD size = GetLE32(reinterpret_cast<const BYTE*>(in.data() + at));
    at += 4;
    if (in.size() - at < size) return false;
    text = in.substr(at, size);
    at += size;
    return true;
}

// A name the marker may rename over: the document or one of its companions,
// a bare name beside the marker.
bool IsIndexName(const std::string& name, const std::string& stem) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    if (name == stem) return true;
    return name.size() > stem.size() + 1 && name.compare(0, stem.size() + 1, stem + ".") == 0 &&
           name.find('.', stem.size() + 1) == std::string::npos;
}

struct MarkerEntry {
    std::string staged;
    std::string final;
};

// The entries of a whole marker; false for one cut short, damaged or naming
// files that are not this index's.
bool ParseMarker(const std::string& bytes, const std::string& marker,
                 std::vector<MarkerEntry>& entries) {
    const std::string stem = NameOf(StemOf(marker));
    if (bytes.size() < sizeof kMagic + 4 + sizeof kEnd ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    std::size_t at = sizeof kMagic;
    const DWORD count = GetLE32(reinterpret_cast<const BYTE*>(bytes.data() + at));
    at += 4;
    if (count > 16) return false;
    for (DWORD i = 0; i < count; ++i) {
        MarkerEntry entry;
        if (!TakeString(bytes, at, entry.staged) || !TakeString(bytes, at, entry.final))
            return false;
        if (!IsIndexName(entry.final, stem) || entry.staged.find('/') != std::string::npos ||
            entry.staged.compare(0, entry.final.size() + 1, entry.final + ".") != 0)
            return false;
        entries.push_back(std::move(entry));
    }
    return bytes.size() - at == sizeof kEnd && std::memcmp(bytes.data() + at, kEnd, 4) == 0;
}

bool ReadMarker(int fd, std::string& bytes) {
    os::FileInfo info;
    if (os::GetFileInfo(fd, &info) != 0 || info.size > kMaxMarker) return false;
    bytes.resize(std::size_t(info.size));
    std::uint64_t position = 0;
    std::size_t done = 0;
    return os::SeekFile(fd, 0, 0, &position) == 0 &&
           os::ReadFile(fd, bytes.data(), bytes.size(), &done) == 0 && done == bytes.size();
}

// Renames what a whole marker lists and is still there: a rename that the
// killed save did already has no staged file left.
int RollForward(const std::string& folder, const std::vector<MarkerEntry>& entries) {
    for (const MarkerEntry& entry : entries) {
        os::FileInfo info;
        if (os::GetPathInfo(folder + entry.staged, &info) != 0) continue;
        if (int err = os::RenamePath(folder + entry.staged, folder + entry.final)) return err;
    }
    return os::FlushFolder(folder);
}

}  // namespace

void SettleCommitMarker(CLockFile& lock, const std::string& marker) {
    std::string bytes;
    std::vector<MarkerEntry> entries;
    const int fd = lock.GetDescriptor();
    if (!ReadMarker(fd, bytes) || bytes.empty()) return;
    if (ParseMarker(bytes, marker, entries)) {
        if (int err = RollForward(FolderOf(marker), entries)) ThrowErrno(err, marker);
    }
    // Done with: its names may be taken again by the next writer's files.
    os::SetFileLength(fd, 0);
    os::FlushFile(fd);
}

namespace {

bool IsHexDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "XXXX.TMP" (a temporary file's number) or "<pid>-<n>.tmp" (a save sibling).
bool IsTemporarySuffix(const std::string& suffix) {
    if (suffix.size() == 8 && suffix.compare(4, 4, ".TMP") == 0)
        return IsHexDigits(suffix.substr(0, 4));
    if (suffix.size() > 4 && suffix.compare(suffix.size() - 4, 4, ".tmp") == 0) {
        const std::string numbers = suffix.substr(0, suffix.size() - 4);
        const std::size_t dash = numbers.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == numbers.size()) return false;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (i != dash && !std::isdigit(static_cast<unsigned char>(numbers[i]))) return false;
        return true;
    }
    return false;
}

void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& owners,
                     bool bareNumbers) {
    // Every open lists the index's folder, which may hold many other files:
    // names only, each compared with the heads made once.
    std::vector<std::string> names;
    if (ListNames(folder.empty() ? "." : folder, names) != 0) return;
    // Beside the index: "<owner>.<suffix>"; in the temporary folder the
    // store's extension is followed directly by the number.
    std::vector<std::string> heads;
    for (const std::string& owner : owners) heads.push_back(bareNumbers ? owner : owner + ".");
    const std::string prefix =
        folder.empty() ? "./" : folder.back() == '/' ? folder : folder + "/";
    for (const std::string& name : names) {
        bool ours = false;
        for (const std::string& head : heads) {
            if (name.size() > head.size() && name.compare(0, head.size(), head) == 0) {
                const std::string suffix = name.substr(head.size());
                ours = bareNumbers ? suffix.size() == 8 && suffix.compare(4, 4, ".TMP") == 0 &&
                                         IsHexDigits(suffix.substr(0, 4))
                                   : IsTemporarySuffix(suffix);
                if (ours) break;
            }
        }
        if (ours) os::RemoveIfAbandoned(prefix + name, kLeftoverAge);
    }
}

}  // namespace

std::string CommitMarkerPath(const std::string& path) { return StemOf(path) + ".commit"; }

CSaveCommit::CSaveCommit(std::string documentPath)
    : m_strDocument(std::move(documentPath)), m_strMarker(CommitMarkerPath(m_strDocument)) {}

CSaveCommit::~CSaveCommit() {
    if (!m_bCommitted) Abandon();
}

bool CSaveCommit::Begin(int& err) { return m_lock.Take(m_strDocument, err); }

void CSaveCommit::Add(const std::string& staged, const std::string& final,
                      std::function<void(bool)> done) {
    m_staged.push_back({staged, final, std::move(done)});
}

void CSaveCommit::WriteMarker(const std::string& documentSibling) {
    std::string bytes(kMagic, sizeof kMagic);
    BYTE count[4];
    PutLE32(count, DWORD(m_staged.size() + 1));
    bytes.append(reinterpret_cast<const char*>(count), 4);
    for (const Staged& s : m_staged) {
        PutString(bytes, NameOf(s.staged));
        PutString(bytes, NameOf(s.final));
    }
    PutString(bytes, NameOf(documentSibling));
    PutString(bytes, NameOf(m_strDocument));
    bytes.append(kEnd, sizeof kEnd);
    const int fd = m_lock.GetDescriptor();
    int err = os::SetFileLength(fd, 0);
    if (err == 0) err = os::WriteFile(fd, bytes.data(), bytes.size());
    if (err == 0) err = os::FlushFile(fd);
    if (err == 0) err = os::FlushFolder(FolderOf(m_strMarker));
    if (err != 0) {
        os::SetFileLength(fd, 0);
        ThrowErrno(err, m_strMarker);
    }
}

void CSaveCommit::Commit(const std::string& documentSibling) {
    const std::string folder = FolderOf(m_strDocument);
    for (const Staged& s : m_staged) {
        // Every staged file lies beside its final name, so a rename can
        // replace it in one step.
        if (FolderOf(s.staged) != FolderOf(s.final) || FolderOf(s.final) != folder)
            ThrowErrno(EXDEV, s.staged);
    }
    // A rename cannot replace a folder: such a name is refused while the old
    // files still count, so that the stores keep their own files.
    const auto refuseFolder = [](const std::string& final) {
        DirEntry info;
        if (::GetPathInfo(final, info) == 0 && info.type == EntryType::folder)
            ThrowErrno(EISDIR, final);
    };
    for (const Staged& s : m_staged) refuseFolder(s.final);
    refuseFolder(m_strDocument);
    if (int err = os::FlushFolder(folder)) ThrowErrno(err, folder);
    WriteMarker(documentSibling);
    // From here on the save has happened: the next open finishes what a
    // failure here leaves undone.
    m_bCommitted = true;
    int err = 0;
    std::string failed;
    for (const Staged& s : m_staged) {
        if ((err = os::RenamePath(s.staged, s.final)) != 0) {
            failed = s.staged;
            break;
        }
    }
    if (err == 0 && (err = os::RenamePath(documentSibling, m_strDocument)) != 0)
        failed = documentSibling;
    if (err == 0 && (err = os::FlushFolder(folder)) != 0) failed = folder;
    if (err != 0) {
        // The staged files now belong to the marker, which stays for the next
        // open to finish: no store may delete one as its own.
        for (Staged& s : m_staged)
            if (s.done) s.done(true);
        m_staged.clear();
        ThrowErrno(err, failed);
    }
    // Done with: emptied, the marker goes with its last holder.
    os::SetFileLength(m_lock.GetDescriptor(), 0);
    m_lock.Release();
    os::FlushFolder(folder);
    for (Staged& s : m_staged)
        if (s.done) s.done(true);
    m_staged.clear();
}

void CSaveCommit::Abandon() {
    for (Staged& s : m_staged)
        if (s.done) s.done(false);
    m_staged.clear();
    if (m_lock.IsHeld()) {
        // Nothing was renamed: the marker (empty, or never whole) goes.
        os::SetFileLength(m_lock.GetDescriptor(), 0);
        m_lock.Release();
    }
}

void RecoverIndexFiles(const std::string& documentPath, const std::string& tempFolder) {
    const std::string marker = CommitMarkerPath(documentPath);
    CLockFile lock;
    int err = 0;
    // A live writer holds the lock: it finishes its own save.
    if (lock.TryAcquire(marker, false, err)) {
        try {
            SettleCommitMarker(lock, marker);
            lock.RemoveAndRelease();
        } catch (const CFileException&) {
            // Left for the next open; the files are opened as they are.
        }
    }
    const std::string stem = StemOf(documentPath);
    std::vector<std::string> owners{NameOf(documentPath)};
    for (const char* ext : kStoreExtensions) owners.push_back(NameOf(stem) + "." + ext);
    RemoveLeftovers(FolderOf(documentPath), owners, false);
    RemoveTemporaryLeftovers(tempFolder);
}

void RemoveTemporaryLeftovers(const std::string& tempFolder) {
    if (tempFolder.empty()) return;
    std::vector<std::string> temps(std::begin(kTempExtensions), std::end(kTempExtensions));
    RemoveLeftovers(tempFolder, temps, true);
}
