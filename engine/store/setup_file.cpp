/*
 * Reads a file's last-write time and shifts it to local ticks counted from 1601; each failure
 * gives the zero TTime.
 */
#include "engine/store/setup_file.h"

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "platform/case_fallback.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

}  // namespace

TTime LocalModifyTime(const char* path) {
  struct stat st;
  if (stat(platform::ResolveExistingName(path).c_str(), &st) != 0) return TTime();
  struct tm local;
  if (localtime_r(&st.st_mtim.tv_sec, &local) == nullptr) return TTime();
  // tm_gmtoff is the offset in seconds that held at the file's own time, so UTC+1 adds 3600.
  const int64_t local_seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + local.tm_gmtoff + kSecondsFrom1601To1970;
  if (local_seconds < 0) return TTime();
  return TTime::FromTicks(static_cast<uint64_t>(local_seconds) * kTicksPerSecond +
                          static_cast<uint64_t>(st.st_mtim.tv_nsec / 100));
}
