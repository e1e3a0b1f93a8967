#include "platform/time_zone.h"

#include <ctime>
#include <mutex>

namespace platform {

namespace {
// tzset() rewrites the globals timezone and tzname; reading them right after
// must not interleave with another thread's tzset().
std::mutex zone_mutex;
}  // namespace

StandardZone CurrentStandardZone() {
  std::lock_guard<std::mutex> lock(zone_mutex);
  tzset();
  StandardZone zone;
  zone.bias_minutes = static_cast<int32_t>(timezone / 60);
  zone.name = tzname[0] != nullptr ? tzname[0] : "";
  return zone;
}

int32_t LocalOffsetSeconds(int64_t unix_seconds) {
  std::lock_guard<std::mutex> lock(zone_mutex);
  tzset();  // localtime_r alone does not re-read TZ
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

}  // namespace platform
