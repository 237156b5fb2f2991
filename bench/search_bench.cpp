// Builds an index of one folder through the engine, with the headless host,
// then times CFileIndex::Search for a list of phrases: each phrase runs many
// times into a fresh map, and the median and worst times are printed with
// the number of hits.
//   search_bench FOLDER [PATTERN [PHRASE...]]
// PATTERN defaults to "*" (every file); without phrases a default list runs
// (one word, AND, OR, AND NOT, a group, wildcards, a skip word). The skip
// list is the one installed beside this program. The index's temporary files
// go to a private folder under the system's temporary folder, removed at the
// end. A real corpus: bench/fetch_corpus.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "criteria/searchcriteria.h"
#include "index/lowercase.h"
#include "query/hitmap.h"

using namespace bench;

namespace {

constexpr int kRuns = 41;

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
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, pattern;
    if (!ParseFolderArgument(argc, argv, folder, pattern)) {
        std::fprintf(stderr, "usage: %s FOLDER [PATTERN [PHRASE...]]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> phrases(argv + std::min(argc, 3), argv + argc);
    if (phrases.empty()) phrases = kDefaultPhrases;
    const Workspace work("tovrin_search_bench_");

    int status = 0;
    {
        CHeadlessApp app(true);
        SetUpHost(app, work);
        CFileIndex index;
        index.AddInclude((folder + pattern).c_str());
        try {
            const auto start = std::chrono::steady_clock::now();
            index.Build();
            std::printf("index: %u records, %u files with contents, %u words, %.1f s to build\n",
                        index.m_nFiles, index.m_nContentFiles, index.m_nWords,
                        Milliseconds(std::chrono::steady_clock::now() - start) / 1000);

            const CSearchCriteria none;
            std::printf("%-28s %10s %10s %8s\n", "phrase", "median ms", "worst ms", "hits");
            for (const std::string& phrase : phrases) {
                const std::string q = LowerCaseCopy(phrase);
                std::vector<double> times;
                std::size_t hits = 0;
                for (int run = 0; run < kRuns; ++run) {
                    CHitMap map(CHitMap::BucketsFor(index.m_nFiles));
                    const auto t0 = std::chrono::steady_clock::now();
                    index.Search(q, none, map);
                    times.push_back(Milliseconds(std::chrono::steady_clock::now() - t0));
                    hits = map.GetCount();
                }
                std::sort(times.begin(), times.end());
                std::printf("%-28s %10.3f %10.3f %8zu\n", ("'" + phrase + "'").c_str(),
                            times[times.size() / 2], times.back(), hits);
            }
        } catch (const CUserException&) {
            std::fprintf(stderr, "stopped\n");
            status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            status = 1;
        }
    }
    return status;
}
