// CChunkLayout: where the chunks that a CChunkReader (without carry) makes of
// a file lie among the file's bytes, told from the bytes as they stand,
// without decoding them. A chunk is what the reader puts in its buffer: the
// bytes of a character the chunk before cut off, then new bytes up to the
// buffer's size; it is decoded from UTF-8 when the reader would decode it.
// So any chunk can be read again on its own and decoded as the reader did
// (a fresh CUtf8Decoder over its bytes; Finish for a chunk that is only a
// cut character). One file at a time, on one thread.
#pragma once

#include <cstddef>
#include <cstdint>

class CChunkLayout {
public:
    struct Chunk {
        std::uint64_t at = 0;     // where its bytes start in the file
        std::size_t bytes = 0;    // how many: the cut character before, then new ones
        std::size_t pending = 0;  // of them the cut character's
        std::size_t cut = 0;      // of its last bytes, a character its end cuts off
        bool decoded = false;
    };

    CChunkLayout(bool decodeUtf8, std::size_t bufferSize);

    // Where the next chunk's bytes start, and how many to read there.
    std::uint64_t NextAt() const { return m_nNext - m_nPending; }
    std::size_t NextSize() const { return m_nSize; }
    // Takes the n bytes read at NextAt (fewer than NextSize only at the
    // file's end). False when they make no further chunk.
    bool Take(const char* data, std::size_t n, Chunk& chunk);
    // The file's bytes the chunks so far took in.
    std::uint64_t BytesTaken() const { return m_nNext; }

private:
    enum class Mode { kUndecided, kUtf8, kSingleByte };
    std::size_t m_nSize;
    Mode m_mode;
    std::uint64_t m_nNext = 0;   // the first byte no chunk has taken yet
    std::size_t m_nPending = 0;  // the cut character before it
    bool m_bEnd = false;
};
