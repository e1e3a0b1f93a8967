// Byte layout of a compound file: the header, the allocation tables and the
// directory entries. The reader and the writer both take every offset and
// special value from here. All numbers are little-endian.
#pragma once

#include <cstdint>

namespace platform::cfb::format {

// Sector numbers with a meaning of their own in the FAT, the DIFAT and the
// directory's start fields; real sector numbers are at most kMaxRegularSector.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;  // FAT entry of a DIFAT sector
constexpr uint32_t kFatSector = 0xFFFFFFFD;    // FAT entry of a FAT sector
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;

// Directory entry ids: kNoEntry marks an absent left, right or child link.
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint32_t kRootEntryId = 0;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Header, at offset 0 of the file. It fills the first sector; in version 4
// the bytes after kHeaderSize up to 4096 are zero.
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kHeaderSignature = 0;        // 8 bytes, kSignature
constexpr uint32_t kHeaderClassId = 8;          // 16 bytes, zero
constexpr uint32_t kHeaderMinorVersion = 24;    // 2 bytes, kMinorVersion
constexpr uint32_t kHeaderMajorVersion = 26;    // 2 bytes, 3 or 4
constexpr uint32_t kHeaderByteOrder = 28;       // 2 bytes, kByteOrderMark
constexpr uint32_t kHeaderSectorShift = 30;     // 2 bytes, 9 (v3) or 12 (v4)
constexpr uint32_t kHeaderMiniSectorShift = 32; // 2 bytes, 6
constexpr uint32_t kHeaderDirSectorCount = 40;  // 4 bytes, 0 in version 3
constexpr uint32_t kHeaderFatSectorCount = 44;  // 4 bytes
constexpr uint32_t kHeaderFirstDirSector = 48;  // 4 bytes
constexpr uint32_t kHeaderTransaction = 52;     // 4 bytes, 0
constexpr uint32_t kHeaderMiniCutoff = 56;      // 4 bytes, kMiniStreamCutoff
constexpr uint32_t kHeaderFirstMiniFat = 60;    // 4 bytes
constexpr uint32_t kHeaderMiniFatCount = 64;    // 4 bytes
constexpr uint32_t kHeaderFirstDifat = 68;      // 4 bytes
constexpr uint32_t kHeaderDifatCount = 72;      // 4 bytes
constexpr uint32_t kHeaderDifat = 76;           // kHeaderDifatEntries x 4 bytes
constexpr uint32_t kHeaderDifatEntries = 109;

constexpr uint16_t kMinorVersion = 0x003E;
constexpr uint16_t kByteOrderMark = 0xFFFE;
constexpr uint16_t kVersion3 = 3;
constexpr uint16_t kVersion4 = 4;
constexpr uint16_t kSectorShiftV3 = 9;
constexpr uint16_t kSectorShiftV4 = 12;
constexpr uint16_t kMiniSectorShift = 6;
constexpr uint32_t kMiniSectorSize = 64;

// Streams shorter than this live in the mini stream, in 64-byte mini sectors;
// longer ones in ordinary sectors.
constexpr uint32_t kMiniStreamCutoff = 4096;

// Largest stream a version 3 file may hold.
constexpr uint64_t kMaxStreamSizeV3 = 0x80000000u;

// Directory entry, 128 bytes; a directory sector holds sector size / 128.
constexpr uint32_t kEntrySize = 128;
constexpr uint32_t kEntryName = 0;          // 64 bytes, UTF-16LE, NUL-terminated
constexpr uint32_t kEntryNameLength = 64;   // 2 bytes, bytes of the name with its NUL
constexpr uint32_t kEntryType = 66;         // 1 byte, EntryType
constexpr uint32_t kEntryColor = 67;        // 1 byte, 0 red, 1 black
constexpr uint32_t kEntryLeft = 68;         // 4 bytes
constexpr uint32_t kEntryRight = 72;        // 4 bytes
constexpr uint32_t kEntryChild = 76;        // 4 bytes
constexpr uint32_t kEntryClassId = 80;      // 16 bytes
constexpr uint32_t kEntryStateBits = 96;    // 4 bytes
constexpr uint32_t kEntryCreated = 100;     // 8 bytes, FILETIME (UTC)
constexpr uint32_t kEntryModified = 108;    // 8 bytes, FILETIME (UTC)
constexpr uint32_t kEntryStartSector = 116; // 4 bytes
constexpr uint32_t kEntryStreamSize = 120;  // 8 bytes; only the low 4 count in v3

constexpr uint32_t kMaxNameChars = 31;  // characters, without the NUL

enum EntryType : uint8_t {
  kEntryUnused = 0,
  kEntryStorage = 1,
  kEntryStream = 2,
  kEntryRoot = 5,
};

enum EntryColor : uint8_t { kRed = 0, kBlack = 1 };

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t Get64(const uint8_t* p) { return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32; }
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(uint8_t* p, uint64_t v) {
  Put32(p, static_cast<uint32_t>(v));
  Put32(p + 4, static_cast<uint32_t>(v >> 32));
}

}  // namespace platform::cfb::format
