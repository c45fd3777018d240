#include "scan/DirectoryFill.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "model/NameOrder.h"

namespace {

// A function object rather than a function, so that the sort can inline the comparison.
struct SByName {
    template <class T> bool operator()(const T& a, const T& b) const {
        if (a.key != b.key)
            return a.key < b.key;
        return CompareShownNames(a.pNode->m_strName, b.pNode->m_strName) < 0;
    }
};

// The kind of an entry whose status could not be read, as far as the directory tells it.
EFileType TypeFromDirectory(EEntryKind eKind) {
    switch (eKind) {
    case EEntryKind::Directory:
        return EFileType::Directory;
    case EEntryKind::Regular:
        return EFileType::Regular;
    case EEntryKind::Symlink:
        return EFileType::Symlink;
    case EEntryKind::Unknown:
    case EEntryKind::Other:
        break;
    }
    return EFileType::Other;
}

EFileKind KindOf(EFileType eType) {
    switch (eType) {
    case EFileType::Regular:
        return EFileKind::File;
    case EFileType::Symlink:
        return EFileKind::Symlink;
    case EFileType::Directory:
    case EFileType::Other:
        break;
    }
    return EFileKind::Other;
}

// A link whose text cannot be read is still listed; the reason is noted like an entry that
// could not be examined.
void ReadLinkTarget(const CDirReader& reader, const char* pszRaw, const CFileInformation* pFile,
                    SMadeEntries& made) {
    std::string strTarget;
    if (const std::error_code ec = reader.ReadLinkTarget(pszRaw, strTarget)) {
        if (ec != std::errc::no_such_file_or_directory && !made.error)
            made.error = ec;
        return;
    }
    made.linkTargets.emplace_back(pFile, std::move(strTarget));
}

// A regular file's content hash, or why its content could not be read.
struct SHashRead {
    SContentDigest digest;
    std::error_code error; // none when digest holds the hash
};

// A file that changed since its status was read gets the status of the version hashed, so the
// two belong together.
SHashRead HashFile(const CDirReader& reader, const char* pszRaw, const SEntryReading& reading,
                   SEntryStatus& status) {
    SHashRead hash;
    std::uint64_t nBytes = 0;
    hash.error = reader.HashFile(*reading.pHasher, pszRaw, status, hash.digest, nBytes);
    if (reading.pBytesHashed != nullptr)
        reading.pBytesHashed->fetch_add(nBytes, std::memory_order_relaxed);
    return hash;
}

// A file that cannot be read keeps its place in the tree, without a hash.
void NoteHash(const CFileInformation* pFile, const SHashRead& hash, SMadeEntries& made) {
    if (!hash.error)
        made.hashes.emplace_back(pFile, hash.digest);
    else
        made.unhashed.emplace_back(pFile, hash.error.value());
}

// No node could be made: noted like an entry that could not be examined.
bool NoMemory(SMadeEntries& made) {
    if (!made.error)
        made.error = std::make_error_code(std::errc::not_enough_memory);
    return false;
}

} // namespace

void SMadeEntries::Clear() {
    files.clear();
    dirs.clear();
    linkTargets.clear();
    hashes.clear();
    unhashed.clear();
    error.clear();
}

void SMadeEntries::Append(const SMadeEntries& later) {
    files.insert(files.end(), later.files.begin(), later.files.end());
    dirs.insert(dirs.end(), later.dirs.begin(), later.dirs.end());
    linkTargets.insert(linkTargets.end(), later.linkTargets.begin(), later.linkTargets.end());
    hashes.insert(hashes.end(), later.hashes.begin(), later.hashes.end());
    unhashed.insert(unhashed.end(), later.unhashed.begin(), later.unhashed.end());
    if (!error)
        error = later.error;
}

void ReserveNodes(CNodeSource& source, const CDirNames& names, std::size_t nBegin,
                  std::size_t nEnd) {
    if (!source.MayReuse())
        return;
    std::size_t nDirs = 0;
    for (std::size_t i = nBegin; i < nEnd; ++i)
        nDirs += names.Kind(i) == EEntryKind::Directory ? 1 : 0;
    source.Reserve(nEnd - nBegin - nDirs, nDirs);
}

EEntryNeed NeedOf(const CDirNames& names, std::size_t i, const SEntryReading& reading,
                  const CEntryFilter::CDirState* pState) {
    const EEntryKind eKind = names.Kind(i);
    const bool bKindKnown = eKind != EEntryKind::Unknown;
    const CEntryFilter* pFilter = reading.pFilter;
    // Left out before anything is read of it where the directory tells enough.
    if (pFilter != nullptr && (bKindKnown || !pFilter->NeedsKind()) &&
        pFilter->Excludes(names.Name(i), eKind == EEntryKind::Directory, *pState))
        return EEntryNeed::Nothing;
    // The output shows nothing of a file's status: the directory's word for its kind does.
    if (!reading.bStatFiles && bKindKnown && eKind != EEntryKind::Directory)
        return EEntryNeed::Kind;
    return EEntryNeed::Status;
}

bool MakeEntry(CNodeSource& source, const CDirReader& reader, const CDirNames& names, std::size_t i,
               const SEntryReading& reading, const CEntryFilter::CDirState* pState,
               const SStatusRead* pRead, SMadeEntries& made) {
    const std::string_view strRaw = names.NameView(i);
    const char* pszRaw = strRaw.data(); // NUL-terminated
    const EEntryKind eKind = names.Kind(i);
    const bool bKindKnown = eKind != EEntryKind::Unknown;
    const CEntryFilter* pFilter = reading.pFilter;
    SEntryStatus status;
    if (pRead != nullptr && pRead->nErrno == 0) {
        status = pRead->status;
    } else {
        if (pRead != nullptr) { // the status could not be read
            if (pRead->nErrno == ENOENT)
                return false; // gone since it was enumerated
            if (!made.error)
                made.error = std::error_code(pRead->nErrno, std::generic_category());
            // Listed with what the directory itself tells: a name that can be read is not
            // dropped. An entry of unknown kind is listed as a file of size 0.
        }
        status.eType = TypeFromDirectory(eKind);
        status.nCreation = status.nLastAccess = status.nLastWrite = kUnknownTime;
    }
    if (pFilter != nullptr && !bKindKnown && pFilter->NeedsKind() &&
        pFilter->Excludes(pszRaw, status.IsDirectory(), *pState))
        return false;
    // Sorted by the name as shown; the node keeps the exact bytes.
    const SNamePrefix key = ShownNamePrefixKey(strRaw);
    if (status.IsDirectory()) {
        CDirInformation* pDir = source.NewDirectory();
        if (pDir == nullptr)
            return NoMemory(made);
        pDir->m_strName = source.MakeName(strRaw);
        SetTimes(*pDir, status);
        made.dirs.push_back({key, pDir, i, status.identity});
        return true;
    }
    const EFileKind eFileKind = KindOf(status.eType);
    // Before the node is made: hashing may find a newer version of the size and times, or the
    // file gone since its status was read, left out then like one gone before.
    std::optional<SHashRead> hash;
    if (reading.pHasher != nullptr && eFileKind == EFileKind::File) {
        hash = HashFile(reader, pszRaw, reading, status);
        if (hash->error == std::errc::no_such_file_or_directory)
            return false;
    }
    CFileInformation* pFile = source.NewFile();
    if (pFile == nullptr)
        return NoMemory(made);
    pFile->m_eKind = eFileKind;
    if (reading.bReadLinkTargets && eFileKind == EFileKind::Symlink)
        ReadLinkTarget(reader, pszRaw, pFile, made);
    if (hash)
        NoteHash(pFile, *hash, made);
    pFile->m_nSize = status.nSize;
    pFile->m_strName = source.MakeName(strRaw);
    SetTimes(*pFile, status);
    names.AddNameAttributes(i, status);
    pFile->m_bReadOnly = status.bReadOnly;
    pFile->m_bCompressed = status.bCompressed;
    pFile->m_bSystem = status.bSystem;
    pFile->m_bHidden = status.bHidden;
    pFile->m_bArchive = status.bArchive;
    made.files.push_back({key, pFile});
    return true;
}

void SortAndLink(SMadeEntries& made, CDirInformation* pNode) {
    std::stable_sort(made.files.begin(), made.files.end(), SByName());
    std::stable_sort(made.dirs.begin(), made.dirs.end(), SByName());

    CFileInformation* pLastFile = nullptr;
    for (const SMadeEntries::SFile& file : made.files) {
        (pLastFile != nullptr ? pLastFile->m_pNextFile : pNode->m_pFirstFile) = file.pNode;
        pLastFile = file.pNode;
        pNode->m_nTotalSize = AddSaturated(pNode->m_nTotalSize, file.pNode->m_nSize);
    }
    pNode->m_nFileCount += static_cast<int>(made.files.size());

    CDirInformation* pLastDir = nullptr;
    for (const SMadeEntries::SDir& dir : made.dirs) {
        (pLastDir != nullptr ? pLastDir->m_pNextDir : pNode->m_pFirstSubDir) = dir.pNode;
        pLastDir = dir.pNode;
    }
}
