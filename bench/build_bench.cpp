// Builds an index of one folder through the engine, with the headless host,
// and prints what it found and how fast: files, bytes, unique words, seconds,
// MB/s and the peak memory of the process.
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
#include "os/volumes.h"

namespace fs = std::filesystem;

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
        CFileIndex index;
        index.AddInclude((folder + pattern).c_str());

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
        const double megabytes = double(index.m_nBytes) / (1024.0 * 1024.0);
        std::printf("folder        %s\n", folder.c_str());
        std::printf("files         %u records, %u with contents\n", index.m_nFiles,
                    index.m_nContentFiles);
        std::printf("bytes         %u (%.1f MB)\n", index.m_nBytes, megabytes);
        std::printf("unique words  %u\n", index.m_nWords);
        std::printf("seconds       %.2f\n", seconds);
        std::printf("MB/s          %.1f\n", seconds > 0 ? megabytes / seconds : 0.0);
        std::printf("peak memory   %.1f MB\n", double(os::PeakResidentBytes()) / (1024.0 * 1024.0));
    }
    fs::remove_all(work, error);
    return status;
}
