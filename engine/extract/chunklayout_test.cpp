#include "extract/chunklayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "extract/bytesources.h"
#include "extract/chunkreader.h"

namespace {

// What each chunk of the layout decodes to, read on its own, against the
// chunks the reader makes of the same bytes.
void ExpectTheReadersChunks(const std::string& file, bool decodeUtf8, std::size_t size,
                            const std::string& name) {
    std::vector<std::string> read;
    CMemorySource source(file.data(), file.size());
    CChunkReader reader(decodeUtf8, size);
    while (reader.Next(source, std::string())) read.emplace_back(reader.Data(), reader.Length());

    std::vector<std::string> laid;
    CChunkLayout layout(decodeUtf8, size);
    CChunkLayout::Chunk chunk;
    for (;;) {
        const std::uint64_t at = layout.NextAt();
        const std::size_t n = at >= file.size()
                                  ? 0
                                  : std::min<std::size_t>(layout.NextSize(), file.size() - at);
        std::string bytes = file.substr(std::min<std::size_t>(at, file.size()), n);
        if (!layout.Take(bytes.data(), bytes.size(), chunk)) break;
        ASSERT_EQ(chunk.at, at) << name;
        ASSERT_EQ(chunk.bytes, bytes.size()) << name;
        if (chunk.decoded) {
            CUtf8Decoder decoder;
            std::size_t length = decoder.Decode(bytes.data(), bytes.size());
            ASSERT_EQ(decoder.PendingSize(), chunk.cut) << name;
            if (chunk.bytes == chunk.pending) length = decoder.Finish(bytes.data());
            bytes.resize(length);
        }
        laid.push_back(bytes);
    }
    EXPECT_EQ(laid, read) << name;
}

}  // namespace

// Texts whose characters fall across the chunks' ends in every way: the
// layout's chunks, each decoded alone, are the reader's.
TEST(ChunkLayout, ChunksDecodeAloneAsTheReaderReadThem) {
    std::uint32_t seed = 5;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    const std::vector<std::string> pieces = {
        "word ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\n",
        "x",     "<b>",      "\xC3",         "\xE2\x82",         "\x80",          "\xFF"};
    struct Case {
        const char* name;
        std::string prefix;
        std::size_t broken;  // pieces from this index on break UTF-8
    };
    const Case cases[] = {
        {"UTF-8", "", 8},
        {"broken UTF-8 later on", "plain words first\n", 12},
        {"a byte-order mark first", "\xEF\xBB\xBF", 8},
        {"not UTF-8", "caf\xE9 ", 12},
    };
    for (const Case& c : cases) {
        for (const std::size_t size : {std::size_t(16), std::size_t(37), std::size_t(0xFFFF)}) {
            for (int round = 0; round < 20; ++round) {
                std::string file = c.prefix;
                const std::size_t length = next() % (4 * size);
                while (file.size() < length) file += pieces[next() % c.broken];
                const std::string name = std::string(c.name) + ", chunks of " +
                                         std::to_string(size) + ", round " + std::to_string(round);
                ExpectTheReadersChunks(file, true, size, name);
                ExpectTheReadersChunks(file, false, size, name + ", single bytes");
            }
        }
    }
    ExpectTheReadersChunks("", true, 16, "empty");
    // A character cut by the file's end makes a chunk of its own.
    ExpectTheReadersChunks("0123456789abcde\xE2\x82", true, 16, "cut at the end");
}
