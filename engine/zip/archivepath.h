// Archives inside paths. A path names a member of an archive when one of its
// components ends in ".zip" or ".qwk" (any case) and a '/' follows it, as in
// "/docs/x.zip/sub/b.txt". This is the one test for it: the indexing of
// archives, the update, the contents pane and the file commands all use it
// (FindMemberArchive in zipmember.h adds a look at the disk for folders that
// are only named like archives).
// Also how a member's stored name becomes the name the index uses. Plain
// functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when name ends in ".zip" or ".qwk", without case.
bool IsArchiveName(std::string_view name);

// The position of the extension of the first archive named inside path, or
// npos when there is none. An archive at the very end of the path (no '/'
// after it) is the archive file itself, not a member.
std::size_t FindArchiveInPath(std::string_view path);

// The archive's own path (up to and including its extension) when path names
// a member; empty otherwise.
std::string ArchiveOfPath(const std::string& path);

// The name a member is known by: '\' read as '/', and empty, "." and ".."
// parts left out, so it is always relative and never climbs. "sub/" becomes
// "sub"; a name of nothing but separators and dots becomes empty.
std::string NormaliseMemberName(std::string_view stored);

// The last part of a normalised member name.
std::string_view BareMemberName(std::string_view name);
