/*
 * Stores and loads the archive's byte format. Storing adds little-endian values to a buffer that
 * goes to the file when it is full. Loading reads through a buffer refilled from the file and
 * keeps the count of unbuffered file bytes, so each length or count is checked against BytesLeft
 * before anything is allocated. An object is a class tag followed by its own Serialize output. One
 * counter, m_nMapCount, numbers each new class and each object in the same order on both sides,
 * and m_loadClasses maps those numbers back to classes. Any damage ends in Fail, which throws with
 * the file's path.
 */
#include "base/archive.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

constexpr std::size_t kBufferSize = CArchive::kBufferSize;
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// This form is needed once an index no longer fits beside kClassTag, because kClassTag|0x7FFF
// would equal kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;  // a DWORD tag follows
constexpr DWORD kBigClassTag = 0x80000000;
// NextIndex refuses indexes above this, so an index never reaches kBigClassTag's bit in the big
// tag.
constexpr DWORD kMaxMapCount = 0x7FFFFFFE;
// Class names are identifiers of this program; anything longer is damage.
constexpr WORD kMaxClassName = 64;

// The class named in an archive: registered by name, or the expected class or
// one of its bases (found even when no registration ran for it).
const CRuntimeClass* FindClass(const std::string& name, const CRuntimeClass* expected) {
    // A registered name comes first. The walk up from expected through its bases finds classes
    // whose registration never ran, such as the test's CTestUnregistered.
    if (const CRuntimeClass* cls = CRuntimeClass::FromName(name)) return cls;
    for (const CRuntimeClass* c = expected; c; c = c->m_pBaseClass) {
        if (name == c->m_lpszClassName) return c;
    }
    return nullptr;
}

}  // namespace

CArchive::CArchive(CFile* file, Mode mode, CDocument* document)
    : m_pDocument(document), m_pFile(file), m_mode(mode) {
    assert(file && file->IsOpen());
    // Index 0 is kept for the null tag, so counting starts at 1. While loading,
    // m_loadClasses.size() stays equal to m_nMapCount from here on.
    m_nMapCount = 1;
    if (mode == load) {
        m_buffer.resize(kBufferSize);
        // The length is taken from the current position, so an archive can start inside a file
        // that is already part read.
        const std::uint64_t length = file->GetLength();
        const std::uint64_t position = file->GetPosition();
        m_fileLeft = length > position ? length - position : 0;
        m_loadClasses.push_back(nullptr);  // index 0 is "no object"
    } else {
        // A storing buffer only reserves space, because its size is the count of bytes still
        // pending.
        m_buffer.reserve(kBufferSize);
    }
}

CArchive::~CArchive() {
    if (IsStoring() && !m_bClosed) {
        try {
            // Flush can throw from the file's Write, and an exception leaving a destructor would
            // end the program.
            Flush();
        } catch (...) {
            // Lost by design: a caller that needs the outcome calls Close.
        }
    }
}

void CArchive::Fail(CArchiveException::Cause cause) const {
    throw CArchiveException(cause, m_pFile->GetFilePath());
}

// For a loading archive, Flush hands the file back its true position. For example, with four bytes
// buffered from position 4 and one WORD read, the file sits at 8 and is moved back by the two
// unread bytes to 6.
void CArchive::Flush() {
    assert(!m_bClosed);
    if (IsStoring()) {
        if (!m_buffer.empty()) {
            // Clear first: a failed write must not be repeated by the destructor.
            std::vector<BYTE> pending;
            pending.swap(m_buffer);
            m_buffer.reserve(kBufferSize);
            m_pFile->Write(pending.data(), pending.size());
        }
    } else if (m_bufPos < m_bufLen) {
        // Give the file back the position of the next byte not yet consumed.
        const std::size_t unread = m_bufLen - m_bufPos;
        m_pFile->Seek(-static_cast<std::int64_t>(unread), CFile::current);
        m_fileLeft += unread;
        m_bufPos = m_bufLen = 0;
    }
}

void CArchive::Close() {
    if (m_bClosed) return;
    Flush();
    m_bClosed = true;
}

DWORD CArchive::NextIndex() {
    // Returns the current index and then advances it. Classes and objects share this one counter.
    if (m_nMapCount > kMaxMapCount) Fail(CArchiveException::badIndex);
    return m_nMapCount++;
}

// Storing.

void CArchive::Write(const void* data, std::size_t n) {
    assert(IsStoring() && !m_bClosed);
    const auto* p = static_cast<const BYTE*>(data);
    // The pending bytes go out first to keep the order. A block at least the buffer's size then
    // goes straight to the file, and a smaller one starts the emptied buffer. For example, with
    // 60000 bytes pending and n of 10000, the 60000 are written and the 10000 are buffered.
    if (m_buffer.size() + n > kBufferSize) {
        Flush();
        if (n >= kBufferSize) {
            m_pFile->Write(p, n);
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + n);
}

void CArchive::WriteByte(BYTE v) { Write(&v, 1); }

void CArchive::WriteWord(WORD v) {
    // The low byte is written first; ReadWord puts the value back together the same way.
    const BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    Write(b, 2);
}

void CArchive::WriteDword(DWORD v) {
    const BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                       static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    Write(b, 4);
}

void CArchive::WriteString(const std::string& s) {
    const std::size_t n = s.size();
    assert(n < 0xFFFFFFFF && "string too long for the archive");
    // Lengths 0 to 254 take one byte, and 255 to 0xFFFD take 0xFF and a WORD. From 0xFFFE up they
    // take 0xFF, 0xFFFF and a DWORD, because the reader treats a WORD of 0xFFFE as the wide-string
    // marker and 0xFFFF as the DWORD escape.
    if (n < 0xFF) {
        WriteByte(static_cast<BYTE>(n));
    } else {
        WriteByte(0xFF);
        if (n < 0xFFFE) {
            WriteWord(static_cast<WORD>(n));
        } else {
            WriteWord(0xFFFF);
            WriteDword(static_cast<DWORD>(n));
        }
    }
    Write(s.data(), n);
}

void CArchive::WriteStringList(const std::vector<std::string>& list) {
    const std::size_t n = list.size();
    assert(n < 0xFFFFFFFF);
    // 0xFFFF is the escape, so a count of exactly 0xFFFF already takes the six-byte form.
    if (n < 0xFFFF) {
        WriteWord(static_cast<WORD>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(static_cast<DWORD>(n));
    }
    for (const std::string& s : list) WriteString(s);
}

void CArchive::WriteClassTag(DWORD index) {
    // Indexes up to 0x7FFE go in one WORD with the high bit set; larger ones use the escape
    // followed by a DWORD with its own high bit set.
    if (index < kBigObjectTag) {
        WriteWord(static_cast<WORD>(kClassTag | index));
    } else {
        WriteWord(kBigObjectTag);
        WriteDword(kBigClassTag | index);
    }
}

void CArchive::WriteObject(const CObject* object) {
    assert(IsStoring());
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    const CRuntimeClass* cls = object->GetRuntimeClass();
    auto seen = std::find_if(m_storeClasses.begin(), m_storeClasses.end(),
                             [cls](const auto& entry) { return entry.first == cls; });
    // A class already written is named by the index it took. A new class writes its schema and
    // name and takes the next index, which the reader assigns in the same order.
    if (seen != m_storeClasses.end()) {
        WriteClassTag(seen->second);
    } else {
        const std::size_t nameLength = std::strlen(cls->m_lpszClassName);
        assert(nameLength > 0 && nameLength <= kMaxClassName);
        WriteWord(kNewClassTag);
        WriteWord(cls->m_wSchema);
        WriteWord(static_cast<WORD>(nameLength));
        Write(cls->m_lpszClassName, nameLength);
        m_storeClasses.emplace_back(cls, NextIndex());
    }
    // Every object takes an index even though nothing refers to it, which keeps both sides
    // counting alike. For example, a first object of a new class gets class index 1 and object
    // index 2, so the next object of that class writes tag 0x8001.
    NextIndex();  // the object's own index
    // Serialize is not const, hence the cast. Any WriteObject nested inside it takes the indexes
    // that follow.
    const_cast<CObject*>(object)->Serialize(*this);
}

// Loading.

std::uint64_t CArchive::BytesLeft() const {
    assert(IsLoading());
    // These are the buffered bytes not yet consumed plus the file bytes never buffered.
    return (m_bufLen - m_bufPos) + m_fileLeft;
}

void CArchive::FillBuffer(std::size_t needed) {
    // Called with the buffer consumed, for needed bytes that BytesLeft allows.
    assert(m_bufPos == m_bufLen && needed <= m_fileLeft);
    (void)needed;
    // The read asks for a full buffer or whatever remains. A read of zero bytes means the file was
    // shorter than its recorded length, and this is reported as end of file instead of looping.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, m_fileLeft));
    const std::size_t got = m_pFile->Read(m_buffer.data(), want);
    m_fileLeft -= got;
    if (got == 0) {
        m_fileLeft = 0;  // the file ended before its length said
        Fail(CArchiveException::endOfFile);
    }
    m_bufPos = 0;
    m_bufLen = got;
}

void CArchive::Read(void* data, std::size_t n) {
    assert(IsLoading() && !m_bClosed);
    // The check runs once before any copy, so a request that is too long fails with nothing
    // consumed.
    if (n > BytesLeft()) Fail(CArchiveException::endOfFile);
    auto* p = static_cast<BYTE*>(data);
    while (n > 0) {
        if (m_bufPos == m_bufLen) {
            // Direct reads happen only with the buffer empty. A partly filled buffer is drained by
            // the loop first, which keeps the byte order.
            if (n >= kBufferSize) {
                // Large blocks go straight from the file.
                const std::size_t got = m_pFile->Read(p, n);
                m_fileLeft -= std::min<std::uint64_t>(got, m_fileLeft);
                if (got != n) {
                    m_fileLeft = 0;
                    Fail(CArchiveException::endOfFile);
                }
                return;
            }
            FillBuffer(n);
        }
        const std::size_t chunk = std::min(n, m_bufLen - m_bufPos);
        std::memcpy(p, m_buffer.data() + m_bufPos, chunk);
        m_bufPos += chunk;
        p += chunk;
        n -= chunk;
    }
}

BYTE CArchive::ReadByte() {
    BYTE b;
    Read(&b, 1);
    return b;
}

WORD CArchive::ReadWord() {
    BYTE b[2];
    Read(b, 2);
    return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD CArchive::ReadDword() {
    BYTE b[4];
    Read(b, 4);
    return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) |
           (static_cast<DWORD>(b[2]) << 16) | (static_cast<DWORD>(b[3]) << 24);
}

std::string CArchive::ReadString() {
    // This mirrors WriteString's three prefixes. A WORD length below 255 after 0xFF is also
    // accepted, though WriteString never writes one.
    DWORD length = ReadByte();
    if (length == 0xFF) {
        length = ReadWord();
        // 0xFFFE marks wide characters, which these archives never hold.
        if (length == 0xFFFE) Fail(CArchiveException::genericException);
        if (length == 0xFFFF) length = ReadDword();
    }
    // The check comes before the string is allocated, so a damaged DWORD length such as 0xFFFFFFF0
    // fails without reserving that much memory.
    if (length > BytesLeft()) Fail(CArchiveException::endOfFile);
    std::string s(length, '\0');
    Read(s.data(), length);
    return s;
}

std::vector<std::string> CArchive::ReadStringList() {
    DWORD count = ReadWord();
    if (count == 0xFFFF) count = ReadDword();
    // Every string takes at least its length byte.
    if (count > BytesLeft()) Fail(CArchiveException::endOfFile);
    std::vector<std::string> list;
    for (DWORD i = 0; i < count; ++i) list.push_back(ReadString());
    return list;
}

// Null for the null tag; otherwise the class of the object that follows.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected) {
    // Tags are 0 for none, 0xFFFF for a new class, 0x8000|index, or 0x7FFF followed by a DWORD
    // with its high bit set. A WORD without the high bit would name an earlier object and is
    // refused below.
    const WORD tag = ReadWord();
    if (tag == kNullTag) return nullptr;
    if (tag == kNewClassTag) {
        const WORD schema = ReadWord();
        const WORD nameLength = ReadWord();
        // The name length is bounded before the name is allocated.
        if (nameLength == 0 || nameLength > kMaxClassName) Fail(CArchiveException::badClass);
        std::string name(nameLength, '\0');
        Read(name.data(), nameLength);
        const CRuntimeClass* cls = FindClass(name, expected);
        // The class must be the expected one or derived from it, and it needs a create function so
        // that ReadObject can build the object.
        if (!cls || !cls->IsDerivedFrom(expected) || !cls->m_pfnCreateObject) {
            Fail(CArchiveException::badClass);
        }
        if (schema != cls->m_wSchema) Fail(CArchiveException::badSchema);
        // The class takes the index the writer gave it, at the same position in m_loadClasses.
        NextIndex();
        m_loadClasses.push_back(cls);
        return cls;
    }
    DWORD index;
    if (tag == kBigObjectTag) {
        const DWORD big = ReadDword();
        // An object stored earlier is never referred to again here.
        if (!(big & kBigClassTag)) Fail(CArchiveException::badIndex);
        index = big & ~kBigClassTag;
    } else if (tag & kClassTag) {
        index = tag & ~kClassTag;
    } else {
        Fail(CArchiveException::badIndex);
    }
    // Object slots hold null, so a tag naming an object's index fails just as one past the end
    // does.
    if (index >= m_loadClasses.size() || !m_loadClasses[index]) Fail(CArchiveException::badIndex);
    const CRuntimeClass* cls = m_loadClasses[index];
    // A class seen earlier must still fit what this read expects.
    if (!cls->IsDerivedFrom(expected)) Fail(CArchiveException::badClass);
    return cls;
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* expected) {
    assert(IsLoading() && expected);
    const CRuntimeClass* cls = ReadClass(expected);
    if (!cls) return nullptr;
    std::unique_ptr<CObject> object(cls->m_pfnCreateObject());
    // The object takes its index before its own part is read, as when stored.
    NextIndex();
    // The null marks this slot as an object, so no later tag can use it as a class.
    m_loadClasses.push_back(nullptr);
    // If Serialize throws, the unique_ptr frees the half-read object.
    object->Serialize(*this);
    return object;
}
