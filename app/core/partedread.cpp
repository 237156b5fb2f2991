// The near check's read of CContentsCore that goes through a small buffer:
// a file is read (and converted where it must be) part after part, and each
// part is matched with the words before it that a match could reach.

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "base/cp1252.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "bytescan.h"
#include "chunkfilter.h"
#include "contentscore.h"
#include "extract/bytesources.h"
#include "extract/chunklayout.h"
#include "extract/chunkreader.h"
#include "parallelcheck.h"
#include "partedcheck.h"

namespace {

// The bytes of a plain text read at a time: whole chunks of the reader's, so
// that only a part's first bytes can start a chunk that converts as RTF.
constexpr std::size_t kChunksPerPart = 2;
constexpr std::size_t kPart = kChunksPerPart * CContentsCore::kChunkSize;
// A text that converts is filtered chunk by chunk when it is longer than
// this: the filter reads it once before the kept chunks are read again, and
// a shorter one seldom has chunks without the words to leave out, unless
// the phrase holds words right beside each other, which are seldom so.
constexpr std::uint64_t kFilteredSize = 4 * CContentsCore::kChunkSize;
// A large plain text is checked in ranges of this many parts on several threads.
constexpr std::uint64_t kPartsPerRange = 8;

// The pool's threads are kept for the process, and so is each one's buffer:
// its pages are touched once, not once per file.
CTextWindow& ThreadWindow() {
    thread_local CTextWindow window;
    return window;
}
// A chunk of a file's bytes before it is converted.
std::unique_ptr<char[]>& ThreadChunk() {
    thread_local auto chunk = std::make_unique_for_overwrite<char[]>(CContentsCore::kChunkSize +
                                                                     CUtf8Decoder::kMaxPending);
    return chunk;
}

// Whether a part's bytes are a text whose words are its bytes' words (one
// that holds no NUL either); a chunk of the reader's that starts as RTF is
// converted as RTF.
bool IsPlainPart(const char* bytes, std::size_t n) {
    if (!IsPlainText(reinterpret_cast<const BYTE*>(bytes), n)) return false;
    for (std::size_t chunk = 0; chunk + 5 <= n; chunk += CContentsCore::kChunkSize)
        if (std::memcmp(bytes + chunk, "{\\rtf", 5) == 0) return false;
    // A CR that ends a chunk shows nothing: the word before it goes on in
    // the next chunk.
    for (std::size_t end = CContentsCore::kChunkSize; end <= n; end += CContentsCore::kChunkSize)
        if (bytes[end - 1] == '\r') return false;
    return true;
}

}  // namespace

std::vector<CContentsCore::PartRange> CContentsCore::EvenRanges(std::size_t parts,
                                                                std::size_t partsPerRange) {
    std::vector<PartRange> ranges;
    for (std::size_t begin = 0; begin < parts; begin += partsPerRange)
        ranges.push_back({begin, std::min(parts, begin + partsPerRange)});
    return ranges;
}

CChunkFilter CContentsCore::MakeChunkFilter(std::string_view phrase, bool soundex, int nearCount,
                                            bool html) const {
    // The DOS option changes a chunk's bytes as it converts, and a NUL the
    // converter kept would end the matcher's text anywhere: no phrase then.
    const bool bytesTell = !m_bDosText && !IsPunctChar(0) && !IsWordChar(0);
    bool entityLetters = false;
    for (const auto& entity : m_entities)
        entityLetters = entityLetters || (entity.second < 0x80 && IsWordChar(entity.second));
    return CChunkFilter(bytesTell ? phrase : std::string_view(), soundex, m_wordChars, nearCount,
                        html, entityLetters);
}

bool CContentsCore::BlanksEndWords() const {
    for (const BYTE c : {' ', '\t', '\r', '\n'})
        if (IsWordChar(c)) return false;
    return true;
}

CContentsCore::PartedAnswer CContentsCore::CheckInParts(const std::string& file,
                                                        std::string_view phrase, bool soundex,
                                                        int nearCount, std::size_t wordsKept,
                                                        const std::atomic<bool>& stopped) const {
    CTextWindow& window = ThreadWindow();
    try {
        CFile source(file, CFile::modeRead | CFile::shareDenyNone);
        const bool html = IsHiddenHtml(file);
        const std::uint64_t length = source.GetLength();
        // A length of 0 may hide text (a file the system makes as it is
        // read): only the reader reads such a file to its end.
        if (!html && BlanksEndWords() && length > 0 && length <= (std::uint64_t(1) << 30)) {
            CPartedCheck check(window, phrase, soundex, m_wordChars, nearCount, wordsKept);
            const PartedAnswer answer = length >= kPartedTextSize
                                            ? CheckBytesInRanges(source, length, phrase, soundex,
                                                                 nearCount, wordsKept, stopped)
                                            : CheckBytesInParts(source, length, check, stopped);
            if (answer != PartedAnswer::kUndecided) return answer;
        }
        // A text whose chunks tell which of them may hold a match converts
        // only those.
        CChunkFilter filter = MakeChunkFilter(phrase, soundex, nearCount, html);
        const bool filtered =
            filter.Usable() && (length > kFilteredSize || filter.HasNeighbours());
        if (length >= kPartedTextSize || filtered)
            return CheckChunksInRanges(source, length, html, phrase, soundex, nearCount, wordsKept,
                                       filtered ? &filter : nullptr, stopped);
        CPartedCheck check(window, phrase, soundex, m_wordChars, nearCount, wordsKept);
        return CheckConvertedInParts(source, html, check, stopped);
    } catch (const CFileException&) {
        return PartedAnswer::kUndecided;
    }
}

CContentsCore::PartedAnswer CContentsCore::CheckBytesInParts(
    const CFile& source, std::uint64_t length, CPartedCheck& check,
    const std::atomic<bool>& stopped) const {
    for (std::uint64_t at = 0; at < length; at += kPart) {
        if (stopped) return PartedAnswer::kNo;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kPart, length - at));
        char* bytes = check.Room(n);
        if (source.ReadAt(bytes, n, at) != n || !IsPlainPart(bytes, n))
            return PartedAnswer::kUndecided;
        check.HoldsNoNul();
        const bool last = at + n == length;
        // Read as a whole, a file that changed meanwhile reads differently.
        if (last && source.GetLength() != length) return PartedAnswer::kUndecided;
        if (check.Add(n, last)) return PartedAnswer::kYes;
    }
    return PartedAnswer::kNo;
}

CContentsCore::PartedAnswer CContentsCore::CheckBytesInRanges(
    const CFile& source, std::uint64_t length, std::string_view phrase, bool soundex, int nearCount,
    std::size_t wordsKept, const std::atomic<bool>& stopped) const {
    const auto parts = static_cast<std::size_t>((length + kPart - 1) / kPart);
    return CheckInRanges(
        parts, kPartsPerRange,
        [&](std::size_t j, CPartedCheck& check) -> std::size_t {
            const std::uint64_t at = j * std::uint64_t(kPart);
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPart, length - at));
            char* bytes = check.Room(n);
            if (source.ReadAt(bytes, n, at) != n || !IsPlainPart(bytes, n)) return kNoPart;
            // Read as a whole, a file that changed meanwhile reads differently.
            if (j + 1 == parts && source.GetLength() != length) return kNoPart;
            check.HoldsNoNul();
            return n;
        },
        phrase, soundex, nearCount, wordsKept, stopped);
}

CContentsCore::PartedAnswer CContentsCore::CheckChunksInRanges(
    CFile& source, std::uint64_t length, bool html, std::string_view phrase, bool soundex,
    int nearCount, std::size_t wordsKept, CChunkFilter* filter,
    const std::atomic<bool>& stopped) const {
    // The file is read once, chunk by chunk as the pane's reader would take
    // it, to learn where each chunk's bytes lie (a decoded chunk starts with
    // the bytes of a character the one before cut) and how many HTML tags
    // the ones before it left open; its bytes are not decoded for that, nor
    // for the filter, since decoding keeps every ASCII byte in its order.
    struct Chunk {
        std::uint64_t at;     // where its bytes start in the file
        std::size_t bytes;    // how many
        std::size_t pending;  // of them the cut character's, kept back before
        bool decoded;
        int tagDepth;
    };
    std::vector<Chunk> chunks;
    {
        CChunkLayout layout(!m_bDosText, kChunkSize);
        CChunkLayout::Chunk chunk;
        auto& raw = ThreadChunk();
        int tagDepth = 0;
        for (;;) {
            if (stopped) return PartedAnswer::kNo;
            const std::size_t n = source.ReadAt(raw.get(), layout.NextSize(), layout.NextAt());
            if (!layout.Take(raw.get(), n, chunk)) break;
            chunks.push_back({chunk.at, chunk.bytes, chunk.pending, chunk.decoded, tagDepth});
            // A character cut by the file's end shows as a blank; one cut by
            // the chunk's end belongs to the next chunk.
            const bool blank = chunk.bytes == chunk.pending;
            const char* shown = blank ? " " : raw.get();
            const std::size_t count = blank ? 1 : chunk.bytes - chunk.cut;
            if (filter) filter->Add(shown, count, chunk.decoded, tagDepth);
            if (html) tagDepth = TagDepthAfter(shown, count, tagDepth);
        }
        if (layout.BytesTaken() != length || source.GetLength() != length)
            return PartedAnswer::kUndecided;
    }
    constexpr std::size_t kChunksPerRange = kPartsPerRange * kChunksPerPart;
    std::vector<PartRange> ranges;
    if (filter) {
        // Each chunk kept with the one before it, whose words a match may
        // start with (enough of them, or the text is checked whole); a long
        // run of kept chunks in ranges of the usual size.
        const std::vector<bool> kept = filter->Kept();
        for (std::size_t k = 0; k < kept.size(); ++k) {
            if (!kept[k]) continue;
            const std::size_t begin = k > 0 ? k - 1 : 0;
            if (!ranges.empty() && begin <= ranges.back().end) {
                if (k + 1 - ranges.back().begin > kChunksPerRange)
                    ranges.push_back({ranges.back().end, k + 1});
                else
                    ranges.back().end = k + 1;
            } else {
                ranges.push_back({begin, k + 1, begin > 0 ? wordsKept : 0});
            }
        }
    } else {
        ranges = EvenRanges(chunks.size(), kChunksPerRange);
    }
    return CheckRangeList(
        ranges, chunks.size(),
        [&](std::size_t k, CPartedCheck& check) -> std::size_t {
            const Chunk& c = chunks[k];
            auto& raw = ThreadChunk();
            if (source.ReadAt(raw.get(), c.bytes, c.at) != c.bytes) return kNoPart;
            std::size_t n = c.bytes;
            if (c.decoded) {
                // What the reader's decoder makes of the same bytes, the cut
                // character at the file's end a blank.
                CUtf8Decoder decoder;
                n = decoder.Decode(raw.get(), c.bytes);
                if (c.bytes == c.pending) n = decoder.Finish(raw.get());
            }
            const std::size_t room = ConvertedRoom(n);
            int tagDepth = c.tagDepth;
            return ConvertChunk(raw.get(), n, check.Room(room), room, &tagDepth, html);
        },
        phrase, soundex, nearCount, wordsKept, stopped);
}

CContentsCore::PartedAnswer CContentsCore::CheckInRanges(
    std::size_t parts, std::size_t partsPerRange, const PartLoader& load, std::string_view phrase,
    bool soundex, int nearCount, std::size_t wordsKept, const std::atomic<bool>& stopped) const {
    return CheckRangeList(EvenRanges(parts, partsPerRange), parts, load, phrase, soundex,
                          nearCount, wordsKept, stopped);
}

CContentsCore::PartedAnswer CContentsCore::CheckRangeList(const std::vector<PartRange>& list,
                                                          std::size_t parts, const PartLoader& load,
                                                          std::string_view phrase, bool soundex,
                                                          int nearCount, std::size_t wordsKept,
                                                          const std::atomic<bool>& stopped) const {
    const std::size_t ranges = list.size();
    std::vector<PartedAnswer> answers(ranges, PartedAnswer::kNo);
    // One range may hold one group of the phrase and another the next.
    std::vector<std::vector<std::string_view>> found(ranges);
    // The first range known to match: the ranges after it need not finish,
    // those before it must (one that cannot be checked so comes first).
    std::atomic<std::size_t> firstYes{ranges};
    ParallelCheck work;
    work.check = [&](std::size_t k, const std::atomic<bool>& done) {
        CPartedCheck check(ThreadWindow(), phrase, soundex, m_wordChars, nearCount, wordsKept);
        answers[k] = CheckRange(list[k], parts, load, wordsKept, check,
                                [&] { return stopped || done || firstYes < k; });
        found[k] = check.Found();
        if (answers[k] == PartedAnswer::kYes) {
            std::size_t first = firstYes;
            while (k < first && !firstYes.compare_exchange_weak(first, k)) {
            }
        }
        return true;
    };
    std::vector<CheckAnswer> ran;
    RunChecks(ranges, work, ran);
    if (stopped) return PartedAnswer::kNo;
    for (const PartedAnswer answer : answers)
        if (answer != PartedAnswer::kNo) return answer;
    std::vector<std::string_view> all;
    for (const auto& groups : found) all.insert(all.end(), groups.begin(), groups.end());
    return CPartedCheck::MatchesWithGroups(phrase, soundex, m_wordChars, nearCount, std::move(all))
               ? PartedAnswer::kYes
               : PartedAnswer::kNo;
}

CContentsCore::PartedAnswer CContentsCore::CheckRange(const PartRange& range, std::size_t parts,
                                                      const PartLoader& load, std::size_t wordsKept,
                                                      CPartedCheck& check,
                                                      const std::function<bool()>& cut) const {
    const std::size_t begin = range.begin;
    const std::size_t end = range.end;
    // A word that runs into the range from the one before belongs to that
    // one, whose check reads on past its end.
    bool inEarlierWord = begin > 0;
    // Word starts in the text after the range's end, and whether the text
    // so far ends in a word.
    std::size_t wordsAfter = 0;
    bool inWord = false;
    // Whether a word starts in the range: one where none does starts no
    // match, and need not read on over a long run without words to its end.
    bool ownWord = false;
    for (std::size_t j = begin; j < parts; ++j) {
        if (cut()) return PartedAnswer::kNo;
        std::size_t n = load(j, check);
        char* text = check.Room(0);
        // The matcher's text ends at a NUL, and so would every later range's.
        if (n == kNoPart || (!check.KnownToHoldNoNul() && std::memchr(text, 0, n)))
            return PartedAnswer::kUndecided;
        // Past the range's end the text is needed up to the word after the
        // words a match may reach (it may go on in the next part).
        bool enough = false;
        for (std::size_t i = 0; j >= end && i < n; ++i) {
            const bool word = IsWordChar(static_cast<BYTE>(text[i]));
            if (word && !inWord && ++wordsAfter > wordsKept + 2) {
                n = i;
                enough = true;
                break;
            }
            inWord = word;
        }
        if (n > 0) inWord = IsWordChar(static_cast<BYTE>(text[n - 1]));
        std::size_t skipped = 0;
        if (inEarlierWord) {
            while (skipped < n && IsWordChar(static_cast<BYTE>(text[skipped]))) ++skipped;
            inEarlierWord = skipped == n;
            std::memmove(text, text + skipped, n - skipped);
        }
        if (j == begin && range.firstWords > 0) {
            std::size_t words = 0;
            for (std::size_t i = 0; i < n - skipped && words < range.firstWords; ++i)
                words += IsWordChar(static_cast<BYTE>(text[i])) &&
                         (i == 0 || !IsWordChar(static_cast<BYTE>(text[i - 1])));
            if (words < range.firstWords) return PartedAnswer::kUndecided;
        }
        for (std::size_t i = 0; j < end && !ownWord && i < n - skipped; ++i)
            ownWord = IsWordChar(static_cast<BYTE>(text[i]));
        const bool last = j + 1 == parts && !enough;
        if (check.Add(n - skipped, last)) return PartedAnswer::kYes;
        if (enough) return check.Finish() ? PartedAnswer::kYes : PartedAnswer::kNo;
        if (last || check.Ended() || (j + 1 == end && !ownWord)) return PartedAnswer::kNo;
    }
    return PartedAnswer::kNo;
}

CContentsCore::PartedAnswer CContentsCore::CheckConvertedInParts(
    CFile& source, bool html, CPartedCheck& check, const std::atomic<bool>& stopped) const {
    CFileSource bytes(source);
    // As the pane's reader reads: UTF-8 decoded unless the DOS option is on.
    CChunkReader reader(!m_bDosText, kChunkSize);
    int tagDepth = 0;
    while (reader.Next(bytes, std::string())) {
        if (stopped) return PartedAnswer::kNo;
        const std::size_t room = ConvertedRoom(reader.Length());
        const std::size_t n =
            ConvertChunk(reader.Data(), reader.Length(), check.Room(room), room, &tagDepth, html);
        if (check.Add(n, false)) return PartedAnswer::kYes;
        if (check.Ended()) return PartedAnswer::kNo;
    }
    if (stopped) return PartedAnswer::kNo;
    return check.Add(0, true) ? PartedAnswer::kYes : PartedAnswer::kNo;
}
