/*
 * Checks mountinfo parsing, the drive-type and pseudo classification, and the choice of holding
 * volume, first on a built table and then on this machine's live mount table.
 */
#include "os/volumes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/usage.h"

namespace {

TEST(VolumesTest, ParsesMountInfo) {
    // The first line has no optional fields, the second has one and the third has two, so the
    // parser must skip a varying number of fields before "-". "broken line" has only two fields
    // and is dropped, which leaves four volumes.
    const std::string text =
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "40 27 8:17 / /media/u/MY\\040STICK rw master:3 shared:7 - vfat /dev/sdb1 rw\n"
        "41 27 0:50 /export /mnt/nfs rw - nfs4 server:/export rw\n"
        "broken line\n";
    const std::vector<os::MountedVolume> volumes = os::ParseMountInfo(text);
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].mountPoint, "/proc");
    EXPECT_EQ(volumes[0].fsType, "proc");
    EXPECT_EQ(volumes[1].mountPoint, "/");
    EXPECT_EQ(volumes[1].source, "/dev/vda");
    // "\040" in the mount point is decoded to a blank.
    EXPECT_EQ(volumes[2].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(volumes[2].fsType, "vfat");
    EXPECT_EQ(volumes[3].fsType, "nfs4");
    EXPECT_EQ(volumes[3].source, "server:/export");
    // 8:17 and 0:50 must give different device numbers.
    EXPECT_NE(volumes[2].device, volumes[3].device);
}

TEST(VolumesTest, KindsOfFileSystems) {
    struct Case {
        const char* fsType;
        bool removable;
        unsigned driveType;
        bool pseudo;
    };
    // iso9660 is listed as removable yet still expected as a CD-ROM, because the type is checked
    // before the flag. The pseudo types come out fixed because they match no list.
    const Case cases[] = {
        {"ext4", false, os::kDriveFixed, false},   {"ext4", true, os::kDriveRemovable, false},
        {"nfs", false, os::kDriveRemote, false},   {"cifs", false, os::kDriveRemote, false},
        {"smb3", false, os::kDriveRemote, false},  {"fuse.sshfs", false, os::kDriveRemote, false},
        {"9p", false, os::kDriveRemote, false},    {"iso9660", true, os::kDriveCdRom, false},
        {"udf", false, os::kDriveCdRom, false},    {"tmpfs", false, os::kDriveRamDisk, false},
        {"ramfs", false, os::kDriveRamDisk, false}, {"proc", false, os::kDriveFixed, true},
        {"sysfs", false, os::kDriveFixed, true},   {"cgroup2", false, os::kDriveFixed, true},
        {"devtmpfs", false, os::kDriveFixed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fsType);
        EXPECT_EQ(os::DriveTypeOf(c.fsType, c.removable), c.driveType);
        EXPECT_EQ(os::IsPseudoFileSystem(c.fsType), c.pseudo);
    }
}

TEST(VolumesTest, HoldingVolumeIsTheLongestMountOnTheDevice) {
    std::vector<os::MountedVolume> volumes(3);
    volumes[0].mountPoint = "/";
    volumes[0].device = 1;
    volumes[1].mountPoint = "/srv";
    volumes[1].device = 2;
    volumes[2].mountPoint = "/srv/bind";  // the same file system bound again
    volumes[2].device = 2;
    // Both /srv and /srv/bind lead the path, and the longer one wins.
    EXPECT_EQ(os::FindVolumeOfDevice(volumes, 2, "/srv/bind/x"), 2);
    EXPECT_EQ(os::FindVolumeOfDevice(volumes, 2, "/srv/other"), 1);
    // "/srvx" is not led by "/srv", because the next character is 'x' rather than '/'. The result
    // falls back to the last volume on device 2, index 2.
    EXPECT_EQ(os::FindVolumeOfDevice(volumes, 2, "/srvx"), 2);  // on the device, no mount leads
    // No volume has device 9.
    EXPECT_EQ(os::FindVolumeOfDevice(volumes, 9, "/"), -1);

    // The real table holds the file system of "/" and a path that does not
    // exist lies on its nearest existing ancestor's.
    std::vector<os::MountedVolume> mounted;
    ASSERT_EQ(os::ListMountedVolumes(mounted), 0);
    const int root = os::FindHoldingVolume(mounted, "/");
    ASSERT_GE(root, 0);
    // The missing path climbs to an existing ancestor on the root file system, at the latest "/"
    // itself.
    EXPECT_EQ(os::FindHoldingVolume(mounted, "/no/such/folder/here"), root);
    EXPECT_FALSE(mounted[root].pseudo);
    EXPECT_GT(os::PeakResidentBytes(), 0u);
}

}  // namespace
