/*
 * Splits a command line into words at blanks and tabs outside quotes. It builds a command with a
 * file as its last word, and picks the default editor command from the environment.
 */
#include "host/commandsplit.h"

#include <cstdlib>

std::vector<std::string> SplitCommand(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool inQuote = false;
    int quoteCount = 0;
    for (char c : command) {
        if (c == '"') {
            ++quoteCount;
            if (quoteCount == 3) {
                // Three quotes in a row: one literal quote, quoting unchanged.
                quoteCount = 0;
                word += '"';
            }
            inWord = true;
            continue;
        }
        // A quote run takes effect at the next other character. One quote toggles quoting. Two
        // quotes do nothing but still make a word, so '""' alone gives an empty word and 'a""b'
        // gives "ab".
        if (quoteCount) {
            if (quoteCount == 1) inQuote = !inQuote;
            quoteCount = 0;
        }
        if (!inQuote && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        word += c;
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<std::string> CommandWithFile(const std::string& setting, const std::string& fallback,
                                         const std::string& file) {
    std::vector<std::string> words = SplitCommand(setting);
    // A setting made only of blanks has no words, so the fallback is used.
    if (words.empty()) words = SplitCommand(fallback);
    words.push_back(file);
    return words;
}

std::string DefaultEditorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        // A variable that is set but holds only blanks is passed over.
        if (value && !SplitCommand(value).empty()) return value;
    }
    return kDefaultViewerCommand;
}
