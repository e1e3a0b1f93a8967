// The file times that decide what the page generator does: when each page of
// the site folder was last written, and the newest file of a folder.
// All times are universal, as every time the generator compares
// (<brontel/ttime.h>). One thread at a time per list.
#pragma once

#include <brontel/ttime.h>

#include <string>
#include <vector>

// One page found in the site folder when a run began.
struct TPageTime {
  std::string name;  // as the folder search reports it
  TTime time;        // its last write
};

using TPageTimes = std::vector<TPageTime>;

// The pages (IsPageName: ".htm" and ".html", any case; folders excluded) at
// the top level of `folder` (ending in "/") with their last-write times;
// empty when the folder cannot be read.
TPageTimes ScanPageTimes(const std::string& folder);

// Whether the page `name` must be written for content as new as `time`: the
// first entry whose name equals it ignoring case is earlier than `time`, or
// there is none (the page did not exist when the run began).
bool IsPageOlder(const TPageTimes& pages, const char* name, const TTime& time);

// The latest last-write time of the files (folders excluded) at the top
// level of `folder` (ending in "/"); the zero time when it holds none.
TTime LatestFileTime(const std::string& folder);
