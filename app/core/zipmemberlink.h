// CZipMemberLink: the contents pane's archive adapter over the engine's zip
// layer. It extracts members with the zip password settings of one index and
// never applies the copy restriction (viewing is allowed). The owner keeps
// the index alive while the link is installed. User-interface thread only.
#pragma once

#include <string>

#include "contentslinks.h"
#include "index/fileindex.h"
#include "zip/zipmember.h"

class CZipMemberLink : public CArchiveMemberLink {
public:
    explicit CZipMemberLink(const CFileIndex& index) : m_index(index) {}
    std::string ExtractZipMember(const std::string& path, std::size_t pos) override {
        return ::ExtractZipMember(path, pos, false, m_index);
    }

private:
    const CFileIndex& m_index;
};
