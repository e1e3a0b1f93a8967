// The operating-system file under one compound file: its descriptor, its
// place in the process-wide registry of open compound files, and the
// advisory lock that keeps other processes out while it is open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cfb/types.h"

namespace platform::cfb {

class FileAccess {
 public:
  // Names of existing files are looked up ignoring case when they do not
  // exist exactly (platform/case_fallback.h).
  // Opens an existing file. kShareViolation when this process already has it
  // open as a compound file, or another process holds its lock.
  static Status OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out);
  // Creates a file for writing. With replace, an existing file of that name
  // is emptied (only once it is known not to be open anywhere); without it,
  // an existing file gives kAlreadyExists.
  static Status CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out);
  // A nameless file (mode 0600) in the temporary folder ($TMPDIR or /tmp),
  // unlinked from the start: it vanishes when closed, even after a crash.
  static Status CreateTemporary(std::unique_ptr<FileAccess>* out);

  // Closes the file, which drops the lock, and leaves the registry.
  ~FileAccess();
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  // Reads up to len bytes at offset; *got is short only at the end of file.
  Status ReadAt(uint64_t offset, void* buffer, std::size_t len, std::size_t* got) const;
  Status WriteAt(uint64_t offset, const void* buffer, std::size_t len);
  Status Size(uint64_t* size) const;
  Status Truncate(uint64_t size);
  // The file system's times of the file (universal). The creation time is
  // the birth time where the file system keeps one, else the modify time.
  Status Times(FileTime* created, FileTime* modified, FileTime* accessed) const;

  bool writable() const { return writable_; }
  // The name given at open; empty for a temporary file.
  const std::string& path() const { return path_; }

 private:
  FileAccess(int fd, bool writable, std::string path);
  // Enters the registry and takes the lock; kShareViolation when either is
  // held already. On failure the caller closes the descriptor.
  Status Claim();

  int fd_;
  bool writable_;
  std::string path_;
  bool registered_ = false;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

}  // namespace platform::cfb
