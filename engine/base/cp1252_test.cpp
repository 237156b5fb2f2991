/*
 * Tests the Windows-1252 conversions and the streaming UTF-8 decoder: the mapping each way, a
 * round trip of every byte, blanks for broken sequences, the UTF-8 verdict on a chunk, and
 * decoding across chunk boundaries. DecodeInChunks acts as a reader would: for each chunk it calls
 * TakePending, then Decode, and it calls Finish once at the end. The last test checks that
 * Utf8CutLength agrees with what Decode keeps back.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(Cp1252, MapsEachWayWithBlankForTheRest) {
    struct Case {
        char32_t cp;
        BYTE byte;
    } cases[] = {
        {U'A', 'A'},    {0xE9, 0xE9},   {0x20AC, 0x80}, {0x0192, 0x83}, {0x2013, 0x96},
        {0x0178, 0x9F}, {0x00A0, 0xA0}, {0x0081, 0x81}, {0x009D, 0x9D},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnicodeToCp1252(c.cp), c.byte) << std::hex << "U+" << unsigned(c.cp);
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.cp) << std::hex << "byte " << unsigned(c.byte);
    }
    // The code points 0x80 and 0x9F are neither below 0x80 nor in 0xA0 to 0xFF, and kHigh does not
    // hold them, so they become blanks. Only the five undefined bytes, such as 0x81 and 0x9D
    // above, map to code points of their own number.
    for (char32_t cp : {char32_t{0x80}, char32_t{0x9F}, char32_t{0x0131}, char32_t{0x4E2D},
                        char32_t{0x1F600}, char32_t{0xFEFF}})
        EXPECT_EQ(UnicodeToCp1252(cp), ' ') << std::hex << "U+" << unsigned(cp);
}

TEST(Cp1252, EveryByteSurvivesUtf8) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // Every byte comes back whole because each one, the undefined ones included, has one code
    // point that UnicodeToCp1252 maps back to it.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(Cp1252, BrokenUtf8BecomesBlanksAndAByteOrderMarkNothing) {
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"lone continuation", "a\x80z", "a z"},    {"cut two-byte", "a\xC3z", "a z"},
        {"cut three-byte", "a\xE2\x82z", "a z"},   {"overlong", "a\xC0\xAFz", "a  z"},
        {"surrogate", "a\xED\xA0\x80z", "a   z"},  {"cut at end", "caf\xC3", "caf "},
        {"no 1252 form", "a\xE4\xB8\xADz", "a z"}, {"four-byte", "\xF0\x9F\x98\x80!", " !"},
        {"byte-order mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xE9"},
    };
    // Overlong 0xC0 is never a lead, so it gives -1 and one blank; the 0xAF after it is a lone
    // continuation and gives a second. For 0xED the second byte may only go up to 0x9F, so 0xA0
    // fails at i=1 and only 0xED is passed over; 0xA0 and 0x80 then give one blank each, three in
    // all.
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.in), c.out) << c.name;
}

TEST(Cp1252, JudgesUtf8OnAChunk) {
    struct Case {
        const char* name;
        std::string chunk;
        Utf8Verdict verdict;
    } cases[] = {
        {"ascii", "plain text\n", Utf8Verdict::kUndecided},
        {"bom", "\xEF\xBB\xBFplain", Utf8Verdict::kUtf8},
        {"bom then latin-1",
         "\xEF\xBB\xBF"
         "caf\xE9",
         Utf8Verdict::kUtf8},
        {"valid",
         "Stra\xC3\x9F"
         "e",
         Utf8Verdict::kUtf8},
        {"cut at the end", "caf\xC3", Utf8Verdict::kUtf8},
        {"latin-1", "caf\xE9 au lait", Utf8Verdict::kNotUtf8},
        {"valid then latin-1", "\xC3\xA9 caf\xE9 au", Utf8Verdict::kNotUtf8},
        {"binary", std::string("\x89PNG\r\n\x1A\n\0\0", 10), Utf8Verdict::kNotUtf8},
    };
    // A leading byte-order mark returns kUtf8 before any other byte is looked at, which is why
    // "bom then latin-1" passes. A sequence cut at the end (DecodeOne returns 0) still counts as
    // multi-byte.
    for (const Case& c : cases)
        EXPECT_EQ(JudgeUtf8(c.chunk.data(), c.chunk.size()), c.verdict) << c.name;
}

// Plain runs are skipped a machine word at a time: a character or a broken
// byte after a run of any length, at any alignment, is still seen.
TEST(Cp1252, CharactersAfterPlainRunsOfEveryLength) {
    for (std::size_t run = 0; run <= 19; ++run) {
        // b's length run % 7 + 1 moves the broken 0xFF to a different offset from the eight-byte
        // words that AsciiRun reads.
        const std::string a(run, 'a'), b(run % 7 + 1, 'b'), c(run * 2, 'c');
        EXPECT_EQ(Utf8ToCp1252(a + "\xC3\xA9" + b + "\xFF" + c), a + "\xE9" + b + " " + c) << run;
        const std::string valid = a + "\xC3\xA9" + b, broken = a + "\xE9" + b;
        EXPECT_EQ(JudgeUtf8(valid.data(), valid.size()), Utf8Verdict::kUtf8) << run;
        EXPECT_EQ(JudgeUtf8(broken.data(), broken.size()), Utf8Verdict::kNotUtf8) << run;
        EXPECT_EQ(JudgeUtf8(a.data(), a.size()), Utf8Verdict::kUndecided) << run;
    }
}

// A reader's loop: kept-back bytes go in front of the next chunk.
std::string DecodeInChunks(const std::string& text, std::size_t chunk) {
    CUtf8Decoder decoder;
    std::string out;
    // The buffer holds up to three kept-back bytes plus one chunk; the longest chunk here is the
    // whole 33-byte text.
    char buffer[64];
    for (std::size_t pos = 0; pos < text.size(); pos += chunk) {
        std::size_t held = decoder.TakePending(buffer);
        std::string part = text.substr(pos, chunk);
        part.copy(buffer + held, part.size());
        out.append(buffer, decoder.Decode(buffer, held + part.size()));
    }
    out.append(buffer, decoder.Finish(buffer));
    return out;
}

TEST(Cp1252, DecoderKeepsCharactersSplitByChunks) {
    const std::string text =
        "caf\xC3\xA9 Stra\xC3\x9F"
        "e M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80 x\xC3";
    // The euro sign gives 0x80. The emoji decodes but has no Windows-1252 form, so it becomes the
    // middle one of the three blanks. Finish turns the cut 0xC3 at the end into the last blank.
    const std::string expected =
        "caf\xE9 Stra\xDF"
        "e M\xFCller \x80   x ";
    for (std::size_t chunk = 1; chunk <= text.size(); ++chunk)
        EXPECT_EQ(DecodeInChunks(text, chunk), expected) << "chunk " << chunk;
}

// The cut character that the end of a chunk leaves: what the decoder keeps
// back, for every text of up to five bytes made of the bytes that start,
// continue or break a sequence.
TEST(Cp1252, CutLengthIsWhatTheDecoderKeepsBack) {
    // Continuation bytes at the edges of the second-byte ranges (0x9F, 0xA0, 0xBF), the leads with
    // narrowed ranges (E0, ED, F0, F4) and the bytes that are never leads (C0, F5, FF).
    const char kinds[] = {'a', '\x80', '\x9F', '\xA0', '\xBF', '\xC0', '\xC2', '\xDF',
                          '\xE0', '\xE2', '\xED', '\xF0', '\xF4', '\xF5', '\xFF'};
    std::string text;
    std::function<void()> each = [&] {
        std::string bytes = text;
        CUtf8Decoder decoder;
        decoder.Decode(bytes.data(), bytes.size());
        ASSERT_EQ(Utf8CutLength(text.data(), text.size()), decoder.PendingSize())
            << ::testing::PrintToString(text);
        // Five bytes is more than kMaxPending + 1, so a cut sequence can also come after other
        // bytes.
        if (text.size() == 5) return;
        for (const char c : kinds) {
            text.push_back(c);
            each();
            text.pop_back();
        }
    };
    each();
}

}  // namespace

// Text written for the user stays as it is when it is UTF-8 as a whole; a
// name whose bytes are not UTF-8 is read as Windows-1252 instead.
TEST(Cp1252, TextToUtf8KeepsUtf8AndReadsTheRestAsCp1252) {
    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"ascii", "a/b c.txt", "a/b c.txt"},
        {"utf-8", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"latin byte", "caf\xE9", "caf\xC3\xA9"},
        {"cut at end", "caf\xC3", "caf\xC3\x83"},
        {"mixed", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
    };
    // "caf\xC3" is not valid as a whole (DecodeOne returns 0), so every byte is read as
    // Windows-1252. 0xC3 becomes U+00C3, which is C3 83 in UTF-8.
    for (const Case& c : cases) EXPECT_EQ(TextToUtf8(c.in), c.out) << c.name;
}
