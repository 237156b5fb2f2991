// Test helpers of the word scanners: character tables as a new index builds
// them, a memory source with a chosen read size, and a sink that collects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "extract/chunkreader.h"
#include "extract/htmlentity.h"
#include "extract/wordscanner.h"

namespace wordtesting {

struct Tables {
    std::array<BYTE, 256> start{}, inner{}, control{};

    // numbers: 0 none, 1 inside a word, 2 anywhere; extra: characters
    // allowed anywhere (accented letters, say).
    explicit Tables(int numbers = 0, const std::string& extra = {}) {
        // c - 32 is the capital of each lower-case letter, so 'a' (97) also sets 'A' (65).
        for (int c = 'a'; c <= 'z'; ++c) start[c] = inner[c] = start[c - 32] = inner[c - 32] = 1;
        start['_'] = inner['_'] = 1;
        for (int c = '0'; c <= '9'; ++c) {
            if (numbers == 2) start[c] = 1;
            if (numbers >= 1) inner[c] = 1;
        }
        // Extra bytes are set only as starts. A start byte also continues a word in both scanners,
        // so these bytes count anywhere in a word.
        for (char c : extra) start[static_cast<BYTE>(c)] = 1;
        // Control covers 1-6, 8 and 14-31. The values 0, 7 and 9-13 stay out, so tab and line ends
        // never mark binary data.
        for (int c = 1; c < 32; ++c) control[c] = (c <= 6 || c == 8 || c >= 14) ? 1 : 0;
    }
    // The defaults match WordRules' own minLen and maxLen. The pointers borrow this object's
    // arrays, so the Tables must outlive the rules.
    WordRules Rules(DWORD minLen = 3, DWORD maxLen = 16, bool dos = false) const {
        WordRules r;
        r.wordStart = start.data();
        r.wordInner = inner.data();
        r.control = control.data();
        r.minLen = minLen;
        r.maxLen = maxLen;
        r.dosText = dos;
        return r;
    }
};

class MemorySource : public CByteSource {
public:
    MemorySource(std::string data, std::size_t step) : m_data(std::move(data)), m_step(step) {}
    std::size_t Read(void* dest, std::size_t count) override {
        // Gives at most step bytes per read, fewer at the end, and 0 once all the data is used.
        std::size_t n = std::min({count, m_step, m_data.size() - m_pos});
        std::memcpy(dest, m_data.data() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    std::string m_data;
    std::size_t m_step;
    std::size_t m_pos = 0;
};

class CollectingSink : public CWordSink {
public:
    std::vector<std::string> words;
    std::map<std::string, BYTE> entities{
        {"amp", '&'}, {"lt", '<'}, {"eacute", 0xE9}, {"Eacute", 0xC9}, {"szlig", 0xDF}};
    void OnWord(const char* word, std::size_t length) override {
        // Checks that the length passed matches the NUL the scanner wrote.
        EXPECT_EQ(std::strlen(word), length);
        words.emplace_back(word, length);
    }
    BYTE OnEntity(const char* name) override {
        // A name that begins with '#' is numeric. An unknown name gives a blank, which acts as a
        // separator.
        if (name[0] == '#') return DecodeNumericEntity(name);
        auto it = entities.find(name);
        return it == entities.end() ? ' ' : it->second;
    }
};

// Reads data as a file is read, each read giving at most step bytes.
inline std::vector<std::string> Words(const std::string& data, const WordRules& rules,
                                      bool html = false,
                                      std::size_t step = CChunkReader::kBufferSize,
                                      bool decodeUtf8 = true) {
    MemorySource source(data, step);
    // DOS text turns UTF-8 decoding off in the reader.
    CChunkReader reader(decodeUtf8 && !rules.dosText);
    CWordScanner scanner;
    CollectingSink sink;
    std::string carry;
    scanner.BeginFile(html);
    while (reader.Next(source, carry)) {
        // Set before every chunk, because decoding can begin at a later chunk (see
        // Utf8TextIsDecoded).
        scanner.SetDecodedText(reader.IsDecoding());
        scanner.ScanChunk(reader.Data(), reader.Length(), rules, sink, carry);
    }
    scanner.EndFile(carry, rules, sink);
    return sink.words;
}

}  // namespace wordtesting
