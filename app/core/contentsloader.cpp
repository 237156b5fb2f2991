// The reader of CContentsCore: loads a file, an archive member or a folder
// listing into the display text.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "anchoredmatcher.h"
#include "base/cp1252.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "bytescan.h"
#include "contentscore.h"
#include "extract/bytesources.h"
#include "extract/chunkreader.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/lowercase.h"
#include "os/currentfolder.h"
#include "os/dirlist.h"
#include "os/errtext.h"
#include "os/largebuffer.h"
#include "parallelcheck.h"
#include "partedcheck.h"
#include "zip/zipmember.h"

namespace {

// Kept free behind the converted text for the closing note.
constexpr std::size_t kNoteRoom = 50;
constexpr std::size_t kFailureBufferSize = 200;
constexpr std::size_t kListingStart = 10000;
const char kUnableToRead[] = "Unable to Read - the system error was:\n\n";
const char kInterrupted[] = "Read interrupted by user";
const char kHalted[] = "\n** Read Halted by user **";
const char kBufferFull[] = "\n** Buffer Full **";
const char kClickToStop[] = " - click to stop";
const char kListingHeader[] = "Last Written Time\tFile Size \tAttributes \tFile Name\n\n";

// Fills a table text's "%d" and "%s" without handing it to printf.
std::string FillStatus(const std::string& format, std::uint64_t count, const std::string& path) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            out += std::to_string(count);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            out += path;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Once the read has ended there is nothing left to stop: the progress
// line keeps its count without the invitation.
void EndReadingStatus(std::string reading) {
    if (reading.empty()) return;
    const std::size_t invitation = reading.find(kClickToStop);
    if (invitation != std::string::npos) reading.erase(invitation, std::strlen(kClickToStop));
    GetTovrinApp()->SetStatusMessage(reading);
}

bool EndsWith(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The attribute letters of a listing line: system, hidden, directory,
// read-only, compressed, archive.
std::string AttributeLetters(const DirEntry& entry) {
    std::string letters;
    if (!entry.name.empty() && entry.name[0] == '.') letters += 'h';
    if (entry.type == EntryType::folder) letters += 'd';
    if (!entry.ownerWritable) letters += 'r';
    if (entry.type == EntryType::file) letters += 'a';
    return letters;
}

std::string ListingLine(const DirEntry& entry) {
    char when[64] = "";
    const std::time_t t = static_cast<std::time_t>(entry.mtime);
    if (const std::tm* local = std::localtime(&t))
        std::strftime(when, sizeof when, "%Y/%m/%d   %H:%M:%S", local);
    // The size column shows the low 32 bits as a signed number.
    const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.size));
    char fields[160];
    std::snprintf(fields, sizeof fields, "%-s  \t%-10d  \t%10s  \t", when, size,
                  AttributeLetters(entry).c_str());
    return fields + entry.name + "\n";
}

Utf8Verdict FirstUtf8Verdict(const char* bytes, std::size_t n) {
    for (std::size_t at = 0; at < n; at += CContentsCore::kChunkSize) {
        const Utf8Verdict verdict =
            JudgeUtf8(bytes + at, std::min<std::size_t>(CContentsCore::kChunkSize, n - at));
        if (verdict != Utf8Verdict::kUndecided) return verdict;
    }
    return Utf8Verdict::kUndecided;
}

}  // namespace

void CContentsCore::RemoveExtractedFile() {
    if (m_strExtractedFile.empty()) return;
    const std::string copy = m_strExtractedFile;
    m_strExtractedFile.clear();
    try {
        CFile::Remove(copy);
        if (CTovrinApp* app = PeekTovrinApp()) app->CleanTempDir();
    } catch (const CFileException&) {
        // The copy lies in our private temporary folder; a later clean-up of
        // that folder can still take it.
    }
}

void CContentsCore::ReportFailure(const std::string& text) {
    const std::string shown = text.substr(0, kFailureBufferSize - 1);
    SetText(shown, kFailureBufferSize);
}

bool CContentsCore::LoadFile(const std::string& path, bool outline, std::uint64_t maxBuffer) {
    const bool loaded = LoadText(path, outline, maxBuffer);
    OnTextLoaded();
    return loaded;
}

bool CContentsCore::LoadText(const std::string& path, bool outline, std::uint64_t maxBuffer) {
    RemoveExtractedFile();
    if (path.empty()) {
        ClearContents();
        return false;
    }
    // A drive-relative record's path is taken from the current folder.
    std::string file = os::AbsolutePath(path);
    const std::size_t archive = FindMemberArchive(file);
    if (archive != std::string::npos) {
        const std::string local = m_pArchive ? m_pArchive->ExtractZipMember(file, archive) : "";
        if (local.empty()) {
            // Never leave the previous file's text under this file's name.
            ReportFailure(std::string(kUnableToRead) +
                          "The archive member could not be extracted.");
            return false;
        }
        m_strExtractedFile = local;
        file = local;
    }
    if (EndsWith(file, "/")) return ListFolderContents(file);
    if (outline && (!m_pDoc || m_pDoc->GetSearchPhrase().empty())) {
        ClearContents();
        return true;
    }
    return LoadPlainFile(file, outline, maxBuffer);
}

bool CContentsCore::IsHiddenHtml(const std::string& path) const {
    // Lower case only for the name test: the file is opened as named.
    const std::string lower = LowerCaseCopy(path);
    return m_bHideHtml && lower.size() >= 4 &&
           lower.find(".htm", lower.size() >= 5 ? lower.size() - 5 : 0) != std::string::npos;
}

bool CContentsCore::LoadPlainFile(const std::string& path, bool outline, std::uint64_t maxBuffer) {
    std::string reading;  // the progress shown on the status line
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        m_bHtmlFile = IsHiddenHtml(path);
        const std::uint64_t length = file.GetLength();
        const std::uint64_t cap = maxBuffer ? ClampBufferSize(maxBuffer) : ReadMaxBufferSetting();
        // The closing note's room comes on top, so a small file fits whole.
        const std::uint64_t size =
            ClampBufferSize(std::min(length + length / 10 + kNoteRoom + 1, cap));
        ReplaceBuffer(static_cast<std::size_t>(size));

        char* out = m_pText.get();
        std::size_t room = m_nBufferSize - kNoteRoom;
        std::size_t written = 0;
        int tagDepth = 0;
        std::uint64_t bytesRead = 0;
        CFileSource source(file);
        // UTF-8 text is shown in the single-byte set the pane works in; the
        // DOS option reads the DOS code page instead.
        CChunkReader reader(!m_bDosText, kChunkSize);
        CTovrinApp* app = GetTovrinApp();
        while (reader.Next(source, std::string())) {
            const std::size_t n =
                ConvertChunk(reader.Data(), reader.Length(), out + written, room, &tagDepth);
            written += n;
            room -= n;
            bytesRead += reader.BytesRead();
            reading = FillStatus(LoadAppString(40064), bytesRead, path);
            app->SetStatusMessage(reading);
            const char* note = nullptr;
            if (app->IsStopRequested()) {
                note = kHalted;
            } else if (room <= 1) {
                AppMessageBoxId(40009);
                note = kBufferFull;
            }
            if (note) {
                std::memcpy(out + written, note, std::strlen(note) + 1);
                written += std::strlen(note);
                break;
            }
        }
        out[written] = 0;
        m_nTextLength = written;
        if (outline) FilterOutline();
        EndReadingStatus(reading);
        return true;
    } catch (const CUserException&) {
        ReportFailure(kInterrupted);
    } catch (const CFileException& e) {
        ReportFailure(kUnableToRead + (e.m_lOsError ? ErrnoText(e.m_lOsError) : e.what()));
    } catch (const std::bad_alloc&) {
        ReportFailure(kUnableToRead + ErrnoText(ENOMEM));
    }
    EndReadingStatus(reading);
    return false;
}

bool CContentsCore::ListFolderContents(const std::string& folder) {
    std::vector<DirEntry> entries;
    if (const int err = ListFolder(folder, entries); err != 0) {
        ReportFailure(kUnableToRead + ErrnoText(err));
        return false;
    }
    try {
        std::string text = kListingHeader;
        CTovrinApp* app = GetTovrinApp();
        for (const DirEntry& entry : entries) {
            if (app->IsStopRequested()) throw CUserException();
            text += ListingLine(entry);
        }
        SetText(text, std::max<std::size_t>(kListingStart, text.size() + 1));
        return true;
    } catch (const CUserException&) {
        ReportFailure(kInterrupted);
    } catch (const std::bad_alloc&) {
        ReportFailure(kUnableToRead + ErrnoText(ENOMEM));
    }
    return false;
}

bool CContentsCore::ReadWholeText(const std::string& path, std::string& text) {
    text.clear();
    if (path.empty()) return false;
    std::string file = os::AbsolutePath(path);
    if (EndsWith(file, "/")) {
        // A folder's listing is never cut at the buffer: the pane's own will do.
        if (!LoadFile(file, false, 0)) return false;
        text.assign(GetTextView());
        return true;
    }
    // An archive member is read from a copy of its own, so that the member
    // the pane shows keeps its copy.
    std::string copy;
    const std::size_t archive = FindMemberArchive(file);
    if (archive != std::string::npos) {
        copy = m_pArchive ? m_pArchive->ExtractZipMember(file, archive) : "";
        if (copy.empty()) return false;
        file = copy;
    }
    struct RemoveCopy {
        const std::string& path;
        ~RemoveCopy() {
            if (path.empty()) return;
            try {
                CFile::Remove(path);
                if (CTovrinApp* app = PeekTovrinApp()) app->CleanTempDir();
            } catch (const CFileException&) {
                // It lies in our private temporary folder, cleaned later.
            }
        }
    } removeCopy{copy};
    WholeText whole;
    if (!ReadPlainWholeText(file, whole, [] { return GetTovrinApp()->IsStopRequested(); }))
        return false;
    text.assign(whole.View());
    return true;
}

template <class StopTest>
bool CContentsCore::ReadPlainWholeText(const std::string& file, WholeText& whole,
                                       StopTest stopRequested, bool wordsOnly,
                                       const TextProbe& settles) const {
    os::CLargeBuffer& text = whole.text;
    text.Clear();
    whole.rawIsText = false;
    whole.rawIsStart = false;
    whole.settled = false;
    const std::function<void()> checkStop = [&] {
        if (stopRequested()) throw CUserException();
    };
    try {
        CFile source(file, CFile::modeRead | CFile::shareDenyNone);
        const bool html = IsHiddenHtml(file);
        const std::uint64_t length = source.GetLength();
        whole.rawIsFile = false;
        if (wordsOnly && !html && ReadWordsAsTheyStand(source, length, whole, checkStop, settles))
            return true;
        // The reader decodes UTF-8 when the first of its chunks with a byte
        // above 0x7F is UTF-8: then the fixed chunks below would be converted
        // in vain, and the bytes read so far may tell.
        const bool decoded =
            !m_bDosText && whole.rawIsStart &&
            FirstUtf8Verdict(whole.raw.Data(), whole.raw.Size()) == Utf8Verdict::kUtf8;
        // The bytes read for that are read from memory here.
        CFileSource fileBytes(source);
        CMemorySource memoryBytes(whole.raw.Data(), whole.rawIsFile ? whole.raw.Size() : 0);
        CByteSource& bytes = whole.rawIsFile ? static_cast<CByteSource&>(memoryBytes) : fileBytes;
        CChunkReader reader(!m_bDosText, kChunkSize);
        if (length >= kPartedTextSize) {
            // The chunks of a large file are converted on several threads:
            // read there too when they lie at fixed places, else (decoded
            // UTF-8, or HTML, whose tags run on from chunk to chunk) read in
            // order first.
            if (!html && !decoded && ConvertFixedChunks(source, length, whole, checkStop))
                return true;
            os::CLargeBuffer& raw = whole.raw;
            raw.Clear();
            whole.rawIsFile = whole.rawIsStart = false;
            raw.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(length + 64, 1u << 30)));
            std::vector<std::size_t> ends;  // where each chunk ends in raw
            // With settles, the chunks of the file's first part convert here
            // in order, so that a match early in it ends the read.
            CTextProbing probing(settles);
            std::size_t converted = 0;  // chunks converted so far
            int tagDepth = 0;
            while (reader.Next(fileBytes, std::string())) {
                raw.Append(reader.Data(), reader.Length());
                ends.push_back(raw.Size());
                if (probing.IsOn() && raw.Size() - reader.Length() < kProbedPart) {
                    AppendConverted(raw.Data() + raw.Size() - reader.Length(), reader.Length(),
                                    &tagDepth, html, text);
                    converted = ends.size();
                    if (probing.Settles(*this, text)) {
                        whole.settled = true;
                        return true;
                    }
                }
                checkStop();
            }
            ConvertInParts(raw.Data(), ends, converted, tagDepth, html, whole, checkStop);
            return true;
        }
        // The text is about as long as the file (a guess of at most 1 GiB,
        // the text grows past it when need be) and each chunk converts
        // straight into it.
        const std::size_t chunkRoom = ConvertedRoom(kChunkSize);
        text.Reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(length + length / 8 + chunkRoom, 1u << 30)));
        int tagDepth = 0;
        CTextProbing probing(settles);
        while (reader.Next(bytes, std::string())) {
            AppendConverted(reader.Data(), reader.Length(), &tagDepth, html, text);
            if (probing.Settles(*this, text)) {
                whole.settled = true;
                return true;
            }
            checkStop();
        }
        return true;
    } catch (const CFileException&) {
        text.Clear();
        return false;
    }
}

bool CContentsCore::ReadWordsAsTheyStand(const CFile& source, std::uint64_t length,
                                         WholeText& whole, const std::function<void()>& checkStop,
                                         const TextProbe& settles) const {
    if (!BlanksEndWords()) return false;
    // A length of 0 may hide text (a file the system makes as it is read):
    // the reader reads such a file to its end.
    if (length == 0 || length > (std::uint64_t(1) << 30)) return false;
    const std::size_t size = static_cast<std::size_t>(length);
    os::CLargeBuffer& raw = whole.raw;
    raw.Clear();
    raw.Resize(size + 1);
    BYTE* bytes = reinterpret_cast<BYTE*>(raw.Data());
    // Read in parts on several threads; each part is judged as it comes.
    constexpr std::size_t kPart = 16 * kChunkSize;
    const std::size_t parts = (size + kPart - 1) / kPart;
    std::atomic<bool> complete{true};
    auto readPart = [&](std::size_t k) {
        const std::size_t at = k * kPart;
        const std::size_t n = std::min(kPart, size - at);
        if (source.ReadAt(bytes + at, n, at) != n) complete = false;
        return complete && IsPlainText(bytes + at, n);
    };
    // The reader's chunks of such a file start every kChunkSize bytes, and
    // one that starts as RTF is converted as RTF.
    auto noRtf = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = (from + kChunkSize - 1) / kChunkSize * kChunkSize; at + 5 <= to;
             at += kChunkSize)
            if (std::memcmp(bytes + at, "{\\rtf", 5) == 0) return false;
        return true;
    };
    bool plain = true;
    std::size_t first = 0;  // parts read before the others
    if (parts == 1 || settles) {
        checkStop();
        plain = readPart(0) && noRtf(0, std::min(kPart, size));
        first = 1;
    }
    if (plain && parts > 1 && settles && SettledByPart(whole, std::min(kPart, size), settles))
        return true;
    // A first part that is not plain leaves the others unread.
    const bool allRead = plain || parts == first;
    if (plain && parts > first) {
        ParallelCheck work;
        work.check = [&](std::size_t k, const std::atomic<bool>& stopped) {
            checkStop();
            return !stopped && readPart(first + k);
        };
        std::vector<CheckAnswer> answers;
        RunChecks(parts - first, work, answers);
        for (const CheckAnswer answer : answers) plain = plain && answer != CheckAnswer::kNo;
        plain = plain && noRtf(kPart * first, size);
    }
    const bool unchanged = complete && source.GetLength() == length;
    const std::size_t kept = allRead ? size : std::min(kPart, size);
    raw.Data()[kept] = 0;
    raw.Resize(unchanged ? kept : 0);
    whole.rawIsStart = unchanged;
    whole.rawIsFile = unchanged && allRead;
    whole.rawIsText = whole.rawIsFile && plain;
    return whole.rawIsText;
}

void CContentsCore::AppendConverted(char* chunk, std::size_t n, int* tagDepth, bool html,
                                    os::CLargeBuffer& text) const {
    const std::size_t room = ConvertedRoom(n);
    const std::size_t size = text.Size();
    text.Reserve(size + room);
    text.Resize(size + ConvertChunk(chunk, n, text.Data() + size, room, tagDepth, html));
}

std::size_t CContentsCore::WordsSettle(char* text, std::size_t n, const TextProbe& settles) const {
    // A match is judged only over whole words: they end before the last
    // byte that cannot stand in a word.
    std::size_t cut = n;
    while (cut > 0 && IsWordChar(static_cast<BYTE>(text[cut - 1]))) --cut;
    if (cut == 0) return 0;
    --cut;
    const char kept = text[cut];
    text[cut] = 0;  // the matcher's text ends at a NUL
    const bool found = settles(std::string_view(text, cut));
    text[cut] = kept;
    return found ? cut : 0;
}

bool CContentsCore::SettledByPart(WholeText& whole, std::size_t n, const TextProbe& settles) const {
    const std::size_t cut = WordsSettle(whole.raw.Data(), n, settles);
    if (cut == 0) return false;
    whole.raw.Data()[cut] = 0;
    whole.raw.Resize(cut);
    whole.rawIsFile = whole.rawIsStart = false;
    whole.rawIsText = true;
    whole.settled = true;
    return true;
}

bool CContentsCore::CTextProbing::Settles(const CContentsCore& core, os::CLargeBuffer& text) {
    if (!m_pSettles || text.Size() < m_nNext) return false;
    // Asked again each time the text has doubled: a text that never
    // matches costs at most one more match over it.
    m_nNext = 2 * text.Size();
    return core.WordsSettle(text.Data(), text.Size(), *m_pSettles) != 0;
}

int CContentsCore::TagDepthAfter(const char* chunk, std::size_t n, int depth) {
    // A "<P>" or "<br>" the converter turns into a line break leaves the
    // depth as these counts do, and nothing else it skips holds '<' or '>'.
    return ::TagDepthAfter(reinterpret_cast<const BYTE*>(chunk), n, depth);
}

void CContentsCore::ConvertChunks(std::size_t first, std::size_t count,
                                  const std::function<std::size_t(std::size_t)>& bytes,
                                  const std::function<std::size_t(std::size_t, char*)>& load,
                                  const std::vector<int>& tagDepths, bool html,
                                  const std::function<void()>& checkStop, WholeText& whole) const {
    // Chunk k's text goes to its own place in one buffer, a little longer
    // than its bytes (a text is seldom longer), then moves down to follow
    // the one before it. A chunk that fills its place is converted again
    // into room for twice its bytes (the most a chunk's text can take) of
    // its own, so the buffer's fresh pages stay few.
    auto placeFor = [&](std::size_t k) { return bytes(k) + bytes(k) / 8 + 64; };
    os::CLargeBuffer& out = whole.text;
    if (first == 0) out.Clear();
    const std::size_t kept = out.Size();  // the text of the chunks before first
    std::vector<std::size_t> at(count + 1, kept);
    for (std::size_t k = first; k < count; ++k) at[k + 1] = at[k] + placeFor(k);
    out.Reserve(at.back() + 1);
    std::vector<std::size_t> written(count, 0);
    std::vector<std::unique_ptr<char[]>> wide(count);
    ParallelCheck work;
    work.check = [&](std::size_t j, const std::atomic<bool>&) {
        const std::size_t k = first + j;
        // The pool's threads are kept, and so is each one's chunk buffer.
        thread_local std::unique_ptr<char[]> chunk;
        thread_local std::size_t chunkSize = 0;
        if (chunkSize < bytes(k) || !chunk) {
            chunkSize = std::max<std::size_t>(bytes(k), kChunkSize);
            chunk = std::make_unique_for_overwrite<char[]>(chunkSize);
        }
        auto convert = [&](char* dest, std::size_t room) {
            // The conversion may change the chunk: it is loaded each time.
            const std::size_t n = load(k, chunk.get());
            int tagDepth = tagDepths.empty() ? 0 : tagDepths[k];
            return ConvertChunk(chunk.get(), n, dest, room, &tagDepth, html);
        };
        written[k] = convert(out.Data() + at[k], placeFor(k));
        if (written[k] + 1 >= placeFor(k)) {
            const std::size_t room = ConvertedRoom(bytes(k));
            wide[k] = std::make_unique_for_overwrite<char[]>(room);
            written[k] = convert(wide[k].get(), room);
        }
        return true;
    };
    if (checkStop) work.progress = [&](std::size_t, std::size_t) { checkStop(); };
    std::vector<CheckAnswer> answers;
    RunChecks(count - first, work, answers);
    // Moved down in order, a text never lands on one not yet moved unless a
    // longer one came before it: then all go to a buffer of their own.
    std::size_t size = kept;
    bool inPlace = true;
    for (std::size_t k = first; k < count; ++k) {
        size += written[k];
        inPlace = inPlace && size <= at[k + 1];
    }
    auto from = [&](std::size_t k) { return wide[k] ? wide[k].get() : out.Data() + at[k]; };
    if (inPlace) {
        size = kept;
        for (std::size_t k = first; k < count; ++k) {
            std::memmove(out.Data() + size, from(k), written[k]);
            size += written[k];
        }
    } else {
        os::CLargeBuffer text;
        text.Reserve(size + 1);
        text.Append(out.Data(), kept);
        for (std::size_t k = first; k < count; ++k) text.Append(from(k), written[k]);
        out = std::move(text);
    }
    out.Data()[size] = 0;
    out.Resize(size);
}

bool CContentsCore::ConvertFixedChunks(const CFile& source, std::uint64_t length, WholeText& whole,
                                       const std::function<void()>& checkStop) const {
    // The reader takes whole chunks of kChunkSize bytes from a file it does
    // not decode, so chunk k is the file's bytes from k * kChunkSize on.
    const std::size_t count = static_cast<std::size_t>((length + kChunkSize - 1) / kChunkSize);
    auto bytes = [&](std::size_t k) {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(kChunkSize, length - k * std::uint64_t(kChunkSize)));
    };
    std::vector<std::size_t> read(count, 0);
    std::vector<Utf8Verdict> verdicts(count, Utf8Verdict::kUndecided);
    const bool judged = !m_bDosText;
    ConvertChunks(
        0, count, bytes,
        [&](std::size_t k, char* chunk) {
            if (whole.rawIsFile) {
                std::memcpy(chunk, whole.raw.Data() + k * kChunkSize, bytes(k));
                read[k] = bytes(k);
            } else {
                read[k] = source.ReadAt(chunk, bytes(k), k * std::uint64_t(kChunkSize));
            }
            if (judged) verdicts[k] = JudgeUtf8(chunk, read[k]);
            return read[k];
        },
        {}, false, checkStop, whole);
    // A file that changed meanwhile, or that the reader would decode as
    // UTF-8 (its first chunk with a byte above 0x7F decides), is read in
    // order instead.
    bool fixed = source.GetLength() == length;
    for (std::size_t k = 0; k < count && fixed; ++k) fixed = read[k] == bytes(k);
    for (const Utf8Verdict verdict : verdicts) {
        if (verdict == Utf8Verdict::kUtf8) fixed = false;
        if (verdict != Utf8Verdict::kUndecided) break;
    }
    if (!fixed) whole.text.Clear();
    return fixed;
}

void CContentsCore::ConvertInParts(char* raw, const std::vector<std::size_t>& ends,
                                   std::size_t first, int tagDepth, bool html, WholeText& whole,
                                   const std::function<void()>& checkStop) const {
    auto begin = [&](std::size_t k) { return k ? ends[k - 1] : 0; };
    // Each chunk of HTML starts inside as many tags as the ones before it
    // left open.
    std::vector<int> tagDepths;
    if (html && first < ends.size()) {
        tagDepths.assign(ends.size(), 0);
        tagDepths[first] = tagDepth;
        for (std::size_t k = first; k + 1 < ends.size(); ++k)
            tagDepths[k + 1] = TagDepthAfter(raw + begin(k), ends[k] - begin(k), tagDepths[k]);
    }
    ConvertChunks(
        first, ends.size(), [&](std::size_t k) { return ends[k] - begin(k); },
        [&](std::size_t k, char* chunk) {
            std::memcpy(chunk, raw + begin(k), ends[k] - begin(k));
            return ends[k] - begin(k);
        },
        tagDepths, html, checkStop, whole);
}

bool CContentsCore::NeedsPaneToCheck(const std::string& path) {
    return path.empty() || EndsWith(path, "/") || FindMemberArchive(path) != std::string::npos;
}

bool CContentsCore::CheckPlainFileMatches(const std::string& path, std::string_view phrase,
                                          bool soundex, int nearCount,
                                          const std::atomic<bool>& stopped) const {
    const std::size_t wordsKept = CPartedCheck::WordsKept(phrase, soundex, m_wordChars, nearCount);
    if (wordsKept != CPartedCheck::npos) {
        const PartedAnswer answer =
            CheckInParts(os::AbsolutePath(path), phrase, soundex, nearCount, wordsKept, stopped);
        if (answer != PartedAnswer::kUndecided) return answer == PartedAnswer::kYes;
    }
    WholeText whole = TakeSpareText();
    struct GiveBack {
        const CContentsCore& core;
        WholeText& whole;
        ~GiveBack() { core.KeepSpareText(std::move(whole)); }
    } giveBack{*this, whole};
    auto matches = [&](std::string_view text) {
        return CAnchoredMatcher(text, m_wordChars, nearCount).EvaluatePhrase(true, phrase, soundex);
    };
    try {
        // A match stays a match in the rest of the text (the groups are only
        // joined by AND and OR), so one early in a large file answers.
        if (!ReadPlainWholeText(
                os::AbsolutePath(path), whole, [&] { return stopped.load(); }, true, matches))
            return false;
    } catch (const CUserException&) {
        return false;
    }
    return whole.settled || matches(whole.View());
}

CContentsCore::WholeText CContentsCore::TakeSpareText() const {
    std::lock_guard<std::mutex> lock(m_spareLock);
    if (m_spareTexts.empty()) return WholeText();
    WholeText whole = std::move(m_spareTexts.back());
    m_spareTexts.pop_back();
    return whole;
}

void CContentsCore::KeepSpareText(WholeText&& whole) const {
    whole.text.Clear();
    std::lock_guard<std::mutex> lock(m_spareLock);
    m_spareTexts.push_back(std::move(whole));
}

void CContentsCore::ReleaseSpareTexts() {
    std::lock_guard<std::mutex> lock(m_spareLock);
    m_spareTexts.clear();
}
