// A stream of a compound file: bytes with a position, as IStream-like calls.
// It holds its parent storage (and so the file) until it is released. Used
// by one thread at a time, like the rest of its file.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/cfb/stream_data.h"
#include "platform/cfb/types.h"

namespace platform::cfb {

class CompoundFile;
class Storage;

class Stream {
 public:
  enum class Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Up to count bytes from the position; *read is short at the end and 0
  // past it. kCorrupt (with *read the bytes before the damage) when the
  // stream's chain breaks. The position moves by *read.
  Status Read(void* buffer, uint32_t count, uint32_t* read);
  // Writes at the position, extending the stream (a gap before the position
  // is filled with zeros). The position moves by *written.
  Status Write(const void* buffer, uint32_t count, uint32_t* written);
  // Moves the position; it may lie past the end. kInvalidArgument for a
  // position before the start (the position is then unchanged).
  Status Seek(int64_t offset, Origin origin, uint64_t* position);
  // New length (added bytes are zeros); the position stays.
  Status SetSize(uint64_t size);
  Status Stat(ElementInfo* info) const;

 private:
  friend class Storage;
  Stream(std::shared_ptr<CompoundFile> file, std::shared_ptr<Storage> parent, uint32_t entry, bool writable);
  Status Changed(Status status);

  std::shared_ptr<CompoundFile> file_;
  std::shared_ptr<Storage> parent_;
  uint32_t entry_;
  bool writable_;
  uint64_t position_ = 0;
  StreamData data_;
};

}  // namespace platform::cfb
