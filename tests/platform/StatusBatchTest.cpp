#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/StatusBatch.h"
#include "support/TempTree.h"

namespace {

// Every entry of the directory at strPath, read through a batch in runs of nRun, next to what
// CDirReader::StatEntry reads of it alone.
struct SBothReads {
    std::vector<std::string> names;
    std::vector<SStatusRead> batch;
    std::vector<SStatusRead> alone;
};

SBothReads ReadBoth(const std::string& strPath, std::size_t nRun,
                    void (*fnBeforeBatch)(const std::string&) = nullptr) {
    SBothReads both;
    CDirReader reader;
    EXPECT_FALSE(reader.OpenPath(strPath));
    CDirNames names;
    EXPECT_FALSE(reader.ReadNames(names));
    for (std::size_t i = 0; i < names.Count(); ++i) {
        both.names.emplace_back(names.Name(i));
        SStatusRead& alone = both.alone.emplace_back();
        alone.nErrno = reader.StatEntry(names, i, alone.status);
    }
    if (fnBeforeBatch != nullptr)
        fnBeforeBatch(strPath);
    CStatusBatch statuses;
    both.batch.resize(names.Count());
    for (std::size_t nFrom = 0; nFrom < names.Count(); nFrom += nRun) {
        std::vector<std::size_t> indices;
        for (std::size_t i = nFrom; i < names.Count() && i < nFrom + nRun; ++i)
            indices.push_back(i);
        statuses.Read(reader, names, indices,
                      std::span<SStatusRead>(both.batch).subspan(nFrom, indices.size()));
    }
    return both;
}

void ExpectSameStatus(const SEntryStatus& a, const SEntryStatus& b, const std::string& strName) {
    EXPECT_EQ(a.eType, b.eType) << strName;
    EXPECT_EQ(a.nSize, b.nSize) << strName;
    EXPECT_TRUE(a.IsSameVersionAs(b)) << strName;
    EXPECT_EQ(a.nCreation, b.nCreation) << strName;
    EXPECT_EQ(a.nCreationNs, b.nCreationNs) << strName;
    EXPECT_EQ(a.nLastAccess, b.nLastAccess) << strName;
    EXPECT_EQ(a.nLastAccessNs, b.nLastAccessNs) << strName;
    EXPECT_EQ(a.bReadOnly, b.bReadOnly) << strName;
}

cpu_set_t CoresOfThisThread() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    EXPECT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
    return cores;
}

// A directory whose first entries are read in one request, and which has more than one.
std::string TreeOfKinds(CTempTree& tree) {
    tree.AddFile("kinds/empty", 0);
    tree.AddFile("kinds/small", 7);
    tree.AddSparseFile("kinds/large", 5'000'000'000);
    tree.AddDir("kinds/dir");
    tree.AddLink("kinds/link", "target that is not there");
    EXPECT_EQ(mkfifo(tree.Path("kinds/fifo").c_str(), 0644), 0);
    tree.AddFile("kinds/read-only", 1);
    tree.SetMode("kinds/read-only", 0444);
    tree.SetTimes("kinds/small", 86'400, 1'000'000'000);
    return tree.Path("kinds");
}

} // namespace

// In one request or one by one, every entry reads as it reads alone: kinds, sizes past 4 GiB,
// times, links not followed, read-only.
TEST(StatusBatchTest, EveryKindReadsAsItReadsAlone) {
    CTempTree tree;
    const std::string strDir = TreeOfKinds(tree);
    for (const std::size_t nRun : {std::size_t{1}, std::size_t{2}, CStatusBatch::kMaxEntries}) {
        const SBothReads both = ReadBoth(strDir, nRun);
        ASSERT_EQ(both.names.size(), 7u);
        for (std::size_t i = 0; i < both.names.size(); ++i) {
            SCOPED_TRACE("run of " + std::to_string(nRun));
            EXPECT_EQ(both.batch[i].nErrno, 0) << both.names[i];
            ExpectSameStatus(both.batch[i].status, both.alone[i].status, both.names[i]);
        }
    }
}

// An entry removed after the names were read is reported gone (ENOENT); its neighbours in
// the same request are read all the same.
TEST(StatusBatchTest, EntryGoneSinceTheNamesWereRead) {
    CTempTree tree;
    const std::string strDir = TreeOfKinds(tree);
    const SBothReads both = ReadBoth(strDir, CStatusBatch::kMaxEntries, [](const std::string& s) {
        ASSERT_EQ(unlink((s + "/small").c_str()), 0);
    });
    for (std::size_t i = 0; i < both.names.size(); ++i) {
        if (both.names[i] == "small") {
            EXPECT_EQ(both.batch[i].nErrno, ENOENT);
        } else {
            EXPECT_EQ(both.batch[i].nErrno, 0) << both.names[i];
            ExpectSameStatus(both.batch[i].status, both.alone[i].status, both.names[i]);
        }
    }
}

// A directory of more entries than one request takes: each result goes to its own entry.
TEST(StatusBatchTest, ResultsKeepTheirEntriesOverManyRequests) {
    CTempTree tree;
    constexpr std::size_t kFiles = 3 * CStatusBatch::kMaxEntries + 5;
    for (std::size_t i = 0; i < kFiles; ++i)
        tree.AddFile("many/" + std::to_string(i), i);
    const SBothReads both = ReadBoth(tree.Path("many"), CStatusBatch::kMaxEntries);
    ASSERT_EQ(both.names.size(), kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) {
        EXPECT_EQ(both.batch[i].nErrno, 0) << both.names[i];
        EXPECT_EQ(both.batch[i].status.nSize, std::stoull(both.names[i])) << both.names[i];
    }
}

// The thread that reads is kept on one core only while its batch lives; a thread started
// meanwhile by it (which takes its cores) may go to every core again once it makes a batch.
TEST(StatusBatchTest, ThreadKeptOnOneCoreOnlyWhileItsBatchLives) {
    CTempTree tree;
    const std::string strDir = TreeOfKinds(tree);
    const cpu_set_t before = CoresOfThisThread();
    {
        CDirReader reader;
        ASSERT_FALSE(reader.OpenPath(strDir));
        CDirNames names;
        ASSERT_FALSE(reader.ReadNames(names));
        CStatusBatch statuses;
        const std::vector<std::size_t> indices{0, 1};
        std::vector<SStatusRead> results(2);
        statuses.Read(reader, names, indices, results);
        const cpu_set_t during = CoresOfThisThread();
        EXPECT_LE(CPU_COUNT(&during), 1);
        cpu_set_t started{};
        std::thread([&] {
            CStatusBatch own;
            started = CoresOfThisThread();
        }).join();
        EXPECT_TRUE(CPU_EQUAL(&started, &before));
    }
    const cpu_set_t after = CoresOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}
