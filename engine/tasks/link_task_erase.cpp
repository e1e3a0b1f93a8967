// The clean-up's erase of the generated files no page reaches.
#include "engine/store/files/file_searcher.h"
#include "engine/tasks/link_task.h"
#include "engine/tasks/site_files.h"
#include "platform/file_attributes.h"
#include "platform/file_operations.h"
#include "platform/file_status.h"

void TLinkTask::EraseOrphans(const std::string& site, const TReachableFiles& reachable, const std::string& relative) {
  // Files and folders alike; the searcher skips "." and ".." (and every
  // folder whose name begins with ".").
  TFileSearcher entries((site + relative + "*.*").c_str(), 0, 0);
  for (int found = entries.GetFirst(); found && IsRunning(); found = entries.GetNext()) {
    const platform::FindData& entry = entries.Data();
    const std::string name = relative + entry.file_name;
    const std::string path = site + name;
    if (platform::IsSymbolicLink(path.c_str())) continue;  // neither followed nor deleted
    if (IsGeneratedMark(entry.attributes)) {
      // One that cannot be deleted (in use, no permission) stays.
      if (!reachable.Contains(name)) platform::DeleteFile(path.c_str());
    } else if (entry.attributes == platform::kAttributeDirectory) {
      EraseOrphans(site, reachable, name + "/");
    }
  }
  entries.End();
}
