/*
 * Decodes the header, FAT and directory straight from a byte string and checks the sibling trees
 * found there. Sector offsets follow from the sector size in the header, and a FAT entry is found
 * through the header's DIFAT. Get16 and Get32 give 0 outside the file, while Put32 fails the test
 * and writes nothing. Entries links are indexes into the directory, so the list keeps unused
 * entries too, and CheckTrees relies on that.
 */
#include "tests/platform_cfb/raw_file.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cfb/element_name.h"

namespace cfbtest {

using namespace platform::cfb::format;

uint16_t RawFile::Get16(std::size_t at) const {
  return at + 2 <= bytes_.size() ? platform::cfb::format::Get16(reinterpret_cast<const uint8_t*>(&bytes_[at])) : 0;
}
uint32_t RawFile::Get32(std::size_t at) const {
  return at + 4 <= bytes_.size() ? platform::cfb::format::Get32(reinterpret_cast<const uint8_t*>(&bytes_[at])) : 0;
}
void RawFile::Put32(std::size_t at, uint32_t value) {
  ASSERT_LE(at + 4, bytes_.size());
  platform::cfb::format::Put32(reinterpret_cast<uint8_t*>(&bytes_[at]), value);
}

void RawFile::Put64(std::size_t at, uint64_t value) {
  // The low half comes first, as the format is little-endian.
  Put32(at, static_cast<uint32_t>(value));
  Put32(at + 4, static_cast<uint32_t>(value >> 32));
}

std::size_t RawFile::FatOffset(uint32_t sector) const {
  const uint32_t per = SectorSize() / 4;
  // With 512-byte sectors a FAT sector holds 128 entries, so sector 300 is entry 44 of FAT sector
  // 2.
  const uint32_t index = sector / per;
  // The file's size serves as an offset that Get32 answers with 0 and Put32 refuses.
  if (index >= kHeaderDifatEntries) return bytes_.size();
  return SectorOffset(Get32(kHeaderDifat + 4 * index)) + 4 * (sector % per);
}
uint32_t RawFile::Fat(uint32_t sector) const { return Get32(FatOffset(sector)); }
void RawFile::SetFat(uint32_t sector, uint32_t next) { Put32(FatOffset(sector), next); }

std::vector<RawEntry> RawFile::Entries() const {
  std::vector<RawEntry> entries;
  std::set<uint32_t> seen;
  // Markers such as the end of chain lie above kMaxRegularSector and stop the walk; seen stops it
  // when a damaged chain loops.
  for (uint32_t sector = Get32(kHeaderFirstDirSector); sector <= kMaxRegularSector && seen.insert(sector).second;
       sector = Fat(sector)) {
    for (uint32_t i = 0; i < SectorSize() / kEntrySize; ++i) {
      RawEntry e;
      e.offset = SectorOffset(sector) + i * kEntrySize;
      if (e.offset + kEntrySize > bytes_.size()) return entries;
      const uint16_t length = Get16(e.offset + kEntryNameLength);
      // The length is in bytes and counts the closing null: "INFO" has 10, so k runs from 0 to 3.
      for (uint32_t k = 0; 2 * k + 2 < length && k < 31; ++k) {
        e.name.push_back(static_cast<char16_t>(Get16(e.offset + 2 * k)));
      }
      e.type = static_cast<uint8_t>(bytes_[e.offset + kEntryType]);
      e.color = static_cast<uint8_t>(bytes_[e.offset + kEntryColor]);
      e.left = Get32(e.offset + kEntryLeft);
      e.right = Get32(e.offset + kEntryRight);
      e.child = Get32(e.offset + kEntryChild);
      e.start = Get32(e.offset + kEntryStartSector);
      e.size = Get32(e.offset + kEntryStreamSize);
      entries.push_back(e);
    }
  }
  return entries;
}

RawEntry RawFile::Entry(const std::string& name) const {
  const std::u16string wide(name.begin(), name.end());
  for (const RawEntry& e : Entries()) {
    if (e.type != kEntryUnused && e.name == wide) return e;
  }
  // ADD_FAILURE does not end the test, so the caller goes on with an empty entry.
  ADD_FAILURE() << "no entry " << name;
  return RawEntry{};
}

namespace {

// Black height of the subtree at id, or -1 with *fault set.
int BlackHeight(const std::vector<RawEntry>& entries, uint32_t id, const std::u16string* low,
                const std::u16string* high, std::string* fault) {
  // An empty link counts 1, so a black leaf gives 2 and a red one 1.
  if (id == kNoEntry) return 1;
  if (id >= entries.size()) {
    *fault = "link out of range";
    return -1;
  }
  const RawEntry& e = entries[id];
  // Names must lie strictly between the limits set by the ancestors. This also catches duplicates,
  // and ends the recursion when a link leads back to an ancestor.
  if ((low && platform::cfb::CompareNames(*low, e.name) >= 0) ||
      (high && platform::cfb::CompareNames(e.name, *high) >= 0)) {
    *fault = "out of order";
    return -1;
  }
  auto red = [&](uint32_t x) { return x != kNoEntry && x < entries.size() && entries[x].color == kRed; };
  if (red(id) && (red(e.left) || red(e.right))) {
    *fault = "red node with a red child";
    return -1;
  }
  const int left = BlackHeight(entries, e.left, low, &e.name, fault);
  // The right side is skipped after a fault on the left, so the first fault is the one reported.
  const int right = left < 0 ? -1 : BlackHeight(entries, e.right, &e.name, high, fault);
  if (left < 0 || right < 0) return -1;
  if (left != right) {
    *fault = "unequal black heights";
    return -1;
  }
  return left + (red(id) ? 0 : 1);
}

}  // namespace

std::string CheckTrees(const std::vector<RawEntry>& entries) {
  std::string fault;
  for (const RawEntry& e : entries) {
    // Each storage's child link starts a tree of its own, so names are compared just within one
    // storage.
    if (e.type != kEntryStorage && e.type != kEntryRoot) continue;
    if (e.child != kNoEntry && e.child < entries.size() && entries[e.child].color == kRed) return "red root";
    if (BlackHeight(entries, e.child, nullptr, nullptr, &fault) < 0) return fault;
  }
  return "";
}

}  // namespace cfbtest
