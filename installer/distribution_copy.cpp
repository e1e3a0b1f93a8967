/*
 * Copies the files of the distribution manifest from one folder to another and returns the names
 * that could not be copied. Each file is written to a temporary beside its target and renamed over
 * it once complete, so a failure affects that file alone and the loop goes on. Folder and file
 * name are joined as they stand, so both folder arguments must end in "/".
 */
#include "installer/distribution_copy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <string>

#include "installer/distribution_manifest.h"

namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; false when closing reported an error.
  bool Close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the same number again, which might
    // by then belong to another file.
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// False when `path` is neither a folder nor could be made one (one level).
bool EnsureFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  // An existing folder is fine, also through a symbolic link, since stat follows it; an existing
  // plain file is not.
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const char* bytes, ssize_t size) {
  // One write may take fewer bytes than asked, so the loop continues with the remainder.
  while (size > 0) {
    const ssize_t written = write(fd, bytes, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool CopyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, buffer, got)) return false;
  }
}

// Copies a regular file that is not a symbolic link; false on any failure,
// which leaves the target as it was.
bool CopyOneFile(const std::string& from, const std::string& to) {
  Descriptor source(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (source.get() < 0 || fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

  // The temporary shares the target's folder because rename cannot cross file systems:
  // "/opt/q/a.htm" gives "/opt/q/.installing-XXXXXX". mkostemp replaces the X's in this string,
  // which rename and unlink then use.
  std::string temporary = to.substr(0, to.rfind('/') + 1) + ".installing-XXXXXX";
  Descriptor copy(mkostemp(temporary.data(), O_CLOEXEC));
  if (copy.get() < 0) return false;
  // mkostemp creates the file for its owner alone, so the source's permission bits are copied
  // over. Close is part of the test because some write errors surface only there.
  const bool written = CopyBytes(source.get(), copy.get()) &&
                       fchmod(copy.get(), info.st_mode & 0777) == 0 && copy.Close();
  if (!written || rename(temporary.c_str(), to.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

QStringList CopyDistribution(const QString& source_folder, const QString& target_folder,
                             bool program_files_only, const QString& own_name) {
  QStringList failed;
  const bool have_target = EnsureFolder(LocalPath(target_folder));
  for (const DistributionFile& file : DistributionFiles()) {
    const QString name = QString::fromUtf8(file.name);
    if (name == own_name) continue;
    if (program_files_only && file.kind != DistributionKind::kProgram) continue;
    const std::string from = LocalPath(source_folder + name);
    struct stat entry;
    // A manifest file absent from the source is skipped, not reported. Other lstat errors go on to
    // the copy, which decides.
    if (lstat(from.c_str(), &entry) != 0 && errno == ENOENT) continue;
    const std::string to = LocalPath(target_folder + name);
    const qsizetype slash = name.indexOf(u'/');
    // For "docs/a.htm" this makes "docs" first. Without a target folder, every file that gets this
    // far is listed as failed.
    const bool have_folder =
        have_target && (slash < 0 || EnsureFolder(LocalPath(target_folder + name.left(slash))));
    if (!have_folder || !CopyOneFile(from, to)) failed.append(name);
  }
  return failed;
}
