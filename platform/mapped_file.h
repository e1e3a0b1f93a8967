// A read-only memory view of a whole file.
#pragma once

#include <cstddef>

namespace platform {

// Maps a file for reading. The view stays valid while the object lives, also
// after the file is deleted or renamed; a file that another writer shortens
// while it is mapped makes reads past its new end fault, so map only files
// this process does not change meanwhile. Not copyable; movable.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  // Maps the whole existing file path (case fallback applies), replacing any
  // earlier view. An empty file maps as an empty view: true, size 0, data()
  // not null. False with errno set when the file cannot be opened or mapped
  // (folders are refused); nothing is mapped then.
  bool Map(const char* path);

  // Releases the view. Harmless when nothing is mapped.
  void Unmap();

  bool IsMapped() const { return data_ != nullptr; }
  // The first byte of the view; null when nothing is mapped. The bytes are
  // not followed by a terminator.
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  bool owns_mapping_ = false;  // false for the empty view
};

}  // namespace platform
