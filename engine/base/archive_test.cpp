/*
 * Tests the archive by storing through a real file, comparing the bytes with ones built by hand,
 * and loading them back. The fixture gives each test its own temporary folder. Store writes and
 * closes an archive and returns the file's bytes, while Load writes the given bytes and keeps a
 * loading archive and its file open in members. Each call first releases the previous archive and
 * file, since the file's share lock would refuse the next open. Word, Dword, Text, Cat and
 * NewClass build the expected bytes in the format's little-endian layout. The cases cover prefix
 * edges, the running index, an unregistered class, damaged input, buffer boundaries and the file
 * position handed back.
 */
#include "base/archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

// Small serialisable classes: a base with a DWORD, one derived from it, an
// unrelated one and one with another schema.
class CTestBase : public CObject {
    TOVRIN_DECLARE_SERIAL(CTestBase)
public:
    // One method serves both directions, so a round trip restores m_value.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) ar.WriteDword(m_value);
        else m_value = ar.ReadDword();
    }
    DWORD m_value = 0;
};

class CTestDerived : public CTestBase {
    TOVRIN_DECLARE_SERIAL(CTestDerived)
public:
    void Serialize(CArchive& ar) override {
        // The base part comes first, so a derived object's bytes are the base DWORD followed by
        // the string.
        CTestBase::Serialize(ar);
        if (ar.IsStoring()) ar.WriteString(m_text);
        else m_text = ar.ReadString();
    }
    std::string m_text;
};

// With no Serialize of its own, this class's object part is empty, so its bytes end at the class
// tag.
class CTestOther : public CObject {
    TOVRIN_DECLARE_SERIAL(CTestOther)
};

// Registered with schema 1, so bytes giving schema 0 must be refused.
class CTestSchema : public CObject {
    TOVRIN_DECLARE_SERIAL(CTestSchema)
};

// A holder whose part is another object: indexes run through nested objects.
class CTestHolder : public CObject {
    TOVRIN_DECLARE_SERIAL(CTestHolder)
public:
    void Serialize(CArchive& ar) override {
        // A null m_inner stores WORD 0 and loads back as null.
        if (ar.IsStoring()) ar.WriteObject(m_inner.get());
        else m_inner = ar.ReadObject<CTestBase>();
    }
    std::unique_ptr<CTestBase> m_inner;
};

// Never registered: found only as the class a reader expects.
class CTestUnregistered : public CObject {
    TOVRIN_DECLARE_SERIAL(CTestUnregistered)
};

TOVRIN_IMPLEMENT_SERIAL(CTestBase, CObject, 0)
TOVRIN_IMPLEMENT_SERIAL(CTestDerived, CTestBase, 0)
TOVRIN_IMPLEMENT_SERIAL(CTestOther, CObject, 0)
TOVRIN_IMPLEMENT_SERIAL(CTestSchema, CObject, 1)
TOVRIN_IMPLEMENT_SERIAL(CTestHolder, CObject, 0)

CObject* CTestUnregistered::CreateObject() { return new CTestUnregistered; }
// This is written out by hand without a CClassRegistration, so FromName never learns the name and
// loading depends on FindClass's walk from the expected class.
const CRuntimeClass CTestUnregistered::classCTestUnregistered = {
    "CTestUnregistered", 0, &CTestUnregistered::CreateObject, &CObject::classCObject};
const CRuntimeClass* CTestUnregistered::GetRuntimeClass() const {
    return &classCTestUnregistered;
}

// Low byte first, as WriteWord writes it.
Bytes Word(WORD v) { return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}; }
Bytes Dword(DWORD v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// These are the bytes WriteObject writes for a class it meets for the first time.
Bytes NewClass(const std::string& name, WORD schema = 0) {
    return Cat({Word(0xFFFF), Word(schema), Word(static_cast<WORD>(name.size())), Text(name)});
}

class ArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus a random number keeps separate runs out of each other's folders.
        m_dir = fs::path(testing::TempDir()) / (std::string("tovrin_archive_") + info->name() +
                                                "_" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        m_path = (m_dir / "a.Tov").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Bytes Store(const std::function<void(CArchive&)>& write) {
        // The archive goes before the file it points to.
        m_ar.reset();
        m_file.reset();  // its shared lock would refuse the writer
        {
            CFile file(m_path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
            CArchive ar(&file, CArchive::store);
            write(ar);
            ar.Close();
        }
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Opens bytes for loading; the file stays open for the returned archive.
    CArchive& Load(const Bytes& bytes) {
        // Writing through std::ofstream bypasses CFile, so any damaged byte form can be set up.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        m_ar.reset();
        m_file.reset();
        m_file = std::make_unique<CFile>(m_path, CFile::modeRead | CFile::shareDenyWrite);
        m_ar = std::make_unique<CArchive>(m_file.get(), CArchive::load);
        return *m_ar;
    }

    fs::path m_dir;
    std::string m_path;
    std::unique_ptr<CFile> m_file;
    std::unique_ptr<CArchive> m_ar;
};

TEST_F(ArchiveTest, IntegersAreLittleEndian) {
    Bytes bytes = Store([](CArchive& ar) {
        ar.WriteByte(0x12);
        ar.WriteWord(0x3456);
        ar.WriteDword(0x789ABCDE);
    });
    // 0x3456 becomes 56 34, low byte first.
    EXPECT_EQ(bytes, (Bytes{0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78}));
    CArchive& ar = Load(bytes);
    EXPECT_EQ(ar.BytesLeft(), 7u);
    EXPECT_EQ(ar.ReadByte(), 0x12);
    EXPECT_EQ(ar.ReadWord(), 0x3456);
    EXPECT_EQ(ar.ReadDword(), 0x789ABCDEu);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, StringLengthPrefixes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, Cat({{0xFF}, Word(255)})},
        {0xFFFD, Cat({{0xFF}, Word(0xFFFD)})},
        {0xFFFE, Cat({{0xFF}, Word(0xFFFF), Dword(0xFFFE)})},
        {0xFFFF, Cat({{0xFF}, Word(0xFFFF), Dword(0xFFFF)})},
        {70000, Cat({{0xFF}, Word(0xFFFF), Dword(70000)})},
    };
    // Each length sits on an edge of WriteString's prefix choice. The 0xAB that follows shows that
    // the reader stops exactly at the string's end.
    for (const Case& c : cases) {
        std::string s(c.length, 'x');
        // A different last byte shows up a string cut one byte short.
        if (!s.empty()) s.back() = 'y';
        Bytes bytes = Store([&](CArchive& ar) {
            ar.WriteString(s);
            ar.WriteByte(0xAB);
        });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length + 1) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CArchive& ar = Load(bytes);
        EXPECT_EQ(ar.ReadString(), s) << c.length;
        EXPECT_EQ(ar.ReadByte(), 0xAB) << c.length;
    }
    // A WORD length below 255 after 0xFF is unusual but well formed.
    CArchive& ar = Load(Cat({{0xFF}, Word(3), Text("abc")}));
    EXPECT_EQ(ar.ReadString(), "abc");
}

TEST_F(ArchiveTest, StringListCounts) {
    struct Case {
        std::size_t count;
        Bytes prefix;
    } cases[] = {
        {0, Word(0)},
        {2, Word(2)},
        {0xFFFE, Word(0xFFFE)},
        {0xFFFF, Cat({Word(0xFFFF), Dword(0xFFFF)})},
        {0x10000, Cat({Word(0xFFFF), Dword(0x10000)})},
    };
    // 0xFFFF is the first count that needs the DWORD escape. The 300-character last string also
    // exercises the WORD string prefix.
    for (const Case& c : cases) {
        std::vector<std::string> list(c.count);
        if (c.count > 0) list.front() = "/home/first/";
        if (c.count > 1) list.back() = std::string(300, 'z');
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteStringList(list); });
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.count;
        CArchive& ar = Load(bytes);
        EXPECT_EQ(ar.ReadStringList(), list) << c.count;
        EXPECT_EQ(ar.BytesLeft(), 0u) << c.count;
    }
}

TEST_F(ArchiveTest, ObjectsTakeOneRunningIndexWithClasses) {
    // The index document's four stores: two classes, the second stored twice,
    // then a third, with an absent object between that takes no index.
    CTestBase first;
    first.m_value = 1;
    CTestDerived words, skips;
    words.m_value = 2;
    words.m_text = "w";
    skips.m_value = 3;
    CTestHolder links;
    links.m_inner = std::make_unique<CTestBase>();
    links.m_inner->m_value = 4;
    Bytes bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&first);
        ar.WriteObject(&words);
        ar.WriteObject(nullptr);
        ar.WriteObject(&skips);
        ar.WriteObject(&links);
        ar.WriteObject(&skips);
    });
    // The indexes are: CTestBase 1 with its object 2, and CTestDerived 3 with object 4. The null
    // takes none, and skips reuses class 3 as 0x8003 and takes 5. CTestHolder takes 6 and its
    // object 7, while the inner CTestBase reuses class 1 and takes 8. The second skips takes 9. In
    // the object parts, {1, 'w'} is a length byte and its text, and {0} is the empty string.
    const Bytes expected = Cat({
        NewClass("CTestBase"), Dword(1),                        // class 1, object 2
        NewClass("CTestDerived"), Dword(2), {1, 'w'},           // class 3, object 4
        Word(0),                                                // none
        Word(0x8003), Dword(3), {0},                            // object 5
        NewClass("CTestHolder"), Word(0x8001), Dword(4),        // class 6, object 7, object 8
        Word(0x8003), Dword(3), {0},                            // object 9: stored in full again
    });
    EXPECT_EQ(bytes, expected);

    CArchive& ar = Load(bytes);
    auto a = ar.ReadObject<CTestBase>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetRuntimeClass(), &CTestBase::classCTestBase);
    EXPECT_EQ(a->m_value, 1u);
    // The untemplated form, given the base class, also accepts a derived object.
    auto b = ar.ReadObject(&CTestBase::classCTestBase);  // derived is accepted
    ASSERT_TRUE(b && b->IsKindOf(&CTestDerived::classCTestDerived));
    EXPECT_EQ(static_cast<CTestDerived*>(b.get())->m_text, "w");
    // The null tag reads back as null.
    EXPECT_EQ(ar.ReadObject<CTestDerived>(), nullptr);
    auto c = ar.ReadObject<CTestDerived>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->m_value, 3u);
    auto d = ar.ReadObject<CTestHolder>();
    ASSERT_TRUE(d && d->m_inner);
    EXPECT_EQ(d->m_inner->m_value, 4u);
    // The repeated object loads as a second, separate copy.
    EXPECT_TRUE(ar.ReadObject<CTestDerived>());
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, ExpectedClassIsFoundWithoutRegistration) {
    // Only the registered class is known by name.
    EXPECT_EQ(CRuntimeClass::FromName("CTestUnregistered"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CTestBase"), &CTestBase::classCTestBase);
    CTestUnregistered object;
    Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&object); });
    CArchive& ar = Load(bytes);
    // The class is found through the walk from the expected class.
    auto loaded = ar.ReadObject<CTestUnregistered>();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetRuntimeClass(), &CTestUnregistered::classCTestUnregistered);
}

// Each case loads its bytes afresh and expects the named cause together with the file's path.
TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
    using Op = std::function<void(CArchive&)>;
    const Op readString = [](CArchive& ar) { ar.ReadString(); };
    const Op readList = [](CArchive& ar) { ar.ReadStringList(); };
    const Op readBase = [](CArchive& ar) { ar.ReadObject<CTestBase>(); };
    // The first good read fills indexes 1 and 2, so the second read's tag can aim at them.
    const Op readTwo = [](CArchive& ar) {
        ar.ReadObject<CTestBase>();
        ar.ReadObject<CTestBase>();
    };
    // This makes CTestOther known as class 1, so the second read meets a seen class of the wrong
    // kind.
    const Op readOther = [](CArchive& ar) {
        ar.ReadObject<CTestOther>();
        ar.ReadObject<CTestBase>();
    };
    // Expecting CObject lets any class through, so only the missing create function can fail.
    const Op readAny = [](CArchive& ar) { ar.ReadObject(&CObject::classCObject); };
    using C = CArchiveException;
    struct Case {
        const char* name;
        Bytes bytes;
        Op op;
        C::Cause cause;
    } cases[] = {
        {"empty file", {}, [](CArchive& ar) { ar.ReadByte(); }, C::endOfFile},
        {"half a word", {0x01}, [](CArchive& ar) { ar.ReadWord(); }, C::endOfFile},
        {"three bytes of a dword", {1, 2, 3}, [](CArchive& ar) { ar.ReadDword(); }, C::endOfFile},
        {"block beyond the end", Bytes(10), [](CArchive& ar) {
             BYTE b[11];
             ar.Read(b, sizeof b);
         }, C::endOfFile},
        {"short string", Cat({{5}, Text("ab")}), readString, C::endOfFile},
        {"string without its word", {0xFF, 0x01}, readString, C::endOfFile},
        {"word length beyond the end", Cat({{0xFF}, Word(300), Text("ab")}), readString,
         C::endOfFile},
        {"dword length beyond the end", Cat({{0xFF}, Word(0xFFFF), Dword(0xFFFFFFF0), Text("ab")}),
         readString, C::endOfFile},
        {"wide string marker", Cat({{0xFF}, Word(0xFFFE), Text("ab")}), readString,
         C::genericException},
        {"list count beyond the end", Cat({Word(40), {0, 0}}), readList, C::endOfFile},
        {"big list count beyond the end", Cat({Word(0xFFFF), Dword(0xFFFFFFFF), {0}}), readList,
         C::endOfFile},
        {"list with a short string", Cat({Word(2), {0}, {9, 'a'}}), readList, C::endOfFile},
        {"unknown class", Cat({NewClass("CNoSuchClass"), Dword(0)}), readBase, C::badClass},
        {"unrelated class", Cat({NewClass("CTestOther"), Dword(0)}), readBase, C::badClass},
        {"base where derived expected", Cat({NewClass("CTestBase"), Dword(0)}),
         [](CArchive& ar) { ar.ReadObject<CTestDerived>(); }, C::badClass},
        {"class that cannot be created", NewClass("CObject", 0xFFFF), readAny, C::badClass},
        {"empty class name", NewClass(""), readBase, C::badClass},
        {"overlong class name", NewClass(std::string(200, 'C')), readBase, C::badClass},
        {"class name beyond the end", Cat({Word(0xFFFF), Word(0), Word(9), Text("CTest")}),
         readBase, C::endOfFile},
        {"bad schema", Cat({NewClass("CTestBase", 1), Dword(0)}), readBase, C::badSchema},
        {"schema 0 for a schema 1 class", NewClass("CTestSchema", 0),
         [](CArchive& ar) { ar.ReadObject<CTestSchema>(); }, C::badSchema},
        {"class index never given", Cat({Word(0x8001), Dword(0)}), readBase, C::badIndex},
        {"class index of an object", Cat({NewClass("CTestBase"), Dword(0), Word(0x8002), Dword(0)}),
         readTwo, C::badIndex},
        {"class index past the count", Cat({NewClass("CTestBase"), Dword(0), Word(0x8003)}),
         readTwo, C::badIndex},
        {"reference to an object", Cat({NewClass("CTestBase"), Dword(0), Word(0x0002)}), readTwo,
         C::badIndex},
        {"big object reference", Cat({Word(0x7FFF), Dword(0x00000001)}), readBase, C::badIndex},
        {"big class index never given", Cat({Word(0x7FFF), Dword(0x80000001)}), readBase,
         C::badIndex},
        {"seen class of the wrong kind", Cat({NewClass("CTestOther"), Word(0x8001), Dword(0)}),
         readOther, C::badClass},
        {"object part cut short", Cat({NewClass("CTestBase"), Word(7)}), readBase, C::endOfFile},
        {"nested object damaged", Cat({NewClass("CTestHolder"), NewClass("CTestOther")}),
         [](CArchive& ar) { ar.ReadObject<CTestHolder>(); }, C::badClass},
    };
    for (const Case& c : cases) {
        CArchive& ar = Load(c.bytes);
        try {
            c.op(ar);
            // This is reached only when the operation threw nothing.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.name;
            EXPECT_EQ(e.m_strFileName, m_path) << c.name;
        }
    }
}

TEST_F(ArchiveTest, LargeBlocksAndBufferEdges) {
    // Blocks around the buffer size, after an odd byte so that they straddle it.
    std::vector<Bytes> blocks;
    constexpr std::size_t kSize = CArchive::kBufferSize;
    // The sizes are one below, at and one above the buffer, plus one over three buffers. The 0x5A
    // before each block shifts it off the buffer boundary so that it straddles one.
    for (std::size_t n : {std::size_t(1), kSize - 1, kSize, kSize + 1, 3 * kSize + 5}) {
        Bytes b(n);
        // The pattern depends on the size, so bytes in the wrong place show up.
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i * 7 + n);
        blocks.push_back(b);
    }
    Bytes bytes = Store([&](CArchive& ar) {
        for (const Bytes& b : blocks) {
            ar.WriteByte(0x5A);
            ar.Write(b.data(), b.size());
        }
        // The trailing WORD checks the order after the largest direct write.
        ar.WriteWord(0xBEEF);
    });
    CArchive& ar = Load(bytes);
    for (const Bytes& b : blocks) {
        EXPECT_EQ(ar.ReadByte(), 0x5A) << b.size();
        Bytes got(b.size());
        ar.Read(got.data(), got.size());
        EXPECT_EQ(got, b) << b.size();
    }
    EXPECT_EQ(ar.ReadWord(), 0xBEEF);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(ArchiveTest, LoadingContinuesAFileAndHandsItBack) {
    // An archive may start inside a file and leave the file where it stopped.
    Load(Cat({Text("HEAD"), Word(0x1234), Word(0x5678)}));
    // The first archive is dropped and its file stays open.
    m_ar.reset();
    m_file->Seek(4, CFile::begin);
    CArchive inner(m_file.get(), CArchive::load);
    // Only the two WORDs after the four header bytes count.
    EXPECT_EQ(inner.BytesLeft(), 4u);
    EXPECT_EQ(inner.ReadWord(), 0x1234);
    // All four bytes were buffered, leaving the file at 8, so Flush moves it back by the two
    // unread bytes.
    inner.Flush();
    EXPECT_EQ(m_file->GetPosition(), 6u);
}

TEST_F(ArchiveTest, DestructorFlushesAStoringArchive) {
    {
        CFile file(m_path, CFile::modeCreate | CFile::modeWrite);
        // There is no Close here, so the destructor alone must write the buffered string.
        CArchive ar(&file, CArchive::store);
        ar.WriteString("kept");
    }
    std::ifstream in(m_path, std::ios::binary);
    // One length byte of 4, then the text.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\x04kept");
}

}  // namespace
