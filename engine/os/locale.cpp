/*
 * Takes the leading letters of a locale name, lower-cased, up to the first '_', '.', '@' or '-',
 * and accepts two or three of them; GetUserLanguage tries the environment variables in order and
 * returns the first language found.
 */
#include "os/locale.h"

#include <cstdlib>

namespace os {

std::string LanguageOfLocaleName(const std::string& name) {
    std::string language;
    for (char c : name) {
        if (c >= 'a' && c <= 'z') {
            language += c;
        } else if (c >= 'A' && c <= 'Z') {
            // Adding 32 turns an ASCII capital into its small letter.
            language += static_cast<char>(c + 32);
        } else if (c == '_' || c == '.' || c == '@' || c == '-') {
            break;
        } else {
            return {};
        }
    }
    // Language codes have two or three letters; "c" and "posix" are none.
    if (language.size() < 2 || language.size() > 3) return {};
    return language;
}

std::string GetUserLanguage() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::string language = LanguageOfLocaleName(value);
        if (!language.empty()) return language;
    }
    return {};
}

}  // namespace os
