// Builds an index of one folder through the engine, with the headless host,
// saves it as an index document with its companion files, and prints what it
// found and how fast: files, bytes, unique words, seconds (build, link pass,
// save; wall clock and processor), MB/s and the peak memory of the process.
//   build_bench [--idle] FOLDER [PATTERN]     PATTERN defaults to "*"
// --idle builds at the lowest priority, as the program's worker thread does
// (on a busy machine it then waits for the other work). The load average is
// printed beside the figures. The skip list is the one installed beside this
// program. The stores' temporary files and the saved index go to a private
// folder under the system's temporary folder, removed at the end. Fetch a
// real corpus with bench/fetch_corpus.sh; run twice for warm-cache figures.
#include <cstdio>
#include <cstring>
#include <string>

#include "benchsupport.h"
#include "os/threadpriority.h"
#include "os/usage.h"

using namespace bench;

namespace {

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
    const bool idle = argc > 1 && std::strcmp(argv[1], "--idle") == 0;
    if (idle) {
        // Drops the option: the folder becomes the first argument.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    std::string folder, pattern;
    if (argc > 3 || !ParseFolderArgument(argc, argv, folder, pattern)) {
        std::fprintf(stderr, "usage: %s [--idle] FOLDER [PATTERN]\n", argv[0]);
        return 2;
    }
    // The program's worker runs the build on a thread of its own; here the
    // one thread is lowered, which is the same for a single-threaded build.
    if (idle) os::LowerCurrentThreadPriority();
    PrintLoad("before");
    const Workspace work("tovrin_bench_");
    const fs::path document = work.Path() / "bench.Tov";

    int status = 0;
    {
        CHeadlessApp app(true);
        SetUpHost(app, work);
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
        std::printf("priority      %s\n", idle ? "lowest, as the program's worker" : "normal");
        PrintLoad("after");
    }
    return status;
}
