/*
 * Implements the widget-free core's settings, character tables, buffer replacement and phrase
 * matching. Every matching call builds a fresh CTextMatcher over the current text, word table and
 * near count, so a table change takes effect at the next search. The buffer changes only through
 * ReplaceBuffer, which forgets the outline record and calls OnTextReplaced before any text is
 * written. FilterOutline then compacts a loaded text in place down to its matching lines.
 */
#include "contentscore.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "anchoredmatcher.h"
#include "host/tovrinapp.h"
#include "index/chartables.h"
#include "index/entities.h"
#include "index/lowercase.h"
#include "registry.h"
#include "textmatcher.h"

namespace {

constexpr const char* kSection = CContentsCore::kSettingsSection;
constexpr std::size_t kClearedBufferSize = 200;

}  // namespace

CContentsCore::CContentsCore() : m_entities(MakeEntityMap()) {
    // Any nonzero stored value turns a flag on.
    m_bOutline = RegReadDword(RegRoot::CurrentUser, kSection, "Outline", 1) != 0;
    m_bHideHtml = RegReadDword(RegRoot::CurrentUser, kSection, "HideHtml", 1) != 0;
    m_bNotFoundAtTop = RegReadDword(RegRoot::CurrentUser, kSection, "NotFoundAtTop", 1) != 0;

    // Blanks and punctuation stay in the display text between words; a
    // character in both tables counts as a word character.
    auto punct = [this](int from, int to) {
        for (int c = from; c <= to; ++c) m_punctChars[c] = 1;
    };
    // The punctuation table is filled only here; BuildWordCharTable never touches it, so it stays
    // fixed for the object's life.
    punct('\t', '\t');
    punct(' ', 0x2F);
    punct(0x3A, 0x40);
    punct(0x5B, 0x60);
    punct(0x7B, 0x7E);
    punct(0x82, 0x89);
    punct(0x91, 0x99);
    punct(0x9B, 0x9B);
    punct(0xA0, 0xBF);
    punct(0xD7, 0xD7);
    punct(0xF7, 0xF7);
    BuildWordCharTable();
}

CContentsCore::~CContentsCore() {
    RemoveExtractedFile();
    // Also without a copy: an earlier member may have left an empty folder.
    if (CTovrinApp* app = PeekTovrinApp()) app->CleanTempDir();
}

void CContentsCore::BuildWordCharTable() {
    // The table is rebuilt from scratch, so letters of a cleared language flag or removed added
    // characters disappear.
    std::memset(m_wordChars, 0, sizeof m_wordChars);
    for (int c = 'A'; c <= 'Z'; ++c) m_wordChars[c] = 1;
    for (int c = 'a'; c <= 'z'; ++c) m_wordChars[c] = 1;
    for (int c = '0'; c <= '9'; ++c) m_wordChars[c] = 1;
    m_wordChars[static_cast<BYTE>('_')] = 1;
    // The all-accented flag takes every byte from 0xC0 up and ignores the other language bits;
    // otherwise only the letters of the flags that are set are added.
    if (m_dwLanguageFlags & kLanguageAllAccented) {
        for (int c = 0xC0; c <= 0xFF; ++c) m_wordChars[c] = 1;
    } else if (m_dwLanguageFlags != 0) {
        for (char c : GetLanguageLetters(m_dwLanguageFlags)) m_wordChars[static_cast<BYTE>(c)] = 1;
    }
    // Added characters apply last, whichever language branch ran.
    for (char c : m_strAddedChars) m_wordChars[static_cast<BYTE>(c)] = 1;
}

void CContentsCore::SetLanguageFlags(DWORD flags) {
    m_dwLanguageFlags = flags;
    BuildWordCharTable();
}

void CContentsCore::SetDosText(bool on) {
    m_bDosText = on;
    BuildWordCharTable();
}

void CContentsCore::SetAddedCharacters(const std::string& chars) {
    m_strAddedChars = chars;
    BuildWordCharTable();
}

int CContentsCore::GetNearCount() const {
    // Without a document link, the matcher's default near count applies.
    return m_pDoc ? m_pDoc->GetNearCount() : CTextMatcher::kDefaultNear;
}

std::uint64_t CContentsCore::ClampBufferSize(std::uint64_t size) {
    // With kMinBuffer 500 and kMaxBufferLimit 256 MiB, a setting of 100 gives 500, and anything
    // above 256 MiB gives 256 MiB.
    return std::clamp(size, kMinBuffer, kMaxBufferLimit);
}

std::uint64_t CContentsCore::ReadMaxBufferSetting() {
    return ClampBufferSize(
        RegReadDword(RegRoot::CurrentUser, kSection, "MaxBuffer", kDefaultMaxBuffer));
}

void CContentsCore::ReplaceBuffer(std::size_t size) {
    assert(size > 0);
    m_pText.reset();  // the old text goes first: a large file needs the room
    // The sizes are zeroed before allocating, so a failed make_unique leaves no buffer and a
    // length of zero rather than stale sizes.
    m_nBufferSize = 0;
    m_nTextLength = 0;
    m_pText = std::make_unique<char[]>(size);
    m_pText[0] = 0;
    m_nBufferSize = size;
    // The new text is no outline, so IsOutlineOf answers false until FilterOutline runs again.
    m_strOutlinePhrase.clear();
    m_bOutlineSoundex = false;
    // Runs while the buffer is still empty; the callers write their text only after this.
    OnTextReplaced();
}

void CContentsCore::SetText(std::string_view text, std::size_t bufferSize) {
    // There is always room for the NUL: a 10-byte text with bufferSize 0 gets 11 bytes.
    ReplaceBuffer(std::max(bufferSize, text.size() + 1));
    // An empty view may carry no pointer at all.
    if (!text.empty()) std::memcpy(m_pText.get(), text.data(), text.size());
    m_pText[text.size()] = 0;
    m_nTextLength = text.size();
}

void CContentsCore::ClearContents() { SetText({}, kClearedBufferSize); }

void CContentsCore::RewritePhrase(std::string& phrase) const {
    CTextMatcher::RewritePhrase(phrase, m_wordChars);
}

std::size_t CContentsCore::FindPhrase(std::size_t start, std::string_view pattern, bool soundex,
                                      int limit, bool backward) const {
    return CTextMatcher(GetTextView(), m_wordChars, GetNearCount())
        .FindPhrase(start, pattern, soundex, limit, backward);
}

bool CContentsCore::EvaluatePhrase(bool value, std::string_view phrase, bool soundex) const {
    return CTextMatcher(GetTextView(), m_wordChars, GetNearCount())
        .EvaluatePhrase(value, phrase, soundex);
}

bool CContentsCore::MatchWord(std::size_t textPos, std::string_view pattern, std::size_t patternPos,
                              bool soundex) const {
    return CTextMatcher(GetTextView(), m_wordChars, GetNearCount())
        .MatchWord(textPos, pattern, patternPos, soundex);
}

void CContentsCore::FilterOutline() {
    if (!m_pText) return;
    // The phrase is recorded as given for IsOutlineOf, while the search uses a lowered, rewritten
    // copy.
    m_strOutlinePhrase = m_pDoc ? m_pDoc->GetSearchPhrase() : std::string();
    std::string phrase = LowerCaseCopy(m_strOutlinePhrase);
    RewritePhrase(phrase);
    const bool soundex = m_pDoc && m_pDoc->IsSoundexSearch();
    m_bOutlineSoundex = soundex;
    char* text = m_pText.get();
    const CTextMatcher matcher(GetTextView(), m_wordChars, GetNearCount());
    // The kept lines overwrite the buffer from its start; the search always
    // runs ahead of what has been written.
    std::size_t out = 0;
    std::size_t r = matcher.FindPhrase(0, phrase, soundex, 0, false);
    while (r != CTextMatcher::npos && r < m_nTextLength) {
        std::size_t lineStart = r;
        while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
        std::size_t next = r;
        while (next < m_nTextLength && text[next] != '\n') ++next;
        // For "ab\ncd" with a match at 'c': lineStart 3, next 5 with no line feed, and "cd" moves
        // to offset 0.
        if (next < m_nTextLength) ++next;  // the line feed goes with the line
        std::memmove(text + out, text + lineStart, next - lineStart);
        out += next - lineStart;
        // A kept line without a line feed is the last one, so searching ends there.
        r = next < m_nTextLength ? matcher.FindPhrase(next, phrase, soundex, 0, false)
                                 : CTextMatcher::npos;
    }
    // When nothing matches, out stays 0 and the text becomes empty.
    text[out] = 0;
    m_nTextLength = out;
}

bool CContentsCore::CheckFileMatches(const std::string& path, std::string_view phrase,
                                     bool soundex) {
    std::string text;
    // A file that cannot be read counts as no match.
    if (!ReadWholeText(path, text)) return false;
    return CAnchoredMatcher(text, m_wordChars, GetNearCount())
        .EvaluatePhrase(true, phrase, soundex);
}

std::string CContentsCore::GetFileText(const std::string& path, bool outline,
                                       std::uint64_t maxBuffer) {
    // The load's result is not checked: after a failure, the returned text is whatever the load
    // left there.
    LoadFile(path, outline, maxBuffer);
    return std::string(GetTextView());
}
