/*
 * Builds a CFileIndex's two word-character tables from its options, and supplies the accented
 * letters of each language flag and the choice of flags from a locale code. BuildCharTables clears
 * both tables, then adds the ASCII letters and underscore, digits according to m_nNumbers,
 * accented bytes according to m_nLanguages, and finally the index's added characters. The tables
 * match the options only as they stood at the last call. GetLanguageLetters and
 * LanguageFlagsForLanguage are linear scans of two constant tables.
 */
#include "index/chartables.h"

#include <string_view>

#include "index/fileindex.h"

namespace {

// The order of kLetters sets the order in which GetLanguageLetters concatenates letters.
struct LanguageLetters {
    DWORD flag;
    std::string_view letters;
};

// Windows-1252 byte values, in the order the letters are listed.
constexpr LanguageLetters kLetters[] = {
    {kLanguageDanishNorwegian, "\xE6\xF8\xE5\xC6\xD8\xC5"},
    {kLanguageFinnish, "\xE5\xE4\xE9\xF6\xFC\xC5\xC4\xC9\xD6\xDC"},
    {kLanguageFrench,
     "\xE0\xC0\xE2\xC2\xE9\xC9\xE8\xC8\xEA\xCA\xEB\xCB\xEE\xCE\xEF\xCF\xF4\xD4\xF6\xD6\xF9\xD9"
     "\xFB\xDB\xFC\xDC\xE7\xC7"},
    {kLanguageGerman, "\xDF\xE4\xF6\xFC\xC4\xD6\xDC"},
    // Without the capitals of n-tilde and u-diaeresis, as the list has always been.
    {kLanguageSpanish, "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xF1\xFC"},
    {kLanguageSwedish, "\xE5\xE4\xF6\xC5\xC4\xD6"},
};

struct LanguageCode {
    std::string_view code;
    DWORD flags;
};

// Several codes share one flag. "en" maps to 0, which clears the flags instead of keeping current.
constexpr LanguageCode kLanguageCodes[] = {
    {"da", kLanguageDanishNorwegian}, {"nb", kLanguageDanishNorwegian},
    {"nn", kLanguageDanishNorwegian}, {"no", kLanguageDanishNorwegian},
    {"fi", kLanguageFinnish},         {"fr", kLanguageFrench},
    {"de", kLanguageGerman},          {"es", kLanguageSpanish},
    {"sv", kLanguageSwedish},         {"en", 0},
};

}  // namespace

// For example, flags 0x02 | 0x04 give the Danish letters followed by the Finnish ones, with shared
// letters repeated. 0x01 has no entry, so it adds nothing.
std::string GetLanguageLetters(DWORD flags) {
    std::string result;
    for (const LanguageLetters& l : kLetters) {
        if (flags & l.flag) result += l.letters;
    }
    return result;
}

// Match is exact and case-sensitive, so "DE" or "de_DE" falls through to current, as does an empty
// code.
DWORD LanguageFlagsForLanguage(const std::string& language, DWORD current) {
    for (const LanguageCode& c : kLanguageCodes) {
        if (language == c.code) return c.flags;
    }
    return current;
}

void CFileIndex::BuildCharTables() {
    m_wordStart.fill(0);
    m_wordInner.fill(0);
    // The cast makes a byte of 0x80 or above index 128 to 255 instead of going negative where char
    // is signed.
    auto set = [](CharTable& table, char c) { table[static_cast<unsigned char>(c)] = 1; };
    for (char c = 'A'; c <= 'Z'; ++c) {
        set(m_wordStart, c);
        set(m_wordInner, c);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        set(m_wordStart, c);
        set(m_wordInner, c);
    }
    set(m_wordStart, '_');
    set(m_wordInner, '_');
    // 1 allows digits inside words only, 2 also at a word's start, and any other value allows no
    // digits.
    if (m_nNumbers == 1 || m_nNumbers == 2) {
        for (char c = '0'; c <= '9'; ++c) {
            if (m_nNumbers == 2) set(m_wordStart, c);
            set(m_wordInner, c);
        }
    }
    if (m_nLanguages & kLanguageAllAccented) {
        // An int counter, because a char loop running up to 0xFF would not stop. This branch puts
        // the whole range in both tables and skips the per-language letters.
        for (int c = 0xC0; c <= 0xFF; ++c) {
            m_wordStart[c] = 1;
            m_wordInner[c] = 1;
        }
    } else if (m_nLanguages) {
        // Language letters go into the start table only; the inner table keeps just the ASCII set.
        for (char c : GetLanguageLetters(m_nLanguages)) set(m_wordStart, c);
    }
    // Added characters go to the start table and trailing ones to the inner table. They come last
    // and only add entries, never remove any.
    for (char c : m_strAddedChars) set(m_wordStart, c);
    for (char c : m_strAddedTrailing) set(m_wordInner, c);
}
