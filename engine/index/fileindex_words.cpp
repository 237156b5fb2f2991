// CFileIndex: the words of one file into the word store and the postings
// stream.
#include <algorithm>
#include <cassert>
#include <string>

#include "base/exceptions.h"
#include "base/file.h"
#include "extract/bytesources.h"
#include "extract/chunkreader.h"
#include "extract/htmlentity.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/file.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "store/wordlinks.h"

namespace {

// Words go to the index for one file record.
class IndexSink : public CWordSink {
public:
    IndexSink(CFileIndex& index, DWORD file) : m_index(index), m_file(file) {}
    void OnWord(const char* word, std::size_t) override { m_index.AddWord(word, m_file); }
    BYTE OnEntity(const char* name) override { return m_index.DecodeEntity(name); }

private:
    CFileIndex& m_index;
    DWORD m_file;
};

// ".htm" among the last five characters, without case: .htm and .html, not
// .shtml.
bool IsHtmlName(const std::string& path) {
    std::string tail = path.substr(path.size() - std::min<std::size_t>(path.size(), 5));
    return LowerCaseCopy(tail).find(".htm") != std::string::npos;
}

}  // namespace

WordRules CFileIndex::GetWordRules() const {
    WordRules rules;
    rules.wordStart = m_wordStart.data();
    rules.wordInner = m_wordInner.data();
    rules.control = m_control.data();
    rules.minLen = m_nMinWordLen;
    rules.maxLen = m_nMaxWordLen;
    rules.dosText = m_bDosText != 0;
    return rules;
}

void CFileIndex::IndexFileContents(const std::string& path, DWORD fileRecord) {
    // Opening a FIFO or a device could block the build or read forever.
    os::FileInfo info;
    if (os::GetPathInfo(path, &info) != 0 || !info.isRegular) return;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;

    const bool html = IsHtmlName(path);
    m_strCarry.clear();
    m_scanner.BeginFile(html);
    // The DOS option says what the bytes are; otherwise UTF-8 text is decoded.
    CChunkReader reader(m_bDosText == 0);
    CFileSource source(file);
    try {
        while (reader.Next(source, m_strCarry)) {
            if (GetTovrinApp()->IsStopRequested()) throw CUserException();
            m_scanner.SetDecodedText(reader.IsDecoding());
            ExtractWords(reader.Data(), reader.Length(), fileRecord, html);
            m_nBytes += static_cast<DWORD>(reader.BytesRead());
            GetTovrinApp()->SetStatusMessage("Bytes: " + std::to_string(m_nBytes) +
                                             " Indexing: " + path);
        }
    } catch (const CFileException&) {
        m_strCarry.clear();
        return;
    }
    IndexSink sink(*this, fileRecord);
    m_scanner.EndFile(m_strCarry, GetWordRules(), sink);
    ++m_nContentFiles;
}

void CFileIndex::IndexFileContentsAgain(const std::string& path, DWORD fileRecord, DWORD oldSize) {
    const DWORD contentFiles = m_nContentFiles;
    IndexFileContents(path, fileRecord);
    // A file that could not be read now keeps its old count and bytes.
    if (m_nContentFiles == contentFiles) return;
    if (contentFiles > 0) m_nContentFiles = contentFiles;
    m_nBytes = m_nBytes > oldSize ? m_nBytes - oldSize : 0;
}

void CFileIndex::ExtractWords(char* buffer, std::size_t length, DWORD fileRecord, bool html) {
    (void)html;  // the scanner was told at the start of the file
    IndexSink sink(*this, fileRecord);
    m_scanner.ScanChunk(buffer, length, GetWordRules(), sink, m_strCarry);
}

BYTE CFileIndex::DecodeEntity(const char* name) const {
    if (name[0] == '#') return DecodeNumericEntity(name);
    auto it = m_entities.find(name);
    return it == m_entities.end() ? BYTE(' ') : it->second;
}

void CFileIndex::AddWord(const char* word, DWORD fileRecord) {
    assert(m_pWords && m_pTempLinks && fileRecord != 0);
    if (m_pSkipWords && m_pSkipWords->Find(word) != 0) return;
    DWORD offset = m_pWords->Find(word);
    if (offset == 0) offset = m_pWords->Add(word, &m_nWords);
    WordRecordHeader header(m_pWords->GetHeader(offset));
    assert(header);
    const DWORD latest = header.GetLatestFile();
    if (latest == 0) {
        header.SetLatestFile(fileRecord);
        header.SetLatestCount(0);
        header.SetPending(0);
    } else if (latest == fileRecord) {
        const WORD count = header.GetLatestCount();
        if (m_bWordCounts && count < WordRecordHeader::kMaxCount) header.SetLatestCount(count + 1);
    } else {
        // Another file met the word: the previous one goes to the stream.
        m_pTempLinks->Add(latest, offset, static_cast<BYTE>(header.GetLatestCount() & 0xFF));
        header = WordRecordHeader(m_pWords->GetHeader(offset));
        header.SetLatestFile(fileRecord);
        header.SetLatestCount(0);
        header.SetPending(header.GetPending() + 1);
    }
}
