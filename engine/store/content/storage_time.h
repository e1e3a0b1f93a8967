// The one place where element times cross between the compound file, which
// keeps them in universal time, and the engine, which works in local time
// (the process's zone, daylight saving time as it was at that moment).
// The time 0 (no time kept) stays 0 both ways.
// TStorage applies these to every time it reads or writes; nothing else
// converts element times.
#pragma once

#include <brontel/ttime.h>

#include "platform/file_time.h"

// A universal element time as the local time the engine compares and shows.
TTime StorageTimeToLocal(platform::FileTime universal);
// A local time as the universal element time to store. Where a local time
// occurs twice (the hour repeated when daylight saving time ends), the later
// of the two universal times is taken; a local time that does not exist
// (skipped in spring) is taken with the offset in force just before.
platform::FileTime LocalToStorageTime(const TTime& local);
