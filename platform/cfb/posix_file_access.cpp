/*
 * Implements the file interfaces on POSIX descriptors. A named open resolves the path, hands the
 * descriptor to an object that owns it, and claims the file before the caller receives it. The
 * claim has two parts: a process-wide set of file identities guarded by a mutex, and an flock that
 * other processes see. Destroying the object undoes both, and temporary files skip the claim.
 * System errors are folded into the layer's status codes.
 */
#include "platform/cfb/posix_file_access.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "platform/case_fallback.h"
#include "platform/cfb/storage.h"
#include "platform/file_time.h"

namespace platform::cfb {
namespace {

// Identities (device, inode) of every compound file this process has open.
// Never destroyed, so files released while the process exits still find it.
std::mutex registry_mutex;
// Code that uses the returned set holds registry_mutex for as long as it does so.
std::set<std::pair<uint64_t, uint64_t>>& Registry() {
  static auto* registry = new std::set<std::pair<uint64_t, uint64_t>>;
  return *registry;
}

// Pass errno straight after the failing call, since a later library call may overwrite it. Several
// errors share one status, and unlisted ones become kIoError.
Status FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return Status::kNotFound;
    case EEXIST: return Status::kAlreadyExists;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return Status::kAccessDenied;
    case ENAMETOOLONG: return Status::kInvalidName;
    case EFBIG:
    case ENOSPC: return Status::kTooLarge;
    default: return Status::kIoError;
  }
}

class PosixFileAccess : public FileAccess {
 public:
  // Takes over fd, which the destructor closes even when the claim never succeeded.
  PosixFileAccess(int fd, bool writable, std::string path)
      : fd_(fd), writable_(writable), path_(std::move(path)) {}
  // Closes the file, which drops the lock, and leaves the registry.
  ~PosixFileAccess() override;
  PosixFileAccess(const PosixFileAccess&) = delete;
  PosixFileAccess& operator=(const PosixFileAccess&) = delete;

  // Enters the registry and takes the lock; kShareViolation when either is
  // held already.
  Status Claim();

  Status ReadAt(uint64_t offset, void* buffer, std::size_t len, std::size_t* got) const override;
  Status WriteAt(uint64_t offset, const void* buffer, std::size_t len) override;
  Status Size(uint64_t* size) const override;
  Status Truncate(uint64_t size) override;
  Status Times(FileTime* created, FileTime* modified, FileTime* accessed) const override;
  bool writable() const override { return writable_; }
  const std::string& path() const override { return path_; }

 private:
  int fd_;
  bool writable_;
  std::string path_;
  // Set only once both the registry entry and the lock are held, so a refused object does not
  // remove the entry of the one that holds the file.
  bool registered_ = false;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

}  // namespace

FileSystem& DefaultFileSystem() {
  static PosixFileSystem* files = new PosixFileSystem;  // never destroyed: files may close during exit
  return *files;
}

PosixFileAccess::~PosixFileAccess() {
  // The entry goes while the descriptor is still open. After the close, the system could give the
  // same inode number to a new file, whose claim would then meet this stale entry.
  if (registered_) {
    std::lock_guard<std::mutex> lock(registry_mutex);
    Registry().erase({device_, inode_});
  }
  close(fd_);
}

// Identifies the file by device and inode rather than by path, so hard links and different
// spellings of a path count as one file.
Status PosixFileAccess::Claim() {
  struct stat info;
  if (fstat(fd_, &info) != 0) return FromErrno(errno);
  // Opening a directory for reading succeeds on POSIX, so directories, devices and pipes are
  // turned away here.
  if (!S_ISREG(info.st_mode)) return Status::kAccessDenied;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  // Held from the lookup through the insert; otherwise two threads opening one file could both
  // find it absent.
  std::lock_guard<std::mutex> lock(registry_mutex);
  if (Registry().count({device_, inode_}) != 0) return Status::kShareViolation;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
  // holder. The lock is advisory: it stops only programs that also use flock.
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Status::kShareViolation : FromErrno(errno);
  Registry().insert({device_, inode_});
  registered_ = true;
  return Status::kOk;
}

Status PosixFileSystem::OpenExisting(const std::string& path, bool writable, std::unique_ptr<FileAccess>* out) {
  const int fd = open(ResolveExistingName(path).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  // The object owns fd from here on, so the early return below closes it. It keeps the caller's
  // spelling of the path, not the resolved one.
  auto file = std::make_unique<PosixFileAccess>(fd, writable, path);
  const Status status = file->Claim();
  if (status != Status::kOk) return status;
  *out = std::move(file);
  return Status::kOk;
}

Status PosixFileSystem::CreateNamed(const std::string& path, bool replace, std::unique_ptr<FileAccess>* out) {
  // A file that exists under another letter case is the same file.
  const std::string name = ResolveExistingName(path);
  // O_TRUNC is left out on purpose: it would empty a file that someone else has open before the
  // claim could refuse it. Without replace, O_EXCL makes an existing name fail with EEXIST.
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (replace ? 0 : O_EXCL), 0666);
  if (fd < 0) return FromErrno(errno);
  auto file = std::make_unique<PosixFileAccess>(fd, true, path);
  Status status = file->Claim();
  // Emptied only now that the claim is held.
  if (status == Status::kOk) status = file->Truncate(0);
  if (status != Status::kOk) return status;
  *out = std::move(file);
  return Status::kOk;
}

// No claim is made, because no name remains by which a second open could reach the file.
Status PosixFileSystem::CreateTemporary(std::unique_ptr<FileAccess>* out) {
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string dir = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // File systems without O_TMPFILE: make a named file and unlink it at once.
    std::string pattern = dir + "/cfb-XXXXXX";
    // mkostemp overwrites the X characters with the name it chose, so it needs the writable
    // buffer, and the unlink below uses the result.
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    // The data lives on until the descriptor is closed.
    unlink(pattern.c_str());
  }
  *out = std::make_unique<PosixFileAccess>(fd, true, std::string());
  return Status::kOk;
}

// Loops because pread may return less than asked before the end of the file. Asking for 4096 bytes
// with 1000 left reads 1000, then 0, and gives kOk with *got at 1000. On an error *got is not set.
Status PosixFileAccess::ReadAt(uint64_t offset, void* buffer, std::size_t len, std::size_t* got) const {
  std::size_t done = 0;
  while (done < len) {
    const ssize_t n = pread(fd_, static_cast<char*>(buffer) + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // A signal arrived before anything was transferred; the same range is tried again.
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  *got = done;
  return Status::kOk;
}

Status PosixFileAccess::WriteAt(uint64_t offset, const void* buffer, std::size_t len) {
  if (!writable_) return Status::kAccessDenied;
  std::size_t done = 0;
  while (done < len) {
    // Each pass resumes after the bytes already taken, moving buffer and offset by the same
    // amount.
    const ssize_t n =
        pwrite(fd_, static_cast<const char*>(buffer) + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (n == 0) return Status::kIoError;  // a file system that takes nothing would loop for ever
    done += static_cast<std::size_t>(n);
  }
  return Status::kOk;
}

Status PosixFileAccess::Size(uint64_t* size) const {
  struct stat info;
  if (fstat(fd_, &info) != 0) return FromErrno(errno);
  *size = static_cast<uint64_t>(info.st_size);
  return Status::kOk;
}

// Growing the file fills the new range with zeros.
Status PosixFileAccess::Truncate(uint64_t size) {
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return FromErrno(errno);
  return Status::kOk;
}

Status PosixFileAccess::Times(FileTime* created, FileTime* modified, FileTime* accessed) const {
  struct statx info;
  // The empty path with AT_EMPTY_PATH asks about the descriptor itself. statx is used because
  // struct stat has no birth time; stx_mask tells whether the file system supplied one.
  if (statx(fd_, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return FromErrno(errno);
  auto convert = [](const struct statx_timestamp& t) { return FileTimeFromTimespec(timespec{t.tv_sec, t.tv_nsec}); };
  *modified = convert(info.stx_mtime);
  *accessed = convert(info.stx_atime);
  *created = (info.stx_mask & STATX_BTIME) ? convert(info.stx_btime) : *modified;
  return Status::kOk;
}

// The creation time cannot be set on this platform and is ignored.
Status SetRootTimes(const std::string& path, const FileTime* /*created*/, const FileTime* accessed,
                    const FileTime* modified) {
  // utimensat fixes the order: access time first, modify time second. UTIME_OMIT leaves a time as
  // it is, so a null argument changes nothing.
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (accessed != nullptr) times[0] = TimespecFromFileTime(*accessed);
  if (modified != nullptr) times[1] = TimespecFromFileTime(*modified);
  if (path.empty()) return Status::kNotFound;
  // Works by path and makes no claim, so a compound file that is open does not block it.
  if (utimensat(AT_FDCWD, ResolveExistingName(path).c_str(), times, 0) != 0) return FromErrno(errno);
  return Status::kOk;
}

}  // namespace platform::cfb
