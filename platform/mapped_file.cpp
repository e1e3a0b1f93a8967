/*
 * Takes a file's size from its open descriptor and maps that many bytes privately for reading. The
 * pointer, size and ownership flag change together: nothing held, a static byte for an empty file,
 * or a mapping that Unmap must give back to the system. Moves hand over all three and leave the
 * source empty, so each mapping is released once.
 */
#include "platform/mapped_file.h"

#include <errno.h>
#include <sys/mman.h>

#include <cstdint>
#include <utility>

#include "platform/file_handle.h"

namespace platform {
namespace {

// What an empty file's view points at.
constexpr unsigned char kEmptyView[1] = {0};

}  // namespace

MappedFile::~MappedFile() { Unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      owns_mapping_(std::exchange(other.owns_mapping_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    owns_mapping_ = std::exchange(other.owns_mapping_, false);
  }
  return *this;
}

bool MappedFile::Map(const char* path) {
  Unmap();
  File file;
  if (!file.Open(path, kAccessRead, Disposition::kOpenExisting, kShareRead, 0)) return false;
  FileStatus status;
  if (!file.GetStatus(&status)) return false;
  // mmap refuses a length of 0, so an empty file gets the static byte; owns_mapping_ stays false
  // and keeps Unmap from passing it to munmap.
  if (status.size == 0) {
    data_ = kEmptyView;
    return true;
  }
  // With a 32-bit size_t, a file of 4294967297 bytes would be cast to a length of 1.
  if (status.size > static_cast<uint64_t>(SIZE_MAX)) {
    errno = EFBIG;
    return false;
  }
  void* view = mmap(nullptr, static_cast<std::size_t>(status.size), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
  if (view == MAP_FAILED) return false;
  // The mapping keeps the file's pages reachable; the descriptor closes here.
  data_ = static_cast<const unsigned char*>(view);
  size_ = static_cast<std::size_t>(status.size);
  owns_mapping_ = true;
  return true;
}

void MappedFile::Unmap() {
  if (owns_mapping_) munmap(const_cast<unsigned char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  owns_mapping_ = false;
}

}  // namespace platform
