// Builds an index of one folder through the engine, with the headless host,
// saves it as an index document with its companion files, and prints what it
// found and how fast: files, bytes, unique words, seconds (build, link pass,
// save; wall clock and processor), MB/s and the peak memory of the process.
//   build_bench FOLDER [PATTERN]     PATTERN defaults to "*" (every file)
// The skip list is the one installed beside this program. The stores'
// temporary files and the saved index go to a private folder under the
// system's temporary folder, removed at the end. Fetch a real corpus with
// bench/fetch_corpus.sh; run twice for warm-cache figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Notes when the link pass begins, which it shows in the window title.
class TimingFrame : public CMainFrameLink {
public:
    void PostCommand(unsigned) override {}
    void SetStatusText(const std::string&) override {}
    void SetWindowTitle(const std::string& title) override {
        if (!m_bLinking && title.rfind("Counting", 0) == 0) {
            m_bLinking = true;
            m_linkStart = Clock::now();
        }
    }
    bool m_bLinking = false;
    Clock::time_point m_linkStart;
};

// Names the companion files after the saved index document.
class BenchDocument : public CDocument {
public:
    explicit BenchDocument(std::string path) : m_path(std::move(path)) {}
    std::string GetIndexFilePath() const override { return m_path; }

private:
    std::string m_path;
};

// Writes the index part of an index document at path, as the document's save
// does; the stores move their backing files to the companion names.
void SaveIndex(CFileIndex& index, const std::string& path) {
    BenchDocument doc(path);
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store, &doc);
    index.Serialize(ar);
    ar.Close();
    file.Close();
}

// Bytes of the index document and its companion files.
std::uintmax_t SavedBytes(const fs::path& document) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (const char* ext : {".Tov", ".fil", ".wor", ".ski", ".off"}) {
        fs::path path = document;
        path.replace_extension(ext);
        const std::uintmax_t size = fs::file_size(path, error);
        if (!error) total += size;
    }
    return total;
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
    // The user's data and settings stay out of the user's own folders.
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    setenv("TOVRIN_USER_SETTINGS", (work / "user.reg").c_str(), 1);
    setenv("TOVRIN_MACHINE_SETTINGS", (work / "machine.reg").c_str(), 1);
    const fs::path document = work / "bench.Tov";

    int status = 0;
    {
        CHeadlessApp app(true);
        app.SetTempDir((work / "tmp").string() + "/");
        try {
            app.SetProgramFolder(GetExecutableFolder());
        } catch (const CFileException& e) {
            std::fprintf(stderr, "no program folder: %s\n", e.what());
        }
        TimingFrame frame;
        app.SetMainFrame(&frame);
        CFileIndex index;
        index.AddInclude((folder + pattern).c_str());

        const double cpuStart = os::ProcessCpuSeconds();
        const auto start = Clock::now();
        try {
            index.Build();
        } catch (const CUserException&) {
            std::fprintf(stderr, "build stopped\n");
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "build failed: %s\n", e.what());
            status = 1;
        }
        const auto built = Clock::now();
        app.SetMainFrame(nullptr);
        const double linking = frame.m_bLinking ? Seconds(built - frame.m_linkStart) : 0.0;

        double saving = 0.0;
        if (status == 0) {
            try {
                SaveIndex(index, document.string());
                saving = Seconds(Clock::now() - built);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "save failed: %s\n", e.what());
                status = 1;
            }
        }
        const double building = Seconds(built - start);
        const double total = building + saving;
        const double cpu = os::ProcessCpuSeconds() - cpuStart;
        const double megabytes = double(index.m_nBytes) / (1024.0 * 1024.0);
        std::printf("folder        %s\n", folder.c_str());
        std::printf("files         %u records, %u with contents\n", index.m_nFiles,
                    index.m_nContentFiles);
        std::printf("bytes         %u (%.1f MB)\n", index.m_nBytes, megabytes);
        std::printf("unique words  %u\n", index.m_nWords);
        std::printf("seconds       %.2f: build %.2f (link pass %.2f), save %.3f\n", total,
                    building, linking, saving);
        std::printf("cpu seconds   %.2f\n", cpu);
        std::printf("MB/s          %.1f (%.1f per cpu second)\n",
                    total > 0 ? megabytes / total : 0.0, cpu > 0 ? megabytes / cpu : 0.0);
        std::printf("saved         %.1f MB (index document and companion files)\n",
                    double(SavedBytes(document)) / (1024.0 * 1024.0));
        std::printf("peak memory   %.1f MB\n", double(os::PeakResidentBytes()) / (1024.0 * 1024.0));
    }
    fs::remove_all(work, error);
    return status;
}
