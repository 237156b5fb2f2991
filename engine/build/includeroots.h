// Include entries as walk roots and as folder patterns, on '/' paths. An
// entry is a folder part and a file-name pattern ("/home/u/docs/*.txt"); an
// entry that begins with "*:" or "+:" stands for every fixed (with '+' also
// every remote) mounted file system, its rest read from that file system's
// mount point. An entry without a leading '/' ("docs/*", "./docs/*") is
// drive-relative: its root stays relative as written and names files from
// the process's current folder, so that an index shipped on a medium finds
// them wherever the medium is mounted. Roots keep the case the user typed:
// Linux names are case-sensitive. Folder patterns match without case, as
// every pattern list. Plain functions without state; any thread.
#pragma once

#include <string>
#include <vector>

// True for an entry that stands for mounted file systems ("*:..." or "+:...").
bool IsDriveEntry(const std::string& entry);
// True for a drive-relative entry or path: not empty, no leading '/', and no
// drive entry.
bool IsRelativeEntry(const std::string& entry);
// A drive entry's rest on the file system mounted at mountPoint.
std::string EntryOnMount(const std::string& entry, const std::string& mountPoint);

// The folder part of an entry, ending in '/': the text up to the last '/'
// before the first '*' or '?'. "/docs/*.txt" and "/docs/" give "/docs/";
// "/docs" gives "/". A relative entry without such a '/' has the current
// folder, "./", as its root ("*.txt", "docs").
std::string GetPatternRoot(const std::string& entry);

// Merges root into the list: nothing when it lies inside an existing root;
// it replaces the first root that lies inside it, and later ones that lie
// inside it are removed; else it is appended. Plain byte comparison, of
// relative roots after their leading "./" ("docs/" lies inside "./"); a
// relative root never lies inside an absolute one, nor the other way round.
void MergeIncludeRoot(const std::string& root, std::vector<std::string>& roots);

// The file-name part of an entry: after its last '/' (after the drive
// prefix when there is no '/'); empty for an entry that ends in '/'.
std::string EntryFileNamePart(const std::string& entry);

// Does the entry's folder part cover folder (which ends in '/')? The folder
// is compared from its start, a drive entry's rest from the folder's mount
// point (mountPoint, "/" or without trailing '/'); '?' matches one
// character, a '*' after which no '/' follows matches the rest. A difference
// in the entry's file-name part still covers the folder, so an entry applies
// to its folder and every folder below it. A relative entry covers only
// relative folders, compared after their leading "./"; an absolute one only
// absolute folders.
bool EntryCoversFolder(const std::string& folder, const std::string& entry,
                       const std::string& mountPoint);
