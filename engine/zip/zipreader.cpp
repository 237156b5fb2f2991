/*
 * Reads archives through the zip library reached with Zip() once LoadZipLibrary succeeds. Open
 * checks the file itself before handing its descriptor to the library. GetMember turns an entry's
 * stat and external attributes into a ZipMember, and FindMember scans those entries for a file
 * with a given normalised name. Extract streams one file member into a new private folder, with a
 * size check on every chunk. DeleteExtractedCopy undoes what Extract created. The member calls
 * fail or return nothing until Open has succeeded.
 */
#include "zip/zipreader.h"

#include "zip/ziplibrary.h"

#include <cerrno>
#include <limits>
#include <vector>

#include "os/dirlist.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/privatefolder.h"
#include "zip/archivepath.h"
#include "zip/zipmessage.h"

namespace {

// This sets the read buffer size and the largest amount asked of fread at once.
constexpr std::size_t kChunk = 64 * 1024;

// Unix file types in the upper half of the external attributes.
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixFile = 0100000;
constexpr std::uint32_t kUnixFolder = 0040000;
constexpr std::uint32_t kUnixLink = 0120000;
constexpr std::uint32_t kUnixOwnerWrite = 0200;

// File attribute bits as records hold them.
constexpr DWORD kReadOnly = 0x1;
constexpr DWORD kHidden = 0x2;
constexpr DWORD kSystem = 0x4;
constexpr DWORD kFolderAttribute = 0x10;
constexpr DWORD kArchiveAttribute = 0x20;

// Turns a library error code, such as the one fdopen reports, into the library's text. The error
// struct is set up before the call and finished after it.
std::string LibraryText(int code) {
    zip_error_t error;
    Zip().error_init_with_code(&error, code);
    std::string text = Zip().error_strerror(&error);
    Zip().error_fini(&error);
    return text;
}

bool EndsWithSeparator(const std::string& name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

void Classify(std::uint8_t system, std::uint32_t external, ZipMember& member) {
    member.kind =
        EndsWithSeparator(member.storedName) ? ZipMemberKind::folder : ZipMemberKind::file;
    // The Unix mode sits in the upper 16 bits. For example, mode 0100444 has the file type and no
    // owner-write bit, so the attributes become read-only plus archive, which is 0x21.
    const std::uint32_t mode = external >> 16;
    DWORD attributes = 0;
    if (system == ZIP_OPSYS_UNIX && mode != 0) {
        switch (mode & kUnixTypeMask) {
            case kUnixFile:
                break;
            case 0:
                break;  // no type given: a file, as its name says
            case kUnixFolder:
                member.kind = ZipMemberKind::folder;
                break;
            case kUnixLink:
                member.kind = ZipMemberKind::link;
                break;
            default:
                member.kind = ZipMemberKind::other;
                break;
        }
        // A Unix member is read-only when the owner-write bit is clear. Every Unix member with a
        // mode gets the archive bit.
        if ((mode & kUnixOwnerWrite) == 0) attributes |= kReadOnly;
        attributes |= kArchiveAttribute;
    } else {
        // Otherwise the low byte holds DOS attributes. The folder bit sets the kind but is not
        // copied into the attributes; only read-only, hidden, system and archive are kept.
        const DWORD dos = external & 0xFF;
        if (dos & kFolderAttribute) member.kind = ZipMemberKind::folder;
        attributes = dos & (kReadOnly | kHidden | kSystem | kArchiveAttribute);
    }
    const std::string_view bare = BareMemberName(member.name);
    // A bare name starting with '.' is marked hidden, whatever system wrote the entry.
    if (!bare.empty() && bare[0] == '.') attributes |= kHidden;
    member.attributes = attributes;
}

// Closes the member's stream however the extraction ends.
struct MemberStream {
    zip_file_t* file = nullptr;
    ~MemberStream() {
        if (file) Zip().fclose(file);
    }
};

}  // namespace

CZipReader::~CZipReader() {
    // discard closes the archive without writing any changes back.
    if (m_pZip) Zip().discard(m_pZip);
}

bool CZipReader::Open(const std::string& path, std::string* error) {
    // Reopening drops any earlier archive first.
    if (m_pZip) {
        Zip().discard(m_pZip);
        m_pZip = nullptr;
    }
    std::string why;
    if (!LoadZipLibrary(&why)) {
        *error = "Cannot open the archive: " + why;
        return false;
    }
    int fd = -1;
    if (int err = os::OpenFile(path, os::FileOpenOptions{}, &fd); err != 0) {
        *error = "Cannot open the archive: " + ErrnoText(err);
        return false;
    }
    os::FileInfo info;
    // This check runs on our own descriptor before the library sees it. A folder named like an
    // archive is refused here with a reason.
    if (int err = os::GetFileInfo(fd, &info); err != 0 || !info.isRegular) {
        os::CloseFile(fd);
        *error = "Cannot open the archive: " + (err != 0 ? ErrnoText(err) : "not a regular file");
        return false;
    }
    int code = 0;
    // On success the library owns the descriptor and closes it with the archive.
    m_pZip = Zip().fdopen(fd, 0, &code);
    if (!m_pZip) {
        // When fdopen fails, the descriptor is still ours, so it is closed here.
        os::CloseFile(fd);
        *error = "Cannot open the archive: " + LibraryText(code);
        return false;
    }
    return true;
}

std::uint64_t CZipReader::GetCount() const {
    if (!m_pZip) return 0;
    const zip_int64_t count = Zip().get_num_entries(m_pZip, 0);
    // A negative count from the library is read as no members.
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

bool CZipReader::GetMember(std::uint64_t index, ZipMember& member, std::string* error) const {
    // The member is cleared first, so a failed call leaves it empty.
    member = ZipMember{};
    if (!m_pZip) {
        *error = "Cannot read a member: no archive";
        return false;
    }
    zip_stat_t st;
    Zip().stat_init(&st);
    // An entry without a name cannot be matched or shown, so it counts as a failure.
    if (Zip().stat_index(m_pZip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
        *error = std::string("Cannot read a member: ") + Zip().strerror(m_pZip);
        return false;
    }
    member.index = index;
    member.storedName = st.name;
    member.name = NormaliseMemberName(member.storedName);
    // Any field the library does not mark valid becomes 0.
    member.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    member.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    member.modified = (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0;
    member.encrypted =
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    // If the external attributes cannot be read, the entry is treated as DOS with no bits set, so
    // Classify decides by the name alone.
    zip_uint8_t system = ZIP_OPSYS_DOS;
    zip_uint32_t external = 0;
    if (Zip().file_get_external_attributes(m_pZip, index, 0, &system, &external) != 0) {
        system = ZIP_OPSYS_DOS;
        external = 0;
    }
    Classify(system, external, member);
    return true;
}

bool CZipReader::FindMember(const std::string& name, ZipMember& member) const {
    // Both sides are normalised, so "sub/b.txt" finds a member stored as "sub\b.txt".
    const std::string wanted = NormaliseMemberName(name);
    if (wanted.empty()) return false;
    const std::uint64_t count = GetCount();
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string error;
        // An unreadable entry is skipped rather than ending the search.
        if (!GetMember(i, member, &error)) continue;
        // Folders, links and other kinds with the same name are passed over, and the first file
        // that matches wins.
        if (member.kind == ZipMemberKind::file && member.name == wanted) return true;
    }
    member = ZipMember{};
    return false;
}

bool CZipReader::Extract(const ZipMember& member, const std::string& password,
                         const std::string& tempFolder, std::string* local,
                         std::string* error) const {
    local->clear();
    const std::string shown = ShownMemberName(member.storedName);
    // Only the bare name reaches the local path, so "../../evil.txt" is written as evil.txt inside
    // the private folder.
    const std::string bare(BareMemberName(member.name));
    if (!m_pZip || member.kind != ZipMemberKind::file || bare.empty()) {
        *error = "Cannot extract " + shown + ": not a file";
        return false;
    }
    MemberStream stream;
    // An encrypted member given an empty password is opened without any password.
    stream.file = member.encrypted && !password.empty()
                      ? Zip().fopen_index_encrypted(m_pZip, member.index, 0, password.c_str())
                      : Zip().fopen_index(m_pZip, member.index, 0);
    // From here on, MemberStream closes the stream on every return.
    if (!stream.file) {
        *error = "Cannot extract " + shown + ": " + Zip().strerror(m_pZip);
        return false;
    }

    std::string folder;
    // Each extraction gets a new folder, so extracting the same member twice gives two separate
    // copies.
    if (int err = os::MakePrivateFolder(tempFolder, "zip", &folder); err != 0) {
        *error = "Cannot extract " + shown + ": " + ErrnoText(err) + " (" + tempFolder + ")";
        return false;
    }
    const std::string path = folder + bare;
    int fd = -1;
    // If the file cannot be created, its folder is removed as well, so nothing is left behind.
    if (int err = os::CreateExclusiveFile(path, &fd); err != 0) {
        RemoveFolder(folder);
        *error = "Cannot extract " + shown + ": " + ErrnoText(err);
        return false;
    }

    std::string failure;
    std::vector<char> buffer(kChunk);
    std::uint64_t written = 0;
    for (;;) {
        // Ask for one byte beyond the declared size, so that a member holding
        // more than it declares is caught without writing that byte.
        const std::uint64_t room = member.size - written + 1;
        const std::size_t want = room < kChunk ? static_cast<std::size_t>(room) : kChunk;
        const zip_int64_t got = Zip().fread(stream.file, buffer.data(), want);
        if (got < 0) {
            failure = Zip().file_strerror(stream.file);
            break;
        }
        // The data has run out. If fewer bytes arrived than the member declares, this is a
        // failure, as with a member that claims more than it holds.
        if (got == 0) {
            if (written != member.size) failure = "the data is shorter than the member declares";
            break;
        }
        if (static_cast<std::uint64_t>(got) > member.size - written) {
            failure = "the data is longer than the member declares";
            break;
        }
        if (int err = os::WriteFile(fd, buffer.data(), static_cast<std::size_t>(got)); err != 0) {
            failure = ErrnoText(err);
            break;
        }
        written += static_cast<std::uint64_t>(got);
    }
    // A close error is reported only when no earlier failure was recorded, so the first reason is
    // the one reported.
    if (int err = os::CloseFile(fd); err != 0 && failure.empty()) failure = ErrnoText(err);
    if (!failure.empty()) {
        // This removes the partial file and the private folder that holds it.
        DeleteExtractedCopy(path);
        *error = "Cannot extract " + shown + ": " + failure;
        return false;
    }
    *local = path;
    return true;
}

void DeleteExtractedCopy(const std::string& local) {
    // An empty path means nothing was extracted, so callers may call this unconditionally.
    if (local.empty()) return;
    os::RemovePath(local);
    const std::size_t slash = local.rfind('/');
    // The copy's parent folder is handed to RemoveFolder. The condition slash > 0 skips a copy
    // that sits directly below the root.
    if (slash != std::string::npos && slash > 0) RemoveFolder(local.substr(0, slash));
}
