// TMappedFile: a read-only view of a whole file, for as long as the object
// lives. One object is used by one thread at a time.
#pragma once

#include <cstdint>

#include "platform/mapped_file.h"

class TMappedFile {
 public:
  // Maps the existing file name (found ignoring case) for reading. When it
  // cannot be opened or mapped, View() is null and Size() 0. An empty file
  // gives a view that is not null, of size 0. Files of 4 GB and more are not
  // mapped (sizes are 32-bit here).
  explicit TMappedFile(const char* name);
  // Releases the view.
  ~TMappedFile() = default;
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // The file's bytes (not followed by a terminator), or null.
  const unsigned char* View() const { return mapping_.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(mapping_.size()); }

 private:
  platform::MappedFile mapping_;
};
