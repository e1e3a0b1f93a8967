// The bytes of one stream entry: its chain of units (mini sectors below the
// 4096-byte cutoff, ordinary sectors from it on), kept in memory so that
// reading on from any position costs no walk from the start of the chain.
// The entry's size and start sector in the directory stay the truth; this
// object changes them as the stream grows, shrinks or moves between the
// mini stream and ordinary sectors.
//
// Small reads are served from a read-ahead window: a copy of up to
// kWindowSize bytes of the stream, read from the file in one go, so that
// records or lines read one after another cost no system call each. The
// window stays equal to the file's bytes because every change of the
// stream's bytes goes through this object (a stream that is open cannot be
// opened, replaced or destroyed elsewhere): writes go to the file at once
// and are copied into the window, a resize cuts it, and a write or resize
// that fails drops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cfb/compound_file.h"
#include "platform/cfb/types.h"

namespace platform::cfb {

class StreamData {
 public:
  // Follows the chain of stream entry id. A chain that breaks before the size
  // is reached is remembered: reads stop at the break with kCorrupt, and
  // writes and resizes fail with kCorrupt.
  StreamData(CompoundFile& file, uint32_t entry);
  // Leaves a sound chain with the file for the next open of the stream.
  ~StreamData();
  StreamData(const StreamData&) = delete;
  StreamData& operator=(const StreamData&) = delete;

  // Reads shorter than this go through the read-ahead window.
  static constexpr std::size_t kWindowSize = 16 * 1024;

  uint64_t size() const;
  // Up to len bytes at position into buffer; *got is short at the end.
  // kCorrupt (with *got the bytes before the damage) when the read meets a
  // break in the chain.
  Status Read(uint64_t position, void* buffer, std::size_t len, std::size_t* got);
  // Writes at position, growing the stream first; a gap reads as zeros.
  Status Write(uint64_t position, const void* buffer, std::size_t len);
  // New length; added bytes are zeros. When the file cannot grow, the
  // stream keeps its old length and bytes.
  Status Resize(uint64_t size);
  // Frees every unit (for destroying the entry).
  void Free();

 private:
  // Resize on the chain, the window left to the caller.
  Status ResizeChain(uint64_t size);
  // Moves the bytes between the mini stream and ordinary sectors.
  Status Migrate(uint64_t size);
  // Adds zero-filled units at the end of the chain (linked; the entry is
  // not touched).
  Status Append(std::size_t units);
  // Frees the units from index units on and ends the chain there.
  void Truncate(std::size_t units);
  // Writes into units the chain already holds.
  Status WriteInChain(uint64_t position, const void* buffer, std::size_t len);
  // The entry's size and start sector from the chain.
  void SetEntry(uint64_t size);
  // Bytes from position that lie in units the chain holds one after the
  // other (for ordinary sectors: next to each other in the file), capped at
  // len.
  std::size_t RunLength(uint64_t position, std::size_t len) const;
  // Read without the window: len bytes at position, which lie within the size.
  Status ReadFromFile(uint64_t position, void* buffer, std::size_t len, std::size_t* got) const;
  // Makes the window hold the bytes from position on (up to kWindowSize, not
  // past the end); false, with the window empty, when they cannot be read.
  bool FillWindow(uint64_t position);
  // Copies the part of a successful write that overlaps the window into it.
  void UpdateWindow(uint64_t position, const void* buffer, std::size_t len);
  void DropWindow() { window_length_ = 0; }

  CompoundFile& file_;
  uint32_t entry_;
  bool mini_;
  bool broken_ = false;
  std::vector<uint32_t> chain_;
  // The window holds the stream's bytes [window_start_, window_start_ +
  // window_length_); its buffer is allocated at the first small read.
  std::unique_ptr<uint8_t[]> window_;
  uint64_t window_start_ = 0;
  std::size_t window_length_ = 0;
};

}  // namespace platform::cfb
