// What the benchmark programs share: the folder and pattern arguments, a
// private work folder that keeps the user's data and settings out of the run,
// the headless host's folders, saving and loading an index document as the
// document does, the machine's load printed beside the figures, and the
// figures a fresh child process of the benchmark hands back to its parent.
// Single-threaded; each program's main owns everything.
#pragma once

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/pathdocument.h"
#include "host/folders.h"
#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "os/runwait.h"

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
inline double Megabytes(std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// FOLDER [PATTERN ...]: the folder made absolute and ending in '/', the
// pattern "*" unless given. False (after a message) when FOLDER is none.
inline bool ParseFolderArgument(int argc, char** argv, std::string& folder, std::string& pattern) {
    if (argc < 2) return false;
    std::error_code error;
    folder = fs::absolute(argv[1], error).lexically_normal().string();
    if (folder.empty() || !fs::is_directory(folder)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return false;
    }
    if (folder.back() != '/') folder += '/';
    pattern = argc > 2 ? argv[2] : "*";
    return true;
}

// A private folder under the system's temporary folder, removed at the end;
// the user's data and settings point into it while the benchmark runs.
class Workspace {
public:
    explicit Workspace(const std::string& prefix)
        : m_path(fs::temp_directory_path() / (prefix + std::to_string(std::random_device{}()))) {
        fs::create_directories(m_path / "data");
        setenv("XDG_DATA_HOME", (m_path / "data").c_str(), 1);
        setenv("TOVRIN_USER_SETTINGS", (m_path / "user.reg").c_str(), 1);
        setenv("TOVRIN_MACHINE_SETTINGS", (m_path / "machine.reg").c_str(), 1);
    }
    ~Workspace() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The host's temporary folder inside the workspace; the program folder is
// this program's, where the build put the default skip list.
inline void SetUpHost(CHeadlessApp& app, const Workspace& work) {
    app.SetTempDir((work.Path() / "tmp").string() + "/");
    try {
        app.SetProgramFolder(GetExecutableFolder());
    } catch (const CFileException& e) {
        std::fprintf(stderr, "no program folder: %s\n", e.what());
    }
}

// Writes the index part of an index document at path, as the document's save
// does; the stores move their backing files to the companion names.
// A document that is the index part alone, saved as the program saves one:
// all its files staged, flushed and committed together.
class CIndexOnlyDocument : public CPathDocument {
public:
    CIndexOnlyDocument(const std::string& path, CFileIndex& index)
        : CPathDocument(path), m_index(index) {}
    void Serialize(CArchive& ar) override { m_index.Serialize(ar); }

private:
    CFileIndex& m_index;
};

inline void SaveIndex(CFileIndex& index, const std::string& path) {
    CIndexOnlyDocument doc(path, index);
    if (!doc.OnSaveDocument(path)) throw std::runtime_error("the save failed");
}

inline void LoadIndex(CFileIndex& index, const std::string& path) {
    CPathDocument doc(path);
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load, &doc);
    index.Serialize(ar);
}

// The load the figures were measured under, as one line.
inline void PrintLoad(const char* when) {
    double load[3];
    os::LoadAverage(load);
    std::printf("load average %s: %.2f %.2f %.2f (%d processors)\n", when, load[0], load[1],
                load[2], os::OnlineProcessors());
}

// This program's own path, to start fresh copies of it.
inline std::string SelfPath() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// Figures a child process writes for its parent: one "name value" a line.
using Figures = std::map<std::string, double>;

inline void WriteFigures(const std::string& path, const Figures& figures,
                         const std::string& text = {}) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [name, value] : figures) out << name << ' ' << value << '\n';
    // A free text (a path) goes last, on a line of its own.
    if (!text.empty()) out << "text " << text << '\n';
}

// The figures of a child that exited with 0; empty when it failed.
inline Figures ReadFigures(const std::string& path, std::string* text = nullptr) {
    Figures figures;
    std::ifstream in(path);
    std::string name;
    while (in >> name) {
        if (name == "text") {
            in.get();
            std::string rest;
            std::getline(in, rest);
            if (text) *text = rest;
            continue;
        }
        double value = 0;
        if (in >> value) figures[name] = value;
    }
    return figures;
}

// What the first touch of a fresh page of memory costs on this machine, in
// microseconds: a fresh process pays it for every page it touches, and it
// ranges from well under one on bare hardware to over ten in some virtual
// machines, so whole-process figures need it beside them.
inline double PageTouchMicroseconds() {
    constexpr std::size_t kPage = 4096, kPages = 2048;
    // All blocks stay allocated until the end: a freed block would be handed
    // out again with its pages already touched.
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<double> costs;
    for (int round = 0; round < 3; ++round) {
        blocks.emplace_back(new char[kPage * kPages]);
        char* block = blocks.back().get();
        const auto start = Clock::now();
        for (std::size_t i = 0; i < kPages; ++i) block[i * kPage] = char(i);
        volatile char kept = block[kPage * (kPages / 2)];  // the stores must happen
        (void)kept;
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                        kPages);
    }
    std::sort(costs.begin(), costs.end());
    return costs[1];
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Smallest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

inline double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace bench
