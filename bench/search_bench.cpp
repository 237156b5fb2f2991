// Times searches as a user waits for them. Builds an index of one folder
// through the engine with the headless host and saves it; then, for each
// phrase, starts fresh processes of this program that open the saved index
// and search once (the open, the first search with nothing of the index in
// the process yet, and the whole process from its start to its exit, page
// cache warm), and last times the phrase repeated in one process that holds
// the index open (median and worst). Every figure is printed with the load
// average it was measured under.
//   search_bench [--copies N] [--opens K] FOLDER [PATTERN [PHRASE...]]
//   search_bench [--opens K] --index INDEX [PHRASE...]
// PATTERN defaults to "*" (every file); without phrases a default list runs
// (one word, AND, OR, AND NOT, a group, wildcards, a skip word, a quoted
// phrase, a near operator). Each search runs as the program's search driver
// runs it, with its text check of quoted phrases and near operators over the
// candidates' texts. --copies N indexes N copies of FOLDER under different folder names
// (hard links where the system allows, else copies), to see how the figures
// grow with the index; --opens K starts K fresh processes per phrase
// (default 11); --index times an index saved before (by the program) instead
// of building one. The skip list is the one installed beside this program.
// Everything the run makes lies in a private folder under the system's
// temporary folder, removed at the end. A real corpus: bench/fetch_corpus.sh.
//   search_bench --open INDEX PHRASE RESULT     one fresh process (internal)
//   search_bench --nothing                      the cost of a process alone
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "index/lowercase.h"
#include "os/usage.h"
#include "query/hitmap.h"
#include "searchdriver.h"
#include "textcheckpanes.h"
#include "tovrindoc.h"

using namespace bench;

namespace {

constexpr int kRuns = 41;
constexpr int kDefaultOpens = 11;

const std::vector<std::string> kDefaultPhrases = {
    "kernel",
    "memory allocation",
    "mutex | spinlock",
    "driver ^usb",
    "(irq | interrupt) handler",
    "sched*",
    "*lock",
    "?pu",
    "the kernel",
    "\"memory barrier\"",
    "spin <3 lock",
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A search as the program runs it: the syntax check, lower-casing, the
// query over the index, then the text check of quoted phrases and near
// operators over the candidates' texts.
class CDriverSearch {
public:
    CDriverSearch() : m_driver(m_doc, m_criteria, m_panes) {}
    CFileIndex& Index() { return m_doc.m_index; }
    std::size_t Run(const std::string& phrase) {
        CHitMap map(CHitMap::BucketsFor(Index().m_nFiles));
        PrepareTextCheck(phrase);
        if (SearchIndexForHits(Index(), phrase, m_criteria, map))
            m_driver.FilterNearMatches(LowerCaseCopy(phrase), map);
        return map.GetCount();
    }

private:
    CTovrinDoc m_doc;
    CSearchCriteria m_criteria;
    TextCheckPanes m_panes;
    CSearchDriver m_driver;
};

// One fresh process: open the saved index, search once, hand the figures back.
int OpenAndSearchOnce(const std::string& document, const std::string& phrase,
                      const std::string& result) {
    // Messages (a file larger than the contents buffer is checked over its
    // first part, as the program does) would only interleave the figures.
    CHeadlessApp app(false);
    CDriverSearch search;
    try {
        const std::uint64_t faults = os::PageFaultsSoFar();
        const auto start = Clock::now();
        LoadIndex(search.Index(), document);
        const auto opened = Clock::now();
        const std::uint64_t openFaults = os::PageFaultsSoFar();
        const std::size_t hits = search.Run(phrase);
        const auto searched = Clock::now();
        const std::uint64_t searchFaults = os::PageFaultsSoFar();
        WriteFigures(result, {{"open", Milliseconds(opened - start)},
                              {"first", Milliseconds(searched - opened)},
                              {"openfaults", double(openFaults - faults)},
                              {"firstfaults", double(searchFaults - openFaults)},
                              {"hits", double(hits)}});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

// N copies of folder under work/copies/copyI/, hard-linked where possible.
std::string MakeCopies(const Workspace& work, const std::string& folder, int copies) {
    const fs::path root = work.Path() / "copies";
    for (int i = 1; i <= copies; ++i) {
        const fs::path to = root / ("copy" + std::to_string(i));
        fs::create_directories(to);
        std::error_code error;
        fs::copy(folder, to, fs::copy_options::recursive | fs::copy_options::create_hard_links,
                 error);
        if (error) {
            fs::remove_all(to);
            fs::create_directories(to);
            fs::copy(folder, to, fs::copy_options::recursive);
        }
    }
    return root.string() + "/";
}

struct Options {
    int copies = 1;
    int opens = kDefaultOpens;
    std::string index;  // a saved index to time instead of a build
    int first = 1;      // index of FOLDER (or of the first phrase) in argv
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--index") == 0) {
            options.index = fs::absolute(argv[i + 1]).string();
            continue;
        }
        const int value = std::atoi(argv[i + 1]);
        if (value < 1) return false;
        if (std::strcmp(argv[i], "--copies") == 0)
            options.copies = value;
        else if (std::strcmp(argv[i], "--opens") == 0)
            options.opens = value;
        else
            return false;
    }
    options.first = i;
    return i < argc || !options.index.empty();
}

// The fresh-process figures of one phrase, one value per process each.
struct FreshFigures {
    std::vector<double> whole, cpu, faults, open, openFaults, first, firstFaults;
};

void PrintRow(const std::string& phrase, const FreshFigures& f, double repeated, double worst,
              std::size_t hits) {
    auto range = [](const std::vector<double>& v) {
        char text[48];
        std::snprintf(text, sizeof text, "%6.2f (%.2f-%.2f)", Median(v), Smallest(v), Largest(v));
        return std::string(text);
    };
    std::printf("%-28s %-22s %6.2f %6.0f %-22s %6.0f %-22s %6.0f %8.3f %8.3f %6zu\n",
                ("'" + phrase + "'").c_str(), range(f.whole).c_str(), Median(f.cpu),
                Median(f.faults), range(f.open).c_str(), Median(f.openFaults),
                range(f.first).c_str(), Median(f.firstFaults), repeated, worst, hits);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--open") == 0)
        return OpenAndSearchOnce(argv[2], argv[3], argv[4]);
    // What starting and ending this program costs on this machine now.
    if (argc == 2 && std::strcmp(argv[1], "--nothing") == 0) return 0;

    Options options;
    std::string folder, pattern;
    const bool parsed = ParseOptions(argc, argv, options);
    if (!parsed || (options.index.empty() &&
                    !ParseFolderArgument(argc - options.first + 1, argv + options.first - 1,
                                         folder, pattern))) {
        std::fprintf(stderr,
                     "usage: %s [--copies N] [--opens K] FOLDER [PATTERN [PHRASE...]]\n"
                     "       %s [--opens K] --index INDEX [PHRASE...]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const int firstPhrase = options.index.empty() ? options.first + 2 : options.first;
    std::vector<std::string> phrases(argv + std::min(argc, firstPhrase), argv + argc);
    if (phrases.empty()) phrases = kDefaultPhrases;
    const Workspace work("tovrin_search_bench_");
    const std::string document =
        options.index.empty() ? (work.Path() / "bench.Tov").string() : options.index;
    const std::string result = (work.Path() / "child.txt").string();
    const std::string self = SelfPath();

    int status = 0;
    CHeadlessApp app(false);
    SetUpHost(app, work);
    try {
        if (options.index.empty()) {
            const std::string root =
                options.copies > 1 ? MakeCopies(work, folder, options.copies) : folder;
            CFileIndex built;
            built.AddInclude((root + pattern).c_str());
            const auto start = Clock::now();
            built.Build();
            SaveIndex(built, document);
            std::printf("index: %s%s, %d cop%s; %u records, %u files with contents, %u words; "
                        "built and saved in %.1f s\n",
                        folder.c_str(), pattern.c_str(), options.copies,
                        options.copies == 1 ? "y" : "ies", built.m_nFiles, built.m_nContentFiles,
                        built.m_nWords, Milliseconds(Clock::now() - start) / 1000);
        } else {
            std::printf("index: %s\n", document.c_str());
        }
        std::printf("searches run as the program runs them: the query over the index, then "
                    "the search driver's text check of quoted phrases and near operators\n");
        std::printf("times in ms; fresh process: median (smallest-largest) of %d, page cache "
                    "warm, cpu its processor time (user and system), faults the pages it touched first; repeated: %d runs in one "
                    "process\n",
                    options.opens, kRuns);
        PrintLoad("before");
        std::printf("the first touch of a fresh page of memory costs %.2f us here\n",
                    PageTouchMicroseconds());
        {
            std::vector<double> whole, cpu, faults;
            for (int i = 0; i < options.opens; ++i) {
                const os::ChildRun run = os::RunAndWait({self, "--nothing"});
                whole.push_back(run.wallSeconds * 1000);
                cpu.push_back(run.cpuSeconds * 1000);
                faults.push_back(double(run.pageFaults));
            }
            std::printf("a fresh process of this program that does nothing: %.2f (%.2f-%.2f), "
                        "cpu %.2f, %.0f page faults\n",
                        Median(whole), Smallest(whole), Largest(whole), Median(cpu),
                        Median(faults));
        }
        std::printf("%-28s %-22s %6s %6s %-22s %6s %-22s %6s %8s %8s %6s\n", "phrase",
                    "whole process", "cpu", "faults", "open", "faults", "first search", "faults",
                    "repeated", "worst", "hits");

        CDriverSearch search;
        LoadIndex(search.Index(), document);
        for (const std::string& phrase : phrases) {
            FreshFigures f;
            for (int i = 0; i < options.opens; ++i) {
                const os::ChildRun run = os::RunAndWait({self, "--open", document, phrase, result});
                const Figures got = ReadFigures(result);
                if (run.exitCode != 0 || got.empty())
                    throw std::runtime_error("a fresh process failed");
                f.whole.push_back(run.wallSeconds * 1000);
                f.cpu.push_back(run.cpuSeconds * 1000);
                f.faults.push_back(double(run.pageFaults));
                f.open.push_back(got.at("open"));
                f.openFaults.push_back(got.at("openfaults"));
                f.first.push_back(got.at("first"));
                f.firstFaults.push_back(got.at("firstfaults"));
            }
            std::vector<double> times;
            std::size_t hits = 0;
            for (int run = 0; run < kRuns; ++run) {
                const auto t0 = Clock::now();
                hits = search.Run(phrase);
                times.push_back(Milliseconds(Clock::now() - t0));
            }
            PrintRow(phrase, f, Median(times), Largest(times), hits);
        }
        PrintLoad("after");
    } catch (const CUserException&) {
        std::fprintf(stderr, "stopped\n");
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    return status;
}
