// A file system for the compound-file layer that passes everything to the
// operating system's, except the faults a test arms: the nth write from now
// failing, writes failing once the file would grow past a size (after
// writing what fits, as a full disk does), resizes failing.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/cfb/file_access.h"

namespace cfbtest {

using platform::cfb::FileAccess;
using platform::cfb::FileSystem;
using platform::cfb::Status;

struct Faults {
  // Counts down with every write; the write that brings it to 0 fails with
  // kIoError and writes nothing. 0: no such fault.
  int failing_write = 0;
  // A write past this many bytes of file writes the bytes up to it and fails
  // with kTooLarge.
  uint64_t size_limit = std::numeric_limits<uint64_t>::max();
  bool truncate_fails = false;
  // What happened: writes seen and faults given.
  int writes = 0;
  int faults = 0;
};

class FaultyFileSystem : public FileSystem {
 public:
  // The faults of every file this object opens; change them at any time.
  Faults& faults() { return faults_; }

  Status OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out) override;
  Status CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out) override;
  Status CreateTemporary(std::unique_ptr<FileAccess>* out) override;

 private:
  Status Wrap(Status status, std::unique_ptr<FileAccess>* out);
  Faults faults_;
};

}  // namespace cfbtest
