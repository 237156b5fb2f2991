/*
 * Computes the file offset, length and cut-character bytes of each chunk that a CChunkReader
 * without carry would produce, without decoding anything. It makes the UTF-8 decision the same way
 * the reader does, from the bytes of the chunks.
 */
#include "extract/chunklayout.h"

#include <cassert>

#include "base/cp1252.h"

CChunkLayout::CChunkLayout(bool decodeUtf8, std::size_t bufferSize)
    : m_nSize(bufferSize), m_mode(decodeUtf8 ? Mode::kUndecided : Mode::kSingleByte) {
    assert(bufferSize > CUtf8Decoder::kMaxPending + 1);
}

bool CChunkLayout::Take(const char* data, std::size_t n, Chunk& chunk) {
    // Fewer bytes than the pending cut character means the read did not even reach the end of the
    // previous chunk.
    if (m_bEnd || n < m_nPending) return false;
    const std::size_t fresh = n - m_nPending;
    chunk.at = NextAt();
    chunk.bytes = n;
    chunk.pending = m_nPending;
    if (fresh == 0) {
        // The end of the file; a character it cut shows as one blank.
        m_bEnd = true;
        chunk.decoded = true;
        chunk.cut = m_nPending;
        return m_nPending > 0;
    }
    chunk.cut = 0;
    if (m_mode == Mode::kUndecided) {
        const Utf8Verdict verdict = JudgeUtf8(data, n);
        if (verdict == Utf8Verdict::kUtf8) m_mode = Mode::kUtf8;
        if (verdict == Utf8Verdict::kNotUtf8) m_mode = Mode::kSingleByte;
    }
    chunk.decoded = m_mode == Mode::kUtf8;
    if (chunk.decoded) chunk.cut = Utf8CutLength(data, n);
    m_nNext += fresh;
    // Traced with chunks of 16: a first chunk ending two bytes into a three-byte character gives
    // cut 2, m_nNext 16 and NextAt 14.
    m_nPending = chunk.cut;
    return true;
}
