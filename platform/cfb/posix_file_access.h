// The operating system's files under compound files: a descriptor, its place
// in the process-wide registry of open compound files, and the advisory lock
// that keeps other processes out while it is open.
#pragma once

#include <memory>
#include <string>

#include "platform/cfb/file_access.h"

namespace platform::cfb {

// Names of existing files are looked up ignoring case when they do not exist
// exactly (platform/case_fallback.h). Temporary files go to $TMPDIR (or
// /tmp), with mode 0600, unlinked from the start.
class PosixFileSystem : public FileSystem {
 public:
  Status OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out) override;
  Status CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out) override;
  Status CreateTemporary(std::unique_ptr<FileAccess>* out) override;
};

}  // namespace platform::cfb
