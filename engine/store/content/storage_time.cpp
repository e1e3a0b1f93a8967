#include "engine/store/content/storage_time.h"

#include "platform/time_zone.h"

namespace {

int64_t UnixSeconds(platform::FileTime time) {
  const int64_t ticks = static_cast<int64_t>(time - platform::kUnixEpochAsFileTime);
  const int64_t seconds = ticks / static_cast<int64_t>(platform::kTicksPerSecond);
  return ticks < 0 && ticks % static_cast<int64_t>(platform::kTicksPerSecond) != 0 ? seconds - 1 : seconds;
}

}  // namespace

TTime StorageTimeToLocal(platform::FileTime universal) {
  return universal == 0 ? TTime() : TTime::FromTicks(platform::UtcToLocalFileTime(universal));
}

platform::FileTime LocalToStorageTime(const TTime& local) {
  const platform::FileTime ticks = local.Ticks();
  if (ticks == 0) return 0;
  // The offset at the moment the local time names: first guess it from the
  // offset at the same clock reading taken as universal, then correct once.
  const int64_t clock = UnixSeconds(ticks);
  const int64_t guess = clock - platform::LocalOffsetSeconds(clock);
  const int64_t offset = platform::LocalOffsetSeconds(guess);
  const int64_t shift = offset * static_cast<int64_t>(platform::kTicksPerSecond);
  if (shift > 0 && static_cast<platform::FileTime>(shift) > ticks) return 0;
  return static_cast<platform::FileTime>(static_cast<int64_t>(ticks) - shift);
}
