// The process's time zone: the rules of the TZ environment variable, or of
// /etc/localtime when TZ is not set. Tests choose a zone by setting TZ before
// the call; every call reads the variable again.
//
// Any thread may call these; a change of TZ while another thread calls them
// gives that call either the old zone or the new one.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct StandardZone {
  // Minutes to add to local standard time to get universal time (west of
  // Greenwich positive: 300 for New York, -60 for Berlin).
  int32_t bias_minutes = 0;
  // The zone's standard-time name ("EST", "CET"); "UTC" when no zone is set.
  std::string name;
};

// The standard (not daylight-saving) offset and name of the process's zone.
StandardZone CurrentStandardZone();

// Seconds to add to universal time to get local time at the given moment
// (seconds since 1970-01-01 00:00:00 universal), daylight saving included.
int32_t LocalOffsetSeconds(int64_t unix_seconds);

}  // namespace platform
