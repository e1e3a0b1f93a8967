#include "platform/ini_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/case_fallback.h"
#include "platform/ini_text.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0600;

bool HoldsLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

std::string_view TrimLeft(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool IsStorableSection(std::string_view section) {
  return !TrimLeft(section).empty() && !HoldsLineBreakOrNul(section) && section.find(']') == std::string_view::npos;
}

// The file's bytes; nullopt when it does not exist (or cannot be opened).
std::optional<std::string> ReadFileBytes(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

IniText ReadText(const char* path) {
  return IniText(ReadFileBytes(ResolveExistingName(path).c_str()).value_or(std::string()));
}

uint32_t CopyCut(std::string_view text, char* buffer, uint32_t size) {
  if (size == 0) return 0;
  const size_t length = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<uint32_t>(length);
}

uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  if (list.size() + 1 <= size) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty()) buffer[1] = '\0';
    return static_cast<uint32_t>(list.size());
  }
  memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// The writers' lock: a mutex for the threads of this process and an
// exclusive flock on "<path>.lock" for other processes. The lock file is
// never removed: removing it would let two writers lock two different files.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) : guard_(Mutex()) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the flock
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }

  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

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

// Gives the open temporary file a modify time later than `previous` when the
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

// Replaces the file at `path` by `bytes` through a temporary file in the
// same folder. `old` is the replaced file's status, or null for a new file.
bool ReplaceFile(const std::string& path, const std::string& bytes, const struct stat* old) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // created with mode 0600
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (ok && old != nullptr) ok = fchmod(fd, old->st_mode & 07777) == 0 && MoveModifyTimePast(fd, old->st_mtim);
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace

bool IsStorableIniKey(std::string_view key) {
  const std::string_view start = TrimLeft(key);
  if (start.empty() || start.front() == '[' || start.front() == ';') return false;
  return !HoldsLineBreakOrNul(key) && key.find('=') == std::string_view::npos;
}

bool IsStorableIniValue(std::string_view value) { return !HoldsLineBreakOrNul(value); }

bool IniValueReadsBack(std::string_view value) {
  if (!IsStorableIniValue(value)) return false;
  if (value.empty()) return true;
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  if (is_blank(value.front()) || is_blank(value.back())) return false;
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  return !quoted;
}

uint32_t ReadIniString(const char* section, const char* key, const char* default_value, char* buffer,
                       uint32_t size, const char* path) {
  const std::optional<std::string> value = ReadText(path).Find(section, key);
  if (value) return CopyCut(*value, buffer, size);
  return CopyCut(default_value != nullptr ? default_value : "", buffer, size);
}

uint32_t ReadIniKeys(const char* section, char* buffer, uint32_t size, const char* path) {
  return CopyList(ReadText(path).Keys(section), buffer, size);
}

uint32_t ReadIniSectionNames(char* buffer, uint32_t size, const char* path) {
  return CopyList(ReadText(path).SectionNames(), buffer, size);
}

bool WriteIniString(const char* section, const char* key, const char* value, const char* path) {
  if (section == nullptr) return true;
  if (key == nullptr || !IsStorableSection(section) || !IsStorableIniKey(key)) return false;
  if (value != nullptr && !IsStorableIniValue(value)) return false;

  const std::string file = ResolveExistingName(path);
  WriteLock lock(file);
  if (!lock.held()) return false;
  struct stat old;
  const bool exists = stat(file.c_str(), &old) == 0;
  const std::optional<std::string> bytes = ReadFileBytes(file.c_str());
  if (exists && !bytes) return false;  // present but unreadable: never overwrite it blind
  IniText text(bytes.value_or(std::string()));
  if (value != nullptr) {
    text.Set(section, key, value);
  } else if (!exists) {
    return true;
  } else {
    text.Remove(section, key);
  }
  return ReplaceFile(file, text.Bytes(), exists ? &old : nullptr);
}

}  // namespace platform
