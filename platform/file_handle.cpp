/*
 * Wraps one POSIX descriptor, with -1 standing for closed. Open turns access rights and
 * disposition into open(2) flags, decides when to look for another case of the name, and stores
 * the descriptor only after checking that it is no folder. Reads, writes and seeks then share the
 * kernel's file offset, and failures are told through the return value and errno. Moving an object
 * hands the descriptor over, so the source no longer closes it.
 */
#include "platform/file_handle.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/case_fallback.h"

namespace platform {
namespace {

int OpenFlags(uint32_t access, Disposition disposition) {
  int flags = O_CLOEXEC;
  const bool reads = (access & kAccessRead) != 0;
  const bool writes = (access & (kAccessWrite | kAccessAppend)) != 0;
  // Append counts as writing, so append alone opens write-only, and together with read it opens
  // read-write.
  flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
  if ((access & kAccessAppend) != 0) flags |= O_APPEND;
  switch (disposition) {
    case Disposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case Disposition::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case Disposition::kOpenExisting: break;
    case Disposition::kOpenAlways: flags |= O_CREAT; break;
    case Disposition::kTruncateExisting: flags |= O_TRUNC; break;
  }
  return flags;
}

// open(2), again when a signal interrupted it.
int OpenRetrying(const char* path, int flags) {
  int descriptor;
  do {
    descriptor = open(path, flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

timespec TimeOrOmit(const FileTime* time) {
  // UTIME_OMIT makes futimens leave this time unchanged; the seconds field is then ignored.
  if (time == nullptr) return timespec{0, UTIME_OMIT};
  return TimespecFromFileTime(*time);
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten; the self-move test above keeps
    // this from closing the one being moved.
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

bool File::Open(const char* name, uint32_t access, Disposition disposition, uint32_t /*share*/,
                uint32_t flags_and_attributes) {
  Close();
  const int flags = OpenFlags(access, disposition);
  // A name that may create a file is looked up first, so that an existing
  // file whose name differs only in case is the one opened; any other name is
  // looked up only when it does not open as given.
  int descriptor;
  if ((flags_and_attributes & kFlagPosixSemantics) != 0) {
    descriptor = OpenRetrying(name, flags);
  } else if ((flags & O_CREAT) != 0) {
    descriptor = OpenRetrying(ResolveExistingName(name).c_str(), flags);
  } else {
    descriptor = OpenRetrying(name, flags);
    // Other errors, such as EACCES, are returned for the name as given, without a search.
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) {
      descriptor = OpenRetrying(ResolveExistingName(name).c_str(), flags);
    }
  }
  if (descriptor < 0) return false;
  struct stat status {};
  // open(2) accepts a folder for reading, so it is refused here. The status starts zeroed, so a
  // failed fstat does not look like a folder and keeps its own errno.
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    // The error is saved before this call because close may overwrite errno.
    close(descriptor);
    errno = error;
    return false;
  }
  if ((flags_and_attributes & kFlagSequentialScan) != 0) {
    // Length 0 means to the end of the file; the result is ignored because this is only a hint.
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  descriptor_ = descriptor;
  return true;
}

bool File::Close() {
  if (descriptor_ < 0) return true;
  const int descriptor = std::exchange(descriptor_, -1);
  // Linux releases the descriptor even when close reports an error, so it
  // must not be retried.
  return close(descriptor) == 0;
}

int64_t File::Read(void* buffer, std::size_t count) {
  ssize_t got;
  do {
    got = read(descriptor_, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

int64_t File::Write(const void* buffer, std::size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = write(descriptor_, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    // If 4096 of 10000 bytes are out when an error comes, 4096 is returned; -1 is kept for no
    // progress. A count of 0 skips the loop and returns 0.
    if (put <= 0) return done == 0 ? -1 : static_cast<int64_t>(done);
    done += static_cast<std::size_t>(put);
  }
  return static_cast<int64_t>(done);
}

int64_t File::Seek(int64_t offset, SeekMethod method) {
  const int whence = method == SeekMethod::kFromStart ? SEEK_SET
                     : method == SeekMethod::kFromCurrent ? SEEK_CUR
                                                          : SEEK_END;
  return lseek(descriptor_, offset, whence);
}

bool File::GetStatus(FileStatus* status) const { return GetFileStatus(descriptor_, status); }

bool File::SetTimes(const FileTime* /*creation*/, const FileTime* last_access, const FileTime* last_write) {
  // futimens expects the access time first, then the modification time.
  const timespec times[2] = {TimeOrOmit(last_access), TimeOrOmit(last_write)};
  return futimens(descriptor_, times) == 0;
}

}  // namespace platform
