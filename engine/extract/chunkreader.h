// CChunkReader: reads one file's bytes in chunks into one buffer, behind the
// carry-over text of the previous chunk, as the word scanner wants them. When
// asked to, it judges the text on the first chunk that holds a byte above
// 0x7F: valid UTF-8 is decoded to Windows-1252 from then on, with a character
// split by two reads kept whole; anything else is read as single bytes.
// One reader per file being read; it belongs to the reading thread. The
// source must outlive each call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "base/cp1252.h"

// Where the bytes come from: a file, an archive member, a test's memory.
class CByteSource {
public:
    virtual ~CByteSource() = default;
    // Up to count bytes into dest; 0 at the end. Throws what the source throws.
    virtual std::size_t Read(void* dest, std::size_t count) = 0;
};

class CChunkReader {
public:
    static constexpr std::size_t kBufferSize = 0xFFFF;
    // A chunk holds at least this many new bytes unless the source ends.
    static constexpr std::size_t kMinChunk = 16;

    explicit CChunkReader(bool decodeUtf8, std::size_t bufferSize = kBufferSize);

    // Fills the buffer with carry, then what the next read gives. False when
    // the source is at its end. The carry must leave room for a read (the
    // word scanner keeps it far shorter).
    bool Next(CByteSource& source, const std::string& carry);

    char* Data() { return m_buffer.get(); }
    std::size_t Length() const { return m_nLength; }
    // Bytes the last read took from the source.
    std::size_t BytesRead() const { return m_nRead; }
    // The text is being decoded from UTF-8.
    bool IsDecoding() const { return m_mode == Mode::kUtf8; }
    // Bytes of a cut character kept back for the next chunk.
    std::size_t PendingSize() const { return m_decoder.PendingSize(); }

private:
    enum class Mode { kUndecided, kUtf8, kSingleByte };

    // Not cleared: only what a chunk fills is read.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_nSize;
    CUtf8Decoder m_decoder;
    Mode m_mode;
    bool m_bEnd = false;
    std::size_t m_nLength = 0;
    std::size_t m_nRead = 0;
};
