/*
 * Builds and frees a name's length-prefixed storage. The constructor copies the bytes onto the
 * heap behind a one- or five-byte header. Copy assignment builds a temporary and moves it in.
 * Release reads the header's low bit to hand arena names back to CNameArena and delete[] heap
 * ones.
 */
#include "model/ItemName.h"

#include <cstdint>
#include <cstring>
#include <ostream>

#include "model/NameArena.h"

CItemName::CItemName(std::string_view str) {
    if (str.empty())
        return;
    // A 200-byte name is 127 or more, so it gets a 5-byte header and takes 205 bytes; a 10-byte
    // name takes 11.
    const std::size_t nHeader = HeaderSize(str.size());
    m_pStorage = new char[nHeader + str.size()];
    WriteHeader(m_pStorage, str.size(), false);
    std::memcpy(m_pStorage + nHeader, str.data(), str.size());
}

CItemName& CItemName::operator=(const CItemName& other) {
    if (this != &other)
        *this = CItemName(other.View());
    return *this;
}

void CItemName::WriteHeader(char* pStorage, std::size_t nLength, bool bInArena) {
    const unsigned nArenaBit = bInArena ? 1 : 0;
    if (nLength < kLongLength) {
        // A 10-byte heap name stores 20 here; one in an arena stores 21.
        pStorage[0] = static_cast<char>((nLength << 1) | nArenaBit);
        return;
    }
    pStorage[0] = static_cast<char>((kLongLength << 1) | nArenaBit);
    const auto nLong = static_cast<std::uint32_t>(nLength);
    std::memcpy(pStorage + 1, &nLong, sizeof nLong);
}

// A name of kLongLength bytes or more: its length follows the first byte.
std::string_view CItemName::LongView() const {
    std::uint32_t nLong = 0;
    std::memcpy(&nLong, m_pStorage + 1, sizeof nLong);
    return {m_pStorage + 5, nLong};
}

void CItemName::ReleaseStorage() {
    // Bit 0 of the header says whether the bytes came from new[] or from an arena block.
    if ((static_cast<unsigned char>(m_pStorage[0]) & 1) != 0)
        CNameArena::ReleaseName(m_pStorage);
    else
        delete[] m_pStorage;
    m_pStorage = nullptr;
}

std::ostream& operator<<(std::ostream& out, const CItemName& name) {
    return out << name.View();
}
