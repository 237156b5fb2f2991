// What the contents pane's commands decide without a widget: whether a
// typed character opens the Contents Search dialog, the status text after
// it, the selection as the clipboard and the export file take it (UTF-8,
// CR LF line ends, never a NUL), the append to "Export.txt" in the index
// folder, and how many hits lie up to the selection (so that switching the
// outline mode selects the same hit again). User-interface thread; the
// pane must outlive the call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CContentsCore;

// Busy, or a character that is neither a word character of the pane nor
// '*' or '?': the pane's own key handling only.
bool OpensContentsSearch(bool busy, unsigned char typed, const CContentsCore& pane);

// The status text after a Contents Search; lost: the typed phrase had
// characters without a single-byte form, so nothing was searched.
std::string ContentsSearchStatus(const std::string& phrase, bool found, bool lost = false);

// The selected display text (Windows-1252, '\n' lines) as the desktop takes
// text: UTF-8 with CR LF, NULs left out.
std::string ContentsTextForDesktop(std::string_view selection);

// The export file in the index folder.
std::string ExportFilePath(const std::string& indexFolder);
// Appends the selection to the export file in one write, no separator;
// false after telling the user ("Could not write to standard export file "
// and the path; shown in quiet mode too).
bool ExportSelection(const std::string& indexFolder, std::string_view selection);

// The matches of the prepared phrase from the text start that begin before
// pos (the selection's end): stepping as many hits in the text loaded anew
// selects the same hit again.
int CountHitsUpTo(const CContentsCore& pane, std::string_view phrase, bool soundex,
                  std::size_t pos);
