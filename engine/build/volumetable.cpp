/*
 * Maps device numbers to mounted volumes and answers which volume holds a path. A device mounted
 * at one place only is found from m_single alone; one mounted at several places needs the absolute
 * path and os::FindVolumeOfDevice. A failed lookup returns the fallback volume at "/".
 */
#include "build/volumetable.h"

#include <utility>

#include "os/currentfolder.h"
#include "store/textstorage.h"

CVolumeTable::CVolumeTable() {
    std::vector<os::MountedVolume> volumes;
    // On success the vector-taking constructor builds the table and its map, and the result is
    // move-assigned over *this.
    if (os::ListMountedVolumes(volumes) == 0) *this = CVolumeTable(std::move(volumes));
    // Needed when the listing fails and no assignment takes place.
    m_fallback.mountPoint = "/";
}

CVolumeTable::CVolumeTable(std::vector<os::MountedVolume> volumes) : m_volumes(std::move(volumes)) {
    m_fallback.mountPoint = "/";
    std::unordered_map<std::uint64_t, int> count;
    for (const os::MountedVolume& v : m_volumes) ++count[v.device];
    for (std::size_t i = 0; i < m_volumes.size(); ++i)
        if (count[m_volumes[i].device] == 1) m_single[m_volumes[i].device] = i;
}

const os::MountedVolume& CVolumeTable::ForPath(const std::string& path) {
    // A drive-relative path is looked up from the current folder.
    const std::string absolute = os::AbsolutePath(path);
    std::uint64_t device = 0;
    if (os::GetHoldingDevice(absolute, device) != 0) return m_fallback;
    return ForDevice(device, absolute);
}

const os::MountedVolume& CVolumeTable::ForDevice(std::uint64_t device, const std::string& path) {
    auto it = m_single.find(device);
    if (it != m_single.end()) return m_volumes[it->second];
    const int index = os::FindVolumeOfDevice(m_volumes, device, os::AbsolutePath(path));
    return index < 0 ? m_fallback : m_volumes[static_cast<std::size_t>(index)];
}

std::string VolumeRecordText(const os::MountedVolume& volume) {
    // A first byte 0xFF would read as the deleted mark: such a label is left out.
    if (volume.label.empty() ||
        static_cast<unsigned char>(volume.label[0]) == CTextStorage::kDeleted)
        return volume.mountPoint;
    return volume.label + " (" + volume.mountPoint + ")";
}
