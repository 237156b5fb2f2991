// Replacing a whole file so that no reader ever sees it half written: the
// bytes go to a temporary sibling created exclusively, are flushed to disk
// (fsync), and the sibling is renamed over the target; the folder is flushed
// too, so the new name survives a crash. On any failure the target is left as
// it was and the temporary sibling is removed.
// A replaced file keeps the permission bits of the file it replaces; a new
// one gets 0666 less the umask. Callers that need writers to take turns hold
// a lock (CLockFile) around their read-change-replace. Any thread.
#pragma once

#include <cstddef>
#include <string>

// False with the errno in err on failure.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, int& err);

// The same replacement in two steps, for a file that is written through a
// descriptor of its own: CreateReplacementSibling creates the empty sibling
// (with the target's permission bits when it exists) and returns its path;
// the caller writes and flushes it, then CommitReplacementSibling renames it
// over the target and flushes the folder. On a failed commit, or when the
// caller gives up, DiscardReplacementSibling removes the sibling.
bool CreateReplacementSibling(const std::string& path, std::string& siblingPath, int& err);
bool CommitReplacementSibling(const std::string& siblingPath, const std::string& path, int& err);
void DiscardReplacementSibling(const std::string& siblingPath);

// Removes the temporary siblings of path ("<name>.<pid>-<n>.tmp") that a
// process left when it was killed before its rename, once that process no
// longer runs; those of running processes (this one included) stay.
void RemoveDeadSiblings(const std::string& path);

// Tests: the next ReplaceFileContents or CommitReplacementSibling (any
// thread) fails with err once the sibling is written, as a full disk would;
// 0 clears a pending failure. One-shot.
void FailNextReplacement(int err);
