// What the file layer reads about one file or folder: kind, size and times.
#pragma once

#include <cstdint>
#include <sys/types.h>

#include "platform/file_time.h"

namespace platform {

// The three times of a file, universal time.
struct FileTimes {
  // Birth time where the file system records one, else the modify time.
  FileTime creation = 0;
  FileTime last_access = 0;
  FileTime last_write = 0;
};

struct FileStatus {
  bool is_directory = false;
  uint64_t size = 0;
  mode_t mode = 0;
  FileTimes times;
};

// The status of the file or folder at path (symbolic links followed), taken
// exactly as named: no case fallback here. False with errno set when it
// cannot be read.
bool GetFileStatus(const char* path, FileStatus* status);

// The same for an open descriptor.
bool GetFileStatus(int descriptor, FileStatus* status);

// Whether path, taken exactly as named, is a symbolic link itself (not
// followed). False when it is anything else or does not exist.
bool IsSymbolicLink(const char* path);

}  // namespace platform
