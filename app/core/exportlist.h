// Export File List and Copy to Clipboard: which rows go out, the text they
// make (each row's cells joined by a TAB, then CR LF, also after the last;
// UTF-8; a cell as the list shows it, so a line break inside a name never
// splits a row) and the export file, which replaces an old one through a temporary
// sibling so that a failed export keeps the old file whole. The row texts
// themselves are the results list's. User-interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every row 0 to count - 1 when fewer than two rows are selected, else the
// selected ones in list order.
std::vector<std::size_t> RowsToWrite(std::size_t count, const std::vector<std::size_t>& selected);

// One cell as the list shows it: UTF-8 (text that is not is read as
// Windows-1252), a TAB a blank and every other control character, a line
// break inside a file name for one, the replacement character.
std::string ExportCell(const std::string& text);
// The rows' text as written to the file and the clipboard; each row is the
// texts of its shown columns in display order.
std::string FileListText(const std::vector<std::vector<std::string>>& rows);

// Writes text to path; false with the errno in err, the old file untouched.
bool WriteExportFile(const std::string& path, const std::string& text, int& err);

// The folder the Export dialog opens in: "Settings" "ExportPath", else the
// index folder, each only while it is a folder (a stick taken out, an index
// folder not made yet), else the current folder; no trailing '/'; empty when
// even the current folder cannot be read.
std::string GetExportFolder(const std::string& indexFolder);
// Stores the folder of path as the next export's folder.
void RememberExportFolder(const std::string& path);
