// CWordScanner: cuts the chunks of one file into words, in place. It applies
// the index's three character tables and word-length options, decodes HTML
// character references, removes RTF control words, drops the text runs of
// binary data that stand between control characters, and hands each accepted
// word (lower-cased) to a CWordSink. A word cut by the end of a chunk is left
// in the carry-over text, which the reader puts at the head of the next chunk;
// what else a file's chunks need to know of one another (RTF or not, an RTF
// control word or a line break in progress, a NUL just passed over) the
// scanner keeps itself.
// One scanner serves one file at a time (BeginFile); it belongs to the thread
// that reads the file. The rules' tables must outlive each call.
#pragma once

#include <cstddef>
#include <string>

#include "base/types.h"

// What the index's options say about words.
struct WordRules {
    const BYTE* wordStart = nullptr;  // 256 flags: may begin a word
    const BYTE* wordInner = nullptr;  // 256 flags: may stand after the first character
    const BYTE* control = nullptr;    // 256 flags: control characters of binary data
    DWORD minLen = 3;
    DWORD maxLen = 16;  // 0: 100 in text, 20 in binary data
    bool dosText = false;
};

class CWordSink {
public:
    virtual ~CWordSink() = default;
    // An accepted word, NUL-terminated; the text lives in the chunk and is
    // valid only during the call.
    virtual void OnWord(const char* word, std::size_t length) = 0;
    // The byte of an HTML reference, given its name without '&' and ';'.
    virtual BYTE OnEntity(const char* name) = 0;
};

class CWordScanner {
public:
    // Longest word kept in progress; a longer run of word characters (encoded
    // data, say) is dropped whatever the options, so the carry-over text never
    // crowds out the next read.
    static constexpr std::size_t kMaxWordRun = 0x7FFF;

    // Forgets the previous file. In an HTML file every chunk is text and
    // references are decoded.
    void BeginFile(bool html);
    // The file's text was decoded from UTF-8: its chunks are text.
    void SetDecodedText(bool decoded) { m_bDecodedText = decoded; }

    // Scans buffer[0, length), which begins with the carry-over text that the
    // previous call of this file left (empty for the first chunk); the bytes
    // after it are new from the file. Leaves the new carry-over text in carry.
    void ScanChunk(char* buffer, std::size_t length, const WordRules& rules, CWordSink& sink,
                   std::string& carry);
    // After the file's last chunk: finishes what the carry-over text holds
    // (the last word, when the file ends inside it; an unfinished '&' as an
    // ordinary byte) with the bounds of the last chunk.
    void EndFile(std::string& carry, const WordRules& rules, CWordSink& sink);

private:
    enum class Rtf { kNone, kAfterBackslash, kLetters, kDigits, kDropNext };

    void Scan(char* buffer, std::size_t length, bool last, const WordRules& rules, CWordSink& sink,
              std::string& carry);
    void JudgeChunk(char* buffer, std::size_t length, const WordRules& rules);
    bool Accepts(std::size_t length, const WordRules& rules) const;

    bool m_bHtml = false;
    bool m_bRtf = false;
    bool m_bDecodedText = false;
    bool m_bFirstChunk = true;
    std::size_t m_nBound = 100;  // upper bound of the current chunk's kind

    // Carried from one chunk to the next.
    bool m_bInWord = false;
    bool m_bOverlong = false;      // the word in progress is longer than any bound
    std::size_t m_nWordCarry = 0;  // bytes of the word in progress at the head of the buffer
    std::size_t m_nCarry = 0;      // all carried bytes (the word, then an unfinished reference)
    bool m_bNul = false;           // the previous byte was a NUL passed over inside a word
    bool m_bControl = false;
    Rtf m_rtf = Rtf::kNone;
};
