// CMappedMemFile: the mapping inside every CFileMemory. It maps the file
// behind a descriptor as one shared view and replaces that view when the file
// has grown. The descriptor stays owned by the caller (the CFileMemory's
// file object) and must stay open while a view exists; the object owns the
// view. Failures are shown to the user here (system text, 40053, 40054) and
// reported as false. One thread at a time, like its CFileMemory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/types.h"

enum class MapAccess { read, readWrite };

class CMappedMemFile {
public:
    CMappedMemFile() = default;
    ~CMappedMemFile();
    CMappedMemFile(const CMappedMemFile&) = delete;
    CMappedMemFile& operator=(const CMappedMemFile&) = delete;

    // Maps length bytes of the file behind fd (0: the whole file) with the
    // given access. A view that exists already stays in place until the new
    // one does, so a failure leaves the old view and mapping as they were.
    bool CreateMapping(int fd, MapAccess access, std::uint64_t length = 0);
    // Maps a new view of the current descriptor (byteCount 0: the whole file)
    // and only then releases the old view.
    bool MapView(MapAccess access, std::uint64_t byteCount = 0);
    // Releases the view, if any.
    bool UnmapView();
    // Releases the view and forgets the descriptor.
    void Close();
    // Writes changed pages from offset for bytes (0: to the end of the view)
    // to the file and waits. 0, or the errno value of the failure.
    int FlushView(DWORD offset, DWORD bytes);

    bool HasMapping() const { return m_fd >= 0; }
    BYTE* GetView() const { return m_pView; }
    std::size_t GetViewLength() const { return m_nViewLength; }
    bool IsWritable() const { return m_pView && m_access == MapAccess::readWrite; }
    // The file was cut short under a read of the view, which then found
    // zeros (os/mapguard.h): the view no longer shows the file.
    bool IsDamaged() const;

private:
    int m_fd = -1;
    MapAccess m_access = MapAccess::read;
    BYTE* m_pView = nullptr;
    std::size_t m_nViewLength = 0;
};
