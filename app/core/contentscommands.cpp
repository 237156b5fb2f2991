/*
 * Contents-pane command logic that needs no widget. ExportSelection chains ExportFilePath and
 * ContentsTextForDesktop, then reports a failed append through the application object.
 * CountHitsUpTo repeats the pane's FindPhrase from the text start, stepping past each matched
 * word, until a match lies at or beyond the given position.
 */
#include "contentscommands.h"

#include "base/cp1252.h"
#include "contentscore.h"
#include "host/tovrinapp.h"
#include "os/appendfile.h"
#include "searchdriver.h"

bool OpensContentsSearch(bool busy, unsigned char typed, const CContentsCore& pane) {
    if (busy) return false;
    return pane.IsWordChar(typed) || typed == '*' || typed == '?';
}

std::string ContentsSearchStatus(const std::string& phrase, bool found, bool lost) {
    if (lost) return std::string("Text not found!  ") + kPhraseOutsideCharacterSet;
    if (found) return phrase + " found - press F3 for next occurrence";
    return "Text not found - press F3 to continue in next file";
}

std::string ContentsTextForDesktop(std::string_view selection) {
    std::string lines;
    // The reserve is only a guess at the added CRs; more line feeds simply make the string grow.
    lines.reserve(selection.size() + selection.size() / 16);
    for (char c : selection) {
        if (c == '\0') continue;
        // A CR goes before every LF, so "a\nb" becomes "a\r\nb"; an existing "\r\n" would become
        // "\r\r\n".
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return Cp1252ToUtf8(lines);
}

std::string ExportFilePath(const std::string& indexFolder) {
    std::string path = indexFolder;
    // A separator is added only when missing, so "x" and "x/" both give "x/Export.txt"; an empty
    // folder gives plain "Export.txt".
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "Export.txt";
}

bool ExportSelection(const std::string& indexFolder, std::string_view selection) {
    const std::string path = ExportFilePath(indexFolder);
    const std::string text = ContentsTextForDesktop(selection);
    // Only a zero result counts as success; any other value is reported to the user and yields
    // false.
    if (os::AppendToFile(path, text.data(), text.size()) == 0) return true;
    GetTovrinApp()->ShowMessageBox("Could not write to standard export file " + path,
                                   MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
}

int CountHitsUpTo(const CContentsCore& pane, std::string_view phrase, bool soundex,
                  std::size_t pos) {
    const std::string_view text = pane.GetTextView();
    // Positions past the end are clamped, so passing text.size() counts every hit in the text.
    pos = std::min(pos, text.size());
    int count = 0;
    // Hits begin at words, so the selected hit is the last one counted;
    // the hits after it on its line are not.
    for (std::size_t from = 0; from < pos;) {
        const std::size_t match = pane.FindPhrase(from, phrase, soundex, 0, false);
        if (match == CContentsCore::npos || match >= pos) break;
        ++count;
        std::size_t end = match;
        while (end < text.size() && pane.IsWordChar(static_cast<unsigned char>(text[end]))) ++end;
        // The next search starts one byte past the end of the matched word, never inside it.
        from = end + 1;
    }
    return count;
}
