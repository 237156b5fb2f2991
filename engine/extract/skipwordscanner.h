// CSkipWordScanner: cuts the chunks of a skip-word list into words. Simpler
// than the word scanner: a word begins with a word-start character and goes
// on with word characters of either table, lower-cased; any other byte ends
// it; no lengths, references or control words. A word cut by the end of a
// chunk is left in the carry-over text for the head of the next chunk.
// One scanner per list being read, on the reading thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/types.h"

class CSkipWordScanner {
public:
    using Sink = std::function<void(const char* word)>;

    // Longest word kept; a longer run is dropped so the carry-over text
    // always leaves room for the next read.
    static constexpr std::size_t kMaxWordRun = 0x7FFF;
    // The last word of a list that does not end with a separator needs this
    // many characters to count.
    static constexpr std::size_t kMinLastWord = 3;

    // Forgets the previous list.
    void BeginFile() { *this = CSkipWordScanner(); }
    // buffer[0, length) begins with the carry the previous call left; the
    // tables (256 flags each) are the index's word-start and word-inner ones.
    void ScanChunk(char* buffer, std::size_t length, const BYTE* wordStart, const BYTE* wordInner,
                   const Sink& sink, std::string& carry);
    // The list's last word, when it did not end with a separator.
    void EndFile(std::string& carry, const Sink& sink);

private:
    bool m_bInWord = false;
    bool m_bOverlong = false;
};
