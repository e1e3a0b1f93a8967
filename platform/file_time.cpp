/*
 * Converts between POSIX times and unsigned 100 ns ticks since 1601, doing the epoch shift in
 * signed whole seconds and carrying the part below a second separately.
 */
#include "platform/file_time.h"

#include "platform/time_zone.h"

namespace platform {

FileTime FileTimeFromTimespec(const timespec& time) {
  // Whole seconds relative to 1601; negative only for times before 1601.
  const int64_t seconds = static_cast<int64_t>(time.tv_sec) +
                          static_cast<int64_t>(kUnixEpochAsFileTime / kTicksPerSecond);
  if (seconds < 0) return 0;
  return static_cast<FileTime>(seconds) * kTicksPerSecond + static_cast<FileTime>(time.tv_nsec / 100);
}

timespec TimespecFromFileTime(FileTime time) {
  timespec result{};
  const int64_t since_1601 = static_cast<int64_t>(time / kTicksPerSecond);
  // Signed arithmetic lets times before 1970 come out as negative seconds, while tv_nsec stays at
  // zero or above.
  result.tv_sec = static_cast<time_t>(since_1601 - static_cast<int64_t>(kUnixEpochAsFileTime / kTicksPerSecond));
  result.tv_nsec = static_cast<long>(time % kTicksPerSecond) * 100;
  return result;
}

FileTime UtcToLocalFileTime(FileTime utc) {
  const timespec posix = TimespecFromFileTime(utc);
  const int64_t offset_ticks =
      static_cast<int64_t>(LocalOffsetSeconds(posix.tv_sec)) * static_cast<int64_t>(kTicksPerSecond);
  // Without this check the unsigned sum would wrap to a huge time: one hour after 1601 at an
  // offset of -2 hours gives 0.
  if (offset_ticks < 0 && static_cast<FileTime>(-offset_ticks) > utc) return 0;
  return utc + static_cast<FileTime>(offset_ticks);
}

}  // namespace platform
