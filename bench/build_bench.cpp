// Builds an index of one folder through the engine, with the headless host,
// and prints what it found and how fast: files, bytes, unique words, seconds
// (wall clock and processor), MB/s and the peak memory of the process.
//   build_bench FOLDER [PATTERN]     PATTERN defaults to "*" (every file)
// The stores' temporary files go to a private folder under the system's
// temporary folder, removed at the end. Fetch a real corpus with
// bench/fetch_corpus.sh; run twice for warm-cache figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "base/exceptions.h"
#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "os/usage.h"

namespace fs = std::filesystem;

namespace {

// Notes when the link pass begins, which it shows in the window title.
class TimingFrame : public CMainFrameLink {
public:
    void PostCommand(unsigned) override {}
    void SetStatusText(const std::string&) override {}
    void SetWindowTitle(const std::string& title) override {
        if (!m_bLinking && title.rfind("Counting", 0) == 0) {
            m_bLinking = true;
            m_linkStart = std::chrono::steady_clock::now();
        }
    }
    bool m_bLinking = false;
    std::chrono::steady_clock::time_point m_linkStart;
};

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
    // The skip list and the user's data stay out of the user's own folders.
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);

    int status = 0;
    {
        CHeadlessApp app(true);
        app.SetTempDir((work / "tmp").string() + "/");
        app.SetProgramFolder(work.string());
        TimingFrame frame;
        app.SetMainFrame(&frame);
        CFileIndex index;
        index.AddInclude((folder + pattern).c_str());

        const double cpuStart = os::ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        try {
            index.Build();
        } catch (const CUserException&) {
            std::fprintf(stderr, "build stopped\n");
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "build failed: %s\n", e.what());
            status = 1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = os::ProcessCpuSeconds() - cpuStart;
        app.SetMainFrame(nullptr);
        const double linking = frame.m_bLinking
                                   ? std::chrono::duration<double>(
                                         std::chrono::steady_clock::now() - frame.m_linkStart)
                                         .count()
                                   : 0.0;
        const double megabytes = double(index.m_nBytes) / (1024.0 * 1024.0);
        std::printf("folder        %s\n", folder.c_str());
        std::printf("files         %u records, %u with contents\n", index.m_nFiles,
                    index.m_nContentFiles);
        std::printf("bytes         %u (%.1f MB)\n", index.m_nBytes, megabytes);
        std::printf("unique words  %u\n", index.m_nWords);
        std::printf("seconds       %.2f (link pass %.2f)\n", seconds, linking);
        std::printf("cpu seconds   %.2f\n", cpu);
        std::printf("MB/s          %.1f (%.1f per cpu second)\n",
                    seconds > 0 ? megabytes / seconds : 0.0, cpu > 0 ? megabytes / cpu : 0.0);
        std::printf("peak memory   %.1f MB\n", double(os::PeakResidentBytes()) / (1024.0 * 1024.0));
    }
    fs::remove_all(work, error);
    return status;
}
