#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "platform/DirReader.h"

// An entry's status as read, or why it could not be read.
struct SStatusRead {
    SEntryStatus status;
    int nErrno = 0; // 0 when the status was read; ENOENT when the entry is gone
};

// Reads the statuses of many entries of one directory with one request where the system can
// take it (Linux: io_uring), else entry by entry. A system call costs more than the status it
// reads on some machines (a virtual machine's, most of all), and a tree has millions of entries.
//
// One per thread, used only by the thread that first reads with it. While it is in use, that
// thread and the kernel's worker that reads for it keep to one core: handing the work over then
// wakes nothing on another core.
class CStatusBatch {
public:
    // At most this many entries per Read.
    static constexpr std::size_t kMaxEntries = 256;

    CStatusBatch();
    ~CStatusBatch();
    CStatusBatch(const CStatusBatch&) = delete;
    CStatusBatch& operator=(const CStatusBatch&) = delete;

    // The status of entry indices[k] of names, read from reader's directory, into results[k]
    // (as CDirReader::StatEntry reads it), for every k; indices.size() == results.size(), at
    // most kMaxEntries.
    void Read(const CDirReader& reader, const CDirNames& names,
              std::span<const std::size_t> indices, std::span<SStatusRead> results);

private:
    // Entry by entry, as the system reads statuses when it takes no request of many.
    static void ReadEach(const CDirReader& reader, const CDirNames& names,
                         std::span<const std::size_t> indices, std::span<SStatusRead> results) {
        for (std::size_t k = 0; k < indices.size(); ++k)
            results[k].nErrno = reader.StatEntry(names, indices[k], results[k].status);
    }

    struct SSystem; // what the system needs for requests of many entries; null before the first
    std::unique_ptr<SSystem> m_pSystem;
    bool m_bOneByOne = false; // the system takes no request of many entries
};
