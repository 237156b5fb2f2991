// CZipReader: one archive opened for reading through the zip library: its
// members with their names, sizes, dates, attributes and encryption, and the
// extraction of one member into a private copy. A member's stored name is
// never used as a path: a copy is written into a fresh folder of its own
// below the temporary folder, under the member's bare name, created
// exclusively with mode 0600, and never more bytes than the member declares.
// Links, folders and modes from the archive are never reproduced.
// The reader owns its open archive; one thread at a time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "base/types.h"

struct zip;

enum class ZipMemberKind { file, folder, link, other };

struct ZipMember {
    std::uint64_t index = 0;
    std::string storedName;  // as the archive holds it (for messages only)
    std::string name;        // NormaliseMemberName of it; empty when nothing is left
    std::uint64_t size = 0;  // the declared uncompressed size
    std::uint64_t compressedSize = 0;  // as declared
    std::time_t modified = 0;
    DWORD attributes = 0;  // file attribute bits, as records hold them
    bool encrypted = false;
    ZipMemberKind kind = ZipMemberKind::file;
};

class CZipReader {
public:
    CZipReader() = default;
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Opens the archive at path, which must be a regular file. False with the
    // reason in *error.
    bool Open(const std::string& path, std::string* error);
    std::uint64_t GetCount() const;
    // The member at index; false with the reason in *error.
    bool GetMember(std::uint64_t index, ZipMember& member, std::string* error) const;
    // The first file member whose normalised name is name; false when none.
    bool FindMember(const std::string& name, ZipMember& member) const;
    // Writes a file member into a new private folder below tempFolder and
    // sets *local to the copy's path. password is used only for an encrypted
    // member; empty gives none. On failure nothing is left behind and
    // *error says why (bad data, CRC error, wrong or missing password, a size
    // other than the declared one, a full disk).
    bool Extract(const ZipMember& member, const std::string& password,
                 const std::string& tempFolder, std::string* local, std::string* error) const;

private:
    struct zip* m_pZip = nullptr;
};

// Deletes an extracted copy and the private folder that holds it, when that
// is empty afterwards. Failures are ignored.
void DeleteExtractedCopy(const std::string& local);
