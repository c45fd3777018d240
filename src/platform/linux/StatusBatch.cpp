#include "platform/StatusBatch.h"

#include <liburing.h>
#include <sched.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <utility>

#include "platform/linux/EntryStatx.h"

namespace {

// The cores that the threads reading statuses are kept on, one table for the process: a thread
// gets a core of its own while there are enough.
class CCoreTable {
public:
    static CCoreTable& Instance() {
        static CCoreTable table;
        return table;
    }

    // A core for the calling thread: the one it runs on unless another thread holds it, else
    // the least held of the cores the process may use; -1 when none can be told.
    int Take() {
        std::lock_guard lock(m_mutex);
        if (m_nHeld == 0 && !ReadAllowed())
            return -1;
        int nCore = sched_getcpu();
        if (nCore < 0 || nCore >= CPU_SETSIZE || !CPU_ISSET(nCore, &m_allowed) || m_held[nCore] > 0)
            nCore = LeastHeld();
        if (nCore >= 0) {
            ++m_held[nCore];
            ++m_nHeld;
        }
        return nCore;
    }
    // Gives back the calling thread's core, and lets it go to every core again.
    void Give(int nCore) {
        std::lock_guard lock(m_mutex);
        --m_held[nCore];
        --m_nHeld;
        sched_setaffinity(0, sizeof m_allowed, &m_allowed);
    }
    // A thread started by one that is kept on a core is kept there too: it may go to every
    // core the process may use again.
    void FreeStartedThread() {
        std::lock_guard lock(m_mutex);
        if (m_nHeld > 0)
            sched_setaffinity(0, sizeof m_allowed, &m_allowed);
    }

private:
    // Read while no thread is kept on a core, so the calling thread's cores are still all of
    // the process's.
    bool ReadAllowed() { return sched_getaffinity(0, sizeof m_allowed, &m_allowed) == 0; }
    int LeastHeld() const {
        int nBest = -1;
        for (int nCore = 0; nCore < CPU_SETSIZE; ++nCore)
            if (CPU_ISSET(nCore, &m_allowed) && (nBest < 0 || m_held[nCore] < m_held[nBest]))
                nBest = nCore;
        return nBest;
    }

    std::mutex m_mutex;
    cpu_set_t m_allowed{};
    std::array<unsigned, CPU_SETSIZE> m_held{};
    unsigned m_nHeld = 0;
};

// Keeps the calling thread on a core of its own (CCoreTable) until destroyed.
class CCorePin {
public:
    CCorePin() : m_nCore(CCoreTable::Instance().Take()) {
        if (m_nCore < 0)
            return;
        CPU_ZERO(&m_core);
        CPU_SET(m_nCore, &m_core);
        if (sched_setaffinity(0, sizeof m_core, &m_core) != 0)
            CCoreTable::Instance().Give(std::exchange(m_nCore, -1));
    }
    CCorePin(const CCorePin&) = delete;
    CCorePin& operator=(const CCorePin&) = delete;
    ~CCorePin() {
        if (m_nCore < 0)
            return;
        CCoreTable::Instance().Give(m_nCore);
    }

    // The one core, when the thread is kept there.
    const cpu_set_t* Core() const { return m_nCore >= 0 ? &m_core : nullptr; }

private:
    int m_nCore = -1;
    cpu_set_t m_core{};
};

bool TakesStatx(io_uring& ring) {
    io_uring_probe* pProbe = io_uring_get_probe_ring(&ring);
    if (pProbe == nullptr)
        return false;
    const bool bTakes = io_uring_opcode_supported(pProbe, IORING_OP_STATX) != 0;
    io_uring_free_probe(pProbe);
    return bTakes;
}

} // namespace

// A ring of kMaxEntries requests. The kernel hands status requests to a worker thread of its
// own; one worker, on this thread's core, reads them while this thread waits, and the results
// are collected only when this thread asks for them (no interrupt of it per result).
struct CStatusBatch::SSystem {
    SSystem() = default;
    SSystem(const SSystem&) = delete;
    SSystem& operator=(const SSystem&) = delete;
    ~SSystem() {
        if (bReady)
            io_uring_queue_exit(&ring);
    }

    bool Start() {
        int nResult = io_uring_queue_init(kMaxEntries, &ring,
                                          IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN);
        if (nResult == -EINVAL) // a kernel before 6.1
            nResult = io_uring_queue_init(kMaxEntries, &ring, 0);
        bReady = nResult == 0;
        if (!bReady)
            return false;
        if (!TakesStatx(ring))
            return false;
        unsigned workers[2] = {1, 0}; // bounded work (statx is), unbounded left as it is
        io_uring_register_iowq_max_workers(&ring, workers);
        if (const cpu_set_t* pCore = pin.Core())
            io_uring_register_iowq_aff(&ring, sizeof *pCore, pCore);
        return true;
    }

    CCorePin pin;
    io_uring ring{};
    bool bReady = false;
    std::array<struct statx, kMaxEntries> buffers;
};

CStatusBatch::CStatusBatch() {
    CCoreTable::Instance().FreeStartedThread();
}

CStatusBatch::~CStatusBatch() = default;

void CStatusBatch::Read(const CDirReader& reader, const CDirNames& names,
                        std::span<const std::size_t> indices, std::span<SStatusRead> results) {
    // One status is read as fast by a system call of its own.
    if (m_bOneByOne || indices.size() < 2) {
        ReadEach(reader, names, indices, results);
        return;
    }
    if (m_pSystem == nullptr) {
        m_pSystem = std::make_unique<SSystem>();
        if (!m_pSystem->Start()) {
            m_pSystem.reset();
            m_bOneByOne = true;
            ReadEach(reader, names, indices, results);
            return;
        }
    }
    io_uring& ring = m_pSystem->ring;
    const unsigned nCount = static_cast<unsigned>(indices.size());
    for (unsigned k = 0; k < nCount; ++k) {
        io_uring_sqe* pRequest = io_uring_get_sqe(&ring); // room for kMaxEntries, all free
        io_uring_prep_statx(pRequest, reader.m_fd.Get(), names.Name(indices[k]),
                            entry_statx::kEntryFlags, entry_statx::kMask,
                            &m_pSystem->buffers[k]);
        io_uring_sqe_set_data64(pRequest, k);
    }
    const int nSubmitted = io_uring_submit_and_wait(&ring, nCount);
    const unsigned nTaken = nSubmitted > 0 ? static_cast<unsigned>(nSubmitted) : 0;
    for (unsigned nDone = 0; nDone < nTaken;) {
        io_uring_cqe* pResult = nullptr;
        if (io_uring_wait_cqe(&ring, &pResult) != 0)
            continue; // interrupted: the kernel still owns the buffers, so wait on
        const auto k = static_cast<std::size_t>(io_uring_cqe_get_data64(pResult));
        results[k].nErrno = pResult->res < 0 ? -pResult->res : 0;
        if (pResult->res == 0)
            entry_statx::FillStatus(m_pSystem->buffers[k], results[k].status);
        io_uring_cqe_seen(&ring, pResult);
        ++nDone;
    }
    if (nTaken < nCount) {
        // Requests the kernel did not take stay queued, for it to take with a later call: the
        // ring is not used again, and the rest is read entry by entry.
        m_bOneByOne = true;
        ReadEach(reader, names, indices.subspan(nTaken), results.subspan(nTaken));
    }
}
