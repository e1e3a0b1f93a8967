// The bytes of one stream entry: its chain of units (mini sectors below the
// 4096-byte cutoff, ordinary sectors from it on), kept in memory so that
// reading on from any position costs no walk from the start of the chain.
// The entry's size and start sector in the directory stay the truth; this
// object changes them as the stream grows, shrinks or moves between the
// mini stream and ordinary sectors.
#pragma once

#include <cstddef>
#include <cstdint>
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

  uint64_t size() const;
  // Up to len bytes at position into buffer; *got is short at the end.
  Status Read(uint64_t position, void* buffer, std::size_t len, std::size_t* got) const;
  // Writes at position, growing the stream first; a gap reads as zeros.
  Status Write(uint64_t position, const void* buffer, std::size_t len);
  // New length; added bytes are zeros. When the file cannot grow, the
  // stream keeps its old length and bytes.
  Status Resize(uint64_t size);
  // Frees every unit (for destroying the entry).
  void Free();

 private:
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
  // other in the file, capped at len.
  std::size_t RunLength(uint64_t position, std::size_t len) const;

  CompoundFile& file_;
  uint32_t entry_;
  bool mini_;
  bool broken_ = false;
  std::vector<uint32_t> chain_;
};

}  // namespace platform::cfb
