// CFileIndex: the skip-word list, loaded into the skip store at every build
// and update, named and extended from the user interface.
#include <string>

#include "base/cp1252.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "extract/bytesources.h"
#include "extract/chunkreader.h"
#include "extract/skipfile.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "os/replacefile.h"
#include "store/textstorage.h"

namespace {

constexpr DWORD kSkipInitial = 0x7FFF;
constexpr DWORD kSkipGrowth = 0xFFFF;
constexpr DWORD kSkipBuckets = 1000;

constexpr unsigned kExceptionReadingSkipWords = 40033;
constexpr unsigned kErrorReadingImport = 40034;
constexpr unsigned kErrorWritingSkipFile = 40035;
constexpr unsigned kImportSuccessful = 40036;

// The first word of each line of a word list: the line up to its first tab,
// blank or comma, without the carriage return of a CR LF line end.
class LineWords {
public:
    static constexpr std::size_t kMaxWord = 0x7FFF;

    template <class Sink>
    void Feed(const char* data, std::size_t length, Sink sink) {
        for (std::size_t i = 0; i < length; ++i) {
            char c = data[i];
            if (c == '\n') {
                EndLine(sink);
            } else if (!m_bCut) {
                if (c == '\t' || c == ' ' || c == ',') {
                    m_bCut = true;
                } else if (m_word.size() < kMaxWord) {
                    m_word += c;
                } else {
                    m_bOverlong = true;
                }
            }
        }
    }
    template <class Sink>
    void EndLine(Sink sink) {
        if (!m_bCut && !m_word.empty() && m_word.back() == '\r') m_word.pop_back();
        if (!m_word.empty() && !m_bOverlong) sink(m_word.c_str());
        m_word.clear();
        m_bCut = m_bOverlong = false;
    }

private:
    std::string m_word;
    bool m_bCut = false;
    bool m_bOverlong = false;
};

}  // namespace

bool CFileIndex::LoadSkipWords() {
    m_pSkipWords.reset();
    m_pSkipWords = MakeStore<CTextStorage>(kSkipInitial, kSkipGrowth, "ski", 0, kSkipBuckets);
    GetTovrinApp()->SetStatusMessage("Indexing excluded words");

    CFile file;
    if (!file.Open(FindSkipFile(m_strSkipFile), CFile::modeRead | CFile::shareDenyNone)) {
        AppMessageBoxId(kExceptionReadingSkipWords);
        return false;
    }
    CChunkReader reader(true);
    CFileSource source(file);
    m_skipScanner.BeginFile();
    m_strCarry.clear();
    try {
        while (reader.Next(source, m_strCarry)) ExtractSkipWords(reader.Data(), reader.Length());
    } catch (const CFileException&) {
        m_strCarry.clear();
        AppMessageBoxId(kExceptionReadingSkipWords);
        return false;
    }
    m_skipScanner.EndFile(m_strCarry, [this](const char* word) { AddSkipWord(word); });
    return true;
}

void CFileIndex::ExtractSkipWords(char* buffer, std::size_t length) {
    m_skipScanner.ScanChunk(
        buffer, length, m_wordStart.data(), m_wordInner.data(),
        [this](const char* word) { AddSkipWord(word); }, m_strCarry);
}

void CFileIndex::AddSkipWord(const char* word) {
    if (m_pSkipWords->Find(word) == 0) {
        DWORD count = 0;
        m_pSkipWords->Add(word, &count);
    }
}

void CFileIndex::SetSkipFileName(const std::string& name) {
    const std::string safe = SafeSkipFileName(name);
    if (safe == m_strSkipFile) return;
    m_strSkipFile = safe;
    m_tLastBuild = kOptionsChanged;
    // An empty list of the new name, unless one is there or installed; a
    // failure only means the next build reports the missing list.
    const std::string path = FindSkipFile(safe);
    CFileStatus status;
    if (!CFile::GetStatus(path, status)) {
        CFile created;
        created.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::modeNoTruncate);
    }
}

bool CFileIndex::ImportSkipWords(const std::string& path) {
    if (!LoadSkipWords()) return false;

    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        CChunkReader reader(true);
        CFileSource source(file);
        LineWords lines;
        auto add = [this](const char* word) { AddSkipWord(word); };
        while (reader.Next(source, std::string())) lines.Feed(reader.Data(), reader.Length(), add);
        lines.EndLine(add);
    } catch (const CFileException&) {
        AppMessageBoxId(kErrorReadingImport);
        return false;
    }

    // One word a line, in store order: the old list's words, then the new.
    std::string text;
    for (DWORD offset = m_pSkipWords->GetFirst(); offset != 0;
         offset = m_pSkipWords->GetNext(offset)) {
        text += Cp1252ToUtf8(m_pSkipWords->GetText(offset));
        text += '\n';
    }
    const std::string target = WritableSkipFile(m_strSkipFile);
    int err = 0;
    if (target.empty() || !ReplaceFileContents(target, text.data(), text.size(), err)) {
        AppMessageBoxId(kErrorWritingSkipFile);
        return false;
    }
    AppMessageBoxId(kImportSuccessful);
    return true;
}
