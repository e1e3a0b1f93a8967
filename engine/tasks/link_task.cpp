/*
 * Runs the clean-up in a fixed order: compare the times, check the site folder, collect the root
 * pages, walk their links, erase, store the time. The roots and the walk fill one set of reachable
 * files, which the erase then reads, so the erase must not start before the walk is complete.
 */
#include "engine/tasks/link_task.h"

#include <brontel/setup.h>

#include "engine/store/files/reporting.h"
#include "engine/task_registry.h"
#include "engine/tasks/site_files.h"
#include "platform/file_attributes.h"

namespace {

bool IsFolder(const std::string& path) {
  const uint32_t attributes = platform::GetFileAttributes(path.c_str());
  return attributes != platform::kInvalidFileAttributes && (attributes & platform::kAttributeDirectory) != 0;
}

}  // namespace

TLinkTask::TLinkTask(TSetup* setup, TPersistentState* state) : TTask(setup, state) {}

TLinkTask::~TLinkTask() = default;

void TLinkTask::PageWalked(const std::string&) {}

bool TLinkTask::ScanNeeded() {
  // Strictly earlier: with equal times there is nothing to do.
  return CompareFileTime(State()->Time("Last Local Directory Scan Time"), State()->Time("Last Site Update Time")) < 0;
}

int32_t TLinkTask::Run() {
  Step(71);
  if (!ScanNeeded()) return 1;
  SetResult(true);
  VisualStatus("Erasing orphaned temporary files");
  const std::string site = FolderSetting(*Setup(), "Local Directory");
  // Never the current folder instead: nothing outside the site may go.
  if (site.empty() || !IsFolder(site)) {
    if (site.empty()) VisualHistory("Cannot erase orphaned files: no local directory is set");
    else VisualHistory("Cannot erase orphaned files: %s is no folder", site.c_str());
    SetResult(false);
    return 0;
  }
  TReachableFiles reachable;
  for (const TRootPage& root : RootPages()) {
    const std::string page = PlainSitePath(Setup()->String(root.setting));
    if (!page.empty()) reachable.Add(page);
  }
  if (WalkPages(site, reachable)) {
    Step(126);
    EraseOrphans(site, reachable, "");
    // Asked again because a stop during the erase may leave it half done; without a new scan time
    // the next run repeats it.
    if (IsRunning()) {
      TTime now;
      now.SetNowUTC();
      State()->Time("Last Local Directory Scan Time", now);
      Step(131);
    }
  }
  // A page that could not be read does not by itself turn this into 0; it only keeps the scan time
  // from being stored.
  return IsRunning() && Result() ? 1 : 0;
}

TTask* MakeLinkTask(TSetup* setup, TPersistentState* state) { return new TLinkTask(setup, state); }
