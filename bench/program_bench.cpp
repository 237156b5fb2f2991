// Times what a user runs beside the engine alone, each as a fresh process
// from its start to its exit (page cache warm), in paired runs (the two
// alternate, so a change in the machine's load meets both):
//   build          Tovrin -2 -b INDEX        an open, a full build and a save
//   update         Tovrin -2 -u INDEX        nothing changed since the last run
//   update, 1 file Tovrin -2 -u INDEX        after one file changed
//   word count     Tovrin -2 -c INDEX        open, write tovCount.txt, exit
//   phrase         open + search of each phrase as the search driver runs it
// "ours" is the program in command-line mode without a display (and, for the
// build and the updates, also with its window on the offscreen platform,
// where the status texts are drawn); "engine" is a process of this benchmark
// that does the same work through the document and the worker without the
// program around it (for a phrase: the query over the index without the
// text check of the candidates). Where the machine has them, the peers run
// beside ours in each pair (bench/peers.h: recollindex for the build,
// omindex for the updates, quest over omindex's database for a phrase; a
// near operator is given to quest as ADJ/N or NEAR/N). Prints the median
// (smallest-largest) in seconds, the processor time, the voluntary and
// involuntary context switches, and the ratios of the medians, with the
// load average beside.
//   program_bench [--runs K] [--load N] [--tovrin PATH] [--rows LIST]
//                 [--no-peers] FOLDER [PHRASE...]
// --runs K pairs per row (default 5); --load N keeps N threads of this
// benchmark busy meanwhile (for example 6 on 8 processors: the worker runs
// at idle priority and needs a free processor); --tovrin the program to run
// (default ../app/Tovrin beside this benchmark); --rows the rows to run, of
// build, update (both update rows), count and phrase, joined by commas
// (default all); --no-peers leaves the peers out. Everything the run makes
// lies in a private folder under the system's temporary folder, removed at
// the end. A real corpus: bench/fetch_corpus.sh.
//   program_bench --make FOLDER INDEX                 (internal)
//   program_bench --engine build|update|count INDEX   (internal)
//   program_bench --search|--query INDEX PHRASE       (internal)
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "benchsupport.h"
#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "index/lowercase.h"
#include "os/threadpriority.h"
#include "peers.h"
#include "query/hitmap.h"
#include "searchdriver.h"
#include "textcheckpanes.h"
#include "tovrindoc.h"

using namespace bench;

namespace {

constexpr int kDefaultRuns = 5;

const std::vector<std::string> kDefaultPhrases = {"\"memory barrier\"", "spin <3 lock"};

// Makes the index document of folder, defined and never built.
int MakeIndex(const std::string& folder, const std::string& document) {
    CHeadlessApp app(true);
    CTovrinDoc doc;
    doc.m_index.AddInclude((folder + "*").c_str());
    return doc.OnSaveDocument(document) ? 0 : 1;
}

// The engine's own run, as the program's worker does it: the document opens
// the index, the worker thread (at the lowest priority) builds or updates
// it, the document saves it; or the word-count file of the open index.
int EngineRun(const std::string& what, const std::string& document) {
    CHeadlessApp app(true);
    app.SetCommandLineMode(true);
    try {
        app.UsePrivateFolders();
    } catch (const CFileException& e) {
        std::fprintf(stderr, "no private folders: %s\n", e.what());
        return 1;
    }
    CTovrinDoc doc;
    if (!doc.OnOpenDocument(document)) return 1;
    doc.SetPathName(document);
    if (what == "count") {
        doc.CreateWordCountFile((fs::path(document).parent_path() / "tovCount.txt").string(), 0.0);
        return 0;
    }
    if (!(what == "build" ? doc.StartBuild() : doc.StartUpdate())) return 1;
    doc.WaitForWorker();
    if (doc.GetWorkerOutcome() != WorkerOutcome::kSucceeded) return 1;
    return doc.DoFileSave() ? 0 : 1;
}

// Open and one search; with the text check as the program's search driver
// runs it, or the query over the index alone.
int SearchOnce(bool withTextCheck, const std::string& document, const std::string& phrase) {
    CHeadlessApp app(false);
    CTovrinDoc doc;
    CSearchCriteria criteria;
    TextCheckPanes panes;
    CSearchDriver driver(doc, criteria, panes);
    if (!doc.OnOpenDocument(document)) return 1;
    CHitMap map(CHitMap::BucketsFor(doc.m_index.m_nFiles));
    try {
        if (withTextCheck) PrepareTextCheck(phrase);
        if (SearchIndexForHits(doc.m_index, phrase, criteria, map) && withTextCheck)
            driver.FilterNearMatches(LowerCaseCopy(phrase), map);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Threads that keep processors busy while the rows run.
class BusyLoad {
public:
    explicit BusyLoad(int threads) {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                unsigned long spin = 0;
                while (!m_bStop.load(std::memory_order_relaxed)) spin = spin * 3 + 1;
                m_nSink.fetch_add(spin, std::memory_order_relaxed);
            });
    }
    ~BusyLoad() {
        m_bStop.store(true);
        for (std::thread& t : m_threads) t.join();
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<unsigned long> m_nSink{0};  // keeps the loops from being optimised away
    std::vector<std::thread> m_threads;
};

// How the program is started: without a display (command-line mode proper)
// or with a window on the offscreen platform.
enum class Display { kNone, kOffscreen };

void SetDisplay(Display display) {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(var);
    if (display == Display::kOffscreen) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

struct Runs {
    std::vector<double> wall, cpu, voluntary, involuntary;
    void Add(const os::ChildRun& run) {
        wall.push_back(run.wallSeconds);
        cpu.push_back(run.cpuSeconds);
        voluntary.push_back(double(run.voluntarySwitches));
        involuntary.push_back(double(run.involuntarySwitches));
    }
};

std::string Range(const std::vector<double>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", Median(v), Smallest(v), Largest(v));
    return text;
}

void PrintRuns(const char* who, const Runs& runs) {
    std::printf("    %-24s %-26s cpu %6.3f  switches %6.0f / %6.0f\n", who,
                Range(runs.wall).c_str(), Median(runs.cpu), Median(runs.voluntary),
                Median(runs.involuntary));
}

// Ours (and ours with a window) against a median of base seconds.
void PrintRatio(const char* label, double base, const Runs& ours, const Runs& window,
                bool withWindow) {
    if (base <= 0) return;
    std::printf("    %-24s %.2f", label, Median(ours.wall) / base);
    if (withWindow) std::printf(" (window %.2f)", Median(window.wall) / base);
    std::printf("\n");
}

// One row: K pairs of the engine's run and ours (and ours with a window),
// alternating which goes first; prepare runs before each process.
// With a peer, it runs in each pair too, after ours.
bool RunRow(const char* title, int pairs, const std::vector<std::string>& engine,
            const std::vector<std::string>& ours, bool withWindow,
            const std::function<void()>& prepare = {}, const std::vector<std::string>& peer = {}) {
    Runs engineRuns, oursRuns, windowRuns, peerRuns;
    auto run = [&](const std::vector<std::string>& argv, Display display, Runs& into) {
        if (prepare) prepare();
        SetDisplay(display);
        const os::ChildRun r = os::RunAndWait(argv, true);
        if (r.exitCode != 0) {
            std::printf("%s: %s failed (%d)\n", title, argv[0].c_str(), r.exitCode);
            return false;
        }
        into.Add(r);
        return true;
    };
    for (int i = 0; i < pairs; ++i) {
        const bool engineFirst = i % 2 == 0;
        if (engineFirst && !run(engine, Display::kNone, engineRuns)) return false;
        if (!run(ours, Display::kNone, oursRuns)) return false;
        if (withWindow && !run(ours, Display::kOffscreen, windowRuns)) return false;
        if (!peer.empty() && !run(peer, Display::kNone, peerRuns)) return false;
        if (!engineFirst && !run(engine, Display::kNone, engineRuns)) return false;
    }
    std::printf(
        "%s: seconds, median (smallest-largest) of %d; cpu seconds; switches voluntary / "
        "involuntary\n",
        title, pairs);
    PrintRuns("engine alone", engineRuns);
    PrintRuns("ours, command line", oursRuns);
    if (withWindow) PrintRuns("ours, window (offscreen)", windowRuns);
    const std::string peerName =
        peer.empty() ? "" : "peer, " + fs::path(peer[0]).filename().string();
    if (!peer.empty()) PrintRuns(peerName.c_str(), peerRuns);
    PrintRatio("ratio to the engine", Median(engineRuns.wall), oursRuns, windowRuns, withWindow);
    if (!peer.empty())
        PrintRatio("ratio to the peer", Median(peerRuns.wall), oursRuns, windowRuns, withWindow);
    return true;
}

struct Options {
    int runs = kDefaultRuns;
    int load = 0;
    std::string tovrin;
    std::string rows = "build,update,count,phrase";
    bool peers = true;
    int first = 1;

    bool Runs(const std::string& row) const {
        return ("," + rows + ",").find("," + row + ",") != std::string::npos;
    }
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--no-peers") == 0) {
            options.peers = false;
            --i;  // it takes no value
            continue;
        }
        if (std::strcmp(argv[i], "--tovrin") == 0) {
            options.tovrin = fs::absolute(argv[i + 1]).string();
            continue;
        }
        if (std::strcmp(argv[i], "--rows") == 0) {
            options.rows = argv[i + 1];
            continue;
        }
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0 && value >= 1)
            options.runs = value;
        else if (std::strcmp(argv[i], "--load") == 0 && value >= 0)
            options.load = value;
        else
            return false;
    }
    options.first = i;
    return i < argc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) return MakeIndex(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--engine") == 0) return EngineRun(argv[2], argv[3]);
    if (argc == 4 &&
        (std::strcmp(argv[1], "--search") == 0 || std::strcmp(argv[1], "--query") == 0))
        return SearchOnce(std::strcmp(argv[1], "--search") == 0, argv[2], argv[3]);

    Options options;
    std::string folder, pattern;
    if (!ParseOptions(argc, argv, options) ||
        !ParseFolderArgument(2, argv + options.first - 1, folder, pattern)) {
        std::fprintf(
            stderr,
            "usage: %s [--runs K] [--load N] [--tovrin PATH] [--rows LIST] [--no-peers] FOLDER "
            "[PHRASE...]\n",
            argv[0]);
        return 2;
    }
    std::vector<std::string> phrases(argv + options.first + 1, argv + argc);
    if (phrases.empty()) phrases = kDefaultPhrases;
    const std::string self = SelfPath();
    if (options.tovrin.empty())
        options.tovrin = (fs::path(self).parent_path().parent_path() / "app" / "Tovrin").string();
    if (!fs::exists(options.tovrin)) {
        std::fprintf(stderr, "%s: the program is not built\n", options.tovrin.c_str());
        return 2;
    }
    const Workspace work("tovrin_program_bench_");
    // The program's own folders and settings stay inside the workspace too.
    setenv("XDG_CONFIG_HOME", (work.Path() / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (work.Path() / "cache").c_str(), 1);
    const std::string document = (work.Path() / "bench.Tov").string();
    if (os::RunAndWait({self, "--make", folder, document}).exitCode != 0) {
        std::fprintf(stderr, "the index document could not be made\n");
        return 1;
    }

    const Peers peers(options.peers, work.Path(), folder);
    const std::vector<std::string> peerUpdate = peers.Update();
    if (!peerUpdate.empty() && (options.Runs("update") || options.Runs("phrase"))) {
        // Its first run builds the database that its updates and quest use.
        std::printf("the peer's database: %s\n", peerUpdate[0].c_str());
        if (os::RunAndWait(peerUpdate, true).exitCode != 0) {
            std::fprintf(stderr, "the peer's database could not be made\n");
            return 1;
        }
    }

    std::printf("folder %s; program %s\n", folder.c_str(), options.tovrin.c_str());
    std::printf("busy threads of this benchmark meanwhile: %d\n", options.load);
    PrintLoad("before");
    bool ok = true;
    {
        const BusyLoad load(options.load);
        const std::vector<std::string> program = {options.tovrin, "-2"};
        auto with = [&](const char* option) {
            std::vector<std::string> argv = program;
            argv.push_back(std::string(option) + " " + document);
            return argv;
        };
        // A build first, so that every later row finds a built index.
        if (os::RunAndWait({self, "--engine", "build", document}, true).exitCode != 0) return 1;
        if (options.Runs("build"))
            ok = RunRow("Tovrin -b (full build)", options.runs,
                        {self, "--engine", "build", document}, with("-b"), true, {},
                        peers.Build()) &&
                 ok;
        if (options.Runs("update"))
            ok = RunRow("Tovrin -u, nothing changed", options.runs,
                        {self, "--engine", "update", document}, with("-u"), true, {}, peerUpdate) &&
                 ok;
        // Some indexed file, touched before each run.
        std::string changed;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") {
                changed = entry.path().string();
                break;
            }
        }
        if (!changed.empty() && options.Runs("update")) {
            std::error_code error;
            const fs::file_time_type was = fs::last_write_time(changed, error);
            int step = 0;
            ok =
                RunRow(
                    "Tovrin -u, one file changed", options.runs,
                    {self, "--engine", "update", document}, with("-u"), true,
                    [&] {
                        fs::last_write_time(
                            changed,
                            fs::file_time_type::clock::now() + std::chrono::seconds(++step), error);
                    },
                    peerUpdate) &&
                ok;
            fs::last_write_time(changed, was, error);
        }
        if (options.Runs("count"))
            ok = RunRow("Tovrin -c (word count)", options.runs,
                        {self, "--engine", "count", document}, with("-c"), false) &&
                 ok;
        for (const std::string& phrase :
             options.Runs("phrase") ? phrases : std::vector<std::string>{}) {
            const std::string title = "open + search '" + phrase + "' (engine: the query alone)";
            ok = RunRow(title.c_str(), options.runs, {self, "--query", document, phrase},
                        {self, "--search", document, phrase}, false, {}, peers.Query(phrase)) &&
                 ok;
        }
    }
    PrintLoad("after");
    return ok ? 0 : 1;
}
