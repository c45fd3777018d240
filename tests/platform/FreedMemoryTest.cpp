#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The sanitizers bring an allocator of their own, which keeps freed memory in quarantine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

// The process's resident anonymous memory (its heap among it), in bytes.
long long ResidentAnonymousBytes() {
    std::ifstream status("/proc/self/status");
    std::string strKey;
    long long nKib = 0;
    while (status >> strKey)
        if (strKey == "RssAnon:" && status >> nKib)
            return nKib * 1024;
    return -1;
}

} // namespace

// Pieces freed between pieces still in use, as a scan's scratch lies between the window's own
// allocations: the allocator keeps their pages until they are handed back.
TEST(FreedMemoryTest, FreedPiecesBetweenLiveOnesLeaveTheResidentSize) {
    if (kSanitizerAllocator)
        GTEST_SKIP() << "the sanitizer's allocator, not the C library's, holds the memory";
    constexpr std::size_t kPieces = 48'000;
    constexpr std::size_t kPieceSize = 1000;
    constexpr std::size_t kKeepEvery = 16;
    std::vector<std::string> pieces;
    pieces.reserve(kPieces);
    for (std::size_t i = 0; i < kPieces; ++i)
        pieces.emplace_back(kPieceSize, static_cast<char>('a' + i % 26));
    for (std::size_t i = 0; i < kPieces; ++i)
        if (i % kKeepEvery != 0)
            std::string().swap(pieces[i]);
    const long long nBefore = ResidentAnonymousBytes();
    ReturnFreedMemory();
    const long long nAfter = ResidentAnonymousBytes();
    ASSERT_GT(nBefore, 0);
    // About 45 MB were freed in runs of 15 pieces, each holding two or three whole pages.
    EXPECT_GT(nBefore - nAfter, 16LL << 20)
        << "resident before " << nBefore << ", after " << nAfter;
    EXPECT_EQ(pieces[kKeepEvery][0], static_cast<char>('a' + kKeepEvery % 26));
}
