/*
 * Keeps one memory view of the file behind a descriptor that the caller owns. CreateMapping
 * records the descriptor and access, then calls MapView. MapView takes the length (the file's size
 * when 0 is given), maps the new region and only then unmaps the old one, so a failure leaves the
 * previous view and fields as they were. Each failure is shown through the app's message box and
 * returned as false. UnmapView and Close release the view, and the destructor calls Close.
 */
#include "store/mappedmemfile.h"

#include <cerrno>

#include "host/tovrinapp.h"
#include "os/errtext.h"
#include "os/mapping.h"

namespace {
constexpr unsigned kMapViewFailed = 40053;
constexpr unsigned kUnmapViewFailed = 40054;
}  // namespace

CMappedMemFile::~CMappedMemFile() { Close(); }

bool CMappedMemFile::CreateMapping(int fd, MapAccess access, std::uint64_t length) {
    // MapView reads m_fd, so the new descriptor has to be set before the call; the old descriptor
    // and access are kept so they can be put back if mapping fails.
    const int oldFd = m_fd;
    const MapAccess oldAccess = m_access;
    m_fd = fd;
    m_access = access;
    if (MapView(access, length)) return true;
    m_fd = oldFd;
    m_access = oldAccess;
    return false;
}

bool CMappedMemFile::MapView(MapAccess access, std::uint64_t byteCount) {
    int err = 0;
    std::uint64_t length = byteCount;
    if (length == 0) {
        if (!GetDescriptorSize(m_fd, &length, &err)) {
            AppMessageBox(ErrnoText(err));
            return false;
        }
        // An empty file has nothing to map.
        if (length == 0) {
            AppMessageBox(ErrnoText(EINVAL));
            return false;
        }
    }
    // Refuses a length that size_t cannot hold, as on a 32-bit build, instead of letting the cast
    // below cut it short.
    if (length > SIZE_MAX) {
        AppMessageBoxId(kMapViewFailed);
        return false;
    }
    void* view =
        MapFileRegion(m_fd, static_cast<std::size_t>(length), access == MapAccess::readWrite, &err);
    if (!view) {
        AppMessageBoxId(kMapViewFailed);
        return false;
    }
    // The old view goes only now, so that a failure above keeps it usable.
    if (m_pView && UnmapFileRegion(m_pView, m_nViewLength) != 0) {
        UnmapFileRegion(view, static_cast<std::size_t>(length));
        AppMessageBoxId(kUnmapViewFailed);
        return false;
    }
    m_pView = static_cast<BYTE*>(view);
    m_nViewLength = static_cast<std::size_t>(length);
    m_access = access;
    return true;
}

bool CMappedMemFile::UnmapView() {
    if (!m_pView) return true;
    if (UnmapFileRegion(m_pView, m_nViewLength) != 0) {
        AppMessageBoxId(kUnmapViewFailed);
        return false;
    }
    m_pView = nullptr;
    m_nViewLength = 0;
    return true;
}

void CMappedMemFile::Close() {
    if (m_pView) {
        UnmapFileRegion(m_pView, m_nViewLength);
        m_pView = nullptr;
        m_nViewLength = 0;
    }
    m_fd = -1;
}

bool CMappedMemFile::IsDamaged() const { return m_pView && IsFileRegionDamaged(m_pView); }

int CMappedMemFile::FlushView(DWORD offset, DWORD bytes) {
    // Example: with a 100-byte view and offset 40, bytes 0 or 200 flush 60 bytes and bytes 10
    // flushes 10; an offset of 100 or more flushes nothing and returns 0.
    if (!m_pView || offset >= m_nViewLength) return 0;
    std::size_t count = m_nViewLength - offset;
    if (bytes != 0 && bytes < count) count = bytes;
    return SyncFileRegion(m_pView, offset, count);
}
