// What the settings and state stores share about their file.
#pragma once

#include <brontel/ttime.h>

// The one section of setup.ini and state.ini, also the default "BBS Name".
inline constexpr char kSetupSection[] = "Quorvane";

// The last-write time of the file at path, converted to local time by the
// file layer (platform::UtcToLocalFileTime: the process's time zone as it is
// at the call, with daylight saving as it was at that moment), so it compares
// with TTime::SetNow; the zero TTime when the file does not exist or cannot
// be examined.
TTime LocalModifyTime(const char* path);
