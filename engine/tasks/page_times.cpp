/*
 * Reads the top level of a folder through one shared file walk, either into a map of pages keyed
 * by folded name or into the single newest write time. Lookups fold the name they are given in the
 * same way, so they must go through FindPage to match.
 */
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

std::string FoldedName(const char* name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(platform::FoldCase(static_cast<unsigned char>(c)));
  return folded;
}

TPageTimes ScanPageTimes(const std::string& folder) {
  TPageTimes pages;
  ForEachFile(folder, [&](const platform::FindData& entry) {
    if (IsPageName(entry.file_name)) {
      // try_emplace keeps the first entry: if "Index.htm" is found before "index.HTM", the second
      // changes nothing.
      pages.try_emplace(FoldedName(entry.file_name), TPageTime{entry.file_name, TTime::FromTicks(entry.last_write_time)});
    }
  });
  return pages;
}

const TPageTime* FindPage(const TPageTimes& pages, const char* name) {
  const auto found = pages.find(FoldedName(name));
  return found == pages.end() ? nullptr : &found->second;
}

bool IsPageOlder(const TPageTimes& pages, const char* name, const TTime& time) {
  const TPageTime* page = FindPage(pages, name);
  // Equal times do not count as older, so such a page is not written again.
  return page == nullptr || CompareFileTime(page->time, time) < 0;
}

TTime LatestFileTime(const std::string& folder) {
  // Starts at the zero time, which is returned if no file is later.
  TTime latest;
  ForEachFile(folder, [&](const platform::FindData& entry) {
    const TTime written = TTime::FromTicks(entry.last_write_time);
    if (CompareFileTime(written, latest) > 0) latest = written;
  });
  return latest;
}
