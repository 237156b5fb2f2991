/*
 * Reads the mount table from /proc/self/mountinfo, turns each line into a MountedVolume, and then
 * fills in three more things for each volume: a pseudo flag, a label looked up by block device
 * number under /dev/disk/by-label, and a drive type that takes the sysfs removable flag into
 * account. Finding the volume that holds a path takes two steps. GetHoldingDevice stats the path,
 * or its nearest existing ancestor, to get its st_dev. FindVolumeOfDevice then picks, among the
 * volumes on that device, the one whose mount point is the longest leading part of the path's
 * resolved form. Nothing is cached, so each listing reads the files again.
 */
#include "os/volumes.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

namespace os {

namespace {

// mountinfo writes blanks, tabs, line feeds and backslashes as \ooo.
std::string UnescapeOctal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs three digits after the backslash, the first of them 0-3 so the value
        // fits a byte. For example "\040" gives 0*64 + 4*8 + 0 = 32, a blank. Anything else,
        // including a backslash near the end of the text, is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// udev writes unsafe bytes of a label as \xHH.
std::string UnescapeHex(const std::string& text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be hex, in either case. For example "MY\x20STICK" gives h=2 and l=0, so
        // 2*16 + 0 = 32, and the result is "MY STICK". A backslash without a valid "xHH" after it
        // is kept as it is.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int h = hex(text[i + 2]), l = hex(text[i + 3]);
            if (h >= 0 && l >= 0) {
                out += static_cast<char>(h * 16 + l);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Reads the whole file through its stream buffer. It returns false only when the file cannot be
// opened, and out is then left untouched.
bool ReadSmallFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Block device numbers that /dev/disk/by-label names, with their labels.
std::map<dev_t, std::string> ReadLabels() {
    // Returns an empty map when the folder is missing, so volumes simply get no labels.
    std::map<dev_t, std::string> labels;
    const std::string folder = "/dev/disk/by-label/";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return labels;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // stat follows each link to the device node, and st_rdev is that node's device number.
        // Broken links and entries that are not block devices are skipped. emplace keeps the first
        // name seen when two links point at the same device.
        if (stat((folder + name).c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
        labels.emplace(st.st_rdev, UnescapeHex(name));
    }
    closedir(dir);
    return labels;
}

bool IsRemovable(dev_t device) {
    // Major number 0 is answered as not removable without reading sysfs.
    if (major(device) == 0) return false;
    const std::string base =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string text;
    // A partition has no flag of its own: its disk, one level up, has it.
    if (!ReadSmallFile(base + "/removable", text) && !ReadSmallFile(base + "/../removable", text))
        return false;
    // Only a leading '1' counts as removable. An empty file or any other content counts as fixed.
    return !text.empty() && text[0] == '1';
}

// Does prefix (a mount point) lead path as whole components?
bool Leads(const std::string& prefix, const std::string& path) {
    if (prefix == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

// For example, with only /home/u existing, "/home/u/new/file" fails realpath twice. The tail grows
// to "new/file" while head shrinks to "/home/u", and the result is the real /home/u followed by
// "/new/file". A path with no slash at all is returned unchanged.
std::string RealForm(const std::string& path) {
    // The nearest existing ancestor's real path followed by the rest.
    std::string head = path;
    std::string tail;
    while (!head.empty()) {
        char buffer[PATH_MAX];
        if (realpath(head.c_str(), buffer)) {
            std::string real = buffer;
            if (!tail.empty()) real += (real == "/" ? "" : "/") + tail;
            return real;
        }
        while (head.size() > 1 && head.back() == '/') head.pop_back();
        const std::size_t slash = head.rfind('/');
        if (slash == std::string::npos) break;
        const std::string part = head.substr(slash + 1);
        tail = tail.empty() ? part : part + "/" + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
        // An empty part while head is "/" means realpath failed on "/" itself; without this break
        // the loop would repeat forever.
        if (head == "/" && part.empty()) break;
    }
    return path;
}

}  // namespace

// Each line holds, in order: id, parent id, major:minor, root, mount point, then options and
// optional fields up to a lone "-", then the file-system type and the source.
std::vector<MountedVolume> ParseMountInfo(const std::string& text) {
    std::vector<MountedVolume> volumes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint;
        // Lines with fewer than five fields are skipped.
        if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint)) continue;
        std::string field;
        bool separator = false;
        while (fields >> field) {
            if (field == "-") {
                separator = true;
                break;
            }
        }
        MountedVolume volume;
        // A line without the "-" separator, or without a type after it, is dropped. A missing
        // source leaves the field empty.
        if (!separator || !(fields >> volume.fsType)) continue;
        fields >> volume.source;
        const std::size_t colon = majorMinor.find(':');
        // The device field must contain a colon. For example "8:17" gives major 8 and minor 17,
        // which makedev combines into the number that st_dev uses.
        if (colon == std::string::npos) continue;
        unsigned long maj = std::strtoul(majorMinor.c_str(), nullptr, 10);
        unsigned long min = std::strtoul(majorMinor.c_str() + colon + 1, nullptr, 10);
        volume.device = static_cast<std::uint64_t>(makedev(maj, min));
        volume.mountPoint = UnescapeOctal(mountPoint);
        volume.source = UnescapeOctal(volume.source);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

bool IsPseudoFileSystem(const std::string& fsType) {
    // Types are compared as exact strings. tmpfs is not in this list, so DriveTypeOf reports it as
    // a ram disk instead.
    static const char* const kPseudo[] = {
        "proc",        "sysfs",          "cgroup",    "cgroup2", "devtmpfs",    "devpts",
        "securityfs",  "debugfs",        "tracefs",   "pstore",  "bpf",         "configfs",
        "fusectl",     "mqueue",         "hugetlbfs", "autofs",  "binfmt_misc", "efivarfs",
        "selinuxfs",   "rpc_pipefs",     "nsfs",      "nfsd",    "sockfs",      "pipefs",
        "fuse.portal", "fuse.gvfsd-fuse"};
    for (const char* name : kPseudo)
        if (fsType == name) return true;
    return false;
}

// The checks run in a fixed order: remote types, then optical, then ram, and the removable flag
// only for everything else. An iso9660 image on a removable stick is therefore reported as a
// CD-ROM.
unsigned DriveTypeOf(const std::string& fsType, bool removable) {
    static const char* const kRemote[] = {"nfs",   "nfs4",       "cifs", "smb3", "smbfs",
                                          "sshfs", "fuse.sshfs", "9p",   "afs",  "ceph"};
    for (const char* name : kRemote)
        if (fsType == name) return kDriveRemote;
    if (fsType == "iso9660" || fsType == "udf") return kDriveCdRom;
    if (fsType == "tmpfs" || fsType == "ramfs") return kDriveRamDisk;
    return removable ? kDriveRemovable : kDriveFixed;
}

int ListMountedVolumes(std::vector<MountedVolume>& volumes) {
    volumes.clear();
    std::string text;
    // On failure the errno is returned, or ENOENT when errno is zero, so a failed read never
    // returns 0.
    if (!ReadSmallFile("/proc/self/mountinfo", text)) return errno != 0 ? errno : ENOENT;
    volumes = ParseMountInfo(text);
    const std::map<dev_t, std::string> labels = ReadLabels();
    for (MountedVolume& volume : volumes) {
        volume.pseudo = IsPseudoFileSystem(volume.fsType);
        // A file system such as btrfs shows files on an anonymous device;
        // its block device is the mount's source.
        dev_t block = static_cast<dev_t>(volume.device);
        struct stat st;
        if (volume.source.compare(0, 5, "/dev/") == 0 && stat(volume.source.c_str(), &st) == 0 &&
            S_ISBLK(st.st_mode))
            block = st.st_rdev;
        // The label is looked up by the source's block device first, then by the mount's own
        // device number.
        auto it = labels.find(block);
        if (it == labels.end()) it = labels.find(static_cast<dev_t>(volume.device));
        if (it != labels.end()) volume.label = it->second;
        // Pseudo file systems get the fixed type without a sysfs read.
        volume.driveType =
            volume.pseudo ? kDriveFixed : DriveTypeOf(volume.fsType, IsRemovable(block));
    }
    return 0;
}

int GetHoldingDevice(const std::string& path, std::uint64_t& device) {
    // An empty path is treated as "/".
    std::string head = path.empty() ? "/" : path;
    for (;;) {
        struct stat st;
        // stat follows links, so a link counts as the device of its target.
        if (stat(head.c_str(), &st) == 0) {
            device = static_cast<std::uint64_t>(st.st_dev);
            return 0;
        }
        // Only a missing entry makes the loop climb. Any other error, such as EACCES, is returned
        // at once.
        if (errno != ENOENT && errno != ENOTDIR) return errno;
        while (head.size() > 1 && head.back() == '/') head.pop_back();
        const std::size_t slash = head.rfind('/');
        // A relative path with no slash, or a failure at "/", ends the climb with ENOENT.
        if (slash == std::string::npos || head == "/") return ENOENT;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
}

int FindVolumeOfDevice(const std::vector<MountedVolume>& volumes, std::uint64_t device,
                       const std::string& path) {
    const std::string real = RealForm(path);
    // best is the longest leading mount point on the device. onDevice is the last volume on the
    // device at all, and is used when no mount point leads the path.
    int best = -1;
    int onDevice = -1;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        if (volumes[i].device != device) continue;
        onDevice = static_cast<int>(i);
        if (!Leads(volumes[i].mountPoint, real)) continue;
        // With ">=" a later entry of equal length wins. For example, for device 2 and
        // "/srv/bind/x", both /srv and /srv/bind lead, and the longer /srv/bind is chosen.
        if (best < 0 || volumes[i].mountPoint.size() >= volumes[best].mountPoint.size())
            best = static_cast<int>(i);
    }
    return best >= 0 ? best : onDevice;
}

int FindHoldingVolume(const std::vector<MountedVolume>& volumes, const std::string& path) {
    std::uint64_t device = 0;
    // When the path's device cannot be found, the table is not searched.
    if (GetHoldingDevice(path, device) != 0) return -1;
    return FindVolumeOfDevice(volumes, device, path);
}

}  // namespace os
