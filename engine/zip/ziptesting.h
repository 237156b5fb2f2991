// Tests only: archives written with the zip library in a test's own folder,
// including damaged and hostile ones (patched sizes, flipped data bytes,
// names that climb, link entries), and a fixture with a headless application
// whose temporary folder lies inside that folder. One test's thread.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headlessapp.h"
#include "host/testfolder.h"

// A member to write; a name ending in '/' makes a folder entry.
struct TestMember {
    explicit TestMember(std::string n, std::string d = "")
        : name(std::move(n)), data(std::move(d)) {}
    TestMember Encrypted(std::string pw) const {
        TestMember m = *this;
        m.password = std::move(pw);
        return m;
    }
    TestMember Time(std::time_t t) const {
        TestMember m = *this;
        m.mtime = t;
        return m;
    }
    TestMember Mode(std::uint32_t mode) const {
        TestMember m = *this;
        m.unixMode = mode;
        return m;
    }
    TestMember Stored() const {
        TestMember m = *this;
        m.stored = true;
        return m;
    }

    std::string name;
    std::string data;
    std::string password;                   // not empty: traditional PKWARE encryption
    std::time_t mtime = 0;                  // 0: the time of writing
    std::optional<std::uint32_t> unixMode;  // e.g. 0120777 for a link entry
    bool stored = false;                    // no compression, so bytes can be patched
};

// 2024-03-05 14:30:00 local time, even seconds (zip dates have 2 s steps).
inline std::time_t SampleMemberTime() {
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 14;
    tm.tm_min = 30;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

inline void WriteTestZip(const std::string& path, const std::vector<TestMember>& members) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << path;
    for (const TestMember& m : members) {
        if (!m.name.empty() && m.name.back() == '/') {
            ASSERT_GE(zip_dir_add(zip, m.name.c_str(), ZIP_FL_ENC_RAW), 0) << m.name;
            continue;
        }
        // The library reads the data only when it writes: it owns this copy.
        void* copy = std::malloc(m.data.size() + 1);
        std::memcpy(copy, m.data.data(), m.data.size());
        zip_source_t* source = zip_source_buffer(zip, copy, m.data.size(), 1);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(zip, m.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << m.name << ": " << zip_strerror(zip);
        const auto i = static_cast<zip_uint64_t>(index);
        if (m.stored) zip_set_file_compression(zip, i, ZIP_CM_STORE, 0);
        if (!m.password.empty()) {
            ASSERT_EQ(zip_file_set_encryption(zip, i, ZIP_EM_TRAD_PKWARE, m.password.c_str()), 0);
        }
        if (m.mtime != 0) zip_file_set_mtime(zip, i, m.mtime, 0);
        if (m.unixMode)
            zip_file_set_external_attributes(zip, i, 0, ZIP_OPSYS_UNIX, *m.unixMode << 16);
    }
    ASSERT_EQ(zip_close(zip), 0) << path;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::uint32_t Get32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
inline std::uint16_t Get16(const std::string& b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}
inline void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Sets the declared uncompressed size of a member in its local and central
// headers.
inline void PatchDeclaredSize(const std::string& path, const std::string& name,
                              std::uint32_t size) {
    std::string b = ReadBytes(path);
    int patched = 0;
    for (std::size_t i = 0; i + 46 <= b.size(); ++i) {
        const std::uint32_t sig = Get32(b, i);
        if (sig == 0x04034b50 && b.compare(i + 30, name.size(), name) == 0 &&
            Get16(b, i + 26) == name.size()) {
            Put32(b, i + 22, size);
            ++patched;
        } else if (sig == 0x02014b50 && b.compare(i + 46, name.size(), name) == 0 &&
                   Get16(b, i + 28) == name.size()) {
            Put32(b, i + 24, size);
            ++patched;
        }
    }
    ASSERT_EQ(patched, 2) << name;
    WriteBytes(path, b);
}

// Flips the first data byte of a stored member, so its CRC no longer holds.
inline void CorruptMemberData(const std::string& path, const std::string& name) {
    std::string b = ReadBytes(path);
    for (std::size_t i = 0; i + 30 <= b.size(); ++i) {
        if (Get32(b, i) == 0x04034b50 && Get16(b, i + 26) == name.size() &&
            b.compare(i + 30, name.size(), name) == 0) {
            const std::size_t data = i + 30 + Get16(b, i + 26) + Get16(b, i + 28);
            b[data] = char(b[data] ^ 0x5A);
            WriteBytes(path, b);
            return;
        }
    }
    FAIL() << "no local header for " << name;
}

// Every file and folder below root, as paths relative to it, sorted.
inline std::vector<std::string> TreeEntries(const std::string& root) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(root)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        out.push_back(std::filesystem::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

class ZipFixture : public testing::Test {
protected:
    void SetUp() override {
        m_base = MakeTestFolder("tovrin_zip_").string();
        std::filesystem::create_directories(m_base + "/tmp");
        std::filesystem::create_directories(m_base + "/tree");
        setenv("TOVRIN_USER_SETTINGS", (m_base + "/user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_base + "/machine.reg").c_str(), 1);
        m_temp = m_base + "/tmp/";
        m_tree = m_base + "/tree/";
        m_app.SetTempDir(m_temp);
    }
    void TearDown() override { std::filesystem::remove_all(m_base); }

    std::string m_base;
    std::string m_temp;  // the application's temporary folder
    std::string m_tree;  // where a test puts its archives and files
    CHeadlessApp m_app;
};
