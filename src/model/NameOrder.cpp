#include "model/NameOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/Encoding.h"

namespace {

unsigned char Fold(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

} // namespace

int CompareNames(std::string_view strLeft, std::string_view strRight) {
    const std::size_t n = std::min(strLeft.size(), strRight.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = Fold(strLeft[i]);
        const unsigned char b = Fold(strRight[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (strLeft.size() == strRight.size())
        return 0;
    return strLeft.size() < strRight.size() ? -1 : 1;
}

int CompareShownNames(std::string_view strLeft, std::string_view strRight) {
    if (IsShownAsStored(strLeft) && IsShownAsStored(strRight))
        return CompareNames(strLeft, strRight);
    return CompareNames(SanitizeName(strLeft), SanitizeName(strRight));
}

std::string NameSortKey(std::string_view strName) {
    std::string strKey(strName);
    for (char& c : strKey)
        c = static_cast<char>(Fold(c));
    return strKey;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x80 * kOnes;

// Eight bytes at p, big-endian so that integer order is byte order.
std::uint64_t BigEndianWord(const void* p) {
    std::uint64_t n = 0;
    std::memcpy(&n, p, sizeof n);
    if constexpr (std::endian::native == std::endian::little)
        n = __builtin_bswap64(n);
    return n;
}

// ASCII letters folded to lower case all at once: a byte is 'A'-'Z' when its low seven bits
// are at least 'A' and at most 'Z' and its top bit is clear; those get 0x20 added.
std::uint64_t Folded(std::uint64_t n) {
    const std::uint64_t nLow7 = n & ~kHigh;
    const std::uint64_t nAtLeastA = nLow7 + (0x80 - 'A') * kOnes;
    const std::uint64_t nAboveZ = nLow7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t nUpper = nAtLeastA & ~nAboveZ & ~n & kHigh;
    return n | (nUpper >> 2);
}

// The first sixteen bytes of strName as two words, zero-padded.
std::pair<std::uint64_t, std::uint64_t> PrefixWords(std::string_view strName) {
    constexpr std::size_t kBytes = 16;
    if (strName.size() >= kBytes) // read in place: no copy of variable length
        return {BigEndianWord(strName.data()), BigEndianWord(strName.data() + kBytes / 2)};
    unsigned char bytes[kBytes] = {};
    std::memcpy(bytes, strName.data(), strName.size());
    return {BigEndianWord(bytes), BigEndianWord(bytes + kBytes / 2)};
}

} // namespace

SNamePrefix NamePrefixKey(std::string_view strName) {
    const auto [nHigh, nLow] = PrefixWords(strName);
    return {Folded(nHigh), Folded(nLow)};
}

// The first sixteen bytes of the shown name are the raw ones unless a control character
// starts among them: only then is the shown name made, the whole of it.
SNamePrefix ShownNamePrefixKey(std::string_view strRaw) {
    const auto [nHigh, nLow] = PrefixWords(strRaw);
    if ((MayStartControl(nHigh) | MayStartControl(nLow)) == 0 || IsShownAsStored(strRaw))
        return {Folded(nHigh), Folded(nLow)};
    return NamePrefixKey(SanitizeName(strRaw));
}
