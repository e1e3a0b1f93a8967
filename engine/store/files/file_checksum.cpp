#include "engine/store/files/file_checksum.h"

#include "engine/store/files/mapped_file.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;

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
  const TMappedFile file(path);
  if (file.View() == nullptr) return 0;
  // The view may exceed one UpdateCrc call's signed length.
  uint32_t crc = 0;
  const unsigned char* bytes = file.View();
  uint32_t left = file.Size();
  while (left > 0) {
    const int32_t piece = left > 0x40000000u ? 0x40000000 : static_cast<int32_t>(left);
    crc = UpdateCrc(crc, bytes, piece);
    bytes += piece;
    left -= static_cast<uint32_t>(piece);
  }
  return crc;
}
