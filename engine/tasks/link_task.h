// TLinkTask, the task made for "FILE MANAGEMENT": deletes the generated
// files of the local site folder ("Local Directory") that no page reaches
// any more, so that the delivery then removes them from the web server too.
//
// From the five root pages (site_files.h), every page reached is read and
// every link value of its start tags ("HREF", "SRC", "BACKGROUND",
// "CODEBASE") followed (LinkTargets); then, in the site folder and its
// subfolders, each file that carries the generated mark and was not reached
// is deleted. Nothing else is ever deleted: not a file without the mark
// (the owner's own files), not a symbolic link, and nothing in a folder
// reached through one. A walk that did not reach its end, because the task
// was stopped or a page that exists could not be read, deletes nothing: a
// reachable file must never go, and the next delivery would delete it on
// the server as well.
//
// The work is done only when the site was generated since the last scan.
// The process's current folder is neither used nor changed. Checkpoints
// ("..\shared\linktask"): 71 as the run starts, 93 before the walk, 126
// before the erase, 131 once the scan time is stored.
//
// Threads: Run on one thread; Interrupt from any other (it stops both walks
// at their next entry).
#pragma once

#include <brontel/task.h>

#include <string>

#include "engine/tasks/link_task_reach.h"

class TLinkTask : public TTask {
 public:
  TLinkTask(TSetup* setup, TPersistentState* state);
  ~TLinkTask() override;

  // When ScanNeeded: walks the site and deletes the unreached generated
  // files, then stores the present time as "Last Local Directory Scan
  // Time" unless the walk stopped short (so that the next run tries again).
  // 1 when there was nothing to do or the run was not stopped; 0 when
  // stopped, or when "Local Directory" is empty or names no folder
  // (reported; nothing is deleted).
  int32_t Run() override;

 protected:
  // Whether "Last Local Directory Scan Time" is earlier than "Last Site
  // Update Time".
  bool ScanNeeded();
  // Called after the links of each page reached (a site path) were taken;
  // does nothing here. The tests stop the task from it.
  virtual void PageWalked(const std::string& page);

 private:
  // Reads every page of `reachable`, from its first entry on, adding what
  // their links reach. True when it reached the end.
  bool WalkPages(const std::string& site, TReachableFiles& reachable);
  // Adds what the links of the page reach; false when the page exists but
  // cannot be read (reported).
  bool WalkPage(const std::string& site, const std::string& page, TReachableFiles& reachable);
  // Deletes the unreached generated files of the folder `relative` (a site
  // path ending in '/', or "" for the site folder) and of its subfolders.
  void EraseOrphans(const std::string& site, const TReachableFiles& reachable, const std::string& relative);
  void Step(int32_t step) { Checkpoint("..\\shared\\linktask", step); }
};
