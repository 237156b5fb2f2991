// Test helpers for saving and loading an index: a stand-in document that
// names the companion files, saving and loading through it, a small index assembled through the
// store APIs (three files under one folder of one volume, a few words with postings, skip words),
// and a summary of an index's records to compare two indexes. Tests only; one thread. The
// application object (CHeadlessApp with its temporary folder) must be installed while stores grow.
#pragma once

#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "base/pathdocument.h"
#include "index/fileindex.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

// Saves index as the document at path, its companions beside it.
inline void SaveIndexDocument(CFileIndex& index, const std::string& path) {
    CPathDocument doc(path);
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&file, CArchive::store, &doc);
    index.Serialize(ar);
    ar.Close();
    file.Close();
}

// Loads the document at path into index.
inline void LoadIndexDocument(CFileIndex& index, const std::string& path) {
    CPathDocument doc(path);
    CFile in(path, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&in, CArchive::load, &doc);
    index.Serialize(ar);
}

// Fills index with stores and options as a build of a tiny tree would (a
// build gives the word store 40000 buckets; fewer make a small document).
inline void FillSmallIndex(CFileIndex& index, DWORD wordBuckets = 40000) {
    index.m_pFiles = MakeStore<CFileStorage>(1000);
    index.m_pWords = MakeStore<CTextStorage>(0x1FFFF, 0xFFFFF, "wor", WordRecordHeader::kSize,
                                              wordBuckets);
    index.m_pSkipWords = MakeStore<CTextStorage>(0x7FFF, 0xFFFF, "ski", 0, 1000);
    index.m_pLinks = MakeStore<CFileLinks>(0xFFFF, 0xFFFFF, "off", true);
    index.m_pLinks->Allocate(CFileLinks::kReserved);

    DWORD files = 0;
    const DWORD volume = index.m_pFiles->AddInFolder("data", 0, &files);
    index.m_pFiles->GetFileHeader(volume).SetAttributes(3);
    const DWORD folder = index.m_pFiles->AddInFolder("/srv/docs/", volume, &files);
    std::vector<DWORD> records;
    for (const char* name : {"a.txt", "b.html", "c.txt"}) {
        const DWORD file = index.m_pFiles->AddInFolder(name, folder, &files);
        FileRecordHeader header = index.m_pFiles->GetFileHeader(file);
        header.SetModified(1700000000);
        header.SetSize(1234);
        header.SetAttributes(0x20);
        records.push_back(file);
    }
    DWORD words = 0;
    for (const char* word : {"apple", "cherry", "plum"}) {
        const DWORD w = index.m_pWords->Add(word, &words);
        WordRecordHeader(index.m_pWords->GetHeader(w)).SetLatestFile(records[2]);
    }
    // "apple" met the first two files too.
    const DWORD apple = index.m_pWords->Find("apple");
    DWORD entry = index.m_pLinks->AddBlock(2, 0);
    WordRecordHeader(index.m_pWords->GetHeader(apple)).SetNewestBlock(entry - 2 * 5);
    index.m_pLinks->SetEntry(entry - 5, records[1], 0);
    index.m_pLinks->SetEntry(entry - 10, records[0], 2);
    DWORD skips = 0;
    index.m_pSkipWords->Add("the", &skips);
    index.m_pSkipWords->Add("and", &skips);

    index.m_nFiles = files;
    index.m_nContentFiles = 3;
    index.m_nWords = words;
    index.m_nBytes = 4321;
    index.m_tLastBuild = 1700000100;
    index.m_include = {"/srv/docs/*.txt", "/srv/docs/*.html"};
    index.m_exclude = {"/srv/docs/private/"};
    index.m_nNumbers = 2;
    index.m_nMinWordLen = 2;
    index.m_nMaxWordLen = 30;
    index.m_strAddedChars = "_";
    index.m_strAddedTrailing = "'";
    index.m_bTrackAll = 0;
    index.m_bZipAsFolders = 1;
    index.BuildCharTables();
}

// Every record of the index's stores as text, with the options and counters.
inline std::string DescribeIndex(CFileIndex& index) {
    std::string out;
    auto num = [&](const char* name, long long v) {
        out += name;
        out += '=' + std::to_string(v) + ' ';
    };
    num("files", index.m_nFiles);
    num("content", index.m_nContentFiles);
    num("words", index.m_nWords);
    num("bytes", index.m_nBytes);
    num("built", index.m_tLastBuild);
    num("numbers", index.m_nNumbers);
    num("min", index.m_nMinWordLen);
    num("max", index.m_nMaxWordLen);
    num("lang", index.m_nLanguages);
    num("dos", index.m_bDosText);
    num("zip", index.m_bZipAsFolders);
    num("counts", index.m_bWordCounts);
    num("trackall", index.m_bTrackAll);
    out += "added=" + index.m_strAddedChars + "|" + index.m_strAddedTrailing + " skip=" +
           index.m_strSkipFile + "\n";
    for (const auto& s : index.m_include) out += "include " + s + "\n";
    for (const auto& s : index.m_exclude) out += "exclude " + s + "\n";
    if (index.m_pFiles) {
        CFileStorage& fs = *index.m_pFiles;
        for (DWORD r = fs.GetFirst(); r; r = fs.GetNext(r)) {
            FileRecordHeader h = fs.GetFileHeader(r);
            out += "file " + std::to_string(r) + " " + fs.GetText(r) + " p" +
                   std::to_string(h.GetParent()) + " t" + std::to_string(h.GetModified()) +
                   " s" + std::to_string(h.GetSize()) + " a" + std::to_string(h.GetAttributes()) +
                   "\n";
        }
    }
    if (index.m_pWords) {
        CTextStorage& ws = *index.m_pWords;
        for (DWORD w = ws.GetFirst(); w; w = ws.GetNext(w)) {
            WordRecordHeader h(ws.GetHeader(w));
            out += "word " + std::string(ws.GetText(w)) + " latest" +
                   std::to_string(h.GetLatestFile()) + " postings";
            if (index.m_pLinks && h.GetNewestBlock()) {
                CPostingsReader reader(*index.m_pLinks, h.GetNewestBlock());
                DWORD file;
                BYTE count;
                while (reader.Next(file, count))
                    out += " " + std::to_string(file) + ":" + std::to_string(count);
            }
            out += "\n";
        }
    }
    if (index.m_pSkipWords) {
        CTextStorage& ss = *index.m_pSkipWords;
        for (DWORD w = ss.GetFirst(); w; w = ss.GetNext(w)) out += "skip " + std::string(ss.GetText(w)) + "\n";
    }
    return out;
}
