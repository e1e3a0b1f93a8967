#include "engine/store/files/file_checksum.h"

#include <cstddef>

#include "platform/file_handle.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;
constexpr std::size_t kPieceSize = 64 * 1024;

struct CrcTable {
  uint32_t entries[256];
  CrcTable() { BuildCrcTable(entries); }
};

// Filled once per process, on first use (thread-safe initialisation).
const CrcTable& Table() {
  static const CrcTable table;
  return table;
}

}  // namespace

void BuildCrcTable(uint32_t table[256]) {
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) != 0 ? (c << 1) ^ kPolynomial : c << 1;
    table[b] = c;
  }
}

uint32_t UpdateCrc(uint32_t crc, const unsigned char* bytes, int32_t length) {
  const uint32_t* table = Table().entries;
  for (int32_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[(crc >> 24) ^ bytes[i]];
  return crc;
}

uint32_t FileChecksum(const char* path) {
  platform::File file;
  if (!file.Open(path, platform::kAccessRead, platform::Disposition::kOpenExisting, platform::kShareRead, 0)) return 0;
  // Read in pieces rather than mapped: a site holds thousands of small files,
  // for which a mapping costs more system calls than the reads themselves.
  unsigned char piece[kPieceSize];
  uint32_t crc = 0;
  uint64_t total = 0;
  for (;;) {
    const int64_t read = file.Read(piece, sizeof piece);
    if (read < 0) return 0;
    if (read == 0) break;
    total += static_cast<uint64_t>(read);
    if (total > UINT32_MAX) return 0;  // larger than a record's size can say
    crc = UpdateCrc(crc, piece, static_cast<int32_t>(read));
  }
  return crc;
}
