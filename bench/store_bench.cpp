// Records added per second to the word store and the file store, each record
// looked up first as a build does. The time per record must not grow with the
// count: compare the two sizes. Prints figures; not a test.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/headlessapp.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Distinct words with a spread of lengths, each met twice (the second time
// it is found, not added).
double BenchWords(DWORD n) {
    CTextStorage words(0x1FFFF, 0xFFFFF, "wor", WordRecordHeader::kSize, 40000);
    DWORD count = 0;
    char text[32];
    const auto start = Clock::now();
    for (int pass = 0; pass < 2; ++pass) {
        for (DWORD i = 0; i < n; ++i) {
            std::snprintf(text, sizeof text, "w%uq%u", i * 2654435761u % 1000003u, i);
            if (words.Find(text) == 0) words.Add(text, &count);
        }
    }
    return Seconds(start);
}

// Files in folders of 100, with the same names in every folder (as real trees
// have), each looked up in its folder before it is added.
double BenchFiles(DWORD n) {
    CFileStorage files(1000);
    DWORD count = 0;
    const DWORD volume = files.AddInFolder("disk", 0, &count);
    char text[64];
    DWORD folder = 0;
    const auto start = Clock::now();
    for (DWORD i = 0; i < n; ++i) {
        if (i % 100 == 0) {
            std::snprintf(text, sizeof text, "/home/user/folder%u/", i / 100);
            folder = files.FindInFolder(text, volume);
            if (folder == 0) folder = files.AddInFolder(text, volume, &count);
        }
        std::snprintf(text, sizeof text, "file%u.txt", i % 100);
        if (files.FindInFolder(text, folder) == 0) files.AddInFolder(text, folder, &count);
    }
    return Seconds(start);
}

}  // namespace

int main() {
    CHeadlessApp app(true);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tovrin_store_bench_" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    app.SetTempDir(dir.string() + "/");

    std::printf("%-8s %10s %10s %14s %12s\n", "store", "records", "seconds", "records/s",
                "ns/record");
    for (DWORD n : {100000u, 1000000u}) {
        const double w = BenchWords(n);
        std::printf("%-8s %10u %10.3f %14.0f %12.1f\n", "words", n, w, n / w, w * 1e9 / n);
        const double f = BenchFiles(n);
        std::printf("%-8s %10u %10.3f %14.0f %12.1f\n", "files", n, f, n / f, f * 1e9 / n);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
