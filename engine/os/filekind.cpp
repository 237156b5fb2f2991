/*
 * Classifies what path leads to, following links as stat does. Folders, pipes, devices and sockets
 * are told apart by mode; regular files are also checked by their file system, so a file on a
 * kernel pseudo file system such as proc or sysfs is reported as kernel rather than regular.
 * Anything else is other, and a failing stat or statfs returns its errno.
 */
#include "os/filekind.h"

#include <cerrno>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace os {

namespace {

bool IsKernelFileSystem(long type) {
    static const long kKernel[] = {PROC_SUPER_MAGIC, SYSFS_MAGIC,      DEBUGFS_MAGIC,
                                   TRACEFS_MAGIC,    SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC,
                                   CGROUP2_SUPER_MAGIC, PSTOREFS_MAGIC, BPF_FS_MAGIC,
                                   EFIVARFS_MAGIC,   SELINUX_MAGIC,    SMACK_MAGIC,
                                   BINFMTFS_MAGIC,   NSFS_MAGIC};
    for (long k : kKernel)
        if (type == k) return true;
    return false;
}

}  // namespace

int GetFileKind(const std::string& path, FileKind* kind) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) {
        *kind = FileKind::folder;
    } else if (S_ISFIFO(st.st_mode)) {
        *kind = FileKind::pipe;
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        *kind = FileKind::device;
    } else if (S_ISSOCK(st.st_mode)) {
        *kind = FileKind::socket;
    } else if (S_ISREG(st.st_mode)) {
        struct statfs fs;
        if (::statfs(path.c_str(), &fs) != 0) return errno;
        *kind = IsKernelFileSystem(static_cast<long>(fs.f_type)) ? FileKind::kernel : FileKind::regular;
    } else {
        *kind = FileKind::other;
    }
    return 0;
}

}  // namespace os
