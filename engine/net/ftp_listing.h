// Reading one line of an FTP directory listing: the file's time and size,
// whatever layout the server writes (Unix "ls -l" style with a month name,
// DOS style with a combined date word, and the many variants of both).
#pragma once

#include <brontel/ttime.h>

#include <cstdint>

#include "platform/find_files.h"

// One directory entry as the find functions of the FTP client return it.
using TFindData = platform::FindData;

// Fills the record's three times with the line's time and, when the line has
// one, its size (size_high 0, size_low the size); nothing else of the record
// changes. Always returns 1. Times are local time, as servers write them.
//
// How the line is read (words split at blanks; words of 80 characters or
// more are skipped):
// - The date is a month name with a day (1 to 31) right after it (else
//   right before it) and maybe a year right after the two, or else one
//   combined date word ("03-05-96", "3/5/1996", "2024-01-31"). A year is
//   1971 to 9999, or 71 to 98 for 1971 to 1998.
// - The time is an "h:m" or "h:m:s" word; "01:15PM" is 13:15, "12:05AM" 0:05.
// - The size is the number right before the date (where "ls -l" puts it);
//   when the date has no number before it (DOS style), the largest number
//   that is not part of the date or the time.
// - A date without a year is in the latest year that puts it no more than
//   a day after `now` ("ls -l" drops the year only for times within the
//   last months; the day allows for a server whose clock runs ahead of
//   ours). Fields the line does not give come from `now` (the second always
//   does unless the line names date, year and time).
int32_t ProcessFileInfo(const char* line, TFindData* record, const TTime& now);
// The same against the present local time.
int32_t ProcessFileInfo(const char* line, TFindData* record);
