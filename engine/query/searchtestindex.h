// Test helper: a small index for query tests. CSearchTestIndex makes a
// private temporary folder, installs a CHeadlessApp and fills a CFileIndex
// from a table of files (folder below the corpus root, name, text). Words
// are the lower-case runs between blanks; each file is one run of the index
// unless a file starts a new run, which gives words met again the chain of
// postings blocks an update leaves. Described() prints a hit map as sorted
// "name:hits" items for exact comparisons. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/headlessapp.h"
#include "index/fileindex.h"
#include "query/hitmap.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

struct TestFile {
    std::string folder;  // below the root, "" or ending in '/'
    std::string name;
    std::string text;
    bool newRun = false;  // this file starts a later run (an update)
};

struct TestIndexOptions {
    DWORD minWordLen = 2;
    DWORD numbers = 1;
    bool wordCounts = true;
    std::vector<std::string> skipWords = {"the", "and"};
};

class CSearchTestIndex {
public:
    CSearchTestIndex(const std::vector<TestFile>& files, const TestIndexOptions& options = {}) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(testing::TempDir()) /
                ("tovrin_query_" + std::string(info ? info->name() : "x") + "_" +
                 std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_dir / "tmp");
        m_app.SetTempDir((m_dir / "tmp").string() + "/");
        m_root = (m_dir / "corpus").string() + "/";

        m_index.SetMinWordLength(options.minWordLen);
        m_index.SetNumberHandling(options.numbers);
        m_index.SetIncludeWordCounts(options.wordCounts ? 1 : 0);
        m_index.m_pFiles = MakeStore<CFileStorage>(1000);
        m_index.m_pWords = MakeStore<CTextStorage>(0x1FFFF, 0xFFFFF, "wor", 16, 40000);
        m_index.m_pSkipWords = MakeStore<CTextStorage>(0x7FFF, 0xFFFF, "ski", 0, 1000);
        m_index.m_pLinks = MakeStore<CFileLinks>(0xFFFF, 0xFFFFF, "off", options.wordCounts);
        m_index.m_pLinks->Allocate(CFileLinks::kReserved);
        DWORD skipCount = 0;
        for (const auto& w : options.skipWords) m_index.m_pSkipWords->Add(w.c_str(), &skipCount);
        Assemble(files, options);
    }

    ~CSearchTestIndex() {
        m_index.ResetIndex();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    CFileIndex& Index() { return m_index; }
    CHeadlessApp& App() { return m_app; }
    const std::string& Root() const { return m_root; }

    // "a.txt:0 b.txt:3 old/:0": the map's records by name (folders below the
    // root) with their hit counts.
    std::string Described(const CHitMap& map) const {
        std::vector<std::string> items;
        for (const auto& [file, hit] : map) {
            std::string name = m_index.m_pFiles->GetText(file);
            if (name.compare(0, m_root.size(), m_root) == 0) name.erase(0, m_root.size());
            items.push_back(name + ":" + std::to_string(hit.nHits));
        }
        std::sort(items.begin(), items.end());
        std::string out;
        for (const auto& item : items) out += (out.empty() ? "" : " ") + item;
        return out;
    }

    // A fresh search into an empty map.
    std::string Search(const std::string& phrase, const CSearchCriteria& criteria) {
        CHitMap map(CHitMap::BucketsFor(m_index.m_nFiles));
        m_index.Search(phrase, criteria, map);
        return Described(map);
    }

private:
    struct Run {
        std::vector<DWORD> files;  // in the order met
        std::map<DWORD, DWORD> occurrences;
    };

    DWORD FolderRecord(const std::string& folder) {
        const std::string text = m_root + folder;
        if (DWORD r = m_index.m_pFiles->FindInFolder(text.c_str(), m_volume)) return r;
        const DWORD r = m_index.m_pFiles->AddInFolder(text.c_str(), m_volume, &m_index.m_nFiles);
        m_index.m_pFiles->GetFileHeader(r).SetAttributes(0x10);
        return r;
    }

    void Assemble(const std::vector<TestFile>& files, const TestIndexOptions& options) {
        m_volume = m_index.m_pFiles->AddInFolder("testvol", 0, &m_index.m_nFiles);
        std::vector<std::map<std::string, Run>> runs(1);
        for (const auto& f : files) {
            if (f.newRun) runs.emplace_back();
            const DWORD folder = FolderRecord(f.folder);
            const DWORD file = m_index.m_pFiles->AddInFolder(f.name.c_str(), folder, &m_index.m_nFiles);
            FileRecordHeader header = m_index.m_pFiles->GetFileHeader(file);
            header.SetSize(DWORD(f.text.size()));
            header.SetAttributes(0x20);
            ++m_index.m_nContentFiles;
            std::istringstream words(f.text);
            for (std::string w; words >> w;) {
                if (std::find(options.skipWords.begin(), options.skipWords.end(), w) !=
                    options.skipWords.end())
                    continue;
                Run& run = runs.back()[w];
                if (run.occurrences[file]++ == 0) run.files.push_back(file);
            }
        }
        for (const auto& run : runs)
            for (const auto& [word, met] : run) AddRun(word, met, options.wordCounts);
    }

    // What the link pass of one run leaves for a word: the newest file in the
    // header, the files before it (the previous run's newest first in line)
    // in a new block, most recent first, chained to the older block.
    void AddRun(const std::string& word, const Run& met, bool counts) {
        CTextStorage& words = *m_index.m_pWords;
        DWORD w = words.Find(word.c_str());
        if (w == 0) w = words.Add(word.c_str(), &m_index.m_nWords);
        WordRecordHeader header(words.GetHeader(w));
        std::vector<std::pair<DWORD, BYTE>> earlier;
        if (header.GetLatestFile() != 0)
            earlier.emplace_back(header.GetLatestFile(), BYTE(header.GetLatestCount()));
        for (std::size_t i = 0; i + 1 < met.files.size(); ++i)
            earlier.emplace_back(met.files[i], Count(met, met.files[i], counts));
        const DWORD latest = met.files.back();
        if (!earlier.empty()) {
            CFileLinks& links = *m_index.m_pLinks;
            DWORD pos = links.AddBlock(DWORD(earlier.size()), header.GetNewestBlock());
            for (const auto& [file, count] : earlier) {
                pos -= links.GetEntrySize();
                links.SetEntry(pos, file, count);
            }
            header = WordRecordHeader(words.GetHeader(w));
            header.SetNewestBlock(pos);
        }
        header.SetLatestFile(latest);
        header.SetLatestCount(Count(met, latest, counts));
    }

    static BYTE Count(const Run& met, DWORD file, bool counts) {
        return counts ? CountByte(met.occurrences.at(file)) : 0;
    }

    std::filesystem::path m_dir;
    std::string m_root;
    CHeadlessApp m_app;
    CFileIndex m_index;
    DWORD m_volume = 0;
};
