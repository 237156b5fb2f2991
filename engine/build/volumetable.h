// CVolumeTable: the mounted file systems as one build or update sees them,
// read once when it starts, and the volume-record text of each. A walk asks
// it which file system holds a root or a folder whose device changed, and
// the include patterns ask it for a folder's mount point and drive type.
// Owned by the index object for the length of a run; the worker thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "os/volumes.h"

class CVolumeTable {
public:
    // Reads the mount table (empty when it cannot be read: every path then
    // lies on one fixed file system mounted at "/").
    CVolumeTable();
    explicit CVolumeTable(std::vector<os::MountedVolume> volumes);

    // The file system that holds path (or its nearest existing ancestor).
    const os::MountedVolume& ForPath(const std::string& path);
    // The file system with that device that holds path.
    const os::MountedVolume& ForDevice(std::uint64_t device, const std::string& path);
    const std::vector<os::MountedVolume>& GetVolumes() const { return m_volumes; }

private:
    std::vector<os::MountedVolume> m_volumes;
    os::MountedVolume m_fallback;
    // Devices mounted at one place only: their file system, without a path
    // lookup.
    std::unordered_map<std::uint64_t, std::size_t> m_single;
};

// The text of a volume record: the label followed by the mount point in
// brackets, or the mount point alone for a file system without a label, so
// that two file systems with one label stay two volumes.
std::string VolumeRecordText(const os::MountedVolume& volume);
