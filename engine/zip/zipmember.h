// Archive members for the file commands and the contents pane: a member named
// by a path through an archive ("/docs/x.zip/sub/b.txt", nested archives
// too) turned back into a local copy, and files added to an archive, each
// with the zip password settings of the index. The copies lie in private
// folders below the application's temporary folder; the caller owns a copy
// and deletes it (DeleteExtractedCopy); CTovrinApp::CleanTempDir removes the
// empty folders. User-interface thread, while no worker runs; the index must
// outlive the call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CFileIndex;

// How many archives deep a member may lie (an archive that holds itself ends).
constexpr int kMaxArchiveNesting = 6;

// Where the archive stands whose member path names, as FindArchiveInPath
// gives it, passing over real folders that are only named like archives
// ("/docs/old.zip/a.txt" is a plain file when old.zip is a folder); npos when
// path names no member.
std::size_t FindMemberArchive(const std::string& path);

// path names a member; pos is where its archive's ".zip" or ".qwk" stands
// (FindMemberArchive). Returns the path of the local copy, or empty when the
// member cannot be extracted (the library's problems are shown first). An
// encrypted member is decrypted with the index's password, except when
// restricted (Open, Print, Copy To) and the index restricts copying: then it
// is not extracted at all.
std::string ExtractZipMember(const std::string& path, std::size_t pos, bool restricted,
                             const CFileIndex& index);

// Adds the files to zipFile (zipwriter.h), encrypted with the index's
// password when it has one and encrypting when archiving is set.
bool AddFilesToZip(const std::vector<std::string>& files, const std::string& zipFile,
                   const CFileIndex& index);
