// Checks and times the near test over a corpus. Builds an index of FOLDER;
// for each phrase the query gives the candidates, each candidate's whole
// display text is read once as the search driver's near filter reads it,
// then judged by the plain text matcher (every word of the text tried) and
// by the anchored one that the near filter runs (the rarest plain word's
// places first), and by the near filter's own check of the file (which may
// look at a plain text's bytes as they stand). Prints, per phrase, the
// candidates and their text, the read, both matchers' times with their
// rates, the filter's check one file after the other (its read included),
// the candidates kept, and every candidate on which the three differ
// (there must be none: the exit status is 1 then), with the load average
// beside.
//   nearcheck_bench [--copies N] FOLDER [PHRASE...]
// --copies N judges every text N times, as an index of N copies of the
// corpus would (the candidates grow N-fold).
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "anchoredmatcher.h"
#include "benchsupport.h"
#include "contentscore.h"
#include "criteria/searchcriteria.h"
#include "index/lowercase.h"
#include "query/hitmap.h"
#include "store/filestorage.h"

using namespace bench;

namespace {

const std::vector<std::string> kDefaultPhrases = {
    "\"memory barrier\"",
    "spin <3 lock",
    "\"page table\"",
    "device :5 driver",
    "\"for example\"",
    "\"of the\"",
    "interrupt >4 handler",
    "lock* <2 mutex",
    "\"read the documentation\"",
    "\"the\" & \"kernel\"",
    "\"no such phrase anywhere\"",
};

double Ms(Clock::duration d) { return Seconds(d) * 1000; }

}  // namespace

int main(int argc, char** argv) {
    int copies = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--copies") == 0) {
        copies = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    std::string folder, pattern;
    if (!ParseFolderArgument(2, argv + first - 1, folder, pattern)) {
        std::fprintf(stderr, "usage: %s [--copies N] FOLDER [PHRASE...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> phrases(argv + first + 1, argv + argc);
    if (phrases.empty()) phrases = kDefaultPhrases;

    const Workspace work("tovrin_nearcheck_bench_");
    CHeadlessApp app(false);
    SetUpHost(app, work);
    int status = 0;
    try {
        CFileIndex index;
        index.AddInclude((folder + "*").c_str());
        const auto built = Clock::now();
        index.Build();
        std::printf("index: %s, %u files with contents, built in %.1f s; texts judged %d time%s\n",
                    folder.c_str(), index.m_nContentFiles, Seconds(Clock::now() - built), copies,
                    copies == 1 ? "" : "s");
        PrintLoad("before");
        std::printf("%-30s %6s %8s %8s %9s %9s %7s %7s %8s %5s %5s\n", "phrase", "files", "MB",
                    "read ms", "plain ms", "anchor ms", "plainMB/s", "anchMB/s", "check ms", "kept",
                    "diff");
        CContentsCore core;
        for (const std::string& typed : phrases) {
            const std::string q = LowerCaseCopy(typed);
            CHitMap map(CHitMap::BucketsFor(index.m_nFiles));
            CSearchCriteria criteria;
            index.Search(q, criteria, map);
            std::string r = q;
            core.RewritePhrase(r);
            std::size_t files = 0, kept = 0, differ = 0;
            std::uint64_t bytes = 0;
            Clock::duration read{}, plain{}, anchored{}, check{};
            const std::atomic<bool> stopped{false};
            std::string text;
            for (const auto& entry : map) {
                const SearchHit& hit = entry.second;
                std::string path;
                if (hit.pFolder)
                    if (const char* f = index.m_pFiles->GetText(hit.pFolder)) path = f;
                if (const char* name = index.m_pFiles->GetText(hit.pFile)) path += name;
                const auto t0 = Clock::now();
                const bool readable = core.ReadWholeText(path, text);
                read += Clock::now() - t0;
                if (!readable) continue;
                ++files;
                for (int c = 0; c < copies; ++c) {
                    bytes += text.size();
                    const auto t1 = Clock::now();
                    const bool a = CTextMatcher(text, core.GetWordChars(), core.GetNearCount())
                                       .EvaluatePhrase(true, r, false);
                    const auto t2 = Clock::now();
                    const bool b = CAnchoredMatcher(text, core.GetWordChars(), core.GetNearCount())
                                       .EvaluatePhrase(true, r, false);
                    anchored += Clock::now() - t2;
                    plain += t2 - t1;
                    if (c == 0) {
                        kept += b;
                        // The near filter's own check, which may look at a
                        // plain text's bytes as they stand.
                        const auto t3 = Clock::now();
                        const bool d = core.CheckPlainFileMatches(path, r, false,
                                                                  core.GetNearCount(), stopped);
                        check += Clock::now() - t3;
                        if (a != b || a != d) {
                            ++differ;
                            std::printf("  DIFFERENT: %s plain %d anchored %d filter %d\n",
                                        path.c_str(), a, b, d);
                        }
                    }
                }
            }
            const double mb = Megabytes(bytes);
            std::printf("%-30s %6zu %8.1f %8.1f %9.1f %9.1f %7.0f %7.0f %8.1f %5zu %5zu\n",
                        typed.c_str(), files, mb, Ms(read), Ms(plain), Ms(anchored),
                        Ms(plain) > 0 ? mb / (Ms(plain) / 1000) : 0.0,
                        Ms(anchored) > 0 ? mb / (Ms(anchored) / 1000) : 0.0, Ms(check), kept,
                        differ);
            if (differ) status = 1;
        }
        PrintLoad("after");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        status = 1;
    }
    return status;
}
