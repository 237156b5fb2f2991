#include "vanishedfiles.h"

#include <cerrno>

#include "os/dirlist.h"
#include "tovrindoc.h"
#include "zip/zipmember.h"

std::vector<DWORD> FindVanishedFiles(const std::vector<SelectedFile>& rows) {
    std::vector<DWORD> records;
    for (const SelectedFile& row : rows) {
        if (row.isFolder || row.record == 0 || FindMemberArchive(row.path) != std::string::npos)
            continue;
        DirEntry info;
        const int err = GetPathInfo(row.path, info);
        // Only a name that is gone: a file we may not look at still exists.
        if (err == ENOENT || err == ENOTDIR) records.push_back(row.record);
    }
    return records;
}

bool RemoveVanishedFiles(CTovrinDoc& doc, const std::vector<DWORD>& records) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) doc.RemoveFile(*it);
    return !records.empty();
}
