// After the context menu has closed: the selected files that no longer exist
// (deleted or moved by a menu action) leave the index. Only the exact path is
// looked at, and members of archives are never checked (their paths do not
// exist on disk). User-interface thread.
#pragma once

#include <vector>

#include "selectedfile.h"

class CTovrinDoc;

// The file records of the file entries among rows whose path no longer
// exists, in list order.
std::vector<DWORD> FindVanishedFiles(const std::vector<SelectedFile>& rows);

// Marks the records deleted, the last first (the document becomes modified);
// true when there was any, so that the caller clears the list and reruns the
// search.
bool RemoveVanishedFiles(CTovrinDoc& doc, const std::vector<DWORD>& records);
