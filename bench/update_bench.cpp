// Builds an index of one folder through the engine, with the headless host,
// saves it and opens it again as the application would, then times two
// updates: one with nothing changed and one after one file changed (its
// modification time is moved to now, and put back at the end, so the folder
// is left as it was). Each update is followed by the save that the document
// makes after it. Prints seconds (wall clock and processor) and the peak
// resident memory of each update.
//   update_bench FOLDER [PATTERN]     PATTERN defaults to "*" (every file)
// The skip list is the one installed beside this program. The stores and the
// saved index go to a private folder under the system's temporary folder,
// removed at the end. Fetch a real corpus with bench/fetch_corpus.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "base/archive.h"
#include "base/document.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "host/folders.h"
#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "os/usage.h"
#include "store/filestorage.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Megabytes(std::uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// A main frame that shows nothing, so that the progress texts are made as
// they are in the application.
class SilentFrame : public CMainFrameLink {
public:
    void PostCommand(unsigned) override {}
    void SetStatusText(const std::string&) override {}
    void SetWindowTitle(const std::string&) override {}
};

// Names the companion files after the saved index document.
class BenchDocument : public CDocument {
public:
    explicit BenchDocument(std::string path) : m_path(std::move(path)) {}
    std::string GetIndexFilePath() const override { return m_path; }

private:
    std::string m_path;
};

void SaveIndex(CFileIndex& index, const std::string& path) {
    BenchDocument doc(path);
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store, &doc);
    index.Serialize(ar);
    ar.Close();
    file.Close();
}

void LoadIndex(CFileIndex& index, const std::string& path) {
    BenchDocument doc(path);
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load, &doc);
    index.Serialize(ar);
}

// The first file record whose file is still there: the one to change.
std::string SomeIndexedFile(CFileIndex& index) {
    CFileStorage& files = *index.m_pFiles;
    for (DWORD r = files.GetFirst(); r != 0; r = files.GetNext(r)) {
        const FileRecordHeader header = files.GetFileHeader(r);
        if (header.GetParent() == 0 || files.GetFileHeader(header.GetParent()).GetParent() == 0)
            continue;  // volumes and folders
        const std::string path = files.GetFullPath(r);
        std::error_code error;
        if (fs::is_regular_file(path, error)) return path;
    }
    return {};
}

struct Phase {
    double seconds = 0;
    double cpu = 0;
    double save = 0;
    std::uint64_t peak = 0;
    bool ok = true;
};

Phase TimeUpdate(CFileIndex& index, const std::string& document) {
    Phase phase;
    os::ResetHighWaterResident();
    const double cpuStart = os::ProcessCpuSeconds();
    const auto start = Clock::now();
    try {
        index.Update();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "update failed: %s\n", e.what());
        phase.ok = false;
    }
    const auto updated = Clock::now();
    phase.seconds = Seconds(updated - start);
    phase.cpu = os::ProcessCpuSeconds() - cpuStart;
    phase.peak = os::HighWaterResidentBytes();
    if (phase.ok) {
        try {
            SaveIndex(index, document);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "save failed: %s\n", e.what());
            phase.ok = false;
        }
        phase.save = Seconds(Clock::now() - updated);
    }
    return phase;
}

void Print(const char* name, const Phase& phase) {
    std::printf("%-22s %.3f s (cpu %.3f s), save %.3f s, peak memory %.1f MB\n", name,
                phase.seconds, phase.cpu, phase.save, Megabytes(phase.peak));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [PATTERN]\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::string folder = fs::absolute(argv[1], error).lexically_normal().string();
    if (folder.empty() || !fs::is_directory(folder)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return 2;
    }
    if (folder.back() != '/') folder += '/';
    const std::string pattern = argc > 2 ? argv[2] : "*";

    const fs::path work =
        fs::temp_directory_path() / ("tovrin_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(work / "data");
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    setenv("TOVRIN_USER_SETTINGS", (work / "user.reg").c_str(), 1);
    setenv("TOVRIN_MACHINE_SETTINGS", (work / "machine.reg").c_str(), 1);
    const std::string document = (work / "bench.Tov").string();

    int status = 0;
    {
        CHeadlessApp app(true);
        app.SetTempDir((work / "tmp").string() + "/");
        try {
            app.SetProgramFolder(GetExecutableFolder());
        } catch (const CFileException& e) {
            std::fprintf(stderr, "no program folder: %s\n", e.what());
        }
        SilentFrame frame;
        app.SetMainFrame(&frame);

        double building = 0;
        {
            CFileIndex built;
            built.AddInclude((folder + pattern).c_str());
            const auto start = Clock::now();
            try {
                built.Build();
                SaveIndex(built, document);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "build failed: %s\n", e.what());
                status = 1;
            }
            building = Seconds(Clock::now() - start);
        }

        CFileIndex index;
        std::string changed;
        fs::file_time_type changedTime;
        if (status == 0) {
            try {
                LoadIndex(index, document);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "load failed: %s\n", e.what());
                status = 1;
            }
        }
        if (status == 0) {
            std::printf("folder                 %s\n", folder.c_str());
            std::printf(
                "index                  %u records, %u with contents, %u words, %.1f MB "
                "read; built and saved in %.2f s\n",
                index.m_nFiles, index.m_nContentFiles, index.m_nWords, Megabytes(index.m_nBytes),
                building);
            // The first update after a build also clears the build's pending
            // counts in the word store; the second one finds nothing to do.
            const Phase first = TimeUpdate(index, document);
            const Phase second = TimeUpdate(index, document);
            Phase touched;
            changed = SomeIndexedFile(index);
            if (!changed.empty()) {
                changedTime = fs::last_write_time(changed, error);
                fs::last_write_time(changed, fs::file_time_type::clock::now(), error);
                const DWORD contents = index.m_nContentFiles;
                const DWORD bytes = index.m_nBytes;
                touched = TimeUpdate(index, document);
                std::printf("changed file           %s: read again %u file(s), %u bytes\n",
                            changed.c_str(), index.m_nContentFiles - contents,
                            index.m_nBytes - bytes);
            }
            Print("no change (first)", first);
            Print("no change (again)", second);
            if (!changed.empty()) Print("one file changed", touched);
            if (!first.ok || !second.ok || !touched.ok) status = 1;
        }
        if (!changed.empty()) fs::last_write_time(changed, changedTime, error);
        app.SetMainFrame(nullptr);
    }
    fs::remove_all(work, error);
    return status;
}
