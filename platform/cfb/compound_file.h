// One open compound file: its header, allocation tables (FAT, DIFAT, mini
// FAT), mini stream and directory, held in memory and written back through
// Flush. Streams' bytes go to the file at once; the tables follow at the next
// Flush, which every changing operation of Storage and Stream ends with.
//
// Not thread-safe: one thread at a time uses a file (the exclusive sharing
// rules make that the natural use).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/cfb/directory.h"
#include "platform/cfb/file_access.h"
#include "platform/cfb/types.h"

namespace platform::cfb {

class CompoundFile {
 public:
  // Writes an empty version 3 file (a root entry and nothing else).
  static Status CreateNew(std::unique_ptr<FileAccess> access, std::unique_ptr<CompoundFile>* out);
  // Reads the header, the tables and the directory of an existing file and
  // checks them; kCorrupt when they cannot be used safely. Nothing is written.
  static Status Load(std::unique_ptr<FileAccess> access, std::unique_ptr<CompoundFile>* out);

  // Flushes, and when anything was written drops free sectors at the end.
  ~CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  bool writable() const { return access_->writable(); }
  const FileAccess& access() const { return *access_; }
  Directory& directory() { return directory_; }
  uint16_t major_version() const { return major_version_; }
  // The largest stream the file's version can hold; a stream entry claiming
  // more is damaged.
  uint64_t max_stream_size() const;

  // Streams keep their bytes in units: 64-byte mini sectors inside the mini
  // stream, or ordinary sectors.
  uint32_t UnitSize(bool mini) const { return mini ? 64u : sector_size_; }
  // Units that hold bytes bytes (counted without overflow for any size).
  uint64_t UnitCount(uint64_t bytes, bool mini) const {
    return bytes / UnitSize(mini) + (bytes % UnitSize(mini) != 0);
  }

  // Marks a length of chain to follow to the end-of-chain mark.
  static constexpr uint64_t kWholeChain = ~0ull;
  // Follows the chain from start through the FAT (or the mini FAT) for
  // max_links units, or to its end mark. kCorrupt when it breaks first (a bad
  // number, a loop, an early end); *chain then holds the good part.
  Status Chain(uint32_t start, bool mini, uint64_t max_links, std::vector<uint32_t>* chain) const;
  // The chain of a stream of units units from start, as Chain gives it,
  // without a walk when a stream in ordinary sectors closed before left it
  // here (KeepChain) and no link of it has changed since: reopening a long
  // stream then costs no time in proportion to its length. The chain kept
  // is handed over.
  Status StreamChain(uint32_t start, bool mini, uint64_t units, std::vector<uint32_t>* chain);
  // Keeps the whole chain of a closing stream, every link as the table
  // holds it, for StreamChain; chains of mini sectors, at most 64 units
  // long, are not kept. A kept chain is forgotten when a sector is freed or
  // a link between two sectors changes (a chain that only grew at its end,
  // or took free sectors, is still what a walk would give).
  void KeepChain(bool mini, std::vector<uint32_t> chain);

  // Bytes of unit at offset; the read or write may run on over following
  // units (unit + 1, ...), which the caller has checked are the next links
  // of its chain. kCorrupt when a unit lies outside the tables or the mini
  // stream.
  Status ReadUnits(bool mini, uint32_t unit, uint32_t offset, void* buffer, uint32_t len) const;
  Status WriteUnits(bool mini, uint32_t unit, uint32_t offset, const void* buffer, uint32_t len);

  // A free unit, zero-filled and marked as the end of a chain.
  Status AllocateUnit(bool mini, uint32_t* unit);
  // Sets the table entry of unit: the next unit of its chain, or kEndOfChain.
  void Link(bool mini, uint32_t unit, uint32_t next);
  void FreeUnit(bool mini, uint32_t unit);

  // A free directory entry of the given type (Directory::Allocate) with a
  // directory sector to hold it. When the file cannot grow by that sector,
  // the directory is as it was.
  Status ReserveEntry(uint8_t type, uint32_t* id);

  // Writes the changed header, tables and directory sectors.
  Status Flush();

 private:
  explicit CompoundFile(std::unique_ptr<FileAccess> access);
  Status ReadHeaderAndTables();
  Status ReadDirectory();
  // A whole sector of the tables or the directory (short sectors padded with zeros).
  Status ReadSector(uint32_t sector, std::vector<uint8_t>* bytes) const;
  Status WriteSector(uint32_t sector, const uint8_t* bytes);
  Status AllocateSector(uint32_t* sector);
  Status GrowFat();
  Status AllocateMiniSector(uint32_t* mini);
  Status EnsureDirectorySectors();
  void MarkTable(bool mini, uint32_t unit);
  void ForgetKeptChains(bool mini);
  // True when len bytes from offset in mini sector unit lie in the mini
  // stream and in mini sectors its table describes.
  bool MiniRunInStream(uint32_t unit, uint32_t offset, uint32_t len) const;
  // Bytes of the mini stream from at that lie in sectors next to each other
  // in the file, capped at len.
  std::size_t MiniStreamRun(uint64_t at, std::size_t len) const;
  uint32_t EntriesPerSector() const { return sector_size_ / 4; }

  std::unique_ptr<FileAccess> access_;
  std::vector<uint8_t> header_;  // the file's header, unknown fields kept
  uint16_t major_version_ = 3;
  uint32_t sector_size_ = 512;
  uint64_t file_sectors_ = 0;  // sectors present in the file when loaded
  uint64_t file_size_ = 0;     // bytes in the file now

  std::vector<uint32_t> fat_;
  std::vector<uint32_t> fat_sectors_;    // in DIFAT order
  std::vector<uint32_t> difat_sectors_;  // the DIFAT sectors beyond the header's
  std::vector<uint32_t> mini_fat_;
  std::vector<uint32_t> mini_fat_chain_;
  std::vector<uint32_t> mini_stream_chain_;  // the root entry's chain
  uint64_t mini_stream_size_ = 0;            // bytes of the mini stream that the chain holds
  std::vector<uint32_t> directory_chain_;
  Directory directory_;

  // Chains of ordinary sectors that KeepChain kept, by their first sector.
  std::unordered_map<uint32_t, std::vector<uint32_t>> kept_chains_;
  uint32_t fat_hint_ = 0;  // no free FAT entry below this
  uint32_t mini_hint_ = 0;
  std::set<uint32_t> dirty_fat_;       // FAT sectors by DIFAT position
  std::set<uint32_t> dirty_mini_fat_;  // mini FAT sectors by chain position
  bool header_dirty_ = false;
  bool difat_dirty_ = false;
  bool written_ = false;
};

}  // namespace platform::cfb
