// The accented letters that each language flag of an index adds to its word
// characters (Windows-1252 byte values), and the choice of flags from the
// user's language. Used by the index's character tables and the contents
// pane. Pure functions; any thread.
#pragma once

#include <string>

#include "base/types.h"

// Language flags (CFileIndex::m_nLanguages).
constexpr DWORD kLanguageAllAccented = 0x01;  // every byte 0xC0-0xFF is a letter
constexpr DWORD kLanguageDanishNorwegian = 0x02;
constexpr DWORD kLanguageFinnish = 0x04;
constexpr DWORD kLanguageFrench = 0x08;
constexpr DWORD kLanguageGerman = 0x10;
constexpr DWORD kLanguageSpanish = 0x20;
constexpr DWORD kLanguageSwedish = 0x40;
constexpr DWORD kAllLanguageFlags = 0x7F;

// The letters of each set flag 0x02 to 0x40, concatenated in flag order (a
// letter may occur twice). Flag 0x01 adds nothing here.
std::string GetLanguageLetters(DWORD flags);

// The language flags for a locale's language code ("de", "nb", ...): the
// flag of its language, 0 for English, current for any other language or
// none (an empty code).
DWORD LanguageFlagsForLanguage(const std::string& language, DWORD current);
