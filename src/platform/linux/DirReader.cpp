#include "platform/DirReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/linux/EntryStatx.h"

namespace {

// One read asks for at least this much room; a directory of a few dozen names fits at once.
constexpr std::size_t kReadSize = 32 * 1024;

bool IsDotOrDotDot(const char* psz) {
    return psz[0] == '.' && (psz[1] == '\0' || (psz[1] == '.' && psz[2] == '\0'));
}

// An errno value as an error code.
std::error_code ErrorOf(int nErrno) {
    return {nErrno, std::generic_category()};
}

// The error the system call that just failed reported through errno, as a value.
std::error_code LastError() {
    return ErrorOf(errno);
}

// The status of pszName in the directory nDirFd; 0 or the errno value. The buffer is not
// zeroed first: the kernel writes all of it, and this runs once per entry of the tree.
int StatxAt(int nDirFd, const char* pszName, int nFlags, SEntryStatus& status) {
    struct statx stx;
    if (statx(nDirFd, pszName, nFlags, entry_statx::kMask, &stx) != 0)
        return errno;
    entry_statx::FillStatus(stx, status);
    return 0;
}

// Index of the first zero byte among the eight at p (in memory order), 8 when none is zero.
// Exact: a byte above the first zero may be flagged too, never one below it.
std::size_t FirstZeroByte(const char* p) {
    std::uint64_t n = 0;
    std::memcpy(&n, p, sizeof n);
    if constexpr (std::endian::native == std::endian::big)
        n = __builtin_bswap64(n);
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t nZeros = (n - kOnes) & ~n & (kOnes << 7);
    return static_cast<std::size_t>(std::countr_zero(nZeros)) / 8;
}

// The descriptor of a successful open, or the error of a failed one.
std::error_code Opened(int nFd, CFileDescriptor& fd) {
    if (nFd < 0)
        return LastError();
    fd = CFileDescriptor(nFd);
    return {};
}

} // namespace

// ---- CDirNames ----

const char* CDirNames::Name(std::size_t i) const {
    return m_pBuffer.get() + m_offsets[i] + offsetof(struct dirent64, d_name);
}

// The kernel ends a record's name with a NUL and pads the record to a multiple of eight bytes
// (d_reclen, at least 24), leaving the padding as the buffer held it: the NUL is the first zero
// byte among the record's last eight that lie in the name, and a name holds no zero byte.
std::string_view CDirNames::NameView(std::size_t i) const {
    constexpr std::size_t kNameAt = offsetof(struct dirent64, d_name);
    const char* pRecord = m_pBuffer.get() + m_offsets[i];
    unsigned short nRecLen = 0;
    std::memcpy(&nRecLen, pRecord + offsetof(struct dirent64, d_reclen), sizeof nRecLen);
    const char* pName = pRecord + kNameAt;
    if (nRecLen > kNameAt) {
        const std::size_t nTailAt = nRecLen - std::size_t{8}; // records take 24 bytes or more
        char tail[8];
        std::memcpy(tail, pRecord + nTailAt, sizeof tail);
        // Bytes before the name (the end of the record length, the type) are no terminator.
        if (nTailAt < kNameAt)
            std::fill_n(tail, kNameAt - nTailAt, '\xFF');
        const std::size_t nZero = FirstZeroByte(tail);
        if (nZero < sizeof tail)
            return {pName, nTailAt + nZero - kNameAt};
    }
    return pName; // not the kernel's layout: counted
}

EEntryKind CDirNames::Kind(std::size_t i) const {
    switch (
        static_cast<unsigned char>(m_pBuffer[m_offsets[i] + offsetof(struct dirent64, d_type)])) {
    case DT_UNKNOWN:
        return EEntryKind::Unknown;
    case DT_DIR:
        return EEntryKind::Directory;
    case DT_REG:
        return EEntryKind::Regular;
    case DT_LNK:
        return EEntryKind::Symlink;
    default:
        return EEntryKind::Other;
    }
}

void CDirNames::Clear() {
    m_nUsed = 0;
    m_offsets.clear();
}

// ---- CDirReader ----

std::error_code CDirReader::OpenPath(const std::string& strPath) {
    m_fd.Close();
    if (strPath.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return Opened(open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), m_fd);
}

std::error_code CDirReader::OpenChild(const CDirReader& parent, const char* pszRawName) {
    m_fd.Close();
    return OpenSubDirectory(parent.m_fd, pszRawName, m_fd);
}

std::error_code CDirReader::ReadNames(CDirNames& names, const std::function<bool()>& fnGoOn) {
    names.Clear();
    if (!m_fd.IsOpen())
        return std::make_error_code(std::errc::bad_file_descriptor);
    for (;;) {
        if (names.m_nCapacity - names.m_nUsed < kReadSize) {
            const std::size_t nNew = names.m_nCapacity == 0 ? kReadSize : names.m_nCapacity * 2;
            // Zeroed, as it grows seldom: the kernel leaves the padding of its records
            // unwritten, and NameView reads it.
            auto pNew = std::make_unique<char[]>(nNew);
            if (names.m_nUsed > 0)
                std::memcpy(pNew.get(), names.m_pBuffer.get(), names.m_nUsed);
            names.m_pBuffer = std::move(pNew);
            names.m_nCapacity = nNew;
        }
        char* pStart = names.m_pBuffer.get() + names.m_nUsed;
        const ssize_t nRead = getdents64(m_fd.Get(), pStart, names.m_nCapacity - names.m_nUsed);
        if (nRead < 0) {
            if (errno == EINTR)
                continue;
            return LastError(); // a read error is not the end of the directory
        }
        if (nRead == 0)
            return {};
        for (std::size_t nPos = 0; nPos < static_cast<std::size_t>(nRead);) {
            unsigned short nRecLen = 0;
            std::memcpy(&nRecLen, pStart + nPos + offsetof(struct dirent64, d_reclen),
                        sizeof nRecLen);
            if (!IsDotOrDotDot(pStart + nPos + offsetof(struct dirent64, d_name)))
                names.m_offsets.push_back(names.m_nUsed + nPos);
            nPos += nRecLen;
        }
        names.m_nUsed += static_cast<std::size_t>(nRead);
        if (fnGoOn && !fnGoOn())
            return {};
    }
}

std::error_code CDirReader::Stat(const char* pszName, SEntryStatus& status) const {
    if (const int nErrno = StatxAt(m_fd.Get(), pszName, entry_statx::kEntryFlags, status))
        return ErrorOf(nErrno);
    return {};
}

std::error_code CDirReader::StatSelf(SEntryStatus& status) const {
    return StatusOf(m_fd, status);
}

std::error_code CDirReader::ReadLinkTarget(const char* pszName, std::string& strTarget) const {
    // The size that lstat reports can be wrong (procfs says 0) or change: grow until it fits.
    std::string strBuffer(256, '\0');
    for (;;) {
        const ssize_t nRead = readlinkat(m_fd.Get(), pszName, strBuffer.data(), strBuffer.size());
        if (nRead < 0)
            return LastError();
        if (static_cast<std::size_t>(nRead) < strBuffer.size()) {
            strBuffer.resize(static_cast<std::size_t>(nRead));
            strTarget = std::move(strBuffer);
            return {};
        }
        strBuffer.resize(strBuffer.size() * 2);
    }
}

std::error_code OpenSubDirectory(const CFileDescriptor& parent, const char* pszRawName,
                                 CFileDescriptor& fd) {
    if (!parent.IsOpen())
        return std::make_error_code(std::errc::bad_file_descriptor);
    return Opened(openat(parent.Get(), pszRawName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                  fd);
}

std::error_code IdentityOf(const CFileDescriptor& fd, SFileIdentity& identity) {
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0)
        return LastError();
    identity = {st.st_dev, st.st_ino};
    return {};
}

std::error_code StatusOf(const CFileDescriptor& fd, SEntryStatus& status) {
    if (const int nErrno = StatxAt(fd.Get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, status))
        return ErrorOf(nErrno);
    return {};
}

std::size_t FreeDescriptorCount() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return 1u << 20;
    std::size_t nOpen = 8; // a guess, should /proc not be there
    CDirReader fds;
    CDirNames names;
    if (!fds.OpenPath("/proc/self/fd") && !fds.ReadNames(names))
        nOpen = names.Count(); // includes the descriptor that reads the list, closed below
    const auto nLimit = static_cast<std::size_t>(lim.rlim_cur);
    return nLimit > nOpen ? nLimit - nOpen : 0;
}

std::error_code CDirReader::HashFile(CContentHasher& hasher, const char* pszName,
                                     SEntryStatus& status, SContentDigest& digest,
                                     std::uint64_t& nBytesRead) const {
    return hasher.HashFileAt(m_fd.Get(), pszName, status, digest, nBytesRead);
}

void CDirNames::AddNameAttributes(std::size_t i, SEntryStatus& status) const {
    status.bHidden = Name(i)[0] == '.';
}

int CDirReader::StatEntry(const CDirNames& names, std::size_t i, SEntryStatus& status) const {
    return StatxAt(m_fd.Get(), names.Name(i), entry_statx::kEntryFlags, status);
}
