#include "extract/wordscanner.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "extract/doscodepage.h"
#include "extract/htmlentity.h"

namespace {

// The fold of the stored hash: A-Z and 0xC1-0xDE; 0xC0 and 0xDF stay.
inline BYTE Lower(BYTE c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0xDE)) return static_cast<BYTE>(c + 32);
    return c;
}

inline bool IsTextByte(BYTE c) { return (c >= 0x20 && c <= 0xA9) || (c >= 0x09 && c <= 0x0D); }

inline bool IsRtfArgument(BYTE c) { return (c >= '0' && c <= '9') || c == '-'; }

constexpr std::size_t kTextBound = 100;
constexpr std::size_t kBinaryBound = 20;
constexpr std::size_t kJudgedBytes = 12;

}  // namespace

void CWordScanner::BeginFile(bool html) {
    *this = CWordScanner();
    m_bHtml = html;
}

void CWordScanner::JudgeChunk(char* buffer, std::size_t length, const WordRules& rules) {
    if (m_bFirstChunk) {
        m_bRtf = !m_bHtml && length >= 5 && std::memcmp(buffer, "{\\rtf", 5) == 0;
        m_bFirstChunk = false;
    }
    bool text = m_bHtml || m_bRtf || m_bDecodedText;
    if (!text) {
        // Judged on the bytes new from the file: the carried ones may have
        // been converted already.
        text = true;
        for (std::size_t i = m_nCarry; i < std::min(length, m_nCarry + kJudgedBytes); ++i)
            if (!IsTextByte(static_cast<BYTE>(buffer[i]))) text = false;
    }
    m_nBound = rules.maxLen != 0 ? rules.maxLen : (text ? kTextBound : kBinaryBound);
    // The carried bytes were converted with the chunk they came from.
    if (rules.dosText && text) OemToAnsiBuffer(buffer + m_nCarry, length - m_nCarry);
}

bool CWordScanner::Accepts(std::size_t length, const WordRules& rules) const {
    return length >= rules.minLen && length <= m_nBound + 1 && length <= kMaxWordRun;
}

void CWordScanner::ScanChunk(char* buffer, std::size_t length, const WordRules& rules,
                             CWordSink& sink, std::string& carry) {
    assert(length >= m_nCarry);
    JudgeChunk(buffer, length, rules);
    Scan(buffer, length, false, rules, sink, carry);
}

void CWordScanner::EndFile(std::string& carry, const WordRules& rules, CWordSink& sink) {
    std::string rest;
    rest.swap(carry);
    assert(rest.size() == m_nCarry);
    Scan(rest.data(), rest.size(), true, rules, sink, carry);
    carry.clear();
}

void CWordScanner::Scan(char* buffer, std::size_t length, bool last, const WordRules& rules,
                        CWordSink& sink, std::string& carry) {
    // One class byte per character for this chunk, so that the common case
    // (a plain word byte, a plain separator) costs one lookup.
    enum : BYTE { kStart = 1, kInner = 2, kControl = 4, kSpecial = 8 };
    BYTE cls[256];
    for (int c = 0; c < 256; ++c)
        cls[c] = (rules.wordStart[c] ? kStart : 0) | (rules.wordInner[c] ? kInner : 0) |
                 (rules.control[c] ? kControl : 0);
    const bool html = m_bHtml;
    const bool rtfFile = m_bRtf;
    cls[0] |= kSpecial;
    if (html) cls[BYTE('&')] |= kSpecial;
    if (rtfFile) cls[BYTE('\\')] |= kSpecial, cls[BYTE('\r')] |= kSpecial;

    // Longest run kept: beyond every bound the options allow.
    const std::size_t limit = std::min<std::size_t>(
        (rules.maxLen != 0 ? std::size_t{rules.maxLen} : kTextBound) + 1, kMaxWordRun);

    auto* const end = reinterpret_cast<BYTE*>(buffer) + length;
    BYTE* word = reinterpret_cast<BYTE*>(buffer);  // start of the word's text
    BYTE* out = word + m_nWordCarry;               // end of the word's text so far
    BYTE* in = out;                                // read position
    BYTE* cut = nullptr;                           // an unfinished reference to carry over
    bool inWord = m_bInWord;
    bool overlong = m_bOverlong;
    bool nul = m_bNul;
    bool ctrl = m_bControl;
    Rtf rtf = m_rtf;
    char name[kMaxEntityName + 1];

    while (in < end) {
        BYTE* item = in;  // where the byte (or the reference standing for it) begins
        BYTE c = *in;

        if (rtf != Rtf::kNone) {
            nul = false;
            Rtf was = rtf;
            rtf = Rtf::kNone;
            if (was == Rtf::kDropNext) {
                ++in;
                continue;
            }
            if (was == Rtf::kAfterBackslash && c == '\\') {
                ++in;
                continue;
            }
            if (was != Rtf::kDigits && c >= 'a' && c <= 'z') {
                rtf = Rtf::kLetters;
                ++in;
                continue;
            }
            if (was != Rtf::kDigits && c == ' ') {
                rtf = Rtf::kDigits;
                ++in;
                continue;
            }
            if (IsRtfArgument(c)) {
                rtf = Rtf::kDigits;
                ++in;
                continue;
            }
            // The sequence is over; c is scanned as usual.
        }

        BYTE k = cls[c];
        ++in;
        if (k & kSpecial) {
            if (c == 0 && inWord && !nul) {
                // 16-bit character text: a NUL after each character.
                nul = true;
                continue;
            }
            nul = false;
            if (rtfFile && c == '\\') {
                rtf = Rtf::kAfterBackslash;
                continue;
            }
            if (rtfFile && c == '\r') {
                rtf = Rtf::kDropNext;
                continue;
            }
            if (html && c == '&') {
                std::size_t nameLength = 0;
                EntityScan scan = ScanEntity(reinterpret_cast<char*>(in), end - in, &nameLength);
                if (scan == EntityScan::kCut && !last) {
                    cut = item;
                    break;
                }
                if (scan == EntityScan::kEntity) {
                    std::memcpy(name, in, nameLength);
                    name[nameLength] = '\0';
                    in += nameLength + 1;
                    c = sink.OnEntity(name);
                    k = cls[c] & ~kSpecial;
                }
            }
        } else {
            nul = false;
        }

        if ((k & kStart) || (inWord && (k & kInner))) {
            if (!inWord) {
                inWord = true;
                overlong = false;
                word = out = item;
            }
            if (static_cast<std::size_t>(out - word) < limit)
                *out++ = Lower(c);
            else
                overlong = true;
            // The rest of a run of plain word bytes.
            while (in < end) {
                BYTE d = *in;
                BYTE kd = cls[d];
                if ((kd & kSpecial) || !(kd & (kStart | kInner))) break;
                if (static_cast<std::size_t>(out - word) < limit)
                    *out++ = Lower(d);
                else
                    overlong = true;
                ++in;
            }
            continue;
        }
        if (inWord) {
            std::size_t n = out - word;
            // A run with control characters on both sides is binary data.
            if (!overlong && Accepts(n, rules) && !(ctrl && (k & kControl))) {
                *out = '\0';  // out never passes the read position: c is already taken
                sink.OnWord(reinterpret_cast<char*>(word), n);
            }
            inWord = false;
            ctrl = (k & kControl) != 0;
        } else if (k & kControl) {
            ctrl = true;
        }
        // Separators up to the next word or special byte.
        while (in < end) {
            BYTE kd = cls[*in];
            if (kd & (kSpecial | kStart)) break;
            if (kd & kControl) ctrl = true;
            ++in;
        }
    }

    if (last) {
        if (inWord && !overlong && Accepts(out - word, rules)) {
            *out = '\0';
            sink.OnWord(reinterpret_cast<char*>(word), out - word);
        }
        inWord = false;
    }

    carry.clear();
    if (inWord) carry.assign(reinterpret_cast<char*>(word), out - word);
    m_nWordCarry = carry.size();
    if (cut) carry.append(reinterpret_cast<char*>(cut), end - cut);
    m_nCarry = carry.size();
    m_bInWord = inWord;
    m_bOverlong = overlong;
    m_bNul = nul;
    m_bControl = ctrl;
    m_rtf = rtf;
}
