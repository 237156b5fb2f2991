// What the contents pane's core needs from outside the pane, as two small
// interfaces: the document (near count, search phrase) with the application's
// sound-alike setting, and the archive adapter that extracts a member of an
// archive into a local copy. The owner of a CContentsCore installs them and
// keeps them alive while the core uses them. User-interface thread only.
#pragma once

#include <cstddef>
#include <string>

#include "zip/archivepath.h"  // FindArchiveInPath

class CContentsDocLink {
public:
    virtual ~CContentsDocLink() = default;
    // The default word distance of the proximity operators (the document's
    // near count).
    virtual int GetNearCount() const = 0;
    // The document's current search phrase, as typed (not lower-cased).
    virtual std::string GetSearchPhrase() const = 0;
    // The application-wide search criteria ask for sound-alike matching.
    virtual bool IsSoundexSearch() const = 0;
};

// Implemented by the zip adapter. The contents pane never restricts copying,
// so the restriction flag of the adapter is always off here.
class CArchiveMemberLink {
public:
    virtual ~CArchiveMemberLink() = default;
    // path names a member through an archive; pos is where the archive's
    // ".zip" or ".qwk" stands in it. Returns the path of a local copy that the
    // caller then owns and deletes, or an empty string when the member cannot
    // be extracted.
    virtual std::string ExtractZipMember(const std::string& path, std::size_t pos) = 0;
};
