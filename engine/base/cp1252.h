// Windows-1252, the single-byte character set in which words, skip words,
// phrases and the contents pane work, and its conversions from and to Unicode.
// A character that has no Windows-1252 form becomes a blank, never '?' (which
// is a wildcard in queries). The five bytes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number,
// so every byte survives a round trip through Unicode.
// The functions are pure and any thread may call them; a CUtf8Decoder belongs
// to one reader (one file) at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/types.h"

char32_t Cp1252ToUnicode(BYTE byte);
// The Windows-1252 byte of a code point; a blank when it has none.
BYTE UnicodeToCp1252(char32_t codePoint);

// Whole-text conversions for the user-interface and D-Bus boundary. A byte
// sequence that is not UTF-8 becomes one blank per broken sequence.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);
// Text for a file written for the user: kept when it is valid UTF-8 as a
// whole, else read as Windows-1252 (a path whose bytes are not UTF-8).
std::string TextToUtf8(std::string_view text);

// What the bytes of a file's chunk say about UTF-8: a chunk without any byte
// above 0x7F says nothing; one that begins with a byte order mark, or whose
// bytes above 0x7F all form valid sequences (the last one may be cut by the
// end of the chunk), is UTF-8; anything else is not.
enum class Utf8Verdict { kUndecided, kUtf8, kNotUtf8 };
Utf8Verdict JudgeUtf8(const char* data, std::size_t length);

// How many of the last bytes of data[0, length) start a character that the
// end cuts off: what CUtf8Decoder::Decode keeps back of them (0 to 3).
std::size_t Utf8CutLength(const char* data, std::size_t length);

// Streaming UTF-8 to Windows-1252 over read chunks, in place: the output is
// never longer than the input. A sequence cut by the end of a chunk is kept
// back; the reader puts it in front of the next chunk's bytes (TakePending)
// before decoding them, so a character split across two reads stays whole.
class CUtf8Decoder {
public:
    static constexpr std::size_t kMaxPending = 3;

    void Reset() { m_nPending = 0; }
    // Decodes data[0, length) into data[0, result); a cut sequence at the end
    // is kept back. Must be called with nothing kept back (TakePending first).
    std::size_t Decode(char* data, std::size_t length);
    // Moves the kept-back bytes to dest (room for kMaxPending); returns how many.
    std::size_t TakePending(char* dest);
    std::size_t PendingSize() const { return m_nPending; }
    // At the end of the input: a kept-back cut sequence becomes one blank at
    // dest; returns the number of bytes written (0 or 1).
    std::size_t Finish(char* dest);

private:
    char m_pending[kMaxPending] = {};
    std::size_t m_nPending = 0;
};
