// CArchive: the index document's byte format over a CFile, buffered.
// Little-endian integers; strings with the one-byte / 0xFF+WORD /
// 0xFF+0xFFFF+DWORD length prefix; string lists with a WORD count or
// 0xFFFF+DWORD; stored objects with the new-class tag 0xFFFF (schema, name
// length, name), the 0x8000|index tag for a class already seen, WORD 0 for no
// object, and one running index for classes and objects starting at 1
// (engine/FORMAT.md gives the bytes).
// Reading is checked: a length or count beyond the bytes left, an unknown
// class, a bad schema or a bad index raises CArchiveException; nothing is
// allocated from an unchecked count. An object is written in full each time
// it is stored: references to an object stored earlier are neither written
// nor accepted. One thread; the archive does not own the file or the
// document, which must outlive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/file.h"
#include "base/types.h"

class CObject;
class CArchive;
class CDocument;  // base/document.h

// Run-time class information of a serialisable class, registered by name.
struct CRuntimeClass {
    const char* m_lpszClassName;
    WORD m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // Finds a registered class by name; null when unknown. Registration runs
    // from the class's own .cpp file, which is linked whenever the class is
    // used; loading also finds the expected class and its bases without it.
    static const CRuntimeClass* FromName(const std::string& name);
};

// Registers a class for lookup by name during loading (use at namespace scope
// through TOVRIN_IMPLEMENT_SERIAL).
struct CClassRegistration {
    explicit CClassRegistration(const CRuntimeClass* cls);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;
};

// In the class body.
#define TOVRIN_DECLARE_SERIAL(name)                                      \
public:                                                                  \
    static const CRuntimeClass class##name;                              \
    static const CRuntimeClass* ThisClass() { return &class##name; }     \
    const CRuntimeClass* GetRuntimeClass() const override;               \
    static CObject* CreateObject();

// In one .cpp file.
#define TOVRIN_IMPLEMENT_SERIAL(name, base, schema)                                           \
    CObject* name::CreateObject() { return new name; }                                        \
    const CRuntimeClass name::class##name = {#name, schema, &name::CreateObject,              \
                                             &base::class##base};                             \
    const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }         \
    static const CClassRegistration s_register##name(&name::class##name);

class CArchive {
public:
    enum Mode { load = 1, store = 0 };
    // Bytes read or written per call of the file: an index document of some
    // hundred kilobytes opens in a few reads.
    static constexpr std::size_t kBufferSize = 64 * 1024;

    CArchive(CFile* file, Mode mode, CDocument* document = nullptr);
    ~CArchive();  // flushes a storing archive (errors there are lost: call Close)
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();  // writes buffered bytes to the file
    void Close();  // flushes; the archive is unusable afterwards

    CDocument* m_pDocument;

    // Storing.
    void WriteByte(BYTE v);
    void WriteWord(WORD v);
    void WriteDword(DWORD v);
    void WriteString(const std::string& s);
    void WriteStringList(const std::vector<std::string>& list);
    void Write(const void* data, std::size_t n);
    void WriteObject(const CObject* object);  // null writes WORD 0

    // Loading; each throws CArchiveException(endOfFile) when the bytes run out.
    BYTE ReadByte();
    WORD ReadWord();
    DWORD ReadDword();
    std::string ReadString();
    std::vector<std::string> ReadStringList();
    void Read(void* data, std::size_t n);
    // Reads an object that must be of class `expected` or derived from it,
    // with schema matching its class. Null for the WORD 0.
    std::unique_ptr<CObject> ReadObject(const CRuntimeClass* expected);
    // ReadObject for class T (declared with TOVRIN_DECLARE_SERIAL) or one
    // derived from it.
    template <class T>
    std::unique_ptr<T> ReadObject() {
        return std::unique_ptr<T>(static_cast<T*>(ReadObject(T::ThisClass()).release()));
    }
    // Bytes that remain between the read position and the end of the file.
    std::uint64_t BytesLeft() const;

private:
    void FillBuffer(std::size_t needed);
    [[noreturn]] void Fail(CArchiveException::Cause cause) const;
    void WriteClassTag(DWORD index);
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected);
    DWORD NextIndex();

    bool m_bClosed = false;

    CFile* m_pFile;
    Mode m_mode;
    std::vector<BYTE> m_buffer;
    std::size_t m_bufPos = 0;
    std::size_t m_bufLen = 0;
    std::uint64_t m_fileLeft = 0;  // loading: bytes of the file not yet buffered
    // Class and object indexes of this archive, counted from 1.
    DWORD m_nMapCount = 0;
    std::vector<const CRuntimeClass*> m_loadClasses;  // loading: index -> class (null for objects)
    std::vector<std::pair<const CRuntimeClass*, DWORD>> m_storeClasses;  // storing
};

// Users of the archive reach the document through m_pDocument; the document
// class itself is built on CObject above.
#include "base/document.h"
