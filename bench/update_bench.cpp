// Times updates as a scheduled update runs them: each phase is a fresh
// process of this program that opens the saved index, updates it and saves
// it, as the document does. A first process builds and saves the index of
// one folder; then come two updates with nothing changed and one after one
// file changed (its modification time is moved to now, and put back at the
// end, so the folder is left as it was). Prints for each phase the whole
// process, the open, the update (wall clock and processor) and the save in
// seconds, and the peak resident memory of that process as the system
// reports it when the process ends (nothing resets it), with the load average
// beside the figures.
//   update_bench FOLDER [PATTERN]     PATTERN defaults to "*" (every file)
// The skip list is the one installed beside this program. The stores and the
// saved index go to a private folder under the system's temporary folder,
// removed at the end. Fetch a real corpus with bench/fetch_corpus.sh.
//   update_bench --build FOLDER PATTERN INDEX RESULT     (internal)
//   update_bench --update INDEX RESULT                   (internal)
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// The first process: build and save.
int BuildOnce(const std::string& root, const std::string& document, const std::string& result) {
    const Workspace work("tovrin_bench_build_");
    CHeadlessApp app(true);
    SetUpHost(app, work);
    SilentFrame frame;
    app.SetMainFrame(&frame);
    int status = 0;
    try {
        CFileIndex built;
        built.AddInclude(root.c_str());
        const auto start = Clock::now();
        built.Build();
        SaveIndex(built, document);
        WriteFigures(result,
                     {{"seconds", Seconds(Clock::now() - start)},
                      {"records", double(built.m_nFiles)},
                      {"contents", double(built.m_nContentFiles)},
                      {"words", double(built.m_nWords)},
                      {"bytes", double(built.m_nBytes)}},
                     SomeIndexedFile(built));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "build failed: %s\n", e.what());
        status = 1;
    }
    app.SetMainFrame(nullptr);
    return status;
}

// One phase: open, update, save.
int UpdateOnce(const std::string& document, const std::string& result) {
    const Workspace work("tovrin_bench_update_");
    // Only a build makes the temporary folder; the program's own is there
    // from its start.
    fs::create_directories(work.Path() / "tmp");
    CHeadlessApp app(true);
    SetUpHost(app, work);
    SilentFrame frame;
    app.SetMainFrame(&frame);
    int status = 0;
    try {
        CFileIndex index;
        const auto start = Clock::now();
        LoadIndex(index, document);
        const auto opened = Clock::now();
        const DWORD contents = index.m_nContentFiles;
        const DWORD bytes = index.m_nBytes;
        const double cpuStart = os::ProcessCpuSeconds();
        index.Update();
        const double cpu = os::ProcessCpuSeconds() - cpuStart;
        const auto updated = Clock::now();
        SaveIndex(index, document);
        WriteFigures(result, {{"open", Seconds(opened - start)},
                              {"update", Seconds(updated - opened)},
                              {"cpu", cpu},
                              {"save", Seconds(Clock::now() - updated)},
                              {"reread", double(index.m_nContentFiles - contents)},
                              {"rereadBytes", double(index.m_nBytes - bytes)}});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "update failed: %s\n", e.what());
        status = 1;
    }
    app.SetMainFrame(nullptr);
    return status;
}

bool RunPhase(const char* name, const std::string& self, const std::string& document,
              const std::string& result) {
    const os::ChildRun run = os::RunAndWait({self, "--update", document, result});
    const Figures f = ReadFigures(result);
    if (run.exitCode != 0 || f.empty()) {
        std::printf("%-20s failed\n", name);
        return false;
    }
    std::printf("%-20s %7.3f %7.3f %7.3f (cpu %.3f) %7.3f %9.1f\n", name, run.wallSeconds,
                f.at("open"), f.at("update"), f.at("cpu"), f.at("save"),
                Megabytes(run.peakResidentBytes));
    if (f.at("reread") > 0)
        std::printf("%-20s read again %.0f file(s), %.0f bytes\n", "", f.at("reread"),
                    f.at("rereadBytes"));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--build") == 0)
        return BuildOnce(std::string(argv[2]) + argv[3], argv[4], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "--update") == 0) return UpdateOnce(argv[2], argv[3]);

    std::string folder, pattern;
    if (argc > 3 || !ParseFolderArgument(argc, argv, folder, pattern)) {
        std::fprintf(stderr, "usage: %s FOLDER [PATTERN]\n", argv[0]);
        return 2;
    }
    const Workspace work("tovrin_bench_");
    const std::string document = (work.Path() / "bench.Tov").string();
    const std::string result = (work.Path() / "child.txt").string();
    const std::string self = SelfPath();

    PrintLoad("before");
    const os::ChildRun build = os::RunAndWait({self, "--build", folder, pattern, document, result});
    std::string changed;
    const Figures built = ReadFigures(result, &changed);
    if (build.exitCode != 0 || built.empty()) return 1;
    std::printf("folder     %s\n", folder.c_str());
    std::printf("index      %.0f records, %.0f with contents, %.0f words, %.1f MB read; built and "
                "saved in %.2f s (whole process %.2f s, peak %.1f MB)\n",
                built.at("records"), built.at("contents"), built.at("words"),
                Megabytes(std::uint64_t(built.at("bytes"))), built.at("seconds"),
                build.wallSeconds, Megabytes(build.peakResidentBytes));
    std::printf("each phase is a fresh process that opens the index, updates and saves it; "
                "seconds, and its peak memory as the system reports it at its end\n");
    std::printf("%-20s %7s %7s %7s %14s %7s %9s\n", "phase", "process", "open", "update", "",
                "save", "peak MB");

    bool ok = RunPhase("no change (first)", self, document, result);
    ok = RunPhase("no change (again)", self, document, result) && ok;
    if (!changed.empty()) {
        std::error_code error;
        const fs::file_time_type changedTime = fs::last_write_time(changed, error);
        fs::last_write_time(changed, fs::file_time_type::clock::now(), error);
        std::printf("changed file %s\n", changed.c_str());
        ok = RunPhase("one file changed", self, document, result) && ok;
        fs::last_write_time(changed, changedTime, error);
    }
    PrintLoad("after");
    return ok ? 0 : 1;
}
