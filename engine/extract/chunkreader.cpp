#include "extract/chunkreader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

CChunkReader::CChunkReader(bool decodeUtf8, std::size_t bufferSize)
    : m_buffer(std::make_unique_for_overwrite<char[]>(bufferSize)),
      m_nSize(bufferSize),
      m_mode(decodeUtf8 ? Mode::kUndecided : Mode::kSingleByte) {
    assert(bufferSize > CUtf8Decoder::kMaxPending + 1);
}

bool CChunkReader::Next(CByteSource& source, const std::string& carry) {
    if (m_bEnd) return false;
    assert(carry.size() + CUtf8Decoder::kMaxPending < m_nSize);
    char* head = m_buffer.get() + carry.size();
    std::size_t pending = m_decoder.PendingSize();
    // A few bytes at least, so that the kind of text is judged alike however
    // the source hands its bytes out.
    std::size_t room = m_nSize - carry.size() - pending;
    std::size_t n = 0;
    while (n < std::min(room, kMinChunk)) {
        std::size_t got = source.Read(head + pending + n, room - n);
        if (got == 0) break;
        n += got;
    }
    std::memcpy(m_buffer.get(), carry.data(), carry.size());
    m_nRead = n;
    if (n == 0) {
        m_bEnd = true;
        // A character cut by the end of the file.
        if (m_decoder.Finish(head) == 0) return false;
        m_nLength = carry.size() + 1;
        return true;
    }
    m_decoder.TakePending(head);
    if (m_mode == Mode::kUndecided) {
        Utf8Verdict verdict = JudgeUtf8(head, n);
        if (verdict == Utf8Verdict::kUtf8) m_mode = Mode::kUtf8;
        if (verdict == Utf8Verdict::kNotUtf8) m_mode = Mode::kSingleByte;
    }
    m_nLength = carry.size() + (m_mode == Mode::kUtf8 ? m_decoder.Decode(head, pending + n) : n);
    return true;
}
