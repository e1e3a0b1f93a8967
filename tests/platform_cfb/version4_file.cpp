/*
 * Builds a small compound file of version 4 in memory, with sectors of 4096 bytes and two streams.
 * After the header come sector 0 with the FAT, 1 with the directory, 2 with the mini FAT, 3 with
 * the mini stream, and 4 and 5 with the bytes of "big". The same sector numbers stand in the
 * header, the FAT and the directory entries, so a change of layout must be made in all three.
 */
#include "tests/platform_cfb/version4_file.h"

#include <cstdint>
#include <cstring>

#include "platform/cfb/format.h"

namespace cfbtest {

using namespace platform::cfb::format;

std::string Version4File(const std::string& big) {
  const uint32_t size = 4096;
  std::string bytes(size * 7, '\0');
  auto put16 = [&](std::size_t at, uint16_t v) { Put16(reinterpret_cast<uint8_t*>(&bytes[at]), v); };
  auto put32 = [&](std::size_t at, uint32_t v) { Put32(reinterpret_cast<uint8_t*>(&bytes[at]), v); };
  auto put64 = [&](std::size_t at, uint64_t v) { Put64(reinterpret_cast<uint8_t*>(&bytes[at]), v); };
  // The header fills a whole sector, so sector 0 starts at 4096 and sector 5 at 24576.
  auto sector = [&](uint32_t s) { return (s + 1ull) * size; };
  std::memcpy(&bytes[0], kSignature, 8);
  put16(kHeaderMinorVersion, kMinorVersion);
  put16(kHeaderMajorVersion, kVersion4);
  put16(kHeaderByteOrder, kByteOrderMark);
  put16(kHeaderSectorShift, kSectorShiftV4);
  put16(kHeaderMiniSectorShift, kMiniSectorShift);
  put32(kHeaderDirSectorCount, 1);
  put32(kHeaderFatSectorCount, 1);
  put32(kHeaderFirstDirSector, 1);
  put32(kHeaderMiniCutoff, kMiniStreamCutoff);
  put32(kHeaderFirstMiniFat, 2);
  put32(kHeaderMiniFatCount, 1);
  put32(kHeaderFirstDifat, kEndOfChain);
  for (uint32_t i = 0; i < kHeaderDifatEntries; ++i) put32(kHeaderDifat + 4 * i, i == 0 ? 0 : kFreeSector);
  const uint32_t fat[] = {kFatSector, kEndOfChain, kEndOfChain, kEndOfChain, 5, kEndOfChain};
  for (uint32_t i = 0; i < size / 4; ++i) put32(sector(0) + 4 * i, i < 6 ? fat[i] : kFreeSector);
  for (uint32_t i = 0; i < size / 4; ++i) put32(sector(2) + 4 * i, i == 0 ? kEndOfChain : kFreeSector);
  // Two sectors are set aside, so bytes after the first 8192 are dropped. To be read from regular
  // sectors, big needs at least the cutoff size.
  const uint32_t big_size = static_cast<uint32_t>(big.size() < 2 * size ? big.size() : 2 * size);
  // The root's child is "small", and "big" hangs on its left because shorter names sort first.
  struct E {
    std::u16string name;
    uint8_t type, color;
    uint32_t left, child, start, size;
  } entries[] = {{u"Root Entry", kEntryRoot, kBlack, kNoEntry, 1, 3, 64},
                 {u"small", kEntryStream, kBlack, 2, kNoEntry, 0, 10},
                 {u"big", kEntryStream, kRed, kNoEntry, kNoEntry, 4, big_size}};
  for (uint32_t i = 0; i < size / kEntrySize; ++i) {
    const std::size_t at = sector(1) + i * kEntrySize;
    put32(at + kEntryLeft, kNoEntry);
    put32(at + kEntryRight, kNoEntry);
    put32(at + kEntryChild, kNoEntry);
    if (i >= 3) continue;
    const E& e = entries[i];
    for (std::size_t k = 0; k < e.name.size(); ++k) put16(at + 2 * k, e.name[k]);
    // Counted in bytes with the terminating zero: 22 for "Root Entry".
    put16(at + kEntryNameLength, static_cast<uint16_t>(2 * (e.name.size() + 1)));
    bytes[at + kEntryType] = static_cast<char>(e.type);
    bytes[at + kEntryColor] = static_cast<char>(e.color);
    put32(at + kEntryLeft, e.left);
    put32(at + kEntryChild, e.child);
    put32(at + kEntryStartSector, e.start);
    put64(at + kEntryStreamSize, e.size);
  }
  std::memcpy(&bytes[sector(3)], "0123456789", 10);
  std::memcpy(&bytes[sector(4)], big.data(), big_size);
  return bytes;
}

}  // namespace cfbtest
