// The user's locale as the environment gives it (LC_ALL, LC_CTYPE,
// LC_MESSAGES, LANG). Reads the environment only; call it from the
// user-interface thread, which is the one that may change the environment.
#pragma once

#include <string>

namespace os {

// The language code of the first of LC_ALL, LC_CTYPE, LC_MESSAGES and LANG
// that names a language; empty when none does. "C" and "POSIX" name none:
// containers and login shells often set LC_CTYPE or LC_ALL to C.UTF-8 while
// LANG still carries the user's language.
std::string GetUserLanguage();

// The language code of a locale name, lower-cased: "de" for "de_DE.UTF-8",
// "sv" for "sv_SE@euro", "nb" for "nb"; empty for "", "C", "C.UTF-8",
// "POSIX" and a name that does not start with letters.
std::string LanguageOfLocaleName(const std::string& name);

}  // namespace os
