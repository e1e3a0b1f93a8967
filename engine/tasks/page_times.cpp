#include "engine/tasks/page_times.h"

#include "engine/store/files/file_searcher.h"
#include "engine/tasks/site_files.h"
#include "platform/file_attributes.h"
#include "platform/text_case.h"

namespace {

// Calls visit(entry) for each file (not folder) at the top of `folder`.
template <typename Visit>
void ForEachFile(const std::string& folder, Visit visit) {
  TFileSearcher files((folder + "*.*").c_str(), platform::kAttributeNormal, platform::kAttributeDirectory);
  for (int found = files.GetFirst(); found; found = files.GetNext()) visit(files.Data());
  files.End();
}

}  // namespace

TPageTimes ScanPageTimes(const std::string& folder) {
  TPageTimes pages;
  ForEachFile(folder, [&](const platform::FindData& entry) {
    if (IsPageName(entry.file_name)) pages.push_back({entry.file_name, TTime::FromTicks(entry.last_write_time)});
  });
  return pages;
}

bool IsPageOlder(const TPageTimes& pages, const char* name, const TTime& time) {
  for (const TPageTime& page : pages) {
    if (platform::EqualsNoCase(page.name.c_str(), name)) return CompareFileTime(page.time, time) < 0;
  }
  return true;
}

TTime LatestFileTime(const std::string& folder) {
  TTime latest;
  ForEachFile(folder, [&](const platform::FindData& entry) {
    const TTime written = TTime::FromTicks(entry.last_write_time);
    if (CompareFileTime(written, latest) > 0) latest = written;
  });
  return latest;
}
