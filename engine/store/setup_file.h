// What the settings and state stores share about their file.
#pragma once

#include <brontel/ttime.h>

// The one section of setup.ini and state.ini, also the default "BBS Name".
inline constexpr char kSetupSection[] = "Quorvane";

// The last-write time of the file at path, converted to local time in the
// process's time zone (daylight saving included); the zero TTime when the
// file does not exist or cannot be examined.
TTime LocalModifyTime(const char* path);
