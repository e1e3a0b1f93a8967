// The file times that decide what the page generator does: when each page of
// the site folder was last written, and the newest file of a folder.
// All times are universal, as every time the generator compares
// (<brontel/ttime.h>). One thread at a time per list.
#pragma once

#include <brontel/ttime.h>

#include <string>
#include <unordered_map>

// One page found in the site folder when a run began.
struct TPageTime {
  std::string name;  // as the folder search reports it
  TTime time;        // its last write
};

// By name folded to one case (FoldedName): the first of the names that
// fold alike, in the folder search's order.
using TPageTimes = std::unordered_map<std::string, TPageTime>;

// The name with every byte folded (platform::FoldCase), so that names that
// are equal ignoring case are one key.
std::string FoldedName(const char* name);

// The pages (IsPageName: ".htm" and ".html", any case; folders excluded) at
// the top level of `folder` (ending in "/") with their last-write times;
// empty when the folder cannot be read.
TPageTimes ScanPageTimes(const std::string& folder);

// The first page whose name equals `name` ignoring case, or null.
const TPageTime* FindPage(const TPageTimes& pages, const char* name);

// Whether the page `name` must be written for content as new as `time`: the
// first entry whose name equals it ignoring case is earlier than `time`, or
// there is none (the page did not exist when the run began).
bool IsPageOlder(const TPageTimes& pages, const char* name, const TTime& time);

// The latest last-write time of the files (folders excluded) at the top
// level of `folder` (ending in "/"); the zero time when it holds none.
TTime LatestFileTime(const std::string& folder);
