// Shared by the clean-up tests: a site folder (the page generation tests'
// folders and settings) filled with generated and owner's files, and runs
// of the clean-up over it.
#pragma once

#include <brontel/setup.h>

#include <string>

#include "engine/tasks/link_task.h"
#include "engine/tasks/site_files.h"
#include "tests/engine_html_task/html_task_support.h"

namespace qvtest {

// Makes the next clean-up scan: the site was generated after the last scan.
inline void MarkSiteUpdated(TPersistentState* state) {
  TTime now;
  now.SetNowUTC();
  state->Time("Last Site Update Time", now);
  state->Time("Last Local Directory Scan Time", TTime());
}

// One clean-up run made to scan, whenever the site was last updated; its
// result.
inline int32_t CleanAgain(TSetup* setup, TPersistentState* state) {
  state->Time("Last Local Directory Scan Time", TTime());
  TLinkTask task(setup, state);
  return task.Run();
}

// Every file and link under `folder`, by path relative to it, sorted, one a
// line.
inline std::string ListFiles(const std::string& folder) {
  return RunCommand("cd '" + folder + "' && find . -mindepth 1 ! -type d -printf '%P\\n' | LC_ALL=C sort");
}

class CleanupTest : public SiteTest {
 protected:
  // A file of the site folder (its folders made), with the generated mark
  // or, as the owner's files have, without it.
  void Generated(const std::string& name, const std::string& text = "x") {
    Owned(name, text);
    ASSERT_TRUE(MarkGenerated((site_ + name).c_str())) << name;
  }
  void Owned(const std::string& name, const std::string& text = "x") {
    RunCommand("mkdir -p \"$(dirname '" + site_ + name + "')\"");
    WriteFile(site_ + name, text);
  }
  void SiteUpdated() { MarkSiteUpdated(state()); }
  // One clean-up run after a site update; its result.
  int32_t Clean() {
    SiteUpdated();
    return CleanAgain(setup(), state());
  }
  std::string Listing() const { return ListFiles(site_); }
};

}  // namespace qvtest
