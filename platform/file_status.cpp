/*
 * Reads the kind, size, mode and times of a file in one statx call that both GetFileStatus
 * overloads share. The path overload passes no flags, so links are followed; IsSymbolicLink uses
 * lstat to look at the link itself.
 */
#include "platform/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {
namespace {

FileTime FromStatx(const statx_timestamp& t) {
  return FileTimeFromTimespec(timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
}

bool StatusAt(int directory, const char* path, int flags, FileStatus* status) {
  struct statx found {};
  if (statx(directory, path, flags, STATX_BASIC_STATS | STATX_BTIME, &found) != 0) return false;
  status->is_directory = S_ISDIR(found.stx_mode);
  status->size = found.stx_size;
  status->mode = found.stx_mode;
  status->times.last_write = FromStatx(found.stx_mtime);
  status->times.last_access = FromStatx(found.stx_atime);
  // The mask tells whether the file system supplied a birth time. The fallback reads last_write,
  // so that must be set first.
  status->times.creation =
      (found.stx_mask & STATX_BTIME) != 0 ? FromStatx(found.stx_btime) : status->times.last_write;
  return true;
}

}  // namespace

bool GetFileStatus(const char* path, FileStatus* status) { return StatusAt(AT_FDCWD, path, 0, status); }

bool GetFileStatus(int descriptor, FileStatus* status) {
  // AT_EMPTY_PATH with an empty path makes statx report on the descriptor itself.
  return StatusAt(descriptor, "", AT_EMPTY_PATH, status);
}

bool IsSymbolicLink(const char* path) {
  struct stat found {};
  return lstat(path, &found) == 0 && S_ISLNK(found.st_mode);
}

}  // namespace platform
