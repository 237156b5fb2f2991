// CFileIndex: the small services the application calls outside a build:
// marking a vanished file deleted, finding a file record by path, and the
// word-count file.
#include <cmath>
#include <string>

#include "base/cp1252.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

namespace {

constexpr unsigned kIdCountFileCreated = 40038;
constexpr DWORD kStopCheckEvery = 200;
constexpr std::size_t kWriteChunk = 0xFFFF;

}  // namespace

void CFileIndex::RemoveFile(DWORD record) {
    if (record == 0 || !m_pFiles) return;
    CFileMemory& memory = m_pFiles->GetMemory();
    // The saved companion stays as it is: the mark goes to a copy, which the
    // next save commits. When no copy can be made the record stays live.
    if (memory.OpenForWrite()) m_pFiles->MarkDeleted(record);
    memory.ReopenReadOnly();
}

DWORD CFileIndex::FindFile(const char* path) const {
    return m_pFiles ? m_pFiles->FindPath(path) : 0;
}

void CFileIndex::CreateWordCountFile(const std::string& path, double percent) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    const double limit = std::trunc(double(m_nContentFiles) * percent * 0.01);
    const bool counts = m_pLinks && m_pLinks->IsWithCounts();
    std::string lines;
    auto flush = [&] {
        file.Write(lines.data(), lines.size());
        lines.clear();
    };
    DWORD visited = 0;
    if (m_pWords) {
        for (DWORD word = m_pWords->GetFirst(); word != 0; word = m_pWords->GetNext(word)) {
            if (++visited > kStopCheckEvery) {
                visited = 0;
                if (GetTovrinApp()->IsStopRequested()) {
                    flush();
                    throw CUserException();
                }
            }
            WordRecordHeader header(m_pWords->GetHeader(word));
            // A word no file holds (the placeholder of an empty index) is
            // not listed.
            if (!header || header.GetLatestFile() == 0) continue;
            std::uint64_t files = 1;
            std::uint64_t occurrences = counts ? header.GetLatestCount() + 1u : 1u;
            if (const DWORD block = header.GetNewestBlock()) {
                if (!m_pLinks) m_pWords->Damaged();
                CPostingsReader reader(*m_pLinks, block);
                DWORD fileRecord = 0;
                BYTE count = 0;
                while (reader.Next(fileRecord, count)) {
                    ++files;
                    // Without counts every file holds the word once as far
                    // as the index knows.
                    occurrences += counts ? count + 1u : 1u;
                }
            }
            if (double(files) <= limit) continue;
            // A text file for people to read, in the character set of
            // the desktop's other text files.
            lines += Cp1252ToUtf8(m_pWords->GetText(word));
            lines += ',' + std::to_string(files) + ',' + std::to_string(occurrences) + "\r\n";
            if (lines.size() >= kWriteChunk) flush();
        }
    }
    flush();
    AppMessageBoxId(kIdCountFileCreated, MB_OK);
    file.Close();
}
