#include "platform/ini_cache.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// Files whose parses are kept at most; beyond, the one used longest ago goes.
constexpr std::size_t kMaxFiles = 32;

struct Entry {
  IniFileIdentity identity;
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<IniText> text;
  uint64_t used = 0;
};

std::mutex cache_mutex;
uint64_t use_counter = 0;

std::unordered_map<std::string, Entry>& Cache() {
  static auto* cache = new std::unordered_map<std::string, Entry>;  // never destroyed: used while exiting
  return *cache;
}

// Under cache_mutex.
void Store(const std::string& path, Entry entry) {
  auto& cache = Cache();
  if (cache.size() >= kMaxFiles && cache.count(path) == 0) {
    auto oldest = cache.begin();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      if (it->second.used < oldest->second.used) oldest = it;
    }
    cache.erase(oldest);
  }
  entry.used = ++use_counter;
  cache[path] = std::move(entry);
}

// Nanoseconds a modify time must lie in the past for no rewrite in place to
// be able to share it: two ticks of the clock that file systems stamp with.
int64_t SettledAge() {
  static const int64_t age = [] {
    timespec tick{0, 10000000};
    clock_getres(CLOCK_REALTIME_COARSE, &tick);
    return 2 * (static_cast<int64_t>(tick.tv_sec) * 1000000000 + tick.tv_nsec) + 1000000;
  }();
  return age;
}

bool Settled(const struct stat& status) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t age = (static_cast<int64_t>(now.tv_sec) - status.st_mtim.tv_sec) * 1000000000 +
                      (now.tv_nsec - status.st_mtim.tv_nsec);
  return age > SettledAge();
}

// The file's bytes, and in *identity what it was while it was read (nullopt
// when it changed meanwhile); nullopt when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path, std::optional<IniFileIdentity>* identity) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat before, after;
  std::string bytes;
  bool ok = fstat(fd, &before) == 0;
  if (ok) bytes.reserve(static_cast<std::size_t>(before.st_size));
  char chunk[65536];
  while (ok) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  if (ok && fstat(fd, &after) == 0 && IniFileIdentity::Of(before) == IniFileIdentity::Of(after)) {
    *identity = IniFileIdentity::Of(after);
  }
  close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

// The parse of the file as it is now (status just taken): the cached one
// when it still stands for the file, else read and parsed (and cached). With
// take, the parse leaves the cache. Null when the file cannot be read.
std::shared_ptr<IniText> Current(const std::string& path, const struct stat& status, bool take) {
  const IniFileIdentity identity = IniFileIdentity::Of(status);
  Entry cached;
  {
    std::lock_guard<std::mutex> lock(cache_mutex);
    auto found = Cache().find(path);
    if (found != Cache().end() && found->second.identity == identity) {
      found->second.used = ++use_counter;
      cached = found->second;
      if (take) Cache().erase(found);
    }
  }
  if (cached.text != nullptr && Settled(status)) return cached.text;
  std::optional<IniFileIdentity> read_identity;
  std::optional<std::string> bytes = ReadBytes(path, &read_identity);
  if (!bytes) return nullptr;
  if (cached.text != nullptr && *bytes == *cached.bytes) return cached.text;
  auto text = std::make_shared<IniText>(*bytes);
  if (read_identity && !take) {
    std::lock_guard<std::mutex> lock(cache_mutex);
    Store(path, Entry{*read_identity, std::make_shared<const std::string>(std::move(*bytes)), text});
  }
  return text;
}

}  // namespace

IniFileIdentity IniFileIdentity::Of(const struct stat& status) {
  return IniFileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                         static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
                         status.st_mtim.tv_nsec};
}

std::shared_ptr<const IniText> LoadIniText(const std::string& path, const struct stat& status) {
  std::shared_ptr<const IniText> text = Current(path, status, false);
  return text != nullptr ? text : std::make_shared<const IniText>("");
}

bool TakeIniTextForWrite(const std::string& path, std::shared_ptr<IniText>* text, bool* exists,
                         struct stat* status) {
  *exists = stat(path.c_str(), status) == 0;
  if (!*exists) {
    *text = std::make_shared<IniText>("");
    return true;
  }
  *text = Current(path, *status, true);
  if (*text == nullptr) return false;  // present but unreadable: never overwrite it blind
  // Out of the cache, no new holder can appear: a text held by no one else
  // may be changed in place, one a reader still holds is copied.
  if (text->use_count() > 1) *text = std::make_shared<IniText>(**text);
  return true;
}

void KeepIniText(const std::string& path, const IniFileIdentity& identity, std::string bytes,
                 std::shared_ptr<IniText> text) {
  std::lock_guard<std::mutex> lock(cache_mutex);
  Store(path, Entry{identity, std::make_shared<const std::string>(std::move(bytes)), std::move(text)});
}

}  // namespace platform
