// The seam between the compound-file layer and the operating system: every
// byte the layer reads or writes, and every open, create and resize of the
// file under it, goes through these two interfaces. The layer uses the
// operating system's files (PosixFileSystem, posix_file_access.h) unless a
// caller hands it another FileSystem; tests do, to make a write, a resize or
// an open fail exactly where they choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cfb/types.h"

namespace platform::cfb {

// One open file. Closing it (destroying the object) releases whatever keeps
// other users out while it is open.
class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Reads up to len bytes at offset; *got is short only at the end of file.
  virtual Status ReadAt(uint64_t offset, void* buffer, std::size_t len, std::size_t* got) const = 0;
  // Writes all len bytes at offset, or fails; after a failure any part of
  // them may have reached the file.
  virtual Status WriteAt(uint64_t offset, const void* buffer, std::size_t len) = 0;
  virtual Status Size(uint64_t* size) const = 0;
  virtual Status Truncate(uint64_t size) = 0;
  // The file system's times of the file (universal). The creation time is
  // the birth time where the file system keeps one, else the modify time.
  virtual Status Times(FileTime* created, FileTime* modified, FileTime* accessed) const = 0;

  virtual bool writable() const = 0;
  // The name given at open; empty for a temporary file.
  virtual const std::string& path() const = 0;
};

// Where compound files are opened and created.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file. kShareViolation when it is open as a compound
  // file already, in this process or in another.
  virtual Status OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out) = 0;
  // Creates a file for writing. With replace, an existing file of that name
  // is emptied (only once it is known not to be open anywhere); without it,
  // an existing file gives kAlreadyExists.
  virtual Status CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out) = 0;
  // A nameless file, readable by its owner only, that vanishes when closed,
  // even after a crash.
  virtual Status CreateTemporary(std::unique_ptr<FileAccess>* out) = 0;
};

// The operating system's files, shared by the whole process.
FileSystem& DefaultFileSystem();

}  // namespace platform::cfb
