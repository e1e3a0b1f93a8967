// What the settings and state stores share about their file.
#pragma once

#include <brontel/ttime.h>

// The one section of setup.ini and state.ini, also the default "BBS Name".
inline constexpr char kSetupSection[] = "Quorvane";

// The last-write time of the file at path in universal time, as the file
// system keeps it, so that it compares with element times, file times and
// TTime::SetNowUTC; the zero TTime when the file does not exist or cannot be
// examined.
TTime FileModifyTime(const char* path);
