// File times: the 64-bit form in which the engine exchanges the times of
// files, 100-nanosecond ticks since 1601-01-01 00:00:00.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// Ticks of 100 ns since 1601-01-01 00:00:00. Times read from the file system
// are universal time; UtcToLocalFileTime gives the local form.
using FileTime = uint64_t;

inline constexpr FileTime kTicksPerSecond = 10000000;
// 1970-01-01 00:00:00 as a file time.
inline constexpr FileTime kUnixEpochAsFileTime = 116444736000000000ull;

// A POSIX time (universal) as a file time. Times before 1601 give 0.
FileTime FileTimeFromTimespec(const timespec& time);

// The POSIX time of a file time (universal in, universal out).
timespec TimespecFromFileTime(FileTime time);

// Universal to local time: adds the local zone's offset from universal time
// in effect at that moment (with daylight saving time as it was then), so a
// file's local time does not move when the season changes (the zone of
// platform/time_zone.h, read afresh each call). The tick part below one
// second is kept; a time before the offset would reach 1601 gives 0. Any
// thread may call it.
FileTime UtcToLocalFileTime(FileTime utc);

}  // namespace platform
