// CContentsCore: the part of the contents pane that holds no widget. It owns
// the display text (one NUL-terminated single-byte buffer in which '\n' is the
// only line separator, HTML markup hidden, RTF control words dropped, binary
// runs removed), the pane's word-character and punctuation tables, its HTML
// entity names and its display settings; it loads a file, folder or archive
// member into that text (reader and display converter) and matches phrases in
// it (text matcher). The Qt pane derives from it and adds drawing, selection,
// scrolling and input; it keeps its positions into the text and resets them
// in OnTextReplaced. CDetachedContentsView is the core alone.
// The core owns its buffer and the temporary copy of an archive member it
// shows; it does not own the document or archive links (see contentslinks.h),
// which must outlive it or be reset to null. The application object
// (GetTovrinApp) must be installed while files are loaded.
// User-interface thread only, except where a member says otherwise.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/types.h"
#include "contentslinks.h"
#include "os/largebuffer.h"

class CFile;

class CChunkFilter;
class CPartedCheck;

class CContentsCore {
public:
    static constexpr std::size_t npos = std::string::npos;
    // Bounds of the display buffer, whatever the setting or a caller asks.
    static constexpr std::uint64_t kMinBuffer = 500;
    static constexpr std::uint64_t kMaxBufferLimit = 256u << 20;
    static constexpr std::uint64_t kDefaultMaxBuffer = 1000000;
    // Bytes read per chunk; every chunk is converted on its own.
    static constexpr std::size_t kChunkSize = 0xFFFF;
    // From this size on, a whole-text read of a file converts its chunks on
    // several threads.
    static constexpr std::uint64_t kPartedTextSize = 1u << 20;
    // The user's settings of the pane, and the widths before any is chosen.
    static constexpr char kSettingsSection[] = "Contents View";
    static constexpr int kDefaultTabWidth = 4;
    static constexpr int kDefaultWordWrap = 80;

    // Reads Outline, HideHtml and NotFoundAtTop from "Contents View" and
    // builds both character tables and the entity map.
    CContentsCore();
    virtual ~CContentsCore();
    CContentsCore(const CContentsCore&) = delete;
    CContentsCore& operator=(const CContentsCore&) = delete;

    void SetDocLink(CContentsDocLink* doc) { m_pDoc = doc; }
    CContentsDocLink* GetDocLink() const { return m_pDoc; }
    void SetArchiveLink(CArchiveMemberLink* archive) { m_pArchive = archive; }

    // The display text; never null once cleared or loaded (null before).
    const char* GetText() const { return m_pText.get(); }
    std::size_t GetTextLength() const { return m_nTextLength; }
    std::string_view GetTextView() const { return {m_pText ? m_pText.get() : "", m_nTextLength}; }

    // Loading (reader). Replaces the text with that of path: a file, a
    // folder given with a trailing '/', or an archive member given as the
    // archive's path, '/' and the member's path. maxBuffer 0 takes the
    // "MaxBuffer" setting. True when the load went to its end (also when the
    // user stopped it or the buffer filled); false for an empty path or when
    // the file, member or folder could not be read, the text then holding why.
    bool LoadFile(const std::string& path, bool outline, std::uint64_t maxBuffer);
    // Frees the text and makes it empty (200 bytes of buffer).
    void ClearContents();
    // The local copy of the archive member being shown; empty for a file.
    std::string GetExtractedFile() const { return m_strExtractedFile; }

    // Conversion (display converter). Converts n raw bytes of one chunk (the
    // chunk may be changed in place) into display text at out, writing at most
    // room - 1 characters and a NUL; returns the characters written.
    // tagDepth is the HTML tag nesting, kept by the caller across chunks.
    std::size_t ConvertChunk(char* chunk, std::size_t n, char* out, std::size_t room,
                             int* tagDepth) const;
    // As above for a file whose HTML is hidden when html is set, whatever
    // file the pane shows; callable from any thread.
    std::size_t ConvertChunk(char* chunk, std::size_t n, char* out, std::size_t room,
                             int* tagDepth, bool html) const;
    // The room that n raw bytes' text can take at most: twice the bytes (a
    // line break after every character at the narrowest wrap) and the NUL.
    static constexpr std::size_t ConvertedRoom(std::size_t n) { return 2 * n + 64; }
    // The character of an HTML entity name (the text between '&' and ';').
    BYTE LookupEntity(std::string_view name) const;
    void BuildWordCharTable();

    // Matching (text matcher), over the display text.
    void RewritePhrase(std::string& phrase) const;
    std::size_t FindPhrase(std::size_t start, std::string_view pattern, bool soundex, int limit,
                           bool backward) const;
    bool EvaluatePhrase(bool value, std::string_view phrase, bool soundex) const;
    bool MatchWord(std::size_t textPos, std::string_view pattern, std::size_t patternPos,
                   bool soundex) const;
    // Keeps only the lines that hold a match of the document's phrase.
    void FilterOutline();
    // The text on show is the outline of phrase, sought sound-alike or not
    // (the document's phrase may have changed since it was made).
    bool IsOutlineOf(const std::string& phrase, bool soundex) const {
        return m_strOutlinePhrase == phrase && m_bOutlineSoundex == soundex && !phrase.empty();
    }
    // Evaluates the rewritten phrase over the whole display text of path,
    // read on its own (the shown text and the buffer's cap stay as they
    // are; only a folder is listed into the pane); false when it cannot be
    // read. A stop request or a lack of memory passes on as its exception.
    bool CheckFileMatches(const std::string& path, std::string_view phrase, bool soundex);
    // True when CheckFileMatches of path needs this thread (a folder or an
    // archive member); any other path can go to CheckPlainFileMatches.
    static bool NeedsPaneToCheck(const std::string& path);
    // CheckFileMatches of a file that NeedsPaneToCheck does not claim, from
    // any thread while the settings stay unchanged; nearCount is the
    // document's. Answers false when stopped is set on the way; a lack of
    // memory passes on as its exception.
    bool CheckPlainFileMatches(const std::string& path, std::string_view phrase, bool soundex,
                               int nearCount, const std::atomic<bool>& stopped) const;
    // Frees the texts that CheckPlainFileMatches keeps for its next files
    // (their pages are filled once per thread instead of once per file):
    // the near filter calls it when it is done.
    void ReleaseSpareTexts();
    // The display text of a file, an archive member or a folder listing,
    // whole, as LoadFile would show it without a cap; false (text empty)
    // when it cannot be read.
    bool ReadWholeText(const std::string& path, std::string& text);
    // Loads path and returns the display text as it then stands.
    std::string GetFileText(const std::string& path, bool outline, std::uint64_t maxBuffer);

    // Settings. The character setters rebuild the word-character table; none
    // reloads the text.
    void SetLanguageFlags(DWORD flags);
    void SetDosText(bool on);
    void SetAddedCharacters(const std::string& chars);
    void SetTabWidth(int width) { m_nTabWidth = width; }
    // Below 1 counts as 1, so tab stops never divide by zero.
    int GetTabWidth() const { return m_nTabWidth < 1 ? 1 : m_nTabWidth; }
    void SetWordWrap(int column) { m_nWordWrap = column; }
    int GetWordWrap() const { return m_nWordWrap; }
    void SetOutlineFlag(bool on) { m_bOutline = on; }
    bool IsOutline() const { return m_bOutline; }
    void SetHideHtmlFlag(bool on) { m_bHideHtml = on; }
    bool IsHideHtml() const { return m_bHideHtml; }
    bool IsNotFoundAtTop() const { return m_bNotFoundAtTop; }
    bool IsHtmlFile() const { return m_bHtmlFile; }
    DWORD GetLanguageFlags() const { return m_dwLanguageFlags; }
    bool IsDosText() const { return m_bDosText; }
    bool IsWordChar(BYTE c) const { return m_wordChars[c] != 0; }
    bool IsPunctChar(BYTE c) const { return m_punctChars[c] != 0; }
    const BYTE* GetWordChars() const { return m_wordChars; }
    int GetNearCount() const;

    // The largest display buffer: the "MaxBuffer" setting, clamped.
    static std::uint64_t ReadMaxBufferSetting();
    static std::uint64_t ClampBufferSize(std::uint64_t size);

protected:
    // Called whenever the buffer was replaced: every position into the old
    // text is gone and the view belongs at the top.
    virtual void OnTextReplaced() {}
    // Called when a load has ended, whatever its outcome: the text is
    // complete now (it may have been shown while it was still empty).
    virtual void OnTextLoaded() {}

private:
    bool LoadText(const std::string& path, bool outline, std::uint64_t maxBuffer);
    void ReplaceBuffer(std::size_t size);
    void SetText(std::string_view text, std::size_t bufferSize);
    void RemoveExtractedFile();
    bool LoadPlainFile(const std::string& path, bool outline, std::uint64_t maxBuffer);
    // The whole display text of a plain file; stopRequested() is asked
    // after every chunk and ends the read with a CUserException. False (text
    // empty) when the file cannot be read.
    // A file's whole display text, in a buffer whose pages the near check
    // reuses from file to file.
    struct WholeText {
        os::CLargeBuffer text;
        // A file's bytes: of a large file read in order before its parts
        // convert, or standing for the text (rawIsText).
        os::CLargeBuffer raw;
        bool rawIsText = false;
        bool rawIsFile = false;  // raw holds the file's bytes as they were read
        bool rawIsStart = false;  // raw holds the file's first bytes (all when rawIsFile)
        // The text so far already answers the check: the rest was not read.
        bool settled = false;
        std::string_view View() const {
            const os::CLargeBuffer& shown = rawIsText ? raw : text;
            return std::string_view(shown.Data(), shown.Size());
        }
    };
    // Asked with the text of a file's beginning (followed by a NUL, ending
    // between words); true when a match there already answers the check.
    using TextProbe = std::function<bool(std::string_view)>;
    // wordsOnly: only the words of the text matter (the near check), so a
    // file whose words are its bytes' words may stand as it is; then
    // stopRequested may be asked on any thread, and settles (when set) may
    // end the read of a large file after its first part (whole.settled).
    template <class StopTest>
    bool ReadPlainWholeText(const std::string& file, WholeText& whole, StopTest stopRequested,
                            bool wordsOnly = false, const TextProbe& settles = {}) const;
    // Reads a file without HTML whole into whole.raw and tells whether its
    // words are those of its display text: every byte printable ASCII, a tab
    // or a line end, and no chunk converted as RTF. The converter then only
    // changes what stands between words (blanks, punctuation, line breaks),
    // which no match looks at. False when they are not, or the file changed.
    // checkStop is called before each part is read, on any thread, and may
    // throw. With settles, the first part is read and asked first.
    bool ReadWordsAsTheyStand(const CFile& source, std::uint64_t length, WholeText& whole,
                              const std::function<void()>& checkStop,
                              const TextProbe& settles) const;
    // Asks settles about the words of whole.raw's first n bytes; when they
    // answer the check, raw is cut to them and whole is settled.
    bool SettledByPart(WholeText& whole, std::size_t n, const TextProbe& settles) const;
    // Converts chunks first to count - 1 of a file on several threads into
    // whole's buffer, after the text there (that of the chunks before first;
    // none when first is 0): chunk k has at most bytes(k) bytes, which
    // load(k, dest) puts at dest and counts, and starts inside tagDepths[k]
    // HTML tags (none when tagDepths is empty); checkStop (may be empty) is
    // called on this thread meanwhile and may throw.
    void ConvertChunks(std::size_t first, std::size_t count, const std::function<std::size_t(std::size_t)>& bytes,
                       const std::function<std::size_t(std::size_t, char*)>& load,
                       const std::vector<int>& tagDepths, bool html,
                       const std::function<void()>& checkStop, WholeText& whole) const;
    // The display text of a large file without HTML read and converted on
    // several threads, chunk by chunk, into whole's buffer; checkStop is
    // called on this thread meanwhile and may throw. False when the file
    // turns out to be one the reader decodes (UTF-8) or it changed
    // meanwhile: it must then be read in order.
    bool ConvertFixedChunks(const CFile& source, std::uint64_t length, WholeText& whole,
                            const std::function<void()>& checkStop) const;
    // The display text of a file whose chunks, as the reader gave them, lie
    // one after the other in raw, chunk k ending at ends[k], into whole's
    // buffer, which holds the text of the chunks before first already (they
    // left tagDepth tags open); the chunks are converted on several threads
    // (raw may be changed in place), with HTML hidden when html is set;
    // checkStop is called on this thread meanwhile and may throw.
    void ConvertInParts(char* raw, const std::vector<std::size_t>& ends, std::size_t first,
                        int tagDepth, bool html, WholeText& whole,
                        const std::function<void()>& checkStop) const;
    // Asks settles about the words of text[0, n) (they end before its last
    // byte that cannot stand in a word); where they end when they answer the
    // check, else 0. text is as it was afterwards.
    std::size_t WordsSettle(char* text, std::size_t n, const TextProbe& settles) const;
    // Converts chunk[0, n) onto the end of text.
    void AppendConverted(char* chunk, std::size_t n, int* tagDepth, bool html,
                         os::CLargeBuffer& text) const;
    // The near check's questions to a text as it grows in order: asked when
    // it has doubled since the last time, from kProbedStart bytes on.
    class CTextProbing {
    public:
        explicit CTextProbing(const TextProbe& settles)
            : m_pSettles(settles ? &settles : nullptr) {}
        bool IsOn() const { return m_pSettles != nullptr; }
        // Whether a match over the text so far answers the check.
        bool Settles(const CContentsCore& core, os::CLargeBuffer& text);

    private:
        const TextProbe* m_pSettles;
        std::size_t m_nNext = kProbedStart;
    };
    static constexpr std::size_t kProbedStart = 128 * 1024;
    // How much of a large file converts in order first, for its questions.
    static constexpr std::size_t kProbedPart = std::size_t(1) << 20;
    // The HTML tag depth after the converter has gone through a chunk that
    // began at depth.
    static int TagDepthAfter(const char* chunk, std::size_t n, int depth);
    // The near check of a file in parts through a small buffer of this
    // thread's (a bounded chain's match never reaches back further than
    // wordsKept words): kUndecided when the file must be checked over its
    // whole text instead (a large file that needs converting, one that
    // cannot be read or changed meanwhile). kNo when stopped.
    enum class PartedAnswer { kYes, kNo, kUndecided };
    PartedAnswer CheckInParts(const std::string& file, std::string_view phrase, bool soundex,
                              int nearCount, std::size_t wordsKept,
                              const std::atomic<bool>& stopped) const;
    // A text without HTML whose words are its bytes' words (see
    // ReadWordsAsTheyStand), given as it is read; kUndecided at the first
    // part that is not such a text.
    PartedAnswer CheckBytesInParts(const CFile& source, std::uint64_t length, CPartedCheck& check,
                                   const std::atomic<bool>& stopped) const;
    // The same for a large file, its ranges on several threads.
    PartedAnswer CheckBytesInRanges(const CFile& source, std::uint64_t length,
                                    std::string_view phrase, bool soundex, int nearCount,
                                    std::size_t wordsKept, const std::atomic<bool>& stopped) const;
    // A text converted in ranges of the reader's chunks on several threads:
    // a large one whole; with a filter (see CChunkFilter), only the chunks
    // that may hold a match and the words around them, whatever its size.
    PartedAnswer CheckChunksInRanges(CFile& source, std::uint64_t length, bool html,
                                     std::string_view phrase, bool soundex, int nearCount,
                                     std::size_t wordsKept, CChunkFilter* filter,
                                     const std::atomic<bool>& stopped) const;
    // The filter of the chunks of a text for a phrase; unusable where a
    // chunk's bytes cannot tell what its converted text holds.
    CChunkFilter MakeChunkFilter(std::string_view phrase, bool soundex, int nearCount,
                                 bool html) const;
    // Puts part j of a text at check.Room and counts its bytes; kNoPart when
    // the text must be checked whole instead. Called on any thread.
    using PartLoader = std::function<std::size_t(std::size_t j, CPartedCheck& check)>;
    static constexpr std::size_t kNoPart = static_cast<std::size_t>(-1);
    // Parts [begin, end) of a text whose matches starting there a range
    // check answers for. firstWords: the words its first part must hold
    // after any word it continues (the matches with a word in the parts
    // after it start there), or the text is checked whole.
    struct PartRange {
        std::size_t begin;
        std::size_t end;
        std::size_t firstWords = 0;
    };
    // parts parts in ranges of partsPerRange, one after the other.
    static std::vector<PartRange> EvenRanges(std::size_t parts, std::size_t partsPerRange);
    // A text of parts parts checked in ranges of partsPerRange on several
    // threads: each range with the words after it that a match starting in
    // it can reach.
    PartedAnswer CheckInRanges(std::size_t parts, std::size_t partsPerRange, const PartLoader& load,
                               std::string_view phrase, bool soundex, int nearCount,
                               std::size_t wordsKept, const std::atomic<bool>& stopped) const;
    // The same for the given ranges of the text, in order; a match that
    // starts outside them has no part in the answer.
    PartedAnswer CheckRangeList(const std::vector<PartRange>& ranges, std::size_t parts,
                                const PartLoader& load, std::string_view phrase, bool soundex,
                                int nearCount, std::size_t wordsKept,
                                const std::atomic<bool>& stopped) const;
    // One range of them; cut() is asked before each part and ends it as kNo.
    PartedAnswer CheckRange(const PartRange& range, std::size_t parts, const PartLoader& load,
                            std::size_t wordsKept, CPartedCheck& check,
                            const std::function<bool()>& cut) const;
    // Any text, converted chunk by chunk as the pane's reader gives them.
    PartedAnswer CheckConvertedInParts(CFile& source, bool html, CPartedCheck& check,
                                       const std::atomic<bool>& stopped) const;
    // Blanks and line ends cannot stand in a word, so a word never runs on
    // over a line break the converter makes.
    bool BlanksEndWords() const;
    // The near check's spare whole texts (any thread).
    WholeText TakeSpareText() const;
    void KeepSpareText(WholeText&& whole) const;
    // HTML markup of this file is hidden: the option is on and it is named so.
    bool IsHiddenHtml(const std::string& path) const;
    bool ListFolderContents(const std::string& folder);
    void ReportFailure(const std::string& text);

    std::unique_ptr<char[]> m_pText;
    std::size_t m_nBufferSize = 0;
    std::size_t m_nTextLength = 0;
    bool m_bOutline = true;
    bool m_bHideHtml = true;
    bool m_bHtmlFile = false;
    bool m_bNotFoundAtTop = true;
    int m_nTabWidth = kDefaultTabWidth;
    int m_nWordWrap = kDefaultWordWrap;
    DWORD m_dwLanguageFlags = 0;
    bool m_bDosText = false;
    mutable std::mutex m_spareLock;
    mutable std::vector<WholeText> m_spareTexts;
    BYTE m_wordChars[256] = {};
    BYTE m_punctChars[256] = {};
    std::string m_strAddedChars;
    // What the outline on show was made of; empty for any other text.
    std::string m_strOutlinePhrase;
    bool m_bOutlineSoundex = false;
    std::unordered_map<std::string, BYTE> m_entities;
    std::string m_strExtractedFile;
    CContentsDocLink* m_pDoc = nullptr;
    CArchiveMemberLink* m_pArchive = nullptr;
};
