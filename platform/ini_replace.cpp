#include "platform/ini_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0600;

std::mutex& WritersMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".<file name>.new" in the file's folder.
std::string PendingName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return folder + "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".new";
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool Later(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// The smallest step of a modify time that every reader sees: file times
// elsewhere count 100-nanosecond ticks.
constexpr long kModifyTimeStep = 100;
// How far the previous modify time may lie ahead of the fresh one and still
// be taken for the same tick of a coarse clock. Further ahead, the clock was
// put back since; the present time then stands, as on the platform.
constexpr long kSameTickWindow = 1000000000L;

timespec Shifted(timespec time, long nanoseconds) {
  time.tv_nsec += nanoseconds;
  time.tv_sec += time.tv_nsec / 1000000000L;
  time.tv_nsec %= 1000000000L;
  return time;
}

// Gives the open new file a modify time later than `previous` when the
// clock has not moved on since (the same tick), so that every write is seen
// as a change; after the clock was put back the present time stays.
bool MoveModifyTimePast(int fd, const timespec& previous) {
  struct stat written;
  if (fstat(fd, &written) != 0) return false;
  const timespec next = Shifted(previous, kModifyTimeStep);
  if (!Later(next, written.st_mtim)) return true;
  if (Later(previous, Shifted(written.st_mtim, kSameTickWindow))) return true;
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1] = next;
  return futimens(fd, times) == 0;
}

// An unnamed file in path's folder, or, where the file system has none, a
// new file of the pending name (*named set).
int OpenNewFile(const std::string& path, bool* named) {
  *named = false;
  const int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  *named = true;
  return open(PendingName(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
}

// Gives the unnamed file fd the pending name.
bool LinkIn(int fd, const std::string& pending) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pending.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

IniFolderLock::IniFolderLock(const std::string& path) : guard_(WritersMutex()) {
  fd_ = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
}

IniFolderLock::~IniFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the flock
}

void CleanIniLeftoversOnFirstRead(const std::string& path) {
  static std::mutex mutex;
  static std::set<std::string>* seen = new std::set<std::string>;  // never destroyed: used while exiting
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!seen->insert(path).second) return;
  }
  IniFolderLock lock(path);
  if (lock.held()) unlink(PendingName(path).c_str());
}

bool ReplaceIniFile(const std::string& path, const std::string& bytes, const struct stat* old,
                    struct stat* written) {
  const std::string pending = PendingName(path);
  unlink(pending.c_str());  // left by a crash: no writer uses it while the lock is held
  bool named = false;
  const int fd = OpenNewFile(path, &named);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (ok && old != nullptr) ok = fchmod(fd, old->st_mode & 07777) == 0 && MoveModifyTimePast(fd, old->st_mtim);
  if (ok) ok = fsync(fd) == 0 && fstat(fd, written) == 0;
  if (ok && !named) ok = LinkIn(fd, pending);
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(pending.c_str(), path.c_str()) == 0;
  if (!ok) unlink(pending.c_str());
  return ok;
}

}  // namespace platform
