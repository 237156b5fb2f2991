// The display converter of CContentsCore: one forward pass over a chunk with
// a fixed amount of state; removals only move the output position back.

#include <algorithm>
#include <cassert>
#include <cstring>

#include "bytescan.h"
#include "contentscore.h"
#include "extract/doscodepage.h"
#include "extract/htmlentity.h"

namespace {

constexpr std::size_t kPlainProbe = 24;
// What ends the skipping inside a tag, with the bytes whose own steps there
// leave a different last byte behind (a tag's end looks at it).
constexpr BYTE kTagEnds[] = {'<', '>', 0, 0x80};

bool IsPlainByte(BYTE c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n'; }
bool IsLower(BYTE c) { return c >= 'a' && c <= 'z'; }
bool IsDigitOrMinus(BYTE c) { return (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

BYTE CContentsCore::LookupEntity(std::string_view name) const {
    if (!name.empty() && name[0] == '#') return DecodeNumericEntity(std::string(name).c_str());
    const auto it = m_entities.find(std::string(name));
    return it == m_entities.end() ? ' ' : it->second;
}

std::size_t CContentsCore::ConvertChunk(char* chunk, std::size_t n, char* out, std::size_t room,
                                        int* tagDepth) const {
    return ConvertChunk(chunk, n, out, room, tagDepth, m_bHtmlFile);
}

std::size_t CContentsCore::ConvertChunk(char* chunk, std::size_t n, char* out, std::size_t room,
                                        int* tagDepth, bool html) const {
    assert(room >= 1 && tagDepth);
    const BYTE* in = reinterpret_cast<const BYTE*>(chunk);
    const bool rtf = n >= 5 && std::memcmp(chunk, "{\\rtf", 5) == 0;
    bool plain = rtf;
    if (!plain) {
        plain = true;
        for (std::size_t i = 0; i < n && i < kPlainProbe; ++i)
            if (!IsPlainByte(in[i])) plain = false;
    }
    if (m_bDosText && plain) OemToAnsiBuffer(chunk, n);

    const std::size_t limit = room - 1;
    std::size_t w = 0;  // characters written
    std::size_t column = 0;
    std::size_t run = 0;
    bool wordLike = false;
    bool loosePunct = false;
    int highBytes = 0;
    BYTE prev = 0;
    bool skippedNul = false;
    std::size_t tagMark = 0;
    bool full = false;

    auto put = [&](BYTE c) {
        if (w >= limit) {
            full = true;
            return false;
        }
        out[w++] = static_cast<char>(c);
        return true;
    };

    // Bytes that every step below would just copy while the text is in a word
    // (letters, digits, blanks and punctuation attached to a word): most of a
    // text, copied in a tight loop with exactly the steps' effects.
    bool ordinary[256];
    for (int c = 0; c < 256; ++c)
        ordinary[c] = IsWordChar(static_cast<BYTE>(c)) || IsPunctChar(static_cast<BYTE>(c));
    ordinary[0] = ordinary[0x80] = false;
    if (html)
        ordinary[static_cast<BYTE>('<')] = ordinary[static_cast<BYTE>('>')] =
            ordinary[static_cast<BYTE>('&')] = false;
    if (rtf)
        ordinary[static_cast<BYTE>('\\')] = ordinary[static_cast<BYTE>('{')] =
            ordinary[static_cast<BYTE>('}')] = ordinary[static_cast<BYTE>('\r')] = false;
    // The printable bytes that end a run in this kind of text (0x7F is no
    // printable byte: it stands for none); past the wrap column a blank too.
    BYTE runStops[3] = {0x7F, 0x7F, 0x7F};
    if (html) runStops[0] = '<', runStops[1] = '>', runStops[2] = '&';
    if (rtf) runStops[0] = '\\', runStops[1] = '{', runStops[2] = '}';
    const BYTE lineStops[4] = {runStops[0], runStops[1], runStops[2], ' '};
    // With the usual word characters every other printable byte is in a run,
    // and runs of them are found sixteen bytes at a time.
    bool printableRuns = true;
    for (int c = 0x20; c < 0x7F; ++c)
        if (!ordinary[c] && c != runStops[0] && c != runStops[1] && c != runStops[2])
            printableRuns = false;
    const std::size_t wrap = static_cast<std::size_t>(m_nWordWrap < 0 ? 0 : m_nWordWrap);
    // How far a run from in[at] reaches, k bytes of it known, at most most:
    // byte by byte at first (most runs are short), then a block at a time.
    auto extendRun = [&](std::size_t at, std::size_t k, std::size_t most, bool blanks) {
        auto takes = [&](std::size_t j) {
            return ordinary[in[at + j]] && (blanks || (in[at + j] != ' ' && in[at + j] != '\t'));
        };
        for (const std::size_t first = std::min(most, k + 16); k < first; ++k)
            if (!takes(k)) return k;
        while (k < most) {
            if (printableRuns)
                k += blanks ? PrintableRun(in + at + k, most - k, runStops)
                            : PrintableRun(in + at + k, most - k, lineStops);
            if (k >= most || !takes(k)) return k;
            ++k;
        }
        return k;
    };

    for (std::size_t i = 0; i < n && !full; ++i) {
        if (wordLike && highBytes == 0 && (!html || *tagDepth == 0) && ordinary[in[i]]) {
            // Past the wrap column a blank ends the line, which the steps do.
            const std::size_t room = std::min(n - i, limit - w);
            const std::size_t blanksAllowed = std::min(room, wrap > column ? wrap - column : 0);
            std::size_t k = extendRun(i, 0, blanksAllowed, true);
            if (k == blanksAllowed) k = extendRun(i, k, room, false);
            if (k > 0) {
                std::memcpy(out + w, in + i, k);
                w += k;
                column += k;
                run += k;
                i += k;
                prev = in[i - 1];
                skippedNul = false;
                loosePunct = false;
                if (i == n) break;
            }
        }
        if (html && *tagDepth > 0) {
            // Inside a tag nothing is shown until it ends or another begins;
            // the attributes of markup are long, and skipped by blocks.
            const std::size_t k = i + FindFirstOf(in + i, n - i, kTagEnds);
            if (k > i) {
                prev = in[k - 1];
                skippedNul = false;
                i = k;
                if (i == n) break;
            }
        }
        BYTE c = in[i];

        if (c == 0 && i > 0 && IsWordChar(prev) && !skippedNul) {
            skippedNul = true;  // text stored two bytes a character
            continue;
        }
        skippedNul = false;
        if (c == 0x80) c = ' ';

        if (html) {
            if (c == '<' && *tagDepth == 0) {
                const bool para =
                    i + 3 < n && (in[i + 1] == 'P' || in[i + 1] == 'p') && in[i + 2] == '>';
                const bool br = i + 4 < n && (in[i + 1] == 'B' || in[i + 1] == 'b') &&
                                in[i + 2] == 'r' && in[i + 3] == '>';
                if (para || br) {
                    i += para ? 2 : 3;
                    c = '\n';
                }
            }
            if (c == '<') {
                ++*tagDepth;
                prev = c;
                continue;
            }
            if (c == '>' && *tagDepth > 0) {
                --*tagDepth;
                if (w > tagMark || i + 1 == n) {
                    tagMark = w + 2;
                } else {
                    // Line breaks between tags that showed nothing leave no
                    // empty lines behind.
                    const bool blankBefore = prev == ' ';
                    while (i + 1 < n && (in[i + 1] == '\r' || in[i + 1] == '\n' ||
                                         in[i + 1] == '\t' || (blankBefore && in[i + 1] == ' ')))
                        ++i;
                    tagMark = w;
                }
                prev = '>';
                continue;
            }
            if (*tagDepth > 0) {
                prev = c;
                continue;
            }
            if (c == '&' && i + 1 < n) {
                std::size_t nameLength = 0;
                if (ScanEntity(chunk + i + 1, n - i - 1, &nameLength) == EntityScan::kEntity) {
                    c = LookupEntity(std::string_view(chunk + i + 1, nameLength));
                    i += nameLength + 1;  // the name and its ';'
                }
            }
        } else if (rtf) {
            if (c == '\\') {
                if (i + 5 < n && std::memcmp(chunk + i + 1, "par", 3) == 0) {
                    std::size_t j = i + 4;
                    while (j < n && IsLower(in[j])) ++j;
                    i = j < n ? j : n - 1;  // the byte after the letters goes too
                    c = '\n';
                } else if (i + 6 < n && in[i + 1] == 'q' && in[i + 3] == ' ') {
                    i += 3;
                    continue;
                } else if (i + 2 >= n || in[i + 1] == '\\') {
                    if (i + 1 < n) ++i;
                } else {
                    std::size_t j = i + 1;
                    while (j < n && IsLower(in[j])) ++j;
                    if (j < n && in[j] == ' ') ++j;
                    while (j < n && IsDigitOrMinus(in[j])) ++j;
                    i = j - 1;
                    continue;
                }
            } else if (c == '{' || c == '}') {
                continue;
            } else if (c == '\r') {
                if (i + 1 < n && in[i + 1] == '\n') ++i;
                continue;
            }
        }

        const bool word = IsWordChar(c);
        const bool punct = IsPunctChar(c);
        const bool wasWordLike = wordLike;
        const bool wasLoose = loosePunct;
        wordLike = word;
        loosePunct = punct;
        bool copy = false;
        if (punct && (wasWordLike || word)) {
            copy = true;  // blanks and punctuation attached to a word stay with it
            wordLike = true;
            loosePunct = false;
        } else if (punct || word) {
            copy = true;
        } else {
            if (wasLoose) {
                std::size_t removed = 0;
                while (removed < run && w > 0 && IsPunctChar(static_cast<BYTE>(out[w - 1])) &&
                       !IsWordChar(static_cast<BYTE>(out[w - 1]))) {
                    --w;
                    ++removed;
                }
                run -= removed;
            } else if (!plain && run == 1) {
                --w;  // a lone character between others is binary noise
                run = 0;
            } else if (run > 0) {
                if (c != '\r' && c != '\n' && put(' ')) ++column;
                run = 0;
            }
            if (full) break;
            if (c == '\n' || c == 0xE3 || c == '\r') {
                if (c != '\r' || (i + 1 < n && w < limit && in[i + 1] != '\n')) put('\n');
                column = 0;
                wordLike = true;
            }
        }

        if (c >= 0x80 && !wordLike) {
            ++highBytes;
        } else {
            if (highBytes >= 4) {
                while (w > 0 && static_cast<BYTE>(out[w - 1]) >= 0x80) --w;
                run = 0;
            }
            highBytes = 0;
        }

        if (copy) {
            if (!put(c)) break;
            ++column;
            ++run;
        }
        if (column > wrap && (c == ' ' || c == '\t' || run == 0)) {
            if (!put('\n')) break;
            column = 0;
            wordLike = true;
        }
        prev = c;
    }
    out[w] = 0;
    return w;
}
