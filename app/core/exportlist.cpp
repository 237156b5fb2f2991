/*
 * Builds tab-separated export text from table rows and writes it to a file. It also picks the
 * folder the export dialog starts in, from a registry setting, the index folder or the current
 * folder, and remembers it.
 */
#include "exportlist.h"

#include <algorithm>

#include "base/cp1252.h"
#include "os/currentfolder.h"
#include "os/dirlist.h"
#include "os/replacefile.h"
#include "registry.h"

std::vector<std::size_t> RowsToWrite(std::size_t count, const std::vector<std::size_t>& selected) {
    std::vector<std::size_t> rows;
    // With fewer than two rows selected, every row is written; otherwise, for count 5 and selected
    // {3, 1, 3, 9}, the result is {1, 3}.
    if (selected.size() < 2) {
        for (std::size_t i = 0; i < count; ++i) rows.push_back(i);
        return rows;
    }
    for (std::size_t i : selected)
        if (i < count) rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::string ExportCell(const std::string& text) {
    std::string cell;
    for (char c : TextToUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab would split a column and CR or LF a row, so tabs become blanks, and every other
        // byte below 0x20, and 0x7F, becomes EF BF BD; bytes of 0x80 and above pass.
        if (c == '\t')
            cell += ' ';
        else if (byte < 0x20 || byte == 0x7F)
            cell += "\xEF\xBF\xBD";
        else
            cell += c;
    }
    return cell;
}

std::string FileListText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += '\t';
            text += ExportCell(row[c]);
        }
        // Each row, the last one included, ends in CR LF; no rows give empty text.
        text += "\r\n";
    }
    return text;
}

bool WriteExportFile(const std::string& path, const std::string& text, int& err) {
    return ReplaceFileContents(path, text.data(), text.size(), err);
}

std::string GetExportFolder(const std::string& indexFolder) {
    // A folder that is not there would open the dialog elsewhere with the
    // missing folder in its name field, and Save would fail.
    for (std::string folder : {RegReadString(RegRoot::CurrentUser, "Settings", "ExportPath", ""), indexFolder}) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        DirEntry info;
        if (!folder.empty() && GetPathInfo(folder, info, true) == 0 && info.type == EntryType::folder)
            return folder;
    }
    return os::CurrentFolder();
}

void RememberExportFolder(const std::string& path) {
    // A name without '/' stores nothing; "/a/b.csv" stores "/a" and "/b.csv" stores "/".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    RegWriteString(RegRoot::CurrentUser, "Settings", "ExportPath",
                   slash == 0 ? std::string("/") : path.substr(0, slash));
}
