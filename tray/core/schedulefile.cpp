/*
 * Encodes schedule entries into the file's little-endian layout, decodes them back, and reads,
 * writes and sets aside damaged schedule files. The Put helpers append each value low byte first,
 * and Reader consumes the same layout with a bounds check before every read. ReadEntry reads one
 * entry through the Reader, and DecodeSchedule reads the header and then entries until the count
 * or the bytes run out. ReadScheduleFile turns the results of a size-limited whole-file read into
 * outcomes, WriteScheduleFile creates the folder and replaces the file, and KeepDamagedCopy copies
 * or moves a file to the first free ".damaged" name.
 */
#include "schedulefile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "os/copyfile.h"
#include "os/errtext.h"
#include "os/file.h"
#include "os/readfile.h"
#include "os/replacefile.h"
#include "os/xdg.h"

namespace {

// The file and entry versions are checked separately, and each mismatch gives its own reason.
constexpr std::int32_t kFileVersion = 1;
constexpr std::int32_t kEntryVersion = 1;
// Far above any real schedule; keeps a stray huge file out of memory.
constexpr std::size_t kMaxFileSize = 256u << 20;

// Each wider Put splits its value into a low and a high half and writes the low half first, which
// gives little-endian order at every width.
void PutU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU16(std::string& out, std::uint16_t v) {
    PutU8(out, v & 0xFF);
    PutU8(out, v >> 8);
}
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutI32(std::string& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }
// The double's IEEE bits are copied through memcpy and written as two 32-bit words, low word
// first; 0.125 ends in the bytes C0 3F.
void PutDouble(std::string& out, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits & 0xFFFFFFFFu);
    PutU32(out, bits >> 32);
}

// The length prefix: below 255 one byte, below 65534 0xFF and 16 bits, else 0xFF, 0xFFFF and 32
// bits. So 254 gives FE, 255 gives FF FF 00, and 65534 gives FF FF FF FE FF 00 00. 0xFF and 0xFFFF
// serve only as escapes and never stand as lengths.
void PutString(std::string& out, const std::string& s) {
    const std::size_t n = s.size();
    if (n < 0xFF) {
        PutU8(out, static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        PutU8(out, 0xFF);
        PutU16(out, static_cast<std::uint16_t>(n));
    } else {
        PutU8(out, 0xFF);
        PutU16(out, 0xFFFF);
        PutU32(out, static_cast<std::uint32_t>(n));
    }
    out += s;
}

// Reads against the bytes left; every getter fails rather than reading past
// the end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    // Stays valid because every getter advances m_pos only after checking Left.
    std::size_t Left() const { return m_bytes.size() - m_pos; }

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return false;
        v = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U16(std::uint16_t& v) {
        std::uint8_t lo, hi;
        // Checking Left first means a value cut short fails without consuming its first byte.
        if (Left() < 2 || !U8(lo) || !U8(hi)) return false;
        v = static_cast<std::uint16_t>(lo | hi << 8);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint16_t lo, hi;
        // The same up-front check as U16, at four bytes.
        if (Left() < 4 || !U16(lo) || !U16(hi)) return false;
        v = lo | static_cast<std::uint32_t>(hi) << 16;
        return true;
    }
    bool I32(std::int32_t& v) {
        std::uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Double(double& v) {
        std::uint32_t lo, hi;
        // The same up-front check, at eight bytes.
        if (Left() < 8 || !U32(lo) || !U32(hi)) return false;
        const std::uint64_t bits = lo | static_cast<std::uint64_t>(hi) << 32;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool String(std::string& s) {
        std::uint8_t b;
        if (!U8(b)) return false;
        std::uint32_t n = b;
        // 0xFF means a 16-bit length follows, and a 16-bit 0xFFFF means a 32-bit length follows
        // after it.
        if (b == 0xFF) {
            std::uint16_t w;
            if (!U16(w)) return false;
            n = w;
            if (w == 0xFFFF && !U32(n)) return false;
        }
        // A length that claims more bytes than remain fails here, so nothing is allocated beyond
        // the data that is actually there.
        if (n > Left()) return false;
        s.assign(m_bytes, m_pos, n);
        m_pos += n;
        return true;
    }

private:
    // A reference: the Reader must not outlive the string it was given.
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

// Reads one entry; a reason when it cannot.
bool ReadEntry(Reader& in, CSchedule& entry, std::string& reason) {
    std::int32_t version, status, unit, update, active;
    // The comma expression stores the reason and returns false.
    if (!in.I32(version)) return reason = "the file ends inside an entry", false;
    if (version != kEntryVersion)
        return reason = "an entry has version " + std::to_string(version), false;
    // The fields are read in the order EncodeSchedule writes them; the first short read fails the
    // entry.
    if (!in.String(entry.m_strIndex) || !in.I32(status) || !in.Double(entry.m_start) ||
        !in.I32(entry.m_nInterval) || !in.I32(unit) || !in.I32(update) || !in.I32(active))
        return reason = "the file ends inside an entry", false;
    // Any stored status is kept as it is; only the value valid lets NextRunWallSeconds compute a
    // run.
    entry.m_startStatus = static_cast<DateStatus>(status);
    entry.m_nUnit = unit;
    // Only exactly 1 sets a flag; any other stored value reads as false.
    entry.m_bJustUpdate = update == 1;
    entry.m_bActive = active == 1;
    return true;
}

}  // namespace

std::string ScheduleFilePath() { return XdgConfigHome() + "/tovrin/schedule.dat"; }

std::string EncodeSchedule(const std::vector<CSchedule>& schedule) {
    std::string out;
    PutI32(out, kFileVersion);
    PutI32(out, static_cast<std::int32_t>(schedule.size()));
    for (const CSchedule& e : schedule) {
        PutI32(out, kEntryVersion);
        PutString(out, e.m_strIndex);
        PutI32(out, static_cast<std::int32_t>(e.m_startStatus));
        PutDouble(out, e.m_start);
        PutI32(out, e.m_nInterval);
        PutI32(out, e.m_nUnit);
        PutI32(out, e.m_bJustUpdate ? 1 : 0);
        PutI32(out, e.m_bActive ? 1 : 0);
    }
    return out;
}

ScheduleRead DecodeSchedule(const std::string& bytes) {
    ScheduleRead result;
    Reader in(bytes);
    std::int32_t version, count;
    // The count is read only for version 1, so a file of another version is reported by its
    // version, even when it is only four bytes long.
    if (!in.I32(version) || (version == kFileVersion && !in.I32(count))) {
        result.outcome = ScheduleRead::Outcome::damaged;
        result.reason = "the file is too short for its header";
        return result;
    }
    if (version != kFileVersion) {
        result.outcome = ScheduleRead::Outcome::damaged;
        result.reason = "the file has version " + std::to_string(version);
        return result;
    }
    // A negative count or one the bytes cannot hold ends at the end of the
    // file, as a damaged file.
    for (std::int64_t i = 0; count < 0 || i < count; ++i) {
        // A negative count with no bytes left ends the loop and keeps every entry read so far; the
        // file is then marked damaged below.
        if (count < 0 && in.Left() == 0) break;
        CSchedule entry;
        std::string reason;
        if (!ReadEntry(in, entry, reason)) {
            result.outcome = ScheduleRead::Outcome::damaged;
            result.reason = reason;
            return result;
        }
        result.entries.push_back(std::move(entry));
    }
    // Bytes after the last entry are not read, as by the designed loader.
    if (count < 0) {
        result.outcome = ScheduleRead::Outcome::damaged;
        result.reason = "the file gives a negative number of entries";
    }
    return result;
}

ScheduleRead ReadScheduleFile(const std::string& path) {
    std::string bytes;
    int err = 0;
    switch (ReadWholeFile(path, kMaxFileSize, bytes, err)) {
        case ReadFileResult::ok:
            return DecodeSchedule(bytes);
        case ReadFileResult::missing: {
            ScheduleRead r;
            r.outcome = ScheduleRead::Outcome::missing;
            return r;
        }
        // A too-large file reports no errno, so its reason names the limit: 256u << 20 bytes shown
        // as 256 MiB.
        case ReadFileResult::tooLarge: {
            ScheduleRead r;
            r.outcome = ScheduleRead::Outcome::unreadable;
            r.reason = "the file is larger than " + std::to_string(kMaxFileSize >> 20) +
                       " MiB, far larger than any schedule";
            return r;
        }
        // Falls through to the errno text; a folder at the path arrives here.
        case ReadFileResult::failed:
            break;
    }
    ScheduleRead r;
    r.outcome = ScheduleRead::Outcome::unreadable;
    r.reason = ErrnoText(err);
    return r;
}

void RemoveScheduleLeftovers(const std::string& path) { RemoveDeadSiblings(path); }

bool WriteScheduleFile(const std::string& path, const std::vector<CSchedule>& schedule, int& err) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash, or with its only slash at the front, needs no folder.
    if (slash != std::string::npos && slash > 0 &&
        !CreateFolderPath(path.substr(0, slash), 0700, err))
        return false;
    const std::string bytes = EncodeSchedule(schedule);
    // If the replacement fails, the file on disk keeps its old bytes.
    return ReplaceFileContents(path, bytes.data(), bytes.size(), err);
}

bool KeepDamagedCopy(const std::string& path, std::string& copyPath, int& err) {
    std::string bytes;
    // Cleared first, so a missing file returns true with no copy path.
    copyPath.clear();
    bool tooLarge = false;
    switch (ReadWholeFile(path, kMaxFileSize, bytes, err)) {
        case ReadFileResult::ok:
            break;
        case ReadFileResult::missing:
            return true;  // nothing left to keep
        // Sets up the move below, since only a file too large to read takes this path.
        case ReadFileResult::tooLarge:
            // None of it was read and it is too large to copy through memory:
            // the file itself takes the free name.
            tooLarge = true;
            break;
        case ReadFileResult::failed:
            return false;
    }
    // Tries ".damaged", then ".damaged1" up to ".damaged99", and skips any name that is taken.
    for (int n = 0; n < 100; ++n) {
        copyPath = path + ".damaged" + (n ? std::to_string(n) : std::string());
        if (tooLarge) {
            // Fails with EEXIST instead of replacing an earlier copy, and the loop then tries the
            // next name.
            err = os::RenameNoReplace(path, copyPath);
            if (err == EEXIST) continue;
            return err == 0;
        }
        os::FileInfo info;
        // Anything already at the name, whatever its kind, makes the loop try the next one.
        if (os::GetPathInfo(copyPath, &info) == 0) continue;
        return ReplaceFileContents(copyPath, bytes.data(), bytes.size(), err);
    }
    // All hundred names are taken, and this is reported as EEXIST.
    err = EEXIST;
    return false;
}
