/*
 * Splits skip-list chunks in place into lower-cased words and hands each finished word to the
 * sink. ScanChunk keeps the in-word and overlong flags across calls and leaves an unfinished word
 * in carry. EndFile then settles that last word.
 */
#include "extract/skipwordscanner.h"

#include <cassert>

namespace {

inline BYTE Lower(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 32);
    return c;
}

}  // namespace

void CSkipWordScanner::ScanChunk(char* buffer, std::size_t length, const BYTE* wordStart,
                                 const BYTE* wordInner, const Sink& sink, std::string& carry) {
    assert(length >= carry.size());
    auto* const end = reinterpret_cast<BYTE*>(buffer) + length;
    BYTE* word = reinterpret_cast<BYTE*>(buffer);
    // The carried word already sits lower-cased at the head of the buffer, so writing resumes
    // after it. Outside a word, carry is empty and writing starts at the buffer.
    BYTE* out = word + (m_bInWord ? carry.size() : 0);
    for (BYTE* in = out; in < end; ++in) {
        BYTE c = *in;
        if (wordStart[c] || (m_bInWord && wordInner[c])) {
            if (!m_bInWord) {
                m_bInWord = true;
                m_bOverlong = false;
                word = out = in;
            }
            if (static_cast<std::size_t>(out - word) < kMaxWordRun)
                *out++ = Lower(c);
            else
                m_bOverlong = true;
        } else if (m_bInWord) {
            m_bInWord = false;
            // out never passes in, so the NUL lands on the separator just read or earlier. A run
            // that went past kMaxWordRun is dropped here instead of being emitted.
            if (!m_bOverlong) {
                *out = '\0';
                sink(reinterpret_cast<char*>(word));
            }
        }
    }
    carry.clear();
    if (m_bInWord) carry.assign(reinterpret_cast<char*>(word), out - word);
}

void CSkipWordScanner::EndFile(std::string& carry, const Sink& sink) {
    if (m_bInWord && !m_bOverlong && carry.size() >= kMinLastWord) sink(carry.c_str());
    m_bInWord = false;
    carry.clear();
}
