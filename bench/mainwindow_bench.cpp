// The main window's costs, offscreen: filling the results list with 100,000
// hits and sorting it by name, showing the first file of a 10 MB text with
// its hits, F3 to the next hit, repainting a 1 MB text of one line, and a
// one-word search into the list on a corpus folder.
//   mainwindow_bench [FOLDER]   FOLDER: the corpus of the search (optional)
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "contents/contentsview.h"
#include "core/commandids.h"
#include "core/resultslist.h"
#include "core/searchdriver.h"
#include "frame/mainframe.h"
#include "frame/qthost.h"
#include "list/filelistview.h"
#include "startup/tovrinapplication.h"
#include "store/filestorage.h"
#include "registry.h"
#include "tovrindoc.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path work = fs::temp_directory_path() / ("tovrin_mainwindow_bench_" + std::to_string(getpid()));
    fs::create_directories(work / "data" / "tovrin");
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(var, (work / var).c_str(), 1);
    setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
    setenv("TOVRIN_USER_SETTINGS", (work / "user.reg").c_str(), 1);
    setenv("TOVRIN_MACHINE_SETTINGS", (work / "machine.reg").c_str(), 1);
    QApplication qapp(argc, argv);
    {
        CQtTovrinApp host;
        host.SetPresenter(std::make_unique<CStderrMessagePresenter>());
        CTovrinApplication app(host);
        app.InitSettings();
        app.CreateMainWindow();
        app.Frame()->resize(1000, 700);
        app.Frame()->show();
        QApplication::processEvents();
        CTovrinDoc& doc = *app.Document();
        CFileListView& list = *app.ListPane();

        // 100,000 hits into the list and sorted by name.
        doc.m_index.m_pFiles = MakeStore<CFileStorage>(200003);
        const DWORD volume = doc.m_index.m_pFiles->AddInFolder("bench", 0, &doc.m_index.m_nFiles);
        const DWORD folder = doc.m_index.m_pFiles->AddInFolder("/bench/", volume, &doc.m_index.m_nFiles);
        std::vector<SearchHit> hits;
        for (int i = 0; i < 100000; ++i) {
            const std::string name = "file" + std::to_string((i * 7919) % 100000) + ".txt";
            hits.push_back({doc.m_index.m_pFiles->AddInFolder(name.c_str(), folder, &doc.m_index.m_nFiles),
                            folder, DWORD(i % 17)});
        }
        auto start = Clock::now();
        list.List().ResetEntries(hits.size());
        for (const SearchHit& h : hits) list.List().AddEntry(h);
        list.List().CommitEntries();
        list.List().SortEntries();
        list.RowsChanged();
        list.SelectItem(0);
        QApplication::processEvents();
        std::printf("list: 100000 hits filled and sorted by name, shown  %8.1f ms\n", Ms(start));
        list.ClearList();
        doc.m_index.ResetIndex();

        // The first file of a 10 MB text with its hits, then F3.
        const fs::path big = work / "big.txt";
        {
            std::ofstream out(big);
            for (int i = 0; out.tellp() < 10 * 1000 * 1000; ++i)
                out << "line " << i << " of plain words and more words to fill the text"
                    << (i % 5000 == 4999 ? " needle" : "") << '\n';
        }
        RegWriteDword(RegRoot::CurrentUser, "Contents View", "MaxBuffer", 16 * 1000 * 1000);
        CContentsView& pane = *app.ContentsPane();
        pane.SetOutlineFlag(false);
        doc.SetSearchPhrase("needle");
        doc.m_bResultsShown = 1;
        start = Clock::now();
        app.SearchDriver()->ShowFile(big.string(), false);
        pane.viewport()->repaint();
        std::printf("pane: 10 MB text shown at its first hit           %8.1f ms\n", Ms(start));
        start = Clock::now();
        const bool found = pane.FindNext("needle", false, false);
        pane.viewport()->repaint();
        std::printf("pane: F3 to the next hit (%s)                   %8.2f ms\n", found ? "found" : "none ", Ms(start));

        // A text of one line (minified, a binary's text runs) repainted: the
        // cost belongs to the pane's width, not to the line's length.
        const fs::path wide = work / "oneline.txt";
        {
            std::ofstream out(wide);
            for (int i = 0; out.tellp() < 1000 * 1000; ++i) out << "word" << i << ",";
        }
        app.SearchDriver()->ShowFile(wide.string(), false);
        start = Clock::now();
        for (int i = 0; i < 10; ++i) pane.viewport()->repaint();
        std::printf("pane: a 1 MB line repainted (each of 10)        %8.2f ms\n", Ms(start) / 10);

        // A one-word search into the list on a corpus.
        if (argc > 1) {
            doc.m_index.SetMinWordLength(3);
            doc.m_index.AddInclude((std::string(argv[1]) + "/*").c_str());
            doc.m_index.Build();
            start = Clock::now();
            app.SearchDriver()->RunSearch("kernel", app.GetSearchCriteria());
            QApplication::processEvents();
            std::printf("search: \"kernel\" into the list, %d files         %8.1f ms\n",
                        list.List().GetCount(), Ms(start));
        }
        app.Frame()->close();
    }
    fs::remove_all(work);
    return 0;
}
