// A compound file's bytes taken apart without the layer under test: header
// fields, FAT entries and directory entries, to check what the layer wrote
// and to damage files on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cfb/format.h"

namespace cfbtest {

struct RawEntry {
  std::u16string name;
  uint8_t type = 0;
  uint8_t color = 0;
  uint32_t left = 0, right = 0, child = 0, start = 0;
  uint64_t size = 0;
  std::size_t offset = 0;  // of the entry in the file
};

class RawFile {
 public:
  explicit RawFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string& bytes() { return bytes_; }
  uint32_t SectorSize() const { return 1u << Get16(platform::cfb::format::kHeaderSectorShift); }
  uint16_t Get16(std::size_t at) const;
  uint32_t Get32(std::size_t at) const;
  void Put32(std::size_t at, uint32_t value);
  void Put64(std::size_t at, uint64_t value);
  std::size_t SectorOffset(uint32_t sector) const { return (sector + 1ull) * SectorSize(); }
  // FAT entries (every FAT sector the header's DIFAT lists).
  uint32_t Fat(uint32_t sector) const;
  void SetFat(uint32_t sector, uint32_t next);
  // Every directory entry along the directory chain.
  std::vector<RawEntry> Entries() const;
  // The first used entry of that name (ASCII); fails the test when absent.
  RawEntry Entry(const std::string& name) const;

 private:
  std::size_t FatOffset(uint32_t sector) const;
  std::string bytes_;
};

// Checks that every storage's children form a red-black tree in the format's
// sibling order; returns a description of the first fault, or "".
std::string CheckTrees(const std::vector<RawEntry>& entries);

}  // namespace cfbtest
