#include "platform/StatusBatch.h"

// The directory reports every entry's status with its name: nothing is left to ask for.
struct CStatusBatch::SSystem {};

CStatusBatch::CStatusBatch() = default;
CStatusBatch::~CStatusBatch() = default;

void CStatusBatch::Read(const CDirReader& reader, const CDirNames& names,
                        std::span<const std::size_t> indices, std::span<SStatusRead> results) {
    ReadEach(reader, names, indices, results);
}
