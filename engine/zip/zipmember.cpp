#include "zip/zipmember.h"

#include "base/types.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/dirlist.h"
#include "zip/archivepath.h"
#include "zip/zipmessage.h"
#include "zip/zipreader.h"
#include "zip/zipwriter.h"

namespace {

// The first prefix of member that names an archive member of reader, with
// the rest of the path after it; false when member passes through none (a
// folder inside the archive may only look like an archive).
bool FindNestedArchive(const CZipReader& reader, const std::string& member, ZipMember& found,
                       std::string& rest) {
    for (std::size_t slash = member.find('/'); slash != std::string::npos;
         slash = member.find('/', slash + 1)) {
        const std::string prefix = member.substr(0, slash);
        if (IsArchiveName(prefix) && reader.FindMember(prefix, found)) {
            rest = member.substr(slash + 1);
            return true;
        }
    }
    return false;
}

// localArchive is the file to read, shownArchive the name the user knows it
// by, member the rest of the path inside it. refuseEncrypted: the copy
// restriction holds, so an encrypted member is not even tried.
std::string ExtractFrom(const std::string& localArchive, const std::string& shownArchive,
                        const std::string& member, bool refuseEncrypted,
                        const std::string& password, int depth) {
    if (depth >= kMaxArchiveNesting) {
        ShowZipMessage("Archives are nested too deeply", shownArchive);
        return {};
    }
    CZipReader reader;
    std::string error;
    if (!reader.Open(localArchive, &error)) {
        ShowZipMessage(error, shownArchive);
        return {};
    }
    ZipMember found;
    std::string rest;
    const bool nested = FindNestedArchive(reader, member, found, rest);
    if (!nested && !reader.FindMember(member, found)) return {};
    if (found.encrypted && refuseEncrypted) return {};

    CTovrinApp* app = GetTovrinApp();
    std::string local;
    if (!reader.Extract(found, password, app->GetTempDir(), &local, &error)) {
        ShowZipMessage(error, shownArchive);
        return {};
    }
    if (!nested) return local;
    const std::string inner = ExtractFrom(local, shownArchive + "/" + found.name, rest,
                                          refuseEncrypted, password, depth + 1);
    DeleteExtractedCopy(local);
    app->CleanTempDir();
    return inner;
}

}  // namespace

std::size_t FindMemberArchive(const std::string& path) {
    for (std::size_t from = 0;;) {
        const std::size_t found = FindArchiveInPath(std::string_view(path).substr(from));
        if (found == std::string::npos) return found;
        const std::size_t pos = from + found;
        DirEntry info;
        if (GetPathInfo(path.substr(0, pos + 4), info, true) != 0 ||
            info.type != EntryType::folder)
            return pos;
        from = pos + 5;
    }
}

std::string ExtractZipMember(const std::string& path, std::size_t pos, bool restricted,
                             const CFileIndex& index) {
    if (pos == std::string::npos || pos + 5 > path.size() || path[pos + 4] != '/') return {};
    BYTE store = 0, encrypt = 0, restrictCopy = 0;
    const std::string password = index.GetZipEncrypt(&store, &encrypt, &restrictCopy);
    const std::string archive = path.substr(0, pos + 4);
    return ExtractFrom(archive, archive, path.substr(pos + 5), restricted && restrictCopy != 0,
                       password, 0);
}

bool AddFilesToZip(const std::vector<std::string>& files, const std::string& zipFile,
                   const CFileIndex& index) {
    BYTE store = 0, encrypt = 0, restrictCopy = 0;
    const std::string password = index.GetZipEncrypt(&store, &encrypt, &restrictCopy);
    return AddFilesToZipArchive(files, zipFile, encrypt ? password : std::string());
}
