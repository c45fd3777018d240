/*
 * Turns a statx result into an SEntryStatus. Callers pass kMask and kEntryFlags to statx, then
 * hand the filled buffer to FillStatus, which maps the type with TypeOf and copies size, times,
 * flags and the device/inode identity.
 */
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/DirReader.h"

// How an entry's status is asked for and read, one entry at a time or many at once.
namespace entry_statx {

inline constexpr unsigned kMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME |
                                  STATX_MTIME | STATX_CTIME | STATX_BTIME | STATX_INO;

// An entry's own status: links not followed, automounts not triggered.
inline constexpr int kEntryFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;

inline EFileType TypeOf(unsigned nMode) {
    if (S_ISREG(nMode))
        return EFileType::Regular;
    if (S_ISDIR(nMode))
        return EFileType::Directory;
    // Symlinks can show up here because kEntryFlags does not follow links.
    return S_ISLNK(nMode) ? EFileType::Symlink : EFileType::Other;
}

inline void FillStatus(const struct statx& stx, SEntryStatus& status) {
    status.eType = TypeOf(stx.stx_mode);
    status.nSize = stx.stx_size;
    status.nLastAccess = stx.stx_atime.tv_sec;
    status.nLastAccessNs = stx.stx_atime.tv_nsec;
    status.nLastWrite = stx.stx_mtime.tv_sec;
    status.nLastWriteNs = stx.stx_mtime.tv_nsec;
    status.nChange = stx.stx_ctime.tv_sec;
    status.nChangeNs = stx.stx_ctime.tv_nsec;
    // Filesystems without a birth time clear STATX_BTIME, so creation falls back to the change
    // time.
    const struct statx_timestamp& creation =
        (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_ctime;
    status.nCreation = creation.tv_sec;
    status.nCreationNs = creation.tv_nsec;
    // Only the owner's write bit is checked.
    status.bReadOnly = (stx.stx_mode & S_IWUSR) == 0;
    // Counts only when the filesystem reports the attribute as supported and it is set.
    status.bCompressed = (stx.stx_attributes_mask & STATX_ATTR_COMPRESSED) &&
                         (stx.stx_attributes & STATX_ATTR_COMPRESSED);
    status.identity = {makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino};
}

} // namespace entry_statx
