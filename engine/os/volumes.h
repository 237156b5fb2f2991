// Mounted file systems for the OS layer: what /proc/self/mountinfo lists, each
// with its kind of drive (the drive-type numbers the index stores), its
// file-system label when /dev/disk/by-label names one, and whether it is a
// pseudo file system (proc, sysfs, cgroup, ...) that a walk never enters. Also
// the device that holds a path. Plain functions
// without state; any thread.
// Failures come back as errno values (0 is success).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Drive types as the index stores them in a volume record.
enum : unsigned {
    kDriveRemovable = 2,
    kDriveFixed = 3,
    kDriveRemote = 4,
    kDriveCdRom = 5,
    kDriveRamDisk = 6,
};

struct MountedVolume {
    std::string mountPoint;    // "/" or a path without trailing '/', unescaped
    std::string fsType;        // "ext4", "nfs4", "fuse.sshfs", ...
    std::string source;        // "/dev/sda1", "server:/export", ...
    std::uint64_t device = 0;  // st_dev of the files on it
    unsigned driveType = kDriveFixed;
    bool pseudo = false;
    std::string label;  // file-system label; empty when it has none
};

// Parses the text of a mountinfo file (mount point, device, type, source; the
// escapes \040 and the like decoded). Kinds and labels are not filled in.
std::vector<MountedVolume> ParseMountInfo(const std::string& text);

bool IsPseudoFileSystem(const std::string& fsType);
// The drive type of a file system of that type; removable says what sysfs
// reports for its block device.
unsigned DriveTypeOf(const std::string& fsType, bool removable);

// Every mounted file system, in the order of /proc/self/mountinfo, with its
// drive type, pseudo flag and label.
int ListMountedVolumes(std::vector<MountedVolume>& volumes);

// The device of the file system that holds path (following links), or of its
// nearest existing ancestor when path does not exist.
int GetHoldingDevice(const std::string& path, std::uint64_t& device);

// Index into volumes of the file system that holds path: among those on the
// path's device the one whose mount point is the longest leading part of the
// path's real form; -1 when none is on that device.
int FindHoldingVolume(const std::vector<MountedVolume>& volumes, const std::string& path);
// The same for a folder whose device is already known (from its listing
// entry): device first, then the longest mount point that leads path.
int FindVolumeOfDevice(const std::vector<MountedVolume>& volumes, std::uint64_t device,
                       const std::string& path);

}  // namespace os
