#include "platform/file_operations.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/case_fallback.h"
#include "platform/file_attributes.h"
#include "platform/file_handle.h"
#include "platform/file_status.h"

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat ignored {};
  return lstat(path.c_str(), &ignored) == 0;
}

// The folder part of path with its trailing "/", or "" for the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The last component of path as given.
std::string LastComponent(const char* path) {
  const std::string given(path);
  const std::size_t slash = given.rfind('/');
  return slash == std::string::npos ? given : given.substr(slash + 1);
}

// The same file or folder (device and inode), for case-only renames.
bool SameEntry(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return lstat(a.c_str(), &first) == 0 && lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without no-replace renames: a hard link fails atomically
  // when the target exists. Folders cannot be linked, so they fail here.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  return unlink(from.c_str()) == 0;
}

bool CopyBytes(File& source, File& target) {
  char buffer[64 * 1024];
  for (;;) {
    const int64_t got = source.Read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    if (target.Write(buffer, static_cast<std::size_t>(got)) != got) return false;
  }
}

// The stored attribute word of a file as its bytes; empty when it has none.
std::string StoredAttributeBytes(const std::string& path) {
  char word[16];
  const ssize_t length = getxattr(path.c_str(), kAttributeXattrName, word, sizeof word);
  return length > 0 ? std::string(word, static_cast<std::size_t>(length)) : std::string();
}

void CopyStoredAttributes(const std::string& from, int target) {
  const std::string word = StoredAttributeBytes(from);
  // A file system that cannot hold the word leaves the copy reading as archive.
  if (!word.empty()) fsetxattr(target, kAttributeXattrName, word.data(), word.size(), 0);
}

// Where CopyFile writes: an unnamed file in the target's folder (O_TMPFILE),
// which a crash cannot leave behind and which gets a name only when the copy
// is complete; on file systems without unnamed files, a hidden temporary
// name at once, removed again unless published.
class CopyTarget {
 public:
  CopyTarget() = default;
  CopyTarget(const CopyTarget&) = delete;
  CopyTarget& operator=(const CopyTarget&) = delete;
  ~CopyTarget() {
    if (!temporary_name_.empty()) unlink(temporary_name_.c_str());
  }

  bool Create(const std::string& folder) {
    folder_ = folder;
    const int unnamed = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
      file_ = File(unnamed);
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    std::string name = folder + ".copy-XXXXXX";
    File named(mkostemp(name.data(), O_CLOEXEC));
    if (!named.IsOpen()) return false;
    file_ = std::move(named);
    temporary_name_ = name;
    return true;
  }

  File& file() { return file_; }

  // Gives the complete copy the name target, replacing an existing file or
  // (replace false) failing with EEXIST.
  bool Publish(const std::string& target, bool replace) {
    if (temporary_name_.empty()) {
      if (!replace) return LinkUnnamed(target) && file_.Close();
      // A hidden name first, then a rename over the target.
      if (!LinkUnnamedUnderFreeName()) return false;
    }
    if (!file_.Close()) return false;
    const bool renamed = replace ? rename(temporary_name_.c_str(), target.c_str()) == 0
                                 : RenameNoReplace(temporary_name_, target);
    if (renamed) temporary_name_.clear();
    return renamed;
  }

 private:
  bool LinkUnnamed(const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(file_.descriptor());
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }

  bool LinkUnnamedUnderFreeName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = folder_ + ".copy-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      if (LinkUnnamed(name)) {
        temporary_name_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  std::string folder_;
  File file_;
  std::string temporary_name_;  // set while the copy has a name of its own
};

}  // namespace

bool DeleteFile(const char* path) { return unlink(ResolveExistingName(path).c_str()) == 0; }

bool MoveFile(const char* from, const char* to) {
  const std::string source = ResolveExistingName(from);
  const std::string target = ResolveExistingName(to);
  if (!Exists(target)) return RenameNoReplace(source, target);
  // The target exists, perhaps under another case. Only a change of case of
  // the source itself may go ahead, to the last component as given.
  if (!SameEntry(source, target)) {
    errno = EEXIST;
    return false;
  }
  return RenameNoReplace(source, FolderOf(target) + LastComponent(to));
}

bool ReplaceFile(const char* from, const char* to, uint32_t flags) {
  const bool exact = (flags & kFlagPosixSemantics) != 0;
  const std::string source = exact ? std::string(from) : ResolveExistingName(from);
  const std::string target = exact ? std::string(to) : ResolveExistingName(to);
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) {
    if (chmod(source.c_str(), existing.st_mode & 07777) != 0) return false;
    const std::string word = StoredAttributeBytes(target);
    if (!word.empty()) setxattr(source.c_str(), kAttributeXattrName, word.data(), word.size(), 0);
  }
  return rename(source.c_str(), target.c_str()) == 0;
}

bool CopyFile(const char* from, const char* to, uint32_t options) {
  const std::string source_path = ResolveExistingName(from);
  const std::string target_path = ResolveExistingName(to);
  const bool replace = (options & kCopyFailIfExists) == 0;
  if (!replace && Exists(target_path)) {
    errno = EEXIST;
    return false;
  }
  File source;
  if (!source.Open(source_path.c_str(), kAccessRead, Disposition::kOpenExisting, kShareRead, kFlagSequentialScan)) {
    return false;
  }
  FileStatus status;
  if (!source.GetStatus(&status)) return false;

  CopyTarget target;
  if (!target.Create(FolderOf(target_path))) return false;
  CopyStoredAttributes(source_path, target.file().descriptor());
  if (fchmod(target.file().descriptor(), status.mode & 07777) != 0 || !CopyBytes(source, target.file())) {
    return false;
  }
  if ((options & kCopyKeepModifyTime) != 0 &&
      !target.file().SetTimes(nullptr, &status.times.last_access, &status.times.last_write)) {
    return false;
  }
  return target.Publish(target_path, replace);
}

bool CreateDirectory(const char* path) {
  const std::string resolved = ResolveExistingName(path);
  if (Exists(resolved)) {
    errno = EEXIST;
    return false;
  }
  return mkdir(resolved.c_str(), 0777) == 0;
}

bool SetCurrentDirectory(const char* path) { return chdir(ResolveExistingName(path).c_str()) == 0; }

}  // namespace platform
