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
#include <cstdint>
#include <cstdio>
#include <string>

#include "benchsupport.h"
#include "os/usage.h"
#include "store/filestorage.h"

using namespace bench;

namespace {

// A main frame that shows nothing, so that the progress texts are made as
// they are in the application.
class SilentFrame : public CMainFrameLink {
public:
    void PostCommand(unsigned) override {}
    void SetStatusText(const std::string&) override {}
    void SetWindowTitle(const std::string&) override {}
};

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
    std::string folder, pattern;
    if (argc > 3 || !ParseFolderArgument(argc, argv, folder, pattern)) {
        std::fprintf(stderr, "usage: %s FOLDER [PATTERN]\n", argv[0]);
        return 2;
    }
    const Workspace work("tovrin_bench_");
    const std::string document = (work.Path() / "bench.Tov").string();
    std::error_code error;

    int status = 0;
    {
        CHeadlessApp app(true);
        SetUpHost(app, work);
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
    return status;
}
